#pragma once
#include <string>
#include <vector>

// The program: the window host, or the headless one with --headless; without
// a desktop to open a window on, the demo script headless.
int runNovelshelf(const std::string& program, const std::vector<std::string>& arguments);
