# Helpers shared by every folder.
#
# Libraries: qev_library(...) in the folder's CMakeLists.txt.
#
# Tests: qev_tests(...) in the folder's CMakeLists.txt. The test files of a
# folder share one executable per kind, a "runner": <folder>_gtests for the
# GoogleTest files and <folder>_qtests for the QtTest files (libs/protoqev ->
# libs_protoqev_gtests). Each file still gets its own ctest entry, named after
# the file, which runs only that file's tests:
#   <folder>_gtests inifile_test     only the TESTs defined in inifile_test.cpp
#   <folder>_qtests formconfig_qtest the test object of formconfig_qtest.cpp
# so a failure names the file as precisely as before, and each file still runs
# in a process of its own.
#
# Each test file is also a target of its own (an object library named after
# the file), so a folder can give one file extra definitions or dependencies:
#   target_compile_definitions(startup_qtest PRIVATE ...)
# Libraries the tests load at run time: qev_test_runtime_deps(...).
#
# Writing a test file:
#   GoogleTest  a *_test.cpp with TEST/TEST_F/TEST_P; no main().
#   QtTest      a *_qtest.cpp with one QObject test class, QTEST_MAIN(Class) (or
#               QTEST_GUILESS_MAIN / QTEST_APPLESS_MAIN) at the end and then
#               #include "<file>.moc", as for a stand-alone QtTest program.
#               The runner's precompiled header brings in
#               libs/testing/runners/QtTestRegistry.h, which turns QTEST_MAIN
#               into a registration under the file's name.
#
# Build time: every library and test compiles against a precompiled header of
# its layer (Qt Core, Qt Widgets, GoogleTest, QtTest), built once per layer and
# shared (REUSE_FROM); the linker is lld when the compiler accepts it.

set_property(GLOBAL PROPERTY QEV_NONVISUAL_TARGETS "")
set(QEV_RUNNERS_DIR ${CMAKE_CURRENT_LIST_DIR}/../libs/testing/runners)
cmake_path(NORMAL_PATH QEV_RUNNERS_DIR)

option(QEV_USE_LLD "Link with lld when the compiler accepts -fuse-ld=lld" ON)
if(QEV_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QEV_HAVE_LLD)
  if(QEV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

function(qev_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-unused-parameter -Winvalid-pch)
endfunction()

# --- precompiled headers, one per layer ---------------------------------------
set(QEV_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional>
    <set> <string> <vector>)
set(QEV_PCH_core ${QEV_PCH_STD} <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject>
    <QPointer> <QSettings> <QString> <QStringList> <QTimer> <QVariant>)
set(QEV_PCH_widgets ${QEV_PCH_core} <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox>
    <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPainter> <QPixmap> <QPushButton> <QRadioButton>
    <QStackedWidget> <QWidget>)
set(QEV_PCH_gtest ${QEV_PCH_core} <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)
set(QEV_PCH_qtest ${QEV_PCH_widgets} <QTemporaryDir> ${QEV_RUNNERS_DIR}/QtTestRegistry.h)
set(QEV_PCH_LIBS_core Qt6::Core)
set(QEV_PCH_LIBS_widgets Qt6::Widgets)
set(QEV_PCH_LIBS_gtest Qt6::Core GTest::gtest GTest::gmock)
set(QEV_PCH_LIBS_qtest Qt6::Widgets Qt6::Test)

# qev_use_pch(<target> <layer> [<host suffix>]): <target> compiles against
# the layer's shared precompiled header (core, widgets, gtest or qtest). The
# header is built once, by the object library qev_pch_<layer>[_<suffix>], with
# the flags every target shares. (QtTest's definitions name the folder of the
# target, so each folder's QtTest files share a header of their own.)
function(qev_use_pch target layer)
  set(host qev_pch_${layer})
  if(ARGC GREATER 2)
    set(host ${host}_${ARGV2})
  endif()
  if(NOT TARGET ${host})
    set(src ${CMAKE_BINARY_DIR}/qev_pch/${host}.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "// Builds the precompiled header of the ${layer} layer.\n")
    endif()
    add_library(${host} OBJECT ${src})
    qev_warnings(${host})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${host} PRIVATE ${QEV_PCH_LIBS_${layer}})
    target_precompile_headers(${host} PRIVATE ${QEV_PCH_${layer}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# _qev_reaches(<item> <regex> <out>): whether a library item or anything it
# links names a target matching <regex>.
function(_qev_reaches item regex out)
  set(result FALSE)
  if(item MATCHES "${regex}")
    set(result TRUE)
  elseif(TARGET ${item} AND NOT item MATCHES "^Qt6::")
    get_target_property(libs ${item} LINK_LIBRARIES)
    get_target_property(ilibs ${item} INTERFACE_LINK_LIBRARIES)
    foreach(l ${libs} ${ilibs})
      _qev_reaches(${l} "${regex}" sub)
      if(sub)
        set(result TRUE)
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# qev_library(NAME <target> [NONVISUAL] SOURCES ... LIBS ...)
# A static library of ours. NONVISUAL targets may never reach Qt Widgets.
function(qev_library)
  cmake_parse_arguments(A "NONVISUAL" "NAME" "SOURCES;LIBS;PUBLIC_DIRS" ${ARGN})
  add_library(${A_NAME} STATIC ${A_SOURCES})
  qev_warnings(${A_NAME})
  target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
  if(A_PUBLIC_DIRS)
    target_include_directories(${A_NAME} PUBLIC ${A_PUBLIC_DIRS})
  else()
    target_include_directories(${A_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(A_NONVISUAL)
    set_property(GLOBAL APPEND PROPERTY QEV_NONVISUAL_TARGETS ${A_NAME})
  endif()
  set(layer "")
  foreach(l ${A_LIBS})
    _qev_reaches(${l} "Widgets" widgets)
    _qev_reaches(${l} "^Qt6::Core$" core)
    if(widgets)
      set(layer widgets)
      break()
    elseif(core)
      set(layer core)
    endif()
  endforeach()
  if(layer)
    qev_use_pch(${A_NAME} ${layer})
  endif()
endfunction()

# qev_tests(LIBS ... [QT] [ENV ...] [DEFS ...] FILES a_test.cpp b_test.cpp)
# Adds the files to the folder's runner (GoogleTest by default; QT: QtTest,
# run offscreen) and one ctest entry per file. LIBS: what the files link;
# DEFS: extra compile definitions of these files; ENV: their environment.
function(qev_tests)
  if(NOT QEV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "QT" "" "LIBS;FILES;ENV;DEFS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" folder "${folder}")
  if(NOT folder)
    set(folder top)
  endif()
  if(A_QT)
    set(runner ${folder}_qtests)
    set(layer qtest)
    set(main ${QEV_RUNNERS_DIR}/QtTestRunnerMain.cpp)
    set(framework Qt6::Test)
  else()
    set(runner ${folder}_gtests)
    set(layer gtest)
    set(main ${QEV_RUNNERS_DIR}/GTestRunnerMain.cpp)
    set(framework GTest::gtest GTest::gmock Qt6::Core)
  endif()
  if(NOT TARGET ${runner})
    add_executable(${runner} ${main})
    qev_warnings(${runner})
    set_target_properties(${runner} PROPERTIES AUTOMOC OFF)
    target_include_directories(${runner} PRIVATE ${QEV_RUNNERS_DIR})
    target_link_libraries(${runner} PRIVATE ${framework})
    if(A_QT)
      target_link_libraries(${runner} PRIVATE Qt6::Widgets)
    endif()
  endif()
  foreach(f ${A_FILES})
    get_filename_component(n ${f} NAME_WE)
    add_library(${n} OBJECT ${f})
    qev_warnings(${n})
    target_compile_definitions(${n} PRIVATE QEV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/testdata"
                                            QEV_BIN_DIR="${CMAKE_BINARY_DIR}/bin" ${A_DEFS})
    target_include_directories(${n} PRIVATE ${QEV_RUNNERS_DIR})
    target_link_libraries(${n} PUBLIC ${A_LIBS} ${framework})
    if(A_QT)
      qev_use_pch(${n} ${layer} ${folder})
    else()
      qev_use_pch(${n} ${layer})
    endif()
    if(A_QT AND CMAKE_DISABLE_PRECOMPILE_HEADERS)
      target_compile_options(${n} PRIVATE -include ${QEV_RUNNERS_DIR}/QtTestRegistry.h)
    endif()
    target_link_libraries(${runner} PRIVATE ${n})
    set_property(GLOBAL PROPERTY QEV_TEST_RUNNER_${n} ${runner})
    add_test(NAME ${n} COMMAND ${runner} ${n})
    set_tests_properties(${n} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${A_ENV}" TIMEOUT 300)
  endforeach()
endfunction()

# Fails the configure step when a non-visual library reaches the widgets.
function(qev_check_nonvisual)
  get_property(targets GLOBAL PROPERTY QEV_NONVISUAL_TARGETS)
  foreach(t ${targets})
    _qev_reaches(${t} "Widgets|OpenGLWidgets|Charts" bad)
    if(bad)
      message(FATAL_ERROR "${t} is non-visual but links Qt Widgets")
    endif()
  endforeach()
endfunction()

# qev_test_runtime_deps(FILES <test files or names> TARGETS <targets>)
# The named targets that exist (shared libraries the tests load at run time)
# are built before the runner that holds these tests.
function(qev_test_runtime_deps)
  if(NOT QEV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "FILES;TARGETS" ${ARGN})
  foreach(f ${A_FILES})
    get_filename_component(n ${f} NAME_WE)
    get_property(runner GLOBAL PROPERTY QEV_TEST_RUNNER_${n})
    if(NOT runner)
      message(FATAL_ERROR "qev_test_runtime_deps: ${f} is not a test of qev_tests")
    endif()
    foreach(lib ${A_TARGETS})
      if(TARGET ${lib})
        add_dependencies(${runner} ${lib})
      endif()
    endforeach()
  endforeach()
endfunction()
