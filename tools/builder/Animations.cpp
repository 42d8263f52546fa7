// Sample key-frame animations in both file forms: the XML data-set form the
// game's visuals load (scrambled like every XML data file) and the cfg form with
// key frames and interpolations.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Scrambler.h"
#include "tools/builder/Builders.h"
#include "tools/builder/StoreWriter.h"

namespace {

// Start key of the data-file scrambler for XML data files.
constexpr int kXmlKey = 0xC5;

// A cell that breathes: opacity falls from 255 to 175 and back over 16 frames,
// then the last frame jumps back to the first.
std::string PulseXml() {
  std::string xml = "<Frames BaseBitmap=\"0\" Speed=\"100\">\r\n";
  const int kFrames = 16;
  for (int i = 0; i < kFrames; ++i) {
    const int fall = i < kFrames / 2 ? i : kFrames - 1 - i;
    const int alpha = 255 - fall * 11;
    char line[200];
    if (i == 0) {
      std::snprintf(line, sizeof line,
                    "  <Frame KeyFrame=\"stNormal\" Bitmap=\"0\" Alpha=\"%d\" X=\"0\" Y=\"0\" Mask=\"15\"/>\r\n", alpha);
    } else if (i == kFrames - 1) {
      std::snprintf(line, sizeof line,
                    "  <Frame KeyFrame=\"stNormalEnd\" Alpha=\"%d\" Action=\"acMoveToKeyFrame\" Param1=\"stNormal\"/>\r\n",
                    alpha);
    } else {
      std::snprintf(line, sizeof line, "  <Frame Alpha=\"%d\"/>\r\n", alpha);
    }
    xml += line;
  }
  xml += "</Frames>\r\n";
  return xml;
}

// A background object: its rest pose ("stNormal"), the end of its run, and a
// hide that fades the picture out over eight frames and then waits unseen,
// looping on its last key frames rather than stopping, so that it keeps its
// second parameter 1: a hidden object may take its turn again.
std::string BackgroundObjectXml() {
  std::string xml =
      "<Frames BaseBitmap=\"0\" Speed=\"100\">\r\n"
      "  <Frame KeyFrame=\"stNormal\" Bitmap=\"0\" Alpha=\"255\" X=\"0\" Y=\"0\" Mask=\"15\" Param2=\"1\"/>\r\n"
      "  <Frame KeyFrame=\"stNormalEnd\" Action=\"acStop\" Mask=\"15\"/>\r\n";
  for (int i = 0; i < 8; ++i) {
    char line[160];
    const int alpha = 255 - 32 * (i + 1) < 0 ? 0 : 255 - 32 * (i + 1);
    if (i == 0)
      std::snprintf(line, sizeof line, "  <Frame KeyFrame=\"stHide\" Alpha=\"%d\" Mask=\"3\" Param2=\"1\"/>\r\n", alpha);
    else if (i == 7)
      std::snprintf(line, sizeof line, "  <Frame KeyFrame=\"stHideFaded\" Alpha=\"0\" Mask=\"3\" Param2=\"1\"/>\r\n");
    else
      std::snprintf(line, sizeof line, "  <Frame Alpha=\"%d\"/>\r\n", alpha);
    xml += line;
  }
  xml +=
      "  <Frame KeyFrame=\"stHidden\" Action=\"acWait\" Param1=\"65535\" Mask=\"3\" Param2=\"1\"/>\r\n"
      "  <Frame KeyFrame=\"stHiddenLoop\" Action=\"acMoveToKeyFrame\" Param1=\"stHideFaded\" Mask=\"3\" "
      "Param2=\"1\"/>\r\n"
      "</Frames>\r\n";
  return xml;
}

// The keeper of turns, the form's second background object, is never shown
// (no channel is written). Its run goes away from the rest pose through
// "stHide" (second parameter 1: turns may start as soon as a level begins),
// waits unseen for sixteen frames, and comes back to rest on
// "stNormalTurn", whose second parameter 1 lets the objects take one turn;
// then it goes round again. So the objects change about every half second
// of beats, and each keeps its place for four to twelve beats.
std::string TurnKeeperXml() {
  return "<Frames BaseBitmap=\"0\" Speed=\"100\">\r\n"
         "  <Frame KeyFrame=\"stNormal\" Bitmap=\"0\" Alpha=\"0\" X=\"0\" Y=\"0\" Mask=\"0\" Param2=\"1\"/>\r\n"
         "  <Frame KeyFrame=\"stHide\" Mask=\"0\" Param2=\"1\"/>\r\n"
         "  <Frame KeyFrame=\"stWait\" Action=\"acWait\" Param1=\"16\" Mask=\"0\" Param2=\"0\"/>\r\n"
         "  <Frame KeyFrame=\"stNormalTurn\" Mask=\"0\" Param2=\"1\"/>\r\n"
         "  <Frame KeyFrame=\"stTurnEnd\" Action=\"acMoveToKeyFrame\" Param1=\"stHide\" Mask=\"0\" Param2=\"0\"/>\r\n"
         "</Frames>\r\n";
}

// The tutorial's key frames: every frame lists its picture offset, opacity
// and place relative to the figure's rest place, all four channels written.
struct TutorialFrame {
  const char* label;  // empty for a plain frame
  int bitmap, alpha, x, y;
  const char* action;  // empty for none
};

std::string TutorialFrameXml(const TutorialFrame& f, int mask) {
  char line[240];
  std::snprintf(line, sizeof line, "  <Frame%s%s%s Bitmap=\"%d\" Alpha=\"%d\" X=\"%d\" Y=\"%d\" Mask=\"%d\"%s%s%s/>\r\n",
                *f.label ? " KeyFrame=\"" : "", f.label, *f.label ? "\"" : "", f.bitmap, f.alpha, f.x, f.y, mask,
                *f.action ? " Action=\"" : "", f.action, *f.action ? "\"" : "");
  return line;
}

// A straight run through the points, about step pixels a frame, labelled at
// its start and its end; the end stops the animation.
void Run(std::vector<TutorialFrame>& out, const char* start, const char* end,
         const std::vector<std::pair<int, int>>& points, int step = 12) {
  if (points.size() < 2) return;
  out.push_back({start, 0, 255, points.front().first, points.front().second, ""});
  for (size_t i = 1; i < points.size(); ++i) {
    const int dx = points[i].first - points[i - 1].first, dy = points[i].second - points[i - 1].second;
    const int length = std::max(std::abs(dx), std::abs(dy));
    const int frames = std::max(1, (length + step - 1) / step);
    for (int k = 1; k <= frames; ++k) {
      const bool last = i + 1 == points.size() && k == frames;
      out.push_back({last ? end : "", 0, 255, points[i - 1].first + dx * k / frames,
                     points[i - 1].second + dy * k / frames, last ? "acStop" : ""});
    }
  }
}

// A tutorial cube: hidden, at rest, its run onto its rest place from
// moveFrom, its explosion (a flash of its frames while it fades), and, for a
// launcher's cube, its two runs of a swap.
std::string TutorialCubeXml(const std::vector<std::pair<int, int>>& move,
                            const std::vector<std::pair<int, int>>& swapOut = {},
                            const std::vector<std::pair<int, int>>& swapBack = {}) {
  std::vector<TutorialFrame> f = {{"stHideEnd", 0, 0, 0, 0, "acStop"},
                                  {"stNormal", 0, 255, 0, 0, ""},
                                  {"stNormalEnd", 0, 255, 0, 0, "acStop"}};
  Run(f, "stMove", "stMoveEnd", move);
  const int kExplode = 14;
  for (int k = 0; k <= kExplode; ++k)
    f.push_back({k == 0 ? "stExplode" : k == kExplode ? "stExplodeEnd" : "", (k / 2) % 4, 255 - 255 * k / kExplode,
                 0, 0, k == kExplode ? "acStop" : ""});
  if (!swapOut.empty()) Run(f, "stRecharge1", "stRechargeEnd1", swapOut, 5);
  if (!swapBack.empty()) Run(f, "stRecharge2", "stRechargeEnd2", swapBack, 5);
  std::string xml = "<Frames BaseBitmap=\"0\" Speed=\"100\">\r\n";
  for (const TutorialFrame& t : f) xml += TutorialFrameXml(t, 15);
  return xml + "</Frames>\r\n";
}

// The mouse button's glow: two pulses of its opacity, then it hides. Only the
// picture and its opacity are written: the glow keeps its place.
std::string TutorialMouseXml() {
  std::vector<TutorialFrame> f = {{"stHideEnd", 0, 0, 0, 0, "acStop"}};
  const int kPulse = 12;
  for (int k = 0; k <= 2 * kPulse; ++k) {
    const int phase = k % kPulse, rise = phase < kPulse / 2 ? phase : kPulse - phase;
    f.push_back({k == 0 ? "stGlow" : k == 2 * kPulse ? "stGlowEnd" : "", 0, std::min(255, rise * 255 * 2 / kPulse), 0,
                 0, k == 2 * kPulse ? "acStop" : ""});
  }
  std::string xml = "<Frames BaseBitmap=\"0\" Speed=\"100\">\r\n";
  for (const TutorialFrame& t : f) xml += TutorialFrameXml(t, 3);
  return xml + "</Frames>\r\n";
}

bool WriteAnimationXml(const std::string& path, const std::string& xml) {
  std::vector<uint8_t> bytes(xml.begin(), xml.end());
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), kXmlKey);
  return WriteFile(path, bytes);
}

// A picture that rises 40 pixels into place while fading in, then stops.
const char kRiseCfg[] =
    "# Fade in while rising into place.\r\n"
    "Animation = {\r\n"
    "  TotalFrames = 16\r\n"
    "  KeyFrame = {\r\n"
    "    OnFrame = 0\r\n"
    "    Label = stAppear\r\n"
    "  }\r\n"
    "  KeyFrame = {\r\n"
    "    OnFrame = 15\r\n"
    "    Label = stAppearEnd\r\n"
    "    Action = Stop\r\n"
    "  }\r\n"
    "  Interpolation = {\r\n"
    "    Channel = Alpha\r\n"
    "    From = 0\r\n"
    "    To = 255\r\n"
    "    FromKey = stAppear\r\n"
    "    ToKey = stAppearEnd\r\n"
    "    Type = Linear\r\n"
    "  }\r\n"
    "  Interpolation = {\r\n"
    "    Channel = Y\r\n"
    "    From = 40\r\n"
    "    To = 0\r\n"
    "    FromKey = stAppear\r\n"
    "    ToKey = stAppearEnd\r\n"
    "    Type = Linear\r\n"
    "  }\r\n"
    "}\r\n";

}  // namespace

bool BuildAnimations(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/800x600/GAME/ANIMATIONS";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  if (!WriteAnimationXml(folder + "/simple_cell.xml", PulseXml())) return false;
  // One for each of the three level backgrounds, then the keeper of turns'.
  for (int background = 0; background < 3; ++background)
    if (!WriteAnimationXml(folder + "/BG1_Anim_0_" + std::to_string(background) + ".xml", BackgroundObjectXml()))
      return false;
  if (!WriteAnimationXml(folder + "/BG1_Anim_0_3.xml", TurnKeeperXml())) return false;
  // The tutorial's cubes and mouse, in the interface folder. Each run ends
  // on the cube's rest place: the shot along the row onto the target cell,
  // the falls onto the group's places, the slide in from the board's right
  // edge, and the launcher's swap, each cube round the other.
  const std::string interface = dataFolder + "/800x600/INTERFACE/";
  std::filesystem::create_directories(interface, ec);
  if (ec) return false;
  const struct {
    const char* file;
    std::string xml;
  } tutorial[] = {
      {"scene1_1.xml", TutorialCubeXml({{-225, 0}, {0, 0}})},
      {"scene2_1.xml", TutorialCubeXml({{0, -120}, {0, 0}})},
      {"scene3_1.xml", TutorialCubeXml({{0, -120}, {0, 0}})},
      {"scene3_2.xml", TutorialCubeXml({{0, -80}, {0, 0}})},
      {"scene3_3.xml", TutorialCubeXml({{120, 0}, {0, 0}})},
      {"scene4_1.xml", TutorialCubeXml({}, {{0, 0}, {35, 0}, {35, 35}}, {{35, 35}, {0, 35}, {0, 0}})},
      {"scene4_2.xml", TutorialCubeXml({}, {{0, 0}, {-35, 0}, {-35, -35}}, {{-35, -35}, {0, -35}, {0, 0}})},
      {"mouse.xml", TutorialMouseXml()},
  };
  for (const auto& t : tutorial)
    if (!WriteAnimationXml(interface + t.file, t.xml)) return false;
  const std::string cfg = kRiseCfg;
  return WriteFile(folder + "/rise.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end()));
}
