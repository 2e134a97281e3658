#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tools/catalogue/CatalogueIndex.h"

namespace httplib {
class Server;
}

// Serves a built catalogue over HTTP on the loopback interface only: the
// files under its folder (never anything outside it), and the two scripts
// "<base>/tags.php?tag=" and "<base>/search.php?keyword=", answered with book
// list documents from the catalogue's index.
class CatalogueServer {
 public:
  // Nullptr, with `error` saying why, when `root` holds no readable catalogue.
  static std::unique_ptr<CatalogueServer> open(const std::filesystem::path& root, std::string& error);
  ~CatalogueServer();

  // The folder the catalogue's base URL names, e.g. "tovrelle".
  const std::string& basePath() const { return index_.basePath; }

  // Binds 127.0.0.1:port (0 picks a free port). The port, or nullopt.
  std::optional<int> bind(int port);
  // Answers requests until stop(); call after bind().
  bool run();
  // Ends run() from any thread, once run() is answering (a stop that comes
  // before has nothing to end).
  void stop();

  // The value of one query parameter as the application sends it: the
  // parameter first, its value percent-escaped except for the characters a
  // URL may hold, so "&" and "+" arrive as themselves. Nullopt when the query
  // does not start with the parameter or the value is not UTF-8.
  static std::optional<std::string> queryValue(std::string_view target, std::string_view name);

 private:
  CatalogueServer(std::filesystem::path root, CatalogueIndex index);
  void installRoutes();

  std::filesystem::path root_;
  CatalogueIndex index_;
  std::unique_ptr<httplib::Server> server_;
};
