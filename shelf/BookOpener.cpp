/*
 * Turns a shelf entry into what the reader screen needs. openBookForReading first checks whether a
 * downloaded book still waits as an archive, and if so answers NeedsUnpacking. Otherwise it reads
 * the book's folder and chapter lists into an EpubContent, together with the reader's interface
 * name. Any failure yields the tip for a downloaded or a built-in book. takeBookToOpenFromDownload
 * reads and clears the store's request, and unpackThenOpen runs the unpacker, then opens the book
 * directly.
 */
#include "shelf/BookOpener.h"

#include "catalogue/BookFiles.h"
#include "catalogue/BookUnpacker.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "shelf/ChapterLists.h"
#include "shelf/ReaderChoice.h"
#include "shelf/ShelfContents.h"
#include "shelf/ShelfKeys.h"

namespace shelf {
namespace {

// This names a configuration entry; its value, or "" when it is absent, goes to readChapterLists.
constexpr const char* kChapterListKeyName = "chapterListKey";

OpenResult failure(const Book& book) {
  OpenResult result;
  result.status = OpenResult::Status::Failed;
  result.tip = book.isDownloaded() ? kDownloadedBookBrokenTip : kBuiltInBookBrokenTip;
  return result;
}

bool waitsToBeUnpacked(const Book& book) {
  // A book waits only when it was downloaded, its folder is missing and its archive is still
  // present.
  return book.isDownloaded() && !foundation::fileExists(catalogue::bookFolder(book.bookTag())) &&
         foundation::fileExists(catalogue::archivePath(book.bookTag()));
}

OpenResult open(const Book& book) {
  const auto folder = bookFolderForBook(book);
  if (!folder) return failure(book);
  auto lists = readChapterLists(*folder, foundation::Config::string(kChapterListKeyName, ""));
  if (!lists) return failure(book);
  auto content = std::make_shared<EpubContent>();
  content->set_spine(std::move(lists->spine));
  content->set_spineTitle(std::move(lists->titles));
  content->setBookName(book.bookTitle());
  content->setPrePath(folder->string());
  OpenResult result;
  result.status = OpenResult::Status::Opened;
  result.content = std::move(content);
  result.interfaceName = readerInterfaceName();
  return result;
}

}  // namespace

std::string readerInterfaceName() {
  // Exact equality, unlike the 568-point test elsewhere: only this screen
  // height has the second layout.
  const bool tall = foundation::Device::current().screenHeight == 568.0;
  // Two reader kinds times two heights give the four interface names.
  if (readerKind() == ReaderKind::web) return tall ? "BookViewControllerweb2" : "BookViewControllerweb";
  return tall ? "BookViewController2" : "BookViewController";
}

OpenResult openBookForReading(const Book& book) {
  // The tag is checked before it is used in paths; an unsafe tag skips the unpacking check and
  // goes straight to open.
  if (foundation::isSafePathComponent(book.bookTag()) && waitsToBeUnpacked(book)) {
    OpenResult result;
    result.status = OpenResult::Status::NeedsUnpacking;
    return result;
  }
  return open(book);
}

std::shared_ptr<Book> takeBookToOpenFromDownload() {
  auto& store = foundation::UserDefaults::standard();
  const bool fromDownload = store.boolForKey(kFromDownloadKey);
  const auto title = store.getString(kCurrentBookKey);
  // The flag is cleared before any check, so a request is acted on at most once.
  store.set(kFromDownloadKey, false);
  store.synchronize();
  if (!fromDownload || !title || !foundation::isSafePathComponent(*title)) return nullptr;
  // The entry is built from the stored title alone, which serves as its title and its tag.
  return Book::initWithTitle(*title, "", Book::kDownloadDesc, *title, 0);
}

void unpackThenOpen(std::shared_ptr<Book> book, std::function<void(OpenResult)> done) {
  catalogue::BookUnpacker::shared().unzipBooksInCaches({}, [book = std::move(book), done = std::move(done)] {
    // Opened directly: an archive that would not unpack has been removed, and
    // one that arrived again meanwhile must not keep the spinner turning.
    if (done) done(open(*book));
  });
}

}  // namespace shelf
