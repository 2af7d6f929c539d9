# The Debian package, made by CPack's DEB generator from the install rules
# (scripts/package). The libraries the program links are found by dpkg-shlibdeps;
# what Qt loads at run time without linking it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvadel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korvadel developers")
set(CPACK_PACKAGE_CONTACT "The Korvadel developers <info@korvadel.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print the TIFF images of a folder in batches")
# The first line of the package's description is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Korvadel lists the TIFF images of a folder, each with a check box, and prints
every ticked file as a one-page job of its own through CUPS, on this computer
or on a print server: fitted to the printable area of the page (optionally
centred) or pixel for pixel at the printer's own resolution. Its window has
German captions.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://korvadel.de)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt, not linked: the Wayland platform plugin (the X11 one is part of
# libqt6gui6, the CUPS print plugin part of libqt6printsupport6, both linked) and
# the German texts of Qt's own dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, qt6-translations-l10n")
# A print system on this machine, for those who print without a print server.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
include(CPack)
