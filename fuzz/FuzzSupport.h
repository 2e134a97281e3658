#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// What every fuzz target shares: a home folder of its own (so nothing of the
// user's is touched), the bundle of the build, and a way to report a broken
// promise that libFuzzer records as a finding with its input.
namespace fuzzsupport {

// Sets home and bundle once per process; returns the home folder.
const std::filesystem::path& world();

// A fresh, empty folder under the home folder, removed at the end of the scope.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Stops the process with `what`: libFuzzer saves the input as a finding.
[[noreturn]] void broken(const std::string& what);
inline void expect(bool holds, const char* what) {
  if (!holds) broken(what);
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void writeFile(const std::filesystem::path& file, std::string_view bytes);

// Whether two property-list values are the same as a write and a read keep
// them: XML keeps dates to the second, as the format has it, and a real that
// is not a number stays one.
bool sameAfterWrite(const foundation::Value& written, const foundation::Value& read);

}  // namespace fuzzsupport
