#pragma once
#include <cstdint>
#include <memory>

#include "components/PopoverPanel.h"
#include "platform/graphics/Geometry.h"
#include "reader/EpubContent.h"
#include "reader/SettingsViewController.h"
#include "reader/SpineListViewController.h"

// What both readers do alike to show their two panels.

// The chapter and bookmark list for `book`: one row a chapter of the spine,
// a chapter the title list misses showing its file's name.
std::shared_ptr<SpineListViewController> chapterListFor(const EpubContent* book, int32_t currentChapter,
                                                        std::weak_ptr<SpineListViewControllerDelegate> delegate);

// A settings screen shown in a popover panel at `point` in `parent`; the
// reader keeps both while the panel is shown.
struct SettingsPanel {
  std::shared_ptr<PopoverPanel> panel;
  std::shared_ptr<SettingsViewController> settings;
};
SettingsPanel showSettingsPanel(graphics::Point point, const std::shared_ptr<ui::View>& parent,
                                std::weak_ptr<SettingsDelegate> reader, std::weak_ptr<PopoverPanelDelegate> listener);
