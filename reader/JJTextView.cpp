#include "reader/JJTextView.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Image.h"
#include "reader/JJChapter.h"
#include "reader/PageDrawing.h"
#include "reader/ReadStyle.h"

void JJTextView::draw(graphics::Context& context, const graphics::Rect& rect) {
  auto controller = controller_.lock();
  JJChapter* chapter = controller ? controller->detailItem() : nullptr;
  const ReadStyle& style = ReadStyle::current();

  context.fillRect(rect, graphics::Fill::pattern(graphics::Image::named(style.backgroundImg())));
  context.setAllowsFontSmoothing(true);
  context.setShouldSmoothFonts(true);
  context.setAllowsFontSubpixelPositioning(true);
  context.setShouldSubpixelPositionFonts(true);
  if (!chapter) return;

  drawChapterPage(context, *chapter, curPageIndex_, rect.size);
  controller->textViewDidLoaded();
}
