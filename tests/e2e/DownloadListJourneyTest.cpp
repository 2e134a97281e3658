// The download list end to end: the program itself, headless on a phone and a
// tablet, resuming a download from a catalogue server of the test's own.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "tests/e2e/DemoServer.h"
#include "tests/e2e/HeadlessProgram.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "云栖山记";

fs::path storeFile(const fs::path& home) {
  return home / "Library" / "Preferences" / (std::string(foundation::kBundleIdentifier) + ".plist");
}

// A download left unfinished by an earlier run: the launch fetches it again.
void leaveUnfinishedDownload(const fs::path& home, const std::string& url) {
  fs::create_directories(storeFile(home).parent_path());
  foundation::Dictionary queue{{url, foundation::Value(kTitle)}};
  std::ofstream(storeFile(home)) << foundation::propertyListToXml(
      foundation::Dictionary{{"downloadingQueue", foundation::Value(std::move(queue))}});
}

std::string journeyScript(const std::string& device) {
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

class DownloadListJourney : public ::testing::TestWithParam<std::string> {
 protected:
  e2e::DemoServer server;
  testsupport::TempFolder folder;
};

}  // namespace

TEST_P(DownloadListJourney, AFinishedDownloadIsListedTheListClosesAndTheBookOpensFromIt) {
  const std::string device = GetParam();
  const fs::path home = folder.path() / "home";
  const std::string url = server.url("/tovrelle/books/1.zip");
  leaveUnfinishedDownload(home, url);
  std::ofstream(folder.path() / "journey.script") << journeyScript(device);
  const e2e::ProgramRun run =
      e2e::runNovelshelf(folder.path(), {"--headless", "--device", device, "--script", "journey.script", "--home", "home"});
  ASSERT_EQ(run.status, 0) << device << ":\n" << run.output;

  const auto dumps = e2e::dumpsOf(run.output);
  ASSERT_GE(dumps.size(), 2u) << run.output;
  // A dump lists the rows before the section headers.
  const std::string& list = dumps[dumps.size() - 2];
  const auto row = list.find(std::string("\"") + kTitle + "\"");
  ASSERT_NE(row, std::string::npos) << list;
  EXPECT_NE(list.find("\"100.00%\"", row), std::string::npos) << "its row shows the whole received:\n" << list;
  EXPECT_NE(list.find("\"下载完成(点击阅读)\""), std::string::npos) << list;
  const std::string& shelf = dumps.back();
  EXPECT_EQ(shelf.find("\"下载完成(点击阅读)\""), std::string::npos) << "the list is closed:\n" << shelf;
  EXPECT_NE(shelf.find(std::string("\"") + kTitle + "\""), std::string::npos) << "the book is on the shelf:\n" << shelf;

  const auto store = foundation::readPropertyListFile(storeFile(home));
  ASSERT_TRUE(store && store->asDictionary()) << run.output;
  const auto& values = *store->asDictionary();
  EXPECT_EQ(values.at("downloadedQueue"), foundation::Value(foundation::Dictionary{{url, foundation::Value(kTitle)}}));
  EXPECT_EQ(values.at("downloadingQueue"), foundation::Value(foundation::Dictionary{}));
  EXPECT_TRUE(fs::exists(home / "Library" / "Caches" / "books" / kTitle / "spine.plist"));
  EXPECT_TRUE(fs::exists(folder.path() / (device + "-reader.png")));
}

INSTANTIATE_TEST_SUITE_P(Devices, DownloadListJourney, ::testing::Values("phone", "tablet"));
