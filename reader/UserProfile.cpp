/*
 * Keeps the reader's place, text size, reload flag and book tag in one process-wide state and
 * mirrors them into the standard key-value store. Per-book values live under keys built from a
 * name and the class-level tag, so they point at the right book only after setBookTag; until then
 * every key uses kNoBookTag. The spine and page setters change only memory, and sync() writes them
 * out. The text size, the book tag and the style index are written at once. Writes go through
 * storeChanged, and synchronize runs only when a stored value actually differs.
 */
#include "reader/UserProfile.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "reader/ReadStyle.h"

using foundation::UserDefaults;

namespace {

// The in-memory values. A fresh instance holds the defaults every launch starts from, and
// resetForLaunch copies one over the live state.
struct ClassState {
  std::string bookTag = UserProfile::kNoBookTag;
  int32_t spine = 0;
  int32_t page = 0;
  int32_t textSize = 17;
  bool shouldReload = false;
};

ClassState& state() {
  // A function-local static, built on first use and shared by every UserProfile method.
  static ClassState s;
  return s;
}

UserDefaults& store() { return UserDefaults::standard(); }

int32_t storedInt(const std::string& key) {
  const auto v = store().getInteger(key);
  if (!v) return 0;
  // A missing key reads as 0. A stored 64-bit value is clamped into int32, so 5,000,000,000 reads
  // as INT32_MAX rather than wrapping.
  return static_cast<int32_t>(std::clamp<int64_t>(*v, INT32_MIN, INT32_MAX));
}

// Stores the value unless the store already holds it; true when it changed.
// The reader remembers its place after every page draw, so most of these
// find the value in place and cost no write at all.
bool storeChanged(const std::string& key, foundation::Value value) {
  const auto stored = store().object(key);
  if (stored && *stored == value) return false;
  store().set(key, std::move(value));
  return true;
}

}  // namespace

// With the name "currentPage" and the class-level tag T, the key is "currentPage_" followed by T.
// After resetForLaunch, T is kNoBookTag again.
std::string UserProfile::perBookKey(const char* name) { return foundation::format("%@_%@", name, state().bookTag); }

std::string UserProfile::bookTag() { return store().getString("currentBookTag").value_or(kNoBookTag); }

void UserProfile::setBookTag(const std::string& tag) {
  state().bookTag = tag;
  if (storeChanged("currentBookTag", tag)) store().synchronize();
}

int32_t UserProfile::userCurrentSpine() { return storedInt(perBookKey("currentSpine")); }

int32_t UserProfile::userCurrentPage() { return storedInt(perBookKey("currentPage")); }

int32_t UserProfile::userCurrentTextSize() {
  const int32_t size = storedInt(perBookKey("currentTextSize"));
  // storedInt gives 0 both for a missing key and for a stored 0, so either one falls back to the
  // device default.
  if (size != 0) return size;
  return foundation::Device::isTablet() ? 21 : 17;
}

void UserProfile::setUserCurrentTextSize(int32_t size) {
  state().textSize = size;
  if (storeChanged(perBookKey("currentTextSize"), size)) store().synchronize();
}

int32_t UserProfile::userReadStyleIndex() {
  // A hand-edited or damaged store must not index past the style table.
  return std::clamp<int32_t>(storedInt("userReadStyle"), 0, ReadStyle::kStyleCount - 1);
}

void UserProfile::setUserReadStyleIndex(int32_t index) {
  store().set("userReadStyle", index);
  store().synchronize();
}

void UserProfile::setUserCurrentSpine(int32_t spine) { state().spine = spine; }
void UserProfile::setUserCurrentPage(int32_t page) { state().page = page; }
void UserProfile::setShouldReload(bool reload) { state().shouldReload = reload; }
bool UserProfile::shouldReload() { return state().shouldReload; }

void UserProfile::sync() {
  const ClassState& s = state();
  // Each call puts storeChanged before the `||` so that it always runs. Writing `changed ||
  // storeChanged(...)` would short-circuit and skip every later write once one value had changed.
  bool changed = storeChanged(perBookKey("currentSpine"), s.spine);
  changed = storeChanged(perBookKey("currentPage"), s.page) || changed;
  changed = storeChanged(perBookKey("currentTextSize"), s.textSize) || changed;
  changed = storeChanged(perBookKey("shouldReload"), s.shouldReload) || changed;
  if (changed) store().synchronize();
}

void UserProfile::initDownloadQueue() {
  for (const char* key : {"downloadingQueue", "downloadedQueue"}) {
    // Only a missing queue is created, as an empty dictionary. A queue that already exists is left
    // alone, but synchronize still runs.
    if (!store().object(key)) store().set(key, foundation::Dictionary{});
  }
  store().synchronize();
}

// Clears only the in-memory state. The store keeps everything written so far.
void UserProfile::resetForLaunch() { state() = ClassState{}; }
