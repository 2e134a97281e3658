// Kills the novelshelf program (SIGKILL, as the system or a crash would) while
// it turns pages and right after it enters the background, then opens what it
// left on disk: the store must be whole, keep every setting, and hold the
// reading place of the last page turn that had been shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr const char* kBook = "青石渡";
constexpr int kTurnsBeforeBackground = 4;
constexpr int kTurnsAfterBackground = 4;

// Opens the book, then turns pages; after each turn it shows the controls and
// dumps the screen, whose page bubble ("3/17") says which page is shown. The
// fifth dump comes right after entering the background.
std::string turningScript() {
  std::string script =
      "wait 0.5\n"
      "tap 90 150\n"   // the book on the shelf
      "wait 2\n"
      "tap 160 300\n"  // the first-run picture goes, the controls hide
      "wait 1\n";
  const std::string turn =
      "tap 300 300\n"  // the right tap zone turns forward and hides the controls
      "wait 0.5\n"
      "tap 160 300\n"  // the middle shows the controls
      "wait 0.5\n"
      "dump\n";
  for (int i = 0; i < kTurnsBeforeBackground; ++i) script += turn;
  script += "background\ndump\nforeground\n";
  for (int i = 0; i < kTurnsAfterBackground; ++i) script += turn;
  return script;
}

// The program running a script, its standard output read line by line.
class RunningProgram {
 public:
  RunningProgram(const fs::path& folder, const std::string& script) {
    std::ofstream(folder / "turns.script") << script;
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string scriptPath = (folder / "turns.script").string(), home = (folder / "home").string();
    const char* argv[] = {NOVELSHELF_PROGRAM, "--headless", "--device", "phone", "--script", scriptPath.c_str(),
                          "--home", home.c_str(), nullptr};
    if (posix_spawn(&pid_, NOVELSHELF_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    output_ = ::fdopen(fds[0], "r");
  }
  ~RunningProgram() {
    killNow();
    if (output_) std::fclose(output_);
  }

  bool started() const { return pid_ > 0 && output_; }

  // The next line it printed, or nothing once it has ended.
  std::optional<std::string> nextLine() {
    char* line = nullptr;
    std::size_t capacity = 0;
    const ssize_t length = ::getline(&line, &capacity, output_);
    std::optional<std::string> text;
    if (length >= 0) text.emplace(line, static_cast<std::size_t>(length));
    std::free(line);
    return text;
  }

  void killNow() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

// Reads dumps until the `count`-th page bubble; returns the page it shows (1-based).
std::optional<int> pageAtBubble(RunningProgram& program, int count) {
  static const std::regex bubble("ui::TextView .*\"([0-9]+)/[0-9]+\"");
  int seen = 0;
  while (auto line = program.nextLine()) {
    std::smatch match;
    if (std::regex_search(*line, match, bubble) && ++seen == count) return std::stoi(match[1]);
  }
  return std::nullopt;
}

}  // namespace

TEST(StoreKill, AKillLosesNoSettingAndAtMostThePageTurnUnderWay) {
  // Which page bubble the kill follows: during the first turns, right after
  // entering the background, and after turns made on return.
  for (const int bubble : {1, 3, kTurnsBeforeBackground + 1, kTurnsBeforeBackground + 3}) {
    testsupport::TempFolder folder;
    RunningProgram program(folder.path(), turningScript());
    ASSERT_TRUE(program.started());
    const std::optional<int> shown = pageAtBubble(program, bubble);
    program.killNow();
    ASSERT_TRUE(shown) << "the program ended before dump " << bubble;

    const fs::path file = folder.path() / "home/Library/Preferences/org.novelshelf.novelshelf.plist";
    const auto names = foundation::listFolder(file.parent_path());
    ASSERT_TRUE(names) << bubble;
    for (const auto& name : *names) EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << bubble << ": " << name;
    foundation::UserDefaults store(file);
    EXPECT_EQ(store.getString("currentBookTag"), kBook) << bubble;
    EXPECT_EQ(store.getString("hasShownTipsImage"), "1") << bubble;
    EXPECT_EQ(store.getInteger(std::string("currentSpine_") + kBook), 0) << bubble;
    // The page shown when the kill was sent, or one that a later turn reached.
    const auto page = store.getInteger(std::string("currentPage_") + kBook);
    ASSERT_TRUE(page) << bubble;
    EXPECT_GE(*page, *shown - 1) << bubble;
    EXPECT_LE(*page, *shown - 1 + kTurnsBeforeBackground + kTurnsAfterBackground) << bubble;
  }
}
