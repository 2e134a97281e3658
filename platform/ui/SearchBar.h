#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class Button;
class SearchBar;
class TextField;

// What a search bar asks and tells; every operation is optional.
class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  // A tap on the field: whether editing may begin.
  virtual bool searchBarShouldBeginEditing(SearchBar& searchBar) { return true; }
  // resignFirstResponder(): whether editing may end.
  virtual bool searchBarShouldEndEditing(SearchBar& searchBar) { return true; }
  virtual void searchBarCancelButtonClicked(SearchBar& searchBar) {}
  // The return key while editing: the keyboard's search button.
  virtual void searchBarSearchButtonClicked(SearchBar& searchBar) {}
};

// A bar with a field for a search text, a cancel button beside the field
// when asked for, and a scope bar of titled buttons beneath it when asked
// for. The field, the cancel button and the scope bar are direct subviews.
// The delegate is held weakly.
class SearchBar : public View {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kScopeBarHeight = 44;
  static constexpr double kMargin = 7;
  static constexpr double kCancelWidth = 54;
  static constexpr double kCancelDuration = 0.25;

  SearchBar();
  explicit SearchBar(const graphics::Rect& frame);
  ~SearchBar() override;

  std::weak_ptr<SearchBarDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::string& text() const;
  void setText(std::string_view text);
  const std::string& placeholder() const;
  void setPlaceholder(std::string placeholder);

  // --- Editing ---
  // Asks the delegate, then takes the typing. False when refused.
  bool becomeFirstResponder();
  // Asks the delegate, then gives the typing up. False when refused.
  bool resignFirstResponder();
  bool isFirstResponder() const;

  // --- Cancel button and scope bar ---
  bool showsCancelButton() const { return showsCancelButton_; }
  // Animated, the field narrows or widens and the button fades.
  void setShowsCancelButton(bool shows, bool animated = false);
  const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }

  bool showsScopeBar() const { return showsScopeBar_; }
  // Changes what sizeThatFits asks for; sizeToFit() then makes room.
  void setShowsScopeBar(bool shows);
  const std::vector<std::string>& scopeButtonTitles() const { return scopeTitles_; }
  void setScopeButtonTitles(std::vector<std::string> titles);
  int selectedScopeButtonIndex() const { return selectedScope_; }
  void setSelectedScopeButtonIndex(int index);

  const std::shared_ptr<TextField>& textField() const { return field_; }

  // The bar's width; 44 high, 88 with the scope bar.
  graphics::Size sizeThatFits(graphics::Size size) const override;
  void layoutSubviews() override;
  void draw(graphics::Context& context, const graphics::Rect& rect) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  class ScopeBar;
  std::shared_ptr<SearchBarDelegate> lockedDelegate() const { return delegate_.lock(); }
  graphics::Rect fieldFrame(bool withCancel) const;
  void cancelTapped();
  void returnTyped();

  std::weak_ptr<SearchBarDelegate> delegate_;
  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> cancelButton_;
  std::shared_ptr<ScopeBar> scopeBar_;
  std::vector<std::string> scopeTitles_;
  int selectedScope_ = 0;
  bool showsCancelButton_ = false;
  bool showsScopeBar_ = false;
};

// Registers "SearchBar" for interface files: "placeholder", "text",
// "scopeButtonTitles" (a list of texts) and "delegate": "owner".
void registerSearchBarInterfaceClass();

}  // namespace ui
