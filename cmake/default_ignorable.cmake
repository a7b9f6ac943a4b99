# The code points Unicode marks Default_Ignorable_Code_Point (they show
# nothing where they are not understood), read from Unicode's own data as
# Debian ships it (unicode-data), into a table of ranges the key notation
# refuses.
set(KALVERO_UNICODE_PROPERTIES "/usr/share/unicode/DerivedCoreProperties.txt" CACHE FILEPATH
    "Unicode's DerivedCoreProperties.txt")
if(NOT EXISTS "${KALVERO_UNICODE_PROPERTIES}")
  message(FATAL_ERROR "${KALVERO_UNICODE_PROPERTIES} is missing: install unicode-data")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KALVERO_UNICODE_PROPERTIES}")
file(STRINGS "${KALVERO_UNICODE_PROPERTIES}" ignorable_lines REGEX "^[0-9A-F.]+ *; Default_Ignorable_Code_Point")
file(STRINGS "${KALVERO_UNICODE_PROPERTIES}" unicode_version LIMIT_COUNT 1 REGEX "^# DerivedCoreProperties-")
set(ignorable_ranges "")
foreach(line IN LISTS ignorable_lines)
  string(REGEX MATCH "^([0-9A-F]+)(\\.\\.([0-9A-F]+))?" range "${line}")
  set(first "${CMAKE_MATCH_1}")
  set(last "${CMAKE_MATCH_3}")
  if(last STREQUAL "")
    set(last "${first}")
  endif()
  string(APPEND ignorable_ranges "    {0x${first}, 0x${last}},\n")
endforeach()
if(ignorable_ranges STREQUAL "")
  message(FATAL_ERROR "no Default_Ignorable_Code_Point in ${KALVERO_UNICODE_PROPERTIES}")
endif()
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/platform/portable/default_ignorable.inc" CONTENT
"// Made by cmake/default_ignorable.cmake from ${unicode_version}
${ignorable_ranges}")
