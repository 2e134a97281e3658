#include "platform/ui/web/WebAddress.h"

#include <vector>

namespace ui::web {
namespace {

bool isSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.';
}

// Whether `href` starts with "scheme:".
bool hasScheme(std::string_view href) {
  // "mailto:x" has a scheme. "1a:b" does not, because of its leading digit, and neither does
  // "/a:b", because "/" is no scheme character.
  const std::size_t colon = href.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!isSchemeChar(href[i])) return false;
  }
  return (href[0] >= 'a' && href[0] <= 'z') || (href[0] >= 'A' && href[0] <= 'Z');
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// "/a/./b/../c" -> "/a/c"; a ".." at the root stays at the root. `path`
// starts with "/".
std::string removeDotSegments(std::string_view path) {
  std::vector<std::string_view> segments;
  // Scanning until i passes the size gives a trailing "/" an empty last segment, which keeps the
  // slash in the output.
  for (std::size_t i = 1; i <= path.size();) {
    std::size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    segments.push_back(path.substr(i, slash - i));
    i = slash + 1;
  }
  std::vector<std::string_view> kept;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const bool last = i + 1 == segments.size();
    if (segments[i] == "." || segments[i] == "..") {
      if (segments[i] == ".." && !kept.empty()) kept.pop_back();
      // A final "." or ".." leaves a trailing "/": "/a/b/.." gives "/a/".
      if (last) kept.push_back("");
    } else {
      kept.push_back(segments[i]);
    }
  }
  std::string out;
  for (std::string_view segment : kept) {
    out += '/';
    out += segment;
  }
  return out.empty() ? "/" : out;
}

}  // namespace

std::string resolveAddress(std::string_view base, std::string_view rawHref) {
  const std::string_view href = trimmed(rawHref);
  if (href.empty() || href.front() == '#') return {};
  if (hasScheme(href)) return std::string(href);
  const std::size_t schemeEnd = base.find("://");
  // Without "://" in the base there is no authority to join to, so a relative href resolves to
  // nothing.
  if (!hasScheme(base) || schemeEnd == std::string_view::npos) return {};
  if (href.starts_with("//")) return std::string(base.substr(0, schemeEnd + 1)) + std::string(href);

  const std::size_t authorityStart = schemeEnd + 3;
  std::size_t pathStart = base.find_first_of("/?#", authorityStart);
  if (pathStart == std::string_view::npos) pathStart = base.size();
  const std::string origin(base.substr(0, pathStart));
  std::string_view basePath = base.substr(pathStart);
  // The base's query and fragment never carry over.
  basePath = basePath.substr(0, basePath.find_first_of("?#"));
  if (basePath.empty()) basePath = "/";

  std::string_view hrefPath = href;
  std::string_view hrefRest;
  if (const std::size_t q = href.find_first_of("?#"); q != std::string_view::npos) {
    hrefPath = href.substr(0, q);
    hrefRest = href.substr(q);
  }
  std::string path;
  if (hrefPath.empty()) path = std::string(basePath);
  else if (hrefPath.front() == '/') path = std::string(hrefPath);
  else path = std::string(basePath.substr(0, basePath.rfind('/') + 1)) + std::string(hrefPath);
  return origin + removeDotSegments(path) + std::string(hrefRest);
}

}  // namespace ui::web
