#include "reader/JJPage.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextFramesetter.h"

graphics::Rect JJPage::rectForViewSize(graphics::Size viewSize) {
  if (foundation::Device::isTablet()) return {60, 40, viewSize.width - 120, viewSize.height - 140};
  return {10, 10, viewSize.width - 20, viewSize.height - 80};
}

JJPage::JJPage(graphics::TextFramesetter& framesetter, std::string_view text, int32_t location, graphics::Rect frame)
    : frame_(frame), textRange_{location, 0} {
  textFrame_ = framesetter.createFrame(text, frame.height());
  byteLength_ = textFrame_.visibleBytes();
  std::size_t units = textFrame_.visibleLength();
  if (byteLength_ == 0 && !text.empty()) {
    // A rectangle too small for one line: take one whole code point (both
    // halves of a surrogate pair) and show nothing.
    byteLength_ = std::min(text.size(), foundation::text::sequenceLength(static_cast<unsigned char>(text[0])));
    units = foundation::text::utf16Length(text.substr(0, byteLength_));
  }
  textRange_.length = static_cast<int32_t>(units);
}

void JJPage::draw(graphics::Context& context) const { textFrame_.draw(context, textOrigin()); }

void JJPage::draw(cairo_t* cr) const { textFrame_.draw(cr, textOrigin()); }
