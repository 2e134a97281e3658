#pragma once
#include <cstdint>
#include <string>

// The reading state of the book being read, the reading style and the reload
// flag: class-level values mirrored into the key-value store. Per-book keys
// end in "_" and the current book tag (the book's title).
class UserProfile {
 public:
  UserProfile() = delete;

  static constexpr const char* kNoBookTag = "100000";

  // The stored "currentBookTag", or "100000"; ignores the class-level tag.
  static std::string bookTag();
  // Sets the class-level tag, stores it and synchronizes.
  static void setBookTag(const std::string& tag);

  static int32_t userCurrentSpine();
  static int32_t userCurrentPage();
  // The stored size, or 21 on a tablet and 17 otherwise when none (or 0) is stored.
  static int32_t userCurrentTextSize();
  static void setUserCurrentTextSize(int32_t size);

  // The stored style index, brought into 0..7 so that it always indexes the style table.
  static int32_t userReadStyleIndex();
  static void setUserReadStyleIndex(int32_t index);

  // Class-level only; they reach the store at the next sync().
  static void setUserCurrentSpine(int32_t spine);
  static void setUserCurrentPage(int32_t page);

  static void setShouldReload(bool reload);
  static bool shouldReload();

  // Writes chapter, page, text size and the reload flag under the class-level tag.
  static void sync();
  static void initDownloadQueue();

  // Back to the values every launch starts with (the hosts and tests start fresh).
  static void resetForLaunch();

  // The per-book key for the class-level tag, e.g. perBookKey("currentPage").
  static std::string perBookKey(const char* name);
};
