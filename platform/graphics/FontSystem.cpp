/*
 * Sets up the process's single font map and the pango contexts that lay out text on it. The map is
 * built on the first call to fontMap(), after the bundle's fonts.conf has been added to
 * fontconfig's current configuration, and runs at 72 dpi so a point is a pixel. Every context gets
 * unhinted metrics, unrounded glyph positions and Simplified Chinese as its language, differing
 * only in antialiasing and hint style.
 */
#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/PangoSupport.h"

namespace graphics {
namespace {

// Adds the bundle's name mappings ("FZLTHJW--GB1-0" -> an installed CJK sans,
// ...) to the current fontconfig setup. Without the file the names still
// resolve, to fontconfig's default fonts.
FcConfig* loadBundleFontConfig() {
  FcConfig* config = FcConfigGetCurrent();
  const std::filesystem::path file = foundation::bundleResource("fonts.conf");
  std::error_code error;
  // The error_code overload doesn't throw: a missing file and a failed check both leave the
  // configuration as it was.
  if (!std::filesystem::is_regular_file(file, error)) {
    foundation::logWarning("fonts: no " + file.string() + "; font names fall back to the system defaults");
    return config;
  }
  const auto path = file.string();
  // A parse failure is only logged, and the current configuration is still returned.
  if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue))
    foundation::logWarning("fonts: could not load " + path);
  return config;
}

PangoFontMap* makeFontMap() {
  FcConfig* config = loadBundleFontConfig();
  PangoFontMap* map = pango_cairo_font_map_new();
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
  // The configuration is handed over only when the map is fontconfig-backed.
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  return map;
}

}  // namespace

PangoFontMap* fontMap() {
  // Lives as long as the process; never the library's default map, whose
  // resolution follows the screen.
  static PangoFontMap* const map = makeFontMap();
  return map;
}

namespace {

GObjectPtr<PangoContext> createContext(cairo_antialias_t antialias, cairo_hint_style_t hintStyle) {
  GObjectPtr<PangoContext> context(pango_font_map_create_context(fontMap()));
  cairo_font_options_t* options = cairo_font_options_create();
  // Metrics stay unhinted in every context, so advances aren't rounded to whole pixels.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, hintStyle);
  cairo_font_options_set_antialias(options, antialias);
  pango_cairo_context_set_font_options(context.get(), options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context.get(), FALSE);
  // The language steers pango's font choice for Han characters toward Simplified Chinese forms.
  pango_context_set_language(context.get(), pango_language_from_string("zh-cn"));
  return context;
}

}  // namespace

GObjectPtr<PangoContext> createTextContext() { return createContext(CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_STYLE_NONE); }

PangoContext* drawingTextContext(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_get_font_options(cr, options);
  cairo_antialias_t antialias = cairo_font_options_get_antialias(options);
  cairo_hint_style_t hintStyle = cairo_font_options_get_hint_style(options);
  cairo_font_options_destroy(options);
  return drawingTextContext(antialias, hintStyle);
}

PangoContext* drawingTextContext(cairo_antialias_t antialias, cairo_hint_style_t hintStyle) {
  // Default settings are folded into the explicit gray/none pair, so both share one cached
  // context.
  if (antialias == CAIRO_ANTIALIAS_DEFAULT) antialias = CAIRO_ANTIALIAS_GRAY;
  if (hintStyle == CAIRO_HINT_STYLE_DEFAULT) hintStyle = CAIRO_HINT_STYLE_NONE;

  // Few combinations ever occur; each context lives as long as the process.
  static std::map<std::pair<cairo_antialias_t, cairo_hint_style_t>, PangoContext*> contexts;
  // operator[] inserts a null entry on first lookup, which the next line fills; release() leaves
  // the map as the context's sole owner.
  PangoContext*& context = contexts[{antialias, hintStyle}];
  if (!context) context = createContext(antialias, hintStyle).release();
  return context;
}

PangoContext* sharedTextContext() {
  static PangoContext* const context = createTextContext().release();
  return context;
}

}  // namespace graphics
