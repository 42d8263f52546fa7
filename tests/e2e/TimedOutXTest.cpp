// A timed game lost to time under a real X server, with real pointer events
// (xdotool): two players, the current one plays the timed game until its time
// runs out, closes the window and starts the game again. Both players come
// back with their progress, and the profile file loads without a word. The
// timed game here lasts three seconds: the test runs over its own copy of the
// sample data, whose level options give the timed game that time.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "XSession.h"
#include "app/FileUtils.h"
#include "app/Scrambler.h"

namespace {

using namespace e2e;

constexpr const char* kBudgetKey = "MaxTimedTime=";

// The sample data seen through links, but for the level options, which are
// copied with the timed game's time set to the seconds given.
bool DataWithTimedSeconds(const std::string& to, int seconds) {
  namespace fs = std::filesystem;
  const fs::path from = LD_DATA_DIR;
  std::error_code ec;
  fs::create_directories(to + "/LEVELS", ec);
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.path().filename() != "LEVELS") fs::create_symlink(entry.path(), to / entry.path().filename(), ec);
  for (const auto& entry : fs::directory_iterator(from / "LEVELS"))
    if (entry.path().filename() != "options.ini")
      fs::create_symlink(entry.path(), fs::path(to) / "LEVELS" / entry.path().filename(), ec);
  std::ifstream in(from / "LEVELS" / "options.ini", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty()) return false;
  ScrambleBytes(text.data(), nullptr, text.size(), 0xC5);
  size_t found = 0, at;
  while ((at = text.find(kBudgetKey, found)) != std::string::npos) {
    const size_t value = at + std::strlen(kBudgetKey);
    const size_t end = text.find_first_of("\r\n", value);
    text.replace(value, end - value, std::to_string(seconds));
    found = value;
  }
  if (found == 0) return false;
  ScrambleBytes(text.data(), nullptr, text.size(), 0xC5);
  std::ofstream out(fs::path(to) / "LEVELS" / "options.ini", std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

class TimedOut : public GameOnX {
 protected:
  void SetUp() override {
    GameOnX::SetUp();
    if (IsSkipped()) return;
    dataDir = home.Path() + "/data";
    picturePrefix = "timed_out";
    ASSERT_TRUE(DataWithTimedSeconds(dataDir, 3)) << "the sample level options name no timed game time";
  }

  // Clicks the button until the screen that holds it has gone (a screen still
  // appearing takes no clicks): its title block shows something else.
  bool ClickUntilGone(int px, int py, const Block& title, const std::string& name) {
    const std::vector<unsigned long> shown = Pixels(title);
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (!ClickAt(px, py)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      MoveTo(kAsideX, kAsideY);
      const size_t most = shown.size() / 3;
      if (Eventually([&] { return e2e::Changed(Pixels(title), shown) > static_cast<int>(most); },
                     std::chrono::seconds(12))) {
        Keep(name);
        return true;
      }
    }
    Keep(name);
    return false;
  }
  std::string Profiles() const { return home.ProfileFolder(); }
  // The main menu holds still with its five buttons: their faces show one
  // colour left of their captions, unlike the backdrop beside them (the logo
  // before it shows its title and loading bar there).
  bool MainMenuUp() const {
    std::vector<unsigned long> p;
    if (!Still(p)) return false;
    const unsigned long face = At(p, 300, 248);
    for (int y : {303, 358, 413, 468})
      if (At(p, 300, y) != face) return false;
    return At(p, 270, 248) != face && At(p, 270, 468) != face;
  }
};

TEST_F(TimedOut, ATimedGameLostToTimeKeepsEveryPlayer) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_TRUE(home.AddPlayer("Ann"));
  ASSERT_TRUE(home.SaveReachedLevel(2, {0}));
  ASSERT_TRUE(home.AddPlayer("Bob"));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Eventually([&] { return MainMenuUp(); }, std::chrono::seconds(60))) << "the main menu did not come up";

  ASSERT_TRUE(ClickToNextScreen(400, 250, "select_game"));
  ASSERT_TRUE(ClickToNextScreen(260, 345, "how_to_play"));
  ASSERT_TRUE(ClickUntilGone(290, 490, Block{300, 55, 200, 28}, "board")) << "the how-to-play screen did not give way";
  // The time runs out: the game is over and offers the result to the top
  // scores, which are saved at once.
  const std::string scores = Profiles() + "/00009999.bin";
  ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(scores); }, std::chrono::seconds(90)))
      << "the timed game did not end when its time ran out";
  std::vector<unsigned long> now;
  Eventually([&] { return Still(now); });
  Keep("game_over");
  ASSERT_NO_FATAL_FAILURE(CloseCleanly());

  // What the game wrote loads back without a word: the countdown left the
  // time below zero.
  {
    std::vector<uint8_t> image(GOptions::kFileSize);
    ASSERT_TRUE(LoadBinFileC(GOptions::kFileNumber, image.data(), GOptions::kFileSize, Profiles().c_str()));
    EXPECT_EQ("", GOptions::CheckImage(image.data()));
    GOptions saved;
    ASSERT_TRUE(saved.Load(Profiles().c_str()));
    EXPECT_LT(saved.GetTimedTimeLeft(), 1);
    ASSERT_EQ(2, saved.GetProfileCount());
  }

  // The next start greets the same players on the main menu, not a new user.
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Eventually([&] { return MainMenuUp(); }, std::chrono::seconds(60)))
      << "the main menu did not come up for the returning players";
  Keep("main_menu_again");
  ASSERT_NO_FATAL_FAILURE(CloseCleanly());

  GOptions back;
  ASSERT_TRUE(back.Load(Profiles().c_str()));
  ASSERT_EQ(2, back.GetProfileCount());
  EXPECT_EQ(WString(u"Ann"), back.GetProfile(0)->GetName());
  EXPECT_EQ(2, back.GetProfile(0)->highestLevel[0]);
  EXPECT_EQ(WString(u"Bob"), back.GetProfile(1)->GetName());
  EXPECT_EQ(1, back.GetActiveProfileIndex());
  for (const auto& entry : std::filesystem::directory_iterator(Profiles()))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".bad")) << entry.path();
}

}  // namespace
