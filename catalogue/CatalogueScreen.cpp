/*
 * Builds the pieces the catalogue's list screens share: bar buttons on a background stretched
 * about its middle, tab switching, plain list rows with alternating backgrounds, and the overlay
 * that shows a spinner or a timed tip. ListOverlay keeps only the last overlay it showed, so hide
 * reaches that one alone.
 */
#include "catalogue/CatalogueScreen.h"

#include <cmath>

#include "components/TipOverlay.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace catalogue {

// For a 41 x 20 image the caps are 20 and 10, that is floor(20.5) and floor(10).
graphics::Image stretchedFromMiddle(const graphics::Image& image) {
  return image.stretchable(static_cast<int>(std::floor(image.size().width / 2)),
                           static_cast<int>(std::floor(image.size().height / 2)));
}

std::shared_ptr<ui::Button> barButton(const std::string& title, double width, bool stretchable,
                                      std::function<void()> action) {
  auto button = std::make_shared<ui::Button>(graphics::Rect{0, 0, width, kBarButtonHeight});
  const auto background = graphics::Image::named("buttonbgxxx.png");
  button->setBackgroundImage(stretchable ? stretchedFromMiddle(background) : background);
  button->titleLabel()->setFont(graphics::Font::boldSystemFont(12));
  button->setTitle(title);
  button->addTarget(std::weak_ptr<void>(), title, [action = std::move(action)](ui::Control&) { action(); },
                    ui::ControlEvent::touchUpInside);
  return button;
}

void selectTab(ui::ViewController& screen, int tab) {
  // A screen outside a tab bar controller is left as it is.
  if (auto* tabs = screen.tabBarController()) tabs->setSelectedIndex(static_cast<std::size_t>(tab));
}

std::shared_ptr<ui::View> alternateRowBackground(int row) {
  // Even rows, row 0 included, get no background view; rows 1, 3, 5 and so on get the image.
  if (row % 2 == 0) return nullptr;
  return std::make_shared<ui::ImageView>(graphics::Image::named("cellbg.png"));
}

std::shared_ptr<ui::TableViewCell> listRowCell(const std::string& text, int row) {
  // A new cell for every row, with an empty reuse identifier.
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::defaultStyle, "");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::disclosureIndicator);
  auto& label = cell->textLabel();
  label->setFont(graphics::Font::named(kListFontName, kListFontSize));
  label->setBackgroundColor(graphics::Color::clear());
  label->setText(foundation::format("· %@", text));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::gray);
  cell->setBackgroundView(alternateRowBackground(row));
  return cell;
}

std::shared_ptr<ui::View> navigationOrOwnView(ui::ViewController& screen) {
  auto* navigation = screen.navigationController();
  return navigation ? navigation->view() : screen.view();
}

void ListOverlay::showSpinnerOn(const std::shared_ptr<ui::View>& view) {
  // The spinner becomes current, so an earlier tip can no longer be hidden through hide.
  current_ = TipOverlay::showSpinnerOn(view, true);
}

void ListOverlay::showTip(const std::shared_ptr<ui::View>& view, const std::string& text) {
  auto overlay = TipOverlay::over(view);
  overlay->setMode(TipOverlay::Mode::customView);
  // An empty image view as the custom view leaves the tip as its text alone.
  overlay->setCustomView(std::make_shared<ui::ImageView>());
  overlay->setLabelText(text);
  overlay->show(true);
  overlay->hideAfterDelay(kTipSeconds);
  // Stored after show, so hide acts on this tip even before its 2 s delay ends.
  current_ = std::move(overlay);
}

void ListOverlay::hide() {
  // Before any spinner or tip has been shown, this does nothing.
  if (current_) current_->hide(true);
}

}  // namespace catalogue
