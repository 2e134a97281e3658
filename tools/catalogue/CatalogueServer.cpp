#include "tools/catalogue/CatalogueServer.h"

#include <httplib.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "tools/catalogue/StaticFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLoopback = "127.0.0.1";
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
    if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void answerDocument(httplib::Response& response, const std::vector<BookListItem>& items) {
  response.set_content(bookListDocument(items), kDocumentType);
}

}  // namespace

std::optional<std::string> CatalogueServer::queryValue(std::string_view target, std::string_view name) {
  const std::size_t mark = target.find('?');
  if (mark == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(mark + 1);
  if (query.size() <= name.size() || query.substr(0, name.size()) != name || query[name.size()] != '=')
    return std::nullopt;
  // The application leaves "&" unescaped in the value, so the value is all
  // that follows the parameter's name.
  std::string value = percentDecode(query.substr(name.size() + 1));
  if (!foundation::text::isValidUtf8(value)) return std::nullopt;
  return value;
}

std::unique_ptr<CatalogueServer> CatalogueServer::open(const fs::path& root, std::string& error) {
  std::error_code failure;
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

CatalogueServer::CatalogueServer(fs::path root, CatalogueIndex index)
    : root_(std::move(root)), index_(std::move(index)), server_(std::make_unique<httplib::Server>()) {
  // The library's default shares the port with any other listener on it, so
  // two catalogues would answer in turn: a port that is taken is refused. A
  // port left in TIME_WAIT by a catalogue that stopped may be taken again.
  server_->set_socket_options([](socket_t socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  installRoutes();
}

CatalogueServer::~CatalogueServer() = default;

void CatalogueServer::installRoutes() {
  const std::string base = "/" + index_.basePath + "/";
  server_->Get(base + R"(tags\.php)", [this](const httplib::Request& request, httplib::Response& response) {
    auto tag = queryValue(request.target, "tag");
    if (!tag) {
      response.status = 400;
      return;
    }
    answerDocument(response, index_.booksWithTag(*tag));
  });
  server_->Get(base + R"(search\.php)", [this](const httplib::Request& request, httplib::Response& response) {
    auto keyword = queryValue(request.target, "keyword");
    if (!keyword) {
      response.status = 400;
      return;
    }
    answerDocument(response, index_.booksMatching(*keyword));
  });
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    auto file = resolveStaticFile(root_, request.path);
    auto bytes = file ? foundation::readFile(*file) : std::nullopt;
    if (!bytes) {
      response.status = 404;
      return;
    }
    response.set_content(std::move(*bytes), contentTypeFor(*file));
  });
  server_->set_logger([](const httplib::Request& request, const httplib::Response& response) {
    foundation::logInfo(request.method + " " + request.target + " " + std::to_string(response.status));
  });
}

std::optional<int> CatalogueServer::bind(int port) {
  if (port < 0 || port > 65535) return std::nullopt;
  if (port == 0) {
    const int chosen = server_->bind_to_any_port(kLoopback);
    return chosen > 0 ? std::optional<int>(chosen) : std::nullopt;
  }
  return server_->bind_to_port(kLoopback, port) ? std::optional<int>(port) : std::nullopt;
}

bool CatalogueServer::run() { return server_->listen_after_bind(); }

void CatalogueServer::stop() { server_->stop(); }
