/*
 * A file-level variable holds the chosen reader kind. setReaderKind writes it. readerKind and
 * makeReader read it, and makeReader builds the matching screen from the interface name and hands
 * it the book.
 */
#include "shelf/ReaderChoice.h"

#include "reader/BookViewController.h"
#include "reader/BookViewControllerweb.h"

namespace shelf {
namespace {
// Set at launch on the main thread, read there afterwards.
ReaderKind chosen = ReaderKind::paged;
}  // namespace

void setReaderKind(ReaderKind kind) { chosen = kind; }

ReaderKind readerKind() { return chosen; }

std::optional<ReaderKind> readerKindNamed(std::string_view name) {
  // Exact, case-sensitive matches only: "Web" gives nullopt.
  if (name == "paged") return ReaderKind::paged;
  if (name == "web") return ReaderKind::web;
  return std::nullopt;
}

std::shared_ptr<ui::ViewController> makeReader(std::shared_ptr<EpubContent> content, const std::string& interfaceName) {
  std::shared_ptr<ui::ViewController> screen;
  if (chosen == ReaderKind::web) {
    auto reader = std::make_shared<BookViewControllerweb>(interfaceName);
    reader->setEPubContent(std::move(content));
    screen = reader;
  } else {
    auto reader = std::make_shared<BookViewController>(interfaceName);
    reader->setEPubContent(std::move(content));
    screen = reader;
  }
  // Set through the base pointer, so both kinds of reader get it.
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

}  // namespace shelf
