# Tarvik on the desktop: the files a desktop needs, the manual pages, the documents, and
# the .deb that carries them all (cpack -G DEB in the build folder).
find_program(GZIP gzip REQUIRED)

# tarvik_gzip(<input> <output>): compresses <input> into <output> at build time, the way
# Debian wants manual pages and changelogs (best compression, no name or time stored).
function(tarvik_gzip input output)
  get_filename_component(name "${input}" NAME)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${GZIP}" -9 -n -c "${input}" > "${output}"
    DEPENDS "${input}"
    COMMENT "Compressing ${name}")
endfunction()

add_subdirectory(data)
add_subdirectory(man)

# The documents, in the folder named after the package (not the CMake project), with the
# two files Debian asks of every package: its copyright and, compressed, its changelog.
set(TARVIK_CHANGELOG_GZ "${CMAKE_BINARY_DIR}/changelog.gz")
tarvik_gzip("${CMAKE_SOURCE_DIR}/cmake/debian/changelog" "${TARVIK_CHANGELOG_GZ}")
add_custom_target(tarvik_changelog ALL DEPENDS "${TARVIK_CHANGELOG_GZ}")
install(FILES README.md LICENSE cmake/debian/copyright "${TARVIK_CHANGELOG_GZ}"
        DESTINATION ${TARVIK_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR "The Tarvik developers")
set(CPACK_PACKAGE_CONTACT "The Tarvik developers <tarvik@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for Warcraft II scenario maps and saved games")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvik shows whether a Warcraft II scenario map (*.pud) or saved game (*.sav)\n"
    "is valid, damaged or no Warcraft II file at all, together with its description,\n"
    "terrain era, dimensions, players and a minimap. It brings tarvik-info, the same\n"
    "reader on the command line (summaries, a stable trace format, JSON), and\n"
    "thumbnails of the maps for file managers.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps that section for packages that hold a game.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) computes the libraries the programs need: Qt for the window,
# libspng (and zlib) for the pictures of tarvik-info and the thumbnailer.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its Wayland platform plugin at run time, where dpkg-shlibdeps cannot see it;
# without it the window would fall back to X11 (XWayland) on Wayland desktops.
if(TARGET tarvik)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
endif()
# No maintainer scripts: dpkg's file triggers of shared-mime-info, desktop-file-utils,
# the hicolor icon cache and man-db rebuild their caches for the files installed under
# /usr/share/mime/packages, /usr/share/applications, /usr/share/icons and /usr/share/man.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")

include(CPack)
