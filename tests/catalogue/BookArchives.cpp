/*
 * Builds test books and archives on disk and reads folders back for comparison. bookFiles lays out
 * chapter texts with two property lists that name them in order. writeArchive packs such a
 * name-to-bytes map with the application's zip writer, and writeArchiveWithInfoZip packs it with
 * the external zip program. treeOf turns an unpacked folder back into the same map form, so the
 * result can be compared with what was packed.
 */
#include "tests/catalogue/BookArchives.h"

#include "catalogue/ZipWriter.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/Programs.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace testsupport {

// An empty string when the configuration has no archive password.
std::string archivePassword() { return foundation::Config::string("archivePassword", ""); }

std::map<std::string, std::string> bookFiles(const std::string& title, int chapters) {
  foundation::Array spine, titles;
  std::map<std::string, std::string> files;
  // Chapters count from 1: with 3, the spine lists chapters/1.txt to chapters/3.txt, and each text
  // carries the book title so different books differ.
  for (int i = 1; i <= chapters; ++i) {
    const std::string file = "chapters/" + std::to_string(i) + ".txt";
    spine.push_back(file);
    titles.push_back("第" + std::to_string(i) + "章");
    files[file] = title + " 第" + std::to_string(i) + "章 正文。\n";
  }
  files["spine.plist"] = foundation::propertyListToXml(spine);
  files["spineTitle.plist"] = foundation::propertyListToXml(titles);
  return files;
}

bool writeArchive(const fs::path& archive, const std::map<std::string, std::string>& files,
                  const std::string& password) {
  foundation::makeFolders(archive.parent_path());
  catalogue::ZipWriter writer(archive, password);
  for (const auto& [name, bytes] : files) {
    // Returns false at the first entry the writer refuses; close() is then not reached.
    if (!writer.addFile(name, bytes)) return false;
  }
  return writer.close();
}

bool writeArchiveWithInfoZip(const fs::path& archive, const std::map<std::string, std::string>& files,
                             const std::string& password, const std::vector<std::string>& options) {
  TempFolder staging;
  for (const auto& [name, bytes] : files) {
    if (!foundation::writeFileAtomically(staging.path() / name, bytes)) return false;
  }
  foundation::makeFolders(archive.parent_path());
  // zip runs inside the staging folder on ".", so entry names are relative to it; that working
  // directory is why the archive path is made absolute.
  std::vector<std::string> command = {"zip", "-q", "-r", "-P", password};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back(fs::absolute(archive).string());
  command.push_back(".");
  return runProgram(command, staging.path()) == 0;
}

std::map<std::string, std::string> treeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string relative = fs::relative(it->path(), root).string();
    // Symlinks are recorded by their target, not followed. An unreadable file gets a marker
    // instead of stopping the walk, and an iteration error ends the walk with what was gathered.
    if (it->is_symlink()) tree[relative] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) tree[relative + "/"] = "";
    else tree[relative] = foundation::readFile(it->path()).value_or("<unreadable>");
  }
  return tree;
}

}  // namespace testsupport
