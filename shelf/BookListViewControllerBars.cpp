// The shelf's navigation bar: the edit button, the search or the editing
// buttons, and the category title.
#include <cmath>

#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shelf/BookListViewController.h"

namespace {

using Handler = void (BookListViewController::*)(ui::View*);

// Every bar button of the shelf: a custom button on "buttonbgxxx.png",
// stretched about its middle, with a bold 12-point title.
std::shared_ptr<ui::Button> barButton(BookListViewController& screen, const std::string& title, graphics::Rect frame,
                                      const std::string& actionName, Handler handler) {
  // Built from the frame alone; the title, the background and the target are set on it below.
  auto button = std::make_shared<ui::Button>(frame);
  const auto background = graphics::Image::named("buttonbgxxx.png");
  // The caps are half the image's size, rounded down, so only the middle stretches to fill the
  // frame: an image 21 by 30 points gets caps of 10 and 15.
  button->setBackgroundImage(background.stretchable(static_cast<int>(std::floor(background.size().width / 2)),
                                                    static_cast<int>(std::floor(background.size().height / 2))));
  button->titleLabel()->setFont(graphics::Font::boldSystemFont(12));
  button->setTitle(title);
  // shared_from_this needs the screen to be owned by a shared_ptr already. The button keeps only a
  // weak reference, so it does not hold the screen alive.
  std::weak_ptr<BookListViewController> weak = std::static_pointer_cast<BookListViewController>(screen.shared_from_this());
  button->addTarget(
      weak, actionName,
      [weak, handler](ui::Control& sender) {
        // Calls the given member function with the tapped control as sender. A tap that comes
        // after the screen is gone does nothing.
        if (auto strong = weak.lock()) ((*strong).*handler)(&sender);
      },
      ui::ControlEvent::touchUpInside);
  return button;
}

}  // namespace

void BookListViewController::buildLeftButton() {
  // The title shows the current mode, so this must be called again after isEditingMode_ changes,
  // as edit_clicked does.
  auto edit = barButton(*this, isEditingMode_ ? "完成" : "编辑", {0, 7, 40, 30}, "edit_clicked:",
                        &BookListViewController::edit_clicked);
  navigationItem().setLeftView(edit);
}

void BookListViewController::buildRightButton() {
  // In editing mode a 100-point holder carries "move" at 0–50 and "delete" at 60–100, with a
  // 10-point gap between them.
  if (isEditingMode_) {
    auto holder = std::make_shared<ui::View>(graphics::Rect{60, 0, 100, 44});
    holder->setBackgroundColor(graphics::Color::clear());
    holder->addSubview(barButton(*this, "移动到", {0, 7, 50, 30}, "moveBooks:", &BookListViewController::moveBooks));
    holder->addSubview(barButton(*this, "删除", {60, 7, 40, 30}, "deleteBooks:", &BookListViewController::deleteBooks));
    navigationItem().setRightView(holder);
  } else {
    navigationItem().setRightView(barButton(*this, "搜索", {0, 0, 40, 30}, "search:", &BookListViewController::search));
  }
}

void BookListViewController::buildNaviButton() {
  auto holder = std::make_shared<ui::View>(graphics::Rect{0, 0, 120, 44});
  auto title = std::make_shared<ui::Button>(graphics::Rect{0, 0, 80, 44});
  title->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::right);
  title->setTitleColor(graphics::Color::black(), ui::ControlStates::highlighted);
  // The title is the category stored under "currcat"; when none is stored it is "全部".
  const auto category = foundation::UserDefaults::standard().getString("currcat");
  title->setTitle(category ? *category : "全部");
  // This is the same weak capture as in barButton: a tap after the screen is gone is ignored.
  std::weak_ptr<BookListViewController> weak = std::static_pointer_cast<BookListViewController>(shared_from_this());
  title->addTarget(
      weak, "editcat_Clicked:",
      [weak](ui::Control& sender) {
        if (auto strong = weak.lock()) strong->editcat_Clicked(&sender);
      },
      ui::ControlEvent::touchUpInside);
  holder->addSubview(title);
  // The arrow starts at x 80, where the 80-point title ends, so it sits just right of the
  // right-aligned text.
  auto arrow = std::make_shared<ui::ImageView>(graphics::Image::named("arrowtitle.png"));
  arrow->setFrame({80, 14, 16, 16});
  holder->addSubview(arrow);
  navigationItem().setTitleView(holder);
}
