#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "reader/EpubContent.h"

namespace ui {
class ViewController;
}

namespace shelf {

// Which reader the shelf opens books in: the paged reader (the default) or
// the web-view reader. Chosen once at launch (novelshelf --reader web).
enum class ReaderKind { paged, web };

void setReaderKind(ReaderKind kind);
ReaderKind readerKind();
// "paged" or "web".
std::optional<ReaderKind> readerKindNamed(std::string_view name);

// The reader screen of the chosen kind, made from `interfaceName`, with the
// book handed over and the tab bar hidden while it is pushed.
std::shared_ptr<ui::ViewController> makeReader(std::shared_ptr<EpubContent> content, const std::string& interfaceName);

}  // namespace shelf
