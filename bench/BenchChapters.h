#pragma once
// Chapter texts and files that the reader's benches paginate.
#include <filesystem>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"

namespace bench {

// The longest chapter of the built-in books, empty when there are none.
inline std::string longestBuiltInChapter() {
  namespace fs = std::filesystem;
  std::string longest;
  std::error_code error;
  const fs::path books = foundation::bundleResource("epubs");
  if (!fs::is_directory(books, error)) return {};
  for (const auto& entry : fs::recursive_directory_iterator(books, error)) {
    if (entry.path().extension() != ".txt") continue;
    auto text = foundation::readFile(entry.path());
    if (text && foundation::text::isValidUtf8(*text) && text->size() > longest.size()) longest = std::move(*text);
  }
  return longest;
}

// A file of the temporary folder holding `text`: pagination reads a file.
inline std::filesystem::path benchFile(const std::string& name, const std::string& text) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
  foundation::writeFileAtomically(file, text);
  return file;
}

inline void useDevice(const char* preset) {
  foundation::DeviceInfo info;
  foundation::Device::presetNamed(preset, info);
  foundation::Device::set(info);
}

}  // namespace bench
