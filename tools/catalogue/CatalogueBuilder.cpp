/*
 * Builds a complete catalogue in a sibling staging folder and swaps it into place.
 * `buildCatalogue` validates the output path and host, then runs a Builder. The Builder writes
 * each book's cover and archive, which fills its per-book list items and the index. It then writes
 * the XML documents, which reuse those items, and the index last. Only after a full build is the
 * old catalogue moved aside, the staging folder moved in and the old copy removed. On a failed
 * move the old copy is put back.
 */
#include "tools/catalogue/CatalogueBuilder.h"

#include <algorithm>
#include <map>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tools/catalogue/BookArchive.h"
#include "tools/catalogue/CatalogueDocuments.h"
#include "tools/catalogue/CatalogueIndex.h"
#include "platform/graphics/ImageCodec.h"
#include "tools/imagegen/Cover.h"

namespace fs = std::filesystem;

namespace {

// Names the folder under the staging root and the path in every base URL. Since `index_.basePath`
// is never set, the index keeps its default base path.
constexpr const char* kBasePath = "tovrelle";

struct Staging {
  fs::path root;
  fs::path base() const { return root / kBasePath; }
  fs::path xml() const { return base() / "xml"; }
};

class Builder {
 public:
  Builder(const CatalogueSource& source, const CatalogueBuildOptions& options, Staging staging)
      : source_(source), options_(options), staging_(std::move(staging)),
        baseUrl_("http://" + options.hostAndPort + "/" + kBasePath + "/") {}

  // Order matters: `writeDocuments` reads the items that `writeBooks` stored, and index.json is
  // written last. The first failure stops the build with `error` set.
  bool run(std::string& error) {
    if (!makeFolders(error) || !writeBooks(error) || !writeDocuments(error)) return false;
    if (!source_.appsPage.empty() && !write(staging_.root / "apps.html", source_.appsPage, error)) return false;
    return write(staging_.root / "index.json", index_.toJson(), error);
  }

 private:
  bool makeFolders(std::string& error) {
    for (const auto& folder : {staging_.xml(), staging_.base() / "books", staging_.base() / "covers"}) {
      if (!foundation::makeFolders(folder)) {
        error = folder.string() + ": cannot be created";
        return false;
      }
    }
    return true;
  }

  // Each file is written atomically, so a failed write leaves no partly written file under that
  // name.
  bool write(const fs::path& file, std::string_view bytes, std::string& error) {
    if (foundation::writeFileAtomically(file, bytes)) return true;
    error = file.string() + ": cannot be written";
    return false;
  }

  bool writeBooks(std::string& error) {
    for (const auto& book : source_.books) {
      // The same drawing as the built-in books' covers.
      const graphics::Bitmap drawn = imagegen::drawBookCover(book.title);
      // The encoded cover bytes are used twice: as covers/<id>.jpg and as cover.jpg inside the
      // book's archive.
      auto cover = graphics::codec::encodeJPEG(drawn.cairoSurface(), 88);
      if (!cover) {
        error = book.title + ": the cover could not be drawn";
        return false;
      }
      const std::string coverName = "covers/" + book.id + ".jpg";
      const std::string archiveName = "books/" + book.id + ".zip";
      if (!write(staging_.base() / coverName, *cover, error) ||
          !writeBookArchive(book, *cover, staging_.base() / archiveName, options_.secrets, error))
        return false;
      // Items are keyed by book id. A later book with the same id replaces the map entry used by
      // the documents, while the index keeps an entry for each book.
      items_[book.id] = listItem(book, baseUrl_ + archiveName, baseUrl_ + coverName);
      index_.books.push_back({book.title, book.author, book.description, book.tags, items_[book.id]});
    }
    return true;
  }

  // The id stays plain. Address, description, cover address, author and title are each encrypted
  // with the catalogue key, in the field order of BookListItem.
  BookListItem listItem(const SourceBook& book, const std::string& url, const std::string& image) const {
    const auto& key = options_.secrets.catalogueKey;
    return {book.id,
            encryptValue(url, key),
            encryptValue(book.description, key),
            encryptValue(image, key),
            encryptValue(book.author, key),
            encryptValue(book.title, key)};
  }

  // Every pointer comes from `source_.books`, all of which `writeBooks` stored, so `operator[]`
  // finds an existing item.
  std::vector<BookListItem> itemsOf(const std::vector<const SourceBook*>& books) {
    std::vector<BookListItem> items;
    for (const auto* book : books) items.push_back(items_[book->id]);
    return items;
  }

  bool writeDocuments(std::string& error) {
    std::vector<const SourceBook*> all;
    for (const auto& book : source_.books) all.push_back(&book);
    // The newest list holds every book in source order.
    if (!write(staging_.xml() / "zuixin.xml", bookListDocument(itemsOf(all)), error)) return false;

    std::vector<TopicItem> topics;
    for (const auto& topic : source_.topics) {
      topics.push_back({topic.id, topic.name});
      std::vector<const SourceBook*> members;
      // A topic's books are those whose `topics` contain its id, in source order. A topic with no
      // books still gets a file with an empty list.
      for (const auto& book : source_.books)
        if (std::find(book.topics.begin(), book.topics.end(), topic.id) != book.topics.end())
          members.push_back(&book);
      if (!write(staging_.xml() / ("zt" + topic.id + ".xml"), bookListDocument(itemsOf(members)), error))
        return false;
    }
    if (!write(staging_.xml() / "allzt.xml", topicsDocument(topics), error)) return false;

    if (!write(staging_.xml() / "alltag.xml", tagsDocument(tagItems()), error)) return false;

    foundation::Array keywords(source_.hotKeywords.begin(), source_.hotKeywords.end());
    // Hot keywords are written as an XML property list of strings, not as an item document.
    return write(staging_.xml() / "hotkeywords.xml", foundation::propertyListToXml(foundation::Value(keywords)),
                 error);
  }

  // Every tag once, in the order the newest list first shows it.
  std::vector<TagItem> tagItems() const {
    std::vector<TagItem> tags;
    std::vector<std::string> seen;
    const auto& key = options_.secrets.catalogueKey;
    for (const auto& book : source_.books) {
      for (const auto& tag : book.tags) {
        // Linear search over the tags already seen keeps the first appearance and its position.
        if (std::find(seen.begin(), seen.end(), tag) != seen.end()) continue;
        seen.push_back(tag);
        // A tag such as "a b" gets the address base URL + "tags.php?tag=a%20b". Both the name and
        // the address are then encrypted.
        tags.push_back({encryptValue(tag, key), encryptValue(baseUrl_ + "tags.php?tag=" + percentEscape(tag), key)});
      }
    }
    return tags;
  }

  const CatalogueSource& source_;
  const CatalogueBuildOptions& options_;
  Staging staging_;
  std::string baseUrl_;
  std::map<std::string, BookListItem> items_;
  CatalogueIndex index_;
};

// The host goes into every address the documents hold: a name or address and
// an optional port, nothing that could end or bend a URL.
bool isPlainHostAndPort(const std::string& host) {
  // Accepts letters, digits, '.', '-', ':' and the brackets of an IPv6 literal, at most 255
  // characters. Characters such as '/', '?', '#', '@' or spaces are rejected.
  return !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
  });
}

// Only an empty folder or an earlier catalogue may be replaced.
bool mayReplace(const fs::path& out) {
  // A missing folder can simply be created. An unlistable one is refused.
  if (!foundation::fileExists(out)) return true;
  auto names = foundation::listFolder(out);
  // Replacement is allowed only for an empty folder or one holding index.json.
  return names && (names->empty() || foundation::fileExists(out / "index.json"));
}

}  // namespace

bool buildCatalogue(const CatalogueSource& source, const fs::path& outFolder, const CatalogueBuildOptions& options,
                    std::string& error) {
  fs::path out = outFolder.lexically_normal();
  // "books/" normalizes to a path with no file name, so the parent "books" is used instead.
  if (!out.has_filename()) out = out.parent_path();
  // The filesystem root and "." or ".." are refused, because the staging and previous folders are
  // named as siblings of `out`.
  if (out.empty() || out == out.root_path() || out.filename() == "." || out.filename() == "..") {
    error = "no output folder given";
    return false;
  }
  if (!isPlainHostAndPort(options.hostAndPort)) {
    error = "the host \"" + options.hostAndPort + "\" is not a plain host[:port]";
    return false;
  }
  if (!mayReplace(out)) {
    error = out.string() + ": exists and is not a catalogue; not replacing it";
    return false;
  }
  Staging staging{fs::path(out.string() + ".building")};
  // Leftovers from an interrupted build are cleared so the new build starts empty.
  foundation::removeAll(staging.root);
  Builder builder(source, options, staging);
  if (!builder.run(error)) {
    foundation::removeAll(staging.root);
    return false;
  }
  const fs::path previous(out.string() + ".previous");
  foundation::removeAll(previous);
  // The current catalogue is moved aside rather than deleted, so it can be restored if the next
  // move fails.
  if (foundation::fileExists(out) && !foundation::moveItem(out, previous)) {
    error = out.string() + ": the earlier catalogue cannot be moved aside";
    foundation::removeAll(staging.root);
    return false;
  }
  if (!foundation::moveItem(staging.root, out)) {
    // Puts the earlier catalogue back. When `out` did not exist before, there is nothing under
    // `previous` to move.
    foundation::moveItem(previous, out);
    error = out.string() + ": the new catalogue cannot be moved into place";
    foundation::removeAll(staging.root);
    return false;
  }
  // The earlier catalogue is removed only once the new one is in place.
  foundation::removeAll(previous);
  return true;
}
