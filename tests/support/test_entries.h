#pragma once

// Several test classes in one program, so that each does not need a moc run and a link of its
// own. The units of a shared test program are compiled with this header first: QTEST_MAIN and
// QTEST_GUILESS_MAIN then add the class to the program's entries under its file name instead of
// defining main, and tests/test_main.cpp starts the entry the program was run as.

#include <QTest>

#include <vector>

namespace TestEntries {

using Entry = int (*)(int argc, char *argv[]);

struct Named
{
    const char *file; // the test's source file (__FILE__)
    Entry entry;
};

inline std::vector<Named> &all()
{
    static std::vector<Named> entries;
    return entries;
}

inline bool add(const char *file, Entry entry)
{
    all().push_back({file, entry});
    return true;
}

} // namespace TestEntries

// Qt Test's own main, as a function named after the test class (several tests can share a unit).
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) \
    static int mvTestMain##TestObject(int argc, char *argv[]) \
    { \
        TESTLIB_SELFCOVERAGE_START(#TestObject) \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__ \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    } \
    [[maybe_unused]] static const bool mvTestAdded##TestObject = \
        TestEntries::add(__FILE__, mvTestMain##TestObject);
