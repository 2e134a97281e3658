#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Geometry.h"

// The headless host's scripts: one command a line, "#" starts a comment.
//   tap X Y | tap "TEXT" | drag X1 Y1 X2 Y2 SECONDS | type TEXT | key NAME | wait SECONDS
//   background | foreground | dump | screenshot FILE.png | expect TEXT
namespace host {

struct TapCommand {
  graphics::Point at;
};
// Taps the middle of the topmost visible view showing TEXT (the whole text
// before one that only contains it), so one script serves every device.
struct TapTextCommand {
  std::string text;
};
struct DragCommand {
  graphics::Point from, to;
  double seconds = 0;
};
struct TypeCommand {
  std::string text;
};
struct KeyCommand {
  std::string name;
};
struct WaitCommand {
  double seconds = 0;
};
struct BackgroundCommand {};
struct ForegroundCommand {};
struct DumpCommand {};
struct ScreenshotCommand {
  std::string file;
};
struct ExpectCommand {
  std::string text;
};

using Command = std::variant<TapCommand, TapTextCommand, DragCommand, TypeCommand, KeyCommand, WaitCommand, BackgroundCommand,
                             ForegroundCommand, DumpCommand, ScreenshotCommand, ExpectCommand>;

struct ScriptLine {
  int number = 0;      // 1-based line in the file
  std::string source;  // the line as written, for messages
  Command command;
};

struct ScriptError {
  int line = 0;
  std::string message;  // names the line and what is wrong with it
};

// Parses a whole script; the first bad line is an error and nothing runs.
std::variant<std::vector<ScriptLine>, ScriptError> parseScript(const std::string& text);

}  // namespace host
