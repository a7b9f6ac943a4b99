# The folders are layers: schedule/ (the core) sees nothing else; platform/
# sees the core; app/ sees both. Inside platform/, the portable part sees
# only the core, the Linux and Windows parts never each other, and each
# Linux way of typing only the shared Linux pieces it links. A target reaches a folder's headers only
# through an include root that holds that folder alone (a link in the build
# tree), and it gets the roots of the targets it links. So an include against
# the direction, say "platform/..." from schedule/, fails to build.
function(kalvero_layer_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
