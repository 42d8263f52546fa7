// Pictures of the screens around the game: the plain button in three looks,
// check boxes, sliders, list frames, panels, the map's staffs and stage
// buttons, the tutorial's figures, the main menu's sky lanterns, and the
// backgrounds of the map and the story pages as resource packs.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/Builders.h"
#include "tools/builder/Canvas.h"
#include "tools/builder/Paint.h"
#include "tools/builder/GameVisuals.h"
#include "tools/builder/Stages.h"
#include "tools/builder/StoreWriter.h"

namespace {

constexpr uint32_t kKey = 0xFF00FF;
// The panels' gradient, top to bottom.
constexpr int kPanelTop = 0x24305A, kPanelBottom = 0x121A34;

using Sheet = Canvas;

using paint::Rgb;

using paint::RoundedBox;

void Gradient(cairo_t* cr, double y0, double y1, int top, int bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 0xFF) / 255.0, ((top >> 8) & 0xFF) / 255.0, (top & 0xFF) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, ((bottom >> 16) & 0xFF) / 255.0, ((bottom >> 8) & 0xFF) / 255.0,
                                   (bottom & 0xFF) / 255.0);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

// Look 0 normal, 1 mouse over (lighter, golden rim), 2 pressed (darker, sunk).
std::vector<uint8_t> DrawButton(int w, int h, int look) {
  Sheet s(w, h);
  cairo_t* cr = s.cr();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // clean edges against the colour key
  const int tops[3] = {0x3A5C9A, 0x5C86CC, 0x20365E};
  const int bottoms[3] = {0x1C2C52, 0x2E4C86, 0x142440};
  const double sink = look == 2 ? 2 : 0;
  RoundedBox(cr, 2 + sink, 2 + sink, w - 4 - sink, h - 4 - sink, 9);
  Gradient(cr, 0, h, tops[look], bottoms[look]);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, look == 1 ? 3 : 2);
  Rgb(cr, look == 1 ? 0xF2C84B : look == 2 ? 0x8090B0 : 0xC8D4F0);
  cairo_stroke(cr);
  return s.Bgr(true);
}

// Unchecked looks 0-2, checked 3-5: normal, mouse over, pressed.
void DrawCheck(Sheet& s, bool checked, int look) {
  cairo_t* cr = s.cr();
  RoundedBox(cr, 2, 2, 24, 24, 5);
  Rgb(cr, look == 1 ? 0x40609C : look == 2 ? 0x1A2A48 : 0x2A3E6A);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  Rgb(cr, look == 1 ? 0xF2C84B : 0xD8E0F4);
  cairo_stroke(cr);
  if (!checked) return;
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Rgb(cr, 0x7CE07C);
  cairo_move_to(cr, 7, 14);
  cairo_line_to(cr, 12, 20);
  cairo_line_to(cr, 21, 7);
  cairo_stroke(cr);
}

void DrawTrack(Sheet& s, int w, bool hover) {
  cairo_t* cr = s.cr();
  RoundedBox(cr, 2, 5, w - 4, 10, 5);
  Rgb(cr, hover ? 0x2C4478 : 0x1C2C52);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  Rgb(cr, hover ? 0xF2C84B : 0xA8B8DC);
  cairo_stroke(cr);
}

void DrawThumb(Sheet& s, bool hover) {
  cairo_t* cr = s.cr();
  RoundedBox(cr, 2, 2, 16, 24, 5);
  Gradient(cr, 0, 28, hover ? 0xFFE08A : 0xE8C060, hover ? 0xC08A28 : 0x9A6A1C);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, 0x402A08);
  cairo_stroke(cr);
}

void DrawPanelOn(Sheet& s, int w, int h) {
  cairo_t* cr = s.cr();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  RoundedBox(cr, 3, 3, w - 6, h - 6, 18);
  Gradient(cr, 0, h, kPanelTop, kPanelBottom);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 4);
  Rgb(cr, 0xC9A24A);
  cairo_stroke(cr);
  RoundedBox(cr, 12, 12, w - 24, h - 24, 12);
  cairo_set_line_width(cr, 1);
  Rgb(cr, 0x6C7CA8);
  cairo_stroke(cr);
}

std::vector<uint8_t> DrawPanel(int w, int h) {
  Sheet s(w, h);
  DrawPanelOn(s, w, h);
  return s.Bgr(true);
}

// The top-score panel with its empty table: the heading band the column
// titles stand on, every other row lightly striped, thin rules between the
// columns.
std::vector<uint8_t> DrawTopPanel() {
  Sheet s(kTopPanelW, kTopPanelH);
  DrawPanelOn(s, kTopPanelW, kTopPanelH);
  cairo_t* cr = s.cr();
  const double x = kTopTableX - kTopPanelX, y = kTopTableY - kTopPanelY;
  const double w = kTopColumnW[0] + kTopColumnW[1] + kTopColumnW[2], h = kTopRows * kTopRowH;
  const double m = kTopStripeMargin;
  RoundedBox(cr, x - m, y - kTopHeadH - 2, w + 2 * m, kTopHeadH - 2, 6);
  Rgb(cr, 0x3A4C80);
  cairo_fill(cr);
  for (int r = 1; r < kTopRows; r += 2) {
    cairo_rectangle(cr, x - m, y + r * kTopRowH, w + 2 * m, kTopRowH);
    Rgb(cr, 0x2A3868, 0.6);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 1);
  Rgb(cr, 0x5A6A9A);
  for (const double cx : {x + kTopColumnW[0], x + kTopColumnW[0] + kTopColumnW[1]}) {
    cairo_move_to(cr, cx - kTopRuleInset + 0.5, y - kTopHeadH + 4);
    cairo_line_to(cr, cx - kTopRuleInset + 0.5, y + h);
  }
  cairo_stroke(cr);
  cairo_move_to(cr, x - m, y + h + 4.5);
  cairo_line_to(cr, x + w + m, y + h + 4.5);
  Rgb(cr, 0xC9A24A);
  cairo_stroke(cr);
  return s.Bgr(true);
}

std::vector<uint8_t> DrawListFrame(int w, int h) {
  Sheet s(w, h);
  cairo_t* cr = s.cr();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  RoundedBox(cr, 1, 1, w - 2, h - 2, 6);
  cairo_set_line_width(cr, 2);
  Rgb(cr, 0xF2C84B);
  cairo_stroke(cr);
  return s.Bgr(true);
}

// Adds a picture drawn with an alpha mask: its alpha record first, then the
// masked picture that names it.
void AddMasked(StoreWriter& store, int w, int h, const std::string& name, const Sheet& s) {
  const int alpha = store.AddRaw(15, w, h, 0, name + "_MASK", s.Transparency());
  store.AddRaw(2, w, h, static_cast<uint32_t>(alpha), name, s.Bgr(false));
}

// Looks that must follow each other in the store: every mask first, then the pictures.
void AddMaskedLooks(StoreWriter& store, int w, int h, const std::vector<std::string>& names,
                    const std::vector<const Sheet*>& sheets) {
  std::vector<int> masks;
  for (size_t i = 0; i < sheets.size(); ++i)
    masks.push_back(store.AddRaw(15, w, h, 0, names[i] + "_MASK", sheets[i]->Transparency()));
  for (size_t i = 0; i < sheets.size(); ++i)
    store.AddRaw(2, w, h, static_cast<uint32_t>(masks[i]), names[i], sheets[i]->Bgr(false));
}

void DrawArrow(Sheet& s) {
  cairo_t* cr = s.cr();
  cairo_move_to(cr, 4, 4);
  cairo_line_to(cr, 36, 14);
  cairo_line_to(cr, 24, 20);
  cairo_line_to(cr, 36, 34);
  cairo_line_to(cr, 32, 38);
  cairo_line_to(cr, 18, 24);
  cairo_line_to(cr, 12, 36);
  cairo_close_path(cr);
  Rgb(cr, 0xFFD84A);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  Rgb(cr, 0x6A4A08);
  cairo_stroke(cr);
}

void DrawMouse(Sheet& s, int button) {
  cairo_t* cr = s.cr();
  RoundedBox(cr, 8, 4, 48, 72, 22);
  Rgb(cr, 0xE8ECF4);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  Rgb(cr, 0x50586A);
  cairo_stroke(cr);
  cairo_move_to(cr, 32, 4);
  cairo_line_to(cr, 32, 34);
  cairo_move_to(cr, 8, 34);
  cairo_line_to(cr, 56, 34);
  cairo_stroke(cr);
  // The button to press, marked.
  cairo_rectangle(cr, button == 1 ? 34 : 12, 10, 18, 20);
  Rgb(cr, 0x5A8ADC, 0.8);
  cairo_fill(cr);
}

void DrawSoftGlow(Sheet& s, double cx, double cy, double r, int rgb) {
  cairo_t* cr = s.cr();
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 1, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(g, 0, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                    (rgb & 0xFF) / 255.0, 0.9);
  cairo_pattern_add_color_stop_rgba(g, 1, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                    (rgb & 0xFF) / 255.0, 0.0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

// A sky lantern drifting up through the dusk, as the valley's people let
// them go: a paper bell warmed by the flame at its open foot, in the soft
// light of the backdrop's lanterns. Flaring, the flame burns high and the
// paper glows nearly white. Paper colours: the lit middle, the darker rim.
constexpr int kSkyLanternW = 40, kSkyLanternH = 56;
void DrawSkyLantern(Sheet& s, int light, int rim, double scale, bool flaring) {
  cairo_t* cr = s.cr();
  const double cx = kSkyLanternW / 2.0, cy = kSkyLanternH / 2.0 + 2;
  paint::Glow(cr, cx, cy, 19, 0xFFB050, flaring ? 0.75 : 0.35);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, scale, scale);
  // The bell: rounded crown, sides drawing in to the frame ring.
  cairo_move_to(cr, -9, -10);
  cairo_curve_to(cr, -9, -17, 9, -17, 9, -10);
  cairo_curve_to(cr, 9, -2, 7, 6, 6, 11);
  cairo_line_to(cr, -6, 11);
  cairo_curve_to(cr, -7, 6, -9, -2, -9, -10);
  cairo_close_path(cr);
  cairo_pattern_t* paper = cairo_pattern_create_radial(0, 7, 1, 0, 0, 16);
  paint::Stop(paper, 0, flaring ? 0xFFFBE8 : light);
  paint::Stop(paper, 1, flaring ? light : rim);
  cairo_set_source(cr, paper);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(paper);
  cairo_set_line_width(cr, 0.8);
  Rgb(cr, rim, 0.8);
  cairo_stroke(cr);
  // The paper's seams, lit from within.
  cairo_set_line_width(cr, 0.6);
  Rgb(cr, rim, 0.5);
  for (const double x : {-3.5, 3.5}) {
    cairo_move_to(cr, x * 0.9, -14.5);
    cairo_curve_to(cr, x * 1.1, -6, x, 4, x * 0.75, 11);
  }
  cairo_stroke(cr);
  // The frame ring and the flame under it.
  Rgb(cr, 0x3A1C10);
  cairo_rectangle(cr, -6.5, 10.5, 13, 1.8);
  cairo_fill(cr);
  const double flame = flaring ? 7 : 4.5;
  cairo_move_to(cr, 0, 12 + flame);
  cairo_curve_to(cr, 3, 12 + flame * 0.6, 2.2, 13, 0, 11.5);
  cairo_curve_to(cr, -2.2, 13, -3, 12 + flame * 0.6, 0, 12 + flame);
  Rgb(cr, flaring ? 0xFFF4C0 : 0xFFD070);
  cairo_fill(cr);
  cairo_restore(cr);
}

std::vector<uint8_t> TgaHeader(int w, int h) {
  std::vector<uint8_t> out(18, 0);
  out[2] = 2;
  out[12] = static_cast<uint8_t>(w & 0xFF);
  out[13] = static_cast<uint8_t>(w >> 8);
  out[14] = static_cast<uint8_t>(h & 0xFF);
  out[15] = static_cast<uint8_t>(h >> 8);
  out[16] = 24;
  out[17] = 0x20;  // rows top-down
  return out;
}

}  // namespace

void AddGameScreenPictures(StoreWriter& store) {
  AddHelpPictures(store);
  for (int look = 0; look < 3; ++look) {
    static const char* const kSuffix[] = {"", "_HOVER", "_DOWN"};
    store.AddRaw(1, 180, 40, kKey, std::string("SCR_BTN") + kSuffix[look], DrawButton(180, 40, look));
  }
  for (int look = 0; look < 3; ++look) {
    static const char* const kSuffix[] = {"", "_HOVER", "_DOWN"};
    store.AddRaw(1, 44, 40, kKey, std::string("SCR_ARROW") + kSuffix[look], DrawButton(44, 40, look));
  }
  {
    Sheet looks[6] = {Sheet(28, 28), Sheet(28, 28), Sheet(28, 28), Sheet(28, 28), Sheet(28, 28), Sheet(28, 28)};
    std::vector<const Sheet*> sheets;
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
      DrawCheck(looks[i], i >= 3, i % 3);
      sheets.push_back(&looks[i]);
      names.push_back("SCR_CHECK_" + std::to_string(i));
    }
    names[0] = "SCR_CHECK";
    AddMaskedLooks(store, 28, 28, names, sheets);
  }
  for (int hover = 0; hover < 2; ++hover) {
    Sheet track(240, 20);
    DrawTrack(track, 240, hover != 0);
    AddMasked(store, 240, 20, hover ? "SCR_TRACK_HOVER" : "SCR_TRACK", track);
    Sheet thumb(20, 28);
    DrawThumb(thumb, hover != 0);
    AddMasked(store, 20, 28, hover ? "SCR_THUMB_HOVER" : "SCR_THUMB", thumb);
  }
  store.AddRaw(1, 520, 420, kKey, "SCR_PANEL", DrawPanel(520, 420));
  store.AddRaw(1, 400, 26, kKey, "SCR_LIST_FRAME", DrawListFrame(400, 26));
  store.AddRaw(1, kTopPanelW, kTopPanelH, kKey, "TOP_PANEL", DrawTopPanel());
  // The map: a staff and its glow for each stage, and the seal's three looks.
  for (int st = 0; st < kStageCount; ++st) {
    Sheet staff(kStaffW, kStaffH);
    DrawMapStaff(staff, st);
    AddMasked(store, kStaffW, kStaffH, "MAP_STAFF_" + std::to_string(st + 1), staff);
    Sheet glow(kStaffGlowW, kStaffGlowH);
    DrawMapStaffGlow(glow, st);
    AddMasked(store, kStaffGlowW, kStaffGlowH, "MAP_STAFF_GLOW_" + std::to_string(st + 1), glow);
    Sheet looks[3] = {Sheet(kSealSize, kSealSize), Sheet(kSealSize, kSealSize), Sheet(kSealSize, kSealSize)};
    std::vector<const Sheet*> sheets;
    for (int l = 0; l < 3; ++l) {
      DrawMapSeal(looks[l], st, l);
      sheets.push_back(&looks[l]);
    }
    const std::string base = "MAP_STAGE_" + std::to_string(st + 1);
    AddMaskedLooks(store, kSealSize, kSealSize, {base, base + "_HOVER", base + "_DOWN"}, sheets);
  }
  // The tutorial's figures.
  Sheet arrow(40, 40);
  DrawArrow(arrow);
  AddMasked(store, 40, 40, "HTP_ARR_S1", arrow);
  Sheet cursor(40, 40);
  DrawArrow(cursor);
  AddMasked(store, 40, 40, "HOW_CURSOR", cursor);
  for (int b = 1; b <= 2; ++b) {
    Sheet mouse(64, 80);
    DrawMouse(mouse, b);
    AddMasked(store, 64, 80, "HELP_MOUSE_BTN" + std::to_string(b), mouse);
  }
  Sheet btnGlow(64, 80);
  // Over the left button; the right one is lit by the same glow moved over.
  DrawSoftGlow(btnGlow, 21, 20, 17, 0xFFE070);
  AddMasked(store, 64, 80, "HTP_BTN_GLOW", btnGlow);
  Sheet glow1(90, 90);
  DrawSoftGlow(glow1, 45, 45, 45, 0xFFD060);
  AddMasked(store, 90, 90, "HTP_GLOW_CUBES1", glow1);
  Sheet glow3(150, 60);
  DrawSoftGlow(glow3, 75, 30, 75, 0x80E0FF);
  AddMasked(store, 150, 60, "HTP_GLOW_CUBES3", glow3);
  // The tutorial's wide panel, and the shade over its scene area painted in
  // the panel's own gradient, so that a covered scene leaves the empty panel.
  store.AddRaw(1, kTutorialPanelW, kTutorialPanelH, kKey, "HTP_PANEL", DrawPanel(kTutorialPanelW, kTutorialPanelH));
  {
    Sheet shade(kTutorialShadeW, kTutorialShadeH);
    cairo_t* cr = shade.cr();
    cairo_rectangle(cr, 0, 0, kTutorialShadeW, kTutorialShadeH);
    const int top = kTutorialShadeY - kTutorialPanelY;
    Gradient(cr, -top, kTutorialPanelH - top, kPanelTop, kPanelBottom);
    cairo_fill(cr);
    store.AddRaw(0, kTutorialShadeW, kTutorialShadeH, 0, "HTP_SHADE", shade.Bgr(false));
  }
  for (int i = 0; i < 2; ++i) {
    Sheet bar(300, 18);
    cairo_t* cr = bar.cr();
    RoundedBox(cr, 1, 1, 298, 16, 7);
    Gradient(cr, 0, 18, i ? 0xFFFFFF : 0xF2C84B, i ? 0xFFE8A0 : 0xB06A1C);
    cairo_fill(cr);
    AddMasked(store, 300, 18, i ? "HTP_BAR_FLASH" : "HTP_BAR", bar);
  }
  {
    Sheet frame(304, 22);
    cairo_t* cr = frame.cr();
    RoundedBox(cr, 1, 1, 302, 20, 9);
    cairo_set_line_width(cr, 2);
    Rgb(cr, 0xE8E0C8);
    cairo_stroke(cr);
    AddMasked(store, 304, 22, "HTP_BAR_FRAME", frame);
  }
  // The main menu's four flaring pictures ("JEWEL_n", "JEWEL_LIT_n"): sky
  // lanterns in the backdrop's warm papers, the farther ones smaller.
  const struct {
    int light, rim;
    double scale;
  } kSkyLanterns[4] = {{0xFFE6A8, 0xE0782C, 1.0}, {0xFFD8B8, 0xD0604A, 0.9},
                       {0xFFEEB0, 0xE89838, 0.8}, {0xFFDCA0, 0xD86A30, 0.75}};
  for (int j = 0; j < 4; ++j) {
    const auto& l = kSkyLanterns[j];
    Sheet calm(kSkyLanternW, kSkyLanternH), flaring(kSkyLanternW, kSkyLanternH);
    DrawSkyLantern(calm, l.light, l.rim, l.scale, false);
    DrawSkyLantern(flaring, l.light, l.rim, l.scale, true);
    AddMasked(store, kSkyLanternW, kSkyLanternH, "JEWEL_" + std::to_string(j), calm);
    AddMasked(store, kSkyLanternW, kSkyLanternH, "JEWEL_LIT_" + std::to_string(j), flaring);
  }
}

bool BuildScreenPacks(const std::string& folder) {
  // Data6: the map, the valley with its road through the fifteen stages.
  {
    std::vector<uint8_t> tga = TgaHeader(800, 600);
    const std::vector<uint8_t> bgr = DrawMapBackground();
    tga.insert(tga.end(), bgr.begin(), bgr.end());
    if (!WriteFile(folder + "/Data6.dat", tga)) return false;
  }
  // Data7: the story pages' leather, dark under the pale page text.
  Sheet page(800, 600);
  cairo_t* cr = page.cr();
  Gradient(cr, 0, 600, 0x3A2A1A, 0x1A120A);
  cairo_paint(cr);
  RoundedBox(cr, 90, 70, 620, 460, 24);
  Gradient(cr, 70, 530, 0x5A4028, 0x38281A);
  cairo_fill(cr);
  std::vector<uint8_t> tga = TgaHeader(800, 600);
  const std::vector<uint8_t> bgr = page.Bgr(false);
  tga.insert(tga.end(), bgr.begin(), bgr.end());
  return WriteFile(folder + "/Data7.dat", tga);
}
