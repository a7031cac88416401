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
# One file's own compile definitions: qev_test_definitions(startup_qtest ...).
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
# Build time: every library, test and benchmark compiles against a precompiled
# header of its layer (Qt Core, Qt Widgets, GoogleTest, QtTest), built once per
# layer and shared (REUSE_FROM); the runners of a kind share one compiled
# main; the linker is lld when the compiler accepts it. Every build compiles
# several sources per translation unit (QEV_UNITY_BUILD, below); the sanitizer
# build (QEV_SANITIZE) keeps line tables only (QEV_SANITIZE_DEBUG_INFO).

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

# A write to the ECU whose result nobody looks at is a build error: every
# function that writes is [[nodiscard]], and each caller runs it in a row of
# writes, handles its result, or says with a (void) and a comment why not.
option(QEV_UNUSED_RESULT_ERROR "An ignored [[nodiscard]] result stops the build" ON)
function(qev_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-unused-parameter -Winvalid-pch)
  if(QEV_UNUSED_RESULT_ERROR)
    target_compile_options(${target} PRIVATE -Werror=unused-result)
  endif()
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
set(QEV_PCH_LIBS_qtest Qt6::Widgets qev_qt_test)

# Qt6::Test without its per-folder definitions (QT_TESTCASE_SOURCEDIR and
# QT_TESTCASE_BUILDDIR name the folder of each target, for QFINDTESTDATA,
# which our tests do not use: they find their data through QEV_TEST_DATA).
# The QtTest files of every folder then share one precompiled header.
add_library(qev_qt_test INTERFACE)
target_include_directories(qev_qt_test INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(qev_qt_test INTERFACE QT_TESTLIB_LIB)
target_link_libraries(qev_qt_test INTERFACE Qt6::Core $<LINK_ONLY:Qt6::Test>)
if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(QEV_QT_TEST Qt6::Test)
else()
  set(QEV_QT_TEST qev_qt_test)
endif()

# --- unity builds ---------------------------------------------------------------
# Every build (the program's alone, the sanitizer build with its tests, a
# release build) compiles the sources of a library, and the test files of
# a runner, several to a translation unit: each unit then parses the headers
# and emits the inline code of Qt and GoogleTest once for the whole batch.
# Test files need nothing for it: each one is wrapped in a namespace of its
# own, so file-local helpers may share names across files (the headers they
# include come first, outside that namespace). A test file that must declare
# something in another namespace (Q_DECLARE_METATYPE, a specialisation, a
# printer in namespace std or testing) is compiled on its own. Library sources
# share one unit as they are: two sources of one library must not give
# file-local helpers the same name, or list one of them under UNITY_ALONE.
option(QEV_UNITY_BUILD "Compile several sources per translation unit" ON)
set(QEV_UNITY_BATCH 8 CACHE STRING "Sources per translation unit of a library in a unity build")
set(QEV_UNITY_TEST_BATCH 8 CACHE STRING "Test files per translation unit in a unity build")

# qev_use_pch(<target> <layer>): <target> compiles against
# the layer's shared precompiled header (core, widgets, gtest or qtest). The
# header is built once, by the object library qev_pch_<layer>, with the flags
# every target shares.
function(qev_use_pch target layer)
  set(host qev_pch_${layer})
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

# qev_use_layer_pch(<target> <libs>...): <target> compiles against the
# precompiled header of the highest layer its libraries reach (widgets or
# core); none when they reach no Qt.
function(qev_use_layer_pch target)
  set(layer "")
  foreach(l ${ARGN})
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
    qev_use_pch(${target} ${layer})
  endif()
endfunction()

# qev_library(NAME <target> [NONVISUAL] [UNITY_ALONE <files>] SOURCES ... LIBS ...)
# A static library of ours. NONVISUAL targets may never reach Qt Widgets.
function(qev_library)
  cmake_parse_arguments(A "NONVISUAL" "NAME" "SOURCES;LIBS;PUBLIC_DIRS;UNITY_ALONE" ${ARGN})
  add_library(${A_NAME} STATIC ${A_SOURCES})
  qev_warnings(${A_NAME})
  if(QEV_UNITY_BUILD)
    set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QEV_UNITY_BATCH})
    foreach(f ${A_UNITY_ALONE})
      set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
  target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
  if(A_PUBLIC_DIRS)
    target_include_directories(${A_NAME} PUBLIC ${A_PUBLIC_DIRS})
  else()
    target_include_directories(${A_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(A_NONVISUAL)
    set_property(GLOBAL APPEND PROPERTY QEV_NONVISUAL_TARGETS ${A_NAME})
  endif()
  qev_use_layer_pch(${A_NAME} ${A_LIBS})
endfunction()

# _qev_test_objects(<target> <files>): the object library of test files, with
# the settings of the calling qev_tests (A_*, layer, framework).
macro(_qev_test_objects target files)
  add_library(${target} OBJECT ${files})
  qev_warnings(${target})
  target_compile_definitions(${target} PRIVATE QEV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/testdata"
                                               QEV_BIN_DIR="${CMAKE_BINARY_DIR}/bin" ${A_DEFS})
  target_include_directories(${target} PRIVATE ${QEV_RUNNERS_DIR})
  target_link_libraries(${target} PUBLIC ${A_LIBS} ${framework})
  qev_use_pch(${target} ${layer})
  if(A_QT AND CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_compile_options(${target} PRIVATE -include ${QEV_RUNNERS_DIR}/QtTestRegistry.h)
  endif()
  # Test files include their own moc output, so the target's moc collection
  # is empty: not worth loading the precompiled header for.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endmacro()

# _qev_test_unity(<target> <files>): compiles the test files in batches, each
# file inside a namespace of its own, after the headers all of them include.
function(_qev_test_unity target files)
  set(hoist ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_headers.h)
  set(text "// Generated: the headers the test files of ${target} include.\n#pragma once\n")
  foreach(f ${files})
    get_filename_component(dir ${f} DIRECTORY)
    file(STRINGS ${f} lines REGEX "^[ \t]*(#[ \t]*include|Q_DECLARE_METATYPE|template[ \t]*<>|namespace[ \t]+(std|testing|QTest)[ \t{]*$)")
    foreach(l ${lines})
      if(l MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(h ${CMAKE_MATCH_1})
        if(h MATCHES "\\.moc$")
          continue()
        elseif(EXISTS ${dir}/${h})
          get_filename_component(h ${dir}/${h} ABSOLUTE)
        endif()
        string(APPEND text "#include \"${h}\"\n")
      elseif(l MATCHES "^[ \t]*#[ \t]*include[ \t]*(<[^>]+>)")
        string(APPEND text "#include ${CMAKE_MATCH_1}\n")
      else()
        set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${hoist} CONTENT "${text}" @ONLY)
  # A changed include list regenerates the header list.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
  # In a unit each file's test class sits in a named namespace, and GCC warns
  # when it uses a type of the file's anonymous namespace (a fixture's
  # template argument): harmless, the unit being one translation unit.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QEV_UNITY_TEST_BATCH} UNITY_BUILD_UNIQUE_ID QEV_UNITY_FILE
    UNITY_BUILD_CODE_BEFORE_INCLUDE "#include \"${hoist}\"\nnamespace QEV_UNITY_FILE {"
    UNITY_BUILD_CODE_AFTER_INCLUDE "}")
endfunction()

# The offscreen platform's screen of a widget test, `size` as WxH: a
# configuration file for the platform, its QT_QPA_PLATFORM value in `out`.
function(qev_offscreen_platform size out)
  string(REPLACE "x" ";" wh "${size}")
  list(GET wh 0 width)
  list(GET wh 1 height)
  set(file ${CMAKE_BINARY_DIR}/testing/offscreen_${size}.json)
  file(CONFIGURE OUTPUT ${file}
       CONTENT "{\"screens\": [{\"name\": \"offscreen\", \"x\": 0, \"y\": 0, \"width\": ${width}, \"height\": ${height}}]}\n")
  set(${out} "offscreen:configfile=${file}" PARENT_SCOPE)
endfunction()

# The widget tests' screen: larger than every window at the largest zoom
# (2048 x 1490), so a window keeps the zoom the test gives it.
set(QEV_TEST_SCREEN 2560x1600)

# Runs the widget test `name` on a screen of `size` (WxH) instead.
function(qev_test_screen name size)
  if(QEV_BUILD_TESTS)
    qev_offscreen_platform(${size} platform)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}")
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
    set(framework ${QEV_QT_TEST})
  else()
    set(runner ${folder}_gtests)
    set(layer gtest)
    set(main ${QEV_RUNNERS_DIR}/GTestRunnerMain.cpp)
    set(framework GTest::gtest GTest::gmock Qt6::Core)
  endif()
  if(NOT TARGET ${runner})
    # Every runner of a kind shares one compiled main.
    set(mainobj qev_runner_main_${layer})
    if(NOT TARGET ${mainobj})
      add_library(${mainobj} OBJECT ${main})
      qev_warnings(${mainobj})
      set_target_properties(${mainobj} PROPERTIES AUTOMOC OFF)
      target_include_directories(${mainobj} PRIVATE ${QEV_RUNNERS_DIR})
      target_link_libraries(${mainobj} PUBLIC ${framework})
    endif()
    add_executable(${runner} $<TARGET_OBJECTS:${mainobj}>)
    set_target_properties(${runner} PROPERTIES AUTOMOC OFF LINKER_LANGUAGE CXX)
    target_link_libraries(${runner} PRIVATE ${framework})
    if(A_QT)
      target_link_libraries(${runner} PRIVATE Qt6::Widgets)
    endif()
  endif()
  if(QEV_UNITY_BUILD)
    # One object library per call, its files compiled in batches.
    get_property(k GLOBAL PROPERTY QEV_TEST_GROUPS_${runner})
    math(EXPR k "0${k} + 1")
    set_property(GLOBAL PROPERTY QEV_TEST_GROUPS_${runner} ${k})
    set(objs ${runner}_${k})
    _qev_test_objects(${objs} "${A_FILES}")
    _qev_test_unity(${objs} "${A_FILES}")
    target_link_libraries(${runner} PRIVATE ${objs})
  endif()
  qev_offscreen_platform(${QEV_TEST_SCREEN} platform)
  foreach(f ${A_FILES})
    get_filename_component(n ${f} NAME_WE)
    if(NOT QEV_UNITY_BUILD)
      _qev_test_objects(${n} ${f})
      target_link_libraries(${runner} PRIVATE ${n})
    endif()
    set_property(GLOBAL PROPERTY QEV_TEST_RUNNER_${n} ${runner})
    set_property(GLOBAL PROPERTY QEV_TEST_FILE_${n} ${f})
    add_test(NAME ${n} COMMAND ${runner} ${n})
    set_tests_properties(${n} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform};${A_ENV}" TIMEOUT 300)
  endforeach()
endfunction()

# qev_test_definitions(<test name> <definitions>...): compile definitions of
# one test file of qev_tests, called in the same folder (in a unity build the
# file is then compiled on its own).
function(qev_test_definitions name)
  if(NOT QEV_BUILD_TESTS)
    return()
  endif()
  get_property(f GLOBAL PROPERTY QEV_TEST_FILE_${name})
  if(NOT f)
    message(FATAL_ERROR "qev_test_definitions: ${name} is not a test of qev_tests")
  endif()
  if(QEV_UNITY_BUILD)
    set_property(SOURCE ${f} APPEND PROPERTY COMPILE_DEFINITIONS ${ARGN})
  else()
    target_compile_definitions(${name} PRIVATE ${ARGN})
  endif()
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
      # The communication library's simulated ECU reads its memory beside it.
      if(lib STREQUAL "ProtoQev")
        add_dependencies(${runner} protoqev_memory)
      endif()
    endforeach()
  endforeach()
endfunction()
