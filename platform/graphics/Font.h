#pragma once
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"

namespace graphics {

// A font asked for by name and size. Sizes are points, which are pixels at
// the fixed 72 dpi of the text layer. Names are mapped to installed fonts by
// the bundle's fonts.conf; an unknown name falls back to fontconfig's choice.
class Font {
 public:
  enum class Weight { Regular, Bold };

  // The family the system font resolves through (see fonts.conf).
  static constexpr const char* kSystemFamily = "novelshelf-system";

  Font() = default;
  Font(std::string name, double pointSize, Weight weight = Weight::Regular)
      : name_(std::move(name)), pointSize_(pointSize), weight_(weight) {}

  static Font named(std::string name, double pointSize) { return Font(std::move(name), pointSize); }
  static Font systemFont(double pointSize) { return Font(kSystemFamily, pointSize); }
  static Font boldSystemFont(double pointSize) { return Font(kSystemFamily, pointSize, Weight::Bold); }

  const std::string& name() const { return name_; }
  double pointSize() const { return pointSize_; }
  Weight weight() const { return weight_; }
  Font withSize(double pointSize) const { return Font(name_, pointSize, weight_); }

  // Metrics of one line of text in this font: distance from the line's top
  // to its baseline, from the baseline to its bottom, and the whole height.
  double ascent() const;
  double descent() const;
  double lineHeight() const;

  // The size of `text` (UTF-8) set on one line, without wrapping.
  Size measure(std::string_view text) const;

  // The installed family this font resolves to ("Noto Sans CJK SC").
  std::string resolvedFamily() const;

  friend bool operator==(const Font&, const Font&) = default;

 private:
  std::string name_ = kSystemFamily;
  double pointSize_ = 17;
  Weight weight_ = Weight::Regular;
};

}  // namespace graphics
