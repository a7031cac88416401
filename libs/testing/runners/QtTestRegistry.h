// Lets many QtTest files share one executable per folder.
//
// This header comes first in every QtTest file of a folder runner (the build
// puts it in the tests' precompiled header). It makes QTEST_MAIN,
// QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN register the test object under the
// base name of its file instead of defining main(); the runner's main
// (QtTestRunnerMain.cpp) then runs the object its first argument names:
//
//   config_qtests formconfig_qtest [QtTest options]
//
// A test file is written as a stand-alone QtTest file would be: one QObject
// test class, QTEST_MAIN(Class) at the end, then #include "file.moc".
#pragma once

#include <QtTest>

namespace qevtest {

// Builds the application object, runs the test object, returns its result.
using QtTestMain = int (*)(int argc, char **argv);

// Registers the test object of `file` (its __FILE__); always true.
bool registerQtTest(const char *file, QtTestMain run);

}  // namespace qevtest

// The same body as QtTest's own main, in a function the runner calls.
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                           \
    static int qevQtTestMain(int argc, char *argv[])                                  \
    {                                                                                 \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                       \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();            \
        __VA_ARGS__                                                                   \
        TestObject tc;                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                    \
        return QTest::qExec(&tc, argc, argv);                                         \
    }                                                                                 \
    [[maybe_unused]] static const bool qevQtTestRegistered =                          \
        ::qevtest::registerQtTest(__FILE__, &qevQtTestMain);
