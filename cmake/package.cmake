# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack --preset package` (or scripts/package) makes
# parlino_<version>_<arch>.deb from what `cmake --install` puts in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parlino)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PARLINO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_notes.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player rummy over the network")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PARLINO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PARLINO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window draws plain cards of its own when the deck is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnome-cards-data)
# CPack puts the summary first and indents the lines as dpkg wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Parlino is a game of rummy for two players at two machines joined by one
TCP connection (port 8895). One player hosts, the other connects to the
host's address; every move is mirrored on both tables, and a chat panel lets
the players talk.

The package holds the game's window and parlino-bot, a computer opponent that
the window can start beside itself or that plays on its own over the network.")
include(CPack)
