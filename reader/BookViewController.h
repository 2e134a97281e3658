#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/AdStripView.h"
#include "components/PopoverPanel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "reader/EpubContent.h"
#include "reader/JJChapter.h"
#include "reader/JJTextView.h"
#include "reader/PagesAhead.h"
#include "reader/ReaderPanels.h"
#include "reader/TapDetectingWindow.h"

namespace ui {
class Label;
class Slider;
class TextView;
class ImageView;
class BarButtonItem;
class Control;
}  // namespace ui
class MyToolbar;
class TipOverlay;
class AllAppsViewController;

// The screen a book is read on: three page views side by side in a paging
// scroll view, the current page always in the middle slot, with a toolbar,
// a page slider, a page bubble, a top label with the position and a clock.
// Made from the interface file "BookViewController" ("BookViewController2"
// on 568-point phones); the book comes with setEPubContent() before the view loads.
class BookViewController : public ui::ViewController,
                           public JJTextViewController,
                           public TapDetectingWindowDelegate,
                           public ui::ScrollViewDelegate,
                           public AdStripDelegate,
                           public AdBrowserDelegate,
                           public PopoverPanelDelegate,
                           public SettingsDelegate,
                           public SpineListViewControllerDelegate {
 public:
  explicit BookViewController(std::string nibName = "BookViewController");
  ~BookViewController() override;

  // --- The book and the position ---
  void setEPubContent(std::shared_ptr<EpubContent> content) { ePubContent_ = std::move(content); }
  const std::shared_ptr<EpubContent>& ePubContent() const { return ePubContent_; }
  JJChapter* detailItem() const override { return detailItem_.get(); }
  int32_t currentSpineIndex() const { return currentSpineIndex_; }
  int32_t currIndex() const { return currIndex_; }
  int32_t prevIndex() const { return prevIndex_; }
  int32_t nextIndex() const { return nextIndex_; }
  int32_t currentTextSize() const { return currentTextSize_; }
  int32_t styleIndex() const { return styleIndex_; }
  bool shouldNotGoToShelf() const { return shouldNotGoToShelf_; }
  void setShouldNotGoToShelf(bool value) { shouldNotGoToShelf_ = value; }

  // --- Life cycle ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidUnload() override;

  // --- Pages ---
  void reloadView();
  void loadPageWithId(int32_t pageIndex, int32_t viewNumber);
  void textViewDidLoaded() override;
  void rememberCurrentLocation();
  void showTime();

  // --- Turning ---
  void userDidTapView(const std::vector<std::string>& tapPoint) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void gotoNextPage();
  void gotoPrevPage();
  void gotoNextSpine();
  void gotoPrevSpine();
  void sliderValueChangedAction(ui::Control& sender);
  void sliderTouchDownAction(ui::Control& sender);
  void sliderTouchUpInsideAction(ui::Control& sender);

  // --- Controls ---
  void setControlsHidden(bool hidden);
  void toggleAll();
  void showTips(const std::string& text);
  void goback();

  // --- Commands ---
  void increaseFontSize(float ignored = 0) override;
  void decreaseFontSize(float ignored = 0) override;
  void changeReadingMode() override;
  void addToBookMarkClicked();
  // The settings panel, over the toolbar's settings button; kept in pv()
  // until it reports that it has gone.
  void changeFontSize();
  void panelDidDismiss(PopoverPanel& panel) override;
  // The chapter and bookmark list, presented by the navigation controller.
  void showChapterIndex();
  // The list stored the chosen chapter: it is read back from UserProfile.
  void didFinishChooseSpine(int32_t row) override;
  void openApps();

  // --- Banner ---
  ui::ViewController* presentingController() override { return this; }
  void adStripDidLoadAd(ui::View& adView) override;
  bool shouldConfirmAdAction() override { return true; }

  // --- Views (outlets of the interface file, and the page views) ---
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<MyToolbar>& toolBar() const { return toolBar_; }
  const std::shared_ptr<ui::Label>& topLabel() const { return topLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Slider>& jumpPageSlider() const { return jumpPageSlider_; }
  const std::shared_ptr<ui::TextView>& tipText() const { return tipText_; }
  const std::shared_ptr<ui::ImageView>& tipImageView() const { return tipImageView_; }
  const std::shared_ptr<ui::View>& adSuperView() const { return adSuperView_; }
  const std::shared_ptr<ui::View>& gotoShelfButton() const { return gotoShelfButton_; }
  std::shared_ptr<AdStripView> adView() const { return adView_.lock(); }
  const std::shared_ptr<JJTextView>& textView1() const { return textView1_; }
  const std::shared_ptr<JJTextView>& textView2() const { return textView2_; }
  const std::shared_ptr<JJTextView>& textView3() const { return textView3_; }
  const std::shared_ptr<TipOverlay>& HUD() const { return HUD_; }
  const std::shared_ptr<AllAppsViewController>& allAppsViewController() const { return allAppsViewController_; }
  const std::shared_ptr<PopoverPanel>& pv() const { return settingsPanel_.panel(); }

  // The chapter title shown for `index` (chapterTitleOf).
  std::string chapterTitle(int32_t index) const;
  int32_t chapterCount() const;

 private:
  void declareOutletsAndActions();
  std::shared_ptr<BookViewController> self();
  JJTextView* pageView(int32_t number) const;
  int32_t viewNumber(const JJTextView* view) const;
  // The three page views from left to right by their x positions.
  std::vector<JJTextView*> viewsBySlot() const;
  void forwardMove();
  void backwardMove();
  void placeInSlot(JJTextView& view, int slot);
  void addPageTurnTransition(bool forward);
  std::string chapterPath(int32_t index) const;

  std::shared_ptr<EpubContent> ePubContent_;
  std::unique_ptr<JJChapter> detailItem_;
  int32_t currentSpineIndex_ = 0;
  int32_t currIndex_ = 0;
  int32_t prevIndex_ = 0;
  int32_t nextIndex_ = 0;
  int32_t currentTextSize_ = 17;
  int32_t styleIndex_ = 0;
  bool shouldNotGoToShelf_ = false;
  bool sliderValueChanged_ = false;

  std::shared_ptr<JJTextView> textView1_, textView2_, textView3_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<MyToolbar> toolBar_;
  std::shared_ptr<ui::View> gotoShelfButton_;
  std::shared_ptr<ui::Label> topLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Slider> jumpPageSlider_;
  std::shared_ptr<ui::TextView> tipText_;
  std::shared_ptr<ui::ImageView> tipImageView_;
  std::shared_ptr<ui::View> adSuperView_;
  std::weak_ptr<AdStripView> adView_;
  std::weak_ptr<TapDetectingWindow> mWindow_;
  std::shared_ptr<TipOverlay> HUD_;
  std::shared_ptr<AllAppsViewController> allAppsViewController_;
  SettingsPanelHolder settingsPanel_;
  PagesAhead pagesAhead_{[this] { return detailItem_.get(); }};
};
