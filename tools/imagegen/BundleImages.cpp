/*
 * Lists every image the bundle gets together with the function that draws it. It writes them all
 * at scales 1 and 2, writes covers for built-in books, and composes one contact sheet.
 * bundleImages is the single table: writeBundleImages walks it and names each file with
 * fileNameAtScale. Every file then goes through writeBundleFile, which picks the encoder from the
 * extension and afterwards widens the file's permissions. The contact sheet calls the drawing
 * functions directly instead, including two mock phone screens put together from the same pieces.
 */
#include "tools/imagegen/BundleImages.h"

#include <algorithm>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "tools/imagegen/BarImages.h"
#include "tools/imagegen/Chrome.h"
#include "tools/imagegen/Cover.h"
#include "tools/imagegen/Lettering.h"
#include "tools/imagegen/ListImages.h"
#include "tools/imagegen/PaperTextures.h"
#include "tools/imagegen/ShelfImages.h"
#include "tools/imagegen/TabIcons.h"
#include "tools/imagegen/TipsImage.h"

namespace imagegen {
namespace {

using graphics::Color;
using graphics::Context;
using graphics::Image;
using graphics::Rect;

// Each drawing function returns a Bitmap, while tiling, stretching and writing below work on an
// Image.
Image imageOf(const graphics::Bitmap& bitmap) { return Image::fromBitmap(bitmap); }

// Atomic writes leave files readable by their owner only; the bundle is for everyone to read.
bool makeReadable(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                               error);
  // A failed permission change counts as a failed write.
  return !error;
}

bool writeBundleFile(const Image& image, const std::filesystem::path& path) {
  // Only the ".jpg" extension is written as JPEG, at quality 90; every other name is written as
  // PNG. The && means permissions are changed only on a file that was written.
  const bool jpeg = path.extension() == ".jpg";
  return (jpeg ? image.writeJPEG(path, 90) : image.writePNG(path)) && makeReadable(path);
}

Image stretchedFromMiddle(const graphics::Bitmap& bitmap) {
  const Image image = imageOf(bitmap);
  // Passes half the width and half the height, so the stretch point is the image's centre. For the
  // 60 x 30 bar button that is 30 and 15.
  return image.stretchable(int(image.size().width) / 2, int(image.size().height) / 2);
}

void drawBarButton(Context& context, const Image& background, const Rect& frame, const char* title) {
  context.drawImage(background, frame);
  drawCentredText(context.cairo(), title, frame, {.pixelSize = 12, .bold = true, .color = Color::white()});
}

void drawNavigationBar(Context& context, int scale, const char* title) {
  // The bar is 320 points wide, the mock screen's width, so the 64-point tile repeats five times.
  context.drawTiledImage(imageOf(drawNavigationBarBackground(scale)), {0, 0, 320, 44});
  const Image button = stretchedFromMiddle(drawBarButtonBackground(scale));
  // The 40-point buttons sit 8 points from each edge: 272 + 40 = 312.
  drawBarButton(context, button, {8, 7, 40, 30}, "编辑");
  drawBarButton(context, button, {272, 7, 40, 30}, "搜索");
  // The title's box runs from x 100 to 220, is centred on 160 and stays clear of both buttons.
  drawCentredText(context.cairo(), title, {100, 0, 120, 44}, {.pixelSize = 17, .bold = true, .color = Color::white()});
}

void drawTabBar(Context& context, int scale, double y) {
  context.drawTiledImage(imageOf(drawTabBarBackground(scale)), {0, y, 320, 49});
  // The selection highlight is drawn at x 0 only, over the first tab, which is the one shown as
  // selected.
  context.drawImage(imageOf(drawTabSelectionIndicator(scale)), graphics::Point{0, y});
  const char* tabs[] = {"书架", "最新", "专题", "标签", "搜索"};
  // Five 64-point tabs fill the 320-point bar. Tab i's icon sits at i * 64 + 19, and its title in
  // a 14-point strip starting at y + 31.
  for (int i = 0; i < 5; ++i) {
    const Color color = Color::white().withAlpha(i == 0 ? 1 : 0.6);
    // The alpha reaches the icon image only; save and restore keep it away from the title, which
    // carries the same alpha in its own color.
    context.save();
    context.setAlpha(color.alpha);
    context.drawImage(imageOf(drawTabIcon(allTabIcons()[i], scale)), graphics::Point{i * 64.0 + 19, y + 4});
    context.restore();
    drawCentredText(context.cairo(), tabs[i], {i * 64.0, y + 31, 64, 14}, {.pixelSize = 10, .color = color});
  }
}

void drawShelfMock(Context& context, graphics::Point origin, int scale) {
  context.save();
  context.translate(origin.x, origin.y);
  // The clip keeps each mock inside a 320 x 480 screen even where its content runs past it.
  context.clipToRect({0, 0, 320, 480});
  // The wall starts under the 44-point navigation bar.
  context.drawTiledImage(imageOf(drawShelfWall(scale)), {0, 44, 320, 436});
  drawNavigationBar(context, scale, "全部");
  context.drawImage(imageOf(drawTitleArrow(scale)), graphics::Point{200, 14});
  const Image plank = imageOf(drawShelfPlank(scale));
  // The empty third title selects the placeholder cover instead of a drawn one.
  const char* titles[] = {"青石渡", "檐下燕", "", "山河故人长相忆", "Journey 2", "斗破苍穹"};
  for (int i = 0; i < 6; ++i) {
    // Three columns 105 wide and two rows 139 apart. 2.5 + 3 * 105 = 317.5, which leaves 2.5
    // points on each side of 320.
    const double x = 2.5 + (i % 3) * 105.0, y = 50 + (i / 3) * 139.0;
    context.drawImage(plank, Rect{x, y + 110, 105, 24});
    const Image cover = *titles[i] ? imageOf(drawBookCover(titles[i])) : imageOf(drawCoverPlaceholder(scale));
    context.drawImage(cover, Rect{x + 18, y + 20, 69, 92});
    // Only the first book carries the last-read mark, and only the second is drawn as selected.
    if (i == 0) context.drawImage(imageOf(drawLastReadMark(scale)), graphics::Point{x + 70, y + 18});
    context.drawImage(imageOf(drawSelectionMark(i == 1, scale)), graphics::Point{x + 72, y + 95});
  }
  // 431 = 480 - 49, so the tab bar sits at the bottom of the screen.
  drawTabBar(context, scale, 431);
  context.restore();
}

void drawListMock(Context& context, graphics::Point origin, int scale) {
  context.save();
  context.translate(origin.x, origin.y);
  context.clipToRect({0, 0, 320, 480});
  context.fillRect({0, 0, 320, 480}, Color::white());
  drawNavigationBar(context, scale, "最新");
  const Image rowBackground = imageOf(drawAlternateRowBackground(scale));
  const Image read = stretchedFromMiddle(drawReadButtonBackground(scale));
  const Image download = stretchedFromMiddle(drawDownloadButtonBackground(scale));
  const Image placeholder = imageOf(drawCoverPlaceholder(scale));
  const Lettering title{.pixelSize = 15, .color = Color::black()};
  const Lettering button{.pixelSize = 12, .color = Color::darkGray()};
  // Four 80-point rows starting at y 44 end at 364. Odd rows get the alternate background and a
  // read button; even rows get a download button.
  for (int i = 0; i < 4; ++i) {
    const double y = 44 + i * 80.0;
    if (i % 2) context.drawImage(rowBackground, Rect{0, y, 320, 80});
    context.drawImage(placeholder, Rect{10, y + 10, 45, 60});
    drawCentredText(context.cairo(), "书名 " + std::to_string(i + 1), {65, y + 10, 120, 24}, title);
    context.drawImage(i % 2 ? read : download, Rect{245, y + 25, 60, 30});
    drawCentredText(context.cairo(), i % 2 ? "阅 读" : "下 载", {245, y + 25, 60, 30}, button);
  }
  const Image tag = stretchedFromMiddle(drawTagButtonBackground(scale));
  const char* tags[] = {"武侠", "都市", "言情"};
  // Three tag buttons, 70 points apart, below the rows at y 372.
  for (int i = 0; i < 3; ++i) {
    context.drawImage(tag, Rect{15 + i * 70.0, 372, 60, 30});
    drawCentredText(context.cairo(), tags[i], {15 + i * 70.0, 372, 60, 30}, button);
  }
  context.drawImage(imageOf(drawAddCategoryIcon(scale)), graphics::Point{230, 375});
  context.drawImage(imageOf(drawBackButtonBackground(scale)), graphics::Point{260, 372});
  drawTabBar(context, scale, 431);
  context.restore();
}

}  // namespace

const std::vector<BundleImage>& bundleImages() {
  // Built once, on the first call, and shared after that. The order of this list is the order in
  // which files are written.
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
    // Entries whose drawing needs more than the scale wrap the call in a lambda; the others pass
    // the drawing function itself.
    list.push_back({"tips_reader.png", [](int scale) { return drawReaderTips(false, scale); }});
    list.push_back({"tips_reader_pad.png", [](int scale) { return drawReaderTips(true, scale); }});
    // The catalogue's and the shelf's.
    list.push_back({"navbg06.png", drawNavigationBarBackground});
    list.push_back({"tabbar_bg.png", drawTabBarBackground});
    list.push_back({"tabar_bgselected.png", drawTabSelectionIndicator});
    for (TabIcon icon : allTabIcons())
      list.push_back({tabIconName(icon), [icon](int scale) { return drawTabIcon(icon, scale); }});
    list.push_back({"buttonbgxxx.png", drawBarButtonBackground});
    list.push_back({"navbackbgxxx.png", drawBackButtonBackground});
    list.push_back({"cellbg.png", drawAlternateRowBackground});
    list.push_back({"readbtn_bg.png", drawReadButtonBackground});
    list.push_back({"downloadbtn_bg.png", drawDownloadButtonBackground});
    list.push_back({"tagbtn_bg.png", drawTagButtonBackground});
    list.push_back({"placeholder.jpg", drawCoverPlaceholder});
    list.push_back({"addcat.png", drawAddCategoryIcon});
    list.push_back({"bookshelf04.png", drawShelfWall});
    list.push_back({"bookshadow02.png", drawShelfPlank});
    list.push_back({"last_read.png", drawLastReadMark});
    list.push_back({"book_select.png", [](int scale) { return drawSelectionMark(false, scale); }});
    list.push_back({"book_selected.png", [](int scale) { return drawSelectionMark(true, scale); }});
    list.push_back({"arrowtitle.png", drawTitleArrow});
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
  // If the folder cannot be made, nothing is written and the result is false at once.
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
  // A books folder that cannot be listed means there are no built-in books, which is not a
  // failure.
  if (!titles) return true;  // no built-in books: nothing to cover
  bool allWritten = true;
  for (const auto& title : *titles) {
    // Titles become folder names under output, so unsafe names and plain files are skipped without
    // counting as failures.
    if (!foundation::isSafePathComponent(title) || !foundation::isFolder(books / title)) continue;
    if (foundation::fileExists(books / title / "cover.jpg")) continue;  // a book's own cover wins
    // A folder that cannot be made fails this title, but the remaining titles are still tried.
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
  // Wide enough for four paper cells, 16 + 4 * 236 = 960, or for the page and three covers beside
  // it, whichever is larger.
  const double width = std::max(gap + 4 * (cell + gap), gap * 3 + 320 + 3 * (kCoverWidth * 0.9 + gap));
  // Sums the sections from top to bottom: two rows of paper cells, 130 for the bar and slider
  // rows, then the page-and-covers row and the two mock screens.
  const double height = gap + 2 * (cell * 0.75 + labelHeight + gap) + 130 + 500 + gap + 480 + gap;
  graphics::Bitmap sheet(graphics::Size{width, height}, scale);
  Context context(sheet);
  context.fillRect({0, 0, width, height}, Color::grey(0.5));
  const Lettering label{.pixelSize = 14, .color = Color::white()};

  const auto& papers = paperTextures();
  for (size_t i = 0; i < papers.size(); ++i) {
    // Four cells per row, each 220 wide and 165 tall with a 24-point label below; the height
    // reserves two such rows.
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
  // The tracks are made stretchable at x 10, the middle column of their 21-point width.
  const Image left = imageOf(drawSliderMinimumTrack(scale)).stretchable(10, 0);
  const Image right = imageOf(drawSliderMaximumTrack(scale)).stretchable(10, 0);
  context.drawImage(left, Rect{gap, y + 10, 200, 9});
  context.drawImage(right, Rect{gap + 200, y + 10, 200, 9});
  // The 28-point thumb at gap + 186 is centred on gap + 200, where the filled track meets the
  // empty one.
  context.drawImage(imageOf(drawSliderThumb(scale)), graphics::Point{gap + 186, y});
  const Image button = imageOf(drawListButtonBackground(scale));
  const Image stretchedButton = button.stretchable(int(button.size().width) / 2, int(button.size().height) / 2);
  context.drawImage(stretchedButton, Rect{gap + 440, y, 80, 34});
  context.drawImage(stretchedButton, Rect{gap + 530, y, 80, 34});
  drawCentredText(context.cairo(), "书签", {gap + 440, y, 80, 34}, {.pixelSize = 12, .color = Color::darkGray()});
  drawCentredText(context.cairo(), "目录", {gap + 530, y, 80, 34}, {.pixelSize = 12, .color = Color::darkGray()});
  context.drawTiledImage(imageOf(drawPaperTexture("bg_01.png", scale)), {gap + 630, y - 10, 300, 54});
  context.drawTiledImage(imageOf(drawDottedSeparator(scale)), {gap + 640, y + 17, 280, 1});
  // Moves down past the bar row (60) and the slider row (70), together the 130 reserved in the
  // height.
  y += 70;

  // The phone tip over a page, and three covers.
  context.save();
  context.translate(gap, y);
  // The tip is drawn over a tiled page, so its see-through parts show paper rather than the grey
  // sheet.
  context.drawTiledImage(imageOf(drawPaperTexture("bg_01.png", scale)), {0, 0, 320, 480});
  context.drawImage(imageOf(drawReaderTips(false, scale)), Rect{0, 0, 320, 480});
  context.restore();
  const char* titles[] = {"斗破苍穹", "从零开始的长篇故事之最终回", "Journey 2"};
  for (int i = 0; i < 3; ++i) {
    context.drawImage(imageOf(drawBookCover(titles[i])),
                      Rect{gap * 2 + 320 + i * (kCoverWidth * 0.9 + gap), y, kCoverWidth * 0.9, kCoverHeight * 0.9});
  }
  // The mocks start below the 480-point page plus one gap.
  y += 480 + gap;

  // The shelf and a catalogue list as a phone shows them.
  drawShelfMock(context, {gap, y}, scale);
  // The list mock starts one screen width and two gaps from the left edge, beside the shelf mock.
  drawListMock(context, {gap * 2 + 320, y}, scale);
  return sheet;
}

}  // namespace imagegen
