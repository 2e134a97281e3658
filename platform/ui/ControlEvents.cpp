/*
 * Maps the event names an interface file uses to the mask constants, covering both single events
 * and the two group masks. Names are matched by a linear scan of a fixed table.
 */
#include "platform/ui/ControlEvents.h"

#include <utility>

namespace ui {

std::optional<ControlEvents> controlEventsNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, ControlEvents> kNames[] = {
      {"touchDown", ControlEvent::touchDown},
      {"touchDownRepeat", ControlEvent::touchDownRepeat},
      {"touchDragInside", ControlEvent::touchDragInside},
      {"touchDragOutside", ControlEvent::touchDragOutside},
      {"touchDragEnter", ControlEvent::touchDragEnter},
      {"touchDragExit", ControlEvent::touchDragExit},
      {"touchUpInside", ControlEvent::touchUpInside},
      {"touchUpOutside", ControlEvent::touchUpOutside},
      {"touchCancel", ControlEvent::touchCancel},
      {"valueChanged", ControlEvent::valueChanged},
      {"allTouchEvents", ControlEvent::allTouchEvents},
      {"allEvents", ControlEvent::allEvents},
  };
  for (const auto& [known, events] : kNames) {
    // Matching is exact and case-sensitive. Group names such as allTouchEvents return multi-bit
    // masks.
    if (known == name) return events;
  }
  return std::nullopt;
}

}  // namespace ui
