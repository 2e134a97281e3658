/*
 * Checks host::parseScript, which turns script text into either a list of ScriptLine values, each
 * a command variant with the number of the text line it came from, or a ScriptError for the first
 * line it cannot read. Line numbers count every text line, comment and blank lines included.
 */
#include <gtest/gtest.h>

#include "platform/host/Script.h"

using namespace host;

// Twelve text lines give ten commands: the comment line and the blank one are skipped yet still
// counted, so drag, on the third text line, keeps number 3 despite its leading and trailing
// spaces.
TEST(Script, ParsesEveryCommand) {
  auto parsed = parseScript(
      "# a journey\n"
      "tap 160 240\n"
      "  drag 300 200 20 200 0.3  \n"
      "\n"
      "type 红楼 梦\n"
      "key Return\n"
      "wait 1.5\n"
      "background\nforeground\ndump\n"
      "screenshot out/shelf.png\n"
      "expect 页码 1/12\n");
  auto* lines = std::get_if<std::vector<ScriptLine>>(&parsed);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 10u);
  EXPECT_EQ(std::get<TapCommand>((*lines)[0].command).at, (graphics::Point{160, 240}));
  const auto& drag = std::get<DragCommand>((*lines)[1].command);
  EXPECT_EQ(drag.to, (graphics::Point{20, 200}));
  EXPECT_DOUBLE_EQ(drag.seconds, 0.3);
  EXPECT_EQ((*lines)[1].number, 3);
  EXPECT_EQ(std::get<TypeCommand>((*lines)[2].command).text, "红楼 梦");
  EXPECT_EQ(std::get<KeyCommand>((*lines)[3].command).name, "Return");
  EXPECT_DOUBLE_EQ(std::get<WaitCommand>((*lines)[4].command).seconds, 1.5);
  EXPECT_TRUE(std::holds_alternative<DumpCommand>((*lines)[7].command));
  EXPECT_EQ(std::get<ScreenshotCommand>((*lines)[8].command).file, "out/shelf.png");
  EXPECT_EQ(std::get<ExpectCommand>((*lines)[9].command).text, "页码 1/12");
}

// A quoted argument makes tap a TapTextCommand whose text keeps its inner parentheses, and spaces
// after the closing quote are dropped.
TEST(Script, TapWithQuotedTextTapsByText) {
  auto parsed = parseScript("tap \"目录\"\ntap \"下载完成(点击阅读)\"  \n");
  auto* lines = std::get_if<std::vector<ScriptLine>>(&parsed);
  ASSERT_TRUE(lines);
  EXPECT_EQ(std::get<TapTextCommand>((*lines)[0].command).text, "目录");
  EXPECT_EQ(std::get<TapTextCommand>((*lines)[1].command).text, "下载完成(点击阅读)");
}

TEST(Script, FirstBadLineIsAnErrorNamingIt) {
  const std::pair<const char*, int> cases[] = {
      {"tap 1", 1},           {"dump\ntap x 2", 2},     {"drag 1 2 3 4", 1},      {"wait -1", 1},
      {"wait", 1},            {"fly 1 2", 1},           {"screenshot shot.jpg", 1}, {"expect", 1},
      {"dump now", 1},        {"key two words", 1},     {"tap 1 2 3", 1},         {"wait nan", 1},
      {"tap \"\"", 1},         {"tap \"open", 1},
  };
  for (const auto& [text, line] : cases) {
    auto parsed = parseScript(text);
    auto* error = std::get_if<ScriptError>(&parsed);
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(error->line, line) << text;
    // The message must name the same line number that the error carries.
    EXPECT_NE(error->message.find("line " + std::to_string(line)), std::string::npos) << error->message;
  }
}
