// The board's pictures, drawn with cairo, and the XML animation files of its
// cells and cubes (scrambled like every XML data file).
#include "tools/builder/GameVisuals.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/builder/Builders.h"
#include "tools/builder/Canvas.h"
#include "tools/builder/Paint.h"
#include "tools/builder/StoreWriter.h"

namespace {

constexpr int kSize = 40;
using paint::kPi;
constexpr int kXmlKey = 0xC5;

// Blue, green, red, yellow, orange, pink: the colours by number.
const int kColours[6] = {0x3070E0, 0x30B050, 0xD83838, 0xE8D040, 0xF08828, 0xF070B8};

struct Rgb {
  double r, g, b;
};

Rgb ToRgb(int rgb, double light = 0) {
  Rgb c{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
  auto mix = [light](double v) { return light >= 0 ? v + (1 - v) * light : v * (1 + light); };
  return {mix(c.r), mix(c.g), mix(c.b)};
}

// One picture being drawn.
class Picture : public Canvas {
 public:
  Picture(int w = kSize, int h = kSize) : Canvas(w, h) {}

  void Colour(const Rgb& c, double a = 1) const { cairo_set_source_rgba(cr(), c.r, c.g, c.b, a); }

  // Straight blue, green, red and the engine's transparency (0 draws fully).
  void Split(std::vector<uint8_t>& bgr, std::vector<uint8_t>& transparency) const {
    bgr = Bgr();
    transparency = Transparency();
  }

  // A colour picture with its alpha plane.
  void Store(StoreWriter& store, const std::string& name) const {
    const int a = store.AddRaw(15, w(), h(), 0, name + "_A", Transparency());
    store.AddRaw(2, w(), h(), static_cast<uint32_t>(a), name, Bgr());
  }
  // A shadow: only how much it darkens.
  void StoreShadow(StoreWriter& store, const std::string& name) const {
    store.AddRaw(14, w(), h(), 0, name, Transparency());
  }
};

// A sandstone floor tile, tinted a little towards the colour.
void Tile(const Picture& p, const Rgb& tint, double mix) {
  cairo_t* cr = p.cr();
  const Rgb stone{0.62 + (tint.r - 0.62) * mix, 0.56 + (tint.g - 0.56) * mix, 0.45 + (tint.b - 0.45) * mix};
  paint::RoundedSubPath(cr, 1, 1, 38, 38, 4);
  p.Colour(stone);
  cairo_fill_preserve(cr);
  p.Colour({0.25, 0.2, 0.15}, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_move_to(cr, 4, 35);
  cairo_line_to(cr, 35, 35);
  cairo_line_to(cr, 35, 4);
  p.Colour({0.3, 0.25, 0.2}, 0.4);
  cairo_stroke(cr);
}

// A bevelled cube of the colour; light brightens it for pulsing frames.
void Cube(const Picture& p, int rgb, double light) {
  cairo_t* cr = p.cr();
  paint::RoundedSubPath(cr, 3, 3, 34, 34, 5);
  p.Colour(ToRgb(rgb, light));
  cairo_fill(cr);
  paint::RoundedSubPath(cr, 8, 8, 24, 24, 3);
  p.Colour(ToRgb(rgb, light + 0.3));
  cairo_fill(cr);
  cairo_move_to(cr, 5, 35);
  cairo_line_to(cr, 35, 35);
  cairo_line_to(cr, 35, 5);
  p.Colour(ToRgb(rgb, -0.45));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void Shadow(const Picture& p, bool round) {
  cairo_t* cr = p.cr();
  if (round)
    cairo_arc(cr, 20, 20, 16, 0, 2 * kPi);
  else
    paint::RoundedSubPath(cr, 3, 3, 34, 34, 5);
  p.Colour({0, 0, 0}, 0.45);
  cairo_fill(cr);
}

void Sphere(const Picture& p, int rgb, int frame) {
  cairo_t* cr = p.cr();
  const double angle = frame * 2 * kPi / 24;
  cairo_pattern_t* g = cairo_pattern_create_radial(20 + 7 * std::cos(angle), 20 + 7 * std::sin(angle), 2, 20, 20, 17);
  const Rgb hi = ToRgb(rgb, 0.6), mid = ToRgb(rgb), lo = ToRgb(rgb, -0.5);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 0.5, mid.r, mid.g, mid.b);
  cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
  cairo_arc(cr, 20, 20, 17, 0, 2 * kPi);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A zig-zag spark across a cube; the frame moves it.
void Spark(const Picture& p, int frame, double alpha) {
  cairo_t* cr = p.cr();
  const double x0 = 10 + (frame % 3) * 4;
  cairo_move_to(cr, x0, 8);
  cairo_line_to(cr, x0 + 10, 17);
  cairo_line_to(cr, x0 + 4, 22);
  cairo_line_to(cr, x0 + 14, 32);
  p.Colour({1, 1, 0.85}, alpha);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void Flame(const Picture& p, int frame, double cx, double base, double height) {
  cairo_t* cr = p.cr();
  const double sway = std::sin(frame * 2 * kPi / 5) * 3;
  cairo_move_to(cr, cx - 9, base);
  cairo_curve_to(cr, cx - 11, base - height * 0.5, cx + sway, base - height * 0.7, cx + sway, base - height);
  cairo_curve_to(cr, cx + sway + 2, base - height * 0.6, cx + 11, base - height * 0.5, cx + 9, base);
  cairo_close_path(cr);
  p.Colour({0.95, 0.45, 0.1}, 0.95);
  cairo_fill(cr);
  cairo_move_to(cr, cx - 4, base);
  cairo_curve_to(cr, cx - 5, base - height * 0.4, cx + sway / 2, base - height * 0.5, cx + sway / 2, base - height * 0.6);
  cairo_curve_to(cr, cx + 5, base - height * 0.4, cx + 5, base - 2, cx + 4, base);
  cairo_close_path(cr);
  p.Colour({1, 0.9, 0.4});
  cairo_fill(cr);
}

void Arrow(const Picture& p, int direction, double light) {
  cairo_t* cr = p.cr();
  Tile(p, {0.62, 0.56, 0.45}, 0);
  cairo_translate(cr, 20, 20);
  cairo_rotate(cr, direction * kPi / 2);
  cairo_move_to(cr, 0, -13);
  cairo_line_to(cr, 11, 0);
  cairo_line_to(cr, 4, 0);
  cairo_line_to(cr, 4, 12);
  cairo_line_to(cr, -4, 12);
  cairo_line_to(cr, -4, 0);
  cairo_line_to(cr, -11, 0);
  cairo_close_path(cr);
  p.Colour(ToRgb(0x806040, light));
  cairo_fill(cr);
  cairo_identity_matrix(cr);
}

void HoleCell(const Picture& p) {
  Tile(p, {0.62, 0.56, 0.45}, 0);
  cairo_arc(p.cr(), 20, 20, 14, 0, 2 * kPi);
  p.Colour({0.02, 0.02, 0.03});
  cairo_fill(p.cr());
}

// A target cell: the rune of the colour it asks for.
void TargetCell(const Picture& p, int colour) {
  Tile(p, ToRgb(kColours[colour]), 0.2);
  cairo_arc(p.cr(), 20, 20, 10, 0, 2 * kPi);
  p.Colour(ToRgb(kColours[colour]));
  cairo_set_line_width(p.cr(), 3);
  cairo_stroke(p.cr());
  cairo_arc(p.cr(), 20, 20, 3, 0, 2 * kPi);
  cairo_fill(p.cr());
}

void Glass(const Picture& p, int frame) {
  paint::RoundedSubPath(p.cr(), 3, 3, 34, 34, 5);
  p.Colour({0.75, 0.9, 1}, 0.45);
  cairo_fill_preserve(p.cr());
  p.Colour({0.9, 1, 1}, 0.9);
  cairo_set_line_width(p.cr(), 1.5);
  cairo_stroke(p.cr());
  cairo_move_to(p.cr(), 6 + frame * 7, 34);
  cairo_line_to(p.cr(), 14 + frame * 7, 6);
  p.Colour({1, 1, 1}, 0.8);
  cairo_set_line_width(p.cr(), 3);
  cairo_stroke(p.cr());
}

void Sticky(const Picture& p, int rgb, int frame) {
  Cube(p, rgb, 0);
  // Honey drips that lengthen frame by frame.
  for (int i = 0; i < 3; ++i) {
    cairo_arc(p.cr(), 11 + i * 9, 30 + frame * 1.5, 2.5, 0, 2 * kPi);
    p.Colour({0.95, 0.75, 0.2}, 0.9);
    cairo_fill(p.cr());
  }
}

void Immovable(const Picture& p, int frame) {
  Cube(p, 0x707070, frame * 0.05);
  cairo_move_to(p.cr(), 6, 6);
  cairo_line_to(p.cr(), 34, 34);
  cairo_move_to(p.cr(), 34, 6);
  cairo_line_to(p.cr(), 6, 34);
  p.Colour({0.2, 0.2, 0.2});
  cairo_set_line_width(p.cr(), 3);
  cairo_stroke(p.cr());
}

// The wooden crate: planks across a brown cube.
void Woody(const Picture& p, int frame) {
  Cube(p, 0x9A6A3A, frame * 0.05);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(p.cr(), 6, 12 + i * 8);
    cairo_line_to(p.cr(), 34, 12 + i * 8);
  }
  p.Colour({0.35, 0.22, 0.1});
  cairo_set_line_width(p.cr(), 1.5);
  cairo_stroke(p.cr());
}

void Bomb(const Picture& p, int frame) {
  cairo_arc(p.cr(), 20, 23, 14, 0, 2 * kPi);
  p.Colour({0.12, 0.12, 0.14});
  cairo_fill(p.cr());
  cairo_move_to(p.cr(), 20, 9);
  cairo_curve_to(p.cr(), 22, 4, 27, 4, 29, 6);
  p.Colour({0.6, 0.5, 0.3});
  cairo_set_line_width(p.cr(), 2);
  cairo_stroke(p.cr());
  cairo_arc(p.cr(), 29, 6, 1.5 + (frame % 3), 0, 2 * kPi);
  p.Colour({1, 0.8, 0.2});
  cairo_fill(p.cr());
}

void FireCube(const Picture& p, int frame) {
  Cube(p, 0xB03010, 0);
  Flame(p, frame, 20, 33, 22);
}

void Steel(const Picture& p) {
  Cube(p, 0x8890A0, 0.1);
  for (int i = 0; i < 4; ++i) {
    cairo_arc(p.cr(), i % 2 ? 31 : 9, i / 2 ? 31 : 9, 2, 0, 2 * kPi);
    p.Colour({0.3, 0.3, 0.35});
    cairo_fill(p.cr());
  }
}

// The help's question mark, in a w-wide picture.
void Question(const Picture& p, double w) {
  cairo_arc(p.cr(), w / 2, w / 2, w * 14 / 32, 0, 2 * kPi);
  p.Colour({0.95, 0.85, 0.4});
  cairo_fill(p.cr());
  cairo_select_font_face(p.cr(), "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(p.cr(), w * 20 / 32);
  cairo_move_to(p.cr(), w * 10 / 32, w * 24 / 32);
  p.Colour({0.3, 0.15, 0.05});
  cairo_show_text(p.cr(), "?");
}

std::string Numbered(const char* base, int n) { return n == 0 ? base : std::string(base) + "_" + std::to_string(n); }

}  // namespace

namespace {

// The pharaoh: three heads (the striped headdress, its gold brighter each
// time) and three faces (smiling, laughing, sad).
void AddPharaohPictures(StoreWriter& store) {
  for (int f = 0; f < 3; ++f) {
    Picture p(220, 220);
    cairo_t* cr = p.cr();
    cairo_move_to(cr, 110, 6);
    cairo_curve_to(cr, 190, 6, 214, 80, 206, 214);
    cairo_line_to(cr, 14, 214);
    cairo_curve_to(cr, 6, 80, 30, 6, 110, 6);
    cairo_close_path(cr);
    p.Colour({0.85 + f * 0.05, 0.68 + f * 0.06, 0.2});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    for (int i = 0; i < 11; ++i) {
      cairo_rectangle(cr, 0, 20 + i * 18, 220, 9);
      p.Colour({0.12, 0.22, 0.55});
      cairo_fill(cr);
    }
    cairo_restore(cr);
    p.Colour({0.35, 0.25, 0.08});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    p.Store(store, Numbered("PHARAO_HEAD", f));
  }
  for (int mood = 0; mood < 3; ++mood) {
    Picture p(120, 140);
    cairo_t* cr = p.cr();
    cairo_save(cr);
    cairo_translate(cr, 60, 70);
    cairo_scale(cr, 54, 66);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    p.Colour({0.78, 0.56, 0.36});
    cairo_fill_preserve(cr);
    p.Colour({0.4, 0.25, 0.12});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
      cairo_save(cr);
      cairo_translate(cr, 60 + side * 20, 55 + (mood == 2 ? 4 : 0));
      cairo_scale(cr, 11, mood == 1 ? 3 : 6);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      p.Colour({0.05, 0.05, 0.1});
      cairo_fill(cr);
      // Kohl lines running out from the eyes.
      cairo_move_to(cr, 60 + side * 31, 55);
      cairo_line_to(cr, 60 + side * 44, 50);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 4);
    if (mood == 0) {
      cairo_arc(cr, 60, 88, 20, 0.2 * kPi, 0.8 * kPi);
      cairo_stroke(cr);
    } else if (mood == 1) {
      cairo_arc(cr, 60, 92, 22, 0, kPi);
      cairo_close_path(cr);
      p.Colour({0.45, 0.05, 0.05});
      cairo_fill(cr);
    } else {
      cairo_arc_negative(cr, 60, 122, 20, -0.2 * kPi, -0.8 * kPi);
      cairo_stroke(cr);
    }
    p.Store(store, Numbered("PHARAO_HEAD", 3 + mood));
  }
}

}  // namespace

void AddGameVisualPictures(StoreWriter& store) {
  {
    Picture p;
    paint::RoundedSubPath(p.cr(), 1, 1, 38, 38, 4);
    p.Colour({0.08, 0.07, 0.1});
    cairo_fill(p.cr());
    p.Store(store, "CELL_BLACK");
  }
  {
    Picture p;
    HoleCell(p);
    p.Store(store, "CELL_HOLE");
  }
  // Ten variants of the empty floor tile: a level gives each empty cell one
  // of them at random.
  for (int v = 0; v < 10; ++v) {
    Picture p;
    Tile(p, ToRgb(kColours[v % 6]), v < 6 ? 0.12 : 0.05);
    if (v >= 6) {
      // A crack across the stone.
      cairo_move_to(p.cr(), 6 + v, 8);
      cairo_line_to(p.cr(), 18, 16 + v);
      cairo_line_to(p.cr(), 30 - v, 32);
      p.Colour({0.3, 0.25, 0.2}, 0.5);
      cairo_set_line_width(p.cr(), 1);
      cairo_stroke(p.cr());
    }
    p.Store(store, Numbered("CELL_GRAY", v));
  }
  for (int c = 0; c < 6; ++c) {
    Picture p;
    TargetCell(p, c);
    p.Store(store, Numbered("CELL_COLOR", c));
  }
  for (int c = 0; c < 6; ++c)
    for (int f = 0; f < 3; ++f) {
      Picture p;
      paint::RoundedSubPath(p.cr(), 0, 0, 40, 40, 6);
      cairo_set_line_width(p.cr(), 3 + f * 1.5);
      p.Colour(ToRgb(kColours[c], 0.3), 0.5 + f * 0.2);
      cairo_stroke(p.cr());
      p.Store(store, Numbered("CELL_COLOR_HI", c * 3 + f));
    }
  for (int d = 0; d < 4; ++d)
    for (int f = 0; f < 3; ++f) {
      Picture p;
      Arrow(p, d, f * 0.2);
      p.Store(store, Numbered("ARROW_UP", d * 3 + f));
    }
  for (int f = 0; f < 5; ++f) {
    Picture p;
    Tile(p, {0.8, 0.4, 0.1}, 0.2);
    Flame(p, f, 20, 34, 26);
    p.Store(store, Numbered("CELL_FIRE", f));
  }
  {
    Picture p;
    paint::RoundedSubPath(p.cr(), 0, 0, 40, 40, 6);
    p.Colour({1, 0.95, 0.7}, 0.35);
    cairo_fill(p.cr());
    p.Store(store, "CELL_HIGHLIGHT");
  }
  for (int f = 0; f < 4; ++f) {
    Picture p;
    Glass(p, f);
    p.Store(store, Numbered("GLASS_ANIM", f));
  }
  for (int c = 0; c < 6; ++c)
    for (int f = 0; f < 4; ++f) {
      Picture p;
      Cube(p, kColours[c], f * 0.1);
      p.Store(store, Numbered("CUBE_GENERIC", c * 4 + f));
    }
  for (int c = 0; c < 6; ++c) {
    Picture p;
    Shadow(p, false);
    p.StoreShadow(store, Numbered("CUBE_GENERIC_S", c));
  }
  for (int c = 0; c < 6; ++c)
    for (int f = 0; f < 24; ++f) {
      Picture p;
      Sphere(p, kColours[c], f);
      p.Store(store, Numbered("Sphere_Blue_gor", c * 24 + f));
    }
  for (int c = 0; c < 6; ++c) {
    Picture p;
    Shadow(p, true);
    p.StoreShadow(store, Numbered("CUBE_SPHERIC_S", c));
  }
  for (int c = 0; c < 6; ++c)
    for (int f = 0; f < 6; ++f) {
      Picture p;
      Cube(p, kColours[c], 0);
      Spark(p, f, 0.5 + f * 0.08);
      p.Store(store, Numbered("Electric_Blue", c * 6 + f));
    }
  for (int f = 0; f < 6; ++f) {
    Picture p;
    Cube(p, 0xE0E0F0, f * 0.05);
    Spark(p, f, 1);
    p.Store(store, Numbered("CUBE_REPA_ACT", f));
  }
  for (int c = 0; c < 6; ++c)
    for (int f = 0; f < 4; ++f) {
      Picture p;
      Sticky(p, kColours[c], f);
      p.Store(store, Numbered("CUBE_STICKY", c * 4 + f));
    }
  for (int f = 0; f < 4; ++f) {
    Picture p;
    Immovable(p, f);
    p.Store(store, Numbered("CUBE_IMMOVABLE_ANIM", f));
  }
  for (int f = 0; f < 4; ++f) {
    Picture p;
    Woody(p, f);
    p.Store(store, Numbered("CUBE_WOODY", f));
  }
  for (int f = 0; f < 6; ++f) {
    Picture p;
    Bomb(p, f);
    p.Store(store, Numbered("AnimBomb", f));
  }
  for (int f = 0; f < 5; ++f) {
    Picture p;
    FireCube(p, f);
    p.Store(store, Numbered("CUBE_FIRE", f));
  }
  {
    Picture p;
    Steel(p);
    p.Store(store, "CUBE_STEEL");
  }
  {
    Picture p(32, 32);
    Question(p, 32);
    p.Store(store, "LBL_HINT");
  }
  AddPharaohPictures(store);
  // The particles' sprites: a soft orb, and the rune shapes of the colours.
  {
    Picture p;
    cairo_pattern_t* glow = cairo_pattern_create_radial(20, 20, 2, 20, 20, 18);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.4, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(p.cr(), glow);
    cairo_paint(p.cr());
    cairo_pattern_destroy(glow);
    p.Store(store, "ORB_MASKED");
  }
  for (int c = 0; c < 6; ++c) {
    Picture p(24, 24);
    cairo_move_to(p.cr(), 12, 2);
    cairo_line_to(p.cr(), 22, 12);
    cairo_line_to(p.cr(), 12, 22);
    cairo_line_to(p.cr(), 2, 12);
    cairo_close_path(p.cr());
    p.Colour(ToRgb(kColours[c], 0.3));
    cairo_fill_preserve(p.cr());
    p.Colour({1, 1, 0.9}, 0.9);
    cairo_set_line_width(p.cr(), 2);
    cairo_stroke(p.cr());
    p.Store(store, Numbered("FX_ColShape_1", c));
  }
}

namespace {

// An animation file: frames with bitmap offsets and opacities; the key frames
// carry the labels the visuals play. Only the picture and opacity channels are
// driven, so the visuals keep their own positions.
class AnimationText {
 public:
  AnimationText() { xml_ = "<Frames BaseBitmap=\"0\" Speed=\"100\">\r\n"; }
  void Frame(int bitmap, int alpha, const char* key = nullptr, const char* action = nullptr,
             const char* param = nullptr) {
    char line[300];
    std::string extra;
    if (key) extra += std::string(" KeyFrame=\"") + key + "\" Mask=\"3\"";
    if (action) extra += std::string(" Action=\"") + action + "\"";
    if (param) extra += std::string(" Param1=\"") + param + "\"";
    std::snprintf(line, sizeof line, "  <Frame Bitmap=\"%d\" Alpha=\"%d\"%s/>\r\n", bitmap, alpha, extra.c_str());
    xml_ += line;
  }
  // A run of frames from one key frame to its end key frame, which stops.
  void Run(const char* label, int frames, int bitmaps, int alphaFrom, int alphaTo, const char* endAction = "acStop",
           const char* endParam = nullptr) {
    for (int i = 0; i < frames; ++i) {
      const int alpha = frames > 1 ? alphaFrom + (alphaTo - alphaFrom) * i / (frames - 1) : alphaTo;
      const int bitmap = bitmaps > 1 ? i % bitmaps : 0;
      if (i == 0) Frame(bitmap, alpha, label);
      else Frame(bitmap, alpha);
    }
    const std::string end = std::string(label) + "End";
    Frame(0, alphaTo, end.c_str(), endAction, endParam);
  }
  // A loop over the pictures that only a new state leaves.
  void Loop(const char* label, int bitmaps, int repeat = 1) {
    for (int i = 0; i < bitmaps * repeat; ++i) {
      if (i == 0) Frame(0, 255, label);
      else Frame(i % bitmaps, 255);
    }
    const std::string again = std::string(label) + "Loop";
    Frame(0, 255, again.c_str(), "acMoveToKeyFrame", label);
  }
  std::string Text() const { return xml_ + "</Frames>\r\n"; }

 private:
  std::string xml_;
};

std::string CellAnimation(int pictures) {
  AnimationText a;
  a.Run("stAppear", 8, 1, 0, 255);
  a.Run("stNormal", pictures, pictures, 255, 255);
  a.Run("stDisappear", 8, 1, 255, 0);
  a.Run("stActivate", 4, 1, 255, 200);
  a.Run("stDeactivate", 4, 1, 200, 255);
  return a.Text();
}

std::string GlowAnimation() {
  AnimationText a;
  a.Frame(0, 0, "st_Invisible", "acStop");
  a.Run("st_GlowEmpty", 6, 1, 0, 120);
  a.Run("st_GlowNormal1", 6, 3, 120, 220);
  a.Run("st_GlowNormal2", 6, 3, 220, 120);
  a.Run("st_GlowNormal3", 6, 3, 120, 220);
  a.Run("stDisappear", 6, 1, 220, 0);
  return a.Text();
}

std::string CubeAnimation(int pictures) {
  AnimationText a;
  a.Run("stAppear", 6, 1, 0, 255);
  a.Run("stNormal", pictures, pictures, 255, 255);
  a.Run("stDisappear", 6, 1, 255, 0);
  a.Run("stActivate", 4, pictures, 255, 255);
  a.Run("stDeactivate", 4, 1, 255, 255);
  a.Loop("stMoveRight", pictures);
  a.Loop("stMoveLeft", pictures);
  a.Loop("stMoveDown", pictures);
  a.Loop("stMoveUp", pictures);
  // The burst: the sound comes halfway through.
  a.Frame(0, 255, "stExplode");
  a.Frame(0, 200);
  a.Frame(0, 150, "stExplodeSpeed");
  a.Frame(0, 100);
  a.Frame(0, 0, "stExplodeEnd", "acStop");
  a.Run("stStop", 3, pictures, 255, 255);
  a.Run("stGluing", 4, pictures, 255, 255);
  a.Run("stRepaint", 6, 6, 255, 255);
  return a.Text();
}

// The pharaoh's face or head: a mood fades in (the face laughing flips
// between its open and closed mouth) and holds, then fades out again. Frames
// carry the position too, so the picture stands centred on the animator's
// point whatever its size.
std::string PharaohAnimation(bool face) {
  const int w = face ? 120 : 220, h = face ? 140 : 220;
  const int x = -w / 2, y = h / 2 + (face ? 0 : 10);
  std::string xml = "<Frames BaseBitmap=\"0\" Speed=\"100\">\r\n";
  auto frame = [&](int bitmap, int alpha, const char* key, const char* action) {
    char line[300];
    std::string extra;
    if (key) extra += std::string(" KeyFrame=\"") + key + "\" Mask=\"15\"";
    if (action) extra += std::string(" Action=\"") + action + "\"";
    std::snprintf(line, sizeof line, "  <Frame Bitmap=\"%d\" Alpha=\"%d\" X=\"%d\" Y=\"%d\"%s/>\r\n", bitmap, alpha,
                  x, y, extra.c_str());
    xml += line;
  };
  const struct {
    const char* mood;
    int bitmap;
  } moods[] = {{"Smile", 0}, {"HaHa", 1}, {"Sad", 2}};
  for (const auto& m : moods) {
    const std::string label = std::string("st") + m.mood;
    // Short enough to be held before the mood's sparks are gone: a lost
    // level's face reaches its end before it leaves.
    for (int i = 0; i < 16; ++i) {
      const int alpha = i < 10 ? i * 25 + 25 : 255;
      // Laughing shakes between the open and the closed mouth.
      const int bitmap = face && m.bitmap == 1 && (i / 4) % 2 ? 0 : m.bitmap;
      frame(face ? bitmap : m.bitmap, alpha, i == 0 ? label.c_str() : nullptr, nullptr);
    }
    frame(face ? m.bitmap : m.bitmap, 255, (label + "End").c_str(), "acStop");
  }
  for (const auto& m : moods) {
    const std::string label = std::string("stDisappear") + m.mood;
    for (int i = 0; i < 10; ++i) frame(m.bitmap, 255 - i * 25, i == 0 ? label.c_str() : nullptr, nullptr);
    frame(m.bitmap, 0, (label + "End").c_str(), "acStop");
  }
  return xml + "</Frames>\r\n";
}

bool WriteScrambled(const std::string& path, const std::string& text) {
  return WriteScrambledFile(path, text, kXmlKey);
}

}  // namespace

bool BuildGameVisuals(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/800x600/GAME/ANIMATIONS/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  const struct {
    const char* name;
    std::string text;
  } files[] = {
      {"simple_cell.xml", CellAnimation(1)},     {"arrow_cell.xml", CellAnimation(3)},
      {"firebonus_cell.xml", CellAnimation(5)},  {"target_cell.xml", CellAnimation(1)},
      {"target_cell_glow.xml", GlowAnimation()}, {"simple_cube.xml", CubeAnimation(4)},
      {"spherical_cube.xml", CubeAnimation(24)}, {"repaint_cube.xml", CubeAnimation(6)},
      {"stick_cube.xml", CubeAnimation(4)},      {"glass_cube.xml", CubeAnimation(4)},
      {"stationar_cube.xml", CubeAnimation(4)},  {"bomb_cube.xml", CubeAnimation(6)},
      {"glued_cube.xml", CubeAnimation(4)},      {"firebonus_cube.xml", CubeAnimation(5)},
  };
  for (const auto& f : files)
    if (!WriteScrambled(folder + f.name, f.text)) return false;
  const std::string interface = dataFolder + "/800x600/INTERFACE/";
  std::filesystem::create_directories(interface, ec);
  if (ec) return false;
  return WriteScrambled(interface + "Phar_Anim_Face.xml", PharaohAnimation(true)) &&
         WriteScrambled(interface + "Phar_Anim_Head.xml", PharaohAnimation(false));
}

void AddHelpPictures(StoreWriter& store) {
  constexpr int kHelpSize = 96;
  using Draw = void (*)(const Picture&, int);
  const struct {
    const char* name;
    int frames;
    Draw draw;
  } helps[] = {
      {"HELP_GENERIC", 1, [](const Picture& p, int) { Cube(p, kColours[0], 0); }},
      {"HELP_SPHERA", 1, [](const Picture& p, int) { Sphere(p, kColours[1], 0); }},
      {"HELP_REPA", 6,
       [](const Picture& p, int f) {
         Cube(p, kColours[3], 0);
         Spark(p, f, 0.5 + f * 0.08);
       }},
      {"HELP_STICKY", 4, [](const Picture& p, int f) { Sticky(p, kColours[5], f); }},
      {"HELP_GLASS", 1, [](const Picture& p, int) { Glass(p, 1); }},
      {"HELP_IMMO", 1, [](const Picture& p, int) { Immovable(p, 0); }},
      {"HELP_WOODY", 1, [](const Picture& p, int) { Woody(p, 0); }},
      {"HELP_BOMB", 6, [](const Picture& p, int f) { Bomb(p, f); }},
      {"HELP_BONUS", 5, [](const Picture& p, int f) { FireCube(p, f); }},
      {"HELP_STEEL", 1, [](const Picture& p, int) { Steel(p); }},
      {"HELP_EMPTY", 1, [](const Picture& p, int) { Tile(p, ToRgb(kColours[0]), 0.05); }},
      {"HELP_WAY", 1, [](const Picture& p, int) { Arrow(p, 0, 0); }},
      {"HELP_TARGET", 1, [](const Picture& p, int) { TargetCell(p, 2); }},
      {"HELP_HOLE", 1, [](const Picture& p, int) { HoleCell(p); }},
      {"LBL_HINT", 1, [](const Picture& p, int) { Question(p, 40); }},
  };
  for (const auto& h : helps) {
    // The board's own picture, twice its size; the frames of one picture
    // follow each other in the store, their masks before them.
    std::vector<std::vector<uint8_t>> bgr(h.frames), alpha(h.frames);
    for (int f = 0; f < h.frames; ++f) {
      Picture p(kHelpSize, kHelpSize);
      cairo_translate(p.cr(), (kHelpSize - 2 * kSize) / 2.0, (kHelpSize - 2 * kSize) / 2.0);
      cairo_scale(p.cr(), 2, 2);
      h.draw(p, f);
      p.Split(bgr[f], alpha[f]);
    }
    std::vector<int> masks;
    for (int f = 0; f < h.frames; ++f)
      masks.push_back(store.AddRaw(15, kHelpSize, kHelpSize, 0, Numbered(h.name, f) + "_A", alpha[f]));
    for (int f = 0; f < h.frames; ++f)
      store.AddRaw(2, kHelpSize, kHelpSize, static_cast<uint32_t>(masks[f]), Numbered(h.name, f), bgr[f]);
  }
}
