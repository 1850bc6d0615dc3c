# The Debian package: in the build folder `cpack -G DEB` makes korvex_<version>_<arch>.deb, which
# `apt install ./korvex_….deb` installs together with the Debian packages it needs.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "korvex")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Korvex软件")
set(CPACK_PACKAGE_CONTACT "Korvex软件 <service@tarvane.example>" CACHE STRING "maintainer of the Debian package")
# Installed under /usr whatever CMAKE_INSTALL_PREFIX says; files with absolute destinations (the
# menu file in /etc) go into the package, not onto this machine.
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tarvane.example/")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "汽配汽修管理软件（Korvex软件）
The back office of an auto-parts shop with a repair workshop: counter sales,
stock-in and returns, purchase orders, stock-takes, repair orders,
receivables and payables, statistics, users and rights, backups.

Two programs: P_kv, the workshop program, and KV_restore, which backs up and
restores its databases; both are listed in the program menu's folder
Korvex软件.")
# The libraries the programs link come from dpkg-shlibdeps; the packages below are loaded or read
# at run time: the database drivers, the screen plugin, Qt's Chinese texts and the Chinese font,
# and the five-stroke data the template's character codes are made from (with its copyright
# notice, which NOTICE-wubi.txt points to).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-microhei, rime-data-wubi")
# pg_dump and pg_restore for account sets on a PostgreSQL server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
# xrandr for 屏幕分辨率; lp for the text prints sent to a printer queue; the sqlite3 shell with the collation.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "x11-xserver-utils, cups-client, sqlite3")
# The menu file under /etc is a configuration file: an administrator's change to it survives an upgrade.
file(WRITE "${CMAKE_BINARY_DIR}/debian-control/conffiles" "${KV_XDG_MENU_DIR}/korvex.menu\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/debian-control/conffiles")
include(CPack)
