/*
 * Exercises ZipUnpacker on password-protected archives built by the project's ZipWriter, by a
 * command-line zip helper, or by patching the bytes of an archive already written. The unpack
 * helper runs the open, unpack and close sequence the class expects and prints its failure text.
 * patchClaimedSizes, addHeaderFlag and localHeaderFlags read or edit fixed offsets of every local
 * header and central directory record, so tests can forge headers that disagree with the data.
 * Each test works in its own TempFolder and compares folder trees through treeOf, so a file
 * written outside the destination shows up as a difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>

#include <signal.h>
#include <sys/resource.h>

#include "catalogue/ZipUnpacker.h"
#include "catalogue/ZipWriter.h"
#include "platform/foundation/Files.h"
#include "tests/catalogue/BookArchives.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using catalogue::ZipUnpacker;
using catalogue::ZipWriter;
using testsupport::TempFolder;
using testsupport::treeOf;

namespace {

const std::string kPassword = "0123456789abcdef";

// Opens, unpacks with overwrite on, and closes whatever happened, so no test leaves the archive
// open. The && short-circuit skips unpackTo when opening fails.
bool unpack(const fs::path& archive, const fs::path& destination, const std::string& password = kPassword,
            catalogue::UnpackLimits limits = {}) {
  ZipUnpacker unpacker;
  unpacker.limits = limits;
  bool ok = unpacker.openWithPassword(archive, password) && unpacker.unpackTo(destination, true);
  unpacker.closeArchive();
  if (!ok) std::cerr << "unpack failed: " << unpacker.failure() << "\n";
  return ok;
}

// Rewrites the uncompressed size that the headers claim for every entry, in
// the local headers and in the central directory alike.
void patchClaimedSizes(const fs::path& archive, std::uint32_t claimed) {
  // The claim is written little-endian, byte i taking bits 8i to 8i+7, so 1000 (0x3E8) becomes E8
  // 03 00 00. The uncompressed-size field sits 22 bytes into a local header and 24 into a central
  // directory record.
  std::string bytes = *foundation::readFile(archive);
  auto patch = [&](std::string_view signature, std::size_t offset) {
    // Searching resumes 4 bytes past each match, just after the signature, so each record is
    // patched once.
    for (auto at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
      for (int i = 0; i < 4; ++i) bytes[at + offset + i] = static_cast<char>((claimed >> (8 * i)) & 0xff);
  };
  patch(std::string_view("PK\x03\x04", 4), 22);
  patch(std::string_view("PK\x01\x02", 4), 24);
  // The whole archive is rewritten, truncating the old file first.
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}

// Adds `flag` to the general-purpose flags of every entry, in the local
// headers and in the central directory alike.
void addHeaderFlag(const fs::path& archive, std::uint16_t flag) {
  std::string bytes = *foundation::readFile(archive);
  auto patch = [&](std::string_view signature, std::size_t offset) {
    for (auto at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
      // Flags are a little-endian 16-bit field, at offset 6 in a local header and 8 in a central
      // directory record. OR-ing keeps the flags already set, so a flag of 0x40 only touches the
      // low byte.
      bytes[at + offset] = static_cast<char>(bytes[at + offset] | (flag & 0xff));
      bytes[at + offset + 1] = static_cast<char>(bytes[at + offset + 1] | (flag >> 8));
    }
  };
  patch(std::string_view("PK\x03\x04", 4), 6);
  patch(std::string_view("PK\x01\x02", 4), 8);
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}

// The general-purpose flags of every local header.
std::vector<std::uint16_t> localHeaderFlags(const fs::path& archive) {
  const std::string bytes = *foundation::readFile(archive);
  std::vector<std::uint16_t> flags;
  const std::string_view signature("PK\x03\x04", 4);
  // The at + 8 bound stops a signature found in the last bytes of the file from reading a flag
  // field past its end.
  for (auto at = bytes.find(signature); at != std::string::npos && at + 8 <= bytes.size();
       at = bytes.find(signature, at + 4))
    flags.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at + 6]) |
                                               static_cast<unsigned char>(bytes[at + 7]) << 8));
  return flags;
}

// Masks in the general-purpose flag: bit 0 marks an encrypted entry, bit 3 means the sizes and CRC
// follow the data instead of sitting in the local header, and bit 6 marks strong encryption.
constexpr std::uint16_t kEncrypted = 1, kSizesAfterData = 8, kStrongEncryption = 0x40;

}  // namespace

TEST(ZipUnpacker, UnpacksWhatInfoZipWritesWithAPassword) {
  // Keys ending in a slash in expected are folders: chapters/ is listed because the unpacked tree
  // holds that folder. The 20000-byte chapter with a non-ASCII name covers compression and UTF-8
  // names, and the empty and one-byte files cover the smallest sizes.
  const std::map<std::string, std::string> files = {
      {"spine.plist", "<?xml"},
      {"chapters/第一章.txt", std::string(20000, 'a') + "第一章 正文"},
      {"empty.txt", ""},
      {"one.txt", "1"},
  };
  const std::map<std::string, std::string> expected = {
      {"chapters/", ""}, {"chapters/第一章.txt", files.at("chapters/第一章.txt")}, {"empty.txt", ""},
      {"one.txt", "1"},  {"spine.plist", "<?xml"}};
  struct Case {
    std::string label;
    std::vector<std::string> zipOptions;
  };
  // Each case writes the same files twice: deflated by default and stored through the -0 option,
  // so both decoding paths see encrypted data.
  const Case cases[] = {{"deflated", {}}, {"stored", {"-0"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder dir;
    const fs::path archive = dir.path() / "book.zip";
    ASSERT_TRUE(testsupport::writeArchiveWithInfoZip(archive, files, kPassword, c.zipOptions));
    // The fixture is what it claims: encrypted entries whose sizes follow their data.
    const auto flags = localHeaderFlags(archive);
    // any_of rather than all_of: one entry carrying both bits is enough to show the fixture mixes
    // encryption with trailing sizes.
    EXPECT_TRUE(std::any_of(flags.begin(), flags.end(), [](std::uint16_t f) {
      return (f & (kEncrypted | kSizesAfterData)) == (kEncrypted | kSizesAfterData);
    }));

    ASSERT_TRUE(unpack(archive, dir.path() / "out"));
    EXPECT_EQ(treeOf(dir.path() / "out"), expected);
    // Chapters are read by their owner, whoever runs the reader, and never run.
    const fs::perms perms = fs::status(dir.path() / "out" / "spine.plist").permissions();
    EXPECT_EQ(perms & fs::perms::owner_all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(perms & (fs::perms::group_exec | fs::perms::others_exec | fs::perms::sticky_bit), fs::perms::none);

    // Opening succeeds with a wrong or an empty password. The password is only tested when entries
    // are decrypted, so the refusal must come from unpackTo.
    ZipUnpacker wrong;
    ASSERT_TRUE(wrong.openWithPassword(archive, "fedcba9876543210"));
    EXPECT_FALSE(wrong.unpackTo(dir.path() / "wrong", true));
    ZipUnpacker none;
    ASSERT_TRUE(none.openWithPassword(archive, ""));
    EXPECT_FALSE(none.unpackTo(dir.path() / "none", true));
    EXPECT_NE(none.failure().find("no password"), std::string::npos) << none.failure();
  }
}

TEST(ZipUnpacker, UnpacksPasswordArchiveWithFoldersAndBackslashes) {
  TempFolder dir;
  const fs::path archive = dir.path() / "book.zip";
  {
    // The writer lives in its own block, so it is destroyed before unpacking reads the file.
    ZipWriter writer(archive, kPassword);
    ASSERT_TRUE(writer.addFolder("./"));  // the folder itself: nothing to make
    ASSERT_TRUE(writer.addFolder("images"));
    // A backslash separator and a leading ./ must both be normalised, giving chapters/1.txt and
    // spine.plist in the expected tree.
    ASSERT_TRUE(writer.addFile("chapters\\1.txt", "第一章"));
    ASSERT_TRUE(writer.addFile("./spine.plist", "<?xml"));
    ASSERT_TRUE(writer.addFile("empty.txt", ""));
    // The level changes just before the last file, so stored.txt is the entry meant to be stored
    // rather than deflated.
    writer.compressionLevel = 0;
    ASSERT_TRUE(writer.addFile("stored.txt", std::string(100000, 'z')));
    ASSERT_TRUE(writer.close());
  }
  ASSERT_TRUE(unpack(archive, dir.path() / "out"));
  const std::map<std::string, std::string> expected = {
      {"chapters/", ""},      {"chapters/1.txt", "第一章"}, {"empty.txt", ""},
      {"images/", ""},        {"spine.plist", "<?xml"},     {"stored.txt", std::string(100000, 'z')}};
  EXPECT_EQ(treeOf(dir.path() / "out"), expected);
}

TEST(ZipUnpacker, OverwriteFlagDecidesWhetherExistingFilesAreReplaced) {
  TempFolder dir;
  const fs::path archive = dir.path() / "a.zip";
  ASSERT_TRUE(testsupport::writeArchive(archive, {{"x.txt", "new"}}, kPassword));
  // The destination already holds x.txt with other content. Overwrite false must keep it, and a
  // second unpackTo with true on the same open unpacker must replace it.
  ASSERT_TRUE(foundation::writeFileAtomically(dir.path() / "out" / "x.txt", "old"));

  ZipUnpacker unpacker;
  ASSERT_TRUE(unpacker.openWithPassword(archive, kPassword));
  ASSERT_TRUE(unpacker.unpackTo(dir.path() / "out", false));
  EXPECT_EQ(foundation::readFile(dir.path() / "out" / "x.txt"), "old");
  ASSERT_TRUE(unpacker.unpackTo(dir.path() / "out", true)) << unpacker.failure();
  EXPECT_EQ(foundation::readFile(dir.path() / "out" / "x.txt"), "new");
}

TEST(ZipUnpacker, EntryNamesAreConfinedToTheirFolder) {
  struct Case {
    std::string name;
    std::optional<std::string> path;
  };
  // Backslashes become slashes, ./ and doubled slashes vanish and a trailing slash is dropped, so
  // ./a//b/ gives a/b and ./ names the destination itself. Each .. component in these cases is
  // refused, even a/.. that stays inside, while ..hidden is an ordinary name. Empty names,
  // absolute paths and control characters are refused too.
  const Case cases[] = {
      {"a/b.txt", "a/b.txt"},  {"a\\b.txt", "a/b.txt"}, {"./a//b/", "a/b"},   {"dir/", "dir"},
      {"./", ""},              {"..", std::nullopt},     {"../x", std::nullopt}, {"a/../../x", std::nullopt},
      {"a/..", std::nullopt},  {"/etc/x", std::nullopt}, {"\\etc\\x", std::nullopt}, {"a\\..\\x", std::nullopt},
      {"", std::nullopt},      {"a/\x01.txt", std::nullopt}, {"..hidden/x", "..hidden/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(catalogue::confinedEntryPath(c.name), c.path) << c.name;
}

TEST(ZipUnpacker, RefusesHostileOrDamagedArchivesBeforeWritingOutsideTheFolder) {
  struct Case {
    std::string label;
    std::function<void(const fs::path& archive)> make;
    std::string password = kPassword;
    catalogue::UnpackLimits limits = {};
    bool byHeaders = false;  // refused on what the headers say, before anything is written
  };
  // Every generated archive starts with the harmless ok.txt, so a byHeaders case must refuse
  // before even that first good entry is written.
  auto withEntries = [](std::vector<std::pair<std::string, std::string>> entries) {
    return [entries](const fs::path& archive) {
      ZipWriter writer(archive, kPassword);
      writer.addFile("ok.txt", "fine");
      for (const auto& [name, bytes] : entries) writer.addFile(name, bytes);
      ASSERT_TRUE(writer.close());
    };
  };
  // 1 << 20 is 1048576 bytes. The entry-cap case writes 2 MiB against a 1 MiB cap, and the
  // total-cap case three 1 MiB files against 2 << 20 (2 MiB), so the third file pushes the total
  // over.
  const std::string megabyte(1 << 20, '\0');
  const Case cases[] = {
      {"parent", withEntries({{"../x", "evil"}}), kPassword, {}, true},
      {"absolute", withEntries({{"/etc/x", "evil"}}), kPassword, {}, true},
      {"climbs back out", withEntries({{"a/../../x", "evil"}}), kPassword, {}, true},
      {"symlink",
       [](const fs::path& archive) {
         ZipWriter writer(archive, kPassword);
         // The link points at the folder holding the archive, outside the destination, and the
         // next entry tries to write through it.
         writer.addSymlink("link", archive.parent_path().string());
         writer.addFile("link/x", "evil");
         ASSERT_TRUE(writer.close());
       },
       kPassword, {}, true},
      {"wrong password", withEntries({{"b.txt", std::string(5000, 'b')}}), "fedcba9876543210"},
      {"truncated",
       [&](const fs::path& archive) {
         withEntries({{"b.txt", std::string(50000, 'b')}})(archive);
         // Cutting the file in half drops its end, where the central directory lies.
         fs::resize_file(archive, fs::file_size(archive) / 2);
       }},
      {"damaged data",
       [&](const fs::path& archive) {
         withEntries({{"b.txt", std::string(50000, 'b')}})(archive);
         std::string bytes = *foundation::readFile(archive);
         // One byte, 20 past the first place the name b.txt appears, is XOR-ed with 0x55.
         bytes[bytes.find("b.txt") + 20] ^= 0x55;
         std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
       }},
      {"entry over the cap", withEntries({{"bomb", megabyte + megabyte}}), kPassword, {.maxEntryBytes = 1 << 20}, true},
      {"total over the cap", withEntries({{"a", megabyte}, {"b", megabyte}, {"c", megabyte}}), kPassword,
       {.maxTotalBytes = 2 << 20}, true},
      {"header claims less than it holds",
       [&](const fs::path& archive) {
         ZipWriter writer(archive, kPassword);
         writer.addFile("bomb", megabyte);
         ASSERT_TRUE(writer.close());
         // The entry holds 1 MiB, but every header now claims 10 bytes. byHeaders stays false, so
         // output may exist as long as it stays under nest/.
         patchClaimedSizes(archive, 10);
       }},
      {"header claims more than it holds",
       [&](const fs::path& archive) {
         ZipWriter writer(archive, kPassword);
         writer.addFile("small", "tiny");
         ASSERT_TRUE(writer.close());
         // Here the claim of 1000 bytes exceeds the 4 bytes really stored.
         patchClaimedSizes(archive, 1000);
       }},
      {"not a zip", [](const fs::path& archive) { std::ofstream(archive) << "plain text"; }, kPassword, {}, true},
      {"an encryption other than the zip password",
       [&](const fs::path& archive) {
         withEntries({})(archive);
         // 0x40 sets the strong-encryption bit on every entry, which must be refused even with the
         // right zip password.
         addHeaderFlag(archive, kStrongEncryption);
       },
       kPassword, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder dir;
    const fs::path archive = dir.path() / "archive.zip";
    const fs::path out = dir.path() / "nest" / "out";
    c.make(archive);
    // The tree is taken after the archive is built, so the archive itself is part of before, and
    // any change outside nest/ counts as a misplaced write.
    const auto before = treeOf(dir.path());
    EXPECT_FALSE(unpack(archive, out, c.password, c.limits));
    auto after = treeOf(dir.path());
    // Whatever was written stays inside the destination.
    std::erase_if(after, [](const auto& item) { return item.first.starts_with("nest/"); });
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists("/etc/x"));
    // A file holding evil means a hostile entry was written, even if it landed inside the
    // destination.
    for (const auto& [path, bytes] : treeOf(out)) EXPECT_NE(bytes, "evil") << path;
    if (c.byHeaders) {
      EXPECT_FALSE(fs::exists(out));
    }
  }
}

TEST(ZipUnpacker, OpeningAMissingArchiveFailsAndCloseIsHarmless) {
  TempFolder dir;
  ZipUnpacker unpacker;
  EXPECT_FALSE(unpacker.openWithPassword(dir.path() / "missing.zip", kPassword));
  // After a failed open, unpacking and closing must fail too, and no destination folder may be
  // created.
  EXPECT_FALSE(unpacker.unpackTo(dir.path() / "out", true));
  EXPECT_FALSE(unpacker.closeArchive());
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

TEST(ZipUnpacker, AWriteThatFailsHalfwayIsAFailure) {
  // A file size limit makes writes fail past it, as a full disk does.
  TempFolder dir;
  const fs::path archive = dir.path() / "book.zip";
  ASSERT_TRUE(testsupport::writeArchive(archive, {{"chapter.txt", std::string(300000, 'c')}}, kPassword));
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Ignoring SIGXFSZ makes a write past the limit return an error instead of raising a signal that
  // ends the process.
  const auto previousSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // 100000 bytes is below the 300000-byte chapter, so the write breaks partway.
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ZipUnpacker unpacker;
  const bool ok = unpacker.openWithPassword(archive, kPassword) && unpacker.unpackTo(dir.path() / "out", true);
  // The limit and the signal disposition are restored before any expectation, so a failing check
  // cannot leave them in force for later tests.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previousSignal);
  EXPECT_FALSE(ok);
  EXPECT_NE(unpacker.failure().find("cannot write chapter.txt"), std::string::npos) << unpacker.failure();
}
