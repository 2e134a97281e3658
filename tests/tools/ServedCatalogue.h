#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestEnvironment.h"
#include "tools/catalogue/CatalogueServer.h"
#include "tools/catalogue/CatalogueSource.h"

namespace httplib {
class Client;
}

namespace catalogue_fixture {

// A catalogue built with the test keys and served on a free loopback port
// for the object's lifetime: from the given source folder, or from the
// fixture source (writeSource) when none is given.
class ServedCatalogue {
 public:
  explicit ServedCatalogue(std::optional<std::filesystem::path> sourceFolder = std::nullopt);
  ~ServedCatalogue();

  const CatalogueSource& source() const { return source_; }
  std::filesystem::path root() const { return folder_.path() / "out"; }
  int port() const { return port_; }
  std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tovrelle/"; }
  // Sends paths exactly as written, as the application escapes them itself.
  httplib::Client& client() { return *client_; }

  // The body of a successful GET, or a marker naming the failure.
  std::string get(const std::string& path);
  // The decrypted titles of the book list document at `path`.
  std::vector<std::string> bookTitles(const std::string& path);

 private:
  testsupport::TempFolder folder_;
  CatalogueSource source_;
  std::unique_ptr<CatalogueServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace catalogue_fixture
