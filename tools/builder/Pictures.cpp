// The pictures of the sample data: the picture stores and the background packs,
// all drawn here with cairo (original art: the river valley at dusk, with its
// willows, ferry landing and paper lanterns).
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Scrambler.h"
#include "engine/JpegStreams.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "engine/ResourcePacks.h"
#include "tools/builder/Builders.h"
#include "tools/builder/Canvas.h"
#include "tools/builder/GameVisuals.h"
#include "tools/builder/JpegPacks.h"
#include "tools/builder/OldFontPicture.h"
#include "tools/builder/Paint.h"
#include "tools/builder/StoreWriter.h"

namespace {

using paint::kPi;

// Straight grey levels of a picture, for the ramp kinds.
std::vector<uint8_t> Grey(const Canvas& c) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(c.w()) * c.h());
  c.ForEachPixel([&](uint8_t b, uint8_t g, uint8_t r, int) {
    out.push_back(static_cast<uint8_t>((b * 29 + g * 150 + r * 77 + 128) >> 8));
  });
  return out;
}

// A small deterministic generator for star fields and the like.
struct Lcg {
  uint32_t s;
  double Next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  }
};

void Rgb(cairo_t* cr, int rgb, double a = 1.0) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a);
}

using paint::Lantern;

// A smooth path through the points (Catmull-Rom as cubic curves), added to
// the path as it stands.
void SmoothThrough(cairo_t* cr, const std::vector<std::pair<double, double>>& p) {
  cairo_line_to(cr, p[0].first, p[0].second);
  paint::CurveThrough(cr, p);
}

// A range of rounded hills through the crest points, filled down to the
// bottom in a gradient from its crest colour to its foot colour.
void Hills(cairo_t* cr, const std::vector<std::pair<double, double>>& crest, double top, double foot, int crestRgb,
           int footRgb) {
  cairo_new_path(cr);
  cairo_move_to(cr, crest.front().first, 600);
  SmoothThrough(cr, crest);
  cairo_line_to(cr, crest.back().first, 600);
  cairo_close_path(cr);
  paint::Vertical(cr, top, foot, crestRgb, footRgb);
  cairo_fill(cr);
}

// A weeping willow: a leaning trunk under a dome of long strands that hang
// almost to the ground; the strands on the side towards the sunset (light
// +1 right, -1 left) catch its glow.
void Willow(cairo_t* cr, double x, double base, double h, double lean, int light, uint32_t seed) {
  Lcg rng{seed};
  const double topX = x + lean * h, domeY = base - h * 0.62, rx = h * 0.4, ry = h * 0.36;
  cairo_move_to(cr, x - h * 0.05, base);
  cairo_curve_to(cr, x - h * 0.02, base - h * 0.3, topX - h * 0.06, domeY + h * 0.2, topX - h * 0.03, domeY);
  cairo_line_to(cr, topX + h * 0.03, domeY);
  cairo_curve_to(cr, topX + h * 0.01, domeY + h * 0.25, x + h * 0.04, base - h * 0.3, x + h * 0.07, base);
  cairo_close_path(cr);
  Rgb(cr, 0x100C12);
  cairo_fill(cr);
  // The dark mass of the crown behind the strands.
  cairo_save(cr);
  cairo_translate(cr, topX, domeY);
  cairo_scale(cr, rx * 0.85, ry);
  cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
  cairo_restore(cr);
  cairo_close_path(cr);
  Rgb(cr, 0x121818);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Back strands first, then the front ones over them a shade lighter.
  for (int layer = 0; layer < 2; ++layer)
    for (int i = 0; i < 70; ++i) {
      const double t = rng.Next();
      const double a = kPi * (1.02 + 0.96 * t);
      const double reach = 0.55 + 0.45 * rng.Next();
      const double sx = topX + std::cos(a) * rx * reach, sy = domeY + std::sin(a) * ry * reach;
      const double out = (sx - topX) / rx;
      const double ex = sx + out * h * 0.16 + (rng.Next() - 0.5) * h * 0.03;
      const double ey = base - h * (0.04 + 0.22 * rng.Next() + 0.12 * std::fabs(out));
      cairo_move_to(cr, sx, sy);
      cairo_curve_to(cr, sx + out * h * 0.14, sy - h * 0.03, ex, sy + (ey - sy) * 0.35, ex, ey);
      const bool lit = out * light > 0.25;
      Rgb(cr, layer == 0 ? 0x16201E : (lit ? 0x3A3A2C : 0x223028));
      cairo_set_line_width(cr, layer == 0 ? 2.6 : 1.1 + rng.Next() * 1.2);
      cairo_stroke(cr);
      if (layer == 1 && lit && rng.Next() < 0.6) {
        cairo_move_to(cr, sx, sy);
        cairo_curve_to(cr, sx + out * h * 0.14, sy - h * 0.03, ex, sy + (ey - sy) * 0.35, ex, sy + (ey - sy) * 0.5);
        Rgb(cr, 0xF0A070, 0.28);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
    }
}

// A clump of reeds, one cattail or two among the blades.
void Reeds(cairo_t* cr, double x, double base, double h, uint32_t seed) {
  Lcg rng{seed};
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Rgb(cr, 0x141018);
  for (int i = 0; i < 9; ++i) {
    const double dx = (i - 4) * h * 0.06, tall = h * (0.55 + 0.45 * rng.Next());
    cairo_move_to(cr, x + dx * 0.3, base);
    cairo_curve_to(cr, x + dx * 0.5, base - tall * 0.5, x + dx, base - tall * 0.8, x + dx * 1.6, base - tall);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  }
  for (int k = 0; k < 2; ++k) {
    const double cx = x + (k ? 0.12 : -0.08) * h, top = base - h * (k ? 0.95 : 1.1);
    cairo_move_to(cr, cx, base);
    cairo_line_to(cr, cx, top);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    paint::RoundedBox(cr, cx - 2.2, top + h * 0.06, 4.4, h * 0.18, 2.2);
    Rgb(cr, 0x2A1812);
    cairo_fill(cr);
    Rgb(cr, 0x141018);
  }
}

// An iron lamp post with its lantern lit, as on the map's road.
void LampPost(cairo_t* cr, double x, double base, double h) {
  Rgb(cr, 0x0E0A12);
  paint::RoundedBox(cr, x - 2.2, base - h, 4.4, h, 1.5);
  cairo_fill(cr);
  cairo_rectangle(cr, x - 5, base - 4, 10, 4);
  cairo_fill(cr);
  // The arm and the hook.
  cairo_set_line_width(cr, 2.2);
  cairo_move_to(cr, x, base - h + 2);
  cairo_curve_to(cr, x, base - h - 10, x + 16, base - h - 10, x + 16, base - h + 1);
  cairo_stroke(cr);
  paint::Lantern(cr, x + 16, base - h + 12, 7);
}

// A lantern's light on the water: a soft column broken into ripples.
void WaterLight(cairo_t* cr, double x, double y0, double y1, double width, int rgb, uint32_t seed) {
  Lcg rng{seed};
  for (double y = y0; y < y1; y += 3.5) {
    const double fade = 1 - (y - y0) / (y1 - y0);
    const double half = width * (0.5 + rng.Next()) * (0.6 + 0.4 * fade);
    cairo_move_to(cr, x - half, y);
    cairo_line_to(cr, x + half, y);
    Rgb(cr, rgb, 0.55 * fade * (0.5 + 0.5 * rng.Next()));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  }
}

// The ferry: a flat wooden boat moored by the landing, its lantern on a pole.
void Ferry(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x - 58, y - 8);
  cairo_line_to(cr, x + 58, y - 8);
  cairo_curve_to(cr, x + 52, y + 4, x + 44, y + 8, x + 36, y + 8);
  cairo_line_to(cr, x - 40, y + 8);
  cairo_curve_to(cr, x - 48, y + 8, x - 54, y + 2, x - 58, y - 8);
  cairo_close_path(cr);
  paint::Vertical(cr, y - 8, y + 8, 0x5A3A26, 0x24140E);
  cairo_fill(cr);
  cairo_move_to(cr, x - 58, y - 8);
  cairo_line_to(cr, x + 58, y - 8);
  Rgb(cr, 0xC88850, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The ferryman's pole and the lantern on its mast.
  Rgb(cr, 0x1A0E0A);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, x - 20, y - 8);
  cairo_line_to(cr, x - 20, y - 46);
  cairo_line_to(cr, x - 10, y - 46);
  cairo_stroke(cr);
  cairo_move_to(cr, x + 30, y + 14);
  cairo_line_to(cr, x + 48, y - 40);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  paint::Lantern(cr, x - 10, y - 36, 5.5);
}

// The menu's backdrop and the screens' dusk: the river valley at nightfall.
// The sun has just gone down behind the far hills where the river comes
// from; the river winds down past willows to the ferry landing, whose lamp
// posts and moored ferry are lit, under a string of lanterns. Drawn in
// 800 x 600 units and scaled to the canvas.
void DrawDusk(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_scale(cr, c.w() / 800.0, c.h() / 600.0);
  const double horizon = 380;

  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizon);
  paint::Stop(sky, 0.0, 0x0F0D2E);
  paint::Stop(sky, 0.42, 0x3C1E58);
  paint::Stop(sky, 0.74, 0xB45460);
  paint::Stop(sky, 1.0, 0xF49A56);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);

  Lcg rng{20261212};
  for (int i = 0; i < 110; ++i) {
    const double x = rng.Next() * 800, y = rng.Next() * 240, r = 0.5 + rng.Next() * 1.2;
    cairo_set_source_rgba(cr, 1.0, 0.97, 0.88, 0.3 + 0.6 * (1.0 - y / 240) * rng.Next());
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
  }
  // A young moon, high on the left.
  paint::Glow(cr, 120, 92, 46, 0xFFF2D0, 0.18);
  cairo_push_group(cr);
  cairo_arc(cr, 120, 92, 17, 0, 2 * kPi);
  Rgb(cr, 0xFFF0C8);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_arc(cr, 128, 86, 15, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);

  // The afterglow where the sun went down, between the far hills.
  const double sunX = 520, sunY = horizon - 16;
  cairo_pattern_t* glow = cairo_pattern_create_radial(sunX, sunY, 8, sunX, sunY, 300);
  paint::Stop(glow, 0, 0xFFD080, 0.9);
  paint::Stop(glow, 0.3, 0xFF8C50, 0.35);
  paint::Stop(glow, 1, 0xFF7050, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  cairo_arc(cr, sunX, sunY + 10, 30, 0, 2 * kPi);
  Rgb(cr, 0xFFDC94);
  cairo_fill(cr);

  // Far hills in the evening haze, the valley opening between them.
  Hills(cr, {{-20, 312}, {70, 290}, {160, 304}, {250, 286}, {340, 318}, {430, 344}, {500, 366}, {545, 360},
             {600, 330}, {680, 300}, {750, 292}, {820, 306}},
        285, horizon, 0x6A3E6E, 0x8A4E66);
  // Nearer hills, pines along their crests, a few lit windows.
  Hills(cr, {{-20, 352}, {60, 336}, {150, 344}, {240, 362}, {330, 376}, {420, 388}, {500, 400}},
        335, 420, 0x3A2444, 0x2A1C34);
  Hills(cr, {{470, 404}, {540, 380}, {600, 360}, {680, 344}, {750, 340}, {820, 352}}, 340, 420, 0x3A2444,
        0x2A1C34);
  for (int i = 0; i < 9; ++i) {
    const double x = 600 + i * 24 + (i % 3) * 5, base = 362 - (i < 5 ? i * 4 : 16 - (i - 5) * 2);
    cairo_move_to(cr, x - 6, base + 4);
    cairo_line_to(cr, x, base - 18 - (i % 2) * 6);
    cairo_line_to(cr, x + 6, base + 4);
    cairo_close_path(cr);
  }
  Rgb(cr, 0x2A1A30);
  cairo_fill(cr);
  const double windows[][2] = {{92, 352}, {104, 356}, {186, 360}, {650, 362}, {700, 356}, {716, 358}};
  for (const auto& wdw : windows) {
    paint::Glow(cr, wdw[0], wdw[1], 7, 0xFFC060, 0.5);
    cairo_rectangle(cr, wdw[0] - 1.5, wdw[1] - 1.5, 3, 3);
    Rgb(cr, 0xFFD890);
    cairo_fill(cr);
  }

  // The valley floor: meadows on both banks.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 600);
  SmoothThrough(cr, {{0, 392}, {200, 398}, {400, 392}, {600, 398}, {800, 392}});
  cairo_line_to(cr, 800, 600);
  cairo_close_path(cr);
  paint::Vertical(cr, 390, 600, 0x2A2038, 0x0C0A12);
  cairo_fill(cr);

  // The river, from the gap in the hills down past the landing, mirroring
  // the sky.
  cairo_new_path(cr);
  cairo_move_to(cr, 498, 388);
  cairo_curve_to(cr, 470, 404, 370, 420, 300, 446);
  cairo_curve_to(cr, 220, 476, 150, 530, 90, 600);
  cairo_line_to(cr, 520, 600);
  cairo_curve_to(cr, 470, 540, 440, 490, 470, 450);
  cairo_curve_to(cr, 500, 416, 530, 400, 524, 388);
  cairo_close_path(cr);
  cairo_pattern_t* water = cairo_pattern_create_linear(0, 388, 0, 600);
  paint::Stop(water, 0, 0xF4A866);
  paint::Stop(water, 0.18, 0xC8646A);
  paint::Stop(water, 0.55, 0x5A3068);
  paint::Stop(water, 1, 0x1C1438);
  cairo_set_source(cr, water);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(water);
  cairo_save(cr);
  cairo_clip(cr);
  // Ripples: short light strokes, longer and fainter towards the banks.
  Lcg ripples{77};
  for (int i = 0; i < 140; ++i) {
    const double y = 392 + std::pow(ripples.Next(), 1.4) * 208;
    const double x = 80 + ripples.Next() * 460, len = 6 + (y - 388) * 0.12 * ripples.Next();
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + len, y);
    Rgb(cr, 0xFFD8B0, 0.12 + 0.3 * (1 - (y - 388) / 212));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  // The sun's light down the middle of the stream.
  WaterLight(cr, 506, 392, 470, 10, 0xFFE0A0, 5);
  // The landing's lanterns, mirrored.
  WaterLight(cr, 406, 508, 596, 9, 0xFFB060, 11);
  WaterLight(cr, 478, 488, 560, 6, 0xFFB060, 12);
  cairo_restore(cr);
  // The banks' edges catch the last light.
  cairo_new_path(cr);
  cairo_move_to(cr, 498, 388);
  cairo_curve_to(cr, 470, 404, 370, 420, 300, 446);
  cairo_curve_to(cr, 220, 476, 150, 530, 90, 600);
  cairo_move_to(cr, 520, 600);
  cairo_curve_to(cr, 470, 540, 440, 490, 470, 450);
  cairo_curve_to(cr, 500, 416, 530, 400, 524, 388);
  Rgb(cr, 0xF0A070, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);

  // Reeds along the near bank.
  Reeds(cr, 236, 470, 34, 41);
  Reeds(cr, 150, 536, 44, 42);
  Reeds(cr, 548, 560, 40, 43);

  // The willows on the left bank.
  Willow(cr, 66, 486, 170, 0.1, 1, 3);
  Willow(cr, 214, 428, 90, -0.06, 1, 9);

  // The ferry landing on the right bank: its jetty on posts, the moored
  // ferry, the lamp posts and the ferryman's hut.
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, 404 + i * 28, 512, 4, 26 - i * 3);
  }
  Rgb(cr, 0x140C0A);
  cairo_fill(cr);
  cairo_move_to(cr, 396, 506);
  cairo_line_to(cr, 520, 496);
  cairo_line_to(cr, 530, 508);
  cairo_line_to(cr, 400, 518);
  cairo_close_path(cr);
  paint::Vertical(cr, 496, 518, 0x7A5234, 0x3A2418);
  cairo_fill(cr);
  for (int i = 1; i < 9; ++i) {
    const double t = i / 9.0;
    cairo_move_to(cr, 396 + 124 * t, 506 - 10 * t);
    cairo_line_to(cr, 400 + 130 * t, 518 - 10 * t);
  }
  Rgb(cr, 0x2A1810, 0.8);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Ferry(cr, 340, 540);
  LampPost(cr, 390, 512, 52);
  LampPost(cr, 462, 500, 46);
  // The hut, its window lit.
  cairo_move_to(cr, 600, 470);
  cairo_line_to(cr, 600, 438);
  cairo_line_to(cr, 630, 416);
  cairo_line_to(cr, 660, 438);
  cairo_line_to(cr, 660, 470);
  cairo_close_path(cr);
  Rgb(cr, 0x1A121C);
  cairo_fill(cr);
  cairo_move_to(cr, 594, 440);
  cairo_line_to(cr, 630, 412);
  cairo_line_to(cr, 666, 440);
  Rgb(cr, 0x3A2028);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  paint::Glow(cr, 630, 448, 22, 0xFFB050, 0.45);
  cairo_rectangle(cr, 624, 442, 12, 11);
  Rgb(cr, 0xFFCE78);
  cairo_fill(cr);
  LampPost(cr, 700, 478, 50);

  // A string of lanterns across the foreground.
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, 0x1A0A14);
  cairo_move_to(cr, -10, 500);
  cairo_curve_to(cr, 240, 578, 480, 560, 810, 494);
  cairo_stroke(cr);
  for (int i = 1; i <= 7; ++i) {
    const double t = i / 8.0;
    const double x = -10 + 820 * t;
    const double y = 500 + 0.17 * 600 * t * (1 - t) * 2.2 - 6 * t + 14;
    paint::Lantern(cr, x, y, 9 + (i % 3) * 2);
  }
  cairo_restore(cr);
}

void ArrowPath(cairo_t* cr, double dx, double dy) {
  const double pts[][2] = {{1, 1}, {1, 23}, {6.5, 18}, {10.5, 27}, {14, 25.5}, {10, 16.5}, {17, 16.5}};
  cairo_move_to(cr, pts[0][0] + dx, pts[0][1] + dy);
  for (const auto& p : pts) cairo_line_to(cr, p[0] + dx, p[1] + dy);
  cairo_close_path(cr);
}

void DrawCursor(Canvas& c) {
  cairo_t* cr = c.cr();
  ArrowPath(cr, 0.5, 0.5);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 28);
  cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.96, 0.84);
  cairo_pattern_add_color_stop_rgb(fill, 1, 0.98, 0.74, 0.38);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  Rgb(cr, 0x2a1020);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void DrawCursorShadow(Canvas& c) {
  cairo_t* cr = c.cr();
  // A soft edge from widening, fainter strokes under the filled shape.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = 5; i >= 1; --i) {
    ArrowPath(cr, 3, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
    cairo_set_line_width(cr, i * 1.6);
    cairo_stroke(cr);
  }
  ArrowPath(cr, 3, 3);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
}

void DrawOrb(Canvas& c, int rgb) {
  cairo_t* cr = c.cr();
  const double r = c.w() / 2.0;
  cairo_pattern_t* p = cairo_pattern_create_radial(r * 0.7, r * 0.6, r * 0.1, r, r, r);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 0.5, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, ((rgb >> 16) & 255) / 600.0, ((rgb >> 8) & 255) / 600.0, (rgb & 255) / 600.0);
  cairo_set_source(cr, p);
  cairo_arc(cr, r, r, r - 1, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void DrawCube(Canvas& c, int rgb) {
  cairo_t* cr = c.cr();
  const double s = c.w(), r = s * 0.18;
  cairo_new_sub_path(cr);
  cairo_arc(cr, s - r - 1, r + 1, r, -kPi / 2, 0);
  cairo_arc(cr, s - r - 1, s - r - 1, r, 0, kPi / 2);
  cairo_arc(cr, r + 1, s - r - 1, r, kPi / 2, kPi);
  cairo_arc(cr, r + 1, r + 1, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, s, s);
  cairo_pattern_add_color_stop_rgb(p, 0, ((rgb >> 16) & 255) / 255.0 * 0.5 + 0.5, ((rgb >> 8) & 255) / 255.0 * 0.5 + 0.5,
                                    (rgb & 255) / 255.0 * 0.5 + 0.5);
  cairo_pattern_add_color_stop_rgb(p, 1, ((rgb >> 16) & 255) / 400.0, ((rgb >> 8) & 255) / 400.0, (rgb & 255) / 400.0);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void DrawStar(Canvas& c, int rgb) {
  cairo_t* cr = c.cr();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // clean edges against the colour key
  Rgb(cr, 0xFF00FF);
  cairo_paint(cr);
  const double cx = c.w() / 2.0, cy = c.h() / 2.0, ro = c.w() / 2.0 - 1, ri = ro * 0.45;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5, r = (i & 1) ? ri : ro;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  Rgb(cr, rgb);
  cairo_fill(cr);
}

void DrawGlow(Canvas& c) {
  cairo_t* cr = c.cr();
  const double r = c.w() / 2.0;
  cairo_pattern_t* p = cairo_pattern_create_radial(r, r, 0, r, r, r);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

void DrawMoon(Canvas& c) {
  cairo_t* cr = c.cr();
  const double r = c.w() / 2.0;
  cairo_set_source_rgb(cr, 0.92, 0.9, 0.86);
  cairo_arc(cr, r, r, r - 2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.6, 0.58, 0.55, 0.8);
  const double craters[][3] = {{0.4, 0.35, 0.12}, {0.62, 0.6, 0.09}, {0.35, 0.7, 0.07}};
  for (const auto& k : craters) {
    cairo_arc(cr, c.w() * k[0], c.h() * k[1], c.w() * k[2], 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A 256-colour dusk palette (blue, green, red) and a tile drawn in its indexes.
std::vector<uint8_t> DuskPalette() {
  std::vector<uint8_t> pal;
  for (int i = 0; i < 256; ++i) {
    const double t = i / 255.0;
    pal.push_back(static_cast<uint8_t>(120 * (1 - t) + 60 * t));  // blue
    pal.push_back(static_cast<uint8_t>(30 + 130 * t * t));        // green
    pal.push_back(static_cast<uint8_t>(60 + 190 * t));            // red
  }
  return pal;
}

std::vector<uint8_t> PatternIndexes(int w, int h, int shape) {
  std::vector<uint8_t> idx;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x - w / 2.0 + 0.5, dy = y - h / 2.0 + 0.5;
      const double d = std::sqrt(dx * dx + dy * dy) / (w / 2.0);
      int v;
      if (shape == 0) v = ((x / 8 + y / 8) & 1) ? 60 + y * 3 : 200 - x * 2;
      else v = d < 1.0 ? static_cast<int>(255 * (1 - d)) : 0;  // 0 is the key / transparent colour
      idx.push_back(static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v));
    }
  return idx;
}

std::vector<uint8_t> Expand(const std::vector<uint8_t>& grey) {
  std::vector<uint8_t> out;
  for (uint8_t g : grey) out.insert(out.end(), {g, g, g});
  return out;
}

std::vector<uint8_t> TgaHeader(int type, int w, int h, int depth) {
  std::vector<uint8_t> t = {0, 0, static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(t, static_cast<uint32_t>(w));
  Put16(t, static_cast<uint32_t>(h));
  t.push_back(static_cast<uint8_t>(depth));
  // The loader copies 8- and 24-bit rows top-down and 32-bit rows bottom-up; say so
  // for other programs that open the files.
  t.push_back(depth == 32 ? 8 : 0x20);
  return t;
}

bool BuildBaseStore(const std::string& folder, const std::vector<uint8_t>& dusk, const std::string& scratch) {
  StoreWriter store;
  // Data file 0: the cursor and the plain kinds.
  Canvas cursor(32, 32);
  DrawCursor(cursor);
  const int cursorAlpha = store.AddRaw(15, 32, 32, 0, "CURSOR_ALPHA", cursor.Transparency());
  store.AddRaw(2, 32, 32, static_cast<uint32_t>(cursorAlpha), "CURSOR", cursor.Bgr());
  Canvas shadow(32, 32);
  DrawCursorShadow(shadow);
  store.AddRaw(14, 32, 32, 0, "CURSOR_SHADOW", shadow.Transparency());

  Canvas logo(120, 61);
  DrawDusk(logo);
  store.AddRaw(0, 120, 61, 0, "LOGO_PLAIN", logo.Bgr());
  Canvas star(31, 31);
  DrawStar(star, 0xFFD060);
  store.AddRaw(1, 31, 31, 0xFF00FF, "STAR_KEYED", star.Bgr());
  Canvas orb(40, 40);
  DrawOrb(orb, 0x40A0E0);
  // The orb's transparency is kept in a three-byte record, whose first plane
  // bytes serve as the alpha plane.
  std::vector<uint8_t> orbAlpha = orb.Transparency();
  orbAlpha.resize(orbAlpha.size() * 3, 0);
  const int orbAlphaRecord = store.AddRaw(3, 40, 40, 0, "ORB_ALPHA", orbAlpha);
  store.AddRaw(2, 40, 40, static_cast<uint32_t>(orbAlphaRecord), "ORB_MASKED", orb.Bgr());
  Canvas glow(48, 48);
  DrawGlow(glow);
  store.AddRaw(14, 48, 48, 0, "GLOW_ALPHA", glow.Transparency());

  store.NextFile();
  // Data file 1: grey, indexed and JPEG kinds.
  Canvas moon(37, 37);
  DrawMoon(moon);
  const int moonAlpha = store.AddRaw(15, 37, 37, 0, "MOON_ALPHA", moon.Transparency());
  store.AddRaw(12, 37, 37, static_cast<uint32_t>(moonAlpha), "MOON_GREY", Grey(moon));
  const std::vector<uint8_t> palette = DuskPalette();
  store.AddIndexed(16, 32, 32, 0, "TILE_INDEXED", palette, PatternIndexes(32, 32, 0));
  store.AddIndexed(18, 33, 33, 0x00783C3C, "GEM_INDEXED_KEYED", palette, PatternIndexes(33, 33, 1));
  std::vector<uint8_t> badgeAlpha;
  for (uint8_t i : PatternIndexes(30, 30, 1)) badgeAlpha.push_back(static_cast<uint8_t>(255 - i));
  const int badgeAlphaRecord = store.AddRaw(15, 30, 30, 0, "BADGE_ALPHA", badgeAlpha);
  store.AddIndexed(20, 30, 30, static_cast<uint32_t>(badgeAlphaRecord), "BADGE_INDEXED_MASK", palette,
                   PatternIndexes(30, 30, 0));

  // A piece of the dusk as a JPEG picture, and a lantern with its alpha plane.
  std::vector<uint8_t> sky;
  for (int y = 0; y < 120; ++y)
    sky.insert(sky.end(), dusk.begin() + (static_cast<size_t>(y + 300) * 800 + 400) * 3,
               dusk.begin() + (static_cast<size_t>(y + 300) * 800 + 560) * 3);
  const std::vector<uint8_t> skyJpeg = JpegBytes(sky, 160, 120, 85, scratch);
  if (skyJpeg.empty()) return false;
  store.AddJpeg(kStoreJpegKind, 160, 120, 0, "SKY_JPEG", skyJpeg);
  Canvas lantern(48, 64);
  Lantern(lantern.cr(), 24, 32, 12);
  const int lanternAlpha = store.AddRaw(15, 48, 64, 0, "LANTERN_ALPHA", lantern.Transparency());
  const std::vector<uint8_t> lanternJpeg = JpegBytes(lantern.Bgr(), 48, 64, 90, scratch);
  if (lanternJpeg.empty()) return false;
  store.AddJpeg(kStoreJpegAlphaKind, 48, 64, static_cast<uint32_t>(lanternAlpha), "LANTERN_JPEG", lanternJpeg);
  AddOldFontPicture(store);
  store.NextFile();
  AddTitlePictures(store);
  return store.Write(folder);
}

// The GAME pictures: the cubes in their five colours and the cursor again.
bool BuildGameStore(const std::string& folder) {
  StoreWriter store;
  const struct {
    const char* name;
    int rgb;
  } cubes[] = {{"CUBE_BLUE", 0x3070E0}, {"CUBE_GREEN", 0x30B050}, {"CUBE_YELLOW", 0xE8D040},
               {"CUBE_ORANGE", 0xF08828}, {"CUBE_PINK", 0xF070B8}};
  for (const auto& c : cubes) {
    Canvas cube(40, 40);
    DrawCube(cube, c.rgb);
    const int alpha = store.AddRaw(15, 40, 40, 0, std::string(c.name) + "_A", cube.Transparency());
    store.AddRaw(2, 40, 40, static_cast<uint32_t>(alpha), c.name, cube.Bgr());
  }
  Canvas cursor(32, 32);
  DrawCursor(cursor);
  const int cursorAlpha = store.AddRaw(15, 32, 32, 0, "CURSOR_ALPHA", cursor.Transparency());
  store.AddRaw(2, 32, 32, static_cast<uint32_t>(cursorAlpha), "CURSOR", cursor.Bgr());
  Canvas shadow(32, 32);
  DrawCursorShadow(shadow);
  store.AddRaw(14, 32, 32, 0, "CURSOR_SHADOW", shadow.Transparency());
  // The board's pictures come after these, so their indexes stay put.
  AddGameVisualPictures(store);
  return store.Write(folder);
}

bool BuildPacks(const std::string& folder, const std::vector<uint8_t>& dusk, const std::string& scratch) {
  // Data0: the dusk as a 24-bit TGA (rows top-down, as the loader copies them).
  std::vector<uint8_t> tga = TgaHeader(2, 800, 600, 24);
  tga.insert(tga.end(), dusk.begin(), dusk.end());
  if (!WriteFile(folder + "/Data0.dat", tga)) return false;
  // The same backdrop for the screens, which load their packs from the interface folder.
  if (!WriteFile(folder + "/INTERFACE/Data0.dat", tga)) return false;

  // Data1: the dusk as a JPM picture with a vignette in its alpha plane.
  const std::vector<uint8_t> duskJpeg = JpegBytes(dusk, 800, 600, 85, scratch);
  if (duskJpeg.empty()) return false;
  std::vector<uint8_t> jpm = {'J', 'P', 'M', 0};
  Put32(jpm, 800);
  Put32(jpm, 600);
  Put32(jpm, 20);
  Put32(jpm, static_cast<uint32_t>(20 + duskJpeg.size()));
  std::vector<uint8_t> scrambled = duskJpeg;
  ScrambleBytes(scrambled.data(), nullptr, scrambled.size(), kJpmStartKey);
  jpm.insert(jpm.end(), scrambled.begin(), scrambled.end());
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const double dx = (x - 400) / 400.0, dy = (y - 300) / 300.0;
      const double d = std::sqrt(dx * dx + dy * dy);
      jpm.push_back(static_cast<uint8_t>(d < 0.9 ? 0 : std::min(255.0, (d - 0.9) * 400)));
    }
  if (!WriteFile(folder + "/Data1.dat", jpm)) return false;

  // Data2: the dusk as a plain JPEG pack.
  if (!WriteFile(folder + "/Data2.dat", PlainJpegPack(duskJpeg, 0x5A))) return false;

  // Data3: a lantern as a 32-bit TGA (rows bottom-up, alpha as opacity).
  Canvas lantern(64, 96);
  Lantern(lantern.cr(), 32, 48, 16);
  std::vector<uint8_t> tga32 = TgaHeader(2, 64, 96, 32);
  std::vector<uint8_t> bgra;
  lantern.ForEachPixel([&](uint8_t b, uint8_t g, uint8_t r, int a) {
    bgra.insert(bgra.end(), {b, g, r, static_cast<uint8_t>(a)});
  });
  for (int y = 95; y >= 0; --y) tga32.insert(tga32.end(), bgra.begin() + y * 64 * 4, bgra.begin() + (y + 1) * 64 * 4);
  if (!WriteFile(folder + "/Data3.dat", tga32)) return false;

  // Data4: a glow as a grey TGA; Data5: the dusk in grey as a plain JPEG pack.
  Canvas glow(128, 128);
  DrawGlow(glow);
  std::vector<uint8_t> tga8 = TgaHeader(3, 128, 128, 8);
  const std::vector<uint8_t> glowAlpha = glow.Transparency();
  tga8.insert(tga8.end(), glowAlpha.begin(), glowAlpha.end());
  if (!WriteFile(folder + "/Data4.dat", tga8)) return false;
  Canvas greyDusk(800, 600);
  DrawDusk(greyDusk);
  const std::vector<uint8_t> greyJpeg = JpegBytes(Expand(Grey(greyDusk)), 800, 600, 85, scratch);
  if (greyJpeg.empty()) return false;
  return WriteFile(folder + "/Data5.dat", PlainJpegPack(greyJpeg, 0x17));
}

}  // namespace

bool BuildPictures(const std::string& dataFolder) {
  const std::string base = dataFolder + "/800x600";
  const std::string game = base + "/GAME";
  std::error_code ec;
  std::filesystem::create_directories(game, ec);
  std::filesystem::create_directories(base + "/INTERFACE", ec);
  if (ec) return false;
  const std::string scratch = dataFolder + "/picture.tmp";
  Canvas dusk(800, 600);
  DrawDusk(dusk);
  const std::vector<uint8_t> duskBgr = dusk.Bgr();
  bool ok = BuildBaseStore(base, duskBgr, scratch) && BuildGameStore(game) && BuildPacks(base, duskBgr, scratch);
  if (!ok) std::fprintf(stderr, "cannot write the pictures into %s\n", base.c_str());
  return ok;
}
