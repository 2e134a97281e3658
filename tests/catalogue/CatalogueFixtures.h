/*
 * Builds book-list XML the way the test catalogue server writes it: a book's fields, its item
 * element with every value but id passed through encrypted, tag items, and the wrapping document.
 */
#pragma once
#include <string>

#include "tests/catalogue/CatalogueTestServer.h"

namespace cataloguetest {

// Defaults for one book; tests override only the fields they need.
struct BookFields {
  std::string id = "1";
  std::string author = "作者";
  std::string image = "http://img.example/1.jpg";
  std::string url = "http://files.example/1.zip";
  std::string des = "简介";
  std::string name = "书名";
};

// One `item` of a book list as the server writes it: `id` plain, the rest encrypted.
inline std::string bookItem(const BookFields& b, const std::string& inner = "") {
  // The values are inserted into the attributes as encrypted returns them, in a fixed order.
  std::string open = "<item id=\"" + b.id + "\" author=\"" + encrypted(b.author) + "\" image=\"" + encrypted(b.image) +
                     "\" url=\"" + encrypted(b.url) + "\" des=\"" + encrypted(b.des) + "\" name=\"" +
                     encrypted(b.name) + "\"";
  // An empty inner gives a self-closing item; otherwise inner becomes its content.
  return inner.empty() ? open + "/>" : open + ">" + inner + "</item>";
}

inline std::string bookList(const std::string& items) {
  // Wraps items in a book root after the XML declaration.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>" + items + "</book>\n";
}

inline std::string tagItem(const std::string& name, const std::string& url) {
  // Both name and url are encrypted.
  return "<item name=\"" + encrypted(name) + "\" url=\"" + encrypted(url) + "\"/>";
}

}  // namespace cataloguetest
