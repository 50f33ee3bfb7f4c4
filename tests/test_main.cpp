// The main of every test program (see support/test_entries.h). A program runs the test it was
// started as: each test's name is a link to the program that holds it, and CTest runs that
// link. The program's own name takes the test's name first: `tests_core tst_fmt -v2`.
#include "support/test_entries.h"

#include <cstdio>
#include <string>

namespace {

// "dir/tst_fmt.cpp" and "dir/tst_fmt" are both "tst_fmt".
std::string baseName(const char *path)
{
    std::string s(path);
    s.erase(0, s.find_last_of('/') + 1);
    const auto dot = s.rfind('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

TestEntries::Entry find(const std::string &name)
{
    for (const TestEntries::Named &n : TestEntries::all()) {
        if (baseName(n.file) == name)
            return n.entry;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const TestEntries::Entry entry = find(baseName(argv[0])))
        return entry(argc, argv);
    if (argc > 1) {
        if (const TestEntries::Entry entry = find(argv[1])) {
            argv[1] = argv[0];
            return entry(argc - 1, argv + 1);
        }
    }
    if (TestEntries::all().size() == 1)
        return TestEntries::all().front().entry(argc, argv);
    std::fprintf(stderr, "usage: %s TEST [Qt Test arguments]\ntests:\n", argv[0]);
    for (const TestEntries::Named &n : TestEntries::all())
        std::fprintf(stderr, "  %s\n", baseName(n.file).c_str());
    return 2;
}
