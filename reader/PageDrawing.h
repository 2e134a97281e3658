#pragma once
#include <cstdint>
#include <memory>

#include "platform/graphics/Context.h"
#include "reader/JJChapter.h"

// What a page view draws after its background: page `pageIndex` of
// `chapter`, asked for with the text attributes of this moment (the page font
// at the reader's text size, the device's spacing, the reading style's text
// colour) and the page rectangle of a view of `viewSize`, and drawn with the
// rectangle's top edge 20 points below its y. The chapter keeps the
// attributes of its first layout. Returns the page drawn.
const JJPage* drawChapterPage(graphics::Context& context, JJChapter& chapter, uint32_t pageIndex,
                                              graphics::Size viewSize);
