#pragma once
#include <memory>
#include <string>
#include <vector>

// One book of a catalogue book list. `url` keys the download queues and
// `name` is the book's identity on disk and on the shelf.
class CityBook {
 public:
  const std::string& bid() const { return bid_; }
  const std::string& url() const { return url_; }
  const std::string& desc() const { return desc_; }
  const std::string& image() const { return image_; }
  const std::string& author() const { return author_; }
  const std::string& name() const { return name_; }

  void setBid(std::string v) { bid_ = std::move(v); }
  void setUrl(std::string v) { url_ = std::move(v); }
  void setDesc(std::string v) { desc_ = std::move(v); }
  void setImage(std::string v) { image_ = std::move(v); }
  void setAuthor(std::string v) { author_ = std::move(v); }
  void setName(std::string v) { name_ = std::move(v); }

 private:
  std::string bid_;
  std::string url_;
  std::string desc_;
  std::string image_;
  std::string author_;
  std::string name_;
};

// Shared, since a download keeps its book alive after the list is replaced.
using CityBookList = std::vector<std::shared_ptr<CityBook>>;
