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

// A reader's settings panel and the screen it shows, kept while the panel
// is shown: one panel at a time, let go once it has gone.
class SettingsPanelHolder {
 public:
  // Shows a new settings screen in a panel at `point` in `parent`; a panel
  // still shown makes way for it.
  void show(graphics::Point point, const std::shared_ptr<ui::View>& parent, std::weak_ptr<SettingsDelegate> reader,
            std::weak_ptr<PopoverPanelDelegate> listener);
  // The reader's panelDidDismiss: lets go of the panel, unless it is one
  // that made way for a newer one.
  void panelDidDismiss(const PopoverPanel& panel);

  const std::shared_ptr<PopoverPanel>& panel() const { return panel_; }
  const std::shared_ptr<SettingsViewController>& settings() const { return settings_; }

 private:
  std::shared_ptr<PopoverPanel> panel_;
  std::shared_ptr<SettingsViewController> settings_;
};
