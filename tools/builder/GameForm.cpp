// The road into a game: the menu buttons with their three looks each, the
// game form "main_form.cfg" with its nested head-up display, the screen after
// a won level, the in-game menu and the restart question.
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/builder/Builders.h"
#include "tools/builder/Canvas.h"
#include "tools/builder/Paint.h"
#include "tools/builder/Stages.h"
#include "tools/builder/StoreWriter.h"

namespace {

constexpr int kScreenKey = 0xC5;
constexpr uint32_t kKey = 0xFF00FF;
using paint::kPi;

// An opaque picture for the store's blue, green, red rows.
class Surface : public Canvas {
 public:
  Surface(int w, int h) : Canvas(w, h, CAIRO_FORMAT_RGB24) {}
};

using paint::Rgb;

// A picture on the colour key, drawn with hard edges so that no pixel blends
// into the key.
class KeyedSurface : public Surface {
 public:
  KeyedSurface(int w, int h) : Surface(w, h) {
    Rgb(cr(), 0xFF00FF);
    cairo_paint(cr());
    cairo_set_antialias(cr(), CAIRO_ANTIALIAS_NONE);
  }
};

// Fills the current path and strokes its two-pixel rim.
void FillWithRim(cairo_t* cr, int fill, int rim) {
  Rgb(cr, fill);
  cairo_fill_preserve(cr);
  Rgb(cr, rim);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

using paint::RoundedBox;

// One look of a menu button: 0 resting, 1 under the pointer (lit), 2 pressed
// (darker and sunk by two pixels).
std::vector<uint8_t> DrawButton(int w, int h, const char* caption, int look) {
  Surface s(w, h);
  cairo_t* cr = s.cr();
  Rgb(cr, 0xFF00FF);
  cairo_paint(cr);
  const double sink = look == 2 ? 2 : 0;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // clean edges against the colour key
  RoundedBox(cr, 1, 1 + sink, w - 2, h - 4, 9);
  const int body[] = {0x6A4A24, 0xC89030, 0x3E2A14};
  const int rim[] = {0xD8B060, 0xFFF0B0, 0x9A7840};
  Rgb(cr, body[look]);
  cairo_fill_preserve(cr);
  Rgb(cr, rim[look]);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, h * 0.42);
  cairo_text_extents_t t;
  cairo_text_extents(cr, caption, &t);
  const int ink[] = {0xFFE8B0, 0x2A1A08, 0xC8B080};
  Rgb(cr, ink[look]);
  cairo_move_to(cr, (w - t.width) / 2 - t.x_bearing, (h - 2) / 2.0 - t.y_bearing - t.height / 2 + sink);
  cairo_show_text(cr, caption);
  return s.Bgr();
}

// The time bar's sizes: the bar itself, and its frame with an hourglass at
// the left, so that the bar and what it means show and hide together.
constexpr int kTimeBarW = 104, kTimeBarH = 14;
// The rim runs round the bar, never over it: a bar with a pixel left shows it.
constexpr int kHourglassW = 14, kTimeFrameGap = 4, kTimeRim = 2;
constexpr int kTimeFrameW = kHourglassW + kTimeFrameGap + kTimeBarW + kTimeRim, kTimeFrameH = 22;

// The time bar: a glowing amber strip, or its flash, the same strip lit up.
std::vector<uint8_t> DrawTimeBar(int w, int h, bool lit) {
  Surface s(w, h);
  cairo_t* cr = s.cr();
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  if (lit) {
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 1.0, 0.92);
    cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.86, 0.5);
  } else {
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.85, 0.4);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.75, 0.38, 0.08);
  }
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  return s.Bgr();
}

// The time bar's frame, drawn over the bar: an hourglass, then a rim around
// a keyed middle where the bar shows.
std::vector<uint8_t> DrawTimeBarFrame() {
  KeyedSurface s(kTimeFrameW, kTimeFrameH);
  cairo_t* cr = s.cr();
  const double w = kHourglassW, h = kTimeFrameH;
  // Sand in both bulbs, then the glass and its two caps.
  Rgb(cr, 0xE8A040);
  cairo_move_to(cr, 4, 5);
  cairo_line_to(cr, w - 4, 5);
  cairo_line_to(cr, w / 2, h / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_move_to(cr, w / 2, h / 2 + 2);
  cairo_line_to(cr, w - 3, h - 4);
  cairo_line_to(cr, 3, h - 4);
  cairo_close_path(cr);
  cairo_fill(cr);
  Rgb(cr, 0xF0D8A0);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, 2, 3);
  cairo_line_to(cr, w - 2, 3);
  cairo_line_to(cr, w / 2 + 1, h / 2);
  cairo_line_to(cr, w - 2, h - 3);
  cairo_line_to(cr, 2, h - 3);
  cairo_line_to(cr, w / 2 - 1, h / 2);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2);
  for (const double y : {1.0, h - 1.0}) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  cairo_stroke(cr);
  cairo_rectangle(cr, kHourglassW + kTimeFrameGap - kTimeRim / 2.0, (kTimeFrameH - kTimeBarH) / 2 - kTimeRim / 2.0,
                  kTimeBarW + kTimeRim, kTimeBarH + kTimeRim);
  cairo_stroke(cr);
  return s.Bgr();
}

// A keyed rounded box: the dark panel behind a small screen, or the framed
// field behind a text edit.
std::vector<uint8_t> DrawBox(int w, int h, int fill, int rim, double radius) {
  KeyedSurface s(w, h);
  cairo_t* cr = s.cr();
  RoundedBox(cr, 1, 1, w - 2, h - 2, radius);
  FillWithRim(cr, fill, rim);
  return s.Bgr();
}

// A paper lantern hanging from its string, in one of the backgrounds' colours:
// the game form's background object.
std::vector<uint8_t> DrawLantern(int w, int h, int body, int rim) {
  KeyedSurface s(w, h);
  cairo_t* cr = s.cr();
  Rgb(cr, 0x3A2A20);
  cairo_rectangle(cr, w / 2.0 - 1, 0, 2, 12);
  cairo_fill(cr);
  RoundedBox(cr, w / 2.0 - 10, 10, 20, 6, 2);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, 16 + (h - 26) / 2.0);
  cairo_scale(cr, (w - 4) / 2.0, (h - 26) / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  FillWithRim(cr, body, rim);
  // The ribs of the paper.
  for (int i = 1; i < 4; ++i) {
    const double y = 16 + (h - 26) * i / 4.0;
    cairo_move_to(cr, 8, y);
    cairo_line_to(cr, w - 8, y);
  }
  cairo_stroke(cr);
  Rgb(cr, 0x3A2A20);
  RoundedBox(cr, w / 2.0 - 8, h - 10, 16, 6, 2);
  cairo_fill(cr);
  return s.Bgr();
}

// One lantern per level background (0, 1, 2), in the form's right column.
constexpr int kLanternW = 48, kLanternH = 76;
const struct {
  int body, rim;
} kLanterns[] = {{0xF0A040, 0xFFE0A0}, {0x50C8B0, 0xC0F8E8}, {0xE07090, 0xFFD0E0}};

// The small decorations that take turns beside the lantern, each keyed on
// magenta with hard edges like the lantern.

// A crescent moon with a star beside it, the same on every background.
constexpr int kMoonW = 56, kMoonH = 52;
std::vector<uint8_t> DrawMoon(int w, int h) {
  KeyedSurface s(w, h);
  cairo_t* cr = s.cr();
  // The crescent: a disc less a disc shifted up and right.
  cairo_push_group(cr);
  cairo_arc(cr, 24, 28, 20, 0, 2 * kPi);
  Rgb(cr, 0xF8E8B0);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_arc(cr, 33, 21, 17, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  // A four-pointed star.
  Rgb(cr, 0xFFF4D0);
  const double cx = 44, cy = 14;
  cairo_move_to(cr, cx, cy - 8);
  cairo_line_to(cr, cx + 2, cy - 2);
  cairo_line_to(cr, cx + 8, cy);
  cairo_line_to(cr, cx + 2, cy + 2);
  cairo_line_to(cr, cx, cy + 8);
  cairo_line_to(cr, cx - 2, cy + 2);
  cairo_line_to(cr, cx - 8, cy);
  cairo_line_to(cr, cx - 2, cy - 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  return s.Bgr();
}

// A sky lantern rising: a paper bell wider at the top, lit by its flame.
constexpr int kSkyLanternW = 34, kSkyLanternH = 46;
std::vector<uint8_t> DrawSkyLantern(int w, int h, int body, int rim) {
  KeyedSurface s(w, h);
  cairo_t* cr = s.cr();
  cairo_move_to(cr, 2, 6);
  cairo_curve_to(cr, 2, 1, w - 2, 1, w - 2, 6);
  cairo_line_to(cr, w - 7, h - 10);
  cairo_line_to(cr, 7, h - 10);
  cairo_close_path(cr);
  FillWithRim(cr, body, rim);
  // The frame ring and the flame under it.
  Rgb(cr, 0x3A2A20);
  cairo_rectangle(cr, 7, h - 11, w - 14, 2);
  cairo_fill(cr);
  Rgb(cr, 0xFFE070);
  cairo_move_to(cr, w / 2.0, h - 9);
  cairo_curve_to(cr, w / 2.0 + 5, h - 4, w / 2.0 + 2, h - 1, w / 2.0, h - 1);
  cairo_curve_to(cr, w / 2.0 - 2, h - 1, w / 2.0 - 5, h - 4, w / 2.0, h - 9);
  cairo_fill(cr);
  return s.Bgr();
}

// A paper kite with a bow-tied tail.
constexpr int kKiteW = 40, kKiteH = 64;
std::vector<uint8_t> DrawKite(int w, int h, int body, int rim) {
  KeyedSurface s(w, h);
  cairo_t* cr = s.cr();
  const double cx = w / 2.0;
  cairo_move_to(cr, cx, 2);
  cairo_line_to(cr, w - 3, 16);
  cairo_line_to(cr, cx, 40);
  cairo_line_to(cr, 3, 16);
  cairo_close_path(cr);
  FillWithRim(cr, body, rim);
  // The cross sticks.
  Rgb(cr, 0x3A2A20);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, cx, 3);
  cairo_line_to(cr, cx, 39);
  cairo_move_to(cr, 4, 16);
  cairo_line_to(cr, w - 4, 16);
  cairo_stroke(cr);
  // The tail waves down with two bows.
  cairo_move_to(cr, cx, 40);
  cairo_curve_to(cr, cx - 8, 46, cx + 8, 52, cx, h - 2);
  cairo_stroke(cr);
  Rgb(cr, rim);
  for (const double y : {48.0, 57.0}) {
    cairo_move_to(cr, cx, y);
    cairo_line_to(cr, cx - 5, y - 3);
    cairo_line_to(cr, cx - 5, y + 3);
    cairo_close_path(cr);
    cairo_move_to(cr, cx, y);
    cairo_line_to(cr, cx + 5, y - 3);
    cairo_line_to(cr, cx + 5, y + 3);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  return s.Bgr();
}

// The game form's "BG_Obj%d" controls: one variant per level background
// (looks 0, 1, 2 in turn), each naming its animation set, picture group and
// picture, place, and particle effect (-1 none) at an offset from it.
struct BackgroundObjectLook {
  int number;
  const char* comment;
  const char* foneId;
  int clipGroup;
  const char* animId;
  int x, y;
  int effectX, effectY;
  int effect;
};

// A list of one value per level background: each stage has its own
// background and takes one of the three looks of a list "a,b,c" in turn.
std::string PerBackground(const std::string& looks) {
  std::vector<std::string> three;
  for (size_t at = 0;;) {
    const size_t comma = looks.find(',', at);
    three.push_back(looks.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  std::string out;
  for (int st = 0; st < kStageCount; ++st) out += (st ? "," : "") + three[static_cast<size_t>(st) % three.size()];
  return "\"" + out + "\"";
}

std::string BackgroundObject(int control, const BackgroundObjectLook& o) {
  const auto every = [](int v) { return PerBackground(std::to_string(v)); };
  return std::string("  # ") + o.comment + "\r\n  control" + std::to_string(control) +
         " {\r\n    Type = \"CLIP STORAGE\"\r\n    Name = BG_Obj" + std::to_string(o.number) +
         "\r\n    animator {\r\n      class = GBrasquelClipStorageAnimator\r\n      FoneId = " + PerBackground(o.foneId) +
         "\r\n      ClipGroup = " + every(o.clipGroup) + "\r\n      ObjAnimID = " + PerBackground(o.animId) +
         "\r\n      obj_pos_x = " + every(o.x) + "\r\n      obj_pos_y = " + every(o.y) +
         "\r\n      offs_x = " + every(o.effectX) + "\r\n      offs_y = " + every(o.effectY) +
         "\r\n      particle_Fx = " + every(o.effect) + "\r\n    }\r\n  }\r\n";
}

// After the lantern: the keeper of turns, never shown, whose animation says
// when the objects may take turns; then the decorations that take them, in
// the right column above the message and below it, and in the left column
// under the counters.
const BackgroundObjectLook kTurnObjects[] = {
    {2, "The keeper of turns: no picture of its own, never shown.", "3,3,3", 1, "-1,-1,-1", 706, 110, 0, 0, -1},
    {3, "A crescent moon with its star, the same on every background.", "0,1,2", 2, "1,1,1", 698, 212, 0, 0, -1},
    {4, "A sky lantern rising at the left, in the background's colour.", "0,1,2", 3, "1,2,3", 53, 356, 0, 0, -1},
    {5, "A kite under the message, in the background's colour.", "0,1,2", 4, "1,2,3", 710, 360, 0, 0, -1},
};

struct ButtonPicture {
  const char* name;
  const char* caption;
  int width;
  int height;
};
const ButtonPicture kButtons[] = {
    {"BTN_PLAY", "Play", 220, 44},        {"BTN_OPTIONS", "Options", 220, 44}, {"BTN_PLAYER", "Player", 220, 44},
    {"BTN_SCORES", "Top scores", 220, 44}, {"BTN_QUIT", "Quit", 220, 44},      {"BTN_MENU", "Menu", 110, 34},
    {"BTN_NEXT", "Next level", 200, 40},   {"BTN_RESUME", "Continue", 200, 40}, {"BTN_RESTART", "Restart", 200, 40},
    {"BTN_MAINMENU", "Main menu", 200, 40}, {"BTN_YES", "Yes", 120, 40},        {"BTN_NO", "No", 120, 40},
    {"BTN_BLANK", "", 120, 40},  // the bitmap-font buttons write their own caption
    {"BTN_HINT", "?", 44, 34},
};

// A button of the screens below: Type BUTTON with the look named by id.
std::string Button(int n, const char* name, const char* command, const char* id, int cx, int cy) {
  return "  control" + std::to_string(n) + " {\r\n    Type = BUTTON\r\n    Name = " + name +
         "\r\n    OnClick = \"" + command + "\"\r\n    animator {\r\n      class = GStButtonAnimator\r\n      ID = " + id +
         "\r\n      cpos_x = " + std::to_string(cx) + "\r\n      cpos_y = " + std::to_string(cy) + "\r\n    }\r\n  }\r\n";
}

// The time bar's keys for its frame's top left corner at (x, y): the bar
// sits right of the hourglass, in the frame's middle.
std::string TimeBarPlace(int x, int y) {
  const int barX = x + kHourglassW + kTimeFrameGap, barY = y + (kTimeFrameH - kTimeBarH) / 2;
  const auto key = [](const char* k, int v) { return std::string("          ") + k + " = " + std::to_string(v) + "\r\n"; };
  return key("pos_x", barX) + key("pos_y", barY) + key("region_x1", x) + key("region_y1", y) +
         key("region_x2", x + kTimeFrameW - 1) + key("region_y2", y + kTimeFrameH - 1);
}

std::string Label(const std::string& indent, int n, const char* name, const char* font, const char* caption, int x,
                  int y) {
  return indent + "control" + std::to_string(n) + " {\r\n" + indent + "  Type = \"TEXT LABEL\"\r\n" + indent +
         "  Name = " + name + "\r\n" + indent + "  animator {\r\n" + indent +
         "    class = GStBmpTextLabelAnimator\r\n" + indent + "    pos_x = " + std::to_string(x) + "\r\n" + indent +
         "    pos_y = " + std::to_string(y) + "\r\n" + indent + "    Fontname = " + font + "\r\n" + indent +
         "    Caption = \"" + caption + "\"\r\n" + indent + "  }\r\n" + indent + "}\r\n";
}

// A container holding a caption and the number label the game writes into,
// by default under the caption, with the number's unit after it when given.
std::string Counter(int n, const char* container, const char* caption, const char* label, int x, int y,
                    int numberDx = 0, int numberDy = 22, const char* unit = nullptr) {
  std::string s = "    control" + std::to_string(n) + " {\r\n      Type = CONTAINER\r\n      Name = " + container +
                  "\r\n" + Label("      ", 0, "lblCaption", "Normal16", caption, x, y) +
                  Label("      ", 1, label, "Normal16", "0", x + numberDx, y + numberDy);
  // Three digits of the bitmap font and a space.
  if (unit) s += Label("      ", 2, "lblUnit", "Normal16", unit, x + numberDx + 44, y + numberDy);
  return s + "    }\r\n";
}

// The board takes the middle (140..660 x 60..580); the head-up display sits
// in the left column and the targets above the board, nested as the game
// looks its controls up.
std::string MainForm() {
  std::string s =
      "# The game form: the board in the middle, the head-up display at the left.\r\n"
      "Dialog {\r\n"
      "  Name = MainForm\r\n"
      "  AutoHide = 0\r\n"
      "  StateAppear = GDialogStandardAppear\r\n"
      "  StateNormal = GDialogNormalState\r\n"
      // Escape pauses: the same menu as the menu button.
      "  EscCommand = \"cmShowDialog(local_menu.cfg)\"\r\n"
      "  control0 {\r\n"
      "    Type = BACKGROUND\r\n"
      "    Name = Background\r\n"
      // The dusk until the level shows its stage's own background.
      LD_BACKDROP_ANIMATOR
      "  }\r\n"
      "  control1 {\r\n"
      "    Type = CONTAINER\r\n"
      "    Name = cntPanel\r\n"
      "    control0 {\r\n"
      "      Type = CONTAINER\r\n"
      "      Name = cntTime\r\n"
      // The bar flashes while the level's last minute runs.
      "      control0 {\r\n"
      "        Type = \"PROGRESS BAR\"\r\n"
      "        Name = pbTime\r\n"
      "        animator {\r\n"
      "          class = GFlashProgressBarAnimator\r\n"
      "          ID = \"BAR_TIME_FRAME,BAR_TIME\"\r\n"
      "          ID_FLASH = BAR_TIME_FLASH\r\n" +
      TimeBarPlace(12, 64) +
      "          max = 100\r\n"
      "          progress = 100\r\n"
      "          alpha_step = 50\r\n"
      "          alpha_max = 255\r\n"
      "        }\r\n"
      "      }\r\n"
      "    }\r\n" +
      // Above the board, its number where a burnt target's rune lands (237, 19).
      Counter(1, "cntTargets", "HUD_TARGETS", "lblTargetsText", 148, 10, 82, 0) +
      Counter(2, "cntScores", "HUD_SCORE", "lblScoresText", 12, 180) +
      Counter(3, "cntLife", "HUD_LIVES", "lblLifeText", 12, 240) +
      Counter(4, "cntAllTime", "HUD_GAME_TIME", "lblAllTimeText", 12, 300, 0, 22, "HUD_SECONDS") +
      "    control5 {\r\n"
      "      Type = CONTAINER\r\n"
      "      Name = cntButtons\r\n"
      "      control0 {\r\n"
      "        Type = BUTTON\r\n"
      "        Name = btnMenu\r\n"
      "        OnClick = \"cmShowDialog(local_menu.cfg)\"\r\n"
      "        animator {\r\n"
      "          class = GStButtonAnimator\r\n"
      "          ID = BTN_MENU\r\n"
      "          cpos_x = 70\r\n"
      "          cpos_y = 540\r\n"
      "        }\r\n"
      "      }\r\n"
      // Hint mode: the next click on the board explains the object under it.
      "      control1 {\r\n"
      "        Type = BUTTON\r\n"
      "        Name = btnHint\r\n"
      "        OnClick = cmHintMode\r\n"
      "        animator {\r\n"
      "          class = GStButtonAnimator\r\n"
      "          ID = BTN_HINT\r\n"
      "          cpos_x = 70\r\n"
      "          cpos_y = 495\r\n"
      "        }\r\n"
      "      }\r\n"
      "    }\r\n"
      "  }\r\n" +
      Label("  ", 2, "lblMessageText", "Normal16", "", 670, 280) + Label("  ", 3, "lblDebugInfo", "Normal16", "", 670, 560) +
      // A lantern in the level background's colour, sparks shimmering under it.
      "  control4 {\r\n"
      "    Type = \"CLIP STORAGE\"\r\n"
      "    Name = BG_Obj1\r\n"
      "    animator {\r\n"
      "      class = GBrasquelClipStorageAnimator\r\n"
      "      FoneId = " + PerBackground("0,1,2") + "\r\n      ClipGroup = " + PerBackground("1") +
      "\r\n      ObjAnimID = " + PerBackground("1,2,3") + "\r\n      obj_pos_x = " + PerBackground("706") +
      "\r\n      obj_pos_y = " + PerBackground("110") + "\r\n      offs_x = " + PerBackground("24") +
      "\r\n      offs_y = " + PerBackground("82") + "\r\n      particle_Fx = " + PerBackground("0") +
      "\r\n    }\r\n  }\r\n";
  int control = 5;
  for (const BackgroundObjectLook& o : kTurnObjects) s += BackgroundObject(control++, o);
  s += "}\r\n";
  return s;
}

// A small screen's title, centred over its buttons.
std::string CentredTitle(const char* caption) {
  return "  control1 {\r\n    Type = \"TEXT LABEL\"\r\n    Name = lblTitle\r\n    animator {\r\n"
         "      class = GStBmpTextLabelAnimator\r\n      pos_x = 400\r\n      pos_y = 200\r\n"
         "      Fontname = Normal16\r\n      Align = 1\r\n      Caption = " + std::string(caption) +
         "\r\n    }\r\n  }\r\n";
}

std::string SmallScreen(const char* name, const char* title, const std::string& buttons,
                        const char* normalState = "GDialogNormalState", const char* escCommand = nullptr) {
  return std::string("# ") + title + "\r\nDialog {\r\n  Name = " + name +
         "\r\n  AutoHide = 0\r\n  StateAppear = GDialogStandardAppear\r\n  StateNormal = " + normalState + "\r\n" +
         (escCommand ? std::string("  EscCommand = ") + escCommand + "\r\n" : std::string()) +
         "  control0 {\r\n    Type = 'STATIC LABEL'\r\n    Name = Panel\r\n    animator {\r\n"
         "      class = GStStaticLabelAnimator\r\n      ID = PANEL\r\n      cpos_x = 400\r\n      cpos_y = 300\r\n"
         "    }\r\n  }\r\n" +
         CentredTitle(title) + buttons + "}\r\n";
}

}  // namespace

void AddMenuButtonPictures(StoreWriter& store) {
  for (const ButtonPicture& b : kButtons)
    for (int look = 0; look < 3; ++look) {
      static const char* const kSuffix[] = {"", "_HOVER", "_DOWN"};
      store.AddRaw(1, b.width, b.height, kKey, std::string(b.name) + kSuffix[look],
                   DrawButton(b.width, b.height, b.caption, look));
    }
  for (int i = 0; i < 3; ++i)
    store.AddRaw(1, kLanternW, kLanternH, kKey, "ANIM_BG_1_" + std::to_string(i + 1),
                 DrawLantern(kLanternW, kLanternH, kLanterns[i].body, kLanterns[i].rim));
  store.AddRaw(1, 440, 260, kKey, "PANEL", DrawBox(440, 260, 0x2A1830, 0xD8B060, 16));
  store.AddRaw(1, 312, 36, kKey, "EDIT_FRAME", DrawBox(312, 36, 0x120A16, 0xF0D8A0, 6));
  // The bar needs an alpha plane: the time bar shows its value by hiding the
  // passed part through it.
  const std::vector<uint8_t> barShown(kTimeBarW * kTimeBarH, 0);
  const int barAlpha = store.AddRaw(15, kTimeBarW, kTimeBarH, 0, "BAR_TIME_ALPHA", barShown);
  store.AddRaw(2, kTimeBarW, kTimeBarH, static_cast<uint32_t>(barAlpha), "BAR_TIME", DrawTimeBar(kTimeBarW, kTimeBarH, false));
  store.AddRaw(1, kTimeFrameW, kTimeFrameH, kKey, "BAR_TIME_FRAME", DrawTimeBarFrame());
  // The decorations come last, so that the pictures before them keep their
  // indexes.
  store.AddRaw(1, kMoonW, kMoonH, kKey, "ANIM_BG_2_1", DrawMoon(kMoonW, kMoonH));
  for (int i = 0; i < 3; ++i)
    store.AddRaw(1, kSkyLanternW, kSkyLanternH, kKey, "ANIM_BG_3_" + std::to_string(i + 1),
                 DrawSkyLantern(kSkyLanternW, kSkyLanternH, kLanterns[i].body, kLanterns[i].rim));
  for (int i = 0; i < 3; ++i)
    store.AddRaw(1, kKiteW, kKiteH, kKey, "ANIM_BG_4_" + std::to_string(i + 1),
                 DrawKite(kKiteW, kKiteH, kLanterns[i].body, kLanterns[i].rim));
  // The time bar's flash: cut to the bar's filled part as the bar runs down.
  const int flashAlpha = store.AddRaw(15, kTimeBarW, kTimeBarH, 0, "BAR_TIME_FLASH_ALPHA", barShown);
  store.AddRaw(2, kTimeBarW, kTimeBarH, static_cast<uint32_t>(flashAlpha), "BAR_TIME_FLASH",
               DrawTimeBar(kTimeBarW, kTimeBarH, true));
  // The sunken well a list of names lies in, darker than the screens' panel.
  store.AddRaw(1, kListWellW, kListWellH, kKey, "LIST_WELL", DrawBox(kListWellW, kListWellH, 0x0E1428, 0x6C7CA8, 8));
}

bool BuildGameForm(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/800x600/INTERFACE/ENGLISH";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  // Restart runs with the menu still on top: a free restart replays and lets
  // the top dialog go, a paid one asks over the menu, and its yes closes both.
  const std::string localMenu = SmallScreen(
      "LocalMenu", "PAUSED",
      Button(2, "btnResume", "cmCloseDialog", "BTN_RESUME", 400, 270) +
          Button(3, "btnRestart", "cmSafeRestart", "BTN_RESTART", 400, 330) +
          Button(4, "btnMainMenu", "cmCloseDialog;cmCloseDialog", "BTN_MAINMENU", 400, 390),
      "GLocalMenuWndNormalState", "cmCloseDialog");
  const std::string confirmRestart = SmallScreen(
      "ConfirmRestart", "RESTART_FOR_LIFE",
      Button(2, "btnOk", "cmCloseDialog;cmCloseDialog(LocalMenu);cmCostRestart", "BTN_YES", 330, 300) +
          Button(3, "btnCancel", "cmCloseDialog", "BTN_NO", 470, 300));
  return WriteScrambledFile(folder + "/main_form.cfg", MainForm(), kScreenKey) &&
         WriteScrambledFile(folder + "/local_menu.cfg", localMenu, kScreenKey) &&
         WriteScrambledFile(folder + "/confirm_restart.cfg", confirmRestart, kScreenKey);
}
