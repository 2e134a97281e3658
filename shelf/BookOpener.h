#pragma once
#include <functional>
#include <memory>
#include <string>

#include "reader/EpubContent.h"
#include "shelf/Book.h"

// Opening a shelf entry for reading, up to the point where the shelf screen
// makes the reader screen: the hand-over record, the reader's interface file,
// or the tip the shelf shows instead.
//
// The shelf screen, on a tap or when it is shown:
//   book := the tapped entry, or takeBookToOpenFromDownload()
//   result := openBookForReading(*book)
//   Opened: reader from result.interfaceName, handed result.content, pushed
//   Failed: showTips(result.tip)
//   NeedsUnpacking: spinner, then unpackThenOpen(book, <weak screen> ...)
namespace shelf {

// The tips, by kind of book, when a book's chapter lists cannot be read.
inline constexpr const char* kDownloadedBookBrokenTip = "文件损坏或正在解压...";
inline constexpr const char* kBuiltInBookBrokenTip = "文件损坏,请删除后重新下载.";

struct OpenResult {
  enum class Status {
    Opened,
    // The chapter lists cannot be read: show `tip`.
    Failed,
    // A downloaded book whose archive still waits in the caches folder to be
    // unpacked: show the spinner and call unpackThenOpen().
    NeedsUnpacking,
  };

  Status status = Status::Failed;
  std::shared_ptr<EpubContent> content;  // when opened
  std::string interfaceName;             // when opened: the reader's interface file
  std::string tip;                       // when failed

  bool opened() const { return status == Status::Opened; }
};

// The reader's interface file for the main screen: "BookViewController2" when
// it is exactly 568 points high, else "BookViewController" (tablets included);
// for the web-view reader "BookViewControllerweb2" and "BookViewControllerweb".
std::string readerInterfaceName();

// Reads the entry's chapter lists anew and fills the hand-over record. Every
// failure to read them ends in the tip of the entry's kind; nothing is logged.
OpenResult openBookForReading(const Book& book);

// The entry the shelf opens when it is shown after a catalogue or the download
// list asked for a book (`fromDownload` set, `currentBook` a title); nullptr
// otherwise. Clears `fromDownload` in every case and synchronises the store.
std::shared_ptr<Book> takeBookToOpenFromDownload();

// Queues the unpacking of what waits in the caches folder and, once it is
// done, opens the entry; `done` runs on the main thread. Capture the screen
// weakly in `done`. A book that still cannot be opened reports its tip.
void unpackThenOpen(std::shared_ptr<Book> book, std::function<void(OpenResult)> done);

}  // namespace shelf
