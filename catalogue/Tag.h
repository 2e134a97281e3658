#pragma once
#include <memory>
#include <string>
#include <vector>

// One tag of the catalogue. A tag's book list is addressed by its name;
// `url` comes with the document but nothing opens it.
class Tag {
 public:
  const std::string& name() const { return name_; }
  const std::string& url() const { return url_; }

  void setName(std::string v) { name_ = std::move(v); }
  void setUrl(std::string v) { url_ = std::move(v); }

 private:
  std::string name_;
  std::string url_;
};

using TagList = std::vector<std::shared_ptr<Tag>>;
