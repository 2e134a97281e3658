/*
 * Turns a decoded request path into a regular file under a served folder, and a file's extension
 * into a Content-Type. resolveStaticFile checks each path component before joining it. It then
 * makes the joined path canonical, so links are followed, and uses liesWithin to make sure the
 * result is still under the root.
 */
#include "tools/catalogue/StaticFiles.h"

#include <algorithm>

#include "platform/foundation/Files.h"

namespace fs = std::filesystem;

bool liesWithin(const fs::path& folder, const fs::path& file) {
  // Compares whole components, not characters. With folder /srv/a, the file /srv/a/b matches and
  // /srv/ab does not, because the component "ab" differs from "a".
  auto [folderEnd, fileIt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folderEnd == folder.end();
}

std::optional<fs::path> resolveStaticFile(const fs::path& root, std::string_view requestPath) {
  // Only absolute paths pass. "/" alone leaves candidate as the root itself, which then fails the
  // regular-file test.
  if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
  fs::path candidate = root;
  std::size_t start = 1;
  while (start < requestPath.size()) {
    const std::size_t end = std::min(requestPath.find('/', start), requestPath.size());
    const std::string_view component = requestPath.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;  // "//" names the same folder
    if (!foundation::isSafePathComponent(component)) return std::nullopt;
    candidate /= fs::path(std::string(component));
  }
  std::error_code error;
  const fs::path real = fs::canonical(candidate, error);
  if (error || !liesWithin(root, real) || !fs::is_regular_file(real, error)) return std::nullopt;
  return real;
}

std::string contentTypeFor(const fs::path& file) {
  const std::string extension = file.extension().string();
  if (extension == ".xml" || extension == ".plist") return "text/xml; charset=utf-8";
  if (extension == ".zip") return "application/zip";
  if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
  if (extension == ".png") return "image/png";
  if (extension == ".html" || extension == ".htm") return "text/html; charset=utf-8";
  if (extension == ".json") return "application/json";
  if (extension == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}
