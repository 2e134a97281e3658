#pragma once
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

// Stands in for the shelf until it exists: the title bar "书架" and the
// titles of the books built into the application, one a row.
class PlaceholderScreen : public ui::ViewController {
 public:
  void loadView() override;

  // The built-in books: the folders under the bundle's "epubs", by name.
  static std::vector<std::string> builtInTitles();
};
