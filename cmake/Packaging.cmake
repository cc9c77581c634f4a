# Installing the game (`cmake --install`, component brantor) and its Debian package (`cpack`).
include(GNUInstallDirs)

install(TARGETS brantor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT brantor)

set(BRANTOR_MAINTAINER "Brantor maintainers <maintainers@users.noreply.c-seed-fd232590.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brantor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${BRANTOR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tank on an empty field, steered with four keys")
set(CPACK_PACKAGE_DESCRIPTION [=[
Brantor is a small desktop game. A tank, seen from above, stands on an empty
playfield. Bind a key to each of the four directions on the setup panel, start
the game and drive: every press moves the tank ten pixels that way, and it
stops at the window's edges. The menus and messages are in Russian.]=])
# A package holds the game alone, whatever else the build may install one day.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};brantor;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME brantor)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BRANTOR_MAINTAINER})
# dpkg-shlibdeps names exactly the libraries the binary links, at the versions it needs: SDL2, FreeType,
# libpng, and libsystemd0 for the accessibility bus (which every Debian system has).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On Wayland SDL draws the game through EGL and OpenGL, and takes window decorations from libdecor's
# plugin; on X11 the game needs none of them, so they are recommended, which apt installs by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1, libegl1, libgl1")

include(CPack)
