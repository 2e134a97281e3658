// Continuing with the book read last.
#include "components/ChoiceAlert.h"
#include "platform/foundation/Format.h"
#include "reader/UserProfile.h"
#include "shelf/BookListViewController.h"

std::vector<std::shared_ptr<ChoiceAlert>> BookListViewController::continueReading() {
  std::vector<std::shared_ptr<ChoiceAlert>> offered;
  const std::string tag = UserProfile::bookTag();
  if (tag == UserProfile::kNoBookTag) return offered;
  std::weak_ptr<BookListViewController> weak = std::static_pointer_cast<BookListViewController>(shared_from_this());
  // The list of the current category: a book it leaves off is not offered.
  for (const auto& book : contents_.allBooks()) {
    if (book->bookTag() != tag) continue;
    offered.push_back(ChoiceAlert::show("提示:", foundation::format("检测到你上次阅读记录,是否继续阅读《%@》?", tag),
                                       {"No", {}}, {{"Yes", [weak, book] {
                                                      if (auto screen = weak.lock()) screen->gotoReadViewWithBook(book);
                                                    }}}));
  }
  return offered;
}
