#pragma once
#include <functional>
#include <memory>
#include <string>

namespace ui {
class AlertView;
}

// Asks the user, once enough days and uses of this version have passed, to
// rate the application in the store. Its counts and dates live in the
// key-value store; a new version starts them afresh.
class RatingPrompt {
 public:
  static constexpr double kDaysUntilPrompt = 30;
  static constexpr int kUsesUntilPrompt = 10;  // prompts once uses exceed this
  static constexpr double kDaysBeforeReminding = 1;
  static constexpr const char* kMessage =
      "★★★★★\n\n花30秒给我们五星好评,鼓励我们做的更好!有想看的书也可以留言哦！";

  static RatingPrompt& shared();

  void setStoreIdentifier(std::string identifier) { storeIdentifier_ = std::move(identifier); }
  const std::string& storeIdentifier() const { return storeIdentifier_; }

  // Each counts one use of the current version and may ask.
  void noteLaunch(bool canPrompt);
  void noteForeground(bool canPrompt);

  // Whether the rules allow asking now (reachability aside).
  bool rulesAllowPrompt() const;
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

  // For tests and the host: the clock in seconds since 1970, whether the
  // catalogue host answers, and the version of this build.
  std::function<double()> now;
  std::function<bool()> isReachable;
  std::string version = "1.0";

 private:
  RatingPrompt();
  void noteUse(bool canPrompt);
  void ask();
  void answered(int index);

  std::string storeIdentifier_;
  std::shared_ptr<ui::AlertView> alert_;
};
