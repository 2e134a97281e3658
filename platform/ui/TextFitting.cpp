/*
 * Fits a label's text into a size by choosing a font, breaking the text into lines and cutting
 * what is left over. fitText first asks shrunkFont for the largest half-point step down at which
 * fitsAt still succeeds. It then either truncates one flattened line, or takes
 * graphics::wrapText's lines, keeps as many as the line limit and height allow, and swaps the last
 * kept line for a truncated remainder. truncateLine searches for how many characters can stay
 * beside the ellipsis. kTolerance lets a size that overshoots only by rounding error still count
 * as fitting.
 */
#include "platform/ui/TextFitting.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/TextLines.h"

namespace ui {
namespace {

using graphics::Font;
using graphics::Size;

constexpr double kTolerance = 1e-3;
constexpr double kShrinkStep = 0.5;

bool truncates(LineBreakMode mode) {
  return mode == LineBreakMode::headTruncation || mode == LineBreakMode::middleTruncation ||
         mode == LineBreakMode::tailTruncation;
}

graphics::LineWrap wrapFor(LineBreakMode mode) {
  return mode == LineBreakMode::charWrap ? graphics::LineWrap::character : graphics::LineWrap::word;
}

// A single line shows line ends as spaces.
std::string flatten(std::string_view text) {
  std::string flat(text);
  for (std::size_t i = 0; i < flat.size(); ++i) {
    if (flat[i] == '\r' && i + 1 < flat.size() && flat[i + 1] == '\n') flat.erase(i + 1, 1);
    if (flat[i] == '\n' || flat[i] == '\r') flat[i] = ' ';
  }
  return flat;
}

std::string_view trimEnd(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view trimStart(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

double lineHeightOf(const Font& font, std::string_view text) {
  return std::max(font.lineHeight(), text.empty() ? 0.0 : font.measure(text).height);
}

bool fitsAt(const TextFitRequest& request, const Font& font, Size size) {
  // A single line is judged by its flattened width alone; its height is not checked.
  if (request.numberOfLines == 1) return font.measure(flatten(request.text)).width <= size.width + kTolerance;
  const auto lines = graphics::wrapText(request.text, font, size.width, wrapFor(request.lineBreakMode));
  if (request.numberOfLines > 0 && lines.size() > static_cast<std::size_t>(request.numberOfLines)) return false;
  double height = 0;
  for (const auto& line : lines) height += line.height;
  return height <= size.height + kTolerance;
}

// The largest size, in half points down from the font's, at which the text fits.
Font shrunkFont(const TextFitRequest& request, Size size) {
  const Font& font = request.font;
  if (!request.shrinkToFit || fitsAt(request, font, size)) return font;
  // minimum never exceeds the current size, so steps is never negative. When minimumFontSize is
  // above the font's size, no step is searched and the font comes back unchanged.
  const double minimum = std::min(font.pointSize(), std::max(1.0, request.minimumFontSize));
  // For a 17-point font with minimum 12.3: (17 - 12.3) / 0.5 = 9.4, so steps is 9 and the smallest
  // size tried is 12.5.
  const int steps = static_cast<int>(std::floor((font.pointSize() - minimum) / kShrinkStep + kTolerance));
  // Step `steps` is the minimum itself or just above it; search the steps between.
  int low = 1, high = steps, best = -1;
  // Finds the smallest fitting step, which is the largest fitting size, on the premise that a
  // smaller size never fits worse. If no step fits, the minimum itself is returned, even though
  // the text may still overflow.
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (fitsAt(request, font.withSize(font.pointSize() - middle * kShrinkStep), size)) {
      best = middle;
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return best < 0 ? font.withSize(minimum) : font.withSize(font.pointSize() - best * kShrinkStep);
}

FittedText::Line lineOf(std::string text, const Font& font) {
  FittedText::Line line;
  line.width = text.empty() ? 0 : font.measure(text).width;
  // An empty line still takes the font's full line height.
  line.height = lineHeightOf(font, text);
  line.text = std::move(text);
  return line;
}

}  // namespace

double FittedText::height() const {
  double total = 0;
  for (const Line& line : lines) total += line.height;
  return total;
}

std::string truncateLine(std::string_view text, const Font& font, double width, LineBreakMode mode) {
  // Non-truncating modes, and text that already fits, come back whole.
  if (!truncates(mode) || font.measure(text).width <= width + kTolerance) return std::string(text);
  const auto bounds = graphics::characterBoundaries(text);
  const std::size_t count = bounds.size() - 1;
  // The line keeping `kept` characters of the text.
  auto candidate = [&](std::size_t kept) {
    std::string result;
    switch (mode) {
      case LineBreakMode::tailTruncation:
        result = std::string(trimEnd(text.substr(0, bounds[kept]))) + kEllipsis;
        break;
      case LineBreakMode::headTruncation:
        result = kEllipsis + std::string(trimStart(text.substr(bounds[count - kept])));
        break;
      default: {
        // An odd count gives the extra character to the head: keeping 5 takes 3 from the start and
        // 2 from the end. trimEnd and trimStart drop the spaces that would sit beside the
        // ellipsis.
        const std::size_t head = (kept + 1) / 2, tail = kept / 2;
        result = std::string(trimEnd(text.substr(0, bounds[head]))) + kEllipsis +
                 std::string(trimStart(text.substr(bounds[count - tail])));
      }
    }
    return result;
  };
  // No character is narrower than a twentieth of the font's size, so at most
  // this many fit: long texts need not be measured beyond it.
  const double narrowest = std::max(0.5, font.pointSize() * 0.05);
  // For width 100 in a 20-point font, narrowest is 1 and at most 101 characters are tried; at 10
  // points narrowest is 0.5 and the cap is 201.
  const auto mostThatFit = static_cast<std::size_t>(std::max(0.0, width) / narrowest) + 1;
  // The search stops below count because the whole text was already found too wide. If not even
  // one character fits, best stays 0 and the result is the ellipsis alone.
  std::size_t low = 1, high = std::min(count == 0 ? 0 : count - 1, mostThatFit), best = 0;
  while (low <= high) {
    const std::size_t middle = (low + high) / 2;
    if (font.measure(candidate(middle)).width <= width + kTolerance) {
      best = middle;
      low = middle + 1;
    } else {
      if (middle == 0) break;
      high = middle - 1;
    }
  }
  return candidate(best);
}

FittedText fitText(const TextFitRequest& request, Size size) {
  FittedText fitted;
  fitted.font = shrunkFont(request, size);
  const Font& font = fitted.font;
  if (request.text.empty()) return fitted;
  const LineBreakMode mode = request.lineBreakMode;

  // Clip mode passes through truncateLine unchanged, so the whole flattened line is returned even
  // when it is wider than the size.
  if (request.numberOfLines == 1 && (truncates(mode) || mode == LineBreakMode::clip)) {
    const std::string flat = flatten(request.text);
    fitted.lines.push_back(lineOf(truncateLine(flat, font, size.width, mode), font));
    return fitted;
  }

  const auto lines = graphics::wrapText(request.text, font, size.width, wrapFor(mode));
  std::size_t limit = lines.size();
  if (request.numberOfLines > 0) limit = std::min(limit, static_cast<std::size_t>(request.numberOfLines));
  std::size_t visible = 0;
  double used = 0;
  while (visible < limit && (visible == 0 || used + lines[visible].height <= size.height + kTolerance)) {
    used += lines[visible].height;
    ++visible;
  }
  for (std::size_t i = 0; i < visible; ++i) {
    FittedText::Line line;
    // wrapText's start and length are byte offsets into the request's text.
    line.text = std::string(request.text.substr(lines[i].start, lines[i].length));
    line.width = lines[i].width;
    line.height = lines[i].height;
    fitted.lines.push_back(std::move(line));
  }
  if (visible < lines.size() && truncates(mode)) {
    // The last line shown stands for everything from its start on.
    const std::string rest = flatten(request.text.substr(lines[visible - 1].start));
    // With tail truncation, for example, this line shows the start of everything that is left,
    // followed by "…".
    fitted.lines.back() = lineOf(truncateLine(rest, font, size.width, mode), font);
  }
  return fitted;
}

}  // namespace ui
