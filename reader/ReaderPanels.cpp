/*
 * Builds the chapter list screen from a book and keeps a reader's one settings popover.
 * chapterListFor fills one title per chapter through chapterTitleOf. SettingsPanelHolder keeps the
 * panel and its screen alive from show until the matching panelDidDismiss.
 */
#include "reader/ReaderPanels.h"

#include <utility>

#include "reader/ReaderBook.h"

std::shared_ptr<SpineListViewController> chapterListFor(const EpubContent* book, int32_t currentChapter,
                                                        std::weak_ptr<SpineListViewControllerDelegate> delegate) {
  auto list = std::make_shared<SpineListViewController>();
  std::vector<std::string> titles;
  for (int32_t i = 0; i < chapterCountOf(book); ++i) titles.push_back(chapterTitleOf(book, i));
  list->set_spineTitle(std::move(titles));
  list->setDelegate(std::move(delegate));
  // A null book leaves the list's book name unset.
  if (book) list->setBookName(book->bookName);
  list->setCurrentSpineIndex(currentChapter);
  return list;
}

void SettingsPanelHolder::show(graphics::Point point, const std::shared_ptr<ui::View>& parent,
                               std::weak_ptr<SettingsDelegate> reader, std::weak_ptr<PopoverPanelDelegate> listener) {
  // panel_ is emptied before the old panel is dismissed, so that panel's dismissal no longer
  // matches panel_ and cannot drop the new panel and screen.
  if (auto shown = std::exchange(panel_, nullptr)) shown->dismissPanel();
  settings_ = std::make_shared<SettingsViewController>();
  settings_->setDelegate(std::move(reader));
  panel_ = PopoverPanel::showContentAtPoint(point, parent, settings_->view(), std::move(listener));
}

void SettingsPanelHolder::panelDidDismiss(const PopoverPanel& panel) {
  if (panel_.get() != &panel) return;
  panel_.reset();
  settings_.reset();
}
