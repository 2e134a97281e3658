#pragma once
#include <string>
#include <vector>

// The book handed to the reader: chapter files in reading order (relative to
// prePath), their titles, the book's title (its folder name and the suffix of
// its per-book keys) and the book folder's path without a trailing "/".
struct EpubContent {
  std::vector<std::string> _spine;
  std::vector<std::string> _spineTitle;
  std::string bookName;
  std::string author;
  std::string prePath;

  void set_spine(std::vector<std::string> spine) { _spine = std::move(spine); }
  void set_spineTitle(std::vector<std::string> titles) { _spineTitle = std::move(titles); }
  void setBookName(std::string name) { bookName = std::move(name); }
  void setAuthor(std::string a) { author = std::move(a); }
  void setPrePath(std::string path) { prePath = std::move(path); }
};
