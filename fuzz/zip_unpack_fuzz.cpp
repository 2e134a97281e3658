// The zip unpacker: any archive unpacks, in part or whole, or is refused,
// without stopping the process, and nothing is ever written outside the
// folder it unpacks into.
#include <sys/stat.h>

#include "catalogue/ZipUnpacker.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

// The password the seed archives are made with.
constexpr const char* kPassword = "fuzz-password-16";

// Every path under `root`, links not followed.
std::vector<fs::path> everything(const fs::path& root) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::none, error), end; !error && it != end;
       it.increment(error))
    found.push_back(it->path());
  return found;
}

bool isUnder(const fs::path& path, const fs::path& folder) {
  const auto relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzsupport::Scratch scratch;
  const fs::path archive = scratch.path() / "book.zip";
  const fs::path destination = scratch.path() / "out";
  fuzzsupport::writeFile(archive, fuzzsupport::bytesOf(data, size));

  catalogue::ZipUnpacker unpacker;
  // Small bounds, so that a fuzzed size field cannot fill the disk.
  unpacker.limits.maxEntryBytes = 4u << 20;
  unpacker.limits.maxTotalBytes = 16u << 20;
  unpacker.limits.maxEntries = 2000;
  if (unpacker.openWithPassword(archive, kPassword)) (void)unpacker.unpackTo(destination, true);
  unpacker.closeArchive();

  for (const auto& path : everything(scratch.path())) {
    if (path == archive || path == destination) continue;
    fuzzsupport::expect(isUnder(path, destination), "nothing is written outside the destination");
    struct stat info {};
    fuzzsupport::expect(::lstat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)),
                        "only plain files and folders are written");
  }
  const auto home = everything(fuzzsupport::world());
  for (const auto& path : home)
    fuzzsupport::expect(isUnder(path, scratch.path()) || path == scratch.path(), "nothing appears beside the work folder");
  return 0;
}
