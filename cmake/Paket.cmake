# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# The Debian package (make deb): what `cmake --install` puts under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nebelkauz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Nebelkauz developers <team@nebelkauz.de>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # nebelkauz_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://nebelkauz.de/)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "private web browser that blocks trackers and blurs fingerprints
Nebelkauz is a tabbed web browser on Qt WebEngine with a German user
interface. It blocks trackers and ads by domain lists and Adblock filter
lists, sends uniform values and per-site noise against fingerprinting,
upgrades connections to HTTPS, controls JavaScript per site and keeps no
browsing data on disk.")

# The libraries the binary links come from dpkg-shlibdeps (with them the
# engine's helper process, which the engine library's shlibs name). Plugins
# that Qt loads at run time cannot be found that way: the SVG image plugin for
# the icons and the platform plugins that show a window; Qt's German texts
# (buttons, file dialog, context menu); and the fixed set of fonts that pages
# may measure, so that the machine's own fonts make no difference.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-qpa-plugins, qt6-translations-l10n, fontconfig, fonts-dejavu-core, fonts-liberation2, fonts-noto-color-emoji")

include(CPack)
