// scripts/run itself, in a sandbox: a copy of the script beside stand-ins for
// what it calls (the installer and the build do nothing, the catalogue tool
// serves a demo catalogue, the program only writes a screenshot), run in a
// network of its own, so that the port it waits on is nobody else's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/HeadlessProgram.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Whether this machine gives a process a network of its own with loopback up.
bool canIsolateNetwork() {
  return std::system("unshare -rn sh -c 'ip link set lo up' >/dev/null 2>&1") == 0;
}

void writeProgram(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
  fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
}

class RunScript : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!canIsolateNetwork()) GTEST_SKIP() << "no network of its own here (unshare -rn and ip are needed)";
    const fs::path catalogue = folder.path() / "catalogue";
    const std::string build = e2e::quoted(NOVELSHELF_CATALOGUE_TOOL) + " build " +
                              e2e::quoted(NOVELSHELF_SOURCE_DIR "/resources/demo-catalogue") + " " +
                              e2e::quoted(catalogue.string()) + " --host 127.0.0.1:8765 --config " +
                              e2e::quoted(NOVELSHELF_SOURCE_DIR "/resources/config.json") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0);

    fs::create_directories(root / "scripts");
    fs::copy_file(NOVELSHELF_SOURCE_DIR "/scripts/run", root / "scripts" / "run");
    writeProgram(root / "scripts" / "install-deps", "#!/bin/sh\nexit 0\n");
    writeProgram(root / "scripts" / "build", "#!/bin/sh\necho " + e2e::quoted((root / "build").string()) + "\n");
    writeProgram(root / "tools" / "catalogue" / "serve-demo",
                 "#!/usr/bin/env bash\n"
                 "while [ $# -gt 0 ]; do case $1 in --port) port=$2; shift 2 ;; *) shift ;; esac; done\n"
                 "exec " + e2e::quoted(NOVELSHELF_CATALOGUE_TOOL) + " serve " + e2e::quoted(catalogue.string()) +
                     " --port \"$port\"\n");
    // Refuses a device as the program does; else writes one screenshot.
    writeProgram(root / "build" / "bin" / "novelshelf",
                 "#!/usr/bin/env bash\n"
                 "while [ $# -gt 0 ]; do\n"
                 "  case $1 in\n"
                 "    --device) [ \"$2\" = bogus ] && { echo 'novelshelf: unknown device \"bogus\"' >&2; exit 2; }; shift 2 ;;\n"
                 "    --screenshots) shots=$2; shift 2 ;;\n"
                 "    *) shift ;;\n"
                 "  esac\n"
                 "done\n"
                 "mkdir -p \"$shots\" && : > \"$shots/01-shelf.png\"\n");
  }

  e2e::ProgramRun run(const std::string& arguments) {
    const std::string command = "cd " + e2e::quoted(root.string()) +
                                " && env -u DISPLAY -u WAYLAND_DISPLAY unshare -rn bash -c "
                                "'ip link set lo up && exec scripts/run \"$@\"' run " +
                                arguments + " >output.log 2>&1";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, e2e::readFile(root / "output.log")};
  }

  testsupport::TempFolder folder;
  fs::path root = folder.path() / "root";
};

}  // namespace

TEST_F(RunScript, TheProgramsOwnMessagesReachTheTerminalAndWaitingPrintsNothing) {
  const e2e::ProgramRun refused = run("--device bogus");
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_NE(refused.output.find("novelshelf: unknown device \"bogus\""), std::string::npos) << refused.output;
  EXPECT_EQ(refused.output.find("refused"), std::string::npos) << refused.output;
}

TEST_F(RunScript, EachDeviceAndReaderKeepsAFolderOfScreenshotsOfItsOwn) {
  for (const std::string arguments : {"--device tablet --reader web", "", "--device ../../escaped"}) {
    const e2e::ProgramRun played = run(arguments);
    EXPECT_EQ(played.status, 0) << arguments << ":\n" << played.output;
    EXPECT_EQ(played.output.find("refused"), std::string::npos) << played.output;
  }
  const fs::path shots = root / "build" / "demo-screenshots";
  EXPECT_TRUE(fs::exists(shots / "tablet-web" / "01-shelf.png"));
  EXPECT_TRUE(fs::exists(shots / "phone-paged" / "01-shelf.png"));
  // A name that would climb out stays a folder in there.
  int folders = 0;
  for (const auto& entry : fs::directory_iterator(shots)) folders += entry.is_directory();
  EXPECT_EQ(folders, 3);
  EXPECT_FALSE(fs::exists(root / "escaped-paged"));
  EXPECT_FALSE(fs::exists(root / "build" / "escaped-paged"));
}
