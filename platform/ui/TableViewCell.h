#pragma once
#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace ui {

class ImageView;
class Label;
class ViewController;

// What a cell lays out for its own texts.
enum class TableViewCellStyle {
  defaultStyle,  // one text label at the left
  value1,        // a title at the left and a detail at the right
};

// What stands at a cell's right edge.
enum class TableViewCellAccessoryType { none, disclosureIndicator };

// How a touched or selected row shows it: not at all, or on a blue or grey
// background behind the content.
enum class TableViewCellSelectionStyle { none, blue, gray };

// One row of a TableView. Rows put their parts in contentView(), which
// fills the cell less the accessory; the separator line lies over the cell's
// bottom edge. Behind the content lie the background view, if any, and, while
// the row is highlighted or selected, the selection's background.
//
// A cell made with a reuse identifier goes back to its table's pool when its
// row scrolls away and may come back for another row.
class TableViewCell : public View {
 public:
  explicit TableViewCell(std::string reuseIdentifier = {});
  TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
  ~TableViewCell() override;

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  TableViewCellStyle style() const { return style_; }
  View& contentView() const { return *contentView_; }

  // The style's text, made in the content view on first use: 10 points in
  // from the left, as high as the cell.
  const std::shared_ptr<Label>& textLabel();
  // The value1 style's detail, made on first use, right-aligned beside the
  // title; null in the default style, which has none.
  Label* detailTextLabel();
  // An image at the left of the content, made on first use; while it shows
  // one, the texts begin to its right. A reused cell keeps its image until the
  // data source sets another (or none).
  const std::shared_ptr<ImageView>& imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);

  // Fills the cell behind everything else; null for none.
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);

  // --- Selection ---
  // Blue by default, as the platform's cells are.
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style);
  // While a finger rests on the row.
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted, bool animated = false);
  // Kept until deselected; animated, the selection's background fades away.
  bool isSelected() const { return selected_; }
  void setSelected(bool selected, bool animated = false);
  // The view behind the content while highlighted or selected; null while
  // neither has been shown, or with no selection style.
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }

  // Fills the content view with the top view of the interface file `name`,
  // which takes the cell's frame; its outlets and actions are bound to
  // `owner`, which the cell keeps. False, logged, when the file does not load.
  bool loadContentFromInterface(const std::string& name, std::shared_ptr<ViewController> owner);

  // Called when the table hands the cell out again; subclasses clear what
  // belonged to the previous row here.
  virtual void prepareForReuse() {}

  void layoutSubviews() override;

  static constexpr double kTextInset = 10;
  // Between a value1 title and its detail.
  static constexpr double kDetailGap = 6;
  // The width the disclosure indicator takes from the content view.
  static constexpr double kAccessoryWidth = 30;
  static constexpr double kDeselectDuration = 0.3;
  static graphics::Color selectionColor(TableViewCellSelectionStyle style);

 private:
  friend class TableView;
  // Placed by the table at every layout of the row.
  void showSeparator(bool shown, const graphics::Fill& fill);
  void layoutLabels(double contentWidth, double height);
  void updateSelectionBackground(bool animated);

  std::string reuseIdentifier_;
  TableViewCellStyle style_ = TableViewCellStyle::defaultStyle;
  std::shared_ptr<View> contentView_ = std::make_shared<View>();
  std::shared_ptr<View> separator_ = std::make_shared<View>();
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::none;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::blue;
  bool highlighted_ = false;
  bool selected_ = false;
  // The top view of the cell's interface file, and the owner its outlets went to.
  std::shared_ptr<View> fileContent_;
  std::shared_ptr<ViewController> fileOwner_;
};

}  // namespace ui
