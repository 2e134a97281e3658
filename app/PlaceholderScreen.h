#pragma once
#include <string>

#include "platform/ui/ViewController.h"

// Holds a tab's place until its screen exists: the tab's title and a line
// saying plainly that it is a placeholder.
class PlaceholderScreen : public ui::ViewController {
 public:
  PlaceholderScreen(std::string title, std::string note);
  void loadView() override;

 private:
  std::string note_;
};
