/*
 * Holds one topic's id and name; the topics screen shows the name and opens the topic's books by
 * its id.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

// One recommended topic of the catalogue.
class ZhuanTi {
 public:
  const std::string& zid() const { return zid_; }
  const std::string& name() const { return name_; }

  void setZid(std::string v) { zid_ = std::move(v); }
  void setName(std::string v) { name_ = std::move(v); }

 private:
  std::string zid_;
  std::string name_;
};

using ZhuanTiList = std::vector<std::shared_ptr<ZhuanTi>>;
