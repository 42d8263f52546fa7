// The sample campaign list "LEVELS/levellist.csv": twelve levels in three
// stages of four, stored scrambled like every shipped table.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Scrambler.h"
#include "tools/builder/Builders.h"

bool BuildLevelList(const std::string& dataFolder) {
  constexpr int kLevels = 12, kPerStage = 4;
  std::string text =
      "LevelName;LevelTime;Background;Options;ColorCount;GenericCube;StickyCube;RepainterCube;BallCube;"
      "AreStageLevel\r\n";
  for (int i = 0; i < kLevels; ++i) {
    char row[160];
    std::snprintf(row, sizeof row, "level%02d.map;%d;%d;Default;%d;0.0;0.0;0.0;0.0;%d\r\n", i + 1, 360 - 10 * i,
                  i % 3, 3 + i / kPerStage, i % kPerStage == 0 ? 1 : 0);
    text += row;
  }
  ScrambleBytes(text.data(), nullptr, static_cast<uint32_t>(text.size()), 0xC5);
  const std::filesystem::path folder = std::filesystem::path(dataFolder) / "LEVELS";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  std::ofstream out(folder / "levellist.csv", std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}
