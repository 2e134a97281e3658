#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The hand-written source of a catalogue:
//   topics.json       [{"id": "1", "name": "...", "description": "..."}, ...]
//   hotkeywords.json  ["...", ...]
//   books/<folder>/book.json  {"title", "author", "description", "topics": ["1"],
//                              "tags": [...], "encryptedChapterList": bool,
//                              optional "id", "status", "added" (date text)}
//   books/<folder>/spine.plist, spineTitle.plist (plain XML property lists of
//   strings) and the chapter files that spine.plist names.
//   apps.html         (optional) the page of our other applications

struct SourceTopic {
  std::string id;
  std::string name;
  std::string description;
};

struct SourceBook {
  std::filesystem::path folder;
  std::string id;
  std::string title;
  std::string author;
  std::string description;
  std::string status;
  // Orders the newest list, latest first; books without it come last.
  std::string added;
  std::vector<std::string> topics;
  std::vector<std::string> tags;
  bool encryptedChapterList = false;
  std::vector<std::string> spine;
  std::vector<std::string> spineTitle;
};

struct CatalogueSource {
  std::vector<SourceTopic> topics;
  std::vector<std::string> hotKeywords;
  // In the order of the newest list.
  std::vector<SourceBook> books;
  // The other-applications page, UTF-8 HTML; empty when the source has none.
  std::string appsPage;
};

// Reads and checks a whole source folder: every title must be usable as a
// folder name on the reader's device, every chapter file must exist inside
// its book folder as UTF-8 text, every topic a book names must exist. On
// failure `error` says what and where.
std::optional<CatalogueSource> readCatalogueSource(const std::filesystem::path& folder, std::string& error);

// Identifiers stand unescaped in addresses ("zt%@.xml"): letters, digits, "-", "_".
bool isPlainIdentifier(const std::string& id);
