#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue/CatalogueIndex.h"
#include "tools/catalogue/LoopbackHttpServer.h"

// Serves a built catalogue over HTTP on the loopback interface only, and only
// what the application fetches: the files under the base folder (documents,
// archives, covers), the page of other applications at the root, and the two
// scripts "<base>/tags.php?tag=" and "<base>/search.php?keyword=", answered
// with book list documents from the catalogue's index. The index itself, which
// holds the plain titles and descriptions, is never served.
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
  // Ends run() from any thread; a stop before run() makes it return at once.
  void stop();

  // The value of one query parameter as the application sends it: the
  // parameter first, its value percent-escaped except for the characters a
  // URL may hold, so "&" and "+" arrive as themselves. Nullopt when the query
  // does not start with the parameter or the value is not UTF-8.
  static std::optional<std::string> queryValue(std::string_view target, std::string_view name);

 private:
  CatalogueServer(std::filesystem::path root, CatalogueIndex index);
  LoopbackHttpServer::Answer answer(const LoopbackHttpServer::Request& request) const;
  LoopbackHttpServer::Answer script(std::string_view target, std::string_view name,
                                    std::vector<BookListItem> (CatalogueIndex::*lookUp)(std::string_view) const) const;
  LoopbackHttpServer::Answer file(std::string_view path) const;

  std::filesystem::path root_;
  CatalogueIndex index_;
  LoopbackHttpServer server_;
};
