/*
 * Draws a page's layout through tiles. The content view covers the whole page and keeps square
 * WebTileViews, keyed by column and row, only around the visible rect. Each tile draws the layout
 * lines that meet its frame. The scroll view calls showRect on every offset change and on layout,
 * and places the two edge shadows. Content and tiles share one DocumentLayout, and a new layout
 * drops every tile so none draws a stale page.
 */
#include "platform/ui/web/WebContentView.h"

#include <cmath>

#include "platform/graphics/Context.h"
#include "platform/ui/Touch.h"
#include "platform/ui/web/WebView.h"

namespace ui::web {
namespace {
constexpr double kShadowHeight = 8;
}

WebTileView::WebTileView(const graphics::Rect& frame, std::shared_ptr<const DocumentLayout> layout)
    : View(frame), layout_(std::move(layout)) {
  // Tiles take no touches themselves, which leaves taps to the content view.
  setUserInteractionEnabled(false);
}

void WebTileView::draw(graphics::Context& context, const graphics::Rect&) {
  const graphics::Rect area = frame();
  for (std::size_t index : layout_->linesIn(area)) {
    const LineBox& box = layout_->lines()[index];
    // Line rects are in page coordinates and a tile's frame is in the content view, which starts
    // at the page origin, so subtracting the frame's origin gives tile coordinates.
    const graphics::Point origin{box.rect.x() - area.x(), box.rect.y() - area.y()};
    layout_->paragraphs()[box.paragraph].drawLine(context, box.line, origin);
  }
}

WebContentView::WebContentView(WebView& owner) : owner_(&owner) {}

void WebContentView::setLayout(std::shared_ptr<const DocumentLayout> layout) {
  // These tiles hold the old layout, so they go before the new one is installed.
  for (auto& [key, tile] : tiles_) tile->removeFromSuperview();
  tiles_.clear();
  layout_ = std::move(layout);
  setFrame({0, 0, layout_->scrollWidth(), layout_->scrollHeight()});
}

void WebContentView::showRect(const graphics::Rect& visible) {
  if (!layout_) return;
  // One screen beyond each side: visible (0, 1000, 400, 800) asks for (-400, 200, 1200, 2400),
  // which is then cut to the page's bounds.
  const graphics::Rect wanted(visible.x() - visible.width(), visible.y() - visible.height(), 3 * visible.width(),
                              3 * visible.height());
  const graphics::Rect page = bounds().intersection(wanted);
  std::map<std::pair<long, long>, std::shared_ptr<WebTileView>> kept;
  if (!page.isEmpty()) {
    // The column and row ranges are half-open. A page part spanning x from 0 to 1200 gives columns
    // 0 to ceil(1200/512) = 3, so columns 0, 1 and 2 are made.
    const long firstColumn = static_cast<long>(std::floor(page.x() / kTileSize));
    const long lastColumn = static_cast<long>(std::ceil(page.maxX() / kTileSize));
    const long firstRow = static_cast<long>(std::floor(page.y() / kTileSize));
    const long lastRow = static_cast<long>(std::ceil(page.maxY() / kTileSize));
    for (long column = firstColumn; column < lastColumn; ++column) {
      for (long row = firstRow; row < lastRow; ++row) {
        const auto key = std::make_pair(column, row);
        auto found = tiles_.find(key);
        // Tiles still in range move to kept. Whatever is left in tiles_ after the loops is out of
        // range and is removed below.
        if (found != tiles_.end()) {
          kept.insert(*found);
          tiles_.erase(found);
          continue;
        }
        const graphics::Rect square(column * kTileSize, row * kTileSize, kTileSize, kTileSize);
        // Tiles at the page's right and bottom edges are cut to the bounds.
        auto tile = std::make_shared<WebTileView>(square.intersection(bounds()), layout_);
        addSubview(tile);
        kept.emplace(key, std::move(tile));
      }
    }
  }
  for (auto& [key, tile] : tiles_) tile->removeFromSuperview();
  tiles_ = std::move(kept);
}

void WebContentView::touchesEnded(const TouchSet& touches, const Event&) {
  for (const auto& touch : touches) {
    // Only single taps follow links. The location is in this view's coordinates, which are the
    // content coordinates followLinkAt expects.
    if (touch->tapCount() == 1) owner_->followLinkAt(touch->locationInView(this));
  }
}

WebScrollView::WebScrollView() {
  setClipsToBounds(true);
  // The shadows are added before setContent adds the content view, so the content lies above them.
  for (auto* shadow : {&topShadow_, &bottomShadow_}) {
    *shadow = std::make_shared<View>();
    (*shadow)->setBackgroundColor(graphics::Color::grey(0, 0.12));
    (*shadow)->setUserInteractionEnabled(false);
    addSubview(*shadow);
  }
}

void WebScrollView::setContent(std::shared_ptr<WebContentView> content) {
  // The pointer is held weakly; the web view and the view tree keep the content alive.
  content_ = content;
  addSubview(std::move(content));
}

void WebScrollView::layoutSubviews() {
  // A layout pass refreshes the shadows and tiles as a scroll does.
  contentOffsetDidChange();
}

void WebScrollView::contentOffsetDidChange() {
  placeDecorations();
  if (auto content = content_.lock()) content->showRect(bounds());
}

// The shadows lie just outside the content's top and bottom, under the part
// in view, so only a pull past an edge shows one.
void WebScrollView::placeDecorations() {
  const graphics::Rect visible = bounds();
  // Using at least the visible height keeps the bottom shadow below the view on a page shorter
  // than the screen.
  const double contentHeight = std::max(contentSize().height, visible.height());
  topShadow_->setFrame({visible.x(), -kShadowHeight, visible.width(), kShadowHeight});
  bottomShadow_->setFrame({visible.x(), contentHeight, visible.width(), kShadowHeight});
}

}  // namespace ui::web
