#pragma once
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {

// One row of a TableView. Rows put their parts in contentView(), which
// fills the cell; the separator line lies over the cell's bottom edge.
// A cell made with a reuse identifier goes back to its table's pool when its
// row scrolls away and may come back for another row.
class TableViewCell : public View {
 public:
  explicit TableViewCell(std::string reuseIdentifier = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  View& contentView() const { return *contentView_; }

  // Called when the table hands the cell out again; subclasses clear what
  // belonged to the previous row here.
  virtual void prepareForReuse() {}

  void layoutSubviews() override;

 private:
  friend class TableView;
  // Placed by the table at every layout of the row.
  void showSeparator(bool shown, graphics::Color color);

  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_ = std::make_shared<View>();
  std::shared_ptr<View> separator_ = std::make_shared<View>();
};

}  // namespace ui
