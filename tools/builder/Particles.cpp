// Sample particle effects: scrambled cfg text in "800x600/PARTICLES", drawn with
// the store's masked orb picture so that no new picture is needed.
#include <filesystem>
#include <string>
#include <vector>

#include "app/Scrambler.h"
#include "tools/builder/Builders.h"
#include "tools/builder/StoreWriter.h"

namespace {

constexpr int kParticleKey = 0xC5;

// A slow golden shimmer around a point, one sparkle every fourth tick: the idle
// glow of a bonus cell.
const char kShimmer[] =
    "// Idle shimmer of a bonus cell.\r\n"
    "ParticleFx {\r\n"
    "  Total {\r\n"
    "    iOnesJetNum = 1\r\n"
    "    iTicPass = 3\r\n"
    "    iBlendMode = 1\r\n"
    "    iLetRndRotation = 1\r\n"
    "    iClipType = 15\r\n"
    "  }\r\n"
    "  SyntaxUnits {\r\n"
    "    ipAgeStrtg { name = LINEALAGE\r\n tune = [64, 192, 40, 40, 40, 40] }\r\n"
    "    ipAlphaStrtg { name = LINEALALPHA\r\n tune = [80, 170, 10, 220, 220, 0] }\r\n"
    "    ipScaleStrtg { name = LINEALSCALE\r\n tune = [128, 200, 60, 140, 100, 30] }\r\n"
    "    ipJtShStrtgBeg { name = CIRCLE\r\n tune = [0, 10, 1, 0, 0, 0] }\r\n"
    "    ipJtShStrtgEnd { name = CIRCLE\r\n tune = [24, 6, 12, 0, 0, 0] }\r\n"
    "    ipColorStrtg { name = MONOCHROME\r\n tune = [255, 200, 90, 1, 0, 0] }\r\n"
    "    ipMainMvmntStrtg { name = LINEMVMNT }\r\n"
    "    ipAnimationStrtg { name = CLASSICANIMATION\r\n"
    "      tune { LabelRes = ORB_MASKED\r\n NumOfFrames = 1 } }\r\n"
    "  }\r\n"
    "}\r\n";

// One burst of two dozen embers thrown out in a ring that then drift up: a
// cube burning away.
const char kEmbers[] =
    "// A cube burning away.\r\n"
    "ParticleFx {\r\n"
    "  Total {\r\n"
    "    iOnesJetNum = 24\r\n"
    "    iTicPass = 1000\r\n"
    "    iBlendMode = 1\r\n"
    "    iLetRndRotation = 1\r\n"
    "  }\r\n"
    "  SyntaxUnits {\r\n"
    "    ipAgeStrtg { name = LINEALAGE\r\n tune = [64, 192, 18, 24, 30, 30] }\r\n"
    "    ipAlphaStrtg { name = LINEALALPHA\r\n tune = [20, 140, 200, 255, 120, 0] }\r\n"
    "    ipScaleStrtg { name = LINEALSCALE\r\n tune = [40, 160, 200, 160, 80, 20] }\r\n"
    "    ipJtShStrtgBeg { name = CIRCLE\r\n tune = [60, 14, 24, 15, 0, 0] }\r\n"
    "    ipJtShStrtgEnd { name = CIRCLE\r\n tune = [10, 6, 24, 15, 0, 0] }\r\n"
    "    ipColorStrtg { name = MONOCHROME\r\n tune = [255, 120, 30, 1, 0, 0] }\r\n"
    "    ipMainMvmntStrtg { name = LINEMVMNT }\r\n"
    "    ipFirstAdditionalMvmntStrtg { name = GRAVITY }\r\n"
    "    ipAnimationStrtg { name = CLASSICANIMATION\r\n"
    "      tune { LabelRes = ORB_MASKED\r\n NumOfFrames = 1 } }\r\n"
    "  }\r\n"
    "}\r\n";

bool WriteEffect(const std::string& folder, int number, const char* text);

// Sparks of one colour from the orb picture: how many per burst and how
// often, their strategies' tunes and whether they fall.
struct SparkLook {
  int perBurst;
  int ticPass;
  const char* age;
  const char* alpha;
  const char* scale;
  // Where a spark is born ("ipJtShStrtgEnd") and where it flies to
  // ("ipJtShStrtgBeg"), both around the emitter: without the second one a
  // spark would fly to the screen's corner.
  std::string from, to;
  bool falls;
};

std::string Sparks(const SparkLook& look, int r, int g, int b) {
  char text[1400];
  std::snprintf(text, sizeof text,
                "ParticleFx {\r\n"
                "  Total {\r\n"
                "    iOnesJetNum = %d\r\n"
                "    iTicPass = %d\r\n"
                "    iBlendMode = 1\r\n"
                "    iLetRndRotation = 1\r\n"
                "  }\r\n"
                "  SyntaxUnits {\r\n"
                "    ipAgeStrtg { name = LINEALAGE\r\n tune = %s }\r\n"
                "    ipAlphaStrtg { name = LINEALALPHA\r\n tune = %s }\r\n"
                "    ipScaleStrtg { name = LINEALSCALE\r\n tune = %s }\r\n"
                "    ipJtShStrtgBeg { name = CIRCLE\r\n tune = %s }\r\n"
                "    ipJtShStrtgEnd { name = CIRCLE\r\n tune = %s }\r\n"
                "    ipColorStrtg { name = MONOCHROME\r\n tune = [%d, %d, %d, 1, 0, 0] }\r\n"
                "    ipMainMvmntStrtg { name = LINEMVMNT }\r\n"
                "%s"
                "    ipAnimationStrtg { name = CLASSICANIMATION\r\n"
                "      tune { LabelRes = ORB_MASKED\r\n NumOfFrames = 1 } }\r\n"
                "  }\r\n"
                "}\r\n",
                look.perBurst, look.ticPass, look.age, look.alpha, look.scale, look.to.c_str(), look.from.c_str(), r, g, b,
                look.falls ? "    ipFirstAdditionalMvmntStrtg { name = GRAVITY }\r\n" : "");
  return text;
}

// A burst thrown out in a ring: the board's flashes, burns, landings and the
// moods of the lamplighter's portrait.
std::string Burst(int count, int radius, int r, int g, int b, bool falls) {
  return Sparks({count, 1000, "[64, 192, 18, 24, 30, 30]", "[20, 140, 200, 255, 120, 0]", "[40, 160, 200, 160, 80, 20]",
                 std::string("[").append(std::to_string(radius / 6)).append(", 6, 24, 15, 0, 0]"),
                 std::string("[").append(std::to_string(radius)).append(", 14, 24, 15, 0, 0]"), falls},
                r, g, b);
}

// A steady stream around the emitter: trails behind moving cubes and the
// sparks a repainter carries.
std::string Stream(int every, int r, int g, int b) {
  return Sparks({2, every, "[64, 192, 10, 14, 16, 16]", "[40, 160, 220, 200, 100, 0]", "[60, 180, 120, 90, 50, 20]",
                 "[14, 4, 8, 0, 0, 0]", "[14, 4, 8, 0, 0, 0]", false},
                r, g, b);
}

// The rune flying from a burnt target to the display: shapes shed along the
// emitter's track, 40 steps long.
const char kRuneFlight[] =
    "ParticleFx {\r\n"
    "  Total {\r\n"
    "    iOnesJetNum = 2\r\n"
    "    iTicPass = 0\r\n"
    "    iBlendMode = 1\r\n"
    "    iLetRndRotation = 1\r\n"
    "    EmTrPointQuantity = 40\r\n"
    "  }\r\n"
    "  SyntaxUnits {\r\n"
    "    ipAgeStrtg { name = LINEALAGE\r\n tune = [64, 192, 12, 16, 20, 20] }\r\n"
    "    ipAlphaStrtg { name = LINEALALPHA\r\n tune = [40, 160, 255, 220, 120, 0] }\r\n"
    "    ipScaleStrtg { name = LINEALSCALE\r\n tune = [60, 180, 140, 110, 70, 30] }\r\n"
    "    ipJtShStrtgBeg { name = CIRCLE\r\n tune = [8, 4, 8, 0, 0, 0] }\r\n"
    "    ipJtShStrtgEnd { name = CIRCLE\r\n tune = [8, 4, 8, 0, 0, 0] }\r\n"
    "    ipMainMvmntStrtg { name = LINEMVMNT }\r\n"
    "    ipAnimationStrtg { name = CLASSICANIMATION\r\n"
    "      tune { LabelRes = FX_ColShape_1\r\n NumOfFrames = 1 } }\r\n"
    "  }\r\n"
    "}\r\n";

bool WriteEffect(const std::string& folder, int number, const std::string& text) {
  return WriteEffect(folder, number, text.c_str());
}

bool WriteEffect(const std::string& folder, int number, const char* text) {
  std::vector<uint8_t> bytes(text, text + std::char_traits<char>::length(text));
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), kParticleKey);
  return WriteFile(folder + "/ptclfx_" + std::to_string(number) + ".prt", bytes);
}

}  // namespace

bool BuildParticles(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/800x600/PARTICLES";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  if (!WriteEffect(folder, 0, kShimmer) || !WriteEffect(folder, 3, kEmbers)) return false;
  // Colours of the six cube colours, in the game's order.
  static const int kRgb[6][3] = {{80, 140, 255}, {90, 220, 110}, {240, 80, 70},
                                 {250, 220, 90}, {255, 150, 60}, {250, 130, 200}};
  const struct {
    int number, count, radius, r, g, b;
    bool falls;
  } bursts[] = {
      {7, 24, 46, 255, 226, 140, false},   {8, 30, 50, 255, 210, 80, true},     {10, 16, 30, 255, 255, 230, false}, {12, 40, 150, 255, 200, 90, false},
      {11, 20, 40, 255, 170, 60, true},    {13, 20, 40, 255, 160, 80, true},   {14, 24, 44, 160, 230, 255, true},
      {15, 20, 40, 230, 200, 120, true},   {16, 24, 50, 210, 240, 255, true},  {17, 20, 40, 200, 190, 170, true},
      {20, 20, 40, 200, 200, 210, true},   {44, 40, 120, 255, 220, 90, false}, {48, 30, 60, 255, 120, 30, true},
      {50, 40, 140, 255, 90, 60, false},   {51, 30, 100, 100, 140, 255, true}, {52, 10, 24, 255, 255, 220, false},
      {58, 30, 80, 255, 200, 100, false},  {61, 30, 100, 170, 100, 230, true},
  };
  for (const auto& b : bursts)
    if (!WriteEffect(folder, b.number, Burst(b.count, b.radius, b.r, b.g, b.b, b.falls))) return false;
  for (int c = 0; c < 6; ++c)
    if (!WriteEffect(folder, 21 + c, Burst(16, 30, kRgb[c][0], kRgb[c][1], kRgb[c][2], false))) return false;
  const struct {
    int number, every, r, g, b;
  } streams[] = {{18, 1, 120, 230, 255}, {19, 1, 255, 140, 40}, {42, 1, 255, 230, 180},
                 {43, 1, 220, 220, 230}, {62, 3, 140, 220, 255}};
  for (const auto& t : streams)
    if (!WriteEffect(folder, t.number, Stream(t.every, t.r, t.g, t.b))) return false;
  return WriteEffect(folder, 49, kRuneFlight);
}
