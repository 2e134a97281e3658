#pragma once
#include <functional>
#include <string>

// A button of a ChoiceAlert: its title and what it does once the alert has
// closed with it (nothing when empty).
struct ChoiceItem {
  std::string title;
  std::function<void()> action;
};
