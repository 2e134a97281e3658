/*
 * Recognizes temporary names of the form "<head><pid>-XXXXXX", recovers the id of the process that
 * wrote them, and deletes those whose writer no longer exists. temporaryPattern builds the
 * template a process hands to mkstemp or mkdtemp. temporaryWriter parses a name back through
 * splitTail and accepts it only when the head equals a given prefix or has the hidden atomic-write
 * shape. removeLeftoverTemporaryFiles walks each folder, asks processIsRunning about each
 * recovered id, and removes only the names whose process is gone.
 */
#include "platform/foundation/TemporaryFiles.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace foundation {
namespace {

// What mkstemp and mkdtemp put in place of "XXXXXX".
constexpr std::size_t kUniqueLength = 6;
// Enough digits for any process id; more is no name of ours.
constexpr std::size_t kLongestPid = 10;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUniqueCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Splits "<head><pid>-XXXXXX" into its head and pid.
std::optional<std::pair<std::string_view, long>> splitTail(std::string_view name) {
  // At least eight characters: the six unique ones, the dash and one pid digit.
  if (name.size() < kUniqueLength + 2) return std::nullopt;
  const std::string_view unique = name.substr(name.size() - kUniqueLength);
  // mkstemp and mkdtemp fill the tail with letters and digits, so any other character rules the
  // name out.
  if (!std::all_of(unique.begin(), unique.end(), isUniqueCharacter)) return std::nullopt;
  name.remove_suffix(kUniqueLength);
  if (name.back() != '-') return std::nullopt;
  name.remove_suffix(1);
  std::size_t digits = 0;
  while (digits < name.size() && isDigit(name[name.size() - 1 - digits])) ++digits;
  // Digits are counted back from the dash. For example, "cache1234-a1B2c3" gives head "cache" and
  // pid 1234, while a name with no digit before the dash is refused.
  if (digits == 0 || digits > kLongestPid) return std::nullopt;
  const long pid = std::stol(std::string(name.substr(name.size() - digits)));
  // All-zero digits parse to 0, which names no single process, so the name is refused.
  if (pid <= 0) return std::nullopt;
  return std::pair{name.substr(0, name.size() - digits), pid};
}

}  // namespace

std::string temporaryPattern(const fs::path& folder, std::string_view prefix) {
  return (folder / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
}

std::optional<long> temporaryWriter(std::string_view name, std::string_view prefix) {
  const auto split = splitTail(name);
  if (!split) return std::nullopt;
  const auto [head, pid] = *split;
  // With a prefix, the head must equal it exactly, so prefix "cache" does not claim
  // "mycache12-a1b2c3".
  if (!prefix.empty()) return head == prefix ? std::optional(pid) : std::nullopt;
  // ".<name>.tmp-": hidden, and something named before the marker.
  const bool atomic = head.size() > kAtomicWriteMarker.size() + 1 && head.front() == '.' &&
                      head.ends_with(kAtomicWriteMarker);
  // For example, ".notes.tmp-1234-abcdef" leaves head ".notes.tmp-", which passes. A bare ".tmp-"
  // head is too short and fails.
  return atomic ? std::optional(pid) : std::nullopt;
}

bool processIsRunning(long pid) {
  if (pid <= 0) return false;
  // Signal 0 only probes for the process. Success or EPERM means the process exists, and ESRCH
  // means it is gone. A pid that another process has since taken counts as running, so those files
  // are kept.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::vector<fs::path> removeLeftoverTemporaryFiles(const std::vector<fs::path>& folders,
                                                   const std::vector<std::string_view>& prefixes) {
  std::vector<fs::path> removed;
  for (const auto& folder : folders) {
    // A folder that cannot be listed is treated as empty.
    for (const auto& name : listFolder(folder).value_or(std::vector<std::string>{})) {
      // The atomic-write shape is tried first, then each prefix in turn until one yields a pid.
      std::optional<long> writer = temporaryWriter(name);
      for (auto prefix = prefixes.begin(); !writer && prefix != prefixes.end(); ++prefix)
        writer = temporaryWriter(name, *prefix);
      if (!writer || processIsRunning(*writer)) continue;
      if (removeAll(folder / name)) {
        removed.push_back(folder / name);
      } else {
        // A failed removal is logged and left out of the returned list.
        logWarning("cannot remove the leftover " + (folder / name).string());
      }
    }
  }
  return removed;
}

}  // namespace foundation
