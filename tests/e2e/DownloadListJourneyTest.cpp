// The download list end to end: the program itself, headless on a phone and a
// tablet, downloading from a catalogue the test builds and serves.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "tests/e2e/CatalogueProcess.h"
#include "tests/e2e/HeadlessProgram.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// The title is the row text, the value stored in the queues and the name of the cache folder.
constexpr const char* kTitle = "云栖山记";

// The program's preferences, named by the bundle identifier, live in home/Library/Preferences. The
// test seeds this file and reads it back after the run.
fs::path storeFile(const fs::path& home) {
  return home / "Library" / "Preferences" / (std::string(foundation::kBundleIdentifier) + ".plist");
}

// A download left unfinished by an earlier run: the launch fetches it again.
void leaveUnfinishedDownload(const fs::path& home, const std::string& url) {
  fs::create_directories(storeFile(home).parent_path());
  // "downloadingQueue" maps the book's URL to its title. This is the entry the launch fetches
  // again.
  foundation::Dictionary queue{{url, foundation::Value(kTitle)}};
  std::ofstream(storeFile(home)) << foundation::propertyListToXml(
      foundation::Dictionary{{"downloadingQueue", foundation::Value(std::move(queue))}});
}

// The row's download button of the newest books, then back to the shelf.
std::string downloadFromTheCatalogue() {
  // Only the catalogueRow start plays this part, before the list.
  return std::string("wait 0.5\n"
                     "tap \"最新\"\n"
                     "wait 2\n"
                     "tap \"") + kTitle + "\"\n"
         "wait 1\n"
         "tap \"《" + kTitle + "》简介\"\n"
         "wait 1\n"
         "tap \"下 载\"\n"
         "wait 3\n"
         "expect 阅 读\n"
         "tap \"书架\"\n"
         "wait 1\n";
}

// The list, closed, opened again and a finished book chosen in it.
std::string theListAndTheBook(const std::string& device) {
  // The first wait lets a download started at launch finish. The two dumps, with the list open and
  // then after 关闭, are the ones the test reads back.
  return "wait 2\n"
         "tap \"下载\"\n"
         "wait 1\n"
         "expect 下载完成(点击阅读)\n"
         "expect 100.00%\n"
         "screenshot " + device + "-downloads.png\n"
         "dump\n"
         "tap \"关闭\"\n"
         "wait 1\n"
         "dump\n"
         "tap \"下载\"\n"
         "wait 1\n"
         "tap \"" + kTitle + "\"\n"
         "wait 3\n"
         "tap 160 300\n"  // the first-run picture goes
         "wait 1\n"
         "expect 页码 1/\n"
         "screenshot " + device + "-reader.png\n";
}

// The two ways a download can begin.
enum class Start { catalogueRow, unfinishedAtLaunch };

class DownloadListJourney : public ::testing::TestWithParam<std::tuple<Start, std::string>> {};

}  // namespace

TEST_P(DownloadListJourney, AFinishedDownloadIsListedTheListClosesAndTheBookOpensFromIt) {
  const auto& [start, device] = GetParam();
  testsupport::TempFolder folder;
  e2e::CatalogueProcess catalogue(folder.path());
  ASSERT_TRUE(catalogue.isServing());
  const fs::path home = folder.path() / "home";
  catalogue.becomeCatalogueOf(home);
  const std::string url = catalogue.baseURL() + "books/1.zip";
  if (start == Start::unfinishedAtLaunch) leaveUnfinishedDownload(home, url);
  std::ofstream(folder.path() / "journey.script")
      << (start == Start::catalogueRow ? downloadFromTheCatalogue() : "") + theListAndTheBook(device);
  const e2e::ProgramRun run =
      e2e::runNovelshelf(folder.path(), {"--headless", "--device", device, "--script", "journey.script", "--home", "home"});
  ASSERT_EQ(run.status, 0) << device << ":\n" << run.output;

  // dumpsOf splits the output at each unindented "Window (" line. The script's two dumps are taken
  // as the last two.
  const auto dumps = e2e::dumpsOf(run.output);
  ASSERT_GE(dumps.size(), 2u) << run.output;
  // A dump lists the rows before the section headers.
  const std::string& list = dumps[dumps.size() - 2];
  const auto row = list.find(std::string("\"") + kTitle + "\"");
  ASSERT_NE(row, std::string::npos) << list;
  // The search starts at the title's row, so the percentage must come after the title.
  EXPECT_NE(list.find("\"100.00%\"", row), std::string::npos) << "its row shows the whole received:\n" << list;
  EXPECT_NE(list.find("\"下载完成(点击阅读)\""), std::string::npos) << list;
  const std::string& shelf = dumps.back();
  // The last dump is taken after 关闭, so the list's header must be gone while the book stays.
  EXPECT_EQ(shelf.find("\"下载完成(点击阅读)\""), std::string::npos) << "the list is closed:\n" << shelf;
  EXPECT_NE(shelf.find(std::string("\"") + kTitle + "\""), std::string::npos) << "the book is on the shelf:\n" << shelf;

  // values.at throws if a queue key is missing, and gtest reports that as a failure.
  const auto store = foundation::readPropertyListFile(storeFile(home));
  ASSERT_TRUE(store && store->asDictionary()) << run.output;
  const auto& values = *store->asDictionary();
  // The entry has moved: it is in the downloaded queue, and the downloading queue is empty.
  EXPECT_EQ(values.at("downloadedQueue"), foundation::Value(foundation::Dictionary{{url, foundation::Value(kTitle)}}));
  EXPECT_EQ(values.at("downloadingQueue"), foundation::Value(foundation::Dictionary{}));
  // spine.plist in the cache folder shows the book was unpacked, not only received.
  EXPECT_TRUE(fs::exists(home / "Library" / "Caches" / "books" / kTitle / "spine.plist"));
  // Without --screenshots the picture lands in the run's folder itself.
  EXPECT_TRUE(fs::exists(folder.path() / (device + "-reader.png")));
}

// Four combinations, given names such as "UnfinishedAtLaunch_tablet" instead of index numbers.
INSTANTIATE_TEST_SUITE_P(Starts, DownloadListJourney,
                         ::testing::Combine(::testing::Values(Start::catalogueRow, Start::unfinishedAtLaunch),
                                            ::testing::Values("phone", "tablet")),
                         [](const auto& info) {
                           const bool fromRow = std::get<0>(info.param) == Start::catalogueRow;
                           return (fromRow ? "FromACatalogueRow_" : "UnfinishedAtLaunch_") + std::get<1>(info.param);
                         });
