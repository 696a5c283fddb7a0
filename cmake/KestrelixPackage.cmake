# The Debian package (cpack -G DEB, or scripts/package): the three programs, their data, the
# desktop integration, the guide and the licence, with the dependencies computed from the
# binaries.
set(KESTRELIX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quillon-kestrelix)
install(FILES ${KESTRELIX_DATA_DIR}/EULA.txt DESTINATION ${KESTRELIX_INSTALL_DOCDIR} RENAME copyright)
# The user guide with its pictures, as it reads in the source tree.
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide.md DESTINATION ${KESTRELIX_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${KESTRELIX_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon-kestrelix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillon Kestrelix authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control application for Quillon HDMI matrix switchers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quillon Kestrelix authors <kestrelix@quillon.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillon.example/switchers")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillon Kestrelix controls one Quillon HDMI matrix switcher at a time over
RS-232, TCP or UDP: a crosspoint matrix for routing, presets, multiviewer
and video wall editors, EDID, device search and IP setup.
.
The package also holds quillon-cli, a command-line client for scripts, and
quillon-sim, a simulated switcher of every model for tests and demonstrations.")

include(CPack)
