/*
 * Reads a catalogue's hand-written source folder into a CatalogueSource and checks it, stopping at
 * the first problem with `error` naming the file and the fault. readCatalogueSource reads
 * topics.json and hotkeywords.json, then every subfolder of books through readBook. readBook
 * parses book.json and, through readChapters, the two spine property lists and each chapter file.
 * Checks that span books (unique titles and ids, known topics) run once all are read, so topics
 * must already be loaded. The optional apps page comes next; then books without an id get numbers
 * and the list is sorted newest first.
 */
#include "tools/catalogue/CatalogueSource.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::optional<json> readJson(const fs::path& file, std::string& error) {
  auto bytes = foundation::readFile(file);
  if (!bytes) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  // Parsing without exceptions turns a syntax error into a discarded value, which is checked next,
  // instead of a throw out of the reader.
  json doc = json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = file.string() + ": not valid JSON";
    return std::nullopt;
  }
  return doc;
}

// A missing optional text reads as empty; a present one must be a string.
bool readText(const json& object, const char* key, bool required, std::string& out, std::string& error,
              const std::string& where) {
  auto it = object.find(key);
  // A null counts as absent only for an optional key. A null under a required key falls through to
  // the "must be a string" error.
  if (it == object.end() || (it->is_null() && !required)) {
    if (required) error = where + ": \"" + key + "\" is missing";
    return !required;
  }
  if (!it->is_string()) {
    error = where + ": \"" + key + "\" must be a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Items are appended after any that `out` already holds. On a non-string item it returns false
// with the earlier items already added, which callers drop as they abort.
bool readTextList(const json& value, std::vector<std::string>& out, std::string& error, const std::string& what) {
  if (!value.is_array()) {
    error = what + " must be an array of strings";
    return false;
  }
  for (const auto& item : value) {
    if (!item.is_string()) {
      error = what + " must be an array of strings";
      return false;
    }
    out.push_back(item.get<std::string>());
  }
  return true;
}

std::optional<std::vector<std::string>> readStringPlist(const fs::path& file, std::string& error) {
  auto value = foundation::readPropertyListFile(file);
  // A file that cannot be read or parsed gets the same error as one whose root is not an array.
  const auto* array = value ? value->asArray() : nullptr;
  if (!array) {
    error = file.string() + ": not a property list whose root is an array";
    return std::nullopt;
  }
  std::vector<std::string> strings;
  for (const auto& item : *array) {
    const auto* text = item.asString();
    if (!text) {
      error = file.string() + ": every entry must be a string";
      return std::nullopt;
    }
    strings.push_back(*text);
  }
  return strings;
}

// A chapter path relative to the book folder: safe components only, so that
// neither this build nor the reader's unpacker can be led outside the folder.
bool isSafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  // Each slash-separated component goes to isSafePathComponent, including the empty one after a
  // trailing or doubled slash. For example, "part/1.html" checks "part" and then "1.html", and
  // start moving past the end stops the loop.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (!foundation::isSafePathComponent(std::string_view(path).substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

bool readChapters(SourceBook& book, std::string& error) {
  auto spine = readStringPlist(book.folder / "spine.plist", error);
  if (!spine) return false;
  auto titles = readStringPlist(book.folder / "spineTitle.plist", error);
  if (!titles) return false;
  const std::string where = book.folder.string();
  if (spine->empty()) {
    error = where + ": spine.plist lists no chapter";
    return false;
  }
  if (spine->size() != titles->size()) {
    error = where + ": spine.plist and spineTitle.plist differ in length";
    return false;
  }
  std::set<std::string> seen;
  for (const auto& chapter : *spine) {
    // Beyond the path rules, a chapter entry may not name either spine list or the cover, so it
    // never points at one of the book's own metadata files.
    if (!isSafeRelativePath(chapter) || chapter == "spine.plist" || chapter == "spineTitle.plist" ||
        chapter == "cover.jpg") {
      error = where + ": chapter path \"" + chapter + "\" is not a plain path inside the book folder";
      return false;
    }
    if (!seen.insert(chapter).second) {
      error = where + ": chapter \"" + chapter + "\" is listed twice";
      return false;
    }
    auto text = foundation::readFile(book.folder / chapter);
    // A path that names a folder is refused as missing, as is one that cannot be read.
    if (!text || foundation::isFolder(book.folder / chapter)) {
      error = where + ": chapter file \"" + chapter + "\" is missing";
      return false;
    }
    if (!foundation::text::isValidUtf8(*text)) {
      error = where + ": chapter file \"" + chapter + "\" is not UTF-8 text";
      return false;
    }
  }
  // The lists are stored only after every chapter has passed. They have the same length, so an
  // index into one also fits the other.
  book.spine = std::move(*spine);
  book.spineTitle = std::move(*titles);
  return true;
}

std::optional<SourceBook> readBook(const fs::path& folder, std::string& error) {
  const fs::path file = folder / "book.json";
  auto doc = readJson(file, error);
  if (!doc) return std::nullopt;
  const std::string where = file.string();
  if (!doc->is_object()) {
    error = where + ": must be a JSON object";
    return std::nullopt;
  }
  SourceBook book;
  book.folder = folder;
  // The chain stops at the first failure, so `error` names only that key. Optional id, status and
  // added stay empty when absent.
  if (!readText(*doc, "title", true, book.title, error, where) ||
      !readText(*doc, "author", true, book.author, error, where) ||
      !readText(*doc, "description", true, book.description, error, where) ||
      !readText(*doc, "id", false, book.id, error, where) ||
      !readText(*doc, "status", false, book.status, error, where) ||
      !readText(*doc, "added", false, book.added, error, where))
    return std::nullopt;
  // The title names the archive and the book folder on the reader's device.
  if (!foundation::isSafePathComponent(book.title)) {
    error = where + ": the title \"" + book.title + "\" cannot stand as a folder name";
    return std::nullopt;
  }
  // An id is optional here; an empty one is filled in later by assignIds.
  if (!book.id.empty() && !isPlainIdentifier(book.id)) {
    error = where + ": \"id\" may hold only letters, digits, \"-\" and \"_\"";
    return std::nullopt;
  }
  // Topics are only read as strings here. checkBooks later checks, after all books are read, that
  // each one names a topic in topics.json.
  if (doc->contains("topics") && !readTextList((*doc)["topics"], book.topics, error, where + ": \"topics\""))
    return std::nullopt;
  if (doc->contains("tags") && !readTextList((*doc)["tags"], book.tags, error, where + ": \"tags\""))
    return std::nullopt;
  // The tag list may be empty, but no tag in it may be the empty string.
  if (std::any_of(book.tags.begin(), book.tags.end(), [](const auto& tag) { return tag.empty(); })) {
    error = where + ": a tag is empty";
    return std::nullopt;
  }
  // When absent, the flag keeps its default of false. When present, it must be a JSON boolean, not
  // 0, 1 or "true".
  if (auto it = doc->find("encryptedChapterList"); it != doc->end()) {
    if (!it->is_boolean()) {
      error = where + ": \"encryptedChapterList\" must be true or false";
      return std::nullopt;
    }
    book.encryptedChapterList = it->get<bool>();
  }
  // Chapter files are read last, only after every field of book.json has passed.
  if (!readChapters(book, error)) return std::nullopt;
  return book;
}

bool readTopics(const fs::path& folder, CatalogueSource& source, std::string& error) {
  const fs::path file = folder / "topics.json";
  auto doc = readJson(file, error);
  if (!doc) return false;
  if (!doc->is_array()) {
    error = file.string() + ": must be an array of topics";
    return false;
  }
  std::set<std::string> ids;
  // Topics keep their file order. Each needs a plain, unique id and a name; the description is
  // optional.
  for (const auto& item : *doc) {
    SourceTopic topic;
    if (!item.is_object()) {
      error = file.string() + ": every topic must be an object";
      return false;
    }
    if (!readText(item, "id", true, topic.id, error, file.string()) ||
        !readText(item, "name", true, topic.name, error, file.string()) ||
        !readText(item, "description", false, topic.description, error, file.string()))
      return false;
    if (!isPlainIdentifier(topic.id)) {
      error = file.string() + ": topic id \"" + topic.id + "\" may hold only letters, digits, \"-\" and \"_\"";
      return false;
    }
    if (!ids.insert(topic.id).second) {
      error = file.string() + ": topic id \"" + topic.id + "\" is used twice";
      return false;
    }
    source.topics.push_back(std::move(topic));
  }
  return true;
}

bool readHotKeywords(const fs::path& folder, CatalogueSource& source, std::string& error) {
  const fs::path file = folder / "hotkeywords.json";
  auto doc = readJson(file, error);
  return doc && readTextList(*doc, source.hotKeywords, error, file.string());
}

bool readAppsPage(const fs::path& folder, CatalogueSource& source, std::string& error) {
  const fs::path file = folder / "apps.html";
  // A missing apps.html is not an error, and appsPage then stays empty.
  if (!foundation::fileExists(file)) return true;
  auto text = foundation::readFile(file);
  if (!text || !foundation::text::isValidUtf8(*text)) {
    error = file.string() + ": cannot be read as UTF-8 text";
    return false;
  }
  source.appsPage = std::move(*text);
  return true;
}

// Books that carry no id of their own get the smallest free number.
void assignIds(std::vector<SourceBook>& books) {
  std::set<std::string> taken;
  for (const auto& book : books) taken.insert(book.id);
  int next = 1;
  for (auto& book : books) {
    if (!book.id.empty()) continue;
    while (taken.count(std::to_string(next))) ++next;
    book.id = std::to_string(next++);
    taken.insert(book.id);
  }
}

// This runs before assignIds, so only explicit ids are compared. Titles are compared exactly, as
// text.
bool checkBooks(const CatalogueSource& source, std::string& error) {
  std::set<std::string> topicIds, titles, ids;
  for (const auto& topic : source.topics) topicIds.insert(topic.id);
  for (const auto& book : source.books) {
    if (!titles.insert(book.title).second) {
      error = book.folder.string() + ": the title \"" + book.title + "\" is used by another book";
      return false;
    }
    if (!book.id.empty() && !ids.insert(book.id).second) {
      error = book.folder.string() + ": the id \"" + book.id + "\" is used by another book";
      return false;
    }
    for (const auto& topic : book.topics) {
      if (!topicIds.count(topic)) {
        error = book.folder.string() + ": topic \"" + topic + "\" is not in topics.json";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool isPlainIdentifier(const std::string& id) {
  // The id must be 1 to 64 ASCII letters, digits, "-" or "_". A space, a dot or any non-ASCII byte
  // fails.
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

std::optional<CatalogueSource> readCatalogueSource(const fs::path& folder, std::string& error) {
  CatalogueSource source;
  if (!readTopics(folder, source, error) || !readHotKeywords(folder, source, error)) return std::nullopt;
  auto names = foundation::listFolder(folder / "books");
  if (!names) {
    error = (folder / "books").string() + ": cannot be listed";
    return std::nullopt;
  }
  // Entries of books that are not folders are skipped. Every folder must hold a valid book, or the
  // whole read fails.
  for (const auto& name : *names) {
    if (!foundation::isFolder(folder / "books" / name)) continue;
    auto book = readBook(folder / "books" / name, error);
    if (!book) return std::nullopt;
    source.books.push_back(std::move(*book));
  }
  if (!checkBooks(source, error)) return std::nullopt;
  if (!readAppsPage(folder, source, error)) return std::nullopt;
  assignIds(source.books);
  // Newest first; books without a date keep their folder order after the dated ones.
  std::stable_sort(source.books.begin(), source.books.end(), [](const SourceBook& a, const SourceBook& b) {
    // Dated books come before undated ones. Dates are compared as plain text in descending order,
    // so only a form whose text order matches time order, such as zero-padded year-month-day,
    // sorts by time. The stable sort keeps the listing order among equal dates and among undated
    // books.
    if (a.added.empty() != b.added.empty()) return !a.added.empty();
    return a.added > b.added;
  });
  return source;
}
