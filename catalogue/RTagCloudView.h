#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/TouchAbleLabel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

class RTagCloudView;

// Where a cloud takes its tags and where it reports a tapped one.
class RTagCloudViewDatasource {
 public:
  virtual ~RTagCloudViewDatasource() = default;
  virtual int numberOfTags(RTagCloudView& cloud) = 0;
  virtual std::string tagNameOfIndex(RTagCloudView& cloud, int index) = 0;
  // None: the label keeps its colour.
  virtual std::optional<graphics::Color> tagColorOfIndex(RTagCloudView& cloud, int index) { return std::nullopt; }
  // The text of a tapped label.
  virtual void labelClicked(const std::string& text) {}
};

// Nothing of it is asked; kept for whoever connects one.
class RTagCloudViewDelegate {
 public:
  virtual ~RTagCloudViewDelegate() = default;
};

// Tags as labels spread over a sphere, drawn in perspective and fainter
// towards the back. A finger on the cloud spins the sphere, faster the
// farther it is from the centre; let go, the spin dies away step by step.
// A tap on a label reports its text to the data source.
//
// A label's place on the sphere is the translation of its layer's 3D
// transform; the label's centre stays at the cloud's centre. One step timer
// (1/30 s) runs from the first reload on; it holds the cloud weakly and goes
// with it. Data source and delegate are held weakly.
class RTagCloudView : public ui::View, public MyLabelDelegate {
 public:
  static constexpr double kRadius = 120;
  static constexpr double kPerspective = -0.001;
  static constexpr double kStepInterval = 1.0 / 30;
  static constexpr double kReloadFadeDuration = 0.35;
  static constexpr double kStartupDuration = 0.5;
  static constexpr double kDecay = 0.92;
  static constexpr float kRadiansPerDegree = 0.017453292f;
  // What a cloud draws stays bounded whatever its data source holds: at most
  // this many tags, each label at most as wide as the sphere (a longer text
  // is cut at its end on screen, and a tap still reports all of it).
  static constexpr int kMostTags = 100;
  static constexpr double kWidestLabel = 2 * kRadius;

  RTagCloudView();
  explicit RTagCloudView(const graphics::Rect& frame);
  ~RTagCloudView() override;

  std::weak_ptr<RTagCloudViewDatasource> dataSource() const { return dataSource_; }
  // A different data source is taken and the cloud reloads; the same one again changes nothing.
  void setDataSource(std::weak_ptr<RTagCloudViewDatasource> dataSource);
  std::weak_ptr<RTagCloudViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<RTagCloudViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Fades the labels into the centre, then shows the data source's tags and
  // spreads them over the sphere.
  void reloadData();
  // Spreads labels 0 to n - 1 over the sphere (animated) and starts the steps.
  void repositionAll();
  // One step: the spin slows unless touched, every label turns and fades by depth.
  void update();
  // The step's sines and cosines from angles in degrees about x, y and z.
  void calAngle(float x, float y, float z);

  double radius() const { return radius_; }
  float speedX() const { return speedX_; }
  float speedY() const { return speedY_; }
  // The tags shown since the last reload: the data source's count, up to kMostTags.
  int numberOfTags() const { return numberOfTags_; }
  bool isActive() const { return active_; }
  // Every label made so far; those past numberOfTags() are out of the view.
  const std::vector<std::shared_ptr<TouchAbleLabel>>& labels() const { return tabLabels_; }
  bool isStepping() const { return timer_ && timer_->isValid(); }

  // The label at a point, or the cloud for a point inside its bounds; nothing
  // elsewhere, so taps beside the cloud reach the views there.
  ui::View* hitTest(graphics::Point point, const ui::Event* event) override;
  void layoutSubviews() override {}

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

  void touchesWtihTag(TouchAbleLabel& label, int tag) override;

 private:
  void showTags();
  void followFinger(const ui::TouchSet& touches);
  void stopStepping();

  double radius_ = kRadius;
  float speedX_ = 0, speedY_ = 0;
  float sa_ = 0, sb_ = 0, sc_ = 0, ca_ = 1, cb_ = 1, cc_ = 1;
  int numberOfTags_ = 0;
  std::vector<std::shared_ptr<TouchAbleLabel>> tabLabels_;
  std::shared_ptr<foundation::Timer> timer_;
  bool active_ = false;
  std::weak_ptr<RTagCloudViewDatasource> dataSource_;
  std::weak_ptr<RTagCloudViewDelegate> delegate_;
  // Each reload's number: the fade of a reload that a newer one replaced does nothing.
  std::uint64_t reloadGeneration_ = 0;
};

// Registers "RTagCloudView" for interface files.
void registerTagCloudInterfaceClass();
