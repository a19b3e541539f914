#include "support/test_case.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace reelmonde::test {

namespace {

// Filled while the program's objects are initialised, before main: built on first use, whatever their order.
std::map<std::string, TestCaseRun> &testCases()
{
    static std::map<std::string, TestCaseRun> cases;
    return cases;
}

std::string caseNameOf(const char *file)
{
    std::string name(file);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool registerTestCase(const char *file, TestCaseRun run)
{
    if (!testCases().emplace(caseNameOf(file), run).second) {
        std::fprintf(stderr, "two test cases are named %s in one program\n", caseNameOf(file).c_str());
        std::abort();
    }
    return true;
}

} // namespace reelmonde::test

int main(int argc, char *argv[])
{
    const auto &cases = reelmonde::test::testCases();
    const auto found = argc > 1 ? cases.find(argv[1]) : cases.end();
    if (found == cases.end()) {
        if (argc > 1)
            std::fprintf(stderr, "no test case is named %s\n", argv[1]);
        std::fprintf(stderr, "usage: %s CASE [Qt Test options and functions]\ncases:\n", argv[0]);
        for (const auto &entry : cases)
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // The case runs as if it were its own program: Qt names the application, and so its standard paths and
    // the test log, after the first argument.
    std::string program(argv[0]);
    const auto slash = program.find_last_of('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + found->first;
    std::vector<char *> arguments {program.data()};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return found->second(int(arguments.size()) - 1, arguments.data());
}
