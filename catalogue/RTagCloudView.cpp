/*
 * Draws a tag cloud: labels spread over a sphere and turned a little on each timer step.
 * reloadData fades the old labels into the centre and then calls showTags, which reuses or creates
 * labels, sets their texts and colours, and calls repositionAll. repositionAll animates each label
 * to its place on the sphere and starts the step timer that calls update. Touches set the spin
 * speeds that update applies and lets decay, and hitTest picks a label by its translated frame.
 * reloadGeneration_ lets only the newest reload's fade go on to showTags.
 */
#include "catalogue/RTagCloudView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/ToolkitInterfaceClasses.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewAnimation.h"

namespace {

// Labels are set on one line, however long their text.
constexpr double kUnbounded = 1e6;
// Below this alpha the cloud takes no touches, as with a hidden view.
constexpr double kMinimumAlpha = 0.01;

}  // namespace

RTagCloudView::RTagCloudView() : RTagCloudView(graphics::Rect{}) {}

// The sublayer transform's m34 gives the labels' depth perspective: a larger z draws nearer and
// larger.
RTagCloudView::RTagCloudView(const graphics::Rect& frame) : ui::View(frame) {
  tabLabels_.reserve(20);
  graphics::Transform3D perspective;
  perspective.m34 = kPerspective;
  layer().setSublayerTransform(perspective);
  setBackgroundColor(graphics::Color::white());
}

RTagCloudView::~RTagCloudView() { stopStepping(); }

void RTagCloudView::setDataSource(std::weak_ptr<RTagCloudViewDatasource> dataSource) {
  // The same live source again is ignored; a source that has expired since it was set counts as
  // new, so it still reloads.
  if (dataSource.lock() == dataSource_.lock() && !dataSource_.expired()) return;
  dataSource_ = std::move(dataSource);
  reloadData();
}

void RTagCloudView::stopStepping() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void RTagCloudView::reloadData() {
  stopStepping();
  const std::uint64_t generation = ++reloadGeneration_;
  auto source = dataSource_.lock();
  // The count is clamped, so 150 tags show as 100 and a negative count as none.
  numberOfTags_ = source ? std::clamp(source->numberOfTags(*this), 0, kMostTags) : 0;
  const graphics::Point centre{bounds().width() * 0.5, bounds().height() * 0.5};
  std::weak_ptr<ui::View> weak = weak_from_this();
  // With no labels yet the fade takes no time, so the first reload shows its tags at once.
  ui::animate(
      tabLabels_.empty() ? 0 : kReloadFadeDuration,
      [&] {
        for (auto& label : tabLabels_) {
          label->setAlpha(0);
          label->setCenter(centre);
        }
      },
      [weak, generation](bool) {
        auto self = std::static_pointer_cast<RTagCloudView>(weak.lock());
        // A newer reload has the labels now.
        if (self && generation == self->reloadGeneration_) self->showTags();
      });
}

void RTagCloudView::showTags() {
  // Every label leaves the view, and only the first numberOfTags_ are added back, so surplus
  // labels from a larger earlier reload stay out.
  for (auto& label : tabLabels_) label->removeFromSuperview();
  auto self = std::static_pointer_cast<RTagCloudView>(shared_from_this());
  while (static_cast<int>(tabLabels_.size()) < numberOfTags_) {
    auto label = std::make_shared<TouchAbleLabel>();
    label->setBackgroundColor(graphics::Color::clear());
    label->setDelegate(std::static_pointer_cast<MyLabelDelegate>(self));
    tabLabels_.push_back(std::move(label));
  }
  auto source = dataSource_.lock();
  const graphics::Point centre{bounds().width() * 0.5, bounds().height() * 0.5};
  for (int i = 0; i < numberOfTags_; ++i) {
    auto& label = tabLabels_[i];
    addSubview(label);
    label->setText(source ? source->tagNameOfIndex(*this, i) : std::string());
    // When the source gives no colour the label keeps the colour it had, which can be one from an
    // earlier reload.
    if (auto colour = source ? source->tagColorOfIndex(*this, i) : std::nullopt) label->setTextColor(*colour);
    const graphics::Size fitted = label->sizeThatFits({kUnbounded, kUnbounded});
    // Width is capped at 240, twice the radius, and the label is centred, so its place comes only
    // from the layer translation set in repositionAll.
    label->setBounds({0, 0, std::min(fitted.width, kWidestLabel), fitted.height});
    label->setCenter(centre);
  }
  repositionAll();
}

void RTagCloudView::repositionAll() {
  stopStepping();
  ui::beginAnimations("startup");
  ui::setAnimationCurve(ui::AnimationCurve::easeInOut);
  ui::setAnimationDuration(kStartupDuration);
  const int n = numberOfTags_;
  for (int i = 0; i < n && i < static_cast<int>(tabLabels_.size()); ++i) {
    // Points spread evenly over the sphere by a spiral from pole to pole.
    const double phi = std::acos((2.0 * (i + 1) - 1) / n - 1);
    const double theta = phi * std::sqrt(static_cast<float>(n * M_PI));
    tabLabels_[i]->layer().setTransform3D(graphics::Transform3D::translation(
        radius_ * std::sin(phi) * std::cos(theta), radius_ * std::sin(phi) * std::sin(theta), radius_ * std::cos(phi)));
  }
  ui::commitAnimations();
  std::weak_ptr<ui::View> weak = weak_from_this();
  // The timer holds the cloud weakly and stops itself once the cloud is gone; stopStepping above
  // drops any earlier timer first.
  timer_ = foundation::RunLoop::main().scheduleTimer(kStepInterval, true, [weak](foundation::Timer& timer) {
    auto self = std::static_pointer_cast<RTagCloudView>(weak.lock());
    if (!self) return timer.invalidate();
    self->update();
  });
}

// The angles are in degrees per step, and each one is turned to radians once, so update only
// multiplies.
void RTagCloudView::calAngle(float x, float y, float z) {
  const float ax = x * kRadiansPerDegree, ay = y * kRadiansPerDegree, az = z * kRadiansPerDegree;
  sa_ = std::sin(ax), ca_ = std::cos(ax);
  sb_ = std::sin(ay), cb_ = std::cos(ay);
  sc_ = std::sin(az), cc_ = std::cos(az);
}

void RTagCloudView::update() {
  // Untouched, the speed shrinks by 0.92 each step; at 30 steps a second it falls to about 8%
  // after one second.
  if (!active_) {
    speedX_ = static_cast<float>(speedX_ * kDecay);
    speedY_ = static_cast<float>(speedY_ * kDecay);
  }
  // The angles are worked out even with no tags, so the decay and the angles stay current while
  // the cloud is empty.
  calAngle(speedX_, speedY_, 0);
  if (numberOfTags_ < 1) return;
  const double r = radius_;
  for (int i = 0; i < numberOfTags_ && i < static_cast<int>(tabLabels_.size()); ++i) {
    ui::Layer& layer = tabLabels_[i]->layer();
    const graphics::Transform3D& place = layer.transform3D();
    const double x = place.translationX(), y = place.translationY(), z = place.translationZ();
    // The point is turned about x by speedX, then about y by speedY; the z turn is always zero, so
    // it leaves x2 and y1 as they are.
    const double y1 = y * ca_ - z * sa_, z1 = y * sa_ + z * ca_;
    const double x2 = x * cb_ + z1 * sb_, z2 = z1 * cb_ - x * sb_;
    const double x3 = x2 * cc_ - y1 * sc_, y3 = x2 * sc_ + y1 * cc_;
    layer.setTransform3D(graphics::Transform3D::translation(x3, y3, z2));
    // Opacity runs with depth: z = -r gives 0.2, z = 0 gives 0.6 and z = r gives 1.0.
    layer.setOpacity((z2 + r) * 0.4 / r + 0.2);
  }
}

ui::View* RTagCloudView::hitTest(graphics::Point point, const ui::Event*) {
  if (isHidden() || !isUserInteractionEnabled() || alpha() < kMinimumAlpha) return nullptr;
  for (int i = 0; i < numberOfTags_ && i < static_cast<int>(tabLabels_.size()); ++i) {
    auto& label = tabLabels_[i];
    const graphics::Transform3D& place = label->layer().transform3D();
    // The label's frame is shifted by its sphere translation in x and y only; depth and
    // perspective do not enter the test.
    if (label->frame().offsetBy(place.translationX(), place.translationY()).contains(point)) return label.get();
  }
  return bounds().contains(point) ? this : nullptr;
}

void RTagCloudView::followFinger(const ui::TouchSet& touches) {
  if (touches.empty()) return;
  const graphics::Point at = touches.front()->locationInView(this);
  const graphics::Size size = frame().size;
  // The speed grows with the finger's distance from the centre: 40 points right of centre gives
  // speedY = -2 degrees per step, and below centre gives a positive speedX.
  speedY_ = static_cast<float>(-(at.x - size.width * 0.5) / 20);
  speedX_ = static_cast<float>((at.y - size.height * 0.5) / 20);
}

void RTagCloudView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  ui::View::touchesBegan(touches, event);
  // While active_ is set, update does not decay the speed, so the spin stays as the finger set it.
  active_ = true;
  followFinger(touches);
}

void RTagCloudView::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
  ui::View::touchesMoved(touches, event);
  followFinger(touches);
}

void RTagCloudView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  ui::View::touchesEnded(touches, event);
  active_ = false;
}

void RTagCloudView::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  ui::View::touchesCancelled(touches, event);
  active_ = false;
}

void RTagCloudView::touchesWtihTag(TouchAbleLabel& label, int) {
  if (auto source = dataSource_.lock()) source->labelClicked(label.text());
}

// The static local's initializer runs once, so later calls register nothing; the toolkit's classes
// are registered before "RTagCloudView", which is based on "View".
void registerTagCloudInterfaceClass() {
  static const bool once = [] {
    ui::registerToolkitInterfaceClasses();
    ui::InterfaceRegistry::shared().registerClass("RTagCloudView", "View",
                                                  [] { return std::make_shared<RTagCloudView>(); });
    return true;
  }();
  (void)once;
}
