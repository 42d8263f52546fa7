// Sample key-frame animations in both file forms: the XML data-set form the
// game's visuals load (scrambled like every XML data file) and the cfg form with
// key frames and interpolations.
#include <cstdio>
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
  const std::string cfg = kRiseCfg;
  return WriteFile(folder + "/rise.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end()));
}
