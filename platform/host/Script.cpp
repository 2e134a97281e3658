/*
 * Parses a headless script into commands, one a line, and stops at the first line it does not
 * understand. parseScript trims each line, skips blank and comment lines, and hands the rest to
 * parseLine, which picks the command by its first word. numbers and number check that the
 * arguments are exactly as many finite numbers as the command needs.
 */
#include "platform/host/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace host {
namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::optional<double> number(const std::string& word) {
  if (word.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  // The whole word must be a number: "12px" stops strtod early and fails, and "inf" or "nan" parse
  // but are not finite.
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Reads exactly `count` numbers from the rest of the line.
std::optional<std::vector<double>> numbers(std::istringstream& in, size_t count) {
  std::vector<double> out;
  std::string word;
  while (in >> word) {
    auto v = number(word);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

std::variant<Command, std::string> parseLine(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  // The line comes in trimmed, so the verb starts it and the rest follows it: "type  hello world"
  // gives "hello world".
  const std::string rest = trim(line.substr(verb.size()));
  if (verb == "tap" && !rest.empty() && rest.front() == '"') {
    // The quotes must hold at least one character: "\"\"" has size 2 and fails, while "\"OK\""
    // gives OK.
    if (rest.size() < 3 || rest.back() != '"') return std::string("tap needs X Y or \"TEXT\"");
    return TapTextCommand{rest.substr(1, rest.size() - 2)};
  }
  if (verb == "tap") {
    auto v = numbers(in, 2);
    if (!v) return std::string("tap needs X Y or \"TEXT\"");
    return TapCommand{{(*v)[0], (*v)[1]}};
  }
  if (verb == "drag") {
    auto v = numbers(in, 5);
    if (!v || (*v)[4] < 0) return std::string("drag needs X1 Y1 X2 Y2 SECONDS");
    return DragCommand{{(*v)[0], (*v)[1]}, {(*v)[2], (*v)[3]}, (*v)[4]};
  }
  if (verb == "wait") {
    auto v = numbers(in, 1);
    if (!v || (*v)[0] < 0) return std::string("wait needs SECONDS (0 or more)");
    return WaitCommand{(*v)[0]};
  }
  if (verb == "type") {
    if (rest.empty()) return std::string("type needs TEXT");
    return TypeCommand{rest};
  }
  if (verb == "key") {
    if (rest.empty() || rest.find(' ') != std::string::npos) return std::string("key needs one NAME");
    return KeyCommand{rest};
  }
  if (verb == "expect") {
    if (rest.empty()) return std::string("expect needs TEXT");
    return ExpectCommand{rest};
  }
  if (verb == "screenshot") {
    // At least one character must come before ".png": "a.png" passes and ".png" does not.
    if (rest.size() < 5 || rest.substr(rest.size() - 4) != ".png") return std::string("screenshot needs FILE.png");
    return ScreenshotCommand{rest};
  }
  if (!rest.empty() && (verb == "background" || verb == "foreground" || verb == "dump")) {
    return verb + " takes nothing after it";
  }
  if (verb == "background") return BackgroundCommand{};
  if (verb == "foreground") return ForegroundCommand{};
  if (verb == "dump") return DumpCommand{};
  return "unknown command \"" + verb + "\"";
}

}  // namespace

std::variant<std::vector<ScriptLine>, ScriptError> parseScript(const std::string& text) {
  std::vector<ScriptLine> lines;
  std::istringstream in(text);
  std::string raw;
  // Counts every line of the text, blank and comment ones too, so an error names the line as the
  // file numbers it.
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    const std::string line = trim(raw);
    // "#" starts a comment only at the start of a trimmed line; later in a line it belongs to the
    // command, as in type.
    if (line.empty() || line[0] == '#') continue;
    auto parsed = parseLine(line);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      return ScriptError{number, "line " + std::to_string(number) + " (\"" + line + "\"): " + *error};
    }
    lines.push_back({number, line, std::get<Command>(parsed)});
  }
  return lines;
}

}  // namespace host
