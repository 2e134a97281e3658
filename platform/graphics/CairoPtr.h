#pragma once
#include <cairo.h>

#include <memory>

namespace graphics {

// Shared ownership of a cairo surface; the last holder destroys it.
using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// Takes over a reference the caller owns (as cairo's create functions return).
inline SurfacePtr adoptSurface(cairo_surface_t* surface) {
  if (!surface) return {};
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return {};
  }
  return SurfacePtr(surface, cairo_surface_destroy);
}

}  // namespace graphics
