# KVR installed as a desktop application, and the Debian package of that installation
# (`cmake --build build --target package`).
include(GNUInstallDirs)

set(KVR_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KVR_ICON_SIZES 16 22 24 32 48 64 128 256)

# The icon is compiled in as well: the window icon of every window.
set(kvr_icon_files)
foreach(size ${KVR_ICON_SIZES})
  list(APPEND kvr_icon_files ${KVR_PACKAGING_DIR}/icons/hicolor/${size}x${size}/kvr.png)
endforeach()
qt_add_resources(kvr_ui kvr_icons PREFIX /icons BASE ${KVR_PACKAGING_DIR}/icons
                 FILES ${kvr_icon_files})

install(TARGETS kvr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kvr-desktop RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kvr)
install(FILES ${KVR_PACKAGING_DIR}/ru.kvr.KVR.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metainfo and the manual page name the version of project(VERSION).
configure_file(${KVR_PACKAGING_DIR}/ru.kvr.KVR.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/ru.kvr.KVR.metainfo.xml @ONLY)
configure_file(${KVR_PACKAGING_DIR}/kvr.1.in ${CMAKE_CURRENT_BINARY_DIR}/man/kvr.1 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ru.kvr.KVR.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KVR_PACKAGING_DIR}/kvr-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kvr.xml)
install(FILES ${KVR_PACKAGING_DIR}/icons/kvr.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${KVR_ICON_SIZES})
  install(FILES ${KVR_PACKAGING_DIR}/icons/hicolor/${size}x${size}/kvr.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian ships its manual pages compressed, without a time stamp in the gzip header.
find_program(KVR_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/man/kvr.1.gz
  COMMAND ${KVR_GZIP} -9nkf ${CMAKE_CURRENT_BINARY_DIR}/man/kvr.1
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/kvr.1
  VERBATIM)
add_custom_target(kvr_man ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/kvr.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/kvr.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching calculations of building thermal physics")
set(CPACK_PACKAGE_DESCRIPTION [[KVR is a desktop teaching suite for the university course of building thermal
physics: the moisture regime of a multilayer wall (Rosna), unsteady heat
transfer through it (Volna) and the air and surface temperatures of a room
under five heating systems (Komnar), each with a one-page report in Russian.
The command line computes, reports and checks a whole group's project files
without a display.]])
set(CPACK_PACKAGE_CONTACT "KVR maintainers <kvr@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library names: the window needs Qt's platform plugins, the forms and reports the
# Liberation faces, the standard buttons Qt's Russian translation.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, qt6-translations-l10n")
# Their triggers bring the MIME type, the menu entry and the icons into the system's caches,
# so the package needs no maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
