// The game's title pictures and the language's pictures: the big title of the
// logo screen and the smaller one of the main menu, the loading bar, and the
// pictures with words on them (the loading bar's fill and the text effects),
// which each language brings in its own picture store.
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tools/builder/Builders.h"
#include "tools/builder/Canvas.h"
#include "tools/builder/Paint.h"
#include "tools/builder/StoreWriter.h"

using paint::Rgb;

namespace {

// A picture with its own alpha record; the record makes no picture of its own.
void AddWithAlpha(StoreWriter& store, const std::string& name, const Canvas& c) {
  const int alpha = store.AddRaw(15, c.w(), c.h(), 0, name + "_MASK", c.Transparency());
  store.AddRaw(2, c.w(), c.h(), static_cast<uint32_t>(alpha), name, c.Bgr());
}

// "LanternDusk" in warm gold under a paper lantern hung on a string, the whole
// scaled to the canvas.
void DrawTitle(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.w(), h = c.h();
  const double lx = w / 2, ly = h * 0.24, size = h * 0.085;
  // The string the lantern hangs from, and the lantern.
  cairo_set_line_width(cr, std::max(1.0, h / 110));
  Rgb(cr, 0x2A1408, 0.9);
  cairo_move_to(cr, w * 0.08, h * 0.04);
  cairo_curve_to(cr, w * 0.3, h * 0.16, lx - size, ly - size * 2.2, lx, ly - size * 1.45);
  cairo_curve_to(cr, lx + size, ly - size * 2.2, w * 0.7, h * 0.16, w * 0.92, h * 0.04);
  cairo_stroke(cr);
  paint::Lantern(cr, lx, ly, size);
  // The words: sized to the canvas, a warm haze behind them.
  const double textY = h * 0.68;
  double fontSize = h * 0.5;
  paint::TextPath(cr, "LanternDusk", lx, textY, fontSize, true, true);
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  fontSize *= std::min(1.0, w * 0.9 / (x2 - x1));
  paint::TextPath(cr, "LanternDusk", lx, textY, fontSize, true, true);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = 4; i >= 1; --i) {
    Rgb(cr, 0xFF9A30, 0.10);
    cairo_set_line_width(cr, fontSize * 0.07 * i);
    cairo_stroke_preserve(cr);
  }
  Rgb(cr, 0x2A1206);
  cairo_set_line_width(cr, fontSize * 0.06);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* gold = cairo_pattern_create_linear(0, textY - fontSize * 0.4, 0, textY + fontSize * 0.4);
  paint::Stop(gold, 0, 0xFFF6C8);
  paint::Stop(gold, 0.5, 0xFFC85A);
  paint::Stop(gold, 1, 0xC86A1E);
  cairo_set_source(cr, gold);
  cairo_fill(cr);
  cairo_pattern_destroy(gold);
}

// The logo screen's title, the main menu's (between its jewels), the bar.
constexpr int kLogoTitleW = 600, kLogoTitleH = 250, kMenuTitleW = 290, kMenuTitleH = 112;
constexpr int kBarW = 420, kBarH = 30, kFillW = 404, kFillH = 18;

// The loading bar's slot: a dark rounded groove with a gold rim.
void DrawBarGroove(Canvas& c) {
  cairo_t* cr = c.cr();
  paint::RoundedBox(cr, 1.5, 1.5, c.w() - 3, c.h() - 3, c.h() / 2.0 - 1);
  paint::Vertical(cr, 0, c.h(), 0x0A0C18, 0x24283C);
  cairo_fill_preserve(cr);
  Rgb(cr, 0xC9A24A);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// The loading bar's fill: lantern light with the words on it.
void DrawBarFill(Canvas& c, const char* words) {
  cairo_t* cr = c.cr();
  paint::RoundedBox(cr, 0.5, 0.5, c.w() - 1, c.h() - 1, c.h() / 2.0 - 0.5);
  paint::Vertical(cr, 0, c.h(), 0xFFE7A0, 0xE0801E);
  cairo_fill(cr);
  paint::TextPath(cr, words, c.w() / 2.0, c.h() / 2.0, c.h() * 0.62, true);
  Rgb(cr, 0x4A2008);
  cairo_fill(cr);
}

// A text effect's shape: dark words on white, which the particles trace.
void AddTextShape(StoreWriter& store, const std::string& name, const char* words) {
  Canvas c(160, 28);
  cairo_t* cr = c.cr();
  paint::TextPath(cr, words, c.w() / 2.0, c.h() / 2.0, 20, true);
  Rgb(cr, 0x000000);
  cairo_fill(cr);
  std::vector<uint8_t> grey;
  c.ForEachPixel([&](uint8_t, uint8_t, uint8_t, int a) { grey.push_back(static_cast<uint8_t>(255 - a)); });
  const int alpha = store.AddRaw(15, c.w(), c.h(), 0, name + "_MASK", c.Transparency());
  store.AddRaw(12, c.w(), c.h(), static_cast<uint32_t>(alpha), name, grey);
}

// The English pictures with words, in the order the game replaces them: the
// five text effects from "FX_NoMoveLevel" on, then the loading bar's fill,
// the sixth picture after the bar's groove.
void AddLanguagePictures(StoreWriter& store) {
  const char* const effects[5][2] = {{"FX_NoMoveLevel", "No moves left"}, {"FX_LevelDone", "Well done!"},
                                     {"FX_TimeUp", "Time is up"},         {"FX_Bonus", "Bonus!"},
                                     {"FX_LastLife", "Last lantern"}};
  for (const auto& e : effects) AddTextShape(store, e[0], e[1]);
  Canvas fill(kFillW, kFillH);
  DrawBarFill(fill, "Lighting the lanterns...");
  AddWithAlpha(store, "INTRO_PROGRESS_BAR", fill);
}

}  // namespace

void AddTitlePictures(StoreWriter& store) {
  Canvas logo(kLogoTitleW, kLogoTitleH);
  DrawTitle(logo);
  AddWithAlpha(store, "LOGO_TITLE", logo);
  Canvas menu(kMenuTitleW, kMenuTitleH);
  DrawTitle(menu);
  AddWithAlpha(store, "MENU_TITLE", menu);
  Canvas groove(kBarW, kBarH);
  DrawBarGroove(groove);
  AddWithAlpha(store, "INTRO_P_BAR_BG", groove);
  AddLanguagePictures(store);
}

bool BuildLanguagePictures(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/800x600/LANG/ENGLISH";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  StoreWriter store;
  AddLanguagePictures(store);
  return store.Write(folder);
}
