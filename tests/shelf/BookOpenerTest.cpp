/*
 * Tests shelf::openBookForReading and its helpers directly, with no screen involved. Books are
 * written into the downloaded or built-in folders of a ShelfWorld, opened, and the returned
 * OpenResult is checked. A successful open fills content with the spine, titles, name and folder
 * path, and names the reader interface to load. A failure leaves content null and the interface
 * empty, and sets a tip that depends on whether the book was downloaded. Further tests cover
 * chapter paths that must stay inside the book folder, the interface choice by screen height, the
 * one-time hand-over of a book from a download, and unpacking an archive before opening.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "shelf/BookOpener.h"
#include "shelf/ChapterLists.h"
#include "shelf/ShelfKeys.h"
#include "tests/catalogue/BookArchives.h"
#include "tests/support/BinaryPropertyLists.h"
#include "tests/shelf/ShelfFixtures.h"

namespace fs = std::filesystem;
using foundation::UserDefaults;
using shelf::OpenResult;
using Strings = std::vector<std::string>;

namespace {

class OpeningABook : public shelftest::ShelfWorld {
 protected:
  // The third argument is "download" for a downloaded book and empty for a built-in one. The
  // fourth, the tag, is set to the title.
  static std::shared_ptr<Book> downloaded(const std::string& title) {
    return Book::initWithTitle(title, "", "download", title, 0);
  }
  static std::shared_ptr<Book> builtIn(const std::string& title) { return Book::initWithTitle(title, "", "", title, 0); }

  // Every failure must come back with only a status and a tip: no content and no interface name.
  static void expectFailedWith(const OpenResult& result, const char* tip) {
    EXPECT_EQ(result.status, OpenResult::Status::Failed);
    EXPECT_EQ(result.tip, tip);
    EXPECT_EQ(result.content, nullptr);
    EXPECT_EQ(result.interfaceName, "");
  }

  // Chapter paths with and without a subfolder, each relative to the book folder.
  const Strings spine{"text/01.txt", "text/02.txt", "03.txt"};
  const Strings titles{"第一章 渡口", "第二章 青石", "第三章 归舟"};
};

}  // namespace

// On a phone device the interface is the plain BookViewController. prePath is the book folder with
// no trailing slash.
TEST_F(OpeningABook, APlainDownloadedBookFillsTheHandOverRecord) {
  writeBook(downloadedFolder("青石渡"), spine, titles);
  testsupport::ScopedDevice phone("phone");

  const OpenResult result = shelf::openBookForReading(*downloaded("青石渡"));

  ASSERT_TRUE(result.opened());
  ASSERT_NE(result.content, nullptr);
  EXPECT_EQ(result.content->_spine, spine);
  EXPECT_EQ(result.content->_spineTitle, titles);
  EXPECT_EQ(result.content->bookName, "青石渡");
  EXPECT_EQ(result.content->author, "");
  EXPECT_EQ(result.content->prePath, downloadedFolder("青石渡").string());
  EXPECT_NE(result.content->prePath.back(), '/');
  EXPECT_EQ(result.interfaceName, "BookViewController");
  EXPECT_EQ(result.tip, "");
}

TEST_F(OpeningABook, AnEncryptedBuiltInBookOpensFromTheBundle) {
  writeBook(builtInFolder("檐下燕"), spine, titles, /*encrypted=*/true);
  // The spine file must not begin with an XML header, so the open has to decrypt it first.
  ASSERT_NE(foundation::readFile(builtInFolder("檐下燕") / "spine.plist")->substr(0, 5), "<?xml");

  const OpenResult result = shelf::openBookForReading(*builtIn("檐下燕"));

  ASSERT_TRUE(result.opened());
  EXPECT_EQ(result.content->_spine, spine);
  EXPECT_EQ(result.content->_spineTitle, titles);
  // Built-in books are read from the bundle's epubs folder rather than from the downloaded folder.
  EXPECT_EQ(result.content->prePath, (bundle.path() / "epubs" / "檐下燕").string());
  EXPECT_NE(result.content->prePath.back(), '/');
}

// Each broken pair of chapter-list files is tried in both a downloaded and a built-in folder.
// Every one must fail with the tip for that kind of book.
TEST_F(OpeningABook, BrokenChapterListsOpenNothingAndGiveTheTipOfTheBooksKind) {
  const std::string key = chapterListKey();
  // Any key other than the real one will do; the test only needs the two to differ.
  const std::string otherKey = "0123456789abcdef0123456789abcdef";
  ASSERT_NE(key, otherKey);
  struct Case {
    const char* name;
    std::string spineFile;
    std::optional<std::string> titleFile;  // nullopt: no file
  };
  const Case cases[] = {
      {"encrypted spine, plain titles", shelftest::sealedList(spine, key), shelftest::plainList(titles)},
      {"another key", shelftest::sealedList(spine, otherKey), shelftest::sealedList(titles, otherKey)},
      {"no title file", shelftest::plainList(spine), std::nullopt},
      {"spine of four characters", "<?xm", shelftest::plainList(titles)},
      {"spine of two wide characters", "章节", shelftest::plainList(titles)},
      {"spine not UTF-8", shelftest::plainList(spine) + "\xff\xfe", shelftest::plainList(titles)},
      {"plain spine that does not parse", "<?xml <plist><array>", shelftest::plainList(titles)},
      {"root not an array", foundation::propertyListToXml(foundation::Dictionary{{"a", "b"}}),
       shelftest::plainList(titles)},
      {"a chapter path holding a NUL", shelftest::sealedDocument(testsupport::bplist::listWithNulString(), key),
       shelftest::sealedList(titles, key)},
      {"titles with a key holding a NUL", shelftest::sealedList(spine, key),
       shelftest::sealedDocument(testsupport::bplist::dictionaryWithNulKey(), key)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool isDownloaded : {true, false}) {
      const fs::path folder = isDownloaded ? downloadedFolder("坏书") : builtInFolder("坏书");
      fs::remove_all(folder);
      writeFile(folder / "spine.plist", c.spineFile);
      if (c.titleFile) writeFile(folder / "spineTitle.plist", *c.titleFile);
      // A real chapter file is present, so a failure can only come from the lists.
      writeFile(folder / "03.txt", "正文");

      const auto book = isDownloaded ? downloaded("坏书") : builtIn("坏书");
      expectFailedWith(shelf::openBookForReading(*book),
                       isDownloaded ? "文件损坏或正在解压..." : "文件损坏,请删除后重新下载.");
    }
  }
}

// A folder that does not exist fails with each kind's tip. The last call gives a tag that climbs
// out of the downloaded folder to a real book, and it must still be refused.
TEST_F(OpeningABook, AMissingFolderOrAnUnsafeTagFails) {
  expectFailedWith(shelf::openBookForReading(*downloaded("无此书")), "文件损坏或正在解压...");
  expectFailedWith(shelf::openBookForReading(*builtIn("无此书")), "文件损坏,请删除后重新下载.");
  writeSmallBook(world.home() / "outside");
  writeSmallBook(downloadedFolder("E"));  // so that "books/../../../outside" resolves
  expectFailedWith(shelf::openBookForReading(*Book::initWithTitle("x", "", "download", "../../../outside", 0)),
                   "文件损坏或正在解压...");
}

// Each pair of lists is written both plain and sealed with the real key, so the rejection cannot
// depend on the format. Lists of different lengths or none, non-string entries, and chapter paths
// that are absolute, climb out with .., use backslashes, are empty or hold a control character
// must all fail.
TEST_F(OpeningABook, ChapterListsThatDisagreeOrLeaveTheBookFolderDoNotOpen) {
  using foundation::Array;
  struct Case {
    const char* name;
    Array spine;
    Array titles;
  };
  const Case cases[] = {
      {"empty lists", {}, {}},
      {"fewer titles than chapters", {"01.txt", "02.txt"}, {"一"}},
      {"more titles than chapters", {"01.txt"}, {"一", "二"}},
      {"a chapter that is a number", {"01.txt", 2}, {"一", "二"}},
      {"a title that is a list", {"01.txt"}, {Array{"一"}}},
      {"absolute path", {"/etc/passwd"}, {"一"}},
      {"parent folder", {"../书/01.txt"}, {"一"}},
      {"parent folder deeper in", {"text/../../01.txt"}, {"一"}},
      {"parent folder at the end", {"text/.."}, {"一"}},
      {"backslash separators", {"text\\..\\..\\01.txt"}, {"一"}},
      {"leading backslash", {"\\etc\\passwd"}, {"一"}},
      {"empty chapter path", {""}, {"一"}},
      {"control character", {"01\n.txt"}, {"一"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool encrypted : {false, true}) {
      const fs::path folder = downloadedFolder("恶意");
      fs::remove_all(folder);
      const std::string spineXml = foundation::propertyListToXml(c.spine);
      const std::string titleXml = foundation::propertyListToXml(c.titles);
      // Encrypts with the chapter-list key and stores the bytes as Base64 text, the form a sealed
      // list file takes.
      auto seal = [&](const std::string& xml) {
        const auto sealed = AES256EncryptWithKey(xml, chapterListKey());
        return Base64Codec::encodeBase64(std::span<const std::uint8_t>(*sealed));
      };
      writeFile(folder / "spine.plist", encrypted ? seal(spineXml) : spineXml);
      writeFile(folder / "spineTitle.plist", encrypted ? seal(titleXml) : titleXml);
      expectFailedWith(shelf::openBookForReading(*downloaded("恶意")), "文件损坏或正在解压...");
    }
  }
}

// Names that merely contain dots, such as ..txt or a..b.txt, a leading ./ segment and non-ASCII
// names are all accepted.
TEST_F(OpeningABook, ChapterPathsInsideTheFolderAreAccepted) {
  for (const char* path : {"01.txt", "text/01.txt", "./text/01.txt", "a..b.txt", "..txt", "text/...txt", "章/第一章.txt"})
    EXPECT_TRUE(shelf::isSafeChapterPath(path)) << path;
}

// BookViewController2 is expected only for a screen exactly 568 high on a phone or an unspecified
// idiom. A height of 480, a pad at 1024 and 568 plus 1e-9 all get BookViewController.
TEST_F(OpeningABook, TheReaderInterfaceFollowsTheExactScreenHeight) {
  struct Case {
    foundation::Idiom idiom;
    double height;
    const char* interface;
  };
  const Case cases[] = {
      {foundation::Idiom::Phone, 568.0, "BookViewController2"},
      {foundation::Idiom::Phone, 480.0, "BookViewController"},
      {foundation::Idiom::Pad, 1024.0, "BookViewController"},
      {foundation::Idiom::Unspecified, 568.0, "BookViewController2"},
      {foundation::Idiom::Phone, 568.0 + 1e-9, "BookViewController"},
  };
  writeSmallBook(downloadedFolder("书"));
  // The device setting is global, so it is saved here and restored after the loop.
  const foundation::DeviceInfo saved = foundation::Device::current();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    foundation::DeviceInfo device;
    device.idiom = c.idiom;
    device.screenHeight = c.height;
    foundation::Device::set(device);
    EXPECT_EQ(shelf::readerInterfaceName(), c.interface);
    EXPECT_EQ(shelf::openBookForReading(*downloaded("书")).interfaceName, c.interface);
  }
  foundation::Device::set(saved);
}

// A book is taken from currentBook only when fromDownload is also true. Taking it clears
// fromDownload, so a second take returns null. A title that climbs out with .. yields nothing, and
// reopening the store shows the flag was cleared and written through.
TEST_F(OpeningABook, TheBookAskedForFromADownloadIsTakenOnceAndOnlyWithASafeTitle) {
  auto& store = UserDefaults::standard();
  store.set(shelf::kCurrentBookKey, "青石渡");
  EXPECT_EQ(shelf::takeBookToOpenFromDownload(), nullptr) << "fromDownload not set";

  store.set(shelf::kFromDownloadKey, true);
  const auto book = shelf::takeBookToOpenFromDownload();
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->bookTitle(), "青石渡");
  EXPECT_EQ(book->bookTag(), "青石渡");
  EXPECT_TRUE(book->isDownloaded());
  EXPECT_EQ(book->bookIndex(), 0);
  EXPECT_EQ(store.getBool(shelf::kFromDownloadKey), false);
  EXPECT_EQ(shelf::takeBookToOpenFromDownload(), nullptr) << "taken once";

  store.set(shelf::kCurrentBookKey, "../Preferences");
  store.set(shelf::kFromDownloadKey, true);
  EXPECT_EQ(shelf::takeBookToOpenFromDownload(), nullptr);
  UserDefaults::reopenStandard();
  EXPECT_EQ(UserDefaults::standard().getBool(shelf::kFromDownloadKey), false) << "cleared and synchronised";
}

TEST_F(OpeningABook, ABookWhoseArchiveWaitsIsUnpackedFirstThenOpensOnTheMainThread) {
  ASSERT_TRUE(testsupport::writeArchive(foundation::cachesDirectory() / "新书.zip", testsupport::bookFiles("新书", 2)));
  const auto book = downloaded("新书");
  // The folder is missing but an archive waits in caches, so opening reports NeedsUnpacking
  // instead of failing.
  ASSERT_EQ(shelf::openBookForReading(*book).status, OpenResult::Status::NeedsUnpacking);

  std::optional<OpenResult> opened;
  bool onMain = false;
  shelf::unpackThenOpen(book, [&](OpenResult result) {
    onMain = foundation::RunLoop::main().isMainThread();
    opened = std::move(result);
  });
  // Runs the unpacking and the callback; until then opened stays empty.
  world.settle();

  ASSERT_TRUE(opened.has_value());
  EXPECT_TRUE(onMain);
  ASSERT_TRUE(opened->opened());
  EXPECT_EQ(opened->content->_spine, (Strings{"chapters/1.txt", "chapters/2.txt"}));
  EXPECT_EQ(opened->content->prePath, downloadedFolder("新书").string());
}

// An archive that will not unpack still produces a callback, carrying the downloaded-book tip, and
// the archive file is deleted.
TEST_F(OpeningABook, AnArchiveThatWillNotUnpackEndsInTheTipInsteadOfWaiting) {
  writeFile(foundation::cachesDirectory() / "坏档.zip", "not a zip archive");
  std::optional<OpenResult> opened;
  shelf::unpackThenOpen(downloaded("坏档"), [&](OpenResult result) { opened = std::move(result); });
  world.settle();

  ASSERT_TRUE(opened.has_value());
  expectFailedWith(*opened, "文件损坏或正在解压...");
  EXPECT_FALSE(fs::exists(foundation::cachesDirectory() / "坏档.zip"));
}
