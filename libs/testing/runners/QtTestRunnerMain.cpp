// main() of a folder's QtTest runner: runs the one test object that the first
// argument names (the base name of its file); the remaining arguments go to
// QtTest. Each ctest entry starts the runner for one test object, so every
// object still runs in a process of its own.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "QtTestRegistry.h"
#include "TestFileName.h"

namespace {

struct Registry {
    std::map<std::string, qevtest::QtTestMain> tests;
    std::vector<std::string> duplicates;
};

Registry &registry()
{
    static Registry r;
    return r;
}

}  // namespace

bool qevtest::registerQtTest(const char *file, QtTestMain run)
{
    const std::string name = qevtest::testFileName(file);
    if (!registry().tests.emplace(name, run).second)
        registry().duplicates.push_back(name);
    return true;
}

int main(int argc, char **argv)
{
    const Registry &r = registry();
    for (const std::string &name : r.duplicates) {
        std::fprintf(stderr, "%s holds more than one test object\n", name.c_str());
        return 1;
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]\ntests:\n", argv[0]);
        for (const auto &entry : r.tests)
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    const auto it = r.tests.find(argv[1]);
    if (it == r.tests.end()) {
        std::fprintf(stderr, "%s: no test object named %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return it->second(argc - 1, args.data());
}
