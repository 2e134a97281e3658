/*
 * Tests the reader kind that is chosen by name, and how it selects the interface file name used on
 * each device and the reader that makeReader builds. The fixture's destructor resets the kind to
 * paged, so the choice stored here does not carry into later tests.
 */
#include <gtest/gtest.h>

#include "reader/BookViewController.h"
#include "reader/BookViewControllerweb.h"
#include "shelf/BookOpener.h"
#include "shelf/ReaderChoice.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct ReaderChoiceTest : ::testing::Test {
  ~ReaderChoiceTest() override { shelf::setReaderKind(shelf::ReaderKind::paged); }
  testsupport::TestWorld world;
};

}  // namespace

TEST_F(ReaderChoiceTest, TheShelfOpensBooksInTheChosenReaderFromItsInterfaceFile) {
  EXPECT_EQ(shelf::readerKindNamed("web"), shelf::ReaderKind::web);
  EXPECT_EQ(shelf::readerKindNamed("paged"), shelf::ReaderKind::paged);
  // Names are matched exactly: a different case or an empty name gives no kind.
  EXPECT_FALSE(shelf::readerKindNamed("Web").has_value());
  EXPECT_FALSE(shelf::readerKindNamed("").has_value());

  auto book = std::make_shared<EpubContent>();
  EXPECT_EQ(shelf::readerKind(), shelf::ReaderKind::paged);
  auto paged = std::dynamic_pointer_cast<BookViewController>(shelf::makeReader(book, "BookViewController"));
  ASSERT_TRUE(paged);
  EXPECT_EQ(paged->ePubContent(), book);

  shelf::setReaderKind(shelf::ReaderKind::web);
  const struct {
    const char* device;
    const char* interface;
  } cases[] = {{"phone", "BookViewControllerweb"}, {"phone568", "BookViewControllerweb2"}, {"tablet", "BookViewControllerweb"}};
  for (const auto& c : cases) {
    testsupport::ScopedDevice device(c.device);
    EXPECT_EQ(shelf::readerInterfaceName(), c.interface) << c.device;
  }
  auto web = std::dynamic_pointer_cast<BookViewControllerweb>(shelf::makeReader(book, "BookViewControllerweb2"));
  ASSERT_TRUE(web);
  EXPECT_EQ(web->ePubContent(), book);
  // The interface name passed to makeReader becomes the reader's nibName.
  EXPECT_EQ(web->nibName(), "BookViewControllerweb2");
  EXPECT_TRUE(web->hidesBottomBarWhenPushed());
}
