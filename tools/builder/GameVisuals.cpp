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

// A flagstone floor tile, tinted a little towards the colour.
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

// The lamplighter of the story, whose portrait comes up as a level ends: a
// round dusk medallion with a gold rim, the lamplighter in a felt hat and a
// warm scarf, the lantern hanging beside. Drawn in the 220 x 220 picture's
// units; the face picture (120 x 140) stands over it at (50, 30).
constexpr double kFaceLeft = 50, kFaceTop = 30;
enum Mood { kSmile = 0, kLaugh = 1, kSad = 2 };

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

void RadialFill(cairo_t* cr, double x, double y, double r0, double r1, int inner, int outer) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, r0, x, y, r1);
  paint::Stop(g, 0, inner);
  paint::Stop(g, 1, outer);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The felt hat's crown and the hair beneath it, as one outline each.
void HatCrownPath(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 76, 80);
  cairo_curve_to(cr, 74, 56, 84, 34, 110, 34);
  cairo_curve_to(cr, 136, 34, 146, 56, 144, 80);
  cairo_close_path(cr);
}

void HairPath(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 66, 118);
  cairo_curve_to(cr, 60, 96, 66, 74, 90, 70);
  cairo_line_to(cr, 132, 70);
  cairo_curve_to(cr, 156, 74, 162, 96, 156, 118);
  cairo_curve_to(cr, 150, 104, 146, 94, 140, 90);
  cairo_line_to(cr, 82, 90);
  cairo_curve_to(cr, 76, 94, 72, 104, 66, 118);
  cairo_close_path(cr);
}

void FaceOvalPath(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 110, 74);
  cairo_curve_to(cr, 136, 74, 152, 94, 151, 120);
  cairo_curve_to(cr, 150, 146, 132, 166, 110, 166);
  cairo_curve_to(cr, 88, 166, 70, 146, 69, 120);
  cairo_curve_to(cr, 68, 94, 84, 74, 110, 74);
  cairo_close_path(cr);
}

// What the face picture covers: the face with its ears, the hair and the hat.
void FaceRegionPath(cairo_t* cr) {
  FaceOvalPath(cr);
  Ellipse(cr, 69, 122, 9, 13);
  Ellipse(cr, 151, 122, 9, 13);
  cairo_move_to(cr, 66, 118);
  cairo_curve_to(cr, 60, 96, 66, 74, 90, 70);
  cairo_line_to(cr, 132, 70);
  cairo_curve_to(cr, 156, 74, 162, 96, 156, 118);
  cairo_close_path(cr);
  cairo_move_to(cr, 76, 80);
  cairo_curve_to(cr, 74, 56, 84, 34, 110, 34);
  cairo_curve_to(cr, 136, 34, 146, 56, 144, 80);
  cairo_close_path(cr);
  Ellipse(cr, 110, 80, 59.5, 13.5);
}

void Eyes(cairo_t* cr, int mood) {
  const int ink = 0x3A1E18;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int side = -1; side <= 1; side += 2) {
    const double ex = 110 + side * 17, ey = 117;
    if (mood == kLaugh) {
      // Squeezed shut with laughing: arches, and the creases beside them.
      cairo_new_path(cr);
      cairo_arc(cr, ex, ey + 3, 7, kPi * 1.1, kPi * 1.9);
      paint::Rgb(cr, ink);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      cairo_move_to(cr, ex + side * 10, ey - 1);
      cairo_line_to(cr, ex + side * 14, ey - 3);
      cairo_move_to(cr, ex + side * 10, ey + 3);
      cairo_line_to(cr, ex + side * 14, ey + 4);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      continue;
    }
    // The white, the brown iris and its catch light.
    const double look = mood == kSad ? 2.5 : 0;
    Ellipse(cr, ex, ey, 8, 6.5);
    paint::Rgb(cr, 0xFBF4EA);
    cairo_fill(cr);
    Ellipse(cr, ex - side * 0.5, ey + look * 0.6, 4.6, 5.4);
    RadialFill(cr, ex - 1, ey + look * 0.6 - 1, 0.5, 5.4, 0x9A6030, 0x3A1E10);
    cairo_arc(cr, ex - side * 0.5, ey + look * 0.6, 2.2, 0, 2 * kPi);
    paint::Rgb(cr, 0x140A08);
    cairo_fill(cr);
    cairo_arc(cr, ex + 1.6, ey + look * 0.6 - 2, 1.4, 0, 2 * kPi);
    paint::Rgb(cr, 0xFFFFFF, 0.95);
    cairo_fill(cr);
    if (mood == kSad) {
      // Heavy lids, drooping towards the outer corner.
      cairo_save(cr);
      Ellipse(cr, ex, ey, 8, 6.5);
      cairo_clip(cr);
      cairo_move_to(cr, ex - 9, ey - 7);
      cairo_line_to(cr, ex + 9, ey - 7);
      cairo_line_to(cr, ex + 9, ey - (side < 0 ? 4.5 : 0.5));
      cairo_curve_to(cr, ex + 3, ey - 3, ex - 3, ey - 3, ex - 9, ey - (side < 0 ? 0.5 : 4.5));
      cairo_close_path(cr);
      paint::Rgb(cr, 0xD8A88C);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    // The upper lid line; a happy eye has a lifted lower lid too.
    cairo_new_path(cr);
    if (mood == kSad)
      cairo_arc(cr, ex, ey + 6, 10, kPi * 1.22, kPi * 1.78);
    else
      cairo_arc(cr, ex, ey + 4, 10, kPi * 1.18, kPi * 1.82);
    paint::Rgb(cr, ink);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    if (mood == kSmile) {
      cairo_new_path(cr);
      cairo_arc_negative(cr, ex, ey - 3, 10, kPi * 0.78, kPi * 0.22);
      paint::Rgb(cr, 0xB86A50, 0.7);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
  }
  // The brows: relaxed, raised high with laughing, tilted up inward when sad.
  for (int side = -1; side <= 1; side += 2) {
    const double bx = 110 + side * 18;
    const double inner = mood == kSad ? 96 : mood == kLaugh ? 99 : 102;
    const double outer = mood == kSad ? 105 : mood == kLaugh ? 100 : 103;
    cairo_move_to(cr, bx - side * 8, inner);
    cairo_curve_to(cr, bx - side * 2, inner - 4, bx + side * 4, outer - 4, bx + side * 10, outer);
    paint::Rgb(cr, 0x4A2416);
    cairo_set_line_width(cr, 3.4);
    cairo_stroke(cr);
  }
}

void Mouth(cairo_t* cr, int mood) {
  const int ink = 0x5A2218;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (mood == kLaugh) {
    // Wide open: the dark mouth, the top teeth and the tongue.
    cairo_new_path(cr);
    cairo_move_to(cr, 93, 139);
    cairo_curve_to(cr, 104, 136, 116, 136, 127, 139);
    cairo_curve_to(cr, 126, 152, 118, 159, 110, 159);
    cairo_curve_to(cr, 102, 159, 94, 152, 93, 139);
    cairo_close_path(cr);
    paint::Rgb(cr, 0x5A1418);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    Ellipse(cr, 110, 160, 11, 7);
    paint::Rgb(cr, 0xE07070);
    cairo_fill(cr);
    cairo_rectangle(cr, 90, 134, 40, 8);
    paint::Rgb(cr, 0xFFF8F0);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 93, 139);
    cairo_curve_to(cr, 104, 136, 116, 136, 127, 139);
    cairo_curve_to(cr, 126, 152, 118, 159, 110, 159);
    cairo_curve_to(cr, 102, 159, 94, 152, 93, 139);
    cairo_close_path(cr);
    paint::Rgb(cr, ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return;
  }
  cairo_new_path(cr);
  if (mood == kSmile) {
    cairo_move_to(cr, 96, 141);
    cairo_curve_to(cr, 102, 150, 118, 150, 124, 141);
  } else {
    cairo_move_to(cr, 100, 149);
    cairo_curve_to(cr, 105, 143, 115, 143, 120, 149);
  }
  paint::Rgb(cr, ink);
  cairo_set_line_width(cr, 2.8);
  cairo_stroke(cr);
  // Dimples at the corners of a smile.
  if (mood == kSmile) {
    for (int side = -1; side <= 1; side += 2) {
      cairo_new_path(cr);
      cairo_arc(cr, 110 + side * 15, 140, 3, side < 0 ? kPi * 0.6 : kPi * 0.1, side < 0 ? kPi * 0.9 : kPi * 0.4);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
  }
}

// The whole portrait in the mood: a smile, a laugh (the lantern at its
// brightest) or sorrow (the lantern down to an ember, the night cooler).
void LamplighterPortrait(cairo_t* cr, int mood) {
  // The medallion: dusk sky inside a gold rim.
  cairo_arc(cr, 110, 110, 104, 0, 2 * kPi);
  const int skyNear = mood == kSad ? 0x2E3262 : mood == kLaugh ? 0x8A4868 : 0x6E3C6C;
  const int skyFar = mood == kSad ? 0x0E1028 : 0x1A1236;
  cairo_pattern_t* sky = cairo_pattern_create_radial(172, 128, 10, 140, 110, 150);
  paint::Stop(sky, 0, skyNear);
  paint::Stop(sky, 1, skyFar);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  cairo_save(cr);
  cairo_arc(cr, 110, 110, 101, 0, 2 * kPi);
  cairo_clip(cr);
  const double stars[][3] = {{40, 62, 1.4}, {58, 36, 1}, {30, 100, 0.9}, {160, 34, 1.2}, {186, 58, 0.9}, {48, 140, 1}};
  for (const auto& s : stars) {
    cairo_arc(cr, s[0], s[1], s[2], 0, 2 * kPi);
    paint::Rgb(cr, 0xFFF4D8, 0.8);
    cairo_fill(cr);
  }
  // Far hills and the river's gleam behind the shoulders.
  cairo_move_to(cr, 0, 172);
  cairo_curve_to(cr, 40, 150, 80, 168, 110, 160);
  cairo_curve_to(cr, 150, 150, 180, 162, 220, 150);
  cairo_line_to(cr, 220, 220);
  cairo_line_to(cr, 0, 220);
  cairo_close_path(cr);
  paint::Rgb(cr, mood == kSad ? 0x1C1E3A : 0x2E1E3C);
  cairo_fill(cr);
  // The lantern's light falling on the lamplighter.
  const double glow = mood == kLaugh ? 110 : mood == kSmile ? 90 : 40;
  paint::Glow(cr, 180, 132, glow, mood == kSad ? 0xE06040 : 0xFFC759, mood == kSad ? 0.35 : 0.5);

  // The coat over the shoulders, its collar turned up, and the scarf.
  cairo_move_to(cr, 22, 220);
  cairo_curve_to(cr, 26, 188, 56, 172, 86, 166);
  cairo_line_to(cr, 134, 166);
  cairo_curve_to(cr, 164, 172, 194, 188, 198, 220);
  cairo_close_path(cr);
  paint::Vertical(cr, 166, 220, 0x2E5664, 0x16262E);
  cairo_fill(cr);
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, 110 + side * 24, 164);
    cairo_line_to(cr, 110 + side * 40, 170);
    cairo_line_to(cr, 110 + side * 22, 214);
    cairo_line_to(cr, 110 + side * 10, 184);
    cairo_close_path(cr);
    paint::Rgb(cr, 0x1E3A46);
    cairo_fill_preserve(cr);
    paint::Rgb(cr, 0x0E1A20);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 2; ++i) {
    cairo_arc(cr, 110, 198 + i * 14, 3, 0, 2 * kPi);
    RadialFill(cr, 109, 197 + i * 14, 0.5, 3, 0xFFE08A, 0x9A6A20);
  }
  // The neck, and the scarf wound round it with one end hanging.
  cairo_rectangle(cr, 97, 150, 26, 22);
  paint::Vertical(cr, 150, 172, 0xB87258, 0xD89674);
  cairo_fill(cr);
  paint::RoundedBox(cr, 82, 160, 56, 18, 9);
  paint::Vertical(cr, 160, 178, 0xE8743E, 0xA83A22);
  cairo_fill(cr);
  cairo_move_to(cr, 120, 172);
  cairo_curve_to(cr, 130, 184, 128, 198, 134, 210);
  cairo_line_to(cr, 146, 206);
  cairo_curve_to(cr, 140, 194, 140, 182, 132, 170);
  cairo_close_path(cr);
  paint::Vertical(cr, 170, 210, 0xD8602E, 0x9A3420);
  cairo_fill(cr);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 86 + i * 16, 163);
    cairo_line_to(cr, 92 + i * 16, 176);
  }
  paint::Rgb(cr, 0xFFC080, 0.45);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  // The hair, the ears and the face, lit warm from the lantern's side.
  HairPath(cr);
  paint::Vertical(cr, 70, 118, 0x6A3A22, 0x3E2014);
  cairo_fill(cr);
  for (int side = -1; side <= 1; side += 2) {
    Ellipse(cr, 110 + side * 41, 122, 8, 12);
    RadialFill(cr, 110 + side * 41, 122, 1, 12, 0xF2B890, 0xC07858);
  }
  FaceOvalPath(cr);
  cairo_pattern_t* skin = cairo_pattern_create_radial(128, 112, 6, 110, 120, 56);
  paint::Stop(skin, 0, mood == kSad ? 0xF2D2C0 : 0xFFE0BE);
  paint::Stop(skin, 0.6, mood == kSad ? 0xD8AC96 : 0xF2B88E);
  paint::Stop(skin, 1, mood == kSad ? 0xA87A70 : 0xC47A5A);
  cairo_set_source(cr, skin);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(skin);
  paint::Rgb(cr, 0x6A3424);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Rosy cheeks (rosier with laughing), a few freckles, the nose.
  for (int side = -1; side <= 1; side += 2) {
    const double rosy = mood == kSad ? 0.18 : mood == kLaugh ? 0.5 : 0.38;
    paint::Glow(cr, 110 + side * 24, mood == kLaugh ? 132 : 136, 11, 0xF06A5A, rosy);
    for (int f = 0; f < 3; ++f) {
      cairo_arc(cr, 110 + side * (20 + f * 4), 128 + (f % 2) * 3, 0.9, 0, 2 * kPi);
      paint::Rgb(cr, 0xA05A3A, 0.6);
      cairo_fill(cr);
    }
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 112, 118);
  cairo_curve_to(cr, 113, 124, 117, 128, 114, 131);
  cairo_curve_to(cr, 112, 133, 108, 132, 106, 130);
  paint::Rgb(cr, 0xA8583E);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  Eyes(cr, mood);
  Mouth(cr, mood);
  if (mood == kSad) {
    // A tear on the cheek.
    cairo_move_to(cr, 95, 126);
    cairo_curve_to(cr, 92, 132, 91, 135, 94, 137);
    cairo_curve_to(cr, 97, 138, 99, 134, 95, 126);
    paint::Rgb(cr, 0xBFE4FF, 0.9);
    cairo_fill(cr);
  }
  // A fringe under the brim, and the brim's shadow on the forehead.
  cairo_save(cr);
  FaceOvalPath(cr);
  cairo_clip(cr);
  Ellipse(cr, 110, 88, 52, 12);
  paint::Rgb(cr, 0x3A1A10, 0.3);
  cairo_fill(cr);
  cairo_restore(cr);
  for (int i = 0; i < 4; ++i) {
    const double x = 88 + i * 14;
    cairo_move_to(cr, x - 7, 88);
    cairo_curve_to(cr, x - 4, 96, x + 2, 100, x + 6, 101 - (i % 2) * 3);
    cairo_curve_to(cr, x + 4, 96, x + 6, 92, x + 8, 88);
    cairo_close_path(cr);
  }
  paint::Rgb(cr, 0x5A2E1A);
  cairo_fill(cr);

  // The felt hat: its crown, the band with the lamplighters' flame badge, the
  // brim.
  HatCrownPath(cr);
  cairo_pattern_t* felt = cairo_pattern_create_linear(76, 0, 144, 0);
  paint::Stop(felt, 0, 0x2A1E1C);
  paint::Stop(felt, 0.7, 0x4E3A30);
  paint::Stop(felt, 1, 0x64483A);
  cairo_set_source(cr, felt);
  cairo_fill(cr);
  cairo_pattern_destroy(felt);
  cairo_save(cr);
  HatCrownPath(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, 70, 58, 80, 11);
  paint::Vertical(cr, 58, 69, 0xE89048, 0xA04C24);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_move_to(cr, 127, 50);
  cairo_curve_to(cr, 121, 56, 122, 63, 127, 67);
  cairo_curve_to(cr, 132, 63, 133, 56, 127, 50);
  RadialFill(cr, 127, 62, 1, 8, 0xFFF0B0, 0xE89A30);
  Ellipse(cr, 110, 80, 59, 13);
  cairo_pattern_t* brim = cairo_pattern_create_linear(0, 67, 0, 93);
  paint::Stop(brim, 0, 0x6A4E40);
  paint::Stop(brim, 0.45, 0x44322A);
  paint::Stop(brim, 1, 0x22181A);
  cairo_set_source(cr, brim);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(brim);
  paint::Rgb(cr, 0x140E1A);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  // The lamplighter's pole over the shoulder, the lantern on its hook.
  cairo_move_to(cr, 190, 222);
  cairo_line_to(cr, 196, 48);
  paint::Rgb(cr, 0x4A2C18);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_move_to(cr, 196, 50);
  cairo_curve_to(cr, 196, 36, 180, 36, 180, 50);
  paint::Rgb(cr, 0x2A1A14);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, 180, 50);
  cairo_line_to(cr, 180, 116);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  paint::Lantern(cr, 180, 132, 11, mood != kSad);
  if (mood == kSad) {
    paint::Glow(cr, 180, 134, 8, 0xFF7040, 0.8);
  } else {
    // Sparks of its light; more of them with laughing.
    const double sparks[][2] = {{160, 100}, {198, 108}, {196, 156}, {154, 160}, {206, 130}, {166, 88}};
    for (int i = 0; i < (mood == kLaugh ? 6 : 3); ++i) paint::Glow(cr, sparks[i][0], sparks[i][1], 3.5, 0xFFF0B0, 0.9);
  }
  cairo_restore(cr);

  // The gold rim.
  cairo_arc(cr, 110, 110, 104, 0, 2 * kPi);
  cairo_pattern_t* gold = cairo_pattern_create_linear(20, 20, 200, 200);
  paint::Stop(gold, 0, 0xFFE49A);
  paint::Stop(gold, 0.5, 0xD89A3A);
  paint::Stop(gold, 1, 0x8A5420);
  cairo_set_source(cr, gold);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  cairo_pattern_destroy(gold);
  cairo_arc(cr, 110, 110, 100.5, 0, 2 * kPi);
  paint::Rgb(cr, 0x3A2010, 0.8);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// The portrait: three medallions (smiling, laughing, sad), then the three
// faces over them, each the medallion's face, hair and hat alone.
void AddLamplighterPictures(StoreWriter& store) {
  for (int mood = 0; mood < 3; ++mood) {
    Picture p(220, 220);
    LamplighterPortrait(p.cr(), mood);
    p.Store(store, Numbered("PHARAO_HEAD", mood));
  }
  for (int mood = 0; mood < 3; ++mood) {
    Picture p(120, 140);
    cairo_t* cr = p.cr();
    cairo_translate(cr, -kFaceLeft, -kFaceTop);
    cairo_push_group(cr);
    LamplighterPortrait(cr, mood);
    cairo_pop_group_to_source(cr);
    cairo_new_path(cr);
    FaceRegionPath(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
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
  AddLamplighterPictures(store);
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

// A target's glow. Each glow ends on the label the cell looks for, where it
// waits a frame (the cell takes that as finished and chains the next glow),
// then rests lit.
std::string GlowAnimation() {
  AnimationText a;
  a.Frame(0, 0, "st_Invisible", "acStop");
  auto glow = [&a](const char* label, const char* end, int bitmaps, int alphaFrom, int alphaTo) {
    constexpr int kFrames = 6;
    for (int i = 0; i < kFrames; ++i)
      a.Frame(i % bitmaps, alphaFrom + (alphaTo - alphaFrom) * i / (kFrames - 1), i == 0 ? label : nullptr);
    a.Frame(0, alphaTo, end, "acWait", "1");
    a.Frame(0, alphaTo, "st_GlowRest", "acStop");
  };
  glow("st_GlowEmpty", "st_GlowEmptyEnd", 1, 0, 120);
  glow("st_GlowNormal1", "st_GlowNormalEnd1", 3, 120, 220);
  glow("st_GlowNormal2", "st_GlowNormalEnd2", 3, 220, 120);
  glow("st_GlowNormal3", "st_GlowNormalEnd3", 3, 120, 220);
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

// The lamplighter's face or portrait: a mood fades in (the face laughing flips
// between its open and closed mouth) and holds, then fades out again. Frames
// carry the position too, so the picture stands centred on the animator's
// point whatever its size.
std::string PortraitAnimation(bool face) {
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
  return WriteScrambled(interface + "Phar_Anim_Face.xml", PortraitAnimation(true)) &&
         WriteScrambled(interface + "Phar_Anim_Head.xml", PortraitAnimation(false));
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
      // Red, as the board draws the first glued cube a player meets.
      {"HELP_STICKY", 4, [](const Picture& p, int f) { Sticky(p, kColours[2], f); }},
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
