# What `cmake --install` puts under the prefix, and the Debian package CPack
# builds from it:
#   bin/quorvel                                    finds its assets at ../share/quorvel/Resources
#   share/quorvel/Resources/                       every asset
#   share/applications/com.orvane.quorvel.desktop  the desktop's menu entry
#   share/icons/hicolor/NxN/apps/com.orvane.quorvel.png
#   share/metainfo/com.orvane.quorvel.metainfo.xml the software centres' description
include(GNUInstallDirs)
set(QV_APP_ID com.orvane.quorvel)
set(qv_desktop_data "${CMAKE_SOURCE_DIR}/platform/desktop/data")

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY Resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel/Resources)
install(FILES "${qv_desktop_data}/${QV_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file("${qv_desktop_data}/${QV_APP_ID}.metainfo.xml"
    "${CMAKE_BINARY_DIR}/${QV_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${QV_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icons are made by tools/icons/make_icons.py and committed with it.
install(DIRECTORY platform/desktop/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane <games@orvane.games>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chain puzzle game of neighbouring shapes")
set(CPACK_PACKAGE_DESCRIPTION
    "Slide through neighbouring elements of one shape to build a chain; a chain of three or more is removed, its shape creates boosts that chain-react, and the board slides and refills. Played with the mouse, the keyboard or a gamepad.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorvel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvane.games")
# dpkg-shlibdeps names the packages of every library the binary links (SDL2 and
# its ttf part, libpng, FreeType, JsonCpp, pugixml, the C++ runtime). What is
# opened at run time it cannot see, so that is named by hand: the GL driver
# (opened by SDL), and SDL_mixer and libcurl (opened by the game when it first
# plays a sound or sends a request).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libegl1, libgles2, libgl1-mesa-dri | libgl1, libsdl2-mixer-2.0-0 (>= 2.6), libcurl4 (>= 7.88)")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
