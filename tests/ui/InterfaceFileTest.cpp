/*
 * Tests that JSON interface files load into view trees and are bound to a view controller. Each
 * test makes a controller that declares outlets and actions by name, then passes JSON text and a
 * file name to loadInterfaceText. It then checks either the returned view tree or the returned
 * error. Tappable is registered in the shared InterfaceRegistry with an action binder so that
 * files can wire its "tap" event. ScopedDevice chooses which entry of "frames" and
 * "deviceProperties" applies. Every error is expected to begin with the file name followed by ":
 * ".
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/foundation/Paths.h"

#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/ViewController.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;

namespace {

// A view class of the test's own that takes one action, "tap".
class Tappable : public View {
 public:
  // Holds the action that the "tap" binder stores; the tests call it directly to stand in for a
  // tap.
  std::function<void(View*)> onTap;
};

void registerTappable() {
  auto& r = InterfaceRegistry::shared();
  // The registry is shared by the whole process and every test calls this function, so the
  // knowsClass check turns later calls into no-ops instead of registering the class again.
  if (r.knowsClass("Tappable")) return;
  // Registers Tappable as a kind of "View", with a factory that makes a new instance for each node
  // of that class.
  r.registerClass("Tappable", "View", [] { return std::make_shared<Tappable>(); });
  // The binder claims only the "tap" event and returns false for any other event, so it never
  // stores an action it was not asked to bind.
  r.setActionBinder("Tappable", [](View& v, const std::string& event, std::function<void(View*)> action,
                                   InterfaceLoadContext&) {
    if (event != "tap") return false;
    // The static_cast relies on this binder being reached only for views made by the Tappable
    // factory registered just above.
    static_cast<Tappable&>(v).onTap = std::move(action);
    return true;
  });
}

// Declares the outlet "panel" and the action "pressed:" that kScreen names; the loader binds them
// by name, and an undeclared name is an error, as the next test shows.
class Screen : public ViewController {
 public:
  Screen() {
    // The setter captures this, so each Screen stays where it was made and its outlet lands in
    // that object.
    declareOutlet("panel", [this](std::shared_ptr<View> v) { panel = std::move(v); });
    declareAction("pressed:", [this](View*) { ++pressed; });
  }
  std::shared_ptr<View> panel;
  int pressed = 0;
};

// The root has a frame for each device. The panel has base properties plus overrides for phone and
// tablet only, so phone568 falls back to the phone overrides. Its Tappable child wires "tap" to
// "pressed:".
const char* kScreen = R"({
  "view": {
    "class": "View",
    "frames": {"phone": [0, 0, 320, 480], "phone568": [0, 0, 320, 568], "tablet": [0, 0, 768, 1024]},
    "properties": {"backgroundColor": "#102030"},
    "subviews": [
      {"class": "View", "frame": [10, 20, 100, 50], "outlet": "panel",
       "properties": {"alpha": 0.5, "tag": 7, "hidden": true, "cornerRadius": 5, "contentMode": 9},
       "deviceProperties": {"phone": {"tag": 8}, "tablet": {"tag": 9, "alpha": 0.25}},
       "subviews": [{"class": "Tappable", "frame": [0, 0, 10, 10], "actions": {"tap": "pressed:"}}]}
    ]
  }
})";

}  // namespace

TEST(InterfaceFile, BuildsTheTreeWithFramesPerDevicePropertiesOutletsAndActions) {
  registerTappable();
  struct Case {
    const char* device;
    graphics::Size size;
    // Traced: phone gives 320x480, tag 8 and the base alpha 0.5; phone568 gives its own 320x568
    // frame but the phone tag 8; tablet gives 768x1024, tag 9 and alpha 0.25.
    int tag;  // by device: a 568-point phone takes the phone's
    double alpha;
  };
  for (const Case& c : {Case{"phone", {320, 480}, 8, 0.5}, Case{"phone568", {320, 568}, 8, 0.5},
                        Case{"tablet", {768, 1024}, 9, 0.25}}) {
    // The device is set only for this iteration. A fresh Screen per device means the outlet and
    // the pressed count start empty each time.
    testsupport::ScopedDevice device(c.device);
    Screen screen;
    auto result = loadInterfaceText(kScreen, "ui/Test.json", screen);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.view->bounds().size, c.size) << c.device;
    ASSERT_TRUE(screen.panel);
    EXPECT_EQ(screen.panel->superview(), result.view.get());
    // The panel uses a single "frame" rather than "frames", so it is the same on every device.
    EXPECT_EQ(screen.panel->frame(), (graphics::Rect(10, 20, 100, 50)));
    EXPECT_EQ(screen.panel->alpha(), c.alpha) << c.device;
    EXPECT_EQ(screen.panel->tag(), c.tag) << c.device;
    EXPECT_TRUE(screen.panel->isHidden());
    EXPECT_EQ(screen.panel->layer().cornerRadius(), 5);
    EXPECT_EQ(screen.panel->contentMode(), ContentMode::topLeft);
    // "#102030" is read as one byte per channel, giving 0x10/255, 0x20/255 and 0x30/255.
    EXPECT_EQ(result.view->backgroundColor().color(), graphics::Color::rgb(0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0));
    auto* tappable = dynamic_cast<Tappable*>(screen.panel->subviews().at(0).get());
    ASSERT_TRUE(tappable && tappable->onTap);
    // Running the bound action calls the Screen's "pressed:" handler, which raises pressed from 0
    // to 1.
    tappable->onTap(tappable);
    EXPECT_EQ(screen.pressed, 1);
  }
}

// Any unknown name fails the whole load. The check only looks for a fragment of the message, so
// cases such as "a frame is not" stay valid whatever follows.
TEST(InterfaceFile, EveryUnknownNameIsAnErrorNamingTheFileAndTheName) {
  registerTappable();
  struct Case {
    const char* json;
    const char* message;
  };
  // The "no frame for a phone" case fails because the device is phone and "frames" has only a
  // tablet entry. "deviceProperties" must be an object whose values are objects, so both a number
  // value and an array are refused.
  const Case cases[] = {
      {R"({"view": {"class": "Bogus"}})", "unknown class \"Bogus\""},
      {R"({"view": {"class": "View", "outlet": "nowhere"}})", "unknown outlet \"nowhere\""},
      {R"({"view": {"class": "Tappable", "actions": {"tap": "missing:"}}})", "unknown action \"missing:\""},
      {R"({"view": {"class": "View", "actions": {"tap": "pressed:"}}})", "class View takes no actions"},
      {R"({"view": {"class": "View", "properties": {"colour": "#fff"}}})", "unknown property \"colour\""},
      {R"({"view": {"class": "View", "properties": {"alpha": "high"}}})", "alpha is not a number"},
      {R"({"view": {"class": "View", "frame": [1, 2, 3]}})", "a frame is not"},
      {R"({"view": {"class": "View", "subviews": [{"class": "Nope"}]}})", "unknown class \"Nope\""},
      {R"({"view": {"class": "View", "frames": {"tablet": [0, 0, 1, 1]}}})", "no frame for a phone"},
      {R"({"view": {"class": "View", "deviceProperties": {"phone": {"colour": 1}}}})", "unknown property \"colour\""},
      {R"({"view": {"class": "View", "deviceProperties": {"phone": 3}}})", "\"deviceProperties\" of View is not"},
      {R"({"view": {"class": "View", "deviceProperties": []}})", "\"deviceProperties\" of View is not"},
      {R"({"view": )", "not valid JSON"},
      {R"({"screen": {}})", "no \"view\""},
  };
  // Every case runs as a phone, which is what makes the tablet-only "frames" case an error.
  testsupport::ScopedDevice device("phone");
  for (const Case& c : cases) {
    Screen screen;
    auto result = loadInterfaceText(c.json, "ui/Broken.json", screen);
    EXPECT_EQ(result.view, nullptr) << c.json;
    // rfind(prefix, 0) can match only at index 0, so this checks that the error starts with the
    // file name.
    EXPECT_EQ(result.error.rfind("ui/Broken.json: ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
  }
}

// Values with the right name but the wrong type or range are refused, for example a non-integer or
// huge tag, a colour component of 2, a negative corner radius or size, and a font size of 0.
TEST(InterfaceFile, EveryValueOfTheWrongTypeOrRangeIsAnErrorNamingTheFileAndTheKey) {
  struct Case {
    // For toolbar items the key to look for is the item's own key, such as "tag" or "title", not
    // "items".
    const char* view;  // the one view of the file
    const char* key;   // what the error names
  };
  const Case cases[] = {
      {R"("class": "View", "properties": {"backgroundColor": {"white": 0.5, "alpha": "half"}})", "backgroundColor"},
      {R"("class": "View", "properties": {"backgroundColor": {"white": 2}})", "backgroundColor"},
      {R"("class": "View", "properties": {"borderColor": {"white": 1, "alpha": -1}})", "borderColor"},
      {R"("class": "View", "properties": {"alpha": 1.5})", "alpha"},
      {R"("class": "View", "properties": {"tag": 1e300})", "tag"},
      {R"("class": "View", "properties": {"tag": 2.5})", "tag"},
      {R"("class": "View", "properties": {"contentMode": -1e300})", "contentMode"},
      {R"("class": "View", "properties": {"cornerRadius": -1})", "cornerRadius"},
      {R"("class": "View", "frame": [0, 0, -5, 10])", "frame"},
      {R"("class": "View", "frame": [1e300, 0, 5, 10])", "frame"},
      {R"("class": "Label", "properties": {"numberOfLines": 1e300})", "numberOfLines"},
      {R"("class": "Label", "properties": {"font": {"system": 1e300}})", "font"},
      {R"("class": "Label", "properties": {"font": {"name": "FZKai-Z03S", "size": 0}})", "font"},
      {R"("class": "Label", "properties": {"font": {"boldSystem": "big"}})", "font"},
      {R"("class": "ImageView", "properties": {"image": {"name": "x.png", "leftCap": "wide"}})", "image"},
      {R"("class": "ImageView", "properties": {"image": {"name": "x.png", "topCap": 1e300}})", "image"},
      {R"("class": "Slider", "properties": {"value": 1e300})", "value"},
      {R"("class": "ScrollView", "properties": {"contentSize": [-1, 5]})", "contentSize"},
      {R"("class": "TableView", "properties": {"rowHeight": 1e300})", "rowHeight"},
      {R"("class": "Toolbar", "properties": {"items": [{"flexibleSpace": "yes"}]})", "flexibleSpace"},
      {R"("class": "Toolbar", "properties": {"items": [{"fixedSpace": "wide"}]})", "fixedSpace"},
      {R"("class": "Toolbar", "properties": {"items": [{"title": "x", "tag": 1e300}]})", "tag"},
      {R"("class": "Toolbar", "properties": {"items": [{"title": 7}]})", "title"},
  };
  testsupport::ScopedDevice device("phone");
  for (const Case& c : cases) {
    Screen screen;
    // Wraps the body as {"view": {body}}, so each case differs only in its one view.
    const std::string file = std::string(R"({"view": {)") + c.view + "}}";
    auto result = loadInterfaceText(file, "ui/Broken.json", screen);
    EXPECT_EQ(result.view, nullptr) << c.view;
    EXPECT_EQ(result.error.rfind("ui/Broken.json: ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.key), std::string::npos) << c.view << " gave " << result.error;
  }
}

// Writes kScreen into a temporary bundle as ui/Panel.json and installs the loader, so interfaces
// can be loaded by name. Names containing "../" and names with no file each give their own error.
TEST(InterfaceFile, ScreensLoadTheirFileThroughTheInstalledLoader) {
  testsupport::TestWorld world;
  testsupport::TempFolder bundle;
  foundation::setBundleDirectory(bundle.path());
  std::filesystem::create_directories(bundle.path() / "ui");
  {
    // The inner block closes the stream, so the file is flushed to disk before anything loads it.
    std::ofstream(bundle.path() / "ui" / "Panel.json") << kScreen;
  }
  registerTappable();
  installInterfaceLoader();
  auto screen = std::make_shared<Screen>();
  auto named = std::make_shared<ViewController>("Panel");
  // A plain screen declares no outlets: the file's outlet is an error and it gets an empty view.
  EXPECT_TRUE(named->view());
  EXPECT_TRUE(named->view()->subviews().empty());
  // Screen declares the "panel" outlet and "pressed:" action the file names, so the same file
  // loads here.
  EXPECT_NE(loadInterface("Panel", *screen).view, nullptr);
  EXPECT_NE(loadInterface("../Panel", *screen).error.find("not a valid interface name"), std::string::npos);
  EXPECT_NE(loadInterface("Missing", *screen).error.find("missing from the bundle"), std::string::npos);
  // Clears the bundle directory so later tests do not read from the temporary folder, which is
  // removed along with bundle.
  foundation::setBundleDirectory({});
}

// Covers the Label, Slider and Toolbar properties. A toolbar item may be a full view node under
// "customView", with its own outlet and actions, or a flexible space, or a title with an action.
TEST(InterfaceFile, ToolkitControlsTakeTheirPropertiesAndActions) {
  testsupport::TestWorld world;
  struct Reader : ViewController {
    Reader() {
      // dynamic_pointer_cast leaves the member null when the view is of another class, so the
      // ASSERT on the outlets catches a wrong class.
      declareOutlet("topLabel", [this](std::shared_ptr<View> v) { topLabel = std::dynamic_pointer_cast<Label>(v); });
      declareOutlet("slider", [this](std::shared_ptr<View> v) { slider = std::dynamic_pointer_cast<Slider>(v); });
      declareOutlet("toolBar", [this](std::shared_ptr<View> v) { toolBar = std::dynamic_pointer_cast<Toolbar>(v); });
      declareOutlet("back", [this](std::shared_ptr<View> v) { back = v; });
      // Records the sender so the test can check that the button passes itself to the action.
      declareAction("goback:", [this](View* sender) { backSender = sender; ++backs; });
      declareAction("slid:", [this](View*) { ++slides; });
    }
    std::shared_ptr<Label> topLabel;
    std::shared_ptr<Slider> slider;
    std::shared_ptr<Toolbar> toolBar;
    std::shared_ptr<View> back;
    View* backSender = nullptr;
    int backs = 0, slides = 0;
  };
  auto reader = std::make_shared<Reader>();
  auto result = loadInterfaceText(R"({"view": {"class": "View", "frame": [0, 0, 320, 480], "subviews": [
      {"class": "Label", "frame": [0, 0, 320, 20], "outlet": "topLabel",
       "properties": {"text": "第一章", "font": {"system": 12}, "textAlignment": "center", "textColor": "white"}},
      {"class": "Slider", "frame": [10, 400, 300, 30], "outlet": "slider",
       "properties": {"minimumValue": 1, "maximumValue": 10, "value": 3}, "actions": {"valueChanged": "slid:"}},
      {"class": "Toolbar", "frame": [0, 436, 320, 44], "outlet": "toolBar", "properties": {"items": [
        {"customView": {"class": "Button", "frame": [0, 0, 40, 30], "outlet": "back",
                        "properties": {"title": "书架"}, "actions": {"touchUpInside": "goback:"}}},
        {"flexibleSpace": true},
        {"title": "目录", "action": "goback:"}]}}]}})",
                                  "ui/Reader.json", *reader);
  ASSERT_TRUE(result.error.empty()) << result.error;
  ASSERT_TRUE(reader->topLabel && reader->slider && reader->toolBar && reader->back);
  EXPECT_EQ(reader->topLabel->text(), "第一章");
  EXPECT_EQ(reader->topLabel->textAlignment(), TextAlignment::center);
  EXPECT_EQ(reader->slider->maximumValue(), 10);
  EXPECT_EQ(reader->slider->value(), 3);
  ASSERT_EQ(reader->toolBar->items().size(), 3u);
  // The custom-view item holds the same object that was bound to the "back" outlet, so outlets
  // inside toolbar items are bound too.
  EXPECT_EQ(reader->toolBar->items()[0]->customView(), reader->back);

  auto* button = dynamic_cast<Button*>(reader->back.get());
  ASSERT_TRUE(button);
  button->sendActionsForControlEvents(ControlEvent::touchUpInside);
  EXPECT_EQ(reader->backs, 1);
  EXPECT_EQ(reader->backSender, reader->back.get());
  // The third item, a title item, sends the same "goback:" action, which raises backs from 1 to 2.
  reader->toolBar->items()[2]->sendAction();
  EXPECT_EQ(reader->backs, 2);
  // valueChanged on the slider runs "slid:" once.
  reader->slider->sendActionsForControlEvents(ControlEvent::valueChanged);
  EXPECT_EQ(reader->slides, 1);
}
