/*
 * Loads a built catalogue from a folder and answers the requests that a loopback HTTP server
 * passes to it. open() resolves the folder, reads index.json into a CatalogueIndex and builds the
 * server. Its handler, answer(), sends the two script paths under the base folder to script(),
 * which returns a book list document from the index. Every other path goes to file(), which reads
 * only from the base folder or the root's apps page. Callers then use bind(), run() and stop(),
 * which pass straight through to the LoopbackHttpServer.
 */
#include "tools/catalogue/CatalogueServer.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "tools/catalogue/StaticFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOtherApplicationsPage = "apps.html";
constexpr const char* kDocumentType = "text/xml; charset=utf-8";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; everything else, "+" included, stands for itself.
std::string percentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" is decoded only when two hex digits follow it. For example, "a%2Fb" gives "a/b", while
    // "%G1" or a trailing "%4" is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

LoopbackHttpServer::Answer status(int code) { return {code, {}, {}}; }

// A log line names at most this much of a target, however long it was.
constexpr std::size_t kLoggedTargetBytes = 256;

void logAnswer(const LoopbackHttpServer::Request& request, int status) {
  const std::string method = request.method.empty() ? "-" : request.method;
  // Long targets are cut to their first 256 bytes and marked with "...", so one request cannot
  // flood the log. An empty method or target is shown as "-".
  std::string target = request.target.empty() ? "-" : request.target.substr(0, kLoggedTargetBytes);
  if (request.target.size() > kLoggedTargetBytes) target += "...";
  foundation::logInfo(method + " " + target + " " + std::to_string(status));
}

}  // namespace

std::optional<std::string> CatalogueServer::queryValue(std::string_view target, std::string_view name) {
  const std::size_t mark = target.find('?');
  if (mark == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(mark + 1);
  // The query must start with exactly the name and then "=". For name "tag", "tag=x" passes, while
  // "tags=x" or "x=1&tag=y" give nullopt, and "tag=" gives an empty value.
  if (query.size() <= name.size() || query.substr(0, name.size()) != name || query[name.size()] != '=')
    return std::nullopt;
  // The application leaves "&" unescaped in the value, so the value is all
  // that follows the parameter's name.
  std::string value = percentDecode(query.substr(name.size() + 1));
  // For example, "/b/tags.php?tag=a%26b&c" yields "a&b&c". A value whose decoded bytes are not
  // UTF-8 is refused.
  if (!foundation::text::isValidUtf8(value)) return std::nullopt;
  return value;
}

std::unique_ptr<CatalogueServer> CatalogueServer::open(const fs::path& root, std::string& error) {
  std::error_code failure;
  // The root is made canonical once, so root_ and the base folder and apps page that file() builds
  // from it are resolved paths. A failure to resolve is reported like a missing folder.
  const fs::path canonicalRoot = fs::canonical(root, failure);
  if (failure || !foundation::isFolder(canonicalRoot)) {
    error = root.string() + ": no such folder";
    return nullptr;
  }
  auto bytes = foundation::readFile(canonicalRoot / "index.json");
  if (!bytes) {
    error = root.string() + ": holds no catalogue (index.json is missing); build one first";
    return nullptr;
  }
  auto index = CatalogueIndex::fromJson(*bytes, error);
  if (!index) return nullptr;
  return std::unique_ptr<CatalogueServer>(new CatalogueServer(canonicalRoot, std::move(*index)));
}

// The handler captures this, so it can only run while this object lives. server_ is declared after
// root_ and index_, so both are built before it.
CatalogueServer::CatalogueServer(fs::path root, CatalogueIndex index)
    : root_(std::move(root)), index_(std::move(index)),
      server_([this](const LoopbackHttpServer::Request& request) { return answer(request); }, &logAnswer) {}

CatalogueServer::~CatalogueServer() = default;

LoopbackHttpServer::Answer CatalogueServer::answer(const LoopbackHttpServer::Request& request) const {
  // The query is cut off before decoding, so an escaped "?" stays part of the path. With base
  // "tovrelle", "/tovrelle/search.php?keyword=x" reaches the search script, and every other path
  // is treated as a file.
  const std::string path = percentDecode(std::string_view(request.target).substr(0, request.target.find('?')));
  const std::string base = "/" + index_.basePath + "/";
  if (path == base + "tags.php") return script(request.target, "tag", &CatalogueIndex::booksWithTag);
  if (path == base + "search.php") return script(request.target, "keyword", &CatalogueIndex::booksMatching);
  return file(path);
}

LoopbackHttpServer::Answer CatalogueServer::script(
    std::string_view target, std::string_view name,
    std::vector<BookListItem> (CatalogueIndex::*lookUp)(std::string_view) const) const {
  auto value = queryValue(target, name);
  // A missing parameter, or one that is not valid UTF-8, gives 400 rather than an empty list.
  if (!value) return status(400);
  return {200, kDocumentType, bookListDocument((index_.*lookUp)(*value))};
}

// The base folder and the page of other applications; nothing else at the
// root, where the index lies.
LoopbackHttpServer::Answer CatalogueServer::file(std::string_view path) const {
  auto found = resolveStaticFile(root_, path);
  // A path the resolver cannot find gets 404, as does one outside both allowed places, such as
  // index.json. A file that cannot be read also gets 404.
  if (!found || !(liesWithin(root_ / index_.basePath, *found) || *found == root_ / kOtherApplicationsPage))
    return status(404);
  auto bytes = foundation::readFile(*found);
  if (!bytes) return status(404);
  return {200, contentTypeFor(*found), std::move(*bytes)};
}

std::optional<int> CatalogueServer::bind(int port) { return server_.bind(port); }

bool CatalogueServer::run() { return server_.run(); }

void CatalogueServer::stop() { server_.stop(); }
