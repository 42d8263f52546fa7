// Animation files of the board, of the face and of the walking figures,
// damaged in a copy of the sample data: a player starts a game or opens the
// figures' screen, and each damaged file is named in the log; the face,
// without which a lost game could never end, is also told.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameWindowFixture.h"
#include "GarbageBytes.h"
#include "tests/ParamNames.h"

namespace hl = platform::headless;
namespace fs = std::filesystem;

namespace {

struct AnimationCase {
  const char* name;
  const char* file;  // relative to the data folder
  const char* damage;
  bool essential;
};

const AnimationCase kCases[] = {
    {"cell empty", "800x600/GAME/ANIMATIONS/simple_cell.xml", "empty", false},
    {"cell half", "800x600/GAME/ANIMATIONS/simple_cell.xml", "half", false},
    {"cell missing", "800x600/GAME/ANIMATIONS/simple_cell.xml", "missing", false},
    {"cell folder", "800x600/GAME/ANIMATIONS/simple_cell.xml", "folder", false},
    {"cube empty", "800x600/GAME/ANIMATIONS/simple_cube.xml", "empty", false},
    {"cube folder", "800x600/GAME/ANIMATIONS/simple_cube.xml", "folder", false},
    {"background half", "800x600/GAME/ANIMATIONS/BG1_Anim_0_0.xml", "half", false},
    {"background missing", "800x600/GAME/ANIMATIONS/BG1_Anim_0_0.xml", "missing", false},
    {"face empty", "800x600/INTERFACE/Phar_Anim_Face.xml", "empty", true},
    {"face half", "800x600/INTERFACE/Phar_Anim_Face.xml", "half", true},
    {"face missing", "800x600/INTERFACE/Phar_Anim_Face.xml", "missing", true},
    {"face folder", "800x600/INTERFACE/Phar_Anim_Face.xml", "folder", true},
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DamagedAnimation : public GameWindowTest, public ::testing::WithParamInterface<AnimationCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GameWindowTest::SetUp());
    data_ = home_ / "data";
    fs::copy(LD_BINARY_DIR "/data", data_, fs::copy_options::recursive);
    ASSERT_EQ(chdir(data_.c_str()), 0);
  }
  void TearDown() override {
    GameWindowTest::TearDown();
    EXPECT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
  }
  void Damage(const fs::path& path, const std::string& how) {
    std::string bytes = ReadAll(path);
    if (how == "half") {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
      return;
    }
    if (how == "garbled") {
      ld_test::FillWithGarbage(bytes);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
      return;
    }
    fs::remove(path);
    if (how == "empty") std::ofstream(path, std::ios::binary);
    if (how == "folder") fs::create_directories(path);
  }
  fs::path data_;
};

TEST_P(DamagedAnimation, IsNamedInTheLogAndToldWhereTheGameCannotGoOn) {
  const AnimationCase& c = GetParam();
  Damage(data_ / c.file, c.damage);
  ASSERT_NO_FATAL_FAILURE(SavePlayer());
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  // The player starts a game: the board, its background and the face load.
  ASSERT_TRUE(ClickControl("btnPlay"));
  ASSERT_TRUE(RunUntilTop("SelectGame")) << TopName();
  ASSERT_TRUE(ClickControl("btnNormalMode"));
  ASSERT_TRUE(RunUntilTop("HowToPlay")) << TopName();
  ASSERT_TRUE(ClickControl("btnPlay"));
  const bool board = RunUntilTop("MainForm");
  int told = 0;
  for (const hl::ShownBox& box : hl::ShownBoxes()) told += box.text.find(c.file) != std::string::npos;
  if (c.essential) {
    EXPECT_EQ(told, 1);
  } else {
    EXPECT_TRUE(board) << TopName();
    EXPECT_EQ(told, 0);
  }
  Quit();
  const std::string log = ReadAll(ProfileFolder() / "LanternDusk.html");
  EXPECT_NE(log.find(c.file), std::string::npos) << "the log does not name the file";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedAnimation, ::testing::ValuesIn(kCases),
                         ld_test::NameBy<&AnimationCase::name>());

// A lamplighter beside the select-player screen whose walk cannot be loaded:
// the screen still comes up and takes the player's keys and clicks, the log
// names the file, and no box interrupts the player.
class DamagedFigure : public DamagedAnimation {};

const AnimationCase kFigures[] = {
    {"left missing", "800x600/INTERFACE/ANIMATIONS/lamplighter_left.xml", "missing", false},
    {"left garbled", "800x600/INTERFACE/ANIMATIONS/lamplighter_left.xml", "garbled", false},
    {"right empty", "800x600/INTERFACE/ANIMATIONS/lamplighter_right.xml", "empty", false},
};

TEST_P(DamagedFigure, LeavesTheScreenTakingInputAndIsNamedInTheLog) {
  const AnimationCase& c = GetParam();
  Damage(data_ / c.file, c.damage);
  ASSERT_NO_FATAL_FAILURE(SavePlayer());
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  for (const char* way : {"Escape", "Back"}) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(ClickControl("btnProfile"));
    ASSERT_TRUE(RunUntilTop("SelectPlayer")) << "the screen never took input; top " << TopName();
    if (way == std::string("Escape")) Key(vk::Escape, 0x1B);
    else ASSERT_TRUE(ClickControl("btnBack"));
    ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
    RunFor(1000);
  }
  EXPECT_TRUE(hl::ShownBoxes().empty());
  Quit();
  const std::string log = ReadAll(ProfileFolder() / "LanternDusk.html");
  EXPECT_NE(log.find(c.file), std::string::npos) << "the log does not name the file";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFigure, ::testing::ValuesIn(kFigures),
                         ld_test::NameBy<&AnimationCase::name>());

}  // namespace
