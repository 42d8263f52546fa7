// The walking lamplighters: two figures in long coats who walk in beside the
// select-player panel, each with a lit lantern hanging from its pole, stand
// while the player chooses, and walk away again when the screen goes or a
// screen opens over it. Ten pictures (standing and four steps facing right,
// then the same facing left) and one key-frame walk per figure.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Scrambler.h"
#include "tools/builder/Builders.h"
#include "tools/builder/Canvas.h"
#include "tools/builder/Paint.h"
#include "tools/builder/StoreWriter.h"

namespace {

constexpr int kXmlKey = 0xC5;
constexpr int kW = kLampWalkerW, kH = kLampWalkerH;
constexpr int kGround = kH - 4;

using paint::kPi;
using paint::Rgb;
using paint::RoundedBox;

// A leg from the hip, swung by the angle (degrees, forward positive), with its boot.
void Leg(cairo_t* cr, double hipX, double hipY, double angle, double length, int shade) {
  const double a = angle * kPi / 180.0;
  const double footX = hipX + std::sin(a) * length, footY = hipY + std::cos(a) * length;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 7);
  Rgb(cr, shade);
  cairo_move_to(cr, hipX, hipY);
  cairo_line_to(cr, footX, footY);
  cairo_stroke(cr);
  Rgb(cr, 0x24160E);
  cairo_save(cr);
  cairo_translate(cr, footX + 3, footY - 1);
  cairo_scale(cr, 7, 3.5);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_fill(cr);
}

// One pose facing right: step 0 stands, steps 1 to 4 walk (legs apart,
// passing, apart the other way, passing), the body rising as a leg passes.
void DrawLamplighter(cairo_t* cr, int step) {
  static const double kSwing[5] = {4, 22, 6, -22, -6};
  const double swing = kSwing[step];
  const double bob = step == 2 || step == 4 ? -1.5 : 0.0;
  const double hipX = 32, hipY = 88 + bob, legLength = kGround - 88 - 2;
  // The far leg darker, behind the coat.
  Leg(cr, hipX - 2, hipY, -swing, legLength, 0x141826);
  // The far arm swings against the near leg.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 6);
  Rgb(cr, 0x1E2640);
  cairo_move_to(cr, 28, 52 + bob);
  cairo_line_to(cr, 28 - swing * 0.5, 80 + bob);
  cairo_stroke(cr);
  // The long coat, wider at its hem, with a warm rim where the lantern lights it.
  cairo_new_path(cr);
  cairo_move_to(cr, 22, 46 + bob);
  cairo_line_to(cr, 42, 46 + bob);
  cairo_line_to(cr, 47, 100 + bob);
  cairo_line_to(cr, 17, 100 + bob);
  cairo_close_path(cr);
  paint::Vertical(cr, 46 + bob, 100 + bob, 0x3A4A78, 0x222C4C);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, 0x0E1222);
  cairo_stroke(cr);
  cairo_move_to(cr, 42.5, 48 + bob);
  cairo_line_to(cr, 47, 99 + bob);
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, 0xF2B45A, 0.7);
  cairo_stroke(cr);
  // Belt and buttons.
  Rgb(cr, 0x1A1208);
  cairo_rectangle(cr, 19.5, 74 + bob, 25.5, 4);
  cairo_fill(cr);
  Rgb(cr, 0xD9A441);
  for (double y : {56.0, 64.0, 86.0}) {
    cairo_arc(cr, 36, y + bob, 1.3, 0, 2 * kPi);
    cairo_fill(cr);
  }
  // The near leg below the hem.
  Leg(cr, hipX + 3, 98 + bob, swing, kGround - 98 - bob - 1, 0x1C2236);
  // Head, a short beard and a wide-brimmed hat.
  Rgb(cr, 0xE3B48C);
  cairo_arc(cr, 34, 36 + bob, 8, 0, 2 * kPi);
  cairo_fill(cr);
  Rgb(cr, 0x6A4428);
  cairo_arc(cr, 35, 41 + bob, 5.5, 0.1 * kPi, 0.9 * kPi);
  cairo_fill(cr);
  Rgb(cr, 0x161622);
  cairo_save(cr);
  cairo_translate(cr, 34, 29 + bob);
  cairo_scale(cr, 14, 3);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_fill(cr);
  RoundedBox(cr, 27, 17 + bob, 14, 12, 3);
  cairo_fill(cr);
  Rgb(cr, 0x8A2E2E);
  cairo_rectangle(cr, 27, 25 + bob, 14, 2.5);
  cairo_fill(cr);
  // The near arm holds the pole; the lantern hangs at its tip.
  const double handX = 46, handY = 66 + bob, tipX = 64, tipY = 12 + bob;
  cairo_set_line_width(cr, 3);
  Rgb(cr, 0x6B4A2A);
  cairo_move_to(cr, handX - 4, handY + 12);
  cairo_line_to(cr, tipX, tipY);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 6);
  Rgb(cr, 0x2C3860);
  cairo_move_to(cr, 38, 52 + bob);
  cairo_line_to(cr, handX, handY);
  cairo_stroke(cr);
  Rgb(cr, 0xE3B48C);
  cairo_arc(cr, handX, handY, 3, 0, 2 * kPi);
  cairo_fill(cr);
  // The lantern sways a little against the step.
  const double sway = -swing * 0.12;
  cairo_set_line_width(cr, 1);
  Rgb(cr, 0x2A2A2A);
  cairo_move_to(cr, tipX, tipY);
  cairo_line_to(cr, tipX + sway, tipY + 8);
  cairo_stroke(cr);
  paint::Lantern(cr, tipX + sway, tipY + 15, 4.5, true);
}

std::unique_ptr<Canvas> NewPose(int step, bool facingLeft) {
  auto s = std::make_unique<Canvas>(kW, kH);
  cairo_t* cr = s->cr();
  if (facingLeft) {
    cairo_translate(cr, kW, 0);
    cairo_scale(cr, -1, 1);
  }
  DrawLamplighter(cr, step);
  return s;
}

struct Frame {
  const char* label;  // empty for a plain frame
  int bitmap, alpha, x;
  const char* action;
};

std::string FrameXml(const Frame& f) {
  char line[220];
  std::snprintf(line, sizeof line, "  <Frame%s%s%s Bitmap=\"%d\" Alpha=\"%d\" X=\"%d\" Y=\"%d\" Mask=\"15\"%s%s%s/>\r\n",
                *f.label ? " KeyFrame=\"" : "", f.label, *f.label ? "\"" : "", f.bitmap, f.alpha, f.x, kLampWalkerY,
                *f.action ? " Action=\"" : "", f.action, *f.action ? "\"" : "");
  return line;
}

// A walk from one x to another, a step picture every two frames; the first
// frame carries the start label, the last (standing) the end label and a stop.
void Walk(std::vector<Frame>& out, const char* start, const char* end, int from, int to, int firstPicture,
          int standPicture, bool fadeOut) {
  const int kPace = 6;
  const int frames = std::max(1, std::abs(to - from) / kPace);
  for (int k = 0; k <= frames; ++k) {
    const bool last = k == frames;
    const int x = from + (to - from) * k / frames;
    const int picture = last ? standPicture : firstPicture + (k / 2) % 4;
    // Walking off, the figure fades over its last frames, gone when it stops.
    const int fade = fadeOut ? std::min(255, (frames - k) * 255 / 6) : 255;
    out.push_back({k == 0 ? start : last ? end : "", picture, fade, x, last ? "acStop" : ""});
  }
}

// A figure resting at restX: it walks in from offX, stands, and walks back
// out to offX, facing the way it goes.
std::string WalkXml(int restX, int offX) {
  const bool fromLeft = offX < restX;
  // Pictures 0 to 4 face right, 5 to 9 face left.
  const int inStand = fromLeft ? 0 : 5, outStand = fromLeft ? 5 : 0;
  std::vector<Frame> f;
  Walk(f, "stAppear", "stAppearEnd", offX, restX, inStand + 1, inStand, false);
  for (const char* look : {"stDissabled", "stEnabled", "stNormal"}) {
    f.push_back({look, inStand, 255, restX, ""});
    f.push_back({(std::string(look) == "stDissabled" ? "stDissabledEnd"
                  : std::string(look) == "stEnabled" ? "stEnabledEnd"
                                                     : "stNormalEnd"),
                 inStand, 255, restX, "acStop"});
  }
  Walk(f, "stDisappear", "stDisappearEnd", restX, offX, outStand + 1, outStand, true);
  std::string xml = "<Frames BaseBitmap=\"0\" Speed=\"100\">\r\n";
  for (const Frame& frame : f) xml += FrameXml(frame);
  return xml + "</Frames>\r\n";
}

bool WriteXml(const std::string& path, const std::string& xml) {
  std::vector<uint8_t> bytes(xml.begin(), xml.end());
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), kXmlKey);
  return WriteFile(path, bytes);
}

}  // namespace

void AddLampWalkerPictures(StoreWriter& store) {
  std::vector<std::unique_ptr<Canvas>> poses;
  std::vector<std::string> names;
  for (int side = 0; side < 2; ++side)
    for (int step = 0; step < 5; ++step) {
      poses.push_back(NewPose(step, side == 1));
      names.push_back(std::string("LAMPLIGHTER_") + (side ? "L" : "R") + std::to_string(step));
    }
  // Every mask first, then the ten pictures one after another, as the walk
  // counts them from the first.
  std::vector<int> masks;
  for (size_t i = 0; i < poses.size(); ++i)
    masks.push_back(store.AddRaw(15, kW, kH, 0, names[i] + "_MASK", poses[i]->Transparency()));
  for (size_t i = 0; i < poses.size(); ++i)
    store.AddRaw(2, kW, kH, static_cast<uint32_t>(masks[i]), names[i], poses[i]->Bgr(false));
}

bool BuildLampWalkerAnimations(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/800x600/INTERFACE/ANIMATIONS";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  return WriteXml(dataFolder + "/" + kLampWalkerLeftFile, WalkXml(kLampWalkerLeftX, -kW - 8)) &&
         WriteXml(dataFolder + "/" + kLampWalkerRightFile, WalkXml(kLampWalkerRightX, 800 + 8));
}
