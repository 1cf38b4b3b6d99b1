/*
 * Collects the registered cases that pass the gtest filter and runs them one after another, each
 * in a fresh copy of this program. RunCase starts the copy with a filter naming a single case and
 * turns its exit status into pass or fail. The filter matching is done here because the list must
 * be known before gtest runs anything.
 */
#include "tests/support/CaseProcesses.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

// A star first tries to match nothing, then takes one character of the name and tries again, so
// "a*c" finds "abc" on the second try.
bool Matches(const char* pattern, const char* name)
{
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') return Matches(pattern + 1, name) || (*name != '\0' && Matches(pattern, name + 1));
    if (*name == '\0') return false;
    return (*pattern == '?' || *pattern == *name) && Matches(pattern + 1, name + 1);
}

bool MatchesAny(const std::string& name, const std::string& patterns)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = patterns.find(':', start);
        const std::string one = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty pattern matches nothing, so a filter without a negative part excludes no case.
        if (!one.empty() && Matches(one.c_str(), name.c_str())) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

bool IsDisabled(const std::string& suite, const std::string& test)
{
    const std::string prefix = "DISABLED_";
    // The search for a slash before the prefix catches parameterized suites, whose names start
    // with the instantiation, as in "Some/DISABLED_Suite".
    return suite.rfind(prefix, 0) == 0 || suite.find("/" + prefix) != std::string::npos || test.rfind(prefix, 0) == 0;
}

// Runs the program for one case; true when it passed (or skipped).
bool RunCase(const std::vector<std::string>& arguments, const std::string& name)
{
    std::vector<std::string> childArguments;
    for (const std::string& a : arguments) {
        if (a.rfind("--gtest_filter", 0) != 0) childArguments.push_back(a);
    }
    childArguments.push_back("--gtest_filter=" + name);
    std::vector<char*> argv;
    for (std::string& a : childArguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Text still buffered here would otherwise appear after the child's output.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        execv("/proc/self/exe", argv.data());
        // Reached only when execv fails. It skips the exit handlers copied from the parent, and
        // the non-zero code counts the case as failed.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    // A child ended by a signal did not exit normally, so a crash counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool PassesFilter(const std::string& name, const std::string& filter)
{
    // The first dash splits the filter: "A.*-A.Slow" takes every case of A but Slow, and "-A.Slow"
    // alone takes everything else.
    const std::size_t dash = filter.find('-');
    const std::string positive = filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
    return MatchesAny(name, positive.empty() ? "*" : positive) && !MatchesAny(name, negative);
}

int RunCasesInOwnProcesses(const std::vector<std::string>& arguments)
{
    if (GTEST_FLAG_GET(list_tests)) return -1;
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool disabledToo = GTEST_FLAG_GET(also_run_disabled_tests);
    std::vector<std::string> names;
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i) {
        const ::testing::TestSuite* suite = unit->GetTestSuite(i);
        for (int j = 0; j < suite->total_test_count(); ++j) {
            const ::testing::TestInfo* info = suite->GetTestInfo(j);
            const std::string name = std::string(suite->name()) + "." + info->name();
            if (!disabledToo && IsDisabled(suite->name(), info->name())) continue;
            if (PassesFilter(name, filter)) names.push_back(name);
        }
    }
    // This also ends the recursion: a child is given one name, gets -1 here and runs the case
    // itself instead of starting another process.
    if (names.size() <= 1) return -1;

    std::vector<std::string> failed;
    for (const std::string& name : names) {
        if (!RunCase(arguments, name)) failed.push_back(name);
    }
    std::printf("[==========] %zu cases, each in a process of its own, as CTest runs them.\n", names.size());
    std::printf("[  PASSED  ] %zu cases.\n", names.size() - failed.size());
    for (const std::string& name : failed) std::printf("[  FAILED  ] %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
