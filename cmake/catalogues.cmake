# The message catalogues: xgettext gathers the English messages from the
# calls of Tr and TrMark in app/; each shipped language's catalogue
# (app/po/<language>.po) is checked against them and compiled with msgfmt,
# and the compiled catalogues are built into the program. A language that
# lacks a message, or translates one with other placeholders, fails the
# build.
find_program(KALVERO_XGETTEXT xgettext REQUIRED)
find_program(KALVERO_MSGFMT msgfmt REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(KALVERO_LANGUAGES de fr)
set(po_dir ${PROJECT_SOURCE_DIR}/app/po)
set(out_dir ${PROJECT_BINARY_DIR}/po)
set(catalogue_tool ${PROJECT_SOURCE_DIR}/tools/catalogues.py)

# Where messages are made: app/ and its two windows.
file(GLOB message_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h
  ${PROJECT_SOURCE_DIR}/app/qt/*.cpp ${PROJECT_SOURCE_DIR}/app/qt/*.h
  ${PROJECT_SOURCE_DIR}/app/win32/*.cpp ${PROJECT_SOURCE_DIR}/app/win32/*.h)
list(SORT message_sources)
set(xgettext_options --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=TrMark
  --add-comments=Translators: --sort-by-file --package-name=Kalvero --package-version=${PROJECT_VERSION}
  --msgid-bugs-address=https://github.com/kalvero/kalvero/issues --add-location=file --no-wrap)

set(extracted ${out_dir}/kalvero.pot)
add_custom_command(OUTPUT ${extracted}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
  COMMAND ${KALVERO_XGETTEXT} ${xgettext_options} --output=${extracted} ${message_sources}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DEPENDS ${message_sources}
  VERBATIM)

set(checked ${out_dir}/checked.stamp)
set(po_files)
foreach(language ${KALVERO_LANGUAGES})
  list(APPEND po_files ${po_dir}/${language}.po)
endforeach()
add_custom_command(OUTPUT ${checked}
  COMMAND ${Python3_EXECUTABLE} ${catalogue_tool} check ${po_dir}/kalvero.pot ${extracted} ${po_files}
  COMMAND ${CMAKE_COMMAND} -E touch ${checked}
  DEPENDS ${catalogue_tool} ${extracted} ${po_dir}/kalvero.pot ${po_files}
  VERBATIM)

set(compiled)
foreach(language ${KALVERO_LANGUAGES})
  set(mo ${out_dir}/${language}.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${KALVERO_MSGFMT} --check --output-file=${mo} ${po_dir}/${language}.po
    DEPENDS ${po_dir}/${language}.po ${checked}
    VERBATIM)
  list(APPEND compiled ${language}=${mo})
  list(APPEND mo_files ${mo})
endforeach()

set(KALVERO_CATALOGUES_CPP ${out_dir}/built_in_catalogues.cpp)
add_custom_command(OUTPUT ${KALVERO_CATALOGUES_CPP}
  COMMAND ${Python3_EXECUTABLE} ${catalogue_tool} embed ${KALVERO_CATALOGUES_CPP} ${compiled}
  DEPENDS ${catalogue_tool} ${mo_files}
  VERBATIM)

# Brings the committed template up to the sources and merges it into every
# language's catalogue; new messages then stand untranslated, for a
# translator (and the build's check) to find.
add_custom_target(po
  COMMAND ${CMAKE_COMMAND} -E copy ${extracted} ${po_dir}/kalvero.pot
  DEPENDS ${extracted}
  VERBATIM)
foreach(language ${KALVERO_LANGUAGES})
  add_custom_command(TARGET po POST_BUILD
    COMMAND msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-wrap --add-location=file ${po_dir}/${language}.po ${po_dir}/kalvero.pot
    VERBATIM)
endforeach()
