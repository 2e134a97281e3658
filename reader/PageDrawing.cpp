/*
 * Reads the text size and style colour at each call, then loads the requested page and draws it.
 */
#include "reader/PageDrawing.h"

#include "reader/ReadStyle.h"
#include "reader/UserProfile.h"

const JJPage* drawChapterPage(graphics::Context& context, JJChapter& chapter, uint32_t pageIndex,
                                              graphics::Size viewSize) {
  const auto attributes = TextAttributes::forPage(UserProfile::userCurrentTextSize(), ReadStyle::current().textColor());
  const JJPage* page = chapter.loadPage(pageIndex, attributes, JJPage::rectForViewSize(viewSize));
  // A chapter without pages draws nothing and returns null.
  if (page) chapter.drawPage(context, *page);
  return page;
}
