# The icon is drawn once, as SVG (app/icon/kalvero.svg), and rendered with
# rsvg-convert at each size a program carries: sharp at every size, where
# scaling a small picture up would blur or block it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(KALVERO_ICON_SVG ${PROJECT_SOURCE_DIR}/app/icon/kalvero.svg)

# Sets `out` to the path of the icon rendered at `size` pixels square.
function(kalvero_icon_png size out)
  set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/kalvero.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${KALVERO_ICON_SVG}
    DEPENDS ${KALVERO_ICON_SVG}
    VERBATIM)
  set(${out} ${png} PARENT_SCOPE)
endfunction()
