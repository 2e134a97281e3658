/*
 * Checks that temporary names carry the writing process id. temporaryPattern builds a name from a
 * folder, a prefix, the pid and an "XXXXXX" tail; temporaryWriter reads the pid back out of a name
 * for a given prefix; removeLeftoverTemporaryFiles deletes only the entries whose writer no longer
 * runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/TemporaryFiles.h"
#include "tests/support/Processes.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using foundation::temporaryWriter;

TEST(TemporaryFiles, NamesCarryTheWritingProcess) {
  const std::string pattern = foundation::temporaryPattern("/x", ".download-");
  EXPECT_EQ(pattern, "/x/.download-" + std::to_string(::getpid()) + "-XXXXXX");
  EXPECT_EQ(temporaryWriter(".download-" + std::to_string(::getpid()) + "-Ab12Cd", ".download-"), ::getpid());

  struct Case {
    const char* name;
    const char* prefix;
    std::optional<long> writer;
  } cases[] = {
      {".spine.plist.tmp-4242-aB3dE9", "", 4242},
      {".a.tmp-b.tmp-17-aB3dE9", "", 17},
      {".download-99-x1y2z3", ".download-", 99},
      {".download-99-x1y2z3", "", std::nullopt},         // not an atomic write's
      {".download-99-x1y2z3", ".unpacking-", std::nullopt},
      {"spine.plist.tmp-4242-aB3dE9", "", std::nullopt},  // not hidden
      {"..tmp-4242-aB3dE9", "", std::nullopt},           // nothing named
      {".spine.plist.tmp-aB3dE9", "", std::nullopt},      // written before names carried the process
      {".spine.plist.tmp--aB3dE9", "", std::nullopt},
      {".spine.plist.tmp-0-aB3dE9", "", std::nullopt},
      {".spine.plist.tmp-12345678901-aB3dE9", "", std::nullopt},
      {".spine.plist.tmp-42-aB3d", "", std::nullopt},
      {".spine.plist.tmp-42-aB3d/9", "", std::nullopt},
      {".download-x99-x1y2z3", ".download-", std::nullopt},
      {".a.tmp-1-aB3dE9", "", 1},
      {"aB3dE9", "", std::nullopt},
      {"aB3dE", "", std::nullopt},  // shorter than the unique tail
      {"-aB3dE9", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(temporaryWriter(c.name, c.prefix), c.writer) << c.name << " " << c.prefix;
}

TEST(TemporaryFiles, LeftoversOfGoneProcessesAreRemovedAndNothingElse) {
  testsupport::TempFolder dir;
  testsupport::OtherRunningProcess other;
  // goneProcessId names a process that no longer runs, other stays alive for the whole test, and
  // the test's own pid counts as running too.
  const std::string gone = std::to_string(testsupport::goneProcessId());
  const std::string running = std::to_string(other.pid());
  const std::string self = std::to_string(::getpid());
  const fs::path first = dir.path() / "first", second = dir.path() / "second";
  struct Case {
    fs::path path;
    bool removed;
  } cases[] = {
      {first / (".a.plist.tmp-" + gone + "-aB3dE9"), true},
      {second / (".download-" + gone + "-aB3dE9"), true},
      {second / (".b.tmp-" + gone + "-folder") / "inside", true},
      {first / (".a.plist.tmp-" + running + "-aB3dE9"), false},
      {first / (".a.plist.tmp-" + self + "-aB3dE9"), false},
      {second / (".download-" + running + "-aB3dE9"), false},
      {second / (".unpacking-" + gone + "-aB3dE9"), false},
      {first / "a.plist", false},
      {first / (".a.plist.tmp-" + gone), false},
  };
  for (const auto& c : cases) ASSERT_TRUE(foundation::writeFileAtomically(c.path, "x"));

  // Only ".download-" is passed as a prefix, so the ".unpacking-" leftover stays. The missing
  // third folder is passed over without failing the call. The three removals are the gone-process
  // rows, and the "-folder" one goes whole along with what is inside it.
  const auto removed = foundation::removeLeftoverTemporaryFiles({first, second, dir.path() / "missing"}, {".download-"});

  for (const auto& c : cases) EXPECT_EQ(fs::exists(c.path), !c.removed) << c.path;
  EXPECT_EQ(removed.size(), 3u);
}
