#pragma once
#include <functional>
#include <memory>
#include <string>

#include "catalogue/BookToOpenKeys.h"
#include "catalogue/CatalogueListLoader.h"
#include "platform/graphics/Image.h"

class TipOverlay;
namespace ui {
class Button;
class TableViewCell;
class View;
class ViewController;
}  // namespace ui

// What the catalogue's screens share: the tabs they switch to, their bar
// buttons, their list rows and their overlays.
namespace catalogue {

inline constexpr int kShelfTab = 0;
inline constexpr int kNewestTab = 1;
inline constexpr int kSearchTab = 4;

inline constexpr const char* kListFontName = "FZLanTingHeiS-R-GB";
inline constexpr double kListFontSize = 15;
inline constexpr double kTipSeconds = 2.0;
inline constexpr double kBarButtonHeight = 30;

// An image with its caps at half its width and height (rounded down), so it
// stretches about its middle.
graphics::Image stretchedFromMiddle(const graphics::Image& image);

// A navigation-bar button: custom, `width` x 30 points, on "buttonbgxxx.png"
// (stretched about its middle, or as it is), its title in the bold system
// font at 12 points; `action` runs on touch-up-inside (capture the screen weakly).
std::shared_ptr<ui::Button> barButton(const std::string& title, double width, bool stretchable,
                                      std::function<void()> action);

// Selects a tab of the screen's tab bar controller, if it has one.
void selectTab(ui::ViewController& screen, int tab);

// A row of a plain list: "· <text>" in the list font on a clear background,
// a disclosure indicator, grey selection; rows of odd index lie on "cellbg.png".
std::shared_ptr<ui::TableViewCell> listRowCell(const std::string& text, int row);
// The background of a row of odd index: "cellbg.png". None for the others.
std::shared_ptr<ui::View> alternateRowBackground(int row);

// The overlay a list screen shows: the loading spinner, then the last tip.
// Earlier overlays stay in their views, hidden.
class ListOverlay {
 public:
  void showSpinnerOn(const std::shared_ptr<ui::View>& view);
  // A new tip over the view, hidden after 2.0 s.
  void showTip(const std::shared_ptr<ui::View>& view, const std::string& text);
  void hide();
  const std::shared_ptr<TipOverlay>& current() const { return current_; }

 private:
  std::shared_ptr<TipOverlay> current_;
};

// The loading steps a catalogue list screen takes from its loader, and the
// overlay they show. `Screen` derives from it and names the view its spinner
// covers (`spinnerHost`); its tips cover its own view.
template <typename Screen, typename Record>
class ListScreenLoading {
 public:
  bool xmlLoaded() const { return loader_->xmlLoaded(); }
  const std::shared_ptr<TipOverlay>& HUD() const { return overlay_.current(); }

  void refresh() { loader_->load(); }
  void showLoading() { loader_->showLoading(); }
  void showSpinner() { overlay_.showSpinnerOn(screen().spinnerHost()); }
  void hideHUD() { overlay_.hide(); }
  void showTips(const std::string& text) { overlay_.showTip(screen().view(), text); }

 protected:
  std::shared_ptr<CatalogueListLoader<Record>> loader_ = CatalogueListLoader<Record>::create();

 private:
  Screen& screen() { return static_cast<Screen&>(*this); }

  ListOverlay overlay_;
};

// The navigation controller's view, so that a spinner covers the bar as well;
// the screen's own view when it has no navigation controller.
std::shared_ptr<ui::View> navigationOrOwnView(ui::ViewController& screen);

// Wires a loader to its list screen, held weakly: the screen shows the
// spinner (showLoading), its tips (showTips), hides its overlay (hideHUD) and
// takes the list (listArrived), all on the main thread.
template <typename Screen, typename Record>
void connectLoader(CatalogueListLoader<Record>& loader, const std::shared_ptr<Screen>& screen) {
  std::weak_ptr<Screen> weak = screen;
  loader.onShowSpinner = [weak] {
    if (auto s = weak.lock()) s->showSpinner();
  };
  loader.onHideOverlay = [weak] {
    if (auto s = weak.lock()) s->hideHUD();
  };
  loader.onShowTip = [weak](const std::string& text) {
    if (auto s = weak.lock()) s->showTips(text);
  };
  loader.onListArrived = [weak](typename CatalogueListLoader<Record>::List list) {
    if (auto s = weak.lock()) s->listArrived(std::move(list));
  };
}

}  // namespace catalogue
