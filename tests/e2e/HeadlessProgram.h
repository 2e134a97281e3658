#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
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

// One line of a dump: a view (or the status bar) where the screen shows it.
struct DumpedView {
  int depth = 0;
  std::string kind;  // the class, "StatusBar" for the status bar
  double x = 0, y = 0, width = 0, height = 0;
  std::string text;
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  bool holds(const DumpedView& inner) const {
    return inner.x >= x && inner.y >= y && inner.maxX() <= maxX() && inner.maxY() <= maxY();
  }
  bool overlaps(const DumpedView& other) const {
    return x < other.maxX() && other.x < maxX() && y < other.maxY() && other.y < maxY();
  }
};

// The views of one dump in its order; lines that are no view (log lines) are skipped.
inline std::vector<DumpedView> viewsOf(const std::string& dump) {
  static const std::regex line(R"re(^( *)(.+?) \((-?[0-9.e+-]+), (-?[0-9.e+-]+), ([0-9.e+-]+), ([0-9.e+-]+)\)(?: "(.*)")?$)re");
  std::vector<DumpedView> views;
  std::istringstream lines(dump);
  std::string text;
  std::smatch match;
  while (std::getline(lines, text)) {
    if (!std::regex_match(text, match, line)) continue;
    views.push_back({static_cast<int>(match[1].length() / 2), match[2], std::stod(match[3]), std::stod(match[4]),
                     std::stod(match[5]), std::stod(match[6]), match[7]});
  }
  return views;
}

// The first view of `kind` (and with `text`, when one is given).
inline std::optional<std::size_t> findView(const std::vector<DumpedView>& views, const std::string& kind,
                                           const std::string& text = "") {
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (views[i].kind == kind && (text.empty() || views[i].text == text)) return i;
  }
  return std::nullopt;
}

// The view that holds views[index] in the tree.
inline std::optional<std::size_t> parentOf(const std::vector<DumpedView>& views, std::size_t index) {
  for (std::size_t i = index; i-- > 0;) {
    if (views[i].depth == views[index].depth - 1) return i;
  }
  return std::nullopt;
}

}  // namespace e2e
