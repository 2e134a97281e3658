/*
 * Draws one page view: the current reading style's paper first, then the controller's chapter at
 * this view's page index, then reports the draw to the controller.
 */
#include "reader/JJTextView.h"

#include "platform/foundation/Device.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Image.h"
#include "reader/JJChapter.h"
#include "reader/PageDrawing.h"
#include "reader/ReadStyle.h"

void JJTextView::setUp() {
  setOpaque(true);
  if (foundation::Device::isTablet()) setInk(graphics::Color::black());
}

void JJTextView::draw(graphics::Context& context, const graphics::Rect& rect) {
  auto controller = controller_.lock();
  JJChapter* chapter = controller ? controller->detailItem() : nullptr;
  const ReadStyle& style = ReadStyle::current();

  const auto paper = graphics::Fill::pattern(graphics::Image::named(style.backgroundImg()));
  if (ink()) setBackgroundColor(paper);  // beneath the ink as the page is shown
  else context.fillRect(rect, paper);
  context.setAllowsFontSmoothing(true);
  context.setShouldSmoothFonts(true);
  context.setAllowsFontSubpixelPositioning(true);
  context.setShouldSubpixelPositionFonts(true);
  // A controller that has gone, or one with no chapter, leaves only the paper, and nothing is
  // reported back.
  if (!chapter) return;

  drawChapterPage(context, *chapter, curPageIndex_, rect.size);
  // The text's colour is the one the chapter was laid out with.
  const auto& attributes = chapter->contentsAttributes();
  // The ink takes the colour of the chapter's first layout at full alpha, which can differ from
  // the style's current text colour.
  if (attributes && ink()) setInk(attributes->color.withAlpha(1));
  controller->textViewDidLoaded();
}
