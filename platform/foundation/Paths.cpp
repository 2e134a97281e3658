/*
 * Resolves the user-data and resource folders. Each lookup first takes an override set under the
 * mutex, then checks environment variables, then falls back to a folder derived from the running
 * program or the working directory.
 */
#include "platform/foundation/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace fs = std::filesystem;

namespace foundation {
namespace {

std::mutex gMutex;
fs::path gHomeOverride;
fs::path gBundleOverride;

fs::path envPath(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to the empty string counts as unset.
  return (v && *v) ? fs::path(v) : fs::path();
}

fs::path executableFolder() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the working directory stands in for the program's folder.
  return ec ? fs::current_path() : exe.parent_path();
}

}  // namespace

fs::path homeDirectory() {
  {
    // The lock covers only the override, so the environment lookups run unlocked.
    std::lock_guard lock(gMutex);
    if (!gHomeOverride.empty()) return gHomeOverride;
  }
  if (auto p = envPath("NOVELSHELF_HOME"); !p.empty()) return p;
  if (auto p = envPath("XDG_DATA_HOME"); !p.empty()) return p / "novelshelf";
  if (auto p = envPath("HOME"); !p.empty()) return p / ".local/share/novelshelf";
  return fs::current_path() / ".novelshelf";
}

fs::path cachesDirectory() { return homeDirectory() / "Library" / "Caches"; }
fs::path preferencesDirectory() { return homeDirectory() / "Library" / "Preferences"; }
fs::path documentsDirectory() { return homeDirectory() / "Documents"; }

fs::path bundleDirectory() {
  {
    std::lock_guard lock(gMutex);
    if (!gBundleOverride.empty()) return gBundleOverride;
  }
  if (auto p = envPath("NOVELSHELF_BUNDLE"); !p.empty()) return p;
  // The search runs once per process, at the first call that reaches this line. The override and
  // the environment variable are still checked on every call, but folders created later are not
  // seen.
  static const fs::path found = [] {
    const fs::path exe = executableFolder();
    for (const fs::path& candidate : {exe / "resources", exe.parent_path() / "resources",
                                      exe.parent_path() / "share" / "novelshelf"}) {
      std::error_code ec;
      if (fs::is_directory(candidate, ec)) return candidate;
    }
    return exe / "resources";
  }();
  return found;
}

fs::path bundleResource(const std::string& relative) { return bundleDirectory() / relative; }

void setHomeDirectory(fs::path home) {
  std::lock_guard lock(gMutex);
  gHomeOverride = std::move(home);
}

void setBundleDirectory(fs::path bundle) {
  std::lock_guard lock(gMutex);
  gBundleOverride = std::move(bundle);
}

}  // namespace foundation
