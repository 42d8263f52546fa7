// Writes the sample data set the game runs on: original pictures drawn with
// cairo, in exactly the formats the game reads.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/builder/Builders.h"

// Builds the whole data set into the one folder named on the command line. The exit code is 2 for
// wrong usage, 1 when the folder cannot be made or a builder fails, and 0 when every builder
// succeeds.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s\n", folder.c_str());
    return 1;
  }
  // The builders run in this fixed order, and the first failure ends the run, so the parts after
  // it are not written.
  if (!BuildPictures(folder)) return 1;
  if (!BuildDialogs(folder)) return 1;
  if (!BuildFonts(folder)) return 1;
  if (!BuildAnimations(folder)) return 1;
  if (!BuildLabelAnimations(folder)) return 1;
  if (!BuildLampWalkerAnimations(folder)) return 1;
  if (!BuildGameVisuals(folder)) return 1;
  if (!BuildSounds(folder)) return 1;
  if (!BuildParticles(folder)) return 1;
  if (!BuildLevelList(folder)) return 1;
  if (!BuildLevelBackgrounds(folder)) return 1;
  if (!BuildLanguage(folder)) return 1;
  if (!BuildLanguagePictures(folder)) return 1;
  if (!BuildMenuScreens(folder)) return 1;
  if (!BuildGameForm(folder)) return 1;
  if (!BuildGameScreens(folder)) return 1;
  return 0;
}
