#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the novelshelf program itself, as a user of the scripts would.
namespace e2e {

struct ProgramRun {
  int status = -1;
  std::string output;  // stdout and stderr together
};

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program with `arguments` in `folder`, with `environment` (a
// shell prefix such as "NOVELSHELF_HOME=home") before it.
inline ProgramRun runNovelshelf(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                                const std::string& environment = "") {
  std::string command = "cd " + quoted(folder.string()) + " && " + environment + " " + quoted(NOVELSHELF_PROGRAM);
  for (const auto& argument : arguments) command += " " + quoted(argument);
  const std::filesystem::path log = folder / "output.log";
  command += " >" + quoted(log.string()) + " 2>&1";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(log)};
}

// The dumps of a run, in order: each begins with its window's line, the
// only one not indented.
inline std::vector<std::string> dumpsOf(const std::string& output) {
  std::vector<std::string> dumps;
  std::istringstream lines(output);
  std::string line, current;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] != ' ' && line.find("Window (") != std::string::npos) {
      if (!current.empty()) dumps.push_back(current);
      current.clear();
    }
    current += line + "\n";
  }
  if (!current.empty()) dumps.push_back(current);
  return dumps;
}

}  // namespace e2e
