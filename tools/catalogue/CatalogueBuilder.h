#pragma once
#include <filesystem>
#include <string>

#include "tools/catalogue/CatalogueSecrets.h"
#include "tools/catalogue/CatalogueSource.h"

struct CatalogueBuildOptions {
  // Host and port that the absolute addresses in the documents (archives,
  // covers, tag scripts) point at: where the catalogue will be served.
  std::string hostAndPort = "127.0.0.1:8765";
  CatalogueSecrets secrets;
};

// Writes a whole catalogue into `out`:
//   out/index.json                      what the server answers the scripts from
//   out/tovrelle/xml/zuixin.xml         newest books
//   out/tovrelle/xml/allzt.xml, zt<id>.xml   topics and their books
//   out/tovrelle/xml/alltag.xml         tags
//   out/tovrelle/xml/hotkeywords.xml    hot keywords (a property list)
//   out/tovrelle/books/<id>.zip         one password-protected archive per book
//   out/tovrelle/covers/<id>.jpg        the covers the lists show
//   out/apps.html                       the other-applications page, when the source has one
// The catalogue is made beside `out` and moved into place whole, so a failed
// build leaves the previous one. An `out` that holds anything other than a
// catalogue is refused rather than replaced.
bool buildCatalogue(const CatalogueSource& source, const std::filesystem::path& out,
                    const CatalogueBuildOptions& options, std::string& error);
