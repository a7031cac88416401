// main() of a folder's GoogleTest runner. The first argument that is not a
// GoogleTest flag names a test file (its base name); only the tests defined in
// that file run, so each ctest entry reports one file's tests as before. With
// no name, every test of the runner runs. --gtest_filter narrows either set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "TestFileName.h"

namespace {

// GoogleTest's wildcard match: '*' any run of characters, '?' one character.
bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool matchesAny(std::string_view patterns, std::string_view name)
{
    while (true) {
        const std::size_t colon = patterns.find(':');
        if (wildcardMatch(patterns.substr(0, colon), name))
            return true;
        if (colon == std::string_view::npos)
            return false;
        patterns.remove_prefix(colon + 1);
    }
}

// A --gtest_filter value: positive patterns, then optionally '-' and
// negative ones; no positive pattern means every test.
bool matchesFilter(std::string_view filter, std::string_view name)
{
    const std::size_t dash = filter.find('-');
    const std::string_view positive = filter.substr(0, dash);
    const bool included = positive.empty() || matchesAny(positive, name);
    return included && (dash == std::string_view::npos || !matchesAny(filter.substr(dash + 1), name));
}

}  // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleMock(&argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [TEST_FILE] [GoogleTest flags]\n", argv[0]);
        return 2;
    }
    if (argc == 2) {
        const std::string file = argv[1];
        const std::string userFilter = GTEST_FLAG_GET(filter);
        const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
        std::string filter;
        bool found = false;
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const testing::TestSuite &suite = *unit.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t) {
                const testing::TestInfo &info = *suite.GetTestInfo(t);
                if (qevtest::testFileName(info.file()) != file)
                    continue;
                found = true;
                const std::string name = std::string(info.test_suite_name()) + '.' + info.name();
                if (!matchesFilter(userFilter, name))
                    continue;
                if (!filter.empty())
                    filter += ':';
                filter += name;
            }
        }
        if (!found) {
            std::fprintf(stderr, "%s: no tests from a file named %s\n", argv[0], file.c_str());
            return 1;
        }
        GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    }
    return RUN_ALL_TESTS();
}
