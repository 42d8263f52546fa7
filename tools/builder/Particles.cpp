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
    "    ipJtShStrtgEnd { name = CIRCLE\r\n tune = [60, 14, 24, 15, 0, 0] }\r\n"
    "    ipColorStrtg { name = MONOCHROME\r\n tune = [255, 120, 30, 1, 0, 0] }\r\n"
    "    ipMainMvmntStrtg { name = LINEMVMNT }\r\n"
    "    ipFirstAdditionalMvmntStrtg { name = GRAVITY }\r\n"
    "    ipAnimationStrtg { name = CLASSICANIMATION\r\n"
    "      tune { LabelRes = ORB_MASKED\r\n NumOfFrames = 1 } }\r\n"
    "  }\r\n"
    "}\r\n";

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
  return WriteEffect(folder, 0, kShimmer) && WriteEffect(folder, 3, kEmbers);
}
