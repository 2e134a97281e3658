// Interface files and the main interface file: any text loads as a view tree
// or fails with an error that names the file, on every device, without an
// exception or a conversion out of range.
#include <fuzzer/FuzzedDataProvider.h>

#include "app/InterfaceClasses.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Device.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/MainInterface.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

// A screen with a few outlets and actions for files to bind.
class Owner : public ui::ViewController {
 public:
  Owner() {
    for (const char* name : {"view", "label", "button", "table", "toolbar"})
      declareOutlet(name, [this](std::shared_ptr<ui::View> v) { bound.push_back(std::move(v)); });
    for (const char* name : {"goback:", "tap:", "changed:"}) declareAction(name, [](ui::View*) {});
  }
  std::vector<std::shared_ptr<ui::View>> bound;
};

void setDevice(int which) {
  static const char* const presets[] = {"phone", "phone568", "tablet"};
  foundation::DeviceInfo info;
  foundation::Device::presetNamed(presets[which], info);
  foundation::Device::set(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    fuzzsupport::world();
    registerApplicationInterfaceClasses();
    return true;
  }();
  (void)registered;
  FuzzedDataProvider input(data, size);
  setDevice(input.ConsumeIntegralInRange(0, 2));
  const bool mainInterface = input.ConsumeBool();
  const std::string text = input.ConsumeRemainingBytesAsString();
  if (mainInterface) {
    const auto result = ui::MainInterface::loadText(text, "ui/Fuzzed.json", graphics::Rect(0, 0, 320, 480));
    fuzzsupport::expect((result.window != nullptr) == result.error.empty(), "a window or an error");
    fuzzsupport::expect(result.error.empty() || result.error.rfind("ui/Fuzzed.json: ", 0) == 0,
                        "the error names the file");
    return 0;
  }
  auto owner = std::make_shared<Owner>();
  const auto result = ui::loadInterfaceText(text, "ui/Fuzzed.json", *owner);
  fuzzsupport::expect((result.view != nullptr) == result.error.empty(), "a view or an error");
  fuzzsupport::expect(result.error.empty() || result.error.rfind("ui/Fuzzed.json: ", 0) == 0,
                      "the error names the file");
  if (result.view) result.view->layoutIfNeeded();
  return 0;
}
