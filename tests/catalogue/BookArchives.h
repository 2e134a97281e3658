#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The archive password the application is configured with.
std::string archivePassword();

// The files of a small book: spine.plist, spineTitle.plist and its chapters.
std::map<std::string, std::string> bookFiles(const std::string& title, int chapters = 3);

// Writes a password zip of `files` (entry name -> bytes) at `archive`.
bool writeArchive(const std::filesystem::path& archive, const std::map<std::string, std::string>& files,
                  const std::string& password = archivePassword());

// Writes `files` as Info-ZIP's `zip -r -P` archives them (encrypted entries
// with their sizes in data descriptors after the data); `options` go to zip
// as well (e.g. "-0" to store). False when zip failed.
bool writeArchiveWithInfoZip(const std::filesystem::path& archive, const std::map<std::string, std::string>& files,
                             const std::string& password = archivePassword(),
                             const std::vector<std::string>& options = {});

// Every file under `root` with its bytes, by path relative to `root`
// (folders appear with a trailing "/" and no bytes).
std::map<std::string, std::string> treeOf(const std::filesystem::path& root);

}  // namespace testsupport
