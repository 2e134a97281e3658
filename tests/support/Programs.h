#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Runs a program found on PATH with `arguments` (the program's name first),
// in `folder` when one is given, its output discarded. Its exit status, or -1
// when it could not run or was killed.
int runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder = {});

}  // namespace testsupport
