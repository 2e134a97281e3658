/*
 * Registers TableView with the interface loader as a ScrollView subclass, with one property
 * handler each for row height, section header height, separator style, separator colour, data
 * source and delegate. Each handler checks its JSON value, reports a wrong value through the load
 * context's fail and otherwise calls the matching setter. Data source and delegate accept only the
 * string "owner", which resolves to the file's owner cast to the needed interface.
 */
#include <nlohmann/json.hpp>

#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ToolkitInterfaceClasses.h"
#include "platform/ui/ViewController.h"

using nlohmann::json;

namespace ui {
namespace {

using Ctx = InterfaceLoadContext;

// "owner" names the screen that owns the file, which must be a `T`.
template <typename T>
std::shared_ptr<T> ownerAs(const json& j, Ctx& c, const char* name, const char* what) {
  // Any other value, a non-string included, fails the property.
  if (j != "owner") {
    c.fail(std::string(name) + " can only be \"owner\"");
    return nullptr;
  }
  // The owner is turned into a shared pointer and cast with dynamic_pointer_cast, so an owner that
  // is gone or does not derive from T gives null and a failure.
  auto owner = c.owner ? std::dynamic_pointer_cast<T>(c.owner->weak_from_this().lock()) : nullptr;
  if (!owner) c.fail(std::string("the owner is no ") + what);
  return owner;
}

}  // namespace

// A table's data source and delegate are the owning screen ("owner"), held weakly.
void registerTableViewInterfaceClass() {
  auto& registry = InterfaceRegistry::shared();
  registry.registerClass("TableView", "ScrollView", [] { return std::make_shared<TableView>(); });
  registry.registerProperty<TableView>("TableView", "rowHeight", [](TableView& t, const json& j, Ctx& c) {
    const auto height = interface_values::number(j, 0, interface_values::kLargestCoordinate);
    if (!height) return c.fail("rowHeight has a value of the wrong form");
    t.setRowHeight(*height);
    return true;
  });
  registry.registerProperty<TableView>("TableView", "sectionHeaderHeight", [](TableView& t, const json& j, Ctx& c) {
    // Any non-negative number is taken here; a negative number or a non-number fails.
    if (!j.is_number() || j.get<double>() < 0) return c.fail("sectionHeaderHeight has a value of the wrong form");
    t.setSectionHeaderHeight(j.get<double>());
    return true;
  });
  registry.registerProperty<TableView>("TableView", "separatorStyle", [](TableView& t, const json& j, Ctx& c) {
    // Only these two exact strings are accepted.
    if (j == "none") t.setSeparatorStyle(TableViewSeparatorStyle::none);
    else if (j == "singleLine") t.setSeparatorStyle(TableViewSeparatorStyle::singleLine);
    else return c.fail("separatorStyle is \"none\" or \"singleLine\"");
    return true;
  });
  registry.registerProperty<TableView>("TableView", "separatorColor", [](TableView& t, const json& j, Ctx& c) {
    auto fill = interface_values::fill(j);
    if (!fill) return c.fail("separatorColor has a value of the wrong form");
    t.setSeparatorColor(*fill);
    return true;
  });
  registry.registerProperty<TableView>("TableView", "dataSource", [](TableView& t, const json& j, Ctx& c) {
    auto source = ownerAs<TableViewDataSource>(j, c, "dataSource", "table data source");
    // ownerAs has already reported the failure, so the handler only returns false.
    if (!source) return false;
    t.setDataSource(source);
    return true;
  });
  registry.registerProperty<TableView>("TableView", "delegate", [](TableView& t, const json& j, Ctx& c) {
    auto delegate = ownerAs<TableViewDelegate>(j, c, "delegate", "table delegate");
    if (!delegate) return false;
    t.setDelegate(delegate);
    return true;
  });
}

}  // namespace ui
