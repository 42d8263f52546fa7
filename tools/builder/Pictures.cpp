// The pictures of the sample data: the picture stores and the background packs,
// all drawn here with cairo (original art: a dusk sky over desert hills with
// pyramids and paper lanterns).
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

// The dusk background every screen may show.
void DrawDusk(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.w(), h = c.h();
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.72);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.06, 0.05, 0.18);
  cairo_pattern_add_color_stop_rgb(sky, 0.45, 0.27, 0.13, 0.38);
  cairo_pattern_add_color_stop_rgb(sky, 0.78, 0.78, 0.36, 0.36);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.98, 0.62, 0.33);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);

  Lcg rng{20261212};
  for (int i = 0; i < 90; ++i) {
    const double x = rng.Next() * w, y = rng.Next() * h * 0.42, r = 0.5 + rng.Next() * 1.3;
    cairo_set_source_rgba(cr, 1.0, 0.97, 0.88, 0.35 + 0.6 * (1.0 - y / (h * 0.42)) * rng.Next());
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
  }

  // The sun, half sunk, with its glow.
  const double sx = w * 0.68, sy = h * 0.70;
  cairo_pattern_t* glow = cairo_pattern_create_radial(sx, sy, 10, sx, sy, h * 0.45);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.82, 0.50, 0.85);
  cairo_pattern_add_color_stop_rgba(glow, 0.35, 1.0, 0.55, 0.30, 0.30);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.45, 0.30, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  cairo_set_source_rgb(cr, 1.0, 0.86, 0.56);
  cairo_arc(cr, sx, sy, h * 0.075, 0, 2 * kPi);
  cairo_fill(cr);

  // Pyramids, their feet hidden behind the far dunes.
  Rgb(cr, 0x4a2040);
  const double pyramids[][3] = {{0.18, 0.69, 0.11}, {0.29, 0.70, 0.07}, {0.84, 0.675, 0.09}};
  for (const auto& p : pyramids) {
    cairo_move_to(cr, w * (p[0] - p[2]), h * (p[1] + 0.06));
    cairo_line_to(cr, w * p[0], h * (p[1] - p[2] * 1.05));
    cairo_line_to(cr, w * (p[0] + p[2]), h * (p[1] + 0.06));
    cairo_close_path(cr);
    cairo_fill(cr);
  }

  Rgb(cr, 0x6a3050);
  cairo_move_to(cr, 0, h * 0.70);
  cairo_curve_to(cr, w * 0.2, h * 0.64, w * 0.35, h * 0.74, w * 0.55, h * 0.69);
  cairo_curve_to(cr, w * 0.75, h * 0.64, w * 0.9, h * 0.71, w, h * 0.67);
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Near hills.
  cairo_pattern_t* hill = cairo_pattern_create_linear(0, h * 0.75, 0, h);
  cairo_pattern_add_color_stop_rgb(hill, 0, 0.20, 0.08, 0.20);
  cairo_pattern_add_color_stop_rgb(hill, 1, 0.07, 0.03, 0.09);
  cairo_set_source(cr, hill);
  cairo_move_to(cr, 0, h * 0.82);
  cairo_curve_to(cr, w * 0.25, h * 0.74, w * 0.45, h * 0.88, w * 0.7, h * 0.8);
  cairo_curve_to(cr, w * 0.85, h * 0.76, w * 0.95, h * 0.8, w, h * 0.78);
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(hill);

  // A string of lanterns across the foreground.
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, 0x1a0a14);
  cairo_move_to(cr, -10, h * 0.80);
  cairo_curve_to(cr, w * 0.3, h * 0.93, w * 0.6, h * 0.90, w + 10, h * 0.79);
  cairo_stroke(cr);
  for (int i = 1; i <= 7; ++i) {
    const double t = i / 8.0;
    const double x = -10 + (w + 20) * t;
    const double y = h * (0.80 + 0.17 * t * (1 - t) * 2.2) - 0.01 * h * t + 14;
    Lantern(cr, x, y, 9 + (i % 3) * 2);
  }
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
