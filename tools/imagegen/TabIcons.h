#pragma once
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace imagegen {

// The tab bar's icons, 26 x 26 points: white shapes on clear, which the bar
// tints as templates. Scale 1 or 2.
enum class TabIcon { shelf, newest, topics, tags, search };

graphics::Bitmap drawTabIcon(TabIcon icon, int scale = 1);
// "tab_shelf.png", "tab_newest.png", "tab_topics.png", "tab_tags.png", "tab_search.png".
std::string tabIconName(TabIcon icon);
const std::vector<TabIcon>& allTabIcons();

}  // namespace imagegen
