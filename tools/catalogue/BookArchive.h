#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue/CatalogueSecrets.h"
#include "tools/catalogue/CatalogueSource.h"

// A chapter-list file as a book folder holds it: the XML property list of the
// entries, or, encrypted, the Base64 text of its AES-256 encryption with the
// chapter-list key.
std::string chapterListFile(const std::vector<std::string>& entries, bool encrypted, std::string_view key);

// The book's archive: its book folder (spine.plist, spineTitle.plist, the
// chapter files, cover.jpg) at the archive's root, every entry protected by
// the archive password.
bool writeBookArchive(const SourceBook& book, std::string_view coverJpeg,
                      const std::filesystem::path& archive, const CatalogueSecrets& secrets, std::string& error);
