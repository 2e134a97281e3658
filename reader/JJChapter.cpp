#include "reader/JJChapter.h"

#include <filesystem>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextFramesetter.h"

namespace {

// The chapter file as UTF-8 text; an unreadable file or one that is not
// UTF-8 counts as empty, and an empty text shows as ".".
std::string readChapterText(const std::string& path) {
  std::optional<std::string> bytes = foundation::readFile(path);
  std::string text = bytes && foundation::text::isValidUtf8(*bytes) ? std::move(*bytes) : std::string();
  if (text.empty()) return ".";
  // "\r\n" becomes "\n"; a lone "\r" stays.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

JJChapter::JJChapter(std::string path) : path_(std::move(path)) {
  title_ = std::filesystem::path(path_).stem().string();
}

void JJChapter::releaseAllPages() {
  contents_.reset();
  contentsAttributes_.reset();
  pages_.clear();
  laidOutUnits_ = laidOutBytes_ = 0;
  estimatedPages_ = 0;
  totalCharacters_ = 0;
}

void JJChapter::readContents(const TextAttributes& attributes) {
  contents_ = readChapterText(path_);
  contentsAttributes_ = attributes;
}

uint32_t JJChapter::pickPageIndex(uint32_t index, uint32_t count) {
  if (index == kPageBeforeLast && count >= 2) return count - 2;
  if (index >= count) return count - 1;
  return index;
}

std::shared_ptr<const JJPage> JJChapter::loadPage(uint32_t index, const TextAttributes& attributes,
                                                   const graphics::Rect& frame) {
  if (!contents_) readContents(attributes);
  layoutPages(frame);
  if (pages_.empty()) return nullptr;
  return pages_[pickPageIndex(index, estimatedPages_)];
}

// Cuts the rest of the contents into pages. Each page starts where the one
// before ended, less one leading line feed, and is given at most 500 code
// units (2000 on a tablet), never splitting a surrogate pair.
void JJChapter::layoutPages(const graphics::Rect& frame) {
  const std::string& text = *contents_;
  if (laidOutBytes_ < text.size()) {
    const std::size_t limit = foundation::Device::isTablet() ? kTabletPageLimit : kPhonePageLimit;
    graphics::TextFramesetter framesetter(contentsAttributes_->textStyle(), frame.width());
    std::size_t bytes = laidOutBytes_, units = laidOutUnits_;
    while (bytes < text.size()) {
      if (text[bytes] == '\n') ++bytes, ++units;
      const std::string_view rest(text.data() + bytes, text.size() - bytes);
      const std::string_view pageText = rest.substr(0, foundation::text::utf8Offset(rest, limit));
      auto page = std::make_shared<const JJPage>(framesetter, pageText, static_cast<int32_t>(units), frame);
      totalCharacters_ += static_cast<uint32_t>(page->textRange().length);
      bytes += page->byteLength();
      units += static_cast<std::size_t>(page->textRange().length);
      pages_.push_back(std::move(page));
    }
    laidOutBytes_ = bytes;
    laidOutUnits_ = units;
  }
  estimatedPages_ = static_cast<uint32_t>(pages_.size());
}
