#pragma once
#include <filesystem>
#include <string>
#include <string_view>

struct zip;  // libzip's archive handle

namespace catalogue {

// Writes a zip archive (through libzip) whose entries are protected by the
// traditional zip password encryption, as book archives are. The archive is
// built under a temporary name beside its path and moved into place by
// close(), so a reader never meets half an archive.
class ZipWriter {
 public:
  // An empty password writes plain entries.
  ZipWriter(std::filesystem::path archive, std::string password);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool isOpen() const { return zip_ != nullptr; }

  // `name` is stored as given: callers that build hostile archives for tests
  // rely on that. A name already in the archive is refused.
  bool addFile(std::string_view name, std::string_view bytes);
  bool addFolder(std::string_view name);
  // A Unix symbolic link entry (mode S_IFLNK in the external attributes).
  bool addSymlink(std::string_view name, std::string_view target);

  // Finishes the archive and moves it to its path. False when any step failed.
  bool close();

  int compressionLevel = 6;  // 0 stores entries uncompressed

 private:
  bool addEntry(std::string_view name, std::string_view bytes, unsigned externalAttributes, bool compress,
                bool encrypt);

  std::filesystem::path archive_;
  std::string password_;
  ::zip* zip_ = nullptr;
  bool failed_ = false;
  bool empty_ = true;
};

}  // namespace catalogue
