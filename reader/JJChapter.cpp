#include "reader/JJChapter.h"

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Config.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/TextFrameCutter.h"
#include "platform/graphics/TextFramesetter.h"

namespace {

// Pages whose laid-out lines are kept: those prepared ahead, the two a turn
// either way brings in next and the two beside the page shown (for a page
// view that lost its surface and draws again when it shows); the page shown
// keeps its pixels.
constexpr std::size_t kKeptFrames = 4;

// The chapter file as UTF-8 text; an unreadable file, one above the size
// limit or one that is not UTF-8 counts as empty, and an empty text shows as ".".
std::string readChapterText(const std::string& path) {
  std::optional<std::string> bytes = foundation::readFile(path, JJChapter::chapterSizeLimit());
  if (!bytes && foundation::fileExists(path) && !foundation::isFolder(path))
    foundation::logWarning("chapter " + std::filesystem::path(path).filename().string() +
                           " is unreadable or larger than the chapter size limit");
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

std::size_t JJChapter::chapterSizeLimit() {
  const auto configured = foundation::Config::number("chapterSizeLimit");
  if (!configured || !(*configured >= 1) || *configured > 1e9) return kDefaultChapterSizeLimit;
  return static_cast<std::size_t>(*configured);
}

JJChapter::JJChapter(std::string path) : path_(std::move(path)) {
  title_ = std::filesystem::path(path_).stem().string();
}

JJChapter::~JJChapter() = default;
JJChapter::JJChapter(JJChapter&&) noexcept = default;
JJChapter& JJChapter::operator=(JJChapter&&) noexcept = default;

void JJChapter::releaseAllPages() {
  contents_.reset();
  contentsAttributes_.reset();
  pages_.clear();
  pages_.shrink_to_fit();
  laidOut_ = false;
  estimatedPages_ = 0;
  totalCharacters_ = 0;
  bytesLaidOut_ = 0;
  bytesShapedForDrawing_ = 0;
  framesetter_.reset();
  drawnFrames_.clear();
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

const JJPage* JJChapter::loadPage(uint32_t index, const TextAttributes& attributes, const graphics::Rect& frame) {
  if (!contents_) readContents(attributes);
  if (!laidOut_) layoutPages(frame);
  if (pages_.empty()) return nullptr;
  return &pages_[pickPageIndex(index, estimatedPages_)];
}

// Cuts the contents into pages. Each page starts where the one before ended,
// less one leading line feed, and is given at most 500 code units (2000 on a
// tablet), never splitting a surrogate pair. The cutter lays each stretch of
// the chapter out once for all the pages it reaches.
void JJChapter::layoutPages(const graphics::Rect& frame) {
  const std::string& text = *contents_;
  const std::size_t limit = foundation::Device::isTablet() ? kTabletPageLimit : kPhonePageLimit;
  pageFrame_ = frame;
  graphics::TextFrameCutter cutter(contentsAttributes_->textStyle(), frame.width(), frame.height());
  std::size_t bytes = 0, units = 0;
  while (bytes < text.size()) {
    if (text[bytes] == '\n') ++bytes, ++units;
    const std::string_view rest(text.data() + bytes, text.size() - bytes);
    const std::size_t limitBytes = foundation::text::utf8Offset(rest, limit);
    std::size_t length = cutter.frameLength(text, bytes, limitBytes);
    if (length == 0 && !rest.empty()) {
      // A rectangle too small for one line: take one whole code point (both
      // halves of a surrogate pair) and show nothing.
      length = std::min(rest.size(), foundation::text::sequenceLength(static_cast<unsigned char>(rest[0])));
    }
    const auto pageUnits = static_cast<int32_t>(foundation::text::utf16Length(rest.substr(0, length)));
    pages_.emplace_back(TextRange{static_cast<int32_t>(units), pageUnits}, bytes, length);
    totalCharacters_ += static_cast<uint32_t>(pageUnits);
    bytes += length;
    units += static_cast<std::size_t>(pageUnits);
  }
  pages_.shrink_to_fit();
  bytesLaidOut_ = cutter.bytesLaidOut();
  laidOut_ = true;
  estimatedPages_ = static_cast<uint32_t>(pages_.size());
}

std::shared_ptr<const graphics::TextFrame> JJChapter::textFrame(const JJPage& page) {
  if (!contents_ || !contentsAttributes_) return std::make_shared<graphics::TextFrame>();
  const auto kept = std::find_if(drawnFrames_.begin(), drawnFrames_.end(),
                                 [&](const auto& entry) { return entry.first == page.byteOffset(); });
  if (kept != drawnFrames_.end()) {
    std::rotate(drawnFrames_.begin(), kept, kept + 1);
    return drawnFrames_.front().second;
  }
  if (!framesetter_)
    framesetter_ = std::make_unique<graphics::TextFramesetter>(contentsAttributes_->textStyle(), pageFrame_.width());
  const std::string_view text = std::string_view(*contents_).substr(page.byteOffset(), page.byteLength());
  auto frame = std::make_shared<const graphics::TextFrame>(framesetter_->createFrame(text, pageFrame_.height()));
  bytesShapedForDrawing_ += text.size();
  drawnFrames_.insert(drawnFrames_.begin(), {page.byteOffset(), frame});
  if (drawnFrames_.size() > kKeptFrames) drawnFrames_.pop_back();
  return frame;
}

void JJChapter::drawPage(graphics::Context& context, const JJPage& page) {
  const auto frame = textFrame(page);
  if (!frame->hasShapedLines()) bytesShapedForDrawing_ += frame->shapeLines();
  frame->draw(context, JJPage::textOrigin(pageFrame_));
}

void JJChapter::preparePage(uint32_t index) {
  if (pages_.empty()) return;
  bytesShapedForDrawing_ += textFrame(pages_[pickPageIndex(index, estimatedPages_)])->shapeLines();
}
