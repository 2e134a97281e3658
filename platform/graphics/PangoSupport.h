#pragma once
#include <pango/pangocairo.h>

#include <memory>

// Pango and GObject plumbing shared by the text classes of this layer. Only
// the layer's own sources and its tests include it.
namespace graphics {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct AttrListUnref {
  void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListUnref>;

struct LayoutIterFree {
  void operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }
};
using LayoutIterPtr = std::unique_ptr<PangoLayoutIter, LayoutIterFree>;

inline double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }
inline int toPango(double points) { return static_cast<int>(points * PANGO_SCALE + (points >= 0 ? 0.5 : -0.5)); }

// The process's one font map: pango over cairo at a fixed 72 dpi, so a point
// is a pixel and layout is the same in a window, headless and in tests. The
// first call loads the bundle's fonts.conf into fontconfig. Main thread.
PangoFontMap* fontMap();

// A new context on that map, set up for layout that does not depend on the
// surface drawn to: unhinted metrics, unrounded glyph positions, Chinese as
// the language for font fallback and glyph forms.
GObjectPtr<PangoContext> createTextContext();

// One context shared by measuring.
PangoContext* sharedTextContext();

// A context for drawing into `cr` that renders glyphs as cr's font options
// ask (antialiasing, outline hinting: a drawing context's font smoothing
// switches) while keeping the unhinted metrics of layout, so that glyphs land
// where the layout put them.
PangoContext* drawingTextContext(cairo_t* cr);
// The same for the font options a drawing context's smoothing switches give.
PangoContext* drawingTextContext(cairo_antialias_t antialias, cairo_hint_style_t hintStyle);

}  // namespace graphics
