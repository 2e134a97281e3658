#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

// Bit masks of what happened to a control. The numbers are the platform's
// own, since interface files and callers give them as integers.
using ControlEvents = std::uint32_t;

namespace ControlEvent {
inline constexpr ControlEvents touchDown = 1u << 0;
inline constexpr ControlEvents touchDownRepeat = 1u << 1;  // a second (third...) tap's touch-down
inline constexpr ControlEvents touchDragInside = 1u << 2;
inline constexpr ControlEvents touchDragOutside = 1u << 3;
inline constexpr ControlEvents touchDragEnter = 1u << 4;
inline constexpr ControlEvents touchDragExit = 1u << 5;
inline constexpr ControlEvents touchUpInside = 1u << 6;
inline constexpr ControlEvents touchUpOutside = 1u << 7;
inline constexpr ControlEvents touchCancel = 1u << 8;
inline constexpr ControlEvents valueChanged = 1u << 12;
inline constexpr ControlEvents allTouchEvents = 0x0FFFu;
inline constexpr ControlEvents allEvents = 0xFFFFFFFFu;
}  // namespace ControlEvent

// The events an interface file names ("touchUpInside", "valueChanged",
// "allEvents"...), by the names of the constants above; nullopt for others.
std::optional<ControlEvents> controlEventsNamed(std::string_view name);

// Bit masks of a control's state; the platform's numbers. Per-state values
// of a button are looked up under these.
using ControlState = std::uint32_t;

namespace ControlStates {
inline constexpr ControlState normal = 0;
inline constexpr ControlState highlighted = 1u << 0;
inline constexpr ControlState disabled = 1u << 1;
inline constexpr ControlState selected = 1u << 2;
}  // namespace ControlStates

// Where a control lays its content (a button's image and title); the
// platform's numbers.
enum class ContentHorizontalAlignment : int { center = 0, left = 1, right = 2, fill = 3 };
enum class ContentVerticalAlignment : int { center = 0, top = 1, bottom = 2, fill = 3 };

}  // namespace ui
