/*
 * Builds and lays out one table row. The constructor puts the content view and a hidden separator
 * into the cell; the text label, detail label, image view, accessory and background views are made
 * on demand, and each asks for a new layout. layoutSubviews sizes every part from the cell's
 * bounds, and layoutLabels splits the content width between image, title and detail. Highlight and
 * selection share one selection background, which is made the first time either shows and
 * afterwards only fades in or out through its alpha. A cell can instead take its content from an
 * interface file, and keeps that file's owner alive.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"

namespace ui {
namespace {

// The grey chevron that says a row leads somewhere.
class DisclosureIndicator : public View {
 public:
  // Takes no touches, so a touch on the chevron lands on the cell instead.
  DisclosureIndicator() { setUserInteractionEnabled(false); }

  // The tip sits half an arm right of the centre, so with an arm of 4.5 the strokes span midX -
  // 2.25 to midX + 2.25 across and midY - 4.5 to midY + 4.5 down.
  void draw(graphics::Context& context, const graphics::Rect& rect) override {
    const double arm = 4.5;
    const graphics::Point tip{rect.midX() + arm / 2, rect.midY()};
    context.setStrokeColor(graphics::Color::grey(0.55));
    context.setLineWidth(2.5);
    context.strokeLine({tip.x - arm, tip.y - arm}, tip);
    context.strokeLine(tip, {tip.x - arm, tip.y + arm});
  }
};

}  // namespace

TableViewCell::TableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)) {}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)), style_(style) {
  addSubview(contentView_);
  // The separator starts hidden; the table turns it on and colours it through showSeparator.
  separator_->setHidden(true);
  separator_->setUserInteractionEnabled(false);
  addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

const std::shared_ptr<Label>& TableViewCell::textLabel() {
  // Made on the first call only; later calls return the same label, so a reused cell keeps its
  // previous row's text until the data source sets new text.
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(graphics::Font::boldSystemFont(17));
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

Label* TableViewCell::detailTextLabel() {
  // The default style has no detail, so every call returns null there.
  if (style_ == TableViewCellStyle::defaultStyle) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setFont(graphics::Font::systemFont(17));
    detailTextLabel_->setTextColor(graphics::Color::rgb(0.22, 0.33, 0.53));
    detailTextLabel_->setTextAlignment(TextAlignment::right);
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_.get();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  // Setting the same type again keeps the current view; a new type drops the old view and, for the
  // disclosure indicator, adds a fresh one that layoutSubviews places at the right edge.
  if (type == accessoryType_) return;
  accessoryType_ = type;
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_.reset();
  if (type == TableViewCellAccessoryType::disclosureIndicator) {
    accessoryView_ = std::make_shared<DisclosureIndicator>();
    addSubview(accessoryView_);
  }
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (view == backgroundView_) return;
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 puts the background behind the content view and every other part.
  if (backgroundView_) insertSubviewAt(backgroundView_, 0);
  setNeedsLayout();
}

graphics::Color TableViewCell::selectionColor(TableViewCellSelectionStyle style) {
  return style == TableViewCellSelectionStyle::gray ? graphics::Color::grey(0.85)
                                                    : graphics::Color::rgb(0.02, 0.47, 0.93);
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  if (style == selectionStyle_) return;
  selectionStyle_ = style;
  // The existing selection background has the old style's colour, so it is dropped, and is made
  // again in the new colour if the row is still highlighted or selected.
  if (selectedBackgroundView_) {
    selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_.reset();
  }
  updateSelectionBackground(false);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
  // An unchanged state returns early, so repeated calls neither restart a fade nor make views.
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  updateSelectionBackground(animated);
}

void TableViewCell::setSelected(bool selected, bool animated) {
  if (selected == selected_) return;
  selected_ = selected;
  updateSelectionBackground(animated);
}

void TableViewCell::updateSelectionBackground(bool animated) {
  // The background shows while either flag holds (not highlighted but still selected keeps alpha
  // 1), and never with the none style.
  const bool shown = (highlighted_ || selected_) && selectionStyle_ != TableViewCellSelectionStyle::none;
  if (shown && !selectedBackgroundView_) {
    selectedBackgroundView_ = std::make_shared<View>();
    selectedBackgroundView_->setUserInteractionEnabled(false);
    selectedBackgroundView_->setBackgroundColor(selectionColor(selectionStyle_));
    // Just above the background view, or at the bottom when there is none, so it covers the
    // background but stays under the content.
    if (backgroundView_) insertSubviewAbove(selectedBackgroundView_, backgroundView_.get());
    else insertSubviewAt(selectedBackgroundView_, 0);
    setNeedsLayout();
  }
  // Nothing to hide when the background was never made.
  if (!selectedBackgroundView_) return;
  const double alpha = shown ? 1.0 : 0.0;
  // Only hiding is animated, as a fade over kDeselectDuration; showing is immediate.
  if (animated && !shown) {
    auto background = selectedBackgroundView_;
    animate(kDeselectDuration, [&] { background->setAlpha(alpha); });
  } else {
    selectedBackgroundView_->setAlpha(alpha);
  }
}

bool TableViewCell::loadContentFromInterface(const std::string& name, std::shared_ptr<ViewController> owner) {
  // A missing owner fails without logging; on a load error any earlier file content stays in
  // place.
  if (!owner) return false;
  auto loaded = loadInterface(name, *owner);
  if (!loaded.error.empty()) {
    foundation::logError("interface file " + loaded.error);
    return false;
  }
  if (fileContent_) fileContent_->removeFromSuperview();
  fileContent_ = loaded.view;
  fileOwner_ = std::move(owner);
  // The cell keeps its origin but takes the size of the file's top view.
  setFrame({frame().origin, fileContent_->frame().size});
  contentView_->addSubview(fileContent_);
  setNeedsLayout();
  return true;
}

void TableViewCell::layoutSubviews() {
  // Example: a 320-wide cell with a disclosure indicator gets a content view 290 wide and the
  // indicator from x 290 to 320. The separator spans the full width, under the accessory too, and
  // is brought to the front so no background covers it.
  const graphics::Size size = bounds().size;
  const graphics::Rect whole{0, 0, size.width, size.height};
  if (backgroundView_) backgroundView_->setFrame(whole);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(whole);
  const double accessoryWidth = accessoryView_ ? kAccessoryWidth : 0;
  const double contentWidth = std::max(0.0, size.width - accessoryWidth);
  contentView_->setFrame({0, 0, contentWidth, size.height});
  if (accessoryView_) accessoryView_->setFrame({contentWidth, 0, accessoryWidth, size.height});
  if (fileContent_) fileContent_->setFrame({0, 0, contentWidth, size.height});
  layoutLabels(contentWidth, size.height);
  separator_->setFrame({0, size.height - 1, size.width, 1});
  bringSubviewToFront(separator_.get());
}

// A value1 detail keeps the width its text needs (up to half the row); the
// title takes what is left beside it.
void TableViewCell::layoutLabels(double contentWidth, double height) {
  // Example: 290 of content width and a 29-wide image give left = 10 + 29 + 10 = 49 and inner =
  // 290 - 49 - 10 = 231; a detail that fits in 60 stays 60 (under 115.5), so the title gets 231 -
  // 60 - 6 = 165.
  double left = kTextInset;
  if (imageView_) {
    // An empty image gets a zero-size frame and does not push the texts right.
    const graphics::Size image = imageView_->image().isEmpty() ? graphics::Size{} : imageView_->image().size();
    imageView_->setFrame({kTextInset, std::floor((height - image.height) / 2), image.width, image.height});
    if (image.width > 0) left += image.width + kTextInset;
  }
  const double inner = std::max(0.0, contentWidth - left - kTextInset);
  double detailWidth = 0;
  if (detailTextLabel_) {
    // An empty detail takes no width and no gap, so the title spans the whole inner width.
    if (!detailTextLabel_->text().empty()) {
      detailWidth = std::min(inner / 2, std::ceil(detailTextLabel_->sizeThatFits({inner, height}).width));
    }
    detailTextLabel_->setFrame({left + inner - detailWidth, 0, detailWidth, height});
  }
  if (textLabel_) {
    const double gap = detailWidth > 0 ? kDetailGap : 0;
    textLabel_->setFrame({left, 0, std::max(0.0, inner - detailWidth - gap), height});
  }
}

void TableViewCell::showSeparator(bool shown, const graphics::Fill& fill) {
  separator_->setHidden(!shown);
  separator_->setBackgroundColor(fill);
  setNeedsLayout();
}

}  // namespace ui
