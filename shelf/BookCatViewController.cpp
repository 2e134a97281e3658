/*
 * Drives the category chooser's table from a CategoryList that is loaded when the view loads and
 * dropped when it unloads. Rows 0 to 2 are fixed (new category, all, uncategorised), and user
 * categories follow from row 3, so each row index minus kFixedRows indexes allcats(). Picking a
 * row tells the weakly held delegate. Adding goes through an alert whose button callback calls the
 * list's add, and deleting goes through the table's swipe. Both hand the list's Change to
 * reportChange for a tip and then reload the table.
 */
#include "shelf/BookCatViewController.h"

#include "components/TipOverlay.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shelf/ShelfKeys.h"

namespace {
// A static empty list, so allcats() can return a reference while no list is loaded.
const std::vector<std::string> kNoNames;
}  // namespace

BookCatViewController::BookCatViewController() : ui::ViewController("BookCatViewController") {
  // dynamic_pointer_cast leaves the member null when the view bound to the outlet is of another
  // type. Every use of catTableView_ checks for null.
  declareOutlet("catTableView",
                [this](std::shared_ptr<ui::View> v) { catTableView_ = std::dynamic_pointer_cast<ui::TableView>(v); });
  declareOutlet("editButton", [this](std::shared_ptr<ui::View> v) { editButton_ = std::dynamic_pointer_cast<ui::Button>(v); });
}

BookCatViewController::~BookCatViewController() = default;

void BookCatViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // Until this runs, allcats() is empty and the table shows only the three fixed rows.
  allcats_ = shelf::CategoryList::load();
}

void BookCatViewController::viewDidUnload() {
  ui::ViewController::viewDidUnload();
  catTableView_.reset();
  allcats_.reset();
  editButton_.reset();
}

const std::vector<std::string>& BookCatViewController::allcats() const {
  return allcats_ ? allcats_->names() : kNoNames;
}

// --- The table ---

int BookCatViewController::numberOfRowsInSection(ui::TableView&, int) {
  // Two user categories give 5 rows.
  return static_cast<int>(allcats().size()) + kFixedRows;
}

std::optional<double> BookCatViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> BookCatViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                              ui::IndexPath indexPath) {
  auto cell = tableView.dequeueReusableCell("Cell");
  // Styling happens only for a newly made cell. A reused one keeps what it was given here.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::value1, "Cell");
    const auto& label = cell->textLabel();
    label->setLineBreakMode(ui::LineBreakMode::middleTruncation);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setFont(graphics::Font::named("FZLanTingHeiS-R-GB", 12));
    label->setTextColor(graphics::Color::grey(1.0 / 3));
    label->setNumberOfLines(0);
    cell->setBackgroundColor(graphics::Color::clear());
    auto background = std::make_shared<ui::View>();
    background->setBackgroundColor(graphics::Color::clear());
    cell->setBackgroundView(background);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::gray);
  }
  const int row = indexPath.row;
  std::string text;
  if (row == 0) text = kNewCategoryRow;
  else if (row == 1) text = shelf::kAllCategory;
  else if (row == 2) text = shelf::kUncategorised;
  else if (row - kFixedRows < static_cast<int>(allcats().size())) text = allcats()[row - kFixedRows];
  cell->textLabel()->setText(text);
  // Every row sets its image, so a cell that showed row 0 brings no "addcat.png" along.
  cell->imageView()->setImage(row == 0 ? graphics::Image::named("addcat.png") : graphics::Image());
  return cell;
}

void BookCatViewController::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const int row = indexPath.row;
  if (row == 0) {
    add_Clicked();
    return;
  }
  std::string name;
  if (row == 1) name = shelf::kAllCategory;
  else if (row == 2) name = shelf::kUncategorised;
  else if (row >= kFixedRows && row - kFixedRows < static_cast<int>(allcats().size())) name = allcats()[row - kFixedRows];
  else return;  // a row the list no longer has
  // The shelf may close the panel, and let go of this chooser, while it is told.
  auto keepAlive = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->selectBookCatDone(name);
  // Shown inside the shelf's panel, this screen was not presented: this does nothing there.
  if (presentingViewController()) dismissViewController(true);
}

bool BookCatViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  // The fixed rows can never be swiped to delete.
  return indexPath.row >= kFixedRows;
}

void BookCatViewController::commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                               ui::IndexPath indexPath) {
  // Other editing styles, an unloaded list and the fixed rows are ignored, so the index below is
  // never negative.
  if (style != ui::TableViewCellEditingStyle::deleteRow || !allcats_ || indexPath.row < kFixedRows) return;
  // The table reloads whatever the outcome, so the rows always show the list as it now stands.
  const auto change = allcats_->remove(static_cast<std::size_t>(indexPath.row - kFixedRows));
  reportChange(change);
  tableView.reloadData();
}

// --- Adding a category ---

void BookCatViewController::add_Clicked() {
  // The alert gets only a weak reference to this screen. lastAlert_ keeps the alert itself alive
  // while it is shown.
  std::weak_ptr<BookCatViewController> weak = std::static_pointer_cast<BookCatViewController>(shared_from_this());
  lastAlert_ = std::make_shared<ui::AlertView>(kNewCategoryRow, "", weak, "取消", std::vector<std::string>{"确定"});
  lastAlert_->setAlertViewStyle(ui::AlertView::Style::plainTextInput);
  lastAlert_->show();
}

void BookCatViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
  // Index 0 is "取消". Only "确定" (1) adds anything.
  if (buttonIndex != 1 || !allcats_) return;
  const auto field = alert.textFieldAtIndex(0);
  // A missing text field passes an empty name, and the list's add decides whether to accept it.
  reportChange(allcats_->add(field ? field->text() : std::string()));
  if (catTableView_) catTableView_->reloadData();
}

void BookCatViewController::reportChange(shelf::CategoryList::Change change) {
  using Change = shelf::CategoryList::Change;
  // Any other outcome shows nothing.
  if (change == Change::refusedName) showTips(kRefusedNameTip);
  else if (change == Change::writeFailed) showTips(kWriteFailedTip);
}

void BookCatViewController::showTips(const std::string& text) {
  // The text is recorded even when no view is loaded, so lastTip() still reports a tip that could
  // not be shown.
  lastTip_ = text;
  if (!isViewLoaded()) return;
  auto overlay = TipOverlay::over(view());
  overlay->setMode(TipOverlay::Mode::text);
  overlay->setLabelText(text);
  overlay->show(true);
  overlay->hideAfterDelay(kTipSeconds);
}
