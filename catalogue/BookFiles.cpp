#include "catalogue/BookFiles.h"

#include <strings.h>

#include "platform/foundation/Paths.h"

namespace catalogue {

std::filesystem::path booksFolder() { return foundation::cachesDirectory() / "books"; }

std::filesystem::path bookFolder(const std::string& title) { return booksFolder() / title; }

std::filesystem::path archivePath(const std::string& title) { return foundation::cachesDirectory() / (title + ".zip"); }

std::string archiveTitle(std::string_view fileName) {
  constexpr std::string_view kExtension = ".zip";
  if (fileName.size() <= kExtension.size()) return {};
  std::string_view extension = fileName.substr(fileName.size() - kExtension.size());
  if (::strncasecmp(extension.data(), kExtension.data(), kExtension.size()) != 0) return {};
  return std::string(fileName.substr(0, fileName.size() - kExtension.size()));
}

}  // namespace catalogue
