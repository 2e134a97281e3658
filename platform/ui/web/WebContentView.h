#pragma once
#include <map>
#include <memory>
#include <utility>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/web/DocumentLayout.h"

namespace ui {
class WebView;
}

namespace ui::web {

// One square of the page, drawn from the layout's lines that meet it.
class WebTileView : public View {
 public:
  WebTileView(const graphics::Rect& frame, std::shared_ptr<const DocumentLayout> layout);
  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 private:
  std::shared_ptr<const DocumentLayout> layout_;
};

// The whole page at its full size, drawn by tiles that exist only around
// what is in view (and one screen beyond on every side, so a page turn finds
// its tiles drawn). It draws nothing itself, so it needs no surface however
// wide the page is. A tap on it follows a link.
class WebContentView : public View {
 public:
  static constexpr double kTileSize = 512;

  explicit WebContentView(WebView& owner);

  // A new page: every tile goes.
  void setLayout(std::shared_ptr<const DocumentLayout> layout);
  // Makes the tiles for the part of the page in view.
  void showRect(const graphics::Rect& visible);
  std::size_t tileCount() const { return tiles_.size(); }

  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  WebView* owner_;  // the web view holds this view
  std::shared_ptr<const DocumentLayout> layout_;
  std::map<std::pair<long, long>, std::shared_ptr<WebTileView>> tiles_;
};

// The web view's scroll view: keeps the content's tiles following the offset
// and the edge shadows beside what is in view.
class WebScrollView : public ScrollView {
 public:
  WebScrollView();
  void setContent(std::shared_ptr<WebContentView> content);
  void layoutSubviews() override;

 protected:
  void contentOffsetDidChange() override;

 private:
  void placeDecorations();
  std::shared_ptr<View> topShadow_;
  std::shared_ptr<View> bottomShadow_;
  std::weak_ptr<WebContentView> content_;
};

}  // namespace ui::web
