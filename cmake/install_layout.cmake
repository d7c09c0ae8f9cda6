# Where an install (make install, the Debian package) puts each part of the
# suite, relative to the install prefix. The window programs find the engines
# and the help pages from their own folder through the relative paths below,
# so every prefix works the same (platform/ui/install_layout.h).
set(SUITE_PACKAGE_NAME surveillance-suite)
include(GNUInstallDirs)
set(SUITE_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
# Programs the user never starts and the library only Calc loads: a private
# folder, as Debian keeps them (not the multiarch library folder).
set(SUITE_INSTALL_PRIVATEDIR lib/${SUITE_PACKAGE_NAME})
set(SUITE_INSTALL_HELPDIR ${CMAKE_INSTALL_DATADIR}/${SUITE_PACKAGE_NAME}/help)
set(SUITE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${SUITE_PACKAGE_NAME})
# Calc takes the extensions unpacked here as its bundled ones, for every user.
set(SUITE_INSTALL_EXTENSIONDIR lib/libreoffice/share/extensions/quorbit)

file(RELATIVE_PATH SUITE_ENGINE_DIR_FROM_BIN /prefix/${SUITE_INSTALL_BINDIR} /prefix/${SUITE_INSTALL_PRIVATEDIR})
file(RELATIVE_PATH SUITE_HELP_DIR_FROM_BIN /prefix/${SUITE_INSTALL_BINDIR} /prefix/${SUITE_INSTALL_HELPDIR})
