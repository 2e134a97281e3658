#include "tools/imagegen/BundleImages.h"

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "tools/imagegen/Chrome.h"
#include "tools/imagegen/Cover.h"
#include "tools/imagegen/Lettering.h"
#include "tools/imagegen/PaperTextures.h"
#include "tools/imagegen/TipsImage.h"

namespace imagegen {
namespace {

using graphics::Color;
using graphics::Context;
using graphics::Image;
using graphics::Rect;

Image imageOf(const graphics::Bitmap& bitmap) { return Image::fromBitmap(bitmap); }

// Atomic writes leave files readable by their owner only; the bundle is for everyone to read.
bool makeReadable(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                               error);
  return !error;
}

bool writeBundleFile(const Image& image, const std::filesystem::path& path) {
  return image.writePNG(path) && makeReadable(path);
}

}  // namespace

const std::vector<BundleImage>& bundleImages() {
  static const std::vector<BundleImage> all = [] {
    std::vector<BundleImage> list;
    for (const auto& paper : paperTextures())
      list.push_back({paper.name, [name = paper.name](int scale) { return drawPaperTexture(name, scale); }});
    list.push_back({"toolbarbackground.png", drawToolbarBackground});
    list.push_back({"bg_night.png", drawNightToolbarBackground});
    list.push_back({"slider_left.png", drawSliderMinimumTrack});
    list.push_back({"slider_right.png", drawSliderMaximumTrack});
    list.push_back({"slider_new.png", drawSliderThumb});
    list.push_back({"bookmarklistbtn_bg.png", drawListButtonBackground});
    list.push_back({"dottedbg.png", drawDottedSeparator});
    list.push_back({"tips_reader.png", [](int scale) { return drawReaderTips(false, scale); }});
    list.push_back({"tips_reader_pad.png", [](int scale) { return drawReaderTips(true, scale); }});
    return list;
  }();
  return all;
}

std::string fileNameAtScale(const std::string& name, int scale) {
  if (scale == 1) return name;
  const auto dot = name.rfind('.');
  const std::string suffix = "@" + std::to_string(scale) + "x";
  return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

bool writeBundleImages(const std::filesystem::path& folder) {
  if (!foundation::makeFolders(folder)) return false;
  bool allWritten = true;
  for (const auto& image : bundleImages()) {
    for (int scale : {1, 2})
      allWritten &= writeBundleFile(imageOf(image.draw(scale)), folder / fileNameAtScale(image.name, scale));
  }
  return allWritten;
}

bool writeBundleCovers(const std::filesystem::path& books, const std::filesystem::path& output) {
  const auto titles = foundation::listFolder(books);
  if (!titles) return true;  // no built-in books: nothing to cover
  bool allWritten = true;
  for (const auto& title : *titles) {
    if (!foundation::isSafePathComponent(title) || !foundation::isFolder(books / title)) continue;
    if (foundation::fileExists(books / title / "cover.jpg")) continue;  // a book's own cover wins
    if (!foundation::makeFolders(output / title)) {
      allWritten = false;
      continue;
    }
    const auto cover = output / title / "cover.jpg";
    allWritten &= writeBookCover(cover, title) && makeReadable(cover);
  }
  return allWritten;
}

graphics::Bitmap drawContactSheet(int scale) {
  constexpr double cell = 220, gap = 16, labelHeight = 24;
  const double width = std::max(gap + 4 * (cell + gap), gap * 3 + 320 + 3 * (kCoverWidth * 0.9 + gap));
  const double height = gap + 2 * (cell * 0.75 + labelHeight + gap) + 130 + 500 + gap;
  graphics::Bitmap sheet(graphics::Size{width, height}, scale);
  Context context(sheet);
  context.fillRect({0, 0, width, height}, Color::grey(0.5));
  const Lettering label{.pixelSize = 14, .color = Color::white()};

  const auto& papers = paperTextures();
  for (size_t i = 0; i < papers.size(); ++i) {
    const double x = gap + (i % 4) * (cell + gap), y = gap + (i / 4) * (cell * 0.75 + labelHeight + gap);
    context.drawTiledImage(imageOf(drawPaperTexture(papers[i].name, scale)), {x, y, cell, cell * 0.75});
    drawCentredText(context.cairo(), papers[i].name + "  " + papers[i].description,
                    {x, y + cell * 0.75, cell, labelHeight}, label);
  }

  // Bars and slider as the reader shows them: tiled and stretched.
  double y = gap + 2 * (cell * 0.75 + labelHeight + gap);
  context.drawTiledImage(imageOf(drawToolbarBackground(scale)), {gap, y, 2 * cell, 44});
  context.drawTiledImage(imageOf(drawNightToolbarBackground(scale)), {gap * 2 + 2 * cell, y, 2 * cell, 44});
  y += 60;
  const Image left = imageOf(drawSliderMinimumTrack(scale)).stretchable(10, 0);
  const Image right = imageOf(drawSliderMaximumTrack(scale)).stretchable(10, 0);
  context.drawImage(left, Rect{gap, y + 10, 200, 9});
  context.drawImage(right, Rect{gap + 200, y + 10, 200, 9});
  context.drawImage(imageOf(drawSliderThumb(scale)), graphics::Point{gap + 186, y});
  const Image button = imageOf(drawListButtonBackground(scale));
  const Image stretchedButton = button.stretchable(int(button.size().width) / 2, int(button.size().height) / 2);
  context.drawImage(stretchedButton, Rect{gap + 440, y, 80, 34});
  context.drawImage(stretchedButton, Rect{gap + 530, y, 80, 34});
  drawCentredText(context.cairo(), "书签", {gap + 440, y, 80, 34}, {.pixelSize = 12, .color = Color::darkGray()});
  drawCentredText(context.cairo(), "目录", {gap + 530, y, 80, 34}, {.pixelSize = 12, .color = Color::darkGray()});
  context.drawTiledImage(imageOf(drawPaperTexture("bg_01.png", scale)), {gap + 630, y - 10, 300, 54});
  context.drawTiledImage(imageOf(drawDottedSeparator(scale)), {gap + 640, y + 17, 280, 1});
  y += 70;

  // The phone tip over a page, and three covers.
  context.save();
  context.translate(gap, y);
  context.drawTiledImage(imageOf(drawPaperTexture("bg_01.png", scale)), {0, 0, 320, 480});
  context.drawImage(imageOf(drawReaderTips(false, scale)), Rect{0, 0, 320, 480});
  context.restore();
  const char* titles[] = {"斗破苍穹", "从零开始的长篇故事之最终回", "Journey 2"};
  for (int i = 0; i < 3; ++i) {
    context.drawImage(imageOf(drawBookCover(titles[i])),
                      Rect{gap * 2 + 320 + i * (kCoverWidth * 0.9 + gap), y, kCoverWidth * 0.9, kCoverHeight * 0.9});
  }
  return sheet;
}

}  // namespace imagegen
