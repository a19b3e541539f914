#pragma once

// The test cases of one test folder share one program (reelmonde_add_test): each source registers its Qt Test
// class under the source's own name, test_foo for test_foo.cpp, and the program runs the case its first argument
// names, handing the arguments after it to Qt Test:
//
//   tests_page_community_members test_members_list -functions
//
// Each case still runs in a process of its own, with the application Qt Test's own main would make for it.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

namespace reelmonde::test {

/// Runs one registered case: makes its application and test object and hands the arguments to QTest::qExec.
using TestCaseRun = int (*)(int argc, char *argv[]);

/// Registers the case of the source file `file` (its name without folder and extension). A second case of the
/// same name in one program stops the program: names are how CTest reaches the cases.
bool registerTestCase(const char *file, TestCaseRun run);

} // namespace reelmonde::test

// The body of Qt Test's own main, for one case: initMain() first, then the application, the test object and
// the source path QFINDTESTDATA starts from.
#define REELMONDE_TEST_CASE_WITH(TestObject, ...)                                                                      \
    namespace {                                                                                                        \
    int runTestCase(int argc, char *argv[])                                                                            \
    {                                                                                                                  \
        QTest::Internal::callInitMain<TestObject>();                                                                   \
        __VA_ARGS__                                                                                                    \
        TestObject testObject;                                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&testObject, argc, argv);                                                                  \
    }                                                                                                                  \
    [[maybe_unused]] const bool testCaseRegistered = reelmonde::test::registerTestCase(__FILE__, runTestCase);         \
    }

/// A case with a QGuiApplication, as QTEST_MAIN makes one.
#define REELMONDE_TEST_CASE(TestObject)                                                                                \
    REELMONDE_TEST_CASE_WITH(TestObject, QGuiApplication app(argc, argv); app.setAttribute(Qt::AA_Use96Dpi, true);)

/// A case with a QCoreApplication, as QTEST_GUILESS_MAIN makes one.
#define REELMONDE_GUILESS_TEST_CASE(TestObject)                                                                        \
    REELMONDE_TEST_CASE_WITH(TestObject, QCoreApplication app(argc, argv); app.setAttribute(Qt::AA_Use96Dpi, true);)

/// A case without an application object, as QTEST_APPLESS_MAIN.
#define REELMONDE_APPLESS_TEST_CASE(TestObject) REELMONDE_TEST_CASE_WITH(TestObject, )
