/*
 * Builds a catalogue from a source folder with the test secrets, opens a CatalogueServer on the
 * result and serves it from a thread on a free loopback port for the object's lifetime, with an
 * HTTP client aimed at that port. Each failing step records a test failure and returns early,
 * leaving later members empty. That is why get() returns markers when there is no client and the
 * destructor checks for a thread first.
 */
#include "tests/tools/ServedCatalogue.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/tools/CatalogueFixture.h"
#include "tools/catalogue/CatalogueBuilder.h"

namespace catalogue_fixture {

ServedCatalogue::ServedCatalogue(std::optional<std::filesystem::path> sourceFolder) {
  if (!sourceFolder) {
    sourceFolder = folder_.path() / "source";
    writeSource(*sourceFolder);
  }
  std::string error;
  auto source = readCatalogueSource(*sourceFolder, error);
  EXPECT_TRUE(source) << error;
  // Without a source there is nothing to build or serve, so the server, thread and client stay
  // empty.
  if (!source) return;
  source_ = std::move(*source);
  CatalogueBuildOptions options;
  options.secrets = testSecrets();
  EXPECT_TRUE(buildCatalogue(source_, root(), options, error)) << error;
  server_ = CatalogueServer::open(root(), error);
  EXPECT_TRUE(server_) << error;
  if (!server_) return;
  auto port = server_->bind(0);
  EXPECT_TRUE(port);
  port_ = port.value_or(0);
  thread_ = std::thread([this] { server_->run(); });
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client_->set_url_encode(false);
}

ServedCatalogue::~ServedCatalogue() {
  // No thread means setup stopped early, so there is no server loop to end.
  if (!thread_.joinable()) return;
  // The listening socket exists since bind(); one answered request shows
  // run() has begun, so stop() has a loop to end.
  client_->Get("/");
  server_->stop();
  thread_.join();
}

std::string ServedCatalogue::get(const std::string& path) {
  // Each marker names which step failed, so a test that compares bodies shows the cause instead of
  // an empty string.
  if (!client_) return "<not served>";
  auto response = client_->Get(path.c_str());
  if (!response) return "<no response>";
  if (response->status != 200) return "<status " + std::to_string(response->status) + ">";
  return response->body;
}

std::vector<std::string> ServedCatalogue::bookTitles(const std::string& path) {
  auto document = parseDocument(get(path));
  EXPECT_EQ(document.root, "book") << path;
  // Titles are decrypted with the same test key the catalogue was built with.
  return titles(document, testSecrets().catalogueKey);
}

}  // namespace catalogue_fixture
