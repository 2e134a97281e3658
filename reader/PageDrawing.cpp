#include "reader/PageDrawing.h"

#include "reader/ReadStyle.h"
#include "reader/UserProfile.h"

std::shared_ptr<const JJPage> drawChapterPage(graphics::Context& context, JJChapter& chapter, uint32_t pageIndex,
                                              graphics::Size viewSize) {
  const auto attributes = TextAttributes::forPage(UserProfile::userCurrentTextSize(), ReadStyle::current().textColor());
  auto page = chapter.loadPage(pageIndex, attributes, JJPage::rectForViewSize(viewSize));
  if (page) page->draw(context);
  return page;
}
