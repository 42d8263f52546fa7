/*
 * Tests the byte scrambler and its inverse, the resolving of data paths to the spelling found on
 * disk, whole-file loading with an added terminator, and appending lines to a text file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TempDir.h"
#include "app/FileUtils.h"
#include "app/Scrambler.h"

TEST(Scrambler, KeyGrowsAndWraps) {
  uint8_t bytes[3] = {0, 0, 0};
  // Each byte is XORed with the low byte of a key that grows by one per byte: 255, then 256 (which
  // is 0), then 257 (which is 1). With a null destination the bytes are changed in place and the
  // result is 1. A null source gives 0, and a length of 0 gives 1.
  EXPECT_EQ(1, ScrambleBytes(bytes, nullptr, 3, 255));
  EXPECT_EQ(255, bytes[0]);
  EXPECT_EQ(0, bytes[1]);
  EXPECT_EQ(1, bytes[2]);
  EXPECT_EQ(0, ScrambleBytes(nullptr, bytes, 3, 0));
  EXPECT_EQ(1, ScrambleBytes(bytes, nullptr, 0, 0));
}

TEST(Scrambler, SameCallUndoesAndLeavesSourceWithDestination) {
  std::vector<uint8_t> plain(600);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> src = plain, mid(600), back(600);
  ScrambleBytes(src.data(), mid.data(), src.size(), 9999);
  EXPECT_EQ(plain, src);
  EXPECT_EQ(plain[0] ^ 15, mid[0]);  // 9999 % 256
  // The key at byte 300 is 15 + 300 = 315, and 315 % 256 is 59.
  EXPECT_EQ(plain[300] ^ ((15 + 300) % 256), mid[300]);
  UnscrambleBytes(mid.data(), back.data(), mid.size(), 9999);
  EXPECT_EQ(plain, back);
}

// Backslashes and repeated slashes become single slashes. Each part that exists on disk takes its
// spelling from the disk. A new last part, such as new.bin, is kept as given under the matched
// folder. When the folder itself is missing, the whole path is kept unchanged.
TEST(ResolveDataPath, NormalisesSeparatorsAndMatchesCase) {
  TempDir dir;
  dir.Write("SOUNDS/sound.csv", "x");
  dir.Write("Map.cfg", "y");
  const std::string& root = dir.Path();
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {root + "\\SOUNDS\\sound.csv", root + "/SOUNDS/sound.csv"},
      {root + "//sounds///SOUND.CSV", root + "/SOUNDS/sound.csv"},
      {root + "/map.cfg", root + "/Map.cfg"},
      {root + "/Map.cfg", root + "/Map.cfg"},
      {root + "/sounds/new.bin", root + "/SOUNDS/new.bin"},
      {root + "/NoSuch/Deeper/x.txt", root + "/NoSuch/Deeper/x.txt"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, ResolveDataPath(c.in)) << c.in;
}

TEST(ResolveDataPath, RelativeNamesUseCurrentFolder) {
  TempDir dir;
  dir.Write("LEVELS/LevelList.csv", "z");
  const auto old = std::filesystem::current_path();
  // The working folder is restored before the check, so a failed check does not leave later tests
  // in the temporary folder.
  std::filesystem::current_path(dir.Path());
  const std::string got = ResolveDataPath("levels\\levellist.csv");
  std::filesystem::current_path(old);
  EXPECT_EQ("LEVELS/LevelList.csv", got);
}

TEST(LoadWholeFile, AddsTerminatorAndReportsSize) {
  TempDir dir;
  dir.Write("data.txt", std::string("ab\0c", 4));
  dir.Write("empty.txt", "");
  size_t size = 99;
  // "DATA.TXT" finds data.txt through case matching. The buffer has one byte past the size, a 0,
  // even after an embedded NUL.
  auto buf = LoadWholeFile((dir / "DATA.TXT").c_str(), &size);
  ASSERT_TRUE(buf);
  EXPECT_EQ(4u, size);
  EXPECT_EQ(std::string("ab\0c", 5), std::string(buf.get(), 5));
  auto empty = LoadWholeFile((dir / "empty.txt").c_str(), &size);
  ASSERT_TRUE(empty);
  EXPECT_EQ(0u, size);
  EXPECT_EQ(0, empty[0]);
  size = 99;
  EXPECT_FALSE(LoadWholeFile((dir / "missing.txt").c_str(), &size));
  // On failure the size is left as it was, and the folder case fails as well.
  EXPECT_EQ(99u, size);
  EXPECT_FALSE(LoadWholeFile(dir.Path().c_str(), &size));  // a folder is no file
}

TEST(AppendLine, AddsLineFeed) {
  TempDir dir;
  EXPECT_EQ(1, AppendLine((dir / "a.txt").c_str(), "one"));
  EXPECT_EQ(1, AppendLine((dir / "a.txt").c_str(), "two"));
  EXPECT_EQ("one\ntwo\n", dir.Read("a.txt"));
  // The missing folder is not created, and the call gives 0.
  EXPECT_EQ(0, AppendLine((dir / "none/a.txt").c_str(), "x"));
}
