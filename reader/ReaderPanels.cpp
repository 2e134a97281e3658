#include "reader/ReaderPanels.h"

#include "reader/ReaderBook.h"

std::shared_ptr<SpineListViewController> chapterListFor(const EpubContent* book, int32_t currentChapter,
                                                        std::weak_ptr<SpineListViewControllerDelegate> delegate) {
  auto list = std::make_shared<SpineListViewController>();
  std::vector<std::string> titles;
  for (int32_t i = 0; i < chapterCountOf(book); ++i) titles.push_back(chapterTitleOf(book, i));
  list->set_spineTitle(std::move(titles));
  list->setDelegate(std::move(delegate));
  if (book) list->setBookName(book->bookName);
  list->setCurrentSpineIndex(currentChapter);
  return list;
}

SettingsPanel showSettingsPanel(graphics::Point point, const std::shared_ptr<ui::View>& parent,
                                std::weak_ptr<SettingsDelegate> reader, std::weak_ptr<PopoverPanelDelegate> listener) {
  auto settings = std::make_shared<SettingsViewController>();
  settings->setDelegate(std::move(reader));
  auto panel = PopoverPanel::showContentAtPoint(point, parent, settings->view(), std::move(listener));
  return {std::move(panel), std::move(settings)};
}
