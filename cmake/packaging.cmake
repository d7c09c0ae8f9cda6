# make install and the Debian package of the whole suite (make package).
#
# Layout (cmake/install_layout.cmake), under the prefix (/usr for the package):
#   bin/                           Quintara, Korvex, Glimmora
#   lib/surveillance-suite/        the engines and libquorbit.so
#   share/surveillance-suite/help/ the help pages and their style sheet
#   share/applications/, share/icons/hicolor/scalable/apps/  menu entries
#   lib/libreoffice/share/extensions/quorbit/  the Calc extension, unpacked:
#                                  Calc takes it as a bundled extension
#   share/doc/surveillance-suite/  copyright, changelog and the user guide (docs/user-guide.md);
#                                  examples/quorbit-demo.ods (Quorbit's demo workbook)
#   share/man/man1/                the window programs' manual pages
# The engines install themselves (cmake/engines.cmake), the help pages too
# (suite_add_help_page); the rest is here.

set(SUITE_PACKAGE_MAINTAINER "Surveillance Suite maintainers <maintainers@users.noreply.c-seed-13aa4b4f.example>"
  CACHE STRING "The Maintainer field of the Debian package")
set(suite_packaging ${PROJECT_SOURCE_DIR}/packaging)

if(SUITE_BUILD_GUI)
  foreach(program quintara korvex glimmora)
    install(TARGETS ${program} RUNTIME DESTINATION ${SUITE_INSTALL_BINDIR})
    install(FILES ${suite_packaging}/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${suite_packaging}/icons/${program}.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    set_property(GLOBAL APPEND PROPERTY SUITE_INSTALLED_TARGETS ${program})
  endforeach()
endif()

if(TARGET quorbit AND NOT SUITE_FUZZ)
  # Loaded, never linked against: no version in its name, no headers.
  install(TARGETS quorbit LIBRARY DESTINATION ${SUITE_INSTALL_PRIVATEDIR}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set_property(GLOBAL APPEND PROPERTY SUITE_INSTALLED_TARGETS quorbit)
endif()

if(TARGET quorbit_oxt)
  # The extension's files as quorbit.oxt holds them: its own libquorbit.so
  # (without the Qt windows) and the shared objects shipped beside it.
  install(DIRECTORY ${QUORBIT_OXT_STAGE}/ DESTINATION ${SUITE_INSTALL_EXTENSIONDIR}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set_property(GLOBAL APPEND PROPERTY SUITE_INSTALLED_TARGETS quorbit_oxt)
endif()

# The Debian changelog of this native package, at the project's version, the
# user guide (the engines' files, Quorbit in Calc: the help pages point to it)
# and the window programs' manual pages, compressed as Debian installs them.
set(suite_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${suite_packaging}/changelog.in ${suite_changelog} @ONLY)
set(suite_user_guide ${PROJECT_SOURCE_DIR}/docs/user-guide.md)
set(suite_compressed "")
foreach(file IN ITEMS ${suite_changelog} ${suite_user_guide} quintara.1 korvex.1 glimmora.1)
  get_filename_component(name ${file} NAME)
  get_filename_component(source ${file} ABSOLUTE BASE_DIR ${suite_packaging}/man)
  set(gz ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND gzip -9 -n -c ${source} > ${gz}
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  list(APPEND suite_compressed ${gz})
endforeach()
add_custom_target(suite_compressed_docs ALL DEPENDS ${suite_compressed})
install(FILES ${suite_packaging}/copyright ${suite_changelog}.gz ${CMAKE_BINARY_DIR}/packaging/user-guide.md.gz
  DESTINATION ${SUITE_INSTALL_DOCDIR})
# The demo workbook of Quorbit in Calc, with the documentation.
if(TARGET quorbit_oxt)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/quorbit-demo.ods DESTINATION ${SUITE_INSTALL_DOCDIR}/examples)
endif()
if(SUITE_BUILD_GUI)
  list(FILTER suite_compressed INCLUDE REGEX "\\.1\\.gz$")
  install(FILES ${suite_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# make package: build/<package>_<version>_<arch>.deb from a staged install
# under /usr (packaging/build_deb.sh).
if(SUITE_BUILD_GUI AND NOT SUITE_SANITIZE AND NOT SUITE_FUZZ)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE SUITE_DEB_ARCH
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE arch_failed)
  if(arch_failed)
    message(STATUS "dpkg not found: no Debian package target")
    return()
  endif()
  set(SUITE_DEB ${CMAKE_BINARY_DIR}/${SUITE_PACKAGE_NAME}_${PROJECT_VERSION}_${SUITE_DEB_ARCH}.deb)
  configure_file(${suite_packaging}/control.in ${CMAKE_BINARY_DIR}/packaging/control @ONLY)
  add_custom_target(deb
    COMMAND ${suite_packaging}/build_deb.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/packaging/control ${SUITE_DEB}
    BYPRODUCTS ${SUITE_DEB}
    COMMENT "Debian package ${SUITE_DEB}"
    VERBATIM USES_TERMINAL)
  get_property(suite_installed GLOBAL PROPERTY SUITE_INSTALLED_TARGETS)
  add_dependencies(deb suite_compressed_docs ${suite_installed})

  # The package, checked from outside: its files and fields, lintian, and the
  # programs run from an empty root it is unpacked into. Needs `make package`
  # first (make test builds it); skipped while there is none.
  add_test(NAME debian_package
    COMMAND ${suite_packaging}/package_test.sh ${SUITE_DEB} $<TARGET_FILE:korvex_gui_tests>)
  set_tests_properties(debian_package PROPERTIES TIMEOUT 300 LABELS package SKIP_RETURN_CODE 77
    ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
