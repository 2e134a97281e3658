/*
 * Tests where a table cell places its image and its text label. A lone value1 cell laid out at
 * 200x35 puts a 24-point square image at the left and starts the label after it. With the image
 * removed, the label moves back to the edge. A second test reuses cells through a data source that
 * gives only row 0 an image, and checks that a cell taken back from the pool is laid out again for
 * its now empty image.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Rect;

namespace {

graphics::Image square(int side) { return graphics::Image::fromBitmap(graphics::Bitmap(side, side, 1)); }

// One cell for every row, from the pool when it has one; row 0 shows an image.
struct ImageRows : TableViewDataSource {
  int count = 3;
  // Every row sets both text and image, giving rows other than 0 an empty image, so a cell reused
  // from row 0 does not keep its picture.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::value1, "Cell");
    cell->textLabel()->setText("行" + std::to_string(path.row));
    cell->imageView()->setImage(path.row == 0 ? square(24) : graphics::Image());
    return cell;
  }
  int numberOfRowsInSection(TableView&, int) override { return count; }
};

}  // namespace

TEST(TableViewCell, AnImageStandsAtTheLeftAndTheTextsBeginAfterIt) {
  TableViewCell cell(TableViewCellStyle::value1, "Cell");
  cell.setFrame({0, 0, 200, 35});
  cell.imageView()->setImage(square(24));
  cell.textLabel()->setText("新建分类");
  cell.layoutIfNeeded();
  // The image sits 10 in from the left, and the label starts after it plus a gap of 10: 10 + 24 +
  // 10 = 44, with width 200 - 44 - 10 = 146.
  EXPECT_EQ(cell.imageView()->frame(), Rect(10, 5, 24, 24));
  EXPECT_EQ(cell.imageView()->superview(), &cell.contentView());
  EXPECT_EQ(cell.textLabel()->frame(), Rect(44, 0, 146, 35));

  cell.imageView()->setImage(graphics::Image());
  cell.setNeedsLayout();
  cell.layoutIfNeeded();
  // With no image the label spans the cell less 10 on each side: 200 - 20 = 180.
  EXPECT_EQ(cell.textLabel()->frame(), Rect(10, 0, 180, 35)) << "no image, no room for one";
}

TEST(TableViewCell, ACellTakenBackFromThePoolIsLaidOutForItsNewImage) {
  testsupport::TestWorld world;
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  auto table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
  auto rows = std::make_shared<ImageRows>();
  window->setRootView(table);
  window->makeKeyAndVisible();
  table->setDataSource(rows);
  table->reloadData();
  window->layoutIfNeeded();
  auto first = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->textLabel()->frame().minX(), 44);

  // Every cell goes back to the pool; row 0's cell comes back for another row.
  table->reloadData();
  window->layoutIfNeeded();
  for (int row = 1; row < 3; ++row) {
    auto cell = table->cellForRowAtIndexPath({0, row});
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->imageView()->image().isEmpty()) << row;
    EXPECT_EQ(cell->textLabel()->frame().minX(), 10) << row;
  }
}
