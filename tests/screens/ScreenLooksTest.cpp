// What the screens show a player through the main window: a button that does
// nothing is drawn disabled, a button under the resting pointer lights when
// the pop-up over it closes, and what a message box told the player is in
// the game's log.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "app/AppMain.h"
#include "app/FileUtils.h"
#include "app/Scrambler.h"
#include "controls/GButton.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OGraphicsResources.h"
#include "game/GGame.h"
#include "game/GGrid.h"
#include "game/GCell.h"
#include "game/GLogicalSpace.h"
#include "game/GVCell.h"
#include "game/GVisualSpace.h"
#include "screens/GOptions.h"
#include "screens/GTopScores.h"

namespace {

namespace hl = platform::headless;

class ScreenLooks : public GameWindowTest {
 protected:
  void Start() {
    window_ = std::make_unique<WatchedWindow>();
    ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    window_->Show();
  }
  static void MovePointer(int x, int y) { hl::PushEvent(hl::MouseEvent(platform::EventType::MouseMove, x, y)); }
  // The button at (x, y) under the pointer shows its hover look, and keeps it
  // while the pointer moves inside it; then the pointer goes away, so that
  // the next click does not come as a double click.
  void ExpectLitWhileThePointerMovesInside(GBaseControl* button, int x, int y, const char* when) {
    auto* look = dynamic_cast<GStButtonAnimator*>(button->GetAnimator());
    for (int step = 0; step <= 3; ++step) {
      if (step) MovePointer(x + 2 * step, y + 1);
      RunFor(step ? 100 : 0);
      const OClip* drawn = DrawnClip(button);
      ASSERT_NE(drawn, nullptr);
      EXPECT_EQ(drawn->lastFrame >> 8, look->GetHoverFrame())
          << when << (step ? ", moved: picture " : ": picture ") << (drawn->lastFrame >> 8);
    }
    MovePointer(20, 20);
    RunFor(1000);
  }
  // The button's clip as drawn in the last frame, and its pictures.
  static const OClip* DrawnClip(GBaseControl* c) {
    auto* look = c ? dynamic_cast<GStButtonAnimator*>(c->GetAnimator()) : nullptr;
    const OClip* clip = look ? &look->GetClip() : nullptr;
    return clip && clip->shownAtLastDraw ? clip : nullptr;
  }
  // Of the button's picture pixels that are not its key colour, how many the
  // screen shows as the picture has them.
  int PicturePixelsAsDrawn(GBaseControl* c, int& compared) const {
    compared = 0;
    const OClip* clip = DrawnClip(c);
    const OBitmap* picture = clip ? Globals()->GetGraphicsResources()->GetBitmap(clip->lastFrame >> 8) : nullptr;
    if (!picture || picture->GetPixelSize() != 3) return -1;
    const std::vector<uint8_t> screen = hl::Screen();
    const ORect& r = clip->lastScreenRect;
    int same = 0;
    for (int y = 0; y < picture->height; ++y)
      for (int x = 0; x < picture->width; ++x) {
        const int sx = r.left + x, sy = r.top + y;
        if (sx < 0 || sy < 0 || sx >= 800 || sy >= 600) continue;
        const uint8_t* p = picture->GetBits() + y * picture->GetPitch() + x * 3;
        const uint32_t colour = p[0] | (p[1] << 8) | (p[2] << 16);
        if (colour == picture->value) continue;  // the key shows what lies below
        const uint8_t* s = screen.data() + (static_cast<size_t>(sy) * 800 + sx) * 3;
        ++compared;
        same += s[0] == p[0] && s[1] == p[1] && s[2] == p[2];
      }
    return same;
  }
  GGame* Game() const { return Globals()->GetGame(); }
  bool BoardReady() const {
    GGame* game = Game();
    if (!game || window_->GetTop() != game || game->GetStatus() != kStatusPlaying) return false;
    GLogicalSpace* rules = game->GetLogicalSpace();
    return rules->GetState() == kGameWaitShot && rules->GetGrid()->GetState() == kGridWaitShot;
  }
  std::string Log() const {
    std::ifstream in(ProfileFolder() / kAppLogName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Gives step the name of the top screen each time it has held still for 20
  // frames, until stop is set: a player who waits for each screen.
  void OnSettledScreens(const bool& stop, std::function<void(const WString&)> step) {
    static_cast<WatchedWindow*>(window_.get())->watch = [this, &stop, step, settle = 0]() mutable {
      GDialog* top = window_->GetTop();
      if (!top || !top->IsNormal() || stop) return;
      if (++settle < 20) return;
      settle = 0;
      step(top->GetName());
    };
  }
  void StopWatching() { static_cast<WatchedWindow*>(window_.get())->watch = nullptr; }
  // What a player answers on the screens between the main menu and a normal
  // game's board; false for any other screen.
  bool AnswerOnTheWayToTheBoard(const WString& name) {
    if (name == WString("MainMenu")) ClickControl("btnPlay");
    else if (name == WString("SelectGame")) ClickControl("btnNormalMode");
    else if (name == WString("HowToPlay")) ClickControl("btnPlay");
    else if (name == WString("Map")) ClickControl("btnContinue");
    else if (name == WString("PreStory")) Key(vk::Return, 0x0D);
    else if (name == WString("Hint")) Key(vk::Escape, 0x1B);
    else return false;
    return true;
  }
};

// In the normal game with no life left, a restart would cost a life the
// player has not got: the pause menu's Restart does nothing, and is drawn
// faded over what lies below, while Continue and Main menu show their
// pictures as they are.
TEST_F(ScreenLooks, ARestartWithoutALifeToPayIsDrawnDisabled) {
  GOptions saved;
  std::filesystem::create_directories(ProfileFolder());
  ASSERT_TRUE(saved.AddProfile(WString("Ann")));
  ASSERT_TRUE(saved.SelectProfile(0));
  ASSERT_TRUE(saved.GetActiveProfile()->SetCurrentLevel(1));
  saved.GetActiveProfile()->UpdateReachedLevel(1);
  saved.GetActiveProfile()->state.progress[GPlayerState::kProgressLives] = 0;
  ASSERT_TRUE(saved.Save(ProfileFolder().c_str()));
  Start();
  bool menuShown = false;
  OnSettledScreens(menuShown, [&](const WString& name) {
    if (AnswerOnTheWayToTheBoard(name)) return;
    if (name == WString("LocalMenu")) menuShown = true;
    else if (BoardReady()) {
      // The pointer away from the menu's buttons, then the pause key.
      MovePointer(20, 20);
      Key(vk::Escape, 0x1B);
    }
  });
  for (int i = 0; i < 80 && !menuShown; ++i) RunFor(500);
  StopWatching();
  ASSERT_TRUE(menuShown) << TopName();
  RunFor(500);  // the buttons have come in
  GBaseControl* restart = Control("btnRestart");
  ASSERT_NE(restart, nullptr);
  EXPECT_TRUE(restart->IsDisabled());
  for (const char* name : {"btnResume", "btnMainMenu"}) {
    int compared = 0;
    const int same = PicturePixelsAsDrawn(Control(name), compared);
    EXPECT_GT(compared, 500) << name;
    EXPECT_EQ(same, compared) << name << " is not drawn as its picture";
  }
  int compared = 0;
  const int same = PicturePixelsAsDrawn(restart, compared);
  EXPECT_GT(compared, 500);
  EXPECT_LT(same, compared / 10) << "Restart is drawn like a button that works";
  // And it does nothing: a click leaves the menu up, asking nothing.
  ClickControl("btnRestart");
  RunFor(1000);
  EXPECT_EQ(TopName(), "LocalMenu");
}

// A first start: the new-user pop-up lies over the main menu. The player
// types the name and presses Enter without moving the mouse, which rests
// where the menu's Options button lies below the pop-up: when the pop-up has
// gone, Options shows its hover look.
TEST_F(ScreenLooks, TheButtonUnderTheRestingPointerLightsWhenThePopUpCloses) {
  Start();
  ASSERT_TRUE(RunUntilTop("NewUser")) << TopName();
  GDialog* menu = window_->FindDialog("MainMenu");
  ASSERT_NE(menu, nullptr);
  GBaseControl* options = menu->GetContext()->FindControl("btnOptions");
  auto* look = options ? dynamic_cast<GStButtonAnimator*>(options->GetAnimator()) : nullptr;
  ASSERT_NE(look, nullptr);
  const ORect r = look->GetRect();
  MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  RunFor(500);
  Type("Ann");
  Key(vk::Return, 0x0D);
  ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  RunFor(500);
  const OClip* drawn = DrawnClip(options);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->lastFrame >> 8, look->GetHoverFrame()) << "Options shows picture " << (drawn->lastFrame >> 8);
}

// On the select-player screen the player clicks New player (or Delete) and
// closes the pop-up it opens from the keyboard, the pointer resting on the
// button all the while: when the screen takes input again the button shows
// its hover look, and keeps it while the pointer moves inside it.
TEST_F(ScreenLooks, TheButtonThatOpenedAPopUpLightsAgainWhenTheKeyboardClosesIt) {
  const struct {
    const char* button;
    const char* popUp;
    const char* typed;
    uint32_t key;
    char16_t character;
  } cases[] = {{"btnNew", "NewUser", "Bo", vk::Return, 0x0D},
               {"btnNew", "NewUser", "", vk::Escape, 0x1B},
               {"btnDelete", "ConfirmDelete", "", vk::Escape, 0x1B}};
  SavePlayer();
  Start();
  ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  ASSERT_TRUE(ClickControl("btnProfile"));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.popUp + " " + c.typed);
    ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
    RunFor(500);
    GBaseControl* button = Control(c.button);
    auto* look = button ? dynamic_cast<GStButtonAnimator*>(button->GetAnimator()) : nullptr;
    ASSERT_NE(look, nullptr);
    const ORect r = look->GetRect();
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    Click(x, y);
    ASSERT_TRUE(RunUntilTop(c.popUp)) << TopName();
    Type(c.typed);
    Key(c.key, c.character);
    ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
    RunFor(500);
    ExpectLitWhileThePointerMovesInside(button, x, y, "at rest");
  }
}

// On the top scores the player clicks > and then <, the pointer staying on
// each arrow: the arrow shows its hover look at once after the click, and
// keeps it while the pointer moves inside it.
TEST_F(ScreenLooks, AnArrowStaysLitUnderThePointerAfterAClick) {
  SavePlayer();
  Start();
  ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  ASSERT_TRUE(ClickControl("btnTopScores"));
  for (const char* arrow : {"btnNext", "btnPrev"}) {
    SCOPED_TRACE(arrow);
    ASSERT_TRUE(RunUntilTop("TopScores")) << TopName();
    GBaseControl* button = Control(arrow);
    auto* look = button ? dynamic_cast<GStButtonAnimator*>(button->GetAnimator()) : nullptr;
    ASSERT_NE(look, nullptr);
    const ORect r = look->GetRect();
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MovePointer(x, y);
    RunFor(200);
    Click(x, y);
    RunFor(200);
    ExpectLitWhileThePointerMovesInside(button, x, y, "after the click");
  }
}

// Damaged player files at the start: the top scores (read before the log
// opens) and the profiles. The player is told of each in a box, and the log
// keeps what the boxes said.
TEST_F(ScreenLooks, WhatADamagedFilesBoxSaidIsInTheLog) {
  std::filesystem::create_directories(ProfileFolder());
  const std::string folder = ProfileFolder().string();
  GTopScores scores;
  scores.AddResult(0, 100, u"Ann");
  std::vector<uint8_t> table(GTopScores::kFileSize);
  scores.Write(table.data());
  table[30] = 7;  // the padding after a name
  GOptions profiles;
  ASSERT_TRUE(profiles.AddProfile(u"Ann"));
  ASSERT_TRUE(profiles.SelectProfile(0));
  std::vector<uint8_t> block(GOptions::kFileSize);
  profiles.Write(block.data());
  block[720] = 3;  // no such game mode
  for (auto& [number, image] : {std::pair{9999, &table}, std::pair{0, &block}}) {
    std::vector<uint8_t> bytes = *image;
    ScrambleBytes(bytes.data(), nullptr, static_cast<uint32_t>(bytes.size()), number);
    std::ofstream(BinFileName(number, folder.c_str()), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Start();
  // Ann's damaged field takes its default; she comes back to the main menu.
  ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  const std::string log = Log();
  for (int number : {9999, 0})
    EXPECT_NE(log.find("File " + BinFileName(number, folder.c_str()) + " is damaged"), std::string::npos)
        << BinFileName(number, folder.c_str()) << "\n"
        << log;
}

// A new player wins the first level, whose one target asked for blue, and
// comes to the second: the glow of every target cell is drawn on its cell,
// the blue one too (the launcher's marker of the first board is centred on
// its point, and its clip goes back to the pool the glows take theirs from).
TEST_F(ScreenLooks, EveryTargetsGlowSitsOnItsCellOnTheNextBoard) {
  SavePlayer();
  Start();
  std::vector<std::string> off;
  int glows = -1, level = -1;
  bool done = false;
  OnSettledScreens(done, [&](const WString& name) {
    if (AnswerOnTheWayToTheBoard(name)) return;
    if (name == WString("LevelCompleted")) {
      GBaseControl* next = Control("btnNext");
      if (next && !next->IsHidden()) ClickControl("btnNext");
      else Click(400, 150);
    } else if (BoardReady() && Game()->GetLevelIndex() == 0) {
      // Down the target's column: the cube stops on it beside its two fellows.
      int ox = 0, oy = 0;
      Game()->GetVisualSpace()->GetOrigin(ox, oy);
      Click(ox + 3 * GVisualSpace::kCellSize + 20, oy + 20);
    } else if (BoardReady()) {
      done = true;
      level = Game()->GetLevelIndex();
      GGrid* grid = Game()->GetLogicalSpace()->GetGrid();
      glows = 0;
      for (int i = 0; i < grid->GetWidth() * grid->GetHeight(); ++i) {
        auto* cell = dynamic_cast<GVCell*>(grid->CellAt(i) ? grid->CellAt(i)->GetTwin() : nullptr);
        const OClip* glow = cell ? cell->GetGlowClip() : nullptr;
        if (!glow || !glow->shownAtLastDraw) continue;
        ++glows;
        const ORect& at = cell->GetClip()->lastScreenRect;
        const ORect& drawn = glow->lastScreenRect;
        if (drawn.left != at.left || drawn.top != at.top)
          off.push_back("colour " + std::to_string(grid->CellAt(i)->GetColour()) + " at " + std::to_string(at.left) +
                        "," + std::to_string(at.top) + " glows at " + std::to_string(drawn.left) + "," +
                        std::to_string(drawn.top));
      }
    }
  });
  for (int i = 0; i < 120 && !done; ++i) RunFor(500);
  StopWatching();
  ASSERT_TRUE(done) << TopName();
  EXPECT_EQ(level, 1);
  EXPECT_EQ(glows, 3);
  EXPECT_TRUE(off.empty()) << ::testing::PrintToString(off);
}

}  // namespace
