#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/AdStripView.h"
#include "components/FullPageAd.h"
#include "components/PopoverPanel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/web/WebView.h"
#include "reader/EpubContent.h"
#include "reader/ReaderPanels.h"
#include "reader/TapDetectingWindow.h"

namespace ui {
class Label;
}
class MyToolbar;
class TipOverlay;
class AllAppsViewController;

// The second reader: each chapter is one HTML document laid out by the web
// view in columns exactly one view wide and one body high, and every view
// width is a page; showing page n scrolls the web view to n widths. It
// shares the reading state, styles and bookmarks of the reader in use (the
// pages it stores are its own), and carries a toolbar ("书架", "目录",
// "书签", "设置", "推荐"), a clock, the banner and a full-page advertisement.
//
// Made from the interface file "BookViewControllerweb" ("BookViewControllerweb2"
// on 568-point phones), which provides the outlets webView, toolBar (with
// gotoShelfButton among its items), topLabel, bottomLabel, timeLabel and
// adSuperView and wires goback:, showChapterIndex:, openSettingView:,
// addToBookMarkClicked: and openApps:. The book comes with setEPubContent()
// before the view loads.
class BookViewControllerweb : public ui::ViewController,
                              public ui::WebViewDelegate,
                              public ui::ScrollViewDelegate,
                              public ui::GestureRecognizerDelegate,
                              public TapDetectingWindowDelegate,
                              public AdStripDelegate,
                              public AdBrowserDelegate,
                              public FullPageAdDelegate,
                              public PopoverPanelDelegate,
                              public SettingsDelegate,
                              public SpineListViewControllerDelegate {
 public:
  explicit BookViewControllerweb(std::string nibName = "BookViewControllerweb");
  ~BookViewControllerweb() override;

  // --- The book and the position ---
  void setEPubContent(std::shared_ptr<EpubContent> content) { ePubContent_ = std::move(content); }
  const std::shared_ptr<EpubContent>& ePubContent() const { return ePubContent_; }
  int32_t currentSpineIndex() const { return currentSpineIndex_; }
  int32_t currIndex() const { return currIndex_; }
  int32_t totalPages() const { return totalPages_; }
  int32_t currentTextSize() const { return currentTextSize_; }
  int32_t styleIndex() const { return styleIndex_; }
  bool next() const { return next_; }
  bool hasChangedTextSize() const { return hasChangedTextSize_; }
  float readedRatio() const { return readedRatio_; }
  bool shouldNotGoToShelf() const { return shouldNotGoToShelf_; }
  void setShouldNotGoToShelf(bool value) { shouldNotGoToShelf_ = value; }

  // --- Life cycle ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidUnload() override;

  // --- Pages ---
  void reloadView();
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void gotoPageInCurrentSpine(int32_t page);
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void gotoNextPage();
  void gotoPrevPage();
  void gotoNextSpine();
  void gotoPrevSpine();
  void swipeRight();
  void swipeLeft();
  void rememberCurrentLocation();
  bool shouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override { return true; }

  // --- Screen ---
  void userDidTapView(const std::vector<std::string>& tapPoint) override;
  void setControlsHidden(bool hidden);
  void showTips(const std::string& text);
  void showTime();
  void goback();

  // --- Commands ---
  void increaseFontSize(float ignored = 0) override;
  void decreaseFontSize(float ignored = 0) override;
  void changeReadingMode() override;
  void addToBookMarkClicked();
  void openApps();
  // The chapter and bookmark list, presented by this screen with a cross-dissolve.
  void showChapterIndex();
  // The list stored the chosen place (and a bookmark's text size): it is read back.
  void didFinishChooseSpine(int32_t row) override;
  void didFinishChooseBookMark(int32_t row) override;
  // The settings panel, over the toolbar's settings button; kept in pv()
  // until it reports that it has gone.
  void openSettingView();
  void panelDidDismiss(PopoverPanel& panel) override;

  // --- Advertising ---
  ui::ViewController* presentingController() override { return this; }
  void adStripDidLoadAd(ui::View& adView) override;
  bool shouldConfirmAdAction() override { return false; }
  void fullPageAdDidStart(FullPageAd&) override;
  void fullPageAdIsReady(FullPageAd&) override;
  void fullPageAdDidReceiveRequest(FullPageAd&) override;
  void fullPageAdWillPresent(FullPageAd&) override;
  void fullPageAdDidFail(FullPageAd&, const std::string& error) override;
  void fullPageAdDidDismiss(FullPageAd&) override;
  void fullPageAdDidPresentModal(FullPageAd&) override;
  void fullPageAdDidDismissModal(FullPageAd&) override;

  // --- Views (outlets of the interface file) ---
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<MyToolbar>& toolBar() const { return toolBar_; }
  const std::shared_ptr<ui::View>& gotoShelfButton() const { return gotoShelfButton_; }
  const std::shared_ptr<ui::Label>& topLabel() const { return topLabel_; }
  const std::shared_ptr<ui::Label>& bottomLabel() const { return bottomLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::View>& adSuperView() const { return adSuperView_; }
  std::shared_ptr<AdStripView> adView() const { return adView_.lock(); }
  const std::shared_ptr<FullPageAd>& interstitial() const { return interstitial_; }
  const std::shared_ptr<TipOverlay>& HUD() const { return HUD_; }
  const std::shared_ptr<AllAppsViewController>& allAppsViewController() const { return allAppsViewController_; }
  const std::shared_ptr<foundation::Timer>& clockTimer() const { return clockTimer_; }
  const std::shared_ptr<PopoverPanel>& pv() const { return settingsPanel_.panel(); }

 private:
  // This screen as one of the interfaces it serves, for weak delegates.
  template <typename T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(std::static_pointer_cast<BookViewControllerweb>(shared_from_this()));
  }
  void declareOutletsAndActions();
  void setUpWebView();
  void setUpAdvertising();
  void showPageLines(bool titleOnFirstPage);
  void addPageTransition(double duration, ui::TransitionType type, ui::TransitionSubtype subtype,
                         ui::TimingFunction timing);
  void presentFullPageAdIfDue();
  void takeReadingRatio();
  void forgetRatioPlaceElsewhere();
  // A chapter has loaded and no other is loading: its pages are counted.
  bool hasPagesCounted() const;
  void changeTextSize(int32_t step);
  void detach();

  std::shared_ptr<EpubContent> ePubContent_;
  int32_t currentSpineIndex_ = 0;
  int32_t currIndex_ = 0;
  int32_t totalPages_ = 0;  // 0 until a chapter has loaded
  int32_t currentTextSize_ = 17;
  int32_t styleIndex_ = 0;
  float readedRatio_ = 0;
  // The chapter and page a ratio last opened, while still shown; else none.
  std::pair<int32_t, int32_t> placeFromRatio_{-1, -1};
  bool hasChangedTextSize_ = false;
  bool next_ = false;
  bool shouldNotGoToShelf_ = false;
  bool fullPageAdWaiting_ = false;

  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<MyToolbar> toolBar_;
  std::shared_ptr<ui::View> gotoShelfButton_;
  std::shared_ptr<ui::Label> topLabel_;
  std::shared_ptr<ui::Label> bottomLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::View> adSuperView_;
  std::weak_ptr<AdStripView> adView_;
  std::shared_ptr<FullPageAd> interstitial_;
  std::weak_ptr<TapDetectingWindow> mWindow_;
  std::shared_ptr<TipOverlay> HUD_;
  std::shared_ptr<AllAppsViewController> allAppsViewController_;
  std::shared_ptr<foundation::Timer> clockTimer_;
  SettingsPanelHolder settingsPanel_;
};
