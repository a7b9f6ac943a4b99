# The Linux program as a Debian package: make package (cpack in build/).
# Its files are what "cmake --install" installs, plus the documents Debian
# wants under /usr/share/doc/kalvero.
include(GNUInstallDirs)
set(KALVERO_MAINTAINER "The Kalvero authors <kalvero@example.org>"
    CACHE STRING "The package's Maintainer field")

# A native package (the version has no Debian revision), so its changelog
# is changelog.gz; compressed without a timestamp, as lintian wants.
string(TIMESTAMP KALVERO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/packaging/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(kalvero_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalvero)

set(CPACK_PACKAGE_NAME kalvero)
set(CPACK_PACKAGE_VENDOR "The Kalvero authors")
set(CPACK_PACKAGE_CONTACT "${KALVERO_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/kalvero/kalvero")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "schedule a recording by typing a TV application's keys")
set(CPACK_PACKAGE_DESCRIPTION [[
Kalvero schedules one recording in a TV application (Dscaler, or any
program driven by keys) by typing that application's keyboard commands
into whatever window is active at chosen times of day. At the start it
types the channel text and then R; at the stop it types S.

The keys are typed through XTest on X11 and, on Wayland, through a
virtual keyboard (sway and the other wlroots compositors), KWin's fake
input (KDE Plasma) or the desktop portal's remote desktop (GNOME).
While a recording is armed the computer does not sleep on its idle timer.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works out the libraries; the xcb platform plugin is only
# recommended by Qt's own packages, and the window needs it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The controls are set in Arial; Liberation Sans has its metrics, so the
# texts measure as the layout expects.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2 | fonts-liberation")
# The window is a native Wayland window where Qt's Wayland plugin is there;
# Qt's own buttons (Yes, No, Cancel) speak the user's language where Qt's
# translations are.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
include(CPack)
