/*
 * Acts as the table data source and delegate for a menu panel, builds a view with a title label
 * above a table, and reports taps back to the panel. makeView sizes the view from measured text
 * widths and the height it is allowed. The table then calls back into the row methods.
 */
#include "components/PopoverMenuList.h"

#include <algorithm>
#include <cmath>

#include "components/PopoverPanel.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kTextInset = 12;
const graphics::Font& itemFont() {
  static const graphics::Font font = graphics::Font::systemFont(16);
  return font;
}

}  // namespace

PopoverMenuList::PopoverMenuList(const std::shared_ptr<PopoverPanel>& panel, std::string title,
                                 std::vector<std::string> items)
    : panel_(panel), title_(std::move(title)), items_(std::move(items)) {}

std::shared_ptr<ui::View> PopoverMenuList::makeView(double maximumHeight) {
  auto title = std::make_shared<ui::Label>();
  title->setText(title_);
  title->setFont(graphics::Font::boldSystemFont(15));
  title->setTextColor(graphics::Color::white());

  // As wide as the longest text needs, within limits.
  double widest = title->sizeThatFits({1e6, kTitleHeight}).width;
  ui::Label measure;
  measure.setFont(itemFont());
  for (const auto& item : items_) {
    measure.setText(item);
    widest = std::max(widest, measure.sizeThatFits({1e6, kRowHeight}).width);
  }
  // A widest text of 100.3 gives ceil 101 plus 24 of inset, 125, which is raised to the minimum of
  // 180.
  const double width = std::clamp(std::ceil(widest) + 2 * kTextInset, kMinimumWidth, kMaximumWidth);
  // Ten rows want 440; with a maximum of 334, the list gets 300 and scrolls. The floor at 0 covers
  // a maximum below the title's height.
  const double listHeight =
      std::max(0.0, std::min(kRowHeight * static_cast<double>(items_.size()), maximumHeight - kTitleHeight));

  auto view = std::make_shared<ui::View>(graphics::Rect(0, 0, width, kTitleHeight + listHeight));
  title->setFrame({kTextInset / 2, 0, width - kTextInset, kTitleHeight});
  view->addSubview(title);
  auto list = std::make_shared<ui::TableView>(graphics::Rect(0, kTitleHeight, width, listHeight));
  list->setBackgroundColor(graphics::Color::white());
  list->setRowHeight(kRowHeight);
  // shared_from_this needs this list to be owned by a shared_ptr already, as the panel's
  // make_shared provides.
  auto self = shared_from_this();
  list->setDataSource(self);
  list->setDelegate(self);
  view->addSubview(list);
  return view;
}

int PopoverMenuList::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(items_.size()); }

std::shared_ptr<ui::TableViewCell> PopoverMenuList::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                          ui::IndexPath indexPath) {
  auto cell = tableView.dequeueReusableCell("MenuItem");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>("MenuItem");
    cell->textLabel()->setFont(itemFont());
    cell->textLabel()->setTextColor(graphics::Color::grey(0.15));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::gray);
  }
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A row past the items shows empty text instead of reading out of range.
  cell->textLabel()->setText(row < items_.size() ? items_[row] : std::string());
  return cell;
}

void PopoverMenuList::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  // The panel holds this list strongly, so the link back is weak, and a tap after the panel is
  // gone does nothing.
  if (auto panel = panel_.lock()) panel->chooseItem(indexPath.row);
}
