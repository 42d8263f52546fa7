// Every screen file of the sample data reads as cfg text: a screen that does
// not parse never opens, and the player is left on the screen before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/CfgNode.h"
#include "app/Scrambler.h"

namespace {

TEST(SampleScreenFiles, EveryScreenParses) {
  const std::filesystem::path folder = std::filesystem::path(LD_BINARY_DIR) / "data/800x600/INTERFACE/ENGLISH";
  int screens = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".cfg") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t size = text.size();
    text.push_back(0);
    UnscrambleBytes(text.data(), nullptr, size, 0xC5);
    CfgNode tree;
    const uint32_t error = tree.Parse(text.data(), text.data() + size);
    EXPECT_EQ(error, 0u) << entry.path().filename() << ": " << CfgErrorMessage(error);
    EXPECT_TRUE(tree.IsObject("Dialog")) << entry.path().filename();
    ++screens;
  }
  EXPECT_GE(screens, 8);
}

}  // namespace
