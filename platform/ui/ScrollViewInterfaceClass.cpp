/*
 * Registers ScrollView with the interface registry so interface files can create one and set its
 * flags, content size and delegate from JSON values. Each setter reports a wrong value through the
 * load context.
 */
#include <nlohmann/json.hpp>

#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ToolkitInterfaceClasses.h"
#include "platform/ui/ViewController.h"

using nlohmann::json;

namespace ui {
namespace {

using Ctx = InterfaceLoadContext;

// Registers one boolean property that forwards to the given setter; any non-boolean value fails
// the load, with the property's name in the message.
void flagProperty(const char* name, void (ScrollView::*set)(bool)) {
  InterfaceRegistry::shared().registerProperty<ScrollView>(
      "ScrollView", name, [name, set](ScrollView& s, const json& j, Ctx& c) {
        if (!j.is_boolean()) return c.fail(std::string(name) + " has a value of the wrong form");
        (s.*set)(j.get<bool>());
        return true;
      });
}

}  // namespace

// "delegate": "owner" makes the screen that owns the file the scroll view's
// delegate (held weakly); the screen must be a ScrollViewDelegate.
void registerScrollViewInterfaceClass() {
  auto& registry = InterfaceRegistry::shared();
  // Each loaded ScrollView starts from the default constructor, with an empty frame.
  registry.registerClass("ScrollView", "View", [] { return std::make_shared<ScrollView>(); });
  flagProperty("pagingEnabled", &ScrollView::setPagingEnabled);
  flagProperty("scrollEnabled", &ScrollView::setScrollEnabled);
  flagProperty("bounces", &ScrollView::setBounces);
  flagProperty("directionalLockEnabled", &ScrollView::setDirectionalLockEnabled);
  flagProperty("showsHorizontalScrollIndicator", &ScrollView::setShowsHorizontalScrollIndicator);
  flagProperty("showsVerticalScrollIndicator", &ScrollView::setShowsVerticalScrollIndicator);
  // Accepts whatever interface_values::size can read; anything else fails.
  registry.registerProperty<ScrollView>("ScrollView", "contentSize", [](ScrollView& s, const json& j, Ctx& c) {
    const auto size = interface_values::size(j);
    if (!size) return c.fail("contentSize has a value of the wrong form");
    s.setContentSize(*size);
    return true;
  });
  registry.registerProperty<ScrollView>("ScrollView", "delegate", [](ScrollView& s, const json& j, Ctx& c) {
    if (j != "owner") return c.fail("delegate can only be \"owner\"");
    // A missing owner, or one whose object cannot be cast to ScrollViewDelegate, yields null and
    // fails below; setDelegate keeps only a weak reference.
    auto delegate = c.owner ? std::dynamic_pointer_cast<ScrollViewDelegate>(c.owner->weak_from_this().lock()) : nullptr;
    if (!delegate) return c.fail("the owner is no scroll view delegate");
    s.setDelegate(delegate);
    return true;
  });
}

}  // namespace ui
