// The name a folder runner knows a test file by: its base name without the
// extension ("/src/data/tests/inifile_test.cpp" -> "inifile_test").
#pragma once

#include <string>

namespace qevtest {

inline std::string testFileName(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace qevtest
