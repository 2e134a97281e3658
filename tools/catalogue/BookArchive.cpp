/*
 * Writes one book as a password-protected zip archive. The two chapter lists are built first as
 * property lists, each optionally encrypted and Base64-encoded. The archive then gets the two
 * lists, the cover and every spine chapter read from the book folder, in that order. Any failure
 * stops the writing and fills `error`.
 */
#include "tools/catalogue/BookArchive.h"

#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "catalogue/ZipWriter.h"

std::string chapterListFile(const std::vector<std::string>& entries, bool encrypted, std::string_view key) {
  foundation::Array array(entries.begin(), entries.end());
  const std::string plist = foundation::propertyListToXml(foundation::Value(std::move(array)));
  // Unencrypted lists are the plain XML. An encryption failure yields an empty string, which
  // `writeBookArchive` treats as an error.
  if (!encrypted) return plist;
  auto sealed = AES256EncryptWithKey(plist, key);
  return sealed ? Base64Codec::encodeBase64(*sealed) : std::string();
}

bool writeBookArchive(const SourceBook& book, std::string_view coverJpeg,
                      const std::filesystem::path& archive, const CatalogueSecrets& secrets, std::string& error) {
  const std::string spine = chapterListFile(book.spine, book.encryptedChapterList, secrets.chapterListKey);
  const std::string titles = chapterListFile(book.spineTitle, book.encryptedChapterList, secrets.chapterListKey);
  if (spine.empty() || titles.empty()) {
    error = book.title + ": the chapter lists could not be written";
    return false;
  }
  // Every entry added through this writer is protected with the archive password.
  catalogue::ZipWriter zip(archive, secrets.archivePassword);
  if (!zip.isOpen()) {
    error = archive.string() + ": cannot be created";
    return false;
  }
  bool written = zip.addFile("spine.plist", spine) && zip.addFile("spineTitle.plist", titles) &&
                 zip.addFile("cover.jpg", coverJpeg);
  // The first chapter that cannot be read or added stops the loop. Its name becomes part of no
  // entry, and the archive is reported as failed.
  for (const auto& chapter : book.spine) {
    if (!written) break;
    auto text = foundation::readFile(book.folder / chapter);
    written = text && zip.addFile(chapter, *text);
  }
  // `close` is called even after a failed add, so the archive is always closed before reporting. A
  // close failure alone also fails the write.
  if (!zip.close() || !written) {
    error = archive.string() + ": the archive could not be written";
    return false;
  }
  return true;
}
