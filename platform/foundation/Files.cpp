/*
 * File helpers on POSIX calls and std::filesystem that report failure through return values and
 * error_code forms. The atomic write is the central piece: bytes go to a fresh temporary file in
 * the target's folder and are synced, then renamed over the target, and then the folder is synced.
 * Readers therefore see either the whole old file or the whole new one. Test hooks in the testing
 * namespace set globals read here: they can fail a write before its rename, run a callback before
 * each write, or make removeAll keep one path.
 */
#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/TemporaryFiles.h"

namespace fs = std::filesystem;

namespace foundation {
namespace {

// The number of atomic writes to let through before one fails; -1 for none.
std::atomic<int> gWritesBeforeFailure{-1};
std::mutex gKeptMutex;
std::optional<fs::path> gKeptOnRemoval;
std::mutex gWriteHookMutex;
std::function<void(const fs::path&)> gWriteHook;

void runWriteHook(const fs::path& path) {
  std::function<void(const fs::path&)> hook;
  {
    std::lock_guard lock(gWriteHookMutex);
    hook = gWriteHook;
  }
  if (hook) hook(path);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      // An interrupted write is retried, and a short write loops to send the rest.
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void syncFolder(const fs::path& folder) {
  // An empty parent means the current folder. Syncing the folder makes the rename itself durable,
  // and a failure here is ignored because the file is already in place.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool isSafePathComponent(std::string_view name) {
  // 255 bytes is the usual file-name limit, and "." or ".." would name the folder itself or its
  // parent.
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Separators and control characters are refused, so the name stays one component.
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
  });
}

std::optional<std::vector<std::string>> listFolder(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& entry : it) names.push_back(entry.path().filename().string());
  // Sorting gives callers one order, whatever order the file system lists in.
  std::sort(names.begin(), names.end());
  return names;
}

bool fileExists(const fs::path& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link still counts as existing.
  return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

bool isFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool makeFolders(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // Success is judged by the outcome, so a folder that already existed gives true.
  return isFolder(path);
}

bool removeAll(const fs::path& path) {
  {
    std::lock_guard lock(gKeptMutex);
    // A path set by keepOnRemoval is left in place and reported as not removed.
    if (gKeptOnRemoval && *gKeptOnRemoval == path) return false;
  }
  std::error_code ec;
  fs::remove_all(path, ec);
  return !fileExists(path);
}

bool moveItem(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

std::optional<fs::path> moveAside(const fs::path& file) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The name gains a seconds stamp, as in "a.plist.corrupt-<seconds>".
  const std::string base = file.string() + ".corrupt-" + std::to_string(stamp);
  fs::path aside = base;
  // A name already taken gets "-1", then "-2", and so on.
  for (int n = 1; fileExists(aside); ++n) aside = base + "-" + std::to_string(n);
  // Only a rename is tried, so the file stays in its folder. On failure it is left where it was.
  if (!moveItem(file, aside)) return std::nullopt;
  return aside;
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // On some systems a folder can be opened as a stream, so it is checked apart.
  if (!in || isFolder(path)) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end only sets eof; bad() marks a real read error.
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::string> readFile(const fs::path& path, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  // The size first, so a huge file is refused without a read; the read stays
  // bounded too, for a file that grows meanwhile or tells no size.
  if (::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= maxBytes) {
    bytes.emplace();
    // One byte more than the reported size is allowed, so reading maxBytes + 1 bytes shows the
    // file is too big.
    bytes->resize(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), maxBytes) + 1);
    std::size_t filled = 0;
    for (;;) {
      if (filled == bytes->size()) {
        if (filled > maxBytes) break;
        // The buffer doubles plus 4096 but never past maxBytes + 1, the first size that already
        // proves the file too big.
        bytes->resize(std::min(maxBytes + 1, filled * 2 + 4096));
      }
      const ssize_t n = ::read(fd, bytes->data() + filled, bytes->size() - filled);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A failed read is marked as too big, so its result is dropped below.
        if (n < 0) filled = maxBytes + 1;  // a failed read is no file
        break;
      }
      filled += static_cast<std::size_t>(n);
    }
    if (filled > maxBytes) bytes.reset();
    else bytes->resize(filled);
  }
  ::close(fd);
  return bytes;
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes) {
  // The hook runs before anything is touched, so a test can act just before the write.
  runWriteHook(path);
  const fs::path folder = path.parent_path();
  if (!folder.empty() && !makeFolders(folder)) {
    logError("cannot make folder " + folder.string());
    return false;
  }
  // The temporary file is hidden by a leading dot and made in the target's folder, so the rename
  // stays on one file system.
  std::string tmpl = temporaryPattern(folder, "." + path.filename().string() + std::string(kAtomicWriteMarker));
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    logError("cannot write " + path.string() + ": " + std::strerror(errno));
    return false;
  }
  // fsync comes before the rename, so after a crash the target never names a file whose bytes were
  // not written.
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  // close always runs, and its failure also fails the write.
  ok = (::close(fd) == 0) && ok;
  // After a count of N, N writes pass and the next fails. fetch_sub returns the old value, so
  // failure comes when it reads 0, and the count then sits at -1 so no later write fails.
  if (ok && gWritesBeforeFailure.load() >= 0 && gWritesBeforeFailure.fetch_sub(1) == 0) ok = false;
  if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
  // The temporary file is unlinked on any failure, so the target stays as it was.
  if (!ok) {
    logError("cannot write " + path.string() + ": " + std::strerror(errno));
    ::unlink(tmpl.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

namespace testing {
void failNextAtomicWriteBeforeRename() { failAtomicWriteBeforeRenameAfter(0); }
void failAtomicWriteBeforeRenameAfter(int writes) { gWritesBeforeFailure = writes; }
// nullopt stops keeping any path.
void keepOnRemoval(std::optional<fs::path> path) {
  std::lock_guard lock(gKeptMutex);
  gKeptOnRemoval = std::move(path);
}

void setAtomicWriteHook(std::function<void(const fs::path&)> hook) {
  std::lock_guard lock(gWriteHookMutex);
  gWriteHook = std::move(hook);
}
}  // namespace testing

}  // namespace foundation
