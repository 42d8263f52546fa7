// The campaign's own pictures: the map of the valley with its road through the
// fifteen stages, each stage's seal in its three looks and its staff, and the
// background of each stage's levels, drawn for its place in the story.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/Builders.h"
#include "tools/builder/Canvas.h"
#include "tools/builder/JpegPacks.h"
#include "tools/builder/Paint.h"
#include "tools/builder/Stages.h"
#include "tools/builder/StoreWriter.h"

using paint::kPi;
using paint::Rgb;

namespace {

// Each stage's lantern colour, along the story: river, willows, marsh, mill,
// orchard, town, market, moths, quarry, lake, pines, shrine, pass, tower, and
// the Great Lantern.
constexpr int kStageHue[kStageCount] = {0x5AA0E6, 0x7CC86A, 0x4EC2A8, 0xE2C07A, 0xE8D84E, 0xE0884A, 0xF0586A, 0xC8A8F0,
                                        0xB8B0A4, 0x5AD2E8, 0x4EA86A, 0xFFF2C8, 0x9CC8F0, 0xA878E0, 0xFFC040};

// A linear congruential generator whose state wraps modulo 2^32. Each picture seeds its own
// instance with a fixed number, so the same build always draws the same stars, woods and ridges.
struct Lcg {
  uint32_t s;
  double Next() {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits of the state (0 to 16777215) divided by 2^24 give a value in [0, 1). For
    // example, s = 0x80000000 gives 8388608 / 16777216 = 0.5.
    return (s >> 8) / 16777216.0;
  }
};

// A smooth path through the points (Catmull-Rom as cubic curves).
void SmoothPath(cairo_t* cr, const std::vector<std::pair<double, double>>& p) {
  // Reads p[0], so the list must hold at least one point. The path starts there so the curve
  // begins on the first point.
  cairo_move_to(cr, p[0].first, p[0].second);
  paint::CurveThrough(cr, p);
}

// The number on a seal, centred, with a thin dark edge.
void SealNumber(cairo_t* cr, int stage, double cx, double cy, int fill, int edge) {
  // Stage indexes start at 0, so stage 0 is printed as "1".
  const std::string number = std::to_string(stage + 1);
  // Numbers 10 to 15 have two digits and get size 21 instead of 24 so they fit inside the plate.
  paint::TextPath(cr, number.c_str(), cx, cy, stage + 1 >= 10 ? 21 : 24, true, true);
  Rgb(cr, edge);
  cairo_set_line_width(cr, 2.5);
  // Stroking before filling lets the fill cover the inner half of the 2.5-wide edge, leaving about
  // 1.25 of dark rim outside the glyphs.
  cairo_stroke_preserve(cr);
  Rgb(cr, fill);
  cairo_fill(cr);
}

// A seal: a round plate in a ring, the stage's number on it. Look 0 a
// finished stage (lit amber), 1 the current stage (white-gold with a halo,
// drawn over the first), 2 pressed (darker, sunk); the background draws the
// stages still ahead dark.
void DrawSeal(cairo_t* cr, int stage, int look, double cx, double cy) {
  // With kSealSize 56 the ring's radius is 22 and the plate's (r - 5) is 17.
  const double r = kSealSize / 2.0 - 6;
  // The halo goes down before the ring, so the seal covers its middle and only the outer glow
  // shows.
  if (look == 1) paint::Glow(cr, cx, cy, kSealSize / 2.0, 0xFFE890, 0.9);
  // The pressed look moves the whole seal 1.5 down so it seems pushed in.
  if (look == 2) cy += 1.5;
  // The ring in the stage's colour.
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  // A negative look, which the map background passes as -1, gives a grey ring whatever the stage's
  // colour. Looks 0 to 2 index kTop and kBottom, so no other values may be passed.
  Rgb(cr, look < 0 ? 0x3A4456 : kStageHue[stage]);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  Rgb(cr, look < 0 ? 0x141A24 : 0x2A1608);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The plate.
  static const int kTop[3] = {0xFFD890, 0xFFFCE8, 0xC88A3A};
  static const int kBottom[3] = {0xC8782A, 0xFFC860, 0x7A4410};
  // The gradient's inner circle sits up and to the left of centre (cx - 6.6, cy - 8.8 when r is
  // 22), so the plate looks lit from the upper left.
  cairo_pattern_t* plate = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, 1, cx, cy, r);
  paint::Stop(plate, 0, look < 0 ? 0x5A6272 : kTop[look]);
  paint::Stop(plate, 1, look < 0 ? 0x262C38 : kBottom[look]);
  cairo_set_source(cr, plate);
  cairo_arc(cr, cx, cy, r - 5, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(plate);
  if (look < 0)
    SealNumber(cr, stage, cx, cy, 0x8A92A4, 0x181C26);
  else
    SealNumber(cr, stage, cx, cy, look == 1 ? 0xFFFFFF : 0xFFF4DC, 0x3A1A06);
}

// A lamplighter's staff: a carved pole with a lantern on its hook; lit or dark.
void DrawStaffAt(cairo_t* cr, int stage, double x, double y, bool lit) {
  // mid is the pole's centre line. The pole runs from y + 12 for kStaffH - 14 = 62, ending at y +
  // 74.
  const double mid = x + kStaffW / 2.0;
  paint::RoundedBox(cr, mid - 3, y + 12, 6, kStaffH - 14, 2);
  paint::Vertical(cr, y, y + kStaffH, lit ? 0x9A6A34 : 0x2E2A30, lit ? 0x4A2C10 : 0x1A181E);
  cairo_fill(cr);
  // The hook, and the lantern hanging from it.
  cairo_set_line_width(cr, 2);
  Rgb(cr, lit ? 0x3A2410 : 0x141218);
  cairo_move_to(cr, mid, y + 14);
  // The hook leaves the pole top at y + 14, bends right and ends at (mid + 10, y + 10), above
  // where the lantern hangs.
  cairo_curve_to(cr, mid, y + 2, mid + 10, y + 2, mid + 10, y + 10);
  cairo_stroke(cr);
  paint::Lantern(cr, mid + 4, y + 22, 6, lit);
  // Only a lit lantern gets a small core in the stage's colour; a dark staff shows no stage colour
  // at all.
  if (lit) {
    cairo_arc(cr, mid + 4, y + 22, 2.5, 0, 2 * kPi);
    Rgb(cr, kStageHue[stage], 0.9);
    cairo_fill(cr);
  }
}

// The road enters off the left edge at (-20, 210), passes through the fifteen seal spots in stage
// order and leaves off the right edge at (820, 420), 17 points in all. This way neither end shows
// on the 800-wide map.
std::vector<std::pair<double, double>> RoadPoints() {
  std::vector<std::pair<double, double>> p = {{-20, 210}};
  for (const StageSpot& s : kStageSpots) p.emplace_back(s.x, s.y);
  p.emplace_back(820, 420);
  return p;
}

// The path is stroked three times, each call keeping it: an 18-wide dark verge, a 12-wide surface
// and a 2-wide dashed centre line.
void DrawRoad(cairo_t* cr) {
  const auto points = RoadPoints();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SmoothPath(cr, points);
  Rgb(cr, 0x1A140E, 0.7);
  cairo_set_line_width(cr, 18);
  cairo_stroke_preserve(cr);
  Rgb(cr, 0xB89A64);
  cairo_set_line_width(cr, 12);
  cairo_stroke_preserve(cr);
  const double dash[] = {6, 9};
  cairo_set_dash(cr, dash, 2, 0);
  Rgb(cr, 0xF0DCA8, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The dash is cleared so later strokes on this context are solid again.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The land: a dark valley with a river, a lake, hills, trees and the town.
void DrawLand(cairo_t* cr) {
  // The gradient spans the full 600 height, and cairo_paint covers the whole canvas with it.
  paint::Vertical(cr, 0, 600, 0x1C2A3C, 0x25301E);
  cairo_paint(cr);
  // The same generator feeds the blotches and then the woods. The woods' places therefore depend
  // on the 640 values the 160 blotches use first; changing that count moves every tree.
  Lcg rng{1517};
  for (int i = 0; i < 160; ++i) {
    const double x = rng.Next() * 800, y = rng.Next() * 600, r = 20 + rng.Next() * 50;
    paint::Glow(cr, x, y, r, rng.Next() < 0.5 ? 0x0E1410 : 0x3A4A34, 0.25);
  }
  // The river from the hills at the right down to the lake at the left.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The river starts off the right edge at x = 820 and ends at (50, 380), inside the lake drawn
  // next.
  cairo_move_to(cr, 820, 40);
  cairo_curve_to(cr, 640, 90, 760, 220, 600, 228);
  cairo_curve_to(cr, 420, 236, 330, 200, 200, 232);
  cairo_curve_to(cr, 120, 250, 80, 330, 50, 380);
  Rgb(cr, 0x1A3A5A);
  cairo_set_line_width(cr, 22);
  cairo_stroke_preserve(cr);
  Rgb(cr, 0x3A6A96);
  cairo_set_line_width(cr, 12);
  cairo_stroke(cr);
  // The circle is built in a space stretched 1.6 across, making the lake an ellipse 128 wide and
  // 80 tall about (40, 380). The restore comes before the fill, so only the path keeps the
  // stretch.
  cairo_save(cr);
  cairo_translate(cr, 40, 380);
  cairo_scale(cr, 1.6, 1.0);
  cairo_arc(cr, 0, 0, 40, 0, 2 * kPi);
  cairo_restore(cr);
  Rgb(cr, 0x2E5A86);
  cairo_fill(cr);
  // Hills in the high land, shaded from the upper left.
  const double hills[][3] = {{470, 420, 44}, {620, 380, 36}, {180, 392, 34}, {330, 520, 30}, {760, 530, 40}, {60, 540, 28}};
  for (const auto& h : hills) {
    // The highlight centre sits 0.4 radii left of and 0.5 radii above the base, giving the light
    // from the upper left.
    cairo_pattern_t* g = cairo_pattern_create_radial(h[0] - h[2] * 0.4, h[1] - h[2] * 0.5, 2, h[0], h[1], h[2]);
    paint::Stop(g, 0, 0x5A6A48);
    paint::Stop(g, 1, 0x1E2618);
    cairo_set_source(cr, g);
    // In cairo's downward y, the arc from pi to 2 pi is the upper half, and closing the path
    // flattens its base into a dome.
    cairo_arc(cr, h[0], h[1], h[2], kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  // Little woods.
  for (int i = 0; i < 70; ++i) {
    // Woods fall within x 20 to 780 and y 70 to 530. Each is a dark disc of radius 4 to 7, with a
    // small lighter disc up and to the left.
    const double x = 20 + rng.Next() * 760, y = 70 + rng.Next() * 460;
    cairo_arc(cr, x, y, 4 + rng.Next() * 3, 0, 2 * kPi);
    Rgb(cr, 0x16261A, 0.9);
    cairo_fill(cr);
    cairo_arc(cr, x - 1, y - 1.5, 2, 0, 2 * kPi);
    Rgb(cr, 0x3A5A3A, 0.8);
    cairo_fill(cr);
  }
}

// The bands the stage's name and the buttons stand on, and the frame.
void DrawBands(cairo_t* cr) {
  // The top band is 52 high; the bottom band starts at 536 and is 64 high, reaching 600.
  for (const double y : {0.0, 536.0}) {
    cairo_rectangle(cr, 0, y, 800, y ? 64 : 52);
    paint::Vertical(cr, y, y + 60, 0x121A30, 0x0A0E1C);
    cairo_fill(cr);
    // The gold rule lies along the edge facing the play area: rows 51 to 52 for the top band and
    // 536 to 537 for the bottom.
    cairo_rectangle(cr, 0, y ? y : 51, 800, 2);
    Rgb(cr, 0xC9A24A);
    cairo_fill(cr);
  }
  // The frame's rectangle, 6 to 794 across and 58 to 530 down, sits just inside the two bands.
  paint::RoundedBox(cr, 6, 58, 788, 472, 10);
  Rgb(cr, 0xC9A24A, 0.7);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// ---- The stages' level backgrounds ----

// What a stage's levels are played before: its sky, its far and near land and
// the landmark of its story page.
enum class Landmark { Boats, Willows, Reeds, Mill, Orchard, Bell, Market, Bridge, Quarry, Lake, Pines, Shrine, Pass, Tower, Great };

// Per stage: sky gradient ends, far and near ridge colours, far ridge height, whether water is
// drawn, and which landmark is drawn.
struct Scene {
  int skyTop, skyLow, far, near;
  double ridge;  // how high the far hills rise, in screen heights
  bool water;
  Landmark landmark;
};

// Indexed by stage in the same order as kStageHue. The ridge value grows toward the later, higher
// stages, up to 0.42 at the pass.
const Scene kScenes[kStageCount] = {
    {0x10183A, 0xD8784A, 0x3A2A48, 0x1A1420, 0.10, true, Landmark::Boats},
    {0x121A3C, 0xC87050, 0x2E3440, 0x141C18, 0.12, true, Landmark::Willows},
    {0x0E1C34, 0xA86A58, 0x283A3A, 0x122018, 0.08, true, Landmark::Reeds},
    {0x141838, 0xD88A50, 0x3C3040, 0x1E1814, 0.20, false, Landmark::Mill},
    {0x16163A, 0xE0984C, 0x403444, 0x201A12, 0.16, false, Landmark::Orchard},
    {0x18143A, 0xC86048, 0x3A2838, 0x1A1218, 0.14, false, Landmark::Bell},
    {0x1A1238, 0xB8505A, 0x38243A, 0x180E18, 0.12, false, Landmark::Market},
    {0x120E30, 0x8A5070, 0x2A2440, 0x120E1C, 0.14, true, Landmark::Bridge},
    {0x0E1230, 0x6A5878, 0x34343E, 0x16161C, 0.26, false, Landmark::Quarry},
    {0x0A1030, 0x4A5C88, 0x222E48, 0x0E141E, 0.12, true, Landmark::Lake},
    {0x080C2A, 0x3A4A78, 0x1E2C38, 0x0A1410, 0.30, false, Landmark::Pines},
    {0x080A26, 0x5A5A8A, 0x30304A, 0x12121E, 0.36, false, Landmark::Shrine},
    {0x060820, 0x34406A, 0x262C44, 0x0C0E18, 0.42, false, Landmark::Pass},
    {0x04061A, 0x282A5A, 0x1C1A36, 0x0A0812, 0.30, false, Landmark::Tower},
    {0x0C0A24, 0xE8A040, 0x3A2A30, 0x1A1010, 0.24, false, Landmark::Great},
};

// Draws a jagged silhouette filled down to the bottom of the screen. Points run every 40 from x =
// 0 to 840, 20 past the right edge, so the last slope leaves the frame. After the first point,
// each point lies between base - height and base - 0.3 * height.
void Ridge(cairo_t* cr, uint32_t seed, double base, double height, int rgb) {
  Lcg rng{seed};
  cairo_move_to(cr, 0, 600);
  double y = base - height * rng.Next();
  cairo_line_to(cr, 0, y);
  for (int x = 40; x <= 840; x += 40) {
    y = base - height * (0.3 + 0.7 * rng.Next());
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, 800, 600);
  cairo_close_path(cr);
  Rgb(cr, rgb);
  cairo_fill(cr);
}

void Sky(cairo_t* cr, const Scene& s, int stage) {
  // Cairo pads a linear gradient past its end, so everything below y = 460 keeps the low colour.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 460);
  paint::Stop(sky, 0, s.skyTop);
  paint::Stop(sky, 1, s.skyLow);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // The stage is added to the seed, so each stage gets its own star field.
  Lcg rng{static_cast<uint32_t>(300 + stage)};
  // The later the stage, the deeper the night and the more stars.
  for (int i = 0; i < 40 + stage * 8; ++i) {
    const double x = rng.Next() * 800, y = rng.Next() * 300;
    cairo_arc(cr, x, y, 0.6 + rng.Next(), 0, 2 * kPi);
    // Stars fade toward the horizon: up to 0.9 opacity at y = 0 and at least 0.3 near y = 300.
    Rgb(cr, 0xFFF8E0, 0.3 + 0.6 * rng.Next() * (1 - y / 300));
    cairo_fill(cr);
  }
}

// Water covers 470 to 600, over the near ridge's lower part. Its gradient runs from the low sky
// colour to the top colour, the reverse of the sky, so it reads as a reflection.
void Water(cairo_t* cr, const Scene& s, int stage) {
  cairo_rectangle(cr, 0, 470, 800, 130);
  paint::Vertical(cr, 470, 600, s.skyLow, s.skyTop);
  cairo_fill(cr);
  Lcg rng{static_cast<uint32_t>(900 + stage)};
  for (int i = 0; i < 60; ++i) {
    // Sixty thin streaks, each 10 to 50 wide, lie between y 476 and 596.
    const double x = rng.Next() * 800, y = 476 + rng.Next() * 120, w = 10 + rng.Next() * 40;
    cairo_rectangle(cr, x, y, w, 1.5);
    Rgb(cr, 0xFFE0B0, 0.25);
    cairo_fill(cr);
  }
}

// A five-sided outline: walls h high, with a roof peak w * 0.45 above them at the middle. A lit
// window sits 35% in from the left, in the wall's upper part.
void House(cairo_t* cr, double x, double base, double w, double h, int rgb) {
  cairo_move_to(cr, x, base);
  cairo_line_to(cr, x, base - h);
  cairo_line_to(cr, x + w / 2, base - h - w * 0.45);
  cairo_line_to(cr, x + w, base - h);
  cairo_line_to(cr, x + w, base);
  cairo_close_path(cr);
  Rgb(cr, rgb);
  cairo_fill(cr);
  cairo_rectangle(cr, x + w * 0.35, base - h * 0.7, w * 0.3, h * 0.3);
  Rgb(cr, 0xFFC860, 0.9);
  cairo_fill(cr);
}

// The trunk is 4 wide and 0.3 h tall, and the crown shares its colour.
void Tree(cairo_t* cr, double x, double base, double h, int rgb, bool pine) {
  cairo_rectangle(cr, x - 2, base - h * 0.3, 4, h * 0.3);
  Rgb(cr, rgb);
  cairo_fill(cr);
  if (pine) {
    for (int k = 0; k < 3; ++k) {
      // Three triangles are stacked upward. Their half-widths narrow from 0.35 h to 0.27 h to 0.19
      // h, and one fill paints all of them.
      const double y = base - h * (0.25 + 0.25 * k), w = h * (0.35 - 0.08 * k);
      cairo_move_to(cr, x - w, y);
      cairo_line_to(cr, x, y - h * 0.4);
      cairo_line_to(cr, x + w, y);
      cairo_close_path(cr);
    }
  } else {
    // A broad-leaved tree gets a round crown of radius 0.36 h centred 0.62 h up.
    cairo_arc(cr, x, base - h * 0.62, h * 0.36, 0, 2 * kPi);
  }
  cairo_fill(cr);
}

// The landmark stands in the side columns the board leaves free (0-140 and
// 660-800) and rises above it.
void DrawLandmark(cairo_t* cr, const Scene& s, int stage) {
  // Landmarks use the near ridge's colour, so they read as part of the foreground.
  const int dark = s.near;
  switch (s.landmark) {
    case Landmark::Boats:
      // One boat stands in each side column: a curved hull, a 3-wide mast from 420 to 502, and a
      // lantern hung at x + 60.
      for (const double x : {30.0, 690.0}) {
        cairo_move_to(cr, x, 500);
        cairo_curve_to(cr, x + 20, 530, x + 70, 530, x + 90, 500);
        cairo_close_path(cr);
        Rgb(cr, dark);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 43, 420, 3, 82);
        cairo_fill(cr);
        paint::Lantern(cr, x + 60, 440, 7, true);
      }
      break;
    case Landmark::Willows:
    case Landmark::Orchard:
    case Landmark::Pines:
      for (int i = 0; i < 6; ++i) {
        // Trees stand at 20, 65 and 110 on the left and at 680, 725 and 770 on the right.
        const double x = i < 3 ? 20 + i * 45 : 680 + (i - 3) * 45;
        Tree(cr, x, 480, s.landmark == Landmark::Pines ? 150 : 110, dark, s.landmark == Landmark::Pines);
        if (s.landmark == Landmark::Orchard)
          for (int k = 0; k < 4; ++k) {
            // Four fruit are spread across the crown at x - 14 to x + 13, alternating between y
            // 420 and 430.
            cairo_arc(cr, x - 14 + k * 9, 420 + (k % 2) * 10, 3, 0, 2 * kPi);
            Rgb(cr, 0xE8D84E);
            cairo_fill(cr);
            Rgb(cr, dark);
          }
      }
      break;
    case Landmark::Reeds:
      cairo_set_line_width(cr, 2);
      for (int i = 0; i < 60; ++i) {
        // Thirty reeds stand on each side, 4.6 apart: 0 to 133.4 on the left and 660 to 793.4 on
        // the right. The tips vary between y 420 and 469 through (i * 37) % 50.
        const double x = i < 30 ? i * 4.6 : 660 + (i - 30) * 4.6;
        cairo_move_to(cr, x, 520);
        cairo_curve_to(cr, x + 2, 480, x + 6, 460, x + 4 + (i % 3) * 2, 420 + (i * 37) % 50);
        Rgb(cr, dark);
        cairo_stroke(cr);
      }
      // Multiplying by 173 and by 97 and taking the remainder scatters 24 small glows over the
      // whole width without using the generator.
      for (int i = 0; i < 24; ++i) paint::Glow(cr, (i * 173) % 800, 300 + (i * 97) % 200, 6, 0xD8FF90, 0.9);
      break;
    case Landmark::Mill:
      // The mill's walls stand from 680 to 770. The four sails turn about a hub at (725, 360) and
      // are turned 0.4 rad off the axes; one stroke draws all four.
      House(cr, 680, 480, 90, 90, dark);
      cairo_set_line_width(cr, 6);
      Rgb(cr, dark);
      for (int k = 0; k < 4; ++k) {
        const double a = k * kPi / 2 + 0.4;
        cairo_move_to(cr, 725, 360);
        cairo_line_to(cr, 725 + 80 * std::cos(a), 360 + 80 * std::sin(a));
      }
      cairo_stroke(cr);
      break;
    case Landmark::Bell:
    case Landmark::Market:
      for (int i = 0; i < 5; ++i) {
        // Two wide houses (60) stand at 5 and 73 on the left, and three narrow ones (42) at 662,
        // 708 and 754 on the right. Their wall heights come from (i * 23) % 40, giving 60, 83, 66,
        // 89 and 72.
        House(cr, i < 2 ? 5 + i * 68 : 662 + (i - 2) * 46, 500, i < 2 ? 60 : 42, 60 + (i * 23) % 40, dark);
      }
      if (s.landmark == Landmark::Bell) {
        cairo_rectangle(cr, 40, 250, 60, 250);
        Rgb(cr, dark);
        cairo_fill(cr);
        // The bell is a half disc of radius 16 on a 32-wide rim, filled together.
        cairo_arc(cr, 70, 300, 16, kPi, 2 * kPi);
        cairo_rectangle(cr, 54, 300, 32, 10);
        Rgb(cr, 0xE0A048);
        cairo_fill(cr);
      } else {
        cairo_set_line_width(cr, 1.5);
        Rgb(cr, 0x2A1A10);
        cairo_move_to(cr, 0, 150);
        cairo_curve_to(cr, 250, 220, 550, 220, 800, 150);
        cairo_stroke(cr);
        static const int kColours[] = {0xF0586A, 0xE8D84E, 0x5AA0E6, 0x7CC86A, 0xE0884A};
        for (int i = 0; i < 9; ++i) {
          const double t = (i + 0.5) / 9, x = 800 * t;
          // The rope's own sag is 150 + 210 t(1-t), 202.5 at the middle. The 4 * 52 t(1-t) term
          // nearly matches it, so each lantern hangs about 16 below the rope; the middle one sits
          // at 218.
          const double y = 150 + 4 * 52 * t * (1 - t) + 16;
          paint::Glow(cr, x, y, 26, kColours[i % 5], 0.5);
          paint::Lantern(cr, x, y, 8, true);
        }
      }
      break;
    case Landmark::Bridge:
      cairo_set_line_width(cr, 14);
      Rgb(cr, dark);
      // This is the upper arc of a circle of radius 440 about (400, 640). Its ends fall near (-9,
      // 478) and (809, 478) and its crest at y = 200, so the bridge spans the whole width.
      cairo_arc(cr, 400, 640, 440, kPi * 1.12, kPi * 1.88);
      cairo_stroke(cr);
      for (int i = 0; i < 30; ++i) {
        const double x = (i * 211) % 800, y = 80 + (i * 67) % 300;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Each pair of circles is squashed to 0.6 of its height, and restoring the context before
        // the fill keeps only the path squashed.
        cairo_scale(cr, 1, 0.6);
        cairo_arc(cr, -4, 0, 4, 0, 2 * kPi);
        cairo_arc(cr, 4, 0, 4, 0, 2 * kPi);
        cairo_restore(cr);
        Rgb(cr, 0xF0E8FF, 0.7);
        cairo_fill(cr);
      }
      break;
    case Landmark::Quarry:
      // One stepped cliff, 140 wide, fills each side column, with its top falling from 220 to 340.
      for (const double x : {0.0, 660.0}) {
        cairo_move_to(cr, x, 600);
        cairo_line_to(cr, x, 220);
        cairo_line_to(cr, x + 60, 240);
        cairo_line_to(cr, x + 90, 320);
        cairo_line_to(cr, x + 140, 340);
        cairo_line_to(cr, x + 140, 600);
        cairo_close_path(cr);
        Rgb(cr, 0x4A4850);
        cairo_fill(cr);
        paint::Lantern(cr, x + 70, 380, 10, true);
      }
      break;
    case Landmark::Lake:
      for (int i = 0; i < 8; ++i) {
        // Four lanterns stand on each side, at 30, 60, 90 and 120 and at 670, 700, 730 and 760.
        const double x = 30 + (i % 4) * 30 + (i / 4) * 640, y = 460;
        paint::Lantern(cr, x, y, 6, true);
        // Each glow mirrors its lantern across y = 472, then drops 20 more: 2 * 472 - 460 + 20 =
        // 504, in the water.
        paint::Glow(cr, x, 2 * 472 - y + 20, 10, 0xFFC860, 0.5);
      }
      break;
    case Landmark::Shrine:
      for (const double x : {10.0, 672.0}) {
        // Each gate has two posts, a 130-wide top beam and a lower tie beam, filled in one colour.
        cairo_rectangle(cr, x + 10, 300, 12, 200);
        cairo_rectangle(cr, x + 96, 300, 12, 200);
        cairo_rectangle(cr, x - 6, 290, 130, 14);
        cairo_rectangle(cr, x + 4, 320, 110, 8);
        Rgb(cr, 0x8A2A20);
        cairo_fill(cr);
      }
      // Twelve broad faint glows, 70 apart along y = 380, lie across the whole width.
      for (int i = 0; i < 12; ++i) paint::Glow(cr, i * 70, 380, 70, 0xC8C8E0, 0.25);
      break;
    case Landmark::Pass:
      cairo_set_line_width(cr, 2);
      for (int i = 0; i < 40; ++i) {
        const double y = 60 + (i * 53) % 400, x = (i * 137) % 800;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 30, y - 6, x + 60, y + 6, x + 90, y);
        Rgb(cr, 0xD8E8FF, 0.25);
        cairo_stroke(cr);
      }
      break;
    case Landmark::Tower:
      // The tower narrows from 690 to 770 at the bottom to 705 to 755 at y = 150. Its pointed roof
      // reaches y = 110, and a lantern hangs just below it.
      cairo_move_to(cr, 690, 600);
      cairo_line_to(cr, 705, 150);
      cairo_line_to(cr, 755, 150);
      cairo_line_to(cr, 770, 600);
      cairo_close_path(cr);
      Rgb(cr, dark);
      cairo_fill(cr);
      cairo_move_to(cr, 695, 152);
      cairo_line_to(cr, 730, 110);
      cairo_line_to(cr, 765, 152);
      cairo_close_path(cr);
      cairo_fill(cr);
      paint::Lantern(cr, 730, 175, 9, true);
      break;
    case Landmark::Great:
      paint::Glow(cr, 400, 120, 300, 0xFFD070, 0.6);
      paint::Lantern(cr, 400, 110, 40, true);
      for (int i = 0; i < 24; ++i) {
        const double t = (i + 0.5) / 24;
        // Twenty-four small lanterns follow a sine of amplitude 120 about y = 300 across the
        // width, with the stage shifting its phase.
        paint::Lantern(cr, 800 * t, 300 + 120 * std::sin(t * kPi * 3 + stage), 5, true);
      }
      break;
  }
}

// Layers are drawn back to front (sky, far ridge, near ridge, water, landmark, lantern string),
// and each covers the ones before it.
std::vector<uint8_t> DrawLevelBackground(int stage) {
  const Scene& s = kScenes[stage];
  Canvas c(800, 600, CAIRO_FORMAT_RGB24);
  cairo_t* cr = c.cr();
  Sky(cr, s, stage);
  // The far ridge's base and height both follow the scene's ridge value. With 0.10 the base is 360
  // and the peaks lie between 300 and 342. With 0.42 the base is 321.6 and the peaks lie between
  // 69.6 and 246.
  Ridge(cr, 40 + stage, 600 * (0.62 - s.ridge * 0.2), 600 * s.ridge, s.far);
  // The near ridge always sits at base 480 with peaks 36 high; its seed also shifts with the
  // stage.
  Ridge(cr, 80 + stage, 600 * 0.80, 600 * 0.06, s.near);
  if (s.water) Water(cr, s, stage);
  DrawLandmark(cr, s, stage);
  // A string of lanterns in the stage's colour over the top of the board.
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, 0x0A0608);
  cairo_move_to(cr, -10, 18);
  cairo_curve_to(cr, 260, 56, 540, 56, 810, 18);
  cairo_stroke(cr);
  for (int i = 1; i <= 9; ++i) {
    // The nine lanterns sit at t = 0.1 to 0.9, spanning x from 72 to 728. The string itself sags 3
    // * 38 t(1-t), so 112 t(1-t) + 12 hangs each lantern about 12 below it; the middle one sits at
    // 58.
    const double t = i / 10.0, x = -10 + 820 * t, y = 18 + 4 * 28 * t * (1 - t) + 12;
    paint::Glow(cr, x, y, 22, kStageHue[stage], 0.45);
    paint::Lantern(cr, x, y, 7, true);
  }
  return c.Bgr();
}

}  // namespace

// The seal is centred on the canvas, but its size comes from kSealSize, not from the canvas.
void DrawMapSeal(Canvas& c, int stage, int look) { DrawSeal(c.cr(), stage, look, c.w() / 2.0, c.h() / 2.0); }

void DrawMapStaff(Canvas& c, int stage) { DrawStaffAt(c.cr(), stage, 0, 0, true); }

// A warm glow centred at 38% of the height lies under a weaker one in the stage's colour, centred
// on the canvas.
void DrawMapStaffGlow(Canvas& c, int stage) {
  cairo_t* cr = c.cr();
  paint::Glow(cr, c.w() / 2.0, c.h() * 0.38, c.w() / 2.0, 0xFFE8A0, 0.95);
  paint::Glow(cr, c.w() / 2.0, c.h() / 2.0, c.h() / 2.0, kStageHue[stage], 0.5);
}

// The bands go down last, so anything reaching into the top or bottom strips is covered by them.
std::vector<uint8_t> DrawMapBackground() {
  Canvas c(800, 600, CAIRO_FORMAT_RGB24);
  cairo_t* cr = c.cr();
  DrawLand(cr);
  DrawRoad(cr);
  // Every stage as it stands before the player reaches it: a dark seal and an
  // unlit staff; the screen's controls light them up.
  for (int st = 0; st < kStageCount; ++st) {
    // Staffs are drawn unlit and seals with look -1. This is the state of every stage before the
    // player reaches it.
    DrawStaffAt(cr, st, StaffLeft(st), StaffTop(st), false);
    DrawSeal(cr, st, -1, kStageSpots[st].x, kStageSpots[st].y);
  }
  DrawBands(cr);
  return c.Bgr();
}

bool BuildLevelBackgrounds(const std::string& dataFolder) {
  // The same scratch path is handed to each JPEG encoding.
  const std::string scratch = dataFolder + "/background.tmp";
  for (int st = 0; st < kStageCount; ++st) {
    const std::vector<uint8_t> jpeg = JpegBytes(DrawLevelBackground(st), 800, 600, 88, scratch);
    // An empty encoding ends the build with false. Files for earlier stages have already been
    // written and stay in place.
    if (jpeg.empty()) return false;
    // For example, stage 3 goes to dataFolder/LEVELS/Data3.dat.
    const std::string path = dataFolder + "/LEVELS/Data" + std::to_string(st) + ".dat";
    // Each stage's pack gets its own byte, from 0x21 for stage 0 to 0x2F for stage 14.
    if (!WriteFile(path, PlainJpegPack(jpeg, static_cast<uint8_t>(0x21 + st)))) return false;
  }
  return true;
}
