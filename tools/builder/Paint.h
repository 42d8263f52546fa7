#pragma once
// Small cairo helpers the drawn pictures share: colours as 0xRRGGBB, rounded
// boxes, gradients, lanterns and centred text.
#include <cairo.h>

#include <utility>
#include <vector>

namespace paint {

constexpr double kPi = 3.14159265358979323846;

inline double R(int rgb) { return ((rgb >> 16) & 0xFF) / 255.0; }
inline double G(int rgb) { return ((rgb >> 8) & 0xFF) / 255.0; }
inline double B(int rgb) { return (rgb & 0xFF) / 255.0; }

inline void Rgb(cairo_t* cr, int rgb, double a = 1.0) { cairo_set_source_rgba(cr, R(rgb), G(rgb), B(rgb), a); }

inline void Stop(cairo_pattern_t* p, double at, int rgb, double a = 1.0) {
  cairo_pattern_add_color_stop_rgba(p, at, R(rgb), G(rgb), B(rgb), a);
}

// A rounded box added to the path as it stands, so boxes can be cut out of one another.
inline void RoundedSubPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A rounded box as a path of its own.
inline void RoundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_path(cr);
  RoundedSubPath(cr, x, y, w, h, r);
}

// Sets a top-to-bottom gradient as the source.
inline void Vertical(cairo_t* cr, double y0, double y1, int top, int bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  Stop(g, 0, top);
  Stop(g, 1, bottom);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

// A soft round light: full at the middle, gone at the radius.
inline void Glow(cairo_t* cr, double x, double y, double radius, int rgb, double a) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, radius);
  Stop(g, 0, rgb, a);
  Stop(g, 1, rgb, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, radius, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A paper lantern with its glow, caps top and bottom; lit or dark.
inline void Lantern(cairo_t* cr, double x, double y, double size, bool lit = true) {
  if (lit) Glow(cr, x, y, size * 3, 0xFFC759, 0.55);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size, size * 1.25);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_pattern_t* body = cairo_pattern_create_radial(x - size * 0.3, y - size * 0.3, size * 0.1, x, y, size * 1.3);
  Stop(body, 0, lit ? 0xFFEDA6 : 0x6A5A66);
  Stop(body, 1, lit ? 0xEB6B29 : 0x2E2232);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  Rgb(cr, 0x3A1C10);
  cairo_rectangle(cr, x - size * 0.45, y - size * 1.45, size * 0.9, size * 0.3);
  cairo_rectangle(cr, x - size * 0.45, y + size * 1.15, size * 0.9, size * 0.3);
  cairo_fill(cr);
}

// Text of the installed DejaVu faces, its ink centred on (x, y), as a path.
inline void TextPath(cairo_t* cr, const char* text, double x, double y, double size, bool bold = true,
                     bool serif = false) {
  cairo_select_font_face(cr, serif ? "DejaVu Serif" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t te;
  cairo_text_extents(cr, text, &te);
  cairo_new_path(cr);
  cairo_move_to(cr, x - te.width / 2 - te.x_bearing, y - te.height / 2 - te.y_bearing);
  cairo_text_path(cr, text);
}

// A smooth curve through the points (Catmull-Rom as cubic curves), from the
// path's current point at the first of them.
inline void CurveThrough(cairo_t* cr, const std::vector<std::pair<double, double>>& p) {
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const auto& a = p[i > 0 ? i - 1 : i];
    const auto& b = p[i];
    const auto& c = p[i + 1];
    const auto& d = p[i + 2 < p.size() ? i + 2 : i + 1];
    cairo_curve_to(cr, b.first + (c.first - a.first) / 6, b.second + (c.second - a.second) / 6,
                   c.first - (d.first - b.first) / 6, c.second - (d.second - b.second) / 6, c.first, c.second);
  }
}

}  // namespace paint
