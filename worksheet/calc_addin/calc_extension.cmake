# The UNO component and the extension package (included by CMakeLists.txt
# once the SDK is found).
set(calc_gen ${CMAKE_CURRENT_BINARY_DIR}/generated)

# The table of exports gives the extension its UNO interfaces, the component's
# methods, Calc's metadata of the add-in and the Quorbit menu.
set(calc_table_gen ${calc_gen}/table)
set(calc_idl ${calc_table_gen}/QuorbitCalc.idl)
set(calc_xcu ${calc_table_gen}/CalcAddIns.xcu)
set(calc_menu ${calc_table_gen}/Addons.xcu ${calc_table_gen}/QuorbitMenu/script.xlb
  ${calc_table_gen}/QuorbitMenu/dialog.xlb ${calc_table_gen}/QuorbitMenu/Menu.xba
  ${calc_table_gen}/QuorbitMenu/Demo.xba ${calc_table_gen}/ravellon.html)
set(calc_methods ${calc_table_gen}/addin_methods.hxx ${calc_table_gen}/macro_methods.hxx
  ${calc_table_gen}/uno_names.hxx)
# The menu's Basic modules are the fixed parts in basic/ with a routine per procedure added.
set(calc_basic ${CMAKE_CURRENT_SOURCE_DIR}/basic)
add_custom_command(OUTPUT ${calc_idl} ${calc_xcu} ${calc_menu} ${calc_methods}
  COMMAND quorbit_exports_gen calc ${QUORBIT_EXPORTS_TABLE} ${calc_basic} ${calc_table_gen}
  DEPENDS quorbit_exports_gen ${QUORBIT_EXPORTS_TABLE} ${calc_basic}/Menu.bas ${calc_basic}/Demo.bas
  COMMENT "Generating the Calc extension's interfaces, metadata and menu from exports.table")
add_custom_target(quorbit_calc_generated DEPENDS ${calc_idl} ${calc_xcu} ${calc_menu} ${calc_methods})

# The extension's types: a type library of its own, and C++ headers of every
# type the component uses (the office's and its own).
add_custom_command(OUTPUT ${calc_gen}/quorbit.rdb
  COMMAND ${CMAKE_COMMAND} -E make_directory ${calc_gen}
  COMMAND ${UNOIDL_WRITE} ${office_types} ${office_api_types} ${calc_idl} ${calc_gen}/quorbit.rdb
  DEPENDS ${calc_idl}
  COMMENT "UNO type library of the Quorbit extension")
add_custom_command(OUTPUT ${calc_gen}/uno_headers.stamp
  COMMAND ${CPPUMAKER} -Gc -O${calc_gen}/uno_include ${office_types} ${office_api_types} ${calc_gen}/quorbit.rdb
  COMMAND ${CMAKE_COMMAND} -E touch ${calc_gen}/uno_headers.stamp
  DEPENDS ${calc_gen}/quorbit.rdb
  COMMENT "C++ headers of the UNO types")
add_custom_target(quorbit_calc_uno_headers DEPENDS ${calc_gen}/uno_headers.stamp)

# The component: the UNO side over quorbit_calc_exports (its calls go to
# libquorbit.so).
add_library(quorbit_calc MODULE src/component.cpp src/uno_values.cpp src/calc_range.cpp src/calc_formula.cpp
  src/office_host.cpp src/office_formats.cpp src/office_windows.cpp src/calc_undo.cpp src/dialog_service.cpp
  src/calling_workbook.cpp)
add_dependencies(quorbit_calc quorbit_calc_uno_headers quorbit_calc_generated)
# The office's headers are system headers: warnings in them are not ours.
target_include_directories(quorbit_calc SYSTEM PRIVATE ${calc_gen}/uno_include ${LIBREOFFICE_SDK_DIR}/include)
target_include_directories(quorbit_calc PRIVATE ${calc_table_gen})
target_compile_definitions(quorbit_calc PRIVATE UNX GCC LINUX CPPU_ENV=gcc3)
target_link_directories(quorbit_calc PRIVATE ${LIBREOFFICE_SDK_DIR}/lib)
target_link_libraries(quorbit_calc PRIVATE quorbit_calc_exports platform_ui platform_text uno_cppuhelpergcc3
  uno_cppu uno_sal)
target_link_options(quorbit_calc PRIVATE "LINKER:-z,defs")
# libquorbit.so lies beside the component in the extension.
set_target_properties(quorbit_calc PROPERTIES PREFIX lib OUTPUT_NAME quorbit_calc CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")

# The extension's libquorbit.so: every family but the Qt windows' (the office's
# dialogs stand in through the host interface the component installs). What
# it needs beyond the C/C++ run-time and not in LibreOffice itself lies beside
# it in the extension: muParser (no static archive in Debian) and the OpenMP
# run-time muParser needs. Its search path is its own folder, kept as the old
# DT_RPATH, which also serves the dependencies of the libraries it loads.
get_property(calc_library_families GLOBAL PROPERTY QUORBIT_FAMILIES)
list(FILTER calc_library_families EXCLUDE REGEX "_qt$")
quorbit_shared_library(quorbit_calc_library ${calc_library_families})
set_target_properties(quorbit_calc_library PROPERTIES OUTPUT_NAME quorbit
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/library BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
target_link_options(quorbit_calc_library PRIVATE "LINKER:--disable-new-dtags")
find_library(CALC_MUPARSER_SO NAMES libmuparser.so.2 REQUIRED)
find_library(CALC_GOMP_SO NAMES libgomp.so.1 REQUIRED)
set(calc_shipped_libraries ${CALC_MUPARSER_SO} ${CALC_GOMP_SO})

# The extension: build/quorbit.oxt.
set(calc_stage ${CMAKE_CURRENT_BINARY_DIR}/oxt)
set(calc_package ${CMAKE_CURRENT_SOURCE_DIR}/package)
set(QUORBIT_OXT ${CMAKE_BINARY_DIR}/quorbit.oxt CACHE INTERNAL "The Calc extension")
set(QUORBIT_OXT_STAGE ${calc_stage} CACHE INTERNAL "The Calc extension's files, unpacked")
add_custom_command(OUTPUT ${QUORBIT_OXT}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${calc_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${calc_stage}/META-INF ${calc_stage}/QuorbitMenu
  COMMAND ${CMAKE_COMMAND} -E copy ${calc_package}/manifest.xml ${calc_stage}/META-INF/manifest.xml
  COMMAND ${CMAKE_COMMAND} -E copy ${calc_package}/description.xml ${calc_package}/quorbit.components
    ${calc_xcu} ${calc_table_gen}/Addons.xcu ${calc_table_gen}/ravellon.html ${calc_gen}/quorbit.rdb
    $<TARGET_FILE:quorbit_calc>
    $<TARGET_FILE:quorbit_calc_library> ${calc_shipped_libraries} ${calc_stage}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${calc_table_gen}/QuorbitMenu ${calc_stage}/QuorbitMenu
  COMMAND ${CMAKE_COMMAND} -E rm -f ${QUORBIT_OXT}
  COMMAND ${CMAKE_COMMAND} -E chdir ${calc_stage} ${CMAKE_COMMAND} -E tar cf ${QUORBIT_OXT} --format=zip .
  DEPENDS quorbit_calc quorbit_calc_library ${calc_shipped_libraries} ${calc_gen}/quorbit.rdb ${calc_xcu} ${calc_menu} ${calc_package}/manifest.xml
    ${calc_package}/description.xml ${calc_package}/quorbit.components
  COMMENT "Calc extension quorbit.oxt")
add_custom_target(quorbit_oxt ALL DEPENDS ${QUORBIT_OXT})

# The extension in a headless Calc of its own (tests/calc_test.py, driven by
# Debian's python3 with python3-uno). Saved documents go to test-artifacts.
add_test(NAME quorbit_calc_extension
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/calc_test.py --oxt ${QUORBIT_OXT}
    --demo ${PROJECT_SOURCE_DIR}/examples/quorbit-demo.ods --artifacts ${CMAKE_BINARY_DIR}/test-artifacts)
set_tests_properties(quorbit_calc_extension PROPERTIES TIMEOUT 200 LABELS calc)

# The worksheet optimisers in headless Calc on sheets whose parameters and
# objective hold formulas: every formula survives (tests/calc_user_data_test.py).
add_test(NAME quorbit_calc_user_data
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/calc_user_data_test.py --oxt ${QUORBIT_OXT})
set_tests_properties(quorbit_calc_user_data PROPERTIES TIMEOUT 120 LABELS calc)

# The office's locale setting in German: number texts with the decimal
# comma, texts in the German order (tests/calc_locale_test.py).
add_test(NAME quorbit_calc_locale
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/calc_locale_test.py --oxt ${QUORBIT_OXT})
set_tests_properties(quorbit_calc_locale PROPERTIES TIMEOUT 120 LABELS calc)

# The demo workbook in Calc on a virtual screen (Xvfb), as make run APP=calc
# shows it: every Quorbit cell computed, nothing in front of it, a picture in
# test-artifacts.
add_test(NAME quorbit_calc_demo_on_screen
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/calc_screenshot.py --oxt ${QUORBIT_OXT}
    --document ${PROJECT_SOURCE_DIR}/examples/quorbit-demo.ods --artifacts ${CMAKE_BINARY_DIR}/test-artifacts)
set_tests_properties(quorbit_calc_demo_on_screen PROPERTIES TIMEOUT 150 LABELS calc)

# The Quorbit menu on a virtual screen under a German locale setting, its
# dialogs answered as a user does: a tolerance "0.5" refused (a picture in
# test-artifacts), "0,5" taken; a fit and its results are one Undo step.
add_test(NAME quorbit_calc_dialogs_on_screen
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/calc_dialog_test.py --oxt ${QUORBIT_OXT}
    --artifacts ${CMAKE_BINARY_DIR}/test-artifacts)
set_tests_properties(quorbit_calc_dialogs_on_screen PROPERTIES TIMEOUT 150 LABELS calc)
# A workbook received from someone else writes no file until the user allows
# it through the office's own questions, which the test answers on a virtual
# screen under an English and a German office locale (pictures of them in
# test-artifacts).
add_test(NAME quorbit_calc_file_writes
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/calc_file_writes_test.py --oxt ${QUORBIT_OXT}
    --artifacts ${CMAKE_BINARY_DIR}/test-artifacts)
set_tests_properties(quorbit_calc_file_writes PROPERTIES TIMEOUT 180 LABELS calc)

# Every shared object in the extension needs only the C/C++ run-time, the
# office's UNO libraries and the extension's own shared objects (no Qt: the
# user's formats come from the office), so it installs into any Linux
# LibreOffice. The test names every other need.
add_test(NAME quorbit_calc_oxt_needs
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/oxt_needs_test.sh ${QUORBIT_OXT})
set_tests_properties(quorbit_calc_oxt_needs PROPERTIES TIMEOUT 60 LABELS calc)
