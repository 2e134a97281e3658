/*
 * Registers SearchBar with the shared interface registry: a factory that makes an empty bar, and
 * one handler per property. Each handler checks the JSON value's type first and reports a failure
 * through the load context without touching the bar. Only a value that passes is applied, through
 * the bar's public setter. The delegate handler turns the literal "owner" into the loading
 * context's owner, which must also be a search bar delegate.
 */
#include <nlohmann/json.hpp>

#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/ToolkitInterfaceClasses.h"
#include "platform/ui/ViewController.h"

using nlohmann::json;

namespace ui {

void registerSearchBarInterfaceClass() {
  using Ctx = InterfaceLoadContext;
  auto& registry = InterfaceRegistry::shared();
  registry.registerClass("SearchBar", "View", [] { return std::make_shared<SearchBar>(); });
  registry.registerProperty<SearchBar>("SearchBar", "placeholder", [](SearchBar& bar, const json& j, Ctx& c) {
    if (!j.is_string()) return c.fail("placeholder is not text");
    bar.setPlaceholder(j.get<std::string>());
    return true;
  });
  registry.registerProperty<SearchBar>("SearchBar", "text", [](SearchBar& bar, const json& j, Ctx& c) {
    if (!j.is_string()) return c.fail("text is not text");
    bar.setText(j.get<std::string>());
    return true;
  });
  // The whole list is checked before anything is set, so one entry that is not text fails the
  // property and leaves the bar's titles as they were.
  registry.registerProperty<SearchBar>("SearchBar", "scopeButtonTitles", [](SearchBar& bar, const json& j, Ctx& c) {
    if (!j.is_array()) return c.fail("scopeButtonTitles is not a list");
    std::vector<std::string> titles;
    for (const auto& title : j) {
      if (!title.is_string()) return c.fail("a scope title is not text");
      titles.push_back(title.get<std::string>());
    }
    bar.setScopeButtonTitles(std::move(titles));
    return true;
  });
  // The owning screen, held weakly.
  registry.registerProperty<SearchBar>("SearchBar", "delegate", [](SearchBar& bar, const json& j, Ctx& c) {
    if (j != "owner") return c.fail("delegate can only be \"owner\"");
    // A missing owner, an owner not held by a shared pointer, or one that is not a
    // SearchBarDelegate gives null here and the property fails; setDelegate keeps only a weak
    // reference, so the bar does not keep its owner alive.
    auto delegate = c.owner ? std::dynamic_pointer_cast<SearchBarDelegate>(c.owner->weak_from_this().lock()) : nullptr;
    if (!delegate) return c.fail("the owner is no search bar delegate");
    bar.setDelegate(delegate);
    return true;
  });
}

}  // namespace ui
