// The program with --reader web, headless on every device, against a
// catalogue server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "reader/WebChapter.h"
#include "tests/e2e/DemoServer.h"
#include "tests/e2e/HeadlessProgram.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Owns a demo server of the test's own and a temporary folder; the server records each request it
// answers, which the test checks afterwards.
class WebReaderJourney : public ::testing::TestWithParam<std::string> {
 protected:
  e2e::ProgramRun play(const std::string& device, const std::string& script) {
    fs::create_directories(folder.path() / "home");
    // Only otherAppsURL is configured. It points at the test's server, so tapping 推荐 fetches
    // /apps.html from it.
    std::ofstream(folder.path() / "home" / "config.json") << "{\"otherAppsURL\": \"" << server.url("/apps.html") << "\"}";
    std::ofstream(folder.path() / "journey.script") << script;
    return e2e::runNovelshelf(folder.path(), {"--reader", "web", "--headless", "--device", device, "--script",
                                              "journey.script", "--home", "home"});
  }

  e2e::DemoServer server;
  testsupport::TempFolder folder;
};

}  // namespace

// Each page line ("页码 P/N - 章节 C/5") the dumps show, in order.
std::vector<std::pair<int, int>> dumpedPageLines(const std::string& output) {
  // The leading quote matches the label text as a dump prints it. For example, "页码 3/12 - 章节 1/5"
  // yields (3, 12). The search resumes one byte past each hit so that every occurrence is read
  // once, and a hit whose numbers do not parse is skipped.
  const std::string head = "\"页码 ";
  std::vector<std::pair<int, int>> lines;
  for (std::size_t at = output.find(head); at != std::string::npos; at = output.find(head, at + 1)) {
    int page = 0, pages = 0;
    if (std::sscanf(output.c_str() + at + head.size(), "%d/%d", &page, &pages) == 2) lines.emplace_back(page, pages);
  }
  return lines;
}

TEST_P(WebReaderJourney, ReadsAcrossChaptersKeepsItsPlaceShowsTheAdvertisementAndTheOtherApplications) {
  const std::string device = GetParam();
  // The x of the right tap zone depends on screen width: 748 on the tablet, 300 on both phones.
  const std::string right = device == "tablet" ? "748" : "300";
  // The tap on the right turns page 1 to 2, and the leftward drag turns it to 3. The only two
  // dumps come right before and after A+ in the settings panel, which gives dumpedPageLines
  // exactly two lines. A left tap on chapter 4's first page goes back into chapter 3.
  const e2e::ProgramRun run = play(device,
                                   "wait 0.5\n"
                                   "tap \"青石渡\"\n"
                                   "wait 2.5\n"
                                   "expect 页码 1/\n"
                                   "expect 章节 1/5\n"
                                   "tap " + right + " 300\n"
                                   "wait 1\n"
                                   "expect 页码 2/\n"
                                   "drag " + right + " 250 20 250 0.3\n"
                                   "wait 1\n"
                                   "expect 页码 3/\n"
                                   "screenshot page.png\n"
                                   "tap 160 300\n"  // the controls
                                   "wait 1\n"
                                   "tap \"设置\"\n"
                                   "wait 1\n"
                                   "dump\n"
                                   "tap \"A+\"\n"
                                   "wait 1.5\n"
                                   "dump\n"
                                   "expect 章节 1/5\n"
                                   "tap 20 100\n"  // beside the panel, which closes
                                   "wait 1\n"
                                   "tap \"目录\"\n"
                                   "wait 1.5\n"
                                   "tap \"第四章 秋灯\"\n"
                                   "wait 3\n"
                                   "expect 书架常新\n"  // the full-page advertisement
                                   "screenshot advertisement.png\n"
                                   "tap \"关闭\"\n"
                                   "wait 1.5\n"
                                   "expect 页码 1/\n"
                                   "expect 章节 4/5\n"
                                   "tap 20 300\n"  // back from the chapter's first page
                                   "wait 1.5\n"
                                   "expect 章节 3/5\n"
                                   "tap 160 300\n"
                                   "wait 1\n"
                                   "tap \"书签\"\n"
                                   "wait 0.3\n"
                                   "expect 已加入书签.\n"
                                   "wait 1.5\n"
                                   "tap \"推荐\"\n"
                                   "wait 2\n"
                                   "expect novelshelf 诗词\n"
                                   "screenshot apps.png\n"
                                   "tap \"关闭\"\n"
                                   "wait 1.5\n"
                                   "expect 章节 3/5\n"
                                   "tap \"书架\"\n"
                                   "wait 1\n"
                                   "expect 全部\n");
  ASSERT_EQ(run.status, 0) << device << ":\n" << run.output;
  // The server must have answered exactly one request, the other-applications page with status
  // 200.
  EXPECT_EQ(server.served(), (std::vector<std::string>{"GET /apps.html 200"}));
  // A larger text keeps the place: the page holding the old page's middle.
  const auto lines = dumpedPageLines(run.output);
  // One page line per dump is expected, the first from before the text grows and the second from
  // after.
  ASSERT_EQ(lines.size(), 2u) << run.output;
  const auto [before, beforePages] = lines[0];
  const auto [after, afterPages] = lines[1];
  // Both turns must have been taken before the dumps, leaving page 3 on show.
  ASSERT_EQ(before, 3) << run.output;
  // Larger text cannot leave the chapter with fewer pages.
  EXPECT_GE(afterPages, beforePages);
  // The reader's own ratio functions take zero-based pages, so the 1-based page 3 enters as index
  // 2, and the page found after the change is compared as after - 1.
  EXPECT_EQ(after - 1, pageAtRatio(readingRatio(before - 1, beforePages), afterPages)) << run.output;
}

// "scroll" is not an accepted reader. The run must exit with status 2 and print both the reason
// and the usage line for --reader.
TEST(WebReaderOption, AReaderThatIsNoneExitsWithTheUsage) {
  testsupport::TempFolder folder;
  const e2e::ProgramRun run = e2e::runNovelshelf(folder.path(), {"--reader", "scroll", "--headless"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("--reader takes paged or web"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--reader paged|web"), std::string::npos) << run.output;
}

// The three devices the journey is played on, one instance each.
INSTANTIATE_TEST_SUITE_P(Devices, WebReaderJourney, ::testing::Values("phone", "phone568", "tablet"));
