// A returning player walks the whole screen graph through the window's own
// event path (clicks at the controls' places and keys), each screen once: the
// top scores, the options, the choice of game, the tutorial, the game with its
// hint window and in-game menu, a won level's results, the story's first page,
// the map with its new-game question, a lost game's page and the top scores
// after it, and back to the main menu. The options survive a restart and the
// top-score table shows the recorded result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/GCheckBox.h"
#include "controls/GClipStorage.h"
#include "controls/GListBox.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OGraphicsResources.h"
#include "controls/GStBmpFontButtonAnimator.h"
#include "controls/GTextColumn.h"
#include "controls/GStaticLabel.h"
#include "controls/GTextLabel.h"
#include "app/AppMain.h"
#include "audio/GMusicManager.h"
#include "game/GBackgroundObject.h"
#include "game/GGame.h"
#include "game/GGrid.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGameResources.h"
#include "game/GGun.h"
#include "game/GVCell.h"
#include "game/GVGun.h"
#include "game/GVisualSpace.h"
#include "engine/GString.h"
#include "gui/GBaseGroupControl.h"
#include "GameWindowFixture.h"
#include "tests/ParamNames.h"
#include "particles/GParticleDepot.h"
#include "platform/Platform.h"
#include "screens/GGameAnimators.h"
#include "screens/GGameScreens.h"
#include "screens/GHowToPlay.h"
#include "screens/GMapScreen.h"
#include "screens/GTopScores.h"
#include "tests/ParamNames.h"

namespace {

namespace hl = platform::headless;

// One step of the road: when the named screen is on top and takes input (and
// the extra condition holds), the player acts; the next step waits for the
// screen it leads to.
struct Step {
  const char* screen;
  std::function<bool()> ready;  // null: the screen alone
  std::function<void()> act;
};

// A board object of a level map: its code, column and row.
struct MapObject {
  uint32_t code, column, row;
};
// Codes of the level-map format.
constexpr uint32_t kMapGenericCube = 2, kMapTargetCell = 26, kMapSteelWall = 32, kMapEmptyCell = 37, kMapWayUp = 39;

// A 13 by 13 level map of those objects (blue where a code takes a colour).
bool WriteMap(const std::filesystem::path& file, const std::vector<MapObject>& objects) {
  std::string bytes;
  auto put = [&bytes](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  for (uint32_t v : {0u, 0u, 13u, 13u, 24u, static_cast<uint32_t>(objects.size())}) put(v);
  for (const MapObject& o : objects)
    for (uint32_t v : {o.code, o.column, o.row}) put(v);
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The program's arguments for one test; the next test starts without them.
class CommandLine {
 public:
  CommandLine(int argc, const char** argv) { SetProgramArguments(argc, const_cast<char**>(argv)); }
  ~CommandLine() { SetProgramArguments(0, nullptr); }
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;
};

class ScreenRoad : public GameWindowTest {
 protected:
  WatchedWindow* Road() { return static_cast<WatchedWindow*>(window_.get()); }
  void Start() {
    window_ = std::make_unique<WatchedWindow>();
    ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    window_->Show();
  }
  bool TopIs(const char* name) const {
    GDialog* top = window_->GetTop();
    return top && top->GetName() == WString(name) && top->IsNormal();
  }
  // A player "Ann" saved by an earlier run at a level of the campaign.
  void SaveProgress(int level, int reached, int lives = 3) {
    GOptions saved;
    std::filesystem::create_directories(ProfileFolder());
    ASSERT_TRUE(saved.AddProfile(WString("Ann")));
    ASSERT_TRUE(saved.SelectProfile(0));
    ASSERT_TRUE(saved.GetActiveProfile()->SetCurrentLevel(level));
    saved.GetActiveProfile()->UpdateReachedLevel(reached);
    saved.GetActiveProfile()->state.progress[GPlayerState::kProgressLives] = lives;
    ASSERT_TRUE(saved.Save(ProfileFolder().c_str()));
  }
  GGame* Game() const { return Globals()->GetGame(); }
  // A one-shot level won as a player wins it: down the free target's column
  // the cube stops on it above the steel block, beside its two fellows on
  // the other targets; the results are counted and the player goes on.
  // From the main menu to the first board of a game in the mode the button
  // names, past the tutorial.
  std::vector<Step> ToTheBoard(const char* modeButton = "btnNormalMode") {
    return {{"MainMenu", nullptr, [this] { ClickControl("btnPlay"); }},
            {"SelectGame", nullptr, [this, modeButton] { ClickControl(modeButton); }},
            {"HowToPlay", nullptr, [this] { ClickControl("btnPlay"); }}};
  }
  // A saved player from the main menu to the map, past the page before the
  // story; with `resume`, on to the board of her level.
  std::vector<Step> ToTheMap(bool resume = false) {
    std::vector<Step> steps = {{"MainMenu", nullptr, [this] { ClickControl("btnPlay"); }},
                               {"SelectGame", nullptr, [this] { ClickControl("btnNormalMode"); }},
                               {"PreStory", nullptr, [] { Key(vk::Return, 0x0D); }}};
    if (resume) steps.push_back({"Map", nullptr, [this] { ClickControl("btnContinue"); }});
    return steps;
  }
  std::vector<Step> WinOneShotLevel(int& levelPlayed) {
    return {{"MainForm", [this] { return BoardReady(); },
             [this, &levelPlayed] {
               levelPlayed = Game()->GetLevelIndex();
               ClickCell(3, 0);
             }},
            {"LevelCompleted", nullptr, [] { Click(400, 150); }},
            {"LevelCompleted", [this] { return !Control("btnNext")->IsHidden(); }, [this] { ClickControl("btnNext"); }}};
  }
  // A saved player on the way from the main menu to the board of her level,
  // in the normal game: the screen's way on; false on a screen off that way.
  bool PassTowardsTheBoard(const WString& screen) {
    if (screen == WString("MainMenu")) ClickControl("btnPlay");
    else if (screen == WString("SelectGame")) ClickControl("btnNormalMode");
    else if (screen == WString("HowToPlay")) ClickControl("btnPlay");
    else if (screen == WString("Map")) ClickControl("btnContinue");
    else if (screen == WString("PreStory")) Key(vk::Return, 0x0D);
    else return false;
    return true;
  }
  bool BoardReady() const {
    GGame* game = Game();
    if (!game || window_->GetTop() != game || game->GetStatus() != kStatusPlaying) return false;
    GLogicalSpace* rules = game->GetLogicalSpace();
    return rules->GetState() == kGameWaitShot && rules->GetGrid()->GetState() == kGridWaitShot;
  }
  void CellCentre(int column, int row, int& x, int& y) const {
    int ox = 0, oy = 0;
    Game()->GetVisualSpace()->GetOrigin(ox, oy);
    x = ox + 40 * column + 20;
    y = oy + 40 * row + 20;
  }
  void ClickCell(int column, int row) {
    int x = 0, y = 0;
    CellCentre(column, row, x, y);
    Click(x, y);
  }
  // What the board's hover look shows on the cell: the cell's own highlight,
  // and the launcher's marker picture drawn over its middle at the last drawing.
  std::string HoverLook(int column, int row) const {
    GGame* game = Game();
    if (!game) return "no game";
    std::string look;
    GCell* cell = game->GetLogicalSpace()->GetGrid()->CellAt(column, row);
    auto* v = cell ? dynamic_cast<GVCell*>(cell->GetTwin()) : nullptr;
    if (v && v->GetVisualState() == kVCellHighlighted) look = "highlighted";
    int x = 0, y = 0;
    CellCentre(column, row, x, y);
    const int picture = GGameResources::Instance()->GetCellHighlight();
    const OClipArray* list = Globals()->GetClipArray();
    for (int i = 0; picture >= 0 && i < list->Count(); ++i) {
      const OClip* c = (*list)[i];
      if (!c->shownAtLastDraw || c->FrameIndex() != picture || !c->lastScreenRect.Contains(x, y)) continue;
      look += (look.empty() ? "" : ", ") + std::string("marker at ") + std::to_string(c->lastScreenRect.left) + "," +
              std::to_string(c->lastScreenRect.top);
    }
    return look;
  }
  // How much lighter the screen is on the cell's square than on the squares
  // beside it, in mean grey level.
  int LighterThanBeside(int column, int row) const {
    int x = 0, y = 0;
    CellCentre(column, row, x, y);
    const std::vector<uint8_t> screen = hl::Screen();
    const size_t w = static_cast<size_t>(hl::WindowWidth());
    auto mean = [&](int left, int top) {
      long sum = 0;
      for (int py = top; py < top + 40; ++py)
        for (int px = left; px < left + 40; ++px)
          for (size_t k = 0; k < 3; ++k) sum += screen[(static_cast<size_t>(py) * w + static_cast<size_t>(px)) * 3 + k];
      return static_cast<int>(sum / (40 * 40 * 3));
    };
    return mean(x - 20, y - 20) - (mean(x - 60, y - 20) + mean(x + 20, y - 20)) / 2;
  }
  GBaseControl* FormControl(const char* name) const {
    GGame* game = Game();
    GBaseControl* c = nullptr;
    for (size_t i = 0; game && !c && i < game->GetContext()->controls.size(); ++i)
      c = Nested(game->GetContext()->controls[i], name);
    return c;
  }
  bool ClickFormControl(const char* name) { return ClickMiddle(FormControl(name)); }
  // What a text label put on the screen at the last drawing: its text, and
  // the box around its drawn glyphs (empty when none was drawn).
  static std::string DrawnText(GBaseControl* c, ORect* box = nullptr) {
    auto* look = c ? dynamic_cast<GStBmpTextLabelAnimator*>(c->GetAnimator()) : nullptr;
    GString* text = look ? look->GetString() : nullptr;
    ORect drawn = kEmptyRect;
    for (int i = 0; text && i < text->GetGlyphsUsed(); ++i) {
      const OClip* glyph = text->GetGlyphClip(i);
      if (!glyph || !glyph->shownAtLastDraw) continue;
      const ORect& r = glyph->screenRect;
      drawn = IsEmptyRect(drawn) ? r
                                 : ORect{std::min(drawn.left, r.left), std::min(drawn.top, r.top),
                                         std::max(drawn.right, r.right), std::max(drawn.bottom, r.bottom)};
    }
    if (box) *box = drawn;
    return IsEmptyRect(drawn) ? std::string() : text->GetText().ToUTF8();
  }
  std::wstring CaptionOf(const char* name) const {
    GBaseControl* c = Control(name);
    auto* look = c ? dynamic_cast<GStBmpFontButtonAnimator*>(c->GetAnimator()) : nullptr;
    const std::string text = look ? look->GetCaptionText().ToUTF8() : std::string();
    return std::wstring(text.begin(), text.end());
  }

  // Compares the screen with the map's land picture at those of the board's
  // points that nothing of the map itself covers.
  void CheckMapCoversBoard(int& checked, std::vector<std::string>& wrong) {
    GDialog* map = window_->GetTop();
    GGame* game = Game();
    auto* land = dynamic_cast<GStBackgroundAnimator*>(Control("Background")->GetAnimator());
    ASSERT_TRUE(map && game && land);
    OClipArray* list = Globals()->GetClipArray();
    const OClip* back = land->GetClip();
    const int backIndex = list->IndexOf(back);
    OBitmap* picture = Globals()->GetGraphicsResources()->GetBitmap(back->FrameIndex());
    ASSERT_TRUE(picture && picture->GetPixelSize() == 3 && backIndex >= 0);
    // The list is drawn in its order: what comes after the land (the map's
    // controls, the interface particles, the cursor) may cover it.
    std::vector<ORect> above;
    for (int i = backIndex + 1; i < list->Count(); ++i) {
      const OClip* c = (*list)[i];
      // The interface particles move on after the frame is drawn: where
      // they were drawn counts too.
      if (c->visible) above.push_back(c->screenRect);
      if (c->shownAtLastDraw) above.push_back(c->lastScreenRect);
    }
    const std::vector<uint8_t> screen = hl::Screen();
    int ox = 0, oy = 0;
    game->GetVisualSpace()->GetOrigin(ox, oy);
    for (int row = 0; row < 13; ++row)
      for (int column = 0; column < 13; ++column)
        for (int dy = 4; dy < 40; dy += 8)
          for (int dx = 4; dx < 40; dx += 8) {
            const int x = ox + 40 * column + dx, y = oy + 40 * row + dy;
            const int px = x - back->screenRect.left, py = y - back->screenRect.top;
            if (px < 0 || py < 0 || px >= picture->width || py >= picture->height) continue;
            bool covered = false;
            for (const ORect& r : above) covered |= x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
            if (covered) continue;
            const uint8_t* want = picture->GetBits() + py * picture->GetPitch() + px * 3;
            const uint8_t* got = screen.data() + (y * 800 + x) * 3;
            ++checked;
            // The land is blended at full opacity, which may round a step.
            bool same = true;
            for (int k = 0; k < 3; ++k) same &= std::abs(want[k] - got[k]) <= 2;
            if (!same)
              wrong.push_back(std::to_string(x) + "," + std::to_string(y));
          }
  }

  // The drawn glyphs of the top dialog's text labels that leave its panel (a
  // panel picture named "Background"; the window where the screen has none),
  // as "screen/label" once per label.
  void CheckTextsFit(const char* screen) {
    GDialog* top = window_->GetTop();
    if (!top) return;
    ORect frame{0, 0, 799, 599};
    GBaseControl* back = Control("Background");
    if (auto* panel = back ? dynamic_cast<GStStaticLabelAnimator*>(back->GetAnimator()) : nullptr) frame = panel->GetRect();
    std::function<void(GBaseControl*)> visit = [&](GBaseControl* c) {
      if (!c) return;
      if (auto* group = dynamic_cast<GBaseGroupControl*>(c))
        for (uint16_t i = 0; i < group->GetChildCount(); ++i) visit(group->GetChildAt(static_cast<int16_t>(i)));
      auto* look = dynamic_cast<GStBmpTextLabelAnimator*>(c->GetAnimator());
      GString* text = look ? look->GetString() : nullptr;
      for (int i = 0; text && i < text->GetGlyphsUsed(); ++i) {
        const OClip* glyph = text->GetGlyphClip(i);
        if (!glyph || !glyph->shownAtLastDraw) continue;
        const ORect& r = glyph->screenRect;
        if (r.left < frame.left || r.right > frame.right || r.top < frame.top || r.bottom > frame.bottom) {
          textsOutside_.push_back(std::string(screen) + "/" + c->GetName().ToUTF8());
          break;
        }
      }
    };
    for (GBaseControl* c : top->GetContext()->controls) visit(c);
  }
  std::vector<std::string> textsOutside_;
  // What a test watches on every frame of its walk, whichever screen is on top.
  std::function<void()> everyFrame_;

  // Walks the steps; the names of the screens acted on, in order.
  // With LD_ROAD_PICTURES naming a folder, each screen of the road is kept
  // there as the player saw it before acting ("<test>_NN_<screen>.ppm"), for
  // a person to look at.
  static void KeepPicture(size_t index, const char* screen) {
    const char* folder = std::getenv("LD_ROAD_PICTURES");
    if (!folder || !*folder) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->name()) + "_" + std::to_string(index) + "_" + screen;
    std::replace(name.begin(), name.end(), '/', '_');
    FILE* f = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    const int w = hl::WindowWidth(), h = hl::WindowHeight();
    const std::vector<uint8_t> bgr = hl::Screen();
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (size_t i = 0; i + 2 < bgr.size(); i += 3) {
      const uint8_t rgb[3] = {bgr[i + 2], bgr[i + 1], bgr[i]};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }

  // Set by a step whose player then lets the level's clock run out.
  bool waitOnTheBoard_ = false;
  std::vector<std::string> Walk(std::vector<Step>& steps) {
    std::vector<std::string> visited;
    size_t next = 0;
    int settle = 0;
    Road()->watch = [&] {
      if (everyFrame_) everyFrame_();
      if (next >= steps.size()) return;
      if (waitOnTheBoard_) WaitOnTheBoard();
      Step& s = steps[next];
      if (!TopIs(s.screen) || (s.ready && !s.ready())) {
        settle = 0;
        return;
      }
      if (++settle < 3) return;  // the screen settles a moment before the player acts
      settle = 0;
      visited.push_back(s.screen);
      CheckTextsFit(s.screen);
      KeepPicture(visited.size(), s.screen);
      s.act();
      ++next;
    };
    // A guard against a road that never ends.
    hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), hl::NowMs() + 20 * 60 * 1000);
    for (int i = 0; i < 2400 && next < steps.size(); ++i) RunFor(500);
    Road()->watch = nullptr;
    return visited;
  }
};

TEST_F(ScreenRoad, EveryScreenOpensFromItsPlaceAndReturnsWhereTheFlowSays) {
  SavePlayer();
  Start();
  GOptions* options = Globals()->GetOptions();
  std::wstring modeShown;
  bool hintWindowShown = false;
  std::string hintGoOn;
  bool firstStageShown = false, secondStageHidden = false, mapDrawn = false;
  std::vector<std::string> results;
  std::string topRow;
  int markedRow = -2;
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnTopScores"); }},
      {"TopScores", nullptr, [&] { ClickControl("btnNext"); }},
      {"TopScores", [&] { return CaptionOf("btnMode") == L"Relaxed"; },
       [&] {
         modeShown = CaptionOf("btnMode");
         ClickControl("btnPrev");
       }},
      {"TopScores", [&] { return CaptionOf("btnMode") == L"Normal"; }, [&] { ClickControl("btnBack"); }},
      {"MainMenu", nullptr, [&] { ClickControl("btnOptions"); }},
      {"Options", nullptr, [&] { ClickControl("cbFullscreen"); }},
      {"Options", [&] { return !Control("cbFullscreen")->IsChecked(); }, [&] { ClickControl("btnBack"); }},
      {"MainMenu", nullptr, [&] { ClickControl("btnPlay"); }},
      {"SelectGame", nullptr, [&] { ClickControl("btnNormalMode"); }},
      // The tutorial plays its first scene and goes on to the second.
      {"HowToPlay",
       [&] {
         auto* state = dynamic_cast<GHowToPlayWnd*>(window_->GetTop()->GetState());
         return state && state->GetCurrentScene() == 2;
       },
       [&] { ClickControl("btnPlay"); }},
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickFormControl("btnHint"); }},
      {"MainForm", [&] { return Game()->GetLogicalSpace()->GetState() == kGameHint; }, [&] { ClickCell(6, 6); }},
      {"Hint", nullptr,
       [&] {
         hintWindowShown = true;
         hintGoOn = DrawnText(Control("lblGoOn"));
         Key(vk::Escape, 0x1B);
       }},
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickFormControl("btnMenu"); }},
      {"LocalMenu", nullptr, [&] { ClickControl("btnResume"); }},
      // Down the target's column: the cube stops on it beside its two fellows.
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickCell(3, 0); }},
      {"LevelCompleted", nullptr, [&] { Click(400, 150); }},
      {"LevelCompleted", [&] { return !Control("btnNext")->IsHidden(); },
       [&] {
         for (const char* name : {"lblLevelScoreFlash", "lblScoreFlash"}) {
           auto* label = dynamic_cast<GTextLabel*>(Control(name));
           results.push_back(label && !label->IsHidden() ? label->GetText().ToUTF8() : std::string("-"));
         }
         ClickControl("btnNext");
       }},
      {"PreStory", nullptr, [&] { Key(vk::Return, 0x0D); }},
      {"Map", nullptr,
       [&] {
         // The first stage's button shows, marked as the current stage; the next is not reached yet.
         auto* first = dynamic_cast<GMapButtonAnimator*>(Control("btnStage1")->GetAnimator());
         auto* second = dynamic_cast<GMapButtonAnimator*>(Control("btnStage2")->GetAnimator());
         firstStageShown = first && first->GetClip().visible && first->IsCurrent();
         auto* land = dynamic_cast<GStBackgroundAnimator*>(Control("Background")->GetAnimator());
         mapDrawn = land && land->GetLoadKind() != kBackgroundNotLoaded && land->GetClip()->visible;
         secondStageHidden = second && !second->GetClip().visible;
         ClickControl("btnNewGame");
       }},
      {"ConfirmNewGame", nullptr, [&] { ClickControl("btnCancel"); }},
      {"Map", nullptr,
       [&] {
         waitOnTheBoard_ = true;
         ClickControl("btnContinue");
       }},
      // The second level runs out of time until no life is left; the map
      // then shows the game-over page.
      {"GameOver", nullptr, [&] { Click(400, 300); }},
      {"TopOver", nullptr,
       [&] {
         auto* list = dynamic_cast<GListBox*>(Control("lstTopScores"));
         if (list && list->GetColumn(1)->GetItemCount() > 0) topRow = list->GetColumn(1)->GetItem(0).ToUTF8();
         if (list) markedRow = list->GetColumn(1)->GetItemIndex();
         ClickControl("btnBack");
       }},
      {"MainMenu", [&] { return Game() == nullptr; }, [] {}},
  };
  const std::vector<std::string> visited = Walk(steps);
  ASSERT_EQ(visited.size(), steps.size()) << "stuck before " << steps[visited.size() < steps.size() ? visited.size() : 0].screen
                                          << " with " << TopName() << " on top";
  EXPECT_EQ(modeShown, L"Relaxed");
  EXPECT_TRUE(hintWindowShown);
  // The help window says how it closes.
  EXPECT_EQ(hintGoOn, "Click to go on");
  // The counted results end on the level's score and the game's.
  EXPECT_EQ(results, (std::vector<std::string>{"280", "280"}));
  EXPECT_TRUE(mapDrawn);
  EXPECT_TRUE(firstStageShown);
  EXPECT_TRUE(secondStageHidden);
  // The lost game's score is in the table, the player's own row marked.
  EXPECT_EQ(topRow, "Ann");
  EXPECT_EQ(markedRow, 0);
  EXPECT_EQ(options->GetOptionsState()->fullScreen & 0xFF, 0);
  EXPECT_TRUE(textsOutside_.empty()) << ::testing::PrintToString(textsOutside_) << " run out of their panels";
}

// While the map lies over the game form, the board under it stays covered:
// every board point the map's land picture shows (no other control of the
// map, no particle and no cursor above it) has the land picture's colour.
TEST_F(ScreenRoad, TheMapOverTheGameFormKeepsTheBoardCovered) {
  SavePlayer();
  Start();
  int frames = 0, checked = 0;
  std::vector<std::string> wrong;
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickCell(3, 0); }},
      {"LevelCompleted", nullptr, [&] { Click(400, 150); }},
      {"LevelCompleted", [&] { return !Control("btnNext")->IsHidden(); }, [&] { ClickControl("btnNext"); }},
      {"PreStory", nullptr, [&] { Key(vk::Return, 0x0D); }},
      {"Map",
       [&] {
         CheckMapCoversBoard(checked, wrong);
         return ++frames >= 120;
       },
       [] {}},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_GT(checked, 1000);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " board points drawn over the map, first " << (wrong.empty() ? std::string() : wrong.front());
}

// A player whose campaign has reached the sixth level meets the wooden crate
// there for the first time: the level starts with the crate's hint, its
// name and text from the dictionary, and the crate's help picture: on the
// screen every point the picture covers shows the picture's colour, and no
// point shows the picture store's key colour.
TEST_F(ScreenRoad, ALevelWithANewObjectStartsWithItsHint) {
  SaveProgress(5, 5);
  Start();
  std::string caption, text;
  int level = -1, picture = -2, pictureShown = -1, covered = 0, matching = 0, keyShown = 0;
  int glyphsDrawn = 0, glyphsOutside = 0;
  Road()->watch = [&] {
    GDialog* top = window_->GetTop();
    if (!top || !top->IsNormal() || !caption.empty()) return;
    const WString name = top->GetName();
    if (PassTowardsTheBoard(name)) return;
    if (name == WString("Hint")) {
      auto* c = dynamic_cast<GTextLabel*>(Control("lblHintCaption"));
      auto* t = dynamic_cast<GTextLabel*>(Control("lblHintText"));
      caption = c ? c->GetText().ToUTF8() : std::string("-");
      text = t ? t->GetText().ToUTF8() : std::string("-");
      level = Game() ? Game()->GetLevelIndex() : -2;
      // Every glyph of the text lies inside the panel's frame.
      auto* words = t ? dynamic_cast<GStBmpTextLabelAnimator*>(t->GetAnimator()) : nullptr;
      const GCAnimator* panel = Control("Background") ? Control("Background")->GetAnimator() : nullptr;
      if (words && words->GetString() && panel) {
        const ORect frame = panel->GetRect();
        GString* string = words->GetString();
        for (int i = 0; i < string->GetGlyphsUsed(); ++i) {
          const OClip* glyph = string->GetGlyphClip(i);
          if (!glyph || !glyph->shownAtLastDraw) continue;
          ++glyphsDrawn;
          const ORect& r = glyph->screenRect;
          glyphsOutside += r.left < frame.left + 10 || r.right > frame.right - 10 || r.top < frame.top + 10 ||
                           r.bottom > frame.bottom - 10;
        }
      }
      OGraphicsResources* store = Globals()->GetGraphicsResources();
      picture = store->FindBitmap("HELP_WOODY", 0, -1);
      auto* look = dynamic_cast<GStStaticLabelAnimator*>(Control("lblHintImage")->GetAnimator());
      const OClip* clip = look ? look->GetClip() : nullptr;
      const OBitmap* bitmap = clip ? store->GetBitmap(clip->FrameIndex()) : nullptr;
      if (!clip || !clip->shownAtLastDraw || !bitmap || bitmap->GetPixelSize() != 3) return;
      pictureShown = clip->FrameIndex();
      const std::vector<uint8_t> screen = hl::Screen();
      for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
          const int sx = clip->screenRect.left + x, sy = clip->screenRect.top + y;
          if (sx < 0 || sy < 0 || sx >= 800 || sy >= 600) continue;
          const uint8_t* got = &screen[(sy * 800 + sx) * 3];
          // Blending at full opacity may round the key colour a step.
          keyShown += got[0] >= 0xFD && got[1] <= 0x02 && got[2] >= 0xFD;
          const uint8_t* want = bitmap->GetBits() + y * bitmap->GetPitch() + x * 3;
          // A point the picture covers: fully drawn by its mask, or not its key colour without one.
          const bool opaque = bitmap->GetAlpha() ? bitmap->GetAlpha()[y * bitmap->width + x] == 0
                                                 : !(want[0] == 0xFF && want[1] == 0x00 && want[2] == 0xFF);
          if (!opaque) continue;
          ++covered;
          bool same = true;
          for (int k = 0; k < 3; ++k) same &= std::abs(want[k] - got[k]) <= 2;
          matching += same;
        }
    }
  };
  for (int i = 0; i < 120 && caption.empty(); ++i) RunFor(500);
  Road()->watch = nullptr;
  EXPECT_EQ(caption, "Wooden crate") << TopName();
  // The dictionary keeps a line break as the two characters the text label breaks at.
  EXPECT_EQ(text, "A crate burns when cubes\\nburn beside it.");
  EXPECT_GT(glyphsDrawn, 30);
  EXPECT_EQ(glyphsOutside, 0) << "the hint's text runs out of its panel";
  EXPECT_EQ(level, 5);
  EXPECT_EQ(pictureShown, picture);
  EXPECT_GT(covered, 1000);
  // The pointer may lie over a corner of the picture.
  EXPECT_GT(matching, covered * 9 / 10) << matching << " of " << covered;
  EXPECT_EQ(keyShown, 0);
}

// A player saved at the last level of the first stage wins it with one shot;
// after the results the map opens the finished stage's story page by
// itself, and a click on the page leaves the map in charge again.
TEST_F(ScreenRoad, TheFirstStagesLastLevelWonOpensItsStory) {
  SaveProgress(3, 3);
  Start();
  int levelPlayed = -1, storyIndex = -1, levelAfter = -1;
  std::string storyText;
  std::vector<Step> steps = ToTheMap(true);
  for (const Step& s : WinOneShotLevel(levelPlayed)) steps.push_back(s);
  // Back on the map the sparkle flies to the finished stage's staff, which
  // glows before the page opens.
  bool glowed = false;
  steps.insert(steps.end(), {
      {"Map",
       [&] {
         auto* glow = dynamic_cast<GBaseStaticLabelAnimator*>(Control("slbStaffGlow1")->GetAnimator());
         glowed = glowed || (glow && glow->GetClip() && glow->GetClip()->shownAtLastDraw);
         return glowed;
       },
       [] {}},
      // No click of the player's: the map opens the page.
      {"Story", nullptr,
       [&] {
         if (auto* page = dynamic_cast<GStoryWnd*>(window_->GetTop()->GetState())) storyIndex = page->GetStoryIndex();
         if (auto* text = dynamic_cast<GTextLabel*>(Control("lblText"))) storyText = text->GetText().ToUTF8();
         Click(400, 300);
       }},
      // The page cut the glow short; back on the map it dies down and the
      // map lets go of the sparkle.
      {"Map",
       [&] {
         auto* map = dynamic_cast<GMapWndNormalState*>(window_->GetTop()->GetState());
         return map && !map->HoldsSparkle();
       },
       [&] { levelAfter = Globals()->GetOptions()->GetActiveProfile()->currentLevel[0]; }},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(levelPlayed, 3);
  // The page of the stage just finished, not of the one begun; the
  // dictionary's line break is the labels' own "\n" mark.
  EXPECT_EQ(storyIndex, 0);
  EXPECT_EQ(storyText.rfind("The lanterns of Ferryman's Landing burn again,\\nand the boats", 0), 0u) << storyText;
  EXPECT_EQ(levelAfter, 4);
}

// A cube's shadow darkens the floor at full strength: it shows only under a
// whole cube. As the level comes in the cubes fade in without a dark square
// ahead of them, and the cubes that burst on the targets fade out without one.
TEST_F(ScreenRoad, ACubesShadowShowsOnlyUnderTheWholeCube) {
  SaveProgress(3, 3);
  Start();
  int levelPlayed = -1, fadingBefore = 0, fadingAfter = 0, shadowsShown = 0;
  bool shot = false;
  std::vector<std::string> stray;
  everyFrame_ = [&] {
    GGame* game = Game();
    GLogicalSpace* rules = game ? game->GetLogicalSpace() : nullptr;
    if (!rules || window_->FindDialog("MainForm") == nullptr) return;
    GGrid* grid = rules->GetGrid();
    shot = shot || rules->GetState() == kGameShotInFlight;
    for (int i = 0; i < grid->GetSlotCount(); ++i) {
      GCube* b = grid->CubeAt(i);
      auto* v = b ? dynamic_cast<GVCube*>(b->GetTwin()) : nullptr;
      if (!v || !v->GetClip() || !v->GetShadowClip()) continue;
      const OClip* cube = v->GetClip();
      const bool fading = cube->shownAtLastDraw && cube->lastOpacity > 0 && cube->lastOpacity < 255;
      (shot ? fadingAfter : fadingBefore) += fading ? 1 : 0;
      if (!v->GetShadowClip()->shownAtLastDraw) continue;
      ++shadowsShown;
      if (!cube->shownAtLastDraw || cube->lastOpacity != 255)
        stray.push_back("place " + std::to_string(i) + (shot ? " after" : " before") + " the shot, cube at " +
                        (cube->shownAtLastDraw ? std::to_string(cube->lastOpacity) : std::string("nothing")));
    }
  };
  std::vector<Step> steps = ToTheMap(true);
  for (const Step& s : WinOneShotLevel(levelPlayed)) steps.push_back(s);
  steps.pop_back();  // the results are enough
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  everyFrame_ = nullptr;
  EXPECT_EQ(levelPlayed, 3);
  EXPECT_GT(fadingBefore, 0) << "no cube seen fading in";
  EXPECT_GT(fadingAfter, 0) << "no cube seen bursting";
  EXPECT_GT(shadowsShown, 0) << "no shadow under a whole cube";
  EXPECT_TRUE(stray.empty()) << stray.size() << " shadows without their cube, first: " << stray.front();
}

// The cell the winning shot left from loses its hover look (the cell's own
// highlight and the launcher's marker on it) once the level is won and the
// pointer moves on: no grey square stays behind the results.
TEST_F(ScreenRoad, TheWinningShotsCellLosesItsHoverLook) {
  SaveProgress(3, 3);
  Start();
  int levelPlayed = -1, framesSinceMove = -1;
  std::string afterWin, onResults;
  auto cellLook = [&] {
    GCell* c = Game()->GetLogicalSpace()->GetGrid()->CellAt(3, 0);
    auto* v = c ? dynamic_cast<GVCell*>(c->GetTwin()) : nullptr;
    const OClip* marker = Game()->GetVisualSpace()->GetGunVisual()->GetMarkerClip();
    std::string look;
    if (v && v->GetVisualState() == kVCellHighlighted) look += "highlighted ";
    if (marker && marker->shownAtLastDraw) look += "marker at " + std::to_string(marker->lastScreenRect.left);
    return look;
  };
  std::vector<Step> steps = ToTheMap(true);
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); },
       [&] {
         levelPlayed = Game()->GetLevelIndex();
         ClickCell(3, 0);
       }},
      // The group burns, the level is won: the pointer goes off the board.
      {"MainForm",
       [&] {
         const int state = Game()->GetLogicalSpace()->GetState();
         return state == kGameWon || state == kGameWonLeaving;
       },
       [&] {
         hl::PushEvent(hl::MouseEvent(platform::EventType::MouseMove, 760, 560));
         framesSinceMove = 0;
       }},
      {"LevelCompleted", nullptr, [&] { onResults = cellLook(); }},
  });
  // What the board shows from the second frame after the move.
  everyFrame_ = [&] {
    if (framesSinceMove < 0 || ++framesSinceMove < 2 || !afterWin.empty() || window_->GetTop() != Game()) return;
    afterWin = cellLook();
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  everyFrame_ = nullptr;
  EXPECT_EQ(levelPlayed, 3);
  EXPECT_EQ(afterWin, "");
  EXPECT_EQ(onResults, "");
}

// The map opens on the player's progress from its very first frame: while it
// fades in, no seal or lamp post beyond her stage shows, and her stage's
// lamp is never brighter than it settles.
TEST_F(ScreenRoad, TheMapFadesInOnThePlayersProgress) {
  SaveProgress(5, 5);  // the second stage begun: one of its four levels won
  Start();
  int fadingFrames = 0, settledStaff2 = -1;
  bool stage2Drawn = false;
  std::vector<std::string> early;
  auto drawn = [&](const char* kind, int st, int* opacity = nullptr) {
    GBaseControl* c = Control((kind + std::to_string(st)).c_str());
    const OClip* clip = nullptr;
    if (auto* button = c ? dynamic_cast<GStButtonAnimator*>(c->GetAnimator()) : nullptr) clip = &button->GetClip();
    if (auto* label = c ? dynamic_cast<GBaseStaticLabelAnimator*>(c->GetAnimator()) : nullptr) clip = label->GetClip();
    if (opacity) *opacity = clip && clip->shownAtLastDraw ? clip->lastOpacity : -1;
    return clip && clip->shownAtLastDraw;
  };
  everyFrame_ = [&] {
    GDialog* top = window_->GetTop();
    if (!top || top->GetName() != WString("Map") || !top->IsAppearing()) return;
    ++fadingFrames;
    for (int st = 1; st <= 15; ++st) {
      int staff = -1;
      if (st > 2 && drawn("btnStage", st)) early.push_back("seal " + std::to_string(st));
      if (drawn("slbStaff", st, &staff) && (st > 2 || (st == 2 && staff > 64)))
        early.push_back("lamp " + std::to_string(st) + " at " + std::to_string(staff));
      if (drawn("slbStaffGlow", st)) early.push_back("glow " + std::to_string(st));
    }
  };
  std::vector<Step> steps = ToTheMap();
  steps.push_back({"Map", nullptr, [&] {
                     stage2Drawn = drawn("btnStage", 2);
                     drawn("slbStaff", 2, &settledStaff2);
                   }});
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  everyFrame_ = nullptr;
  EXPECT_TRUE(stage2Drawn);
  EXPECT_EQ(settledStaff2, 64);
  EXPECT_GT(fadingFrames, 0);
  EXPECT_TRUE(early.empty()) << ::testing::PrintToString(early);
}

// The cell the last shot of a level left from, resting under the pointer,
// shows no hover look once the level is won: neither through the wait before
// the results nor under them, and not after the pointer moves away. A lone
// blue cube stays on this board after the win, so the launcher keeps a colour
// and goes back to ready once the shot is done.
TEST_F(ScreenRoad, NoHoverLookStaysOnTheBorderCellOfTheWinningShot) {
  // Down from the bottom border's third cell the cube stops under the steel
  // block, on the target beside its two fellows.
  std::vector<MapObject> map = {{kMapSteelWall, 2, 2},    {kMapTargetCell, 2, 3}, {kMapGenericCube, 3, 3},
                                {kMapGenericCube, 4, 3}, {kMapGenericCube, 9, 8}};
  for (uint32_t i = 2; i <= 10; ++i) map.push_back({kMapWayUp, i, 12});
  for (uint32_t r = 1; r <= 11; ++r)
    for (uint32_t c = 1; c <= 11; ++c)
      if (!(c == 2 && r <= 3)) map.push_back({kMapEmptyCell, c, r});
  const std::filesystem::path file = home_ / "last_shot.map";
  ASSERT_TRUE(WriteMap(file, map));
  const std::string name = std::filesystem::relative(file, LD_BINARY_DIR "/data/LEVELS").string();
  const char* argv[] = {"LanternDusk", "-level", name.c_str()};
  CommandLine commandLine(3, argv);
  Start();

  const int column = 2, row = 12;
  int x = 0, y = 0;
  std::string aimed, waiting, onResults, movedAway;
  bool won = false;
  int lighter = -1;
  std::vector<Step> steps = {
      {"MainForm", [&] { return BoardReady(); },
       [&] {
         CellCentre(column, row, x, y);
         hl::PushEvent(hl::MouseEvent(platform::EventType::MouseMove, x, y));
       }},
      // The pointer rests on the cell: the launcher aims there, and the player shoots.
      {"MainForm", [&] { return BoardReady(); },
       [&] {
         aimed = HoverLook(column, row);
         Click(x, y);
       }},
      {"LevelCompleted", nullptr,
       [&] {
         onResults = HoverLook(column, row);
         hl::PushEvent(hl::MouseEvent(platform::EventType::MouseMove, 700, 300));
       }},
      {"LevelCompleted", nullptr,
       [&] {
         movedAway = HoverLook(column, row);
         lighter = LighterThanBeside(column, row);
       }},
  };
  // Through the wait between the win and the results.
  everyFrame_ = [&] {
    GGame* game = Game();
    const int state = game ? game->GetLogicalSpace()->GetState() : -1;
    if (state != kGameWon && state != kGameWonLeaving) return;
    won = true;
    if (waiting.empty()) waiting = HoverLook(column, row);
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  everyFrame_ = nullptr;
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 560);
  // While the level plays the cell shows the hover look.
  EXPECT_EQ(aimed, "highlighted, marker at 220,540");
  EXPECT_TRUE(won);
  EXPECT_EQ(waiting, "");
  EXPECT_EQ(onResults, "");
  EXPECT_EQ(movedAway, "");
  // On the screen the cell is as dark as the water beside it: no grey square.
  EXPECT_LE(std::abs(lighter), 4);
}

// On the map a finished stage answers each click once: its seal asks whether
// to start a new game from the stage, with no story behind the question, and
// its lit lamp post opens the stage's story page, which shows its words.
TEST_F(ScreenRoad, AFinishedStageAnswersEachClickOnce) {
  SaveProgress(4, 4);
  Start();
  bool storyUnderQuestion = true, questionOverStory = true;
  std::string storyText;
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnPlay"); }},
      {"SelectGame", nullptr, [&] { ClickControl("btnNormalMode"); }},
      {"PreStory", nullptr, [&] { Key(vk::Return, 0x0D); }},
      {"Map", nullptr, [&] { ClickControl("btnStage1"); }},
      {"ConfirmNewGame", nullptr,
       [&] {
         storyUnderQuestion = window_->FindDialog("Story") != nullptr;
         Key(vk::Escape, 0x1B);
       }},
      {"Map", nullptr, [&] { ClickControl("slbStaff1"); }},
      {"Story", nullptr,
       [&] {
         questionOverStory = window_->FindDialog("ConfirmNewGame") != nullptr;
         storyText = DrawnText(Control("lblText"));
         Click(400, 300);
       }},
      {"Map", nullptr, [] {}},
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_FALSE(storyUnderQuestion);
  EXPECT_FALSE(questionOverStory);
  EXPECT_EQ(storyText.rfind("The lanterns of Ferryman's Landing burn again,\\nand the boats", 0), 0u) << storyText;
}

// How the player leaves the last story page and the outro.
enum class Leave { Click, Enter, Escape, Nothing };
struct Ending {
  const char* name;
  Leave story, outro;
};

class ScreenRoadEnding : public ScreenRoad, public ::testing::WithParamInterface<Ending> {
 protected:
  // A page's click lands where the one before did not: a second press
  // there so soon would be a double click, which the pages leave alone.
  void Act(Leave how, int y) {
    if (how == Leave::Click) Click(400, y);
    if (how == Leave::Enter) Key(vk::Return, 0x0D);
    if (how == Leave::Escape) Key(vk::Escape, 0x1B);
  }
};

// A player saved at the campaign's last level (the last of the fifteenth
// stage) plays it from the menus and wins it with one shot. After the
// results the map brings the last stage's story page by itself; the page
// ends the campaign (the progress starts over), leads on to the outro, and
// the outro ends the program: at once when the player asks, or by itself
// after its 300 frames.
TEST_P(ScreenRoadEnding, TheLastLevelWonLeadsThroughTheLastStoryToTheOutro) {
  const Ending& road = GetParam();
  constexpr int kLastLevel = 35;
  SaveProgress(kLastLevel, kLastLevel - 1);
  Start();
  int stagesShown = 0, fullStaffs = 0, lastStaffOpacity = -1, levelPlayed = -1, storyIndex = -1;
  int levelOnStory = -1;
  bool lastStageMarked = false, continueHidden = false, outroState = false;
  std::string storyText, outroText, topName;
  uint32_t outroTakesInput = 0;
  auto clip = [&](const std::string& name) -> const OClip* {
    GBaseControl* c = Control(name.c_str());
    auto* look = c ? dynamic_cast<GBaseStaticLabelAnimator*>(c->GetAnimator()) : nullptr;
    return look ? look->GetClip() : nullptr;
  };
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnPlay"); }},
      {"SelectGame", nullptr, [&] { ClickControl("btnNormalMode"); }},
      {"PreStory", nullptr, [&] { Key(vk::Return, 0x0D); }},
      // The whole road lies open: every stage, the fourteen finished staffs
      // full, the last one half filled (one of its two levels won).
      {"Map", nullptr,
       [&] {
         for (int st = 1; st <= 15; ++st) {
           GBaseControl* button = Control(("btnStage" + std::to_string(st)).c_str());
           stagesShown += button && !button->IsHidden() ? 1 : 0;
           const OClip* staff = clip("slbStaff" + std::to_string(st));
           if (st < 15) fullStaffs += staff && staff->visible && staff->opacity == 255 ? 1 : 0;
           else lastStaffOpacity = staff && staff->visible ? staff->opacity : -1;
         }
         auto* last = dynamic_cast<GMapButtonAnimator*>(Control("btnStage15")->GetAnimator());
         lastStageMarked = last && last->IsCurrent();
         ClickControl("btnContinue");
       }},
  };
  for (const Step& s : WinOneShotLevel(levelPlayed)) steps.push_back(s);
  steps.insert(steps.end(), {
      // The campaign is over: nothing to continue; the player only watches.
      {"Map", nullptr, [&] { continueHidden = Control("btnContinue")->IsHidden(); }},
      {"Story", nullptr,
       [&] {
         if (auto* page = dynamic_cast<GStoryWnd*>(window_->GetTop()->GetState())) storyIndex = page->GetStoryIndex();
         if (auto* text = dynamic_cast<GTextLabel*>(Control("lblText"))) storyText = text->GetText().ToUTF8();
         levelOnStory = Globals()->GetOptions()->GetActiveProfile()->currentLevel[0];
         Act(road.story, 300);
       }},
      {"Outro", nullptr,
       [&] {
         outroState = dynamic_cast<GOutroWnd*>(window_->GetTop()->GetState()) != nullptr;
         if (auto* text = dynamic_cast<GTextLabel*>(Control("lblText"))) outroText = text->GetText().ToUTF8();
         const GTopScoreEntry* best = Globals()->GetTopScores()->GetEntry(0, 0);
         topName = best ? best->GetName().ToUTF8() : std::string("-");
         outroTakesInput = hl::NowMs();
         Act(road.outro, 450);
       }},
  });
  const std::vector<std::string> visited = Walk(steps);
  ASSERT_EQ(visited.size(), steps.size()) << "stuck before " << steps[visited.size() < steps.size() ? visited.size() : 0].screen
                                          << " with " << TopName() << " on top";
  // The outro ends the program: the window goes and the loop stops.
  while (platform::HasWindow() && hl::NowMs() - outroTakesInput < 15000) RunFor(100);
  const uint32_t closedAfter = hl::NowMs() - outroTakesInput;
  EXPECT_FALSE(platform::HasWindow());
  if (road.outro == Leave::Nothing) {
    EXPECT_GT(closedAfter, 8000u);
    EXPECT_LT(closedAfter, 10000u);
  } else {
    EXPECT_LT(closedAfter, 1000u);
  }

  EXPECT_EQ(stagesShown, 15);
  EXPECT_EQ(fullStaffs, 14);
  EXPECT_EQ(lastStaffOpacity, 128);
  EXPECT_TRUE(lastStageMarked);
  EXPECT_EQ(levelPlayed, kLastLevel);
  EXPECT_TRUE(continueHidden);
  EXPECT_EQ(storyIndex, 14);
  EXPECT_EQ(storyText.rfind("The Great Lantern wakes with a breath of warm\\nlight.", 0), 0u) << storyText;
  // The last page clears the campaign as soon as it shows.
  EXPECT_EQ(levelOnStory, 0);
  EXPECT_TRUE(outroState);
  EXPECT_EQ(outroText.rfind("Every lantern of the valley shines again.", 0), 0u) << outroText;
  // The won campaign's score is in the table.
  EXPECT_EQ(topName, "Ann");
  // What the program saved on its way out: the next game starts from the
  // beginning, the furthest level reached is kept.
  GOptions saved;
  ASSERT_TRUE(saved.Load(ProfileFolder().c_str()));
  ASSERT_NE(saved.GetActiveProfile(), nullptr);
  EXPECT_EQ(saved.GetActiveProfile()->currentLevel[0], 0);
  EXPECT_EQ(saved.GetActiveProfile()->highestLevel[0], kLastLevel);
}

const Ending kEndings[] = {
    {"story clicked, outro clicked", Leave::Click, Leave::Click},
    {"story by Enter, outro by Escape", Leave::Enter, Leave::Escape},
    {"outro left alone", Leave::Click, Leave::Nothing},
};
INSTANTIATE_TEST_SUITE_P(Ways, ScreenRoadEnding, ::testing::ValuesIn(kEndings), ld_test::NameBy<&Ending::name>());

// The tutorial plays its whole loop of scenes (1, 2, 3, 5, 4 and back to 1)
// inside its panel: every figure it shows, the mouse picture and the arrow
// of the first scene among them, and every spark of its effects lies within
// the panel's frame.
TEST_F(ScreenRoad, TheTutorialsFiguresPlayInsideItsPanel) {
  SavePlayer();
  Start();
  std::vector<int> scenes;
  std::vector<std::string> outside;
  int figuresChecked = 0, mouseSeen = 0, arrowSeen = 0, sparksChecked = 0;
  // The panel's own border is no place for a figure; a fading spark may cross it.
  auto inside = [](const ORect& r, const ORect& panel, int border = 8) {
    return r.left >= panel.left + border && r.right <= panel.right - border && r.top >= panel.top + border &&
           r.bottom <= panel.bottom - border;
  };
  auto text = [](const ORect& r) {
    char out[64];
    std::snprintf(out, sizeof out, "(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
    return std::string(out);
  };
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnPlay"); }},
      {"SelectGame", nullptr, [&] { ClickControl("btnNormalMode"); }},
      {"HowToPlay",
       [&] {
         auto* state = dynamic_cast<GHowToPlayWnd*>(window_->GetTop()->GetState());
         auto* panel = dynamic_cast<GStStaticLabelAnimator*>(Control("Background")->GetAnimator());
         if (!state || !panel) return true;
         if (scenes.empty() || scenes.back() != state->GetCurrentScene()) scenes.push_back(state->GetCurrentScene());
         const ORect frame = panel->GetClip()->screenRect;
         OGraphicsResources* store = Globals()->GetGraphicsResources();
         const int mouse = store->FindBitmap("HELP_MOUSE_BTN2", 0, -1), arrow = store->FindBitmap("HTP_ARR_S1", 0, -1);
         for (const char* name : {"objClips", "objGunClips", "objShdGunClips", "objShdClips", "objTopClips"}) {
           GBaseControl* c = Control(name);
           auto* look = c ? dynamic_cast<GClipStorageAnimator*>(c->GetAnimator()) : nullptr;
           for (int16_t i = 0; look && i < look->GetClipCount(); ++i) {
             const OClip* clip = look->GetClipAt(i);
             if (!clip->visible || !clip->shownAtLastDraw) continue;
             ++figuresChecked;
             mouseSeen += clip->FrameIndex() == mouse;
             arrowSeen += clip->FrameIndex() == arrow;
             if (!inside(clip->screenRect, frame) && outside.size() < 10)
               outside.push_back("scene " + std::to_string(state->GetCurrentScene()) + " picture " +
                                 std::to_string(clip->FrameIndex()) + " at " + text(clip->screenRect) +
                                 ", panel " + text(frame));
           }
         }
         // The scenes' sparks fly inside the panel too.
         GParticleDepot* sparks = Globals()->GetInterfaceParticles();
         for (size_t k = 0; k < sparks->GetPerformerCount(); ++k)
           for (const GParticle* spark : sparks->GetPerformer(k)->GetLive()) {
             if (!spark->clip.visible || !spark->clip.shownAtLastDraw) continue;
             ++sparksChecked;
             if (!inside(spark->clip.screenRect, frame, 0) && outside.size() < 10)
               outside.push_back("scene " + std::to_string(state->GetCurrentScene()) + " spark at " +
                                 text(spark->clip.screenRect) + ", panel " + text(frame));
           }
         return scenes.size() >= 6;
       },
       // Its buttons stand on the panel, not across its border.
       [&] {
         const ORect frame = Control("Background")->GetAnimator()->GetRect();
         for (const char* name : {"btnPlay", "btnBack"})
           if (!inside(Control(name)->GetAnimator()->GetRect(), frame))
             outside.push_back(std::string(name) + " at " + text(Control(name)->GetAnimator()->GetRect()) + ", panel " +
                               text(frame));
       }},
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(scenes, (std::vector<int>{1, 2, 3, 5, 4, 1}));
  EXPECT_GT(figuresChecked, 100);
  EXPECT_GT(mouseSeen, 0);
  EXPECT_GT(arrowSeen, 0);
  EXPECT_GT(sparksChecked, 0);
  EXPECT_TRUE(outside.empty()) << outside.size() << " figures outside the panel, first " << outside.front();
}

// A player who leaves a screen by its button and presses Escape before it has
// gone asks twice to leave that screen, not to leave the one below: the main
// menu stays, and with it the game.
TEST_F(ScreenRoad, EscapeOnAScreenAlreadyLeavingLeavesTheScreenBelowAlone) {
  SavePlayer();
  Start();
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnPlay"); }},
      {"SelectGame", nullptr, [&] { ClickControl("btnNormalMode"); }},
      {"HowToPlay", nullptr,
       [&] {
         ClickControl("btnBack");
         Key(vk::Escape, 0x1B);
       }},
      {"MainMenu", nullptr, [] {}},
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  RunFor(3000);
  EXPECT_TRUE(TopIs("MainMenu")) << TopName();
  EXPECT_EQ(window_->GetCount(), 1);
}

TEST_F(ScreenRoad, OptionsChangedOnTheScreenSurviveARestart) {
  SavePlayer(8000, 6000);
  Start();
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnOptions"); }},
      {"Options", [&] { return Control("cbMusic")->IsChecked() != 0; }, [&] { ClickControl("cbMusic"); }},
      {"Options", [&] { return !Control("cbMusic")->IsChecked(); }, [&] { ClickControl("btnBack"); }},
      {"MainMenu", nullptr, [] {}},
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(Globals()->GetOptions()->GetOptionsState()->musicOn, 0);
  Quit();

  // The next start reads the saved choice and applies it before any screen.
  Start();
  std::vector<Step> again = {
      {"MainMenu", nullptr, [&] { ClickControl("btnOptions"); }},
      {"Options", nullptr, [] {}},
  };
  ASSERT_EQ(Walk(again).size(), again.size()) << TopName();
  GPlayerState* s = Globals()->GetOptions()->GetOptionsState();
  EXPECT_EQ(s->musicOn, 0);
  EXPECT_EQ(s->musicVolume, 8000);
  EXPECT_EQ(s->soundVolume, 6000);
  EXPECT_FALSE(Control("cbMusic")->IsChecked());
  EXPECT_TRUE(Control("cbSound")->IsChecked());
  EXPECT_EQ(Globals()->GetMusicManager()->IsEnabled(), 0);
}

}  // namespace

// The game form's background object takes the level's background: on the
// first level (background 0) its lantern hangs in the right column with
// sparks shimmering under it.
TEST_F(ScreenRoad, TheGameFormsBackgroundObjectShowsTheLevelsVariant) {
  SavePlayer();
  Start();
  std::vector<uint8_t> screen;
  int background = -2;
  int variant = -2;
  size_t sparks = 0;
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); },
       [&] {
         screen = hl::Screen();
         background = Game()->GetLevelRecord().Background;
         GBackgroundObject* object = Game()->GetVisualSpace()->GetBackgroundObject(0);
         auto* look = dynamic_cast<GBrasquelClipStorageAnimator*>(object);
         variant = look && look->GetObjectClip().visible ? look->GetVariant() : -1;
         sparks = look && look->GetPerformer() ? look->GetPerformer()->GetLiveCount() : 0;
       }},
  });
  const std::vector<std::string> visited = Walk(steps);
  ASSERT_EQ(visited.size(), steps.size());
  EXPECT_EQ(background, 0);
  EXPECT_EQ(variant, background);
  EXPECT_GT(sparks, 0u) << "no sparks shimmer about the lantern";
  // The lantern's paper above its first rib: the first background's orange.
  ASSERT_EQ(screen.size(), static_cast<size_t>(800 * 600 * 3));
  const uint8_t* p = &screen[(132 * 800 + 730) * 3];
  EXPECT_EQ(p[0], 0x40);
  EXPECT_EQ(p[1], 0xA0);
  EXPECT_EQ(p[2], 0xF0);
}

// The decorations beside the board take turns while the player thinks: the
// form's second object keeps the beat, and on its beats the one shown hands
// over to another after four to twelve beats. On the first level several
// objects have their turn; each decoration is drawn in its place while it has
// it, one that hands over fades out frame by frame until it no longer shows,
// and the lantern, the first object, is lit again at once after its turn.
TEST_F(ScreenRoad, TheBackgroundObjectsTakeTurnsBesideTheBoard) {
  SavePlayer();
  Start();
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); }, [] {}},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size());
  ASSERT_EQ(Game()->GetLevelRecord().Background, 0);
  // Where each decoration (objects 3 to 5) shows its own colour on the first
  // background: the moon's crescent, the sky lantern's paper, the kite's.
  struct Look {
    int x, y;
    uint8_t b, g, r;
  };
  const Look looks[] = {{706, 242, 0xB0, 0xE8, 0xF8}, {70, 376, 0x40, 0xA0, 0xF0}, {724, 384, 0x40, 0xA0, 0xF0}};
  GVisualSpace* visual = Game()->GetVisualSpace();
  auto Object = [&](int i) { return dynamic_cast<GBrasquelClipStorageAnimator*>(visual->GetBackgroundObject(i)); };
  auto Shows = [](const Look& l) {
    const std::vector<uint8_t> screen = hl::Screen();
    const uint8_t* p = &screen[(static_cast<size_t>(l.y) * 800 + l.x) * 3];
    return p[0] == l.b && p[1] == l.g && p[2] == l.r;
  };
  std::set<int> hadTurn, drawn;
  std::vector<std::vector<int>> fades;  // opacity of a decoration after it handed over, -1 unseen
  int fading = -1;
  bool goneFromScreen = false;  // where it stood, once faded
  int last = visual->GetCurrentBackgroundObject();
  if (last >= 0) hadTurn.insert(last);
  int held = 0;
  int frames = 0;
  int lanternAway = 0, lanternLongestAway = 0;  // frames the lantern is not resting lit
  bool lanternHandedOver = false;
  Road()->watch = [&] {
    ++frames;
    const int current = visual->GetCurrentBackgroundObject();
    if (current != last) {
      lanternHandedOver |= last == 0;
      if (last >= 2 && fading < 0) {
        fading = last;
        fades.emplace_back();
      }
      last = current;
      held = 0;
    } else {
      ++held;
    }
    if (current >= 0) hadTurn.insert(current);
    if (fading >= 0) {
      const OClip& clip = Object(fading)->GetObjectClip();
      fades.back().push_back(clip.visible ? clip.opacity : -1);
      if (fades.back().size() == 20) {
        goneFromScreen = !Shows(looks[fading - 2]);
        fading = -1;
      }
    }
    // A frame after taking its turn the decoration is on the screen.
    if (current >= 2 && held == 1 && Shows(looks[current - 2]) && Object(current)->GetObjectClip().opacity == 255)
      drawn.insert(current);
    lanternAway = Object(0)->IsAtRest() ? 0 : lanternAway + 1;
    lanternLongestAway = std::max(lanternLongestAway, lanternAway);
  };
  for (int i = 0; i < 120 && (hadTurn.size() < 3 || drawn.size() < 2 || fades.empty() || fades.back().size() < 20 ||
                              !lanternHandedOver);
       ++i)
    RunFor(500);
  Road()->watch = nullptr;
  ASSERT_TRUE(BoardReady()) << "the level ended while the objects were watched";
  EXPECT_GE(hadTurn.size(), 3u) << "turns seen over " << frames << " frames";
  EXPECT_GE(drawn.size(), 2u) << "decorations drawn in their places";
  ASSERT_FALSE(fades.empty()) << "no decoration handed over";
  const std::vector<int>& fade = fades.front();
  ASSERT_EQ(fade.size(), 20u);
  // Drawn throughout, ever fainter, and gone within eight frames.
  EXPECT_GT(fade[0], 0);
  EXPECT_LT(fade[0], 255);
  for (size_t i = 1; i < fade.size(); ++i) {
    if (fade[i - 1] == 0) {
      EXPECT_EQ(fade[i], 0) << "frame " << i;
    } else {
      EXPECT_LT(fade[i], fade[i - 1]) << "frame " << i;
      EXPECT_GE(fade[i], 0) << "frame " << i;
    }
  }
  EXPECT_EQ(fade[7], 0);
  EXPECT_TRUE(goneFromScreen) << "a faded decoration still shows";
  // The lantern stays lit meanwhile: when it hands over it is lit again
  // within a few frames.
  EXPECT_TRUE(lanternHandedOver);
  EXPECT_LE(lanternLongestAway, 3);
}

// Help asked for on the first level of each kind of game, once the level's
// name has had its time: while the object's window lies over the board the
// side panel keeps hidden what the kind of game hides (the budget of a timed
// game, the lives of a timed one, the clock of a relaxed one), and when the
// window closes the spent level label stays gone, as before the help.
struct HelpCase {
  const char* name;
  const char* modeButton;
  std::vector<const char*> hidden;
};

class HelpOverTheBoard : public ScreenRoad, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpOverTheBoard, LeavesTheHeadUpDisplayAsItWas) {
  SavePlayer();
  Start();
  std::vector<int> before, during, after;
  int labelBefore = -1, labelAfter = -1;
  std::string text;
  auto Hidden = [&] {
    std::vector<int> flags;
    for (const char* name : GetParam().hidden) {
      GBaseControl* c = FormControl(name);
      flags.push_back(c ? c->IsHidden() : -1);
    }
    return flags;
  };
  auto LabelShown = [&] {
    GBaseControl* label = FormControl("lblMessageText");
    auto* look = label ? dynamic_cast<GStBmpTextLabelAnimator*>(label->GetAnimator()) : nullptr;
    if (!look || !look->GetString()) return -1;
    text = look->GetText().ToUTF8();
    return look->GetString()->IsVisible() ? 1 : 0;
  };
  std::vector<Step> steps = ToTheBoard(GetParam().modeButton);
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady() && !Game()->GetIndicators()->IsMessageActive(); },
       [&] {
         before = Hidden();
         labelBefore = LabelShown();
         ClickFormControl("btnHint");
       }},
      {"MainForm", [&] { return Game()->GetLogicalSpace()->GetState() == kGameHint; }, [&] { ClickCell(6, 6); }},
      {"Hint", nullptr,
       [&] {
         during = Hidden();
         Key(vk::Escape, 0x1B);
       }},
      {"MainForm", [&] { return BoardReady(); },
       [&] {
         after = Hidden();
         labelAfter = LabelShown();
       }},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  const std::vector<int> allHidden(GetParam().hidden.size(), 1);
  EXPECT_EQ(before, allHidden);
  EXPECT_EQ(during, allHidden);
  EXPECT_EQ(after, allHidden);
  EXPECT_EQ(text, "Level 1");
  EXPECT_EQ(labelBefore, 0);
  EXPECT_EQ(labelAfter, 0);
}

INSTANTIATE_TEST_SUITE_P(KindsOfGame, HelpOverTheBoard,
                         ::testing::Values(HelpCase{"Normal", "btnNormalMode", {"cntAllTime"}},
                                           HelpCase{"Relaxed", "btnRelaxMode", {"cntAllTime", "pbTime"}},
                                           HelpCase{"Timed", "btnTimedMode", {"cntLife"}}),
                         ld_test::NameBy<&HelpCase::name>());

// The first level comes up with the mouse resting where the player clicked
// the tutorial's play button and never moved since: the launcher stands at
// the pointer from the board's first frame, not in the window's corner.
TEST_F(ScreenRoad, TheLauncherStandsAtTheRestingPointerWhenTheBoardComes) {
  SavePlayer();
  Start();
  int playX = -1, playY = -1, pointerX = -1, pointerY = -1, cubeX = -1, cubeY = -1;
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnPlay"); }},
      {"SelectGame", nullptr, [&] { ClickControl("btnNormalMode"); }},
      {"HowToPlay", nullptr,
       [&] {
         const ORect r = Control("btnPlay")->GetAnimator()->GetRect();
         playX = (r.left + r.right) / 2;
         playY = (r.top + r.bottom) / 2;
         ClickControl("btnPlay");
       }},
      {"MainForm", [&] { return BoardReady(); },
       [&] {
         GGun* gun = Game()->GetLogicalSpace()->GetGun();
         auto* look = dynamic_cast<GVGun*>(gun->GetVisual());
         if (look) look->GetPointer(pointerX, pointerY);
         auto* front = gun->Queue().empty() ? nullptr : dynamic_cast<GVCube*>(gun->Queue().front()->GetTwin());
         if (front && front->GetClip() && front->GetClip()->visible) {
           cubeX = front->GetClip()->x >> 8;
           cubeY = front->GetClip()->y >> 8;
         }
       }},
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(pointerX, playX);
  EXPECT_EQ(pointerY, playY);
  // The front cube's clip stands on its centre, half a cell from the pointer.
  EXPECT_NEAR(cubeX, playX + GVisualSpace::kCellSize / 2, 1);
  EXPECT_NEAR(cubeY, playY + GVisualSpace::kCellSize / 2, 1);
}

// The first level won with one shot: the burnt group's and the target's
// points fly up and fade. When their flight ends the numbers go from the
// screen: nothing of them is drawn, and the place where they ended shows what
// a full redraw of the window shows there, with no faint number left behind.
TEST_F(ScreenRoad, FlyingPointsLeaveNoGhostWhereTheyEnd) {
  SavePlayer();
  Start();
  std::vector<ORect> ends;
  std::vector<std::string> shown;
  std::vector<int> glyphsLeft;
  int settled = 0;
  auto Launched = [&](int i) {
    GString* label = Game()->GetVisualSpace()->GetScoreLabel(i);
    return label && !label->GetText().IsEmpty() && label->GetText() != WString("-1");
  };
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickCell(3, 0); }},
      // Every launched number has ended its flight, a few frames ago.
      {"MainForm",
       [&] {
         GVisualSpace* space = Game()->GetVisualSpace();
         bool any = false, flying = false;
         for (int i = 0; i < GVisualSpace::kScoreRecords; ++i) {
           any |= Launched(i);
           flying |= space->GetScoreMover(i).mode != GCurveMover::kFinished && Launched(i);
         }
         if (!any || flying) return false;
         return ++settled > 3;
       },
       [&] {
         for (int i = 0; i < GVisualSpace::kScoreRecords; ++i) {
           if (!Launched(i)) continue;
           GString* label = Game()->GetVisualSpace()->GetScoreLabel(i);
           shown.push_back(label->GetText().ToUTF8());
           ends.push_back(label->GetBox());
           int left = 0;
           for (int g = 0; g < label->GetGlyphCapacity(); ++g) {
             const OClip* glyph = label->GetGlyphClip(g);
             left += glyph->visible || glyph->shownAtLastDraw;
           }
           glyphsLeft.push_back(left);
         }
       }},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  ASSERT_FALSE(ends.empty());
  const std::vector<uint8_t> framed = hl::Screen();
  window_->GetTop()->Redraw();
  const std::vector<uint8_t> redrawn = hl::Screen();
  ASSERT_EQ(framed.size(), redrawn.size());
  for (size_t n = 0; n < ends.size(); ++n) {
    EXPECT_EQ(glyphsLeft[n], 0) << "\"" << shown[n] << "\" is still drawn";
    const ORect& r = ends[n];
    int differing = 0, inside = 0;
    for (int y = std::max<int>(r.top, 0); y <= std::min<int>(r.bottom, 599); ++y)
      for (int x = std::max<int>(r.left, 0); x <= std::min<int>(r.right, 799); ++x) {
        ++inside;
        const size_t at = (static_cast<size_t>(y) * 800 + x) * 3;
        differing += framed[at] != redrawn[at] || framed[at + 1] != redrawn[at + 1] || framed[at + 2] != redrawn[at + 2];
      }
    EXPECT_GT(inside, 0) << shown[n];
    EXPECT_EQ(differing, 0) << "\"" << shown[n] << "\" left a trace at " << r.left << "," << r.top << " to " << r.right
                            << "," << r.bottom;
  }
}

namespace {

// A cube of the launcher's queue as the player saw it in the last drawn frame.
struct QueuedLook {
  bool seen = false;     // drawn at all
  bool drawn = false;    // at full strength, in the picture of its colour
  bool inPlace = false;  // standing where the launcher puts it beside the pointer
  int32_t colour = -1;
  const GCube* cube = nullptr;
};

// Where the cubes behind the front one stand, from the pointer.
constexpr int kBehindX[] = {47, 67};
constexpr int kBehindY[] = {46, 66};

struct LauncherMode {
  const char* name;
  const char* button;
};

}  // namespace

class LauncherPlay : public ScreenRoad {
 protected:
  GGun* Gun() const { return Game()->GetLogicalSpace()->GetGun(); }
  // The queue's cube at `index`, expected at (dx, dy) from the pointer.
  QueuedLook Queued(size_t index, int dx, int dy) const {
    QueuedLook look;
    GGun* gun = Gun();
    if (!gun || gun->Queue().size() <= index) return look;
    look.cube = gun->Queue()[index];
    look.colour = look.cube->GetColour();
    auto* v = dynamic_cast<GVCube*>(look.cube->GetTwin());
    auto* launcher = dynamic_cast<GVGun*>(gun->GetVisual());
    const OClip* clip = v ? v->GetClip() : nullptr;
    if (!clip || !launcher) return look;
    GGameResources* res = GGameResources::Instance();
    // Each colour has its run of pictures: 24 for a ball, 4 for the others.
    const bool ball = look.cube->GetKind() == kCubeSpherical;
    const int picture = ball ? res->GetSphericCube(look.colour) : res->GetGenericCube(look.colour);
    const int shown = (clip->lastFrame >> 8) - picture;
    look.seen = clip->shownAtLastDraw;
    look.drawn = clip->shownAtLastDraw && clip->lastOpacity >= 200 && shown >= 0 && shown < (ball ? 24 : 4);
    // A launcher cube's clip stands on its centre, half a cell below and right of its place.
    int px = 0, py = 0;
    launcher->GetPointer(px, py);
    const int cx = px + dx + GVisualSpace::kCellSize / 2, cy = py + dy + GVisualSpace::kCellSize / 2;
    const ORect& r = clip->lastScreenRect;
    look.inPlace = cx >= r.left && cx <= r.right && cy >= r.top && cy <= r.bottom;
    return look;
  }
  QueuedLook Front() const { return Queued(0, 0, 0); }
  // The cubes waiting behind the front one, as far as the queue goes.
  std::vector<QueuedLook> Behind() const {
    std::vector<QueuedLook> looks;
    for (size_t i = 1; i < Gun()->Queue().size(); ++i)
      looks.push_back(i <= 2 ? Queued(i, kBehindX[i - 1], kBehindY[i - 1]) : Queued(i, 0, 0));
    return looks;
  }
  const GCube* Second() const { return Gun()->Queue().size() > 1 ? Gun()->Queue()[1] : nullptr; }
  static void MovePointer(int x, int y) { hl::PushEvent(hl::MouseEvent(platform::EventType::MouseMove, x, y)); }
  static void RightClick(int x, int y) {
    MovePointer(x, y);
    hl::PushEvent(hl::MouseEvent(platform::EventType::MouseDown, x, y, platform::MouseButton::Right));
    hl::PushEvent(hl::MouseEvent(platform::EventType::MouseUp, x, y, platform::MouseButton::Right));
  }
  // From the main menu to the board of the saved player's level, past the
  // tutorial, the map, a story page or an object's hint on the way.
  bool ToTheSavedLevel() {
    bool ready = false;
    Road()->watch = [&] {
      GDialog* top = window_->GetTop();
      if (!top || !top->IsNormal() || ready) return;
      const WString name = top->GetName();
      if (PassTowardsTheBoard(name)) return;
      if (name == WString("Hint")) Key(vk::Escape, 0x1B);
      else ready = BoardReady();
    };
    for (int i = 0; i < 120 && !ready; ++i) RunFor(500);
    Road()->watch = nullptr;
    return ready;
  }
};

class LauncherAfterShots : public LauncherPlay, public ::testing::WithParamInterface<LauncherMode> {};

// After every shot the launcher stands at the pointer again with the next
// cube in front, in its colour, wherever the pointer rests over the board;
// the cube after it waits in sight beside it, from the level's start on.
TEST_P(LauncherAfterShots, TheNextCubeFollowsThePointer) {
  SavePlayer();
  Start();
  std::vector<QueuedLook> fronts;
  std::vector<std::vector<QueuedLook>> behind;
  std::vector<const GCube*> next;
  auto look = [&] {
    fronts.push_back(Front());
    behind.push_back(Behind());
  };
  // Along the fifth row from either side: the cube stops short of the steel block.
  auto shoot = [&](int column) {
    next.push_back(Second());
    ClickCell(column, 4);
  };
  std::vector<Step> steps = ToTheBoard(GetParam().button);
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(400, 330); }},
      {"MainForm", [&] { return BoardReady(); }, [&] {
         look();
         shoot(0);
       }},
      {"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(420, 370); }},
      {"MainForm", [&] { return BoardReady(); }, [&] {
         look();
         shoot(12);
       }},
      {"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(380, 450); }},
      {"MainForm", [&] { return BoardReady(); }, look},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  ASSERT_EQ(fronts.size(), 3u);
  for (size_t shot = 0; shot < fronts.size(); ++shot) {
    EXPECT_TRUE(fronts[shot].drawn) << "after shot " << shot;
    EXPECT_TRUE(fronts[shot].inPlace) << "after shot " << shot;
    if (shot > 0) {
      EXPECT_EQ(fronts[shot].cube, next[shot - 1]) << "after shot " << shot;
    }
    ASSERT_EQ(behind[shot].size(), 1u) << "after shot " << shot;
    EXPECT_TRUE(behind[shot][0].drawn) << "after shot " << shot;
    EXPECT_TRUE(behind[shot][0].inPlace) << "after shot " << shot;
  }
}

INSTANTIATE_TEST_SUITE_P(KindsOfGame, LauncherAfterShots,
                         ::testing::Values(LauncherMode{"Normal", "btnNormalMode"},
                                           LauncherMode{"Relaxed", "btnRelaxMode"},
                                           LauncherMode{"Timed", "btnTimedMode"}),
                         ld_test::NameBy<&LauncherMode::name>());

// A right-click over the board puts the launcher's other cube in front,
// shown in its colour at the pointer, and that cube is the one fired next.
TEST_F(LauncherPlay, ARightClickOverTheBoardSwapsTheCubes) {
  SaveProgress(2, 2);  // a level of three colours, where the first two cubes differ
  Start();
  ASSERT_TRUE(ToTheSavedLevel()) << TopName();
  QueuedLook before, swapped;
  const GCube* second = nullptr;
  const GCube* fired = nullptr;
  std::vector<Step> steps = {
      {"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(400, 420); }},
      {"MainForm", [&] { return BoardReady(); }, [&] {
         before = Front();
         second = Second();
         RightClick(400, 420);
       }},
      {"MainForm", [&] { return BoardReady(); }, [&] {
         swapped = Front();
         // Down the eighth column: the cube stops above the cluster, beside no cube of its colour.
         ClickCell(7, 0);
       }},
      {"MainForm", [&] { return BoardReady(); }, [&] { fired = Game()->GetLogicalSpace()->GetGrid()->CubeAt(7, 4); }},
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  ASSERT_TRUE(before.drawn);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(before.colour, second->GetColour());
  EXPECT_EQ(swapped.cube, second);
  EXPECT_EQ(swapped.colour, second->GetColour());
  EXPECT_TRUE(swapped.drawn && swapped.inPlace);
  EXPECT_EQ(fired, second);
  EXPECT_EQ(Front().cube, before.cube);
}

// A cube that runs off the board flies back into the launcher: as it lands
// the target cells of its colour flash, and it waits in front, at the pointer.
TEST_F(LauncherPlay, AReturningCubeLandsInFrontAndItsTargetsFlash) {
  SavePlayer();
  Start();
  const GCube* shot = nullptr;
  int flights = 0, landings = 0, glowAtLanding = -1;
  const GCube* frontAtLanding = nullptr;
  QueuedLook after;
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(400, 330); }},
      {"MainForm", [&] { return BoardReady(); }, [&] {
         shot = Front().cube;
         // Along the third row: nothing stops it before the reversed way on the far side.
         ClickCell(0, 2);
       }},
      // Watches every frame until the cube has landed and the board waits again.
      {"MainForm",
       [&] {
         const int now = static_cast<int>(Gun()->Flights().size());
         if (flights > 0 && now == 0) {
           ++landings;
           frontAtLanding = Gun()->Queue().empty() ? nullptr : Gun()->Queue().front();
           GCell* target = Game()->GetLogicalSpace()->GetGrid()->CellAt(3, 3);
           glowAtLanding = target && target->GetTwin() ? target->GetTwin()->GetGlow() : -1;
         }
         flights = now;
         return landings > 0 && BoardReady();
       },
       [&] { MovePointer(420, 370); }},
      {"MainForm", [&] { return BoardReady(); }, [&] { after = Front(); }},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(landings, 1);
  EXPECT_EQ(frontAtLanding, shot);
  // The blue target glows its flash.
  EXPECT_EQ(glowAtLanding, 6);
  EXPECT_EQ(after.cube, shot);
  EXPECT_TRUE(after.drawn && after.inPlace);
}

// An empty target cell's light goes out and comes up again now and then
// while the board waits for a shot, again and again: the cell on the screen
// darkens at each flash.
TEST_F(LauncherPlay, AnEmptyTargetFlashesAgainAndAgain) {
  SavePlayer();
  Start();
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {{"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(400, 330); }},
                             {"MainForm", [&] { return BoardReady(); }, [] {}}});
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  GCell* target = Game()->GetLogicalSpace()->GetGrid()->CellAt(3, 3);
  ASSERT_TRUE(target && target->GetKind() == kCellTarget && !target->IsOccupied());
  int ox = 0, oy = 0;
  Game()->GetVisualSpace()->GetOrigin(ox, oy);
  auto light = [&] {
    const std::vector<uint8_t> screen = hl::Screen();
    long sum = 0;
    for (int y = oy + 3 * 40; y < oy + 4 * 40; ++y)
      for (int x = ox + 3 * 40; x < ox + 4 * 40; ++x)
        for (int k = 0; k < 3; ++k) sum += screen[(static_cast<size_t>(y) * 800 + x) * 3 + k];
    return sum;
  };
  const long resting = light();
  // The level's flash delay is 10 s: the flash at the board's start comes
  // round again within 12 s.
  int flashes = 0;
  bool dark = false;
  Road()->watch = [&] {
    const bool now = light() < resting - 3000;
    if (now && !dark) ++flashes;
    dark = now;
  };
  RunFor(12000);
  Road()->watch = nullptr;
  EXPECT_GE(flashes, 1);
  EXPECT_TRUE(BoardReady());
}

// Each time a cube lands in the launcher its colour's targets flash, not only
// the first time: the blue target's glow is drawn brighter than its resting
// light just after each landing.
TEST_F(LauncherPlay, EveryLandingFlashesItsTargetsAgain) {
  SavePlayer();
  Start();
  int flights = 0, sinceLanding = -1;
  std::vector<int> brightest;  // the glow drawn just after each landing
  auto watchGlow = [&] {
    const int now = static_cast<int>(Gun()->Flights().size());
    if (flights > 0 && now == 0) {
      brightest.push_back(-1);
      sinceLanding = 0;
    }
    flights = now;
    if (sinceLanding < 0) return;
    GCell* target = Game()->GetLogicalSpace()->GetGrid()->CellAt(3, 3);
    auto* v = target ? dynamic_cast<GVCell*>(target->GetTwin()) : nullptr;
    const OClip* glow = v ? v->GetGlowClip() : nullptr;
    if (glow && glow->shownAtLastDraw) brightest.back() = std::max(brightest.back(), static_cast<int>(glow->lastOpacity));
    if (++sinceLanding > 12) sinceLanding = -1;
  };
  auto landed = [&](size_t n) {
    watchGlow();
    return brightest.size() == n && sinceLanding < 0 && BoardReady();
  };
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(400, 330); }},
      // Along the third row: nothing stops it before the reversed way on the far side.
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickCell(0, 2); }},
      {"MainForm", [&] { return landed(1); }, [&] { ClickCell(0, 2); }},
      {"MainForm", [&] { return landed(2); }, [] {}},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  ASSERT_EQ(brightest.size(), 2u);
  // At rest the glow is drawn at 120; a flash starts at 220.
  EXPECT_GE(brightest[0], 200);
  EXPECT_GE(brightest[1], 200);
}

// On the first stage's last level two of the three blue targets lie under
// blue cubes. Every swap of the launcher's two blue cubes flashes the blue
// targets, the occupied ones too, at each swap and not only the first: the
// occupied target's glow is drawn dimmed and then bright again after each.
TEST_F(LauncherPlay, EverySwapFlashesTheOccupiedTargetsAgain) {
  SaveProgress(3, 3);
  Start();
  ASSERT_TRUE(ToTheSavedLevel()) << TopName();
  GCell* target = Game()->GetLogicalSpace()->GetGrid()->CellAt(4, 3);
  ASSERT_TRUE(target && target->GetKind() == kCellTarget && target->IsOccupied());
  auto* v = dynamic_cast<GVCell*>(target->GetTwin());
  ASSERT_TRUE(v && v->GetGlowClip());
  struct Flash {
    int dimmest = 256, brightestAfter = -1;
  };
  std::vector<Flash> flashes;
  int sinceSwap = -1;
  // The glow as drawn in the frames after a swap.
  auto watched = [&](size_t swaps) {
    if (sinceSwap >= 0) {
      const OClip* glow = v->GetGlowClip();
      const int drawn = glow->shownAtLastDraw ? glow->lastOpacity : 0;
      Flash& f = flashes.back();
      if (drawn < f.dimmest) {
        f.dimmest = drawn;
        f.brightestAfter = -1;
      }
      f.brightestAfter = std::max(f.brightestAfter, drawn);
      if (++sinceSwap > 40) sinceSwap = -1;
    }
    return flashes.size() == swaps && sinceSwap < 0 && BoardReady();
  };
  auto swap = [&] {
    flashes.emplace_back();
    sinceSwap = 0;
    RightClick(400, 420);
  };
  std::vector<Step> steps = {
      {"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(400, 420); }},
      {"MainForm", [&] { return watched(0); }, swap},
      {"MainForm", [&] { return watched(1); }, swap},
      {"MainForm", [&] { return watched(2); }, swap},
      {"MainForm", [&] { return watched(3); }, [] {}},
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  ASSERT_EQ(flashes.size(), 3u);
  // At rest the glow is drawn at 220; a flash comes up from 120.
  for (size_t i = 0; i < flashes.size(); ++i) {
    EXPECT_LE(flashes[i].dimmest, 150) << "swap " << i;
    EXPECT_GE(flashes[i].brightestAfter, 200) << "swap " << i;
  }
}

// Cells and cubes fade in as a level starts: while a cell's or a cube's
// appearing is half done, drawn at about half its opacity, its place on the
// screen shows neither the bare floor nor the finished picture.
TEST_F(LauncherPlay, ALevelsCellsAndCubesFadeInAsItStarts) {
  SavePlayer();
  Start();
  std::vector<Step> steps = ToTheBoard();
  steps.back().act = [] {};  // the player goes on once the frames are watched
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  struct Seen {
    int opacity;  // as drawn; -1 when not drawn
    long light;
  };
  std::vector<Seen> cell, cube;
  // The middle of a board place, which a cell's stone and a cube's face cover whole.
  auto light = [](const std::vector<uint8_t>& screen, int left, int top) {
    long sum = 0;
    for (int y = top + 10; y < top + 30; ++y)
      for (int x = left + 10; x < left + 30; ++x)
        for (int k = 0; k < 3; ++k) sum += screen[(static_cast<size_t>(y) * 800 + x) * 3 + k];
    return sum;
  };
  Road()->watch = [&] {
    GGame* game = Game();
    if (!game || window_->GetTop() != game || !game->GetLogicalSpace()) return;
    GGrid* grid = game->GetLogicalSpace()->GetGrid();
    GCell* c = grid->CellAt(1, 1);
    GCube* b = grid->CubeAt(4, 3);
    auto* vc = c ? dynamic_cast<GVCell*>(c->GetTwin()) : nullptr;
    auto* vb = b ? dynamic_cast<GVCube*>(b->GetTwin()) : nullptr;
    if (!vc || !vb || !vc->GetClip() || !vb->GetClip()) return;
    int ox = 0, oy = 0;
    game->GetVisualSpace()->GetOrigin(ox, oy);
    const std::vector<uint8_t> screen = hl::Screen();
    const OClip* cc = vc->GetClip();
    const OClip* bc = vb->GetClip();
    cell.push_back({cc->shownAtLastDraw ? cc->lastOpacity : -1, light(screen, ox + 40, oy + 40)});
    cube.push_back({bc->shownAtLastDraw ? bc->lastOpacity : -1, light(screen, ox + 160, oy + 120)});
  };
  ASSERT_TRUE(ClickControl("btnPlay"));
  for (int i = 0; i < 60 && !BoardReady(); ++i) RunFor(250);
  RunFor(500);
  Road()->watch = nullptr;
  ASSERT_TRUE(BoardReady()) << TopName();
  for (const auto& [name, seen] : {std::pair{"cell", &cell}, std::pair{"cube", &cube}}) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(seen->empty());
    const Seen& full = seen->back();
    ASSERT_EQ(full.opacity, 255);
    const auto bare = std::find_if(seen->begin(), seen->end(), [](const Seen& s) { return s.opacity <= 0; });
    const auto half =
        std::find_if(seen->begin(), seen->end(), [](const Seen& s) { return s.opacity >= 96 && s.opacity <= 160; });
    ASSERT_NE(bare, seen->end()) << "never seen before it came";
    ASSERT_NE(half, seen->end()) << "never drawn half faded in";
    EXPECT_GT(std::abs(half->light - full.light), 3000) << "half faded in, drawn as the finished picture";
    EXPECT_GT(std::abs(half->light - bare->light), 3000) << "half faded in, drawn as nothing";
  }
}

// Cubes that run off the board fly back in front of the launcher's queue. The
// two after the front cube wait in sight beside the pointer, in their colours,
// and step aside with the launcher for the hint; any further one waits unseen.
TEST_F(LauncherPlay, TwoCubesWaitInSightBehindTheFrontAndNoMore) {
  SavePlayer();
  Start();
  std::vector<QueuedLook> three, inHint, afterHint, four;
  int hintFrames = 0;
  auto queued = [&](size_t n) { return BoardReady() && Gun()->Flights().empty() && Gun()->Queue().size() == n; };
  // Along the third row nothing stops a cube before the reversed way on the far side.
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(400, 330); }},
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickCell(0, 2); }},
      {"MainForm", [&] { return queued(3); }, [&] { MovePointer(420, 370); }},
      {"MainForm", [&] { return queued(3); }, [&] {
         three = Behind();
         ClickFormControl("btnHint");
       }},
      // The launcher steps aside for the hint, and comes back.
      {"MainForm", [&] { return Game()->GetLogicalSpace()->GetState() == kGameHint && ++hintFrames > 2; }, [&] {
         inHint = Behind();
         RightClick(420, 370);
       }},
      {"MainForm", [&] { return queued(3); }, [&] {
         afterHint = Behind();
         ClickCell(0, 2);
       }},
      // The next cube goes the same way while the last one is still flying back.
      {"MainForm", [&] { return BoardReady() && !Gun()->Flights().empty(); }, [&] { ClickCell(0, 2); }},
      // Seen as the last one lands, the pointer at rest.
      {"MainForm", [&] { return queued(4); }, [&] { four = Behind(); }},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName() << " with " << Gun()->Queue().size() << " queued";
  ASSERT_EQ(three.size(), 2u);
  ASSERT_EQ(four.size(), 3u);
  for (const std::vector<QueuedLook>* looks : {&three, &four})
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE((*looks)[i].drawn) << looks->size() + 1 << " queued, cube " << i + 2;
      EXPECT_TRUE((*looks)[i].inPlace) << looks->size() + 1 << " queued, cube " << i + 2;
    }
  EXPECT_FALSE(four[2].seen);
  // The third cube leaves and returns with the launcher.
  ASSERT_EQ(inHint.size(), 2u);
  ASSERT_EQ(afterHint.size(), 2u);
  EXPECT_FALSE(inHint[1].seen);
  EXPECT_TRUE(afterHint[1].drawn && afterHint[1].inPlace);
}

// Where the pointer goes while a shot flies: over two launch cells, and then
// off the board or not.
struct PointerWhileAShotFlies {
  const char* name;
  bool leavesTheBoard;
};
void PrintTo(const PointerWhileAShotFlies& c, std::ostream* os) { *os << c.name; }

class LauncherWhileAShotFlies : public LauncherPlay, public ::testing::WithParamInterface<PointerWhileAShotFlies> {
 protected:
  void CellCentre(int column, int row, int& x, int& y) const {
    Game()->GetVisualSpace()->GetOrigin(x, y);
    x += 40 * column + 20;
    y += 40 * row + 20;
  }
  // The front cube was drawn standing on the cell, not beside the pointer.
  bool FrontOnCell(int column, int row) const {
    const GCube* front = Gun()->Queue().empty() ? nullptr : Gun()->Queue().front();
    auto* v = front ? dynamic_cast<GVCube*>(front->GetTwin()) : nullptr;
    const OClip* clip = v ? v->GetClip() : nullptr;
    if (!clip || !clip->shownAtLastDraw) return false;
    int x = 0, y = 0;
    CellCentre(column, row, x, y);
    const ORect& r = clip->lastScreenRect;
    return std::abs((r.left + r.right) / 2 - x) <= 3 && std::abs((r.top + r.bottom) / 2 - y) <= 3;
  }
  GVGun* Launcher() const { return dynamic_cast<GVGun*>(Gun()->GetVisual()); }
};

// While the shot flies the launcher stays in its shooting state and puts no
// cube on the launch cells the pointer passes. Once the shot has ended, with
// no further pointer move, the next cube stands on the launch cell under the
// pointer and a click there fires it, or, with the pointer off the board,
// waits beside the pointer.
TEST_P(LauncherWhileAShotFlies, TheLauncherFollowsThePointerOnceTheShotHasEnded) {
  const PointerWhileAShotFlies& c = GetParam();
  SavePlayer();
  Start();
  int lastX = 0, lastY = 0;
  int watched = 0, shootingFrames = 0, onAPassedCell = 0;
  int stateAfter = -1, overBoardAfter = -1;
  bool onCellAfter = false, fired = false;
  QueuedLook after;
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); }, [&] { MovePointer(400, 330); }},
      // The first shot starts the clock; the second one is shot from the
      // launch cell the launcher stands on.
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickCell(0, 4); }},
      {"MainForm", [&] { return BoardReady(); }, [&] {
         ClickCell(12, 4);
         int x = 0, y = 0;
         CellCentre(0, 2, x, y);
         MovePointer(x, y);
         CellCentre(3, 0, lastX, lastY);
         MovePointer(lastX, lastY);
         if (c.leavesTheBoard) {
           Game()->GetVisualSpace()->GetOrigin(lastX, lastY);
           lastX -= 20;
           lastY += 200;
           MovePointer(lastX, lastY);
         }
       }},
      // Every frame of the flight after the pointer's last move.
      {"MainForm",
       [&] {
         int px = 0, py = 0;
         Launcher()->GetPointer(px, py);
         if (Gun()->GetState() == kGunRecharge && px == lastX && py == lastY) {
           ++watched;
           shootingFrames += Launcher()->GetState() == kVGunShooting;
           onAPassedCell += FrontOnCell(0, 2) || FrontOnCell(3, 0);
         }
         return BoardReady();
       },
       [&] {
         stateAfter = Launcher()->GetState();
         overBoardAfter = Launcher()->IsOverBoard();
         onCellAfter = FrontOnCell(3, 0);
         after = Front();
         // A click where the pointer rests, without a move.
         if (!c.leavesTheBoard) {
           hl::PushEvent(hl::MouseEvent(platform::EventType::MouseDown, lastX, lastY));
           hl::PushEvent(hl::MouseEvent(platform::EventType::MouseUp, lastX, lastY));
         }
       }},
      {"MainForm",
       [&] {
         fired |= Game()->GetLogicalSpace()->GetState() == kGameShotInFlight;
         return BoardReady();
       },
       [] {}},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  ASSERT_GT(watched, 0);
  EXPECT_EQ(shootingFrames, watched);
  EXPECT_EQ(onAPassedCell, 0);
  EXPECT_NE(stateAfter, kVGunShooting);
  EXPECT_TRUE(after.drawn);
  if (c.leavesTheBoard) {
    EXPECT_EQ(overBoardAfter, 0);
    EXPECT_TRUE(after.inPlace);
    EXPECT_FALSE(fired);
  } else {
    EXPECT_EQ(overBoardAfter, 1);
    EXPECT_TRUE(onCellAfter);
    EXPECT_TRUE(fired);
  }
}

INSTANTIATE_TEST_SUITE_P(PointerPaths, LauncherWhileAShotFlies,
                         ::testing::Values(PointerWhileAShotFlies{"OverLaunchCells", false},
                                           PointerWhileAShotFlies{"OverLaunchCellsThenOffTheBoard", true}),
                         ld_test::NameBy<&PointerWhileAShotFlies::name>());

// Restart from the pause menu, in each kind of game: the player has shot a
// cube onto the first board, opens the pause menu with Escape and restarts
// (a normal game asks first and takes a life for it). The player is on the
// board again, the level from its start (the shot cube gone), and the pause
// menu has gone with nothing else closed.
struct RestartCase {
  const char* name;
  const char* modeButton;
  bool asks;       // the question before a restart that costs a life
  int livesAfter;  // the lives word of the progress block after the restart
};

class RestartFromThePauseMenu : public ScreenRoad, public ::testing::WithParamInterface<RestartCase> {
 protected:
  int CubesOnBoard() const {
    GGrid* grid = Game()->GetLogicalSpace()->GetGrid();
    int cubes = 0;
    for (int i = 0; i < grid->GetWidth() * grid->GetHeight(); ++i) cubes += grid->CubeAt(i) != nullptr;
    return cubes;
  }
};

TEST_P(RestartFromThePauseMenu, ReplaysTheLevelOnTheBoard) {
  const RestartCase& c = GetParam();
  SavePlayer();
  Start();
  int cubesAtStart = -1, cubesAfter = -1, levelAfter = -1, dialogsBefore = -1, dialogsAfter = -1;
  std::vector<Step> steps = ToTheBoard(c.modeButton);
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); },
       [&] {
         cubesAtStart = CubesOnBoard();
         dialogsBefore = window_->GetCount();
         ClickCell(0, 4);
       }},
      {"MainForm", [&] { return BoardReady() && CubesOnBoard() == cubesAtStart + 1; },
       [&] { Key(vk::Escape, 0x1B); }},
      {"LocalMenu", nullptr, [&] { ClickControl("btnRestart"); }},
  });
  if (c.asks) steps.push_back({"ConfirmRestart", nullptr, [&] { ClickControl("btnOk"); }});
  steps.push_back({"MainForm", [&] { return BoardReady() && CubesOnBoard() == cubesAtStart; },
                   [&] {
                     cubesAfter = CubesOnBoard();
                     levelAfter = Game()->GetLevelIndex();
                   }});
  const std::vector<std::string> visited = Walk(steps);
  ASSERT_EQ(visited.size(), steps.size()) << "stuck before " << steps[visited.size() < steps.size() ? visited.size() : 0].screen
                                          << " with " << TopName() << " on top";
  // A while later the board is still the player's.
  RunFor(2000);
  dialogsAfter = window_->GetCount();
  EXPECT_TRUE(BoardReady()) << TopName();
  EXPECT_EQ(cubesAfter, cubesAtStart);
  EXPECT_EQ(levelAfter, 0);
  EXPECT_EQ(dialogsAfter, dialogsBefore);
  GProfile* profile = Globals()->GetOptions()->GetActiveProfile();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->state.progress[GPlayerState::kProgressLives], c.livesAfter);
}

INSTANTIATE_TEST_SUITE_P(KindsOfGame, RestartFromThePauseMenu,
                         ::testing::Values(RestartCase{"Normal", "btnNormalMode", true, 2},
                                           RestartCase{"Relaxed", "btnRelaxMode", false, 3},
                                           RestartCase{"Timed", "btnTimedMode", false, 3}),
                         ld_test::NameBy<&RestartCase::name>());

// A player saved on the first level of the second stage with her last life
// lets its clock run out. The map then counts down to the game-over page; a
// click on the map meanwhile only hurries it: the game-over page comes at
// once, then the top scores, and no story page on the way.
TEST_F(ScreenRoad, AClickOnTheMapHurriesTheGameOverAlongItsOwnRoad) {
  constexpr int kSecondStage = 4;
  SaveProgress(kSecondStage, kSecondStage, 1);
  Start();
  int levelPlayed = -1;
  uint32_t clickedAt = 0, gameOverAt = 0;
  std::vector<std::string> after;
  std::vector<Step> steps = ToTheMap(true);
  steps.insert(steps.end(), {
      {"MainForm", [&] { return BoardReady(); },
       [&] {
         levelPlayed = Game()->GetLevelIndex();
         waitOnTheBoard_ = true;
       }},
      // The clock runs out; the map comes back without its continue button.
      {"Map", [&] { return Control("btnContinue")->IsHidden() != 0; },
       [&] {
         clickedAt = hl::NowMs();
         Click(400, 40);
       }},
  });
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(levelPlayed, kSecondStage);
  // The pages that follow the click, each once, until the top scores.
  Road()->watch = [&] {
    GDialog* top = window_->GetTop();
    if (!top || !top->IsNormal() || (!after.empty() && after.back() == "TopOver")) return;
    const std::string name = top->GetName().ToUTF8();
    if (name == "Map" || (!after.empty() && after.back() == name)) return;
    after.push_back(name);
    if (name == "GameOver") gameOverAt = hl::NowMs();
    Click(400, 300);
  };
  for (int i = 0; i < 60 && (after.empty() || after.back() != "TopOver"); ++i) RunFor(500);
  Road()->watch = nullptr;
  EXPECT_EQ(after, (std::vector<std::string>{"GameOver", "TopOver"}));
  // The level's wait before the page is 500 frames; the click cut it short.
  EXPECT_LT(gameOverAt - clickedAt, 3000u);
}

// The second level's clock: once its last minute runs, the time bar
// lights up again and again, each time rising to its brightest and fading
// back, and only where the bar still shows: the part of the bar the time has
// used stays dark.
TEST_F(ScreenRoad, TheTimeBarFlashesOverItsFilledPartInTheLastMinute) {
  SaveProgress(1, 0);
  Start();
  constexpr int kFrames = 160;
  std::vector<int> filled, passed;
  int level = -1, barValue = -1;
  // The sum of the colour bytes on the screen at a point.
  auto Brightness = [](const std::vector<uint8_t>& screen, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * 800 + x) * 3;
    return screen[at] + screen[at + 1] + screen[at + 2];
  };
  Road()->watch = [&] {
    GDialog* top = window_->GetTop();
    if (!top || !top->IsNormal()) return;
    const WString name = top->GetName();
    if (name == WString("MainMenu")) ClickControl("btnPlay");
    else if (name == WString("SelectGame")) ClickControl("btnNormalMode");
    else if (name == WString("Map")) ClickControl("btnContinue");
    else if (name == WString("PreStory")) Key(vk::Return, 0x0D);
    if (!BoardReady() || static_cast<int>(filled.size()) >= kFrames) return;
    auto* bar = dynamic_cast<GProgressBar*>(FormControl("pbTime"));
    auto* look = bar ? dynamic_cast<GStProgressBarAnimator*>(bar->GetAnimator()) : nullptr;
    if (!look || !look->GetBarBitmap()) return;
    level = Game()->GetLevelIndex();
    // The pointer rests on the board, away from the bar.
    if (filled.empty()) hl::PushEvent(hl::MouseEvent(platform::EventType::MouseMove, 400, 300));
    // A fifth of the minute gone: the bar's right end is dark. The player
    // waits till then, the minutes before the last one quickly.
    if (bar->GetProgress() > 48) {
      if (bar->GetProgress() > 60) WaitOnTheBoard();
      return;
    }
    barValue = bar->GetProgress();
    const GBarPoint at = look->GetBarPos();
    const int y = at.y + look->GetBarBitmap()->height / 2;
    const std::vector<uint8_t> screen = hl::Screen();
    filled.push_back(Brightness(screen, at.x + 10, y));
    passed.push_back(Brightness(screen, at.x + look->GetBarBitmap()->width - 6, y));
  };
  for (int i = 0; i < 600 && static_cast<int>(filled.size()) < kFrames; ++i) RunFor(500);
  Road()->watch = nullptr;
  ASSERT_EQ(static_cast<int>(filled.size()), kFrames) << TopName() << " level " << level;
  EXPECT_EQ(level, 1);
  EXPECT_GT(barValue, 0);
  // The bar at rest is its darkest look; every flash rises to a peak and
  // falls back to it.
  const int rest = *std::min_element(filled.begin(), filled.end());
  int flashes = 0, brightest = rest;
  for (int i = 0; i < kFrames;) {
    if (filled[i] == rest) {
      ++i;
      continue;
    }
    int j = i;
    while (j + 1 < kFrames && filled[j + 1] >= filled[j] && filled[j + 1] != rest) ++j;
    const int peak = j;
    while (j + 1 < kFrames && filled[j + 1] <= filled[j] && filled[j + 1] != rest) ++j;
    const bool whole = i > 0 && j + 1 < kFrames;
    if (whole) {
      ++flashes;
      EXPECT_GT(peak - i, 2) << "a flash at frame " << i << " does not rise";
      EXPECT_GT(j - peak, 2) << "a flash at frame " << i << " does not fade";
      EXPECT_EQ(filled[j + 1], rest) << "a flash at frame " << i << " does not end at rest";
    }
    brightest = std::max(brightest, filled[peak]);
    i = j + 1;
  }
  EXPECT_GE(flashes, 2);
  EXPECT_GT(brightest, rest + 150);
  // The used part never lights up.
  EXPECT_EQ(std::count(passed.begin(), passed.end(), passed.front()), kFrames);
}

// What the side panel shows in each kind of game once the board is ready: the
// relaxed game has no clock, so neither the bar nor anything naming time; the
// timed game adds its whole game's seconds, three digits with their unit.
struct PanelCase {
  const char* name;
  const char* modeButton;
  bool barShown;
  std::vector<std::string> texts;
};

class PanelPerKindOfGame : public ScreenRoad, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelPerKindOfGame, ShowsTheTextsOfItsKind) {
  SavePlayer();
  Start();
  std::vector<std::string> texts;
  int barShown = -1, hourglassShown = -1;
  std::vector<Step> steps = ToTheBoard(GetParam().modeButton);
  steps.push_back({"MainForm", [&] { return BoardReady(); },
                   [&] {
                     std::function<void(GBaseControl*)> visit = [&](GBaseControl* c) {
                       if (auto* group = dynamic_cast<GBaseGroupControl*>(c))
                         for (uint16_t i = 0; i < group->GetChildCount(); ++i)
                           visit(group->GetChildAt(static_cast<int16_t>(i)));
                       std::string text = DrawnText(c);
                       if (text.size() == 3 && std::all_of(text.begin(), text.end(), ::isdigit)) text = "ddd";
                       if (!text.empty()) texts.push_back(text);
                     };
                     visit(FormControl("cntPanel"));
                     auto* bar = dynamic_cast<GStProgressBarAnimator*>(FormControl("pbTime")->GetAnimator());
                     barShown = bar->GetPart(1)->shownAtLastDraw;
                     hourglassShown = bar->GetPart(4)->shownAtLastDraw;
                   }});
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(texts, GetParam().texts);
  EXPECT_EQ(barShown, GetParam().barShown ? 1 : 0);
  EXPECT_EQ(hourglassShown, GetParam().barShown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    KindsOfGame, PanelPerKindOfGame,
    ::testing::Values(PanelCase{"Normal", "btnNormalMode", true, {"Targets", "01", "Score", "0", "Lives", "3"}},
                      PanelCase{"Relaxed", "btnRelaxMode", false, {"Targets", "01", "Score", "0", "Lives", "3"}},
                      PanelCase{"Timed", "btnTimedMode", true, {"Targets", "01", "Score", "0", "Game time", "ddd", "s"}}),
    ld_test::NameBy<&PanelCase::name>());

// The in-game menu's title stands centred over its buttons.
TEST_F(ScreenRoad, ThePauseMenusTitleStandsCentredOverItsButtons) {
  SavePlayer();
  Start();
  ORect title = kEmptyRect, button;
  std::string text;
  std::vector<Step> steps = ToTheBoard();
  steps.insert(steps.end(), {{"MainForm", [&] { return BoardReady(); }, [&] { ClickFormControl("btnMenu"); }},
                             {"LocalMenu", nullptr, [&] {
                                text = DrawnText(Control("lblTitle"), &title);
                                button = Control("btnResume")->GetAnimator()->GetRect();
                              }}});
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(text, "Paused");
  EXPECT_NEAR(title.left + title.right, button.left + button.right, 4);
}

// The game choice says what each kind of game means, on a line beside its
// button: drawn whole inside the panel, clear of every button and of the
// other lines.
TEST_F(ScreenRoad, TheGameChoiceSaysWhatEachKindOfGameMeansBesideItsButton) {
  SavePlayer();
  Start();
  struct Mode {
    const char* button;
    const char* label;
    std::string want, text;
    ORect box, buttonRect;
  };
  std::vector<Mode> modes = {
      {"btnNormalMode", "lblNormalMode", "Levels are timed: watch\\nthe bar. Three lives.", "", kEmptyRect, {}},
      {"btnRelaxMode", "lblRelaxMode", "No clock: take all the\\ntime you need.", "", kEmptyRect, {}},
      {"btnTimedMode", "lblTimedMode", "Levels are timed, and\\nso is the whole game.", "", kEmptyRect, {}}};
  ORect panel{}, back{};
  std::vector<Step> steps = {{"MainMenu", nullptr, [&] { ClickControl("btnPlay"); }},
                             {"SelectGame", nullptr, [&] {
                                panel = Control("Background")->GetAnimator()->GetRect();
                                back = Control("btnBack")->GetAnimator()->GetRect();
                                for (Mode& m : modes) {
                                  m.text = DrawnText(Control(m.label), &m.box);
                                  m.buttonRect = Control(m.button)->GetAnimator()->GetRect();
                                }
                              }}};
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  auto Meet = [](const ORect& a, const ORect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
  };
  for (size_t i = 0; i < modes.size(); ++i) {
    const Mode& m = modes[i];
    EXPECT_EQ(m.text, m.want) << m.label;
    ASSERT_FALSE(IsEmptyRect(m.box)) << m.label;
    EXPECT_TRUE(m.box.left >= panel.left + 10 && m.box.right <= panel.right - 10 && m.box.top >= panel.top + 10 &&
                m.box.bottom <= panel.bottom - 10)
        << m.label << " runs out of the panel";
    // Beside its own button: right of it, level with it.
    EXPECT_GT(m.box.left, m.buttonRect.right) << m.label;
    EXPECT_TRUE(m.box.top <= m.buttonRect.bottom && m.box.bottom >= m.buttonRect.top) << m.label;
    EXPECT_FALSE(Meet(m.box, back)) << m.label;
    for (size_t j = 0; j < modes.size(); ++j) {
      EXPECT_FALSE(Meet(m.box, modes[j].buttonRect)) << m.label << " over " << modes[j].button;
      if (j != i) {
        EXPECT_FALSE(Meet(m.box, modes[j].box)) << m.label << " over " << modes[j].label;
      }
    }
  }
}

// A player without a score opens the top scores: the table has no row, yet
// its column titles stand over its three columns, each inside its own.
TEST_F(ScreenRoad, AnEmptyTopScoreTableStillShowsItsColumnTitles) {
  SavePlayer();
  Start();
  int rows = -1;
  std::vector<std::string> titles;
  std::vector<std::string> misplaced;
  std::vector<Step> steps = {{"MainMenu", nullptr, [&] { ClickControl("btnTopScores"); }},
                             {"TopScores", nullptr, [&] {
                                auto* list = dynamic_cast<GListBox*>(Control("lstTopScores"));
                                ASSERT_TRUE(list);
                                rows = list->GetColumn(0)->GetItemCount();
                                const char* const names[3] = {"lblRankTitle", "lblNameTitle", "lblScoreTitle"};
                                for (uint16_t i = 0; i < 3; ++i) {
                                  ORect drawn;
                                  titles.push_back(DrawnText(Control(names[i]), &drawn));
                                  const ORect column = list->GetColumn(i)->GetAnimator()->GetRect();
                                  // Over the column: inside its width, just above its first row.
                                  if (drawn.left < column.left || drawn.right > column.right ||
                                      drawn.bottom > column.top || drawn.bottom < column.top - 30)
                                    misplaced.push_back(names[i]);
                                }
                              }}};
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(titles, (std::vector<std::string>{"Rank", "Name", "Score"}));
  EXPECT_TRUE(misplaced.empty()) << ::testing::PrintToString(misplaced);
  EXPECT_TRUE(textsOutside_.empty()) << ::testing::PrintToString(textsOutside_);
}

// A table of results, the player's own last result among them: on the
// top-score screen every row's rank, name and score stand on that row's
// stripe of the panel, whole, and the bar marking the player's result lies
// under her row, from a short table to a full one of fifteen-letter names.
struct ScoreTable {
  const char* name;
  int entries, own;
};

class TopScoreRows : public ScreenRoad, public ::testing::WithParamInterface<ScoreTable> {};

TEST_P(TopScoreRows, EveryRowStandsOnItsStripeAndTheMarkOnTheOwnRow) {
  const ScoreTable& table = GetParam();
  GTopScores scores;
  std::vector<std::string> names;
  for (int i = 0; i < table.entries; ++i) {
    names.push_back(i == table.own ? std::string("Wren")
                                   : std::string(table.entries == 10 ? "Bartholomewsson" : "Ash").substr(0, 15 - i));
    ASSERT_TRUE(scores.AddResult(0, static_cast<uint32_t>(2000000000 - 190000000 * i), WString(names.back().c_str())));
  }
  std::filesystem::create_directories(ProfileFolder());
  ASSERT_TRUE(scores.Save(ProfileFolder().c_str()));
  {
    GOptions saved;
    ASSERT_TRUE(saved.AddProfile(WString("Wren")));
    ASSERT_TRUE(saved.SelectProfile(0));
    saved.GetActiveProfile()->lastScore = static_cast<int32_t>(scores.GetEntry(0, table.own)->GetScore());
    ASSERT_TRUE(saved.Save(ProfileFolder().c_str()));
  }
  Start();
  std::vector<std::string> items, misplaced, marks, stripes;
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnTopScores"); }},
      {"TopScores", nullptr, [&] {
         auto* list = dynamic_cast<GListBox*>(Control("lstTopScores"));
         ASSERT_TRUE(list);
         int top = -1, left = -1, rowH = 0;
         for (uint16_t c = 0; c < 3; ++c) {
           auto* column = dynamic_cast<GStBmpTextColumn*>(list->GetColumn(c));
           auto* look = column ? dynamic_cast<GStBmpTextColumnAnimator*>(column->GetAnimator()) : nullptr;
           ASSERT_TRUE(look && look->GetString());
           top = look->GetRect().top;
           if (c == 0) left = look->GetRect().left;
           rowH = look->GetItemHeight();
           // The glyphs in the order of the rows' characters (no spaces in them).
           GString* text = look->GetString();
           int glyph = 0;
           for (int row = 0; row < column->GetItemCount(); ++row) {
             const std::string item = column->GetItem(static_cast<int16_t>(row)).ToUTF8();
             items.push_back(item);
             bool off = false;
             for (size_t k = 0; k < item.size(); ++k, ++glyph) {
               const OClip* clip = glyph < text->GetGlyphsUsed() ? text->GetGlyphClip(glyph) : nullptr;
               const ORect r = clip ? clip->screenRect : ORect{0, -1, 0, -1};
               if (!off && (!clip || !clip->shownAtLastDraw || r.top < top + row * rowH ||
                            r.bottom >= top + (row + 1) * rowH)) {
                 off = true;
                 misplaced.push_back(item + " in row " + std::to_string(row + 1) + " at " + std::to_string(r.top) +
                                     ".." + std::to_string(r.bottom));
               }
             }
           }
           // The mark: this column's part of the bar, on the own row.
           const OClip& frame = look->GetFrameClip();
           const ORect& f = frame.screenRect;
           if (!frame.shownAtLastDraw || f.top != top + table.own * rowH || f.bottom != f.top + rowH - 1)
             marks.push_back(std::to_string(c) + ": " + std::to_string(f.top) + ".." + std::to_string(f.bottom));
         }
         // The panel's stripes change where the rows do and nowhere else: down
         // the table's left margin, beside the text and the mark.
         const std::vector<uint8_t> screen = hl::Screen();
         const int x = left - 3;
         auto at = [&](int y) {
           const uint8_t* p = &screen[(static_cast<size_t>(y) * 800 + x) * 3];
           return p[0] + p[1] + p[2];
         };
         for (int y = top + 1; y < top + 10 * rowH; ++y) {
           const bool edge = (y - top) % rowH == 0;
           const int step = std::abs(at(y) - at(y - 1));
           if (edge ? step < 6 : step > 3) stripes.push_back(std::to_string(y) + (edge ? " no edge" : " edge"));
         }
       }}};
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(items.size(), static_cast<size_t>(3 * table.entries));
  EXPECT_TRUE(misplaced.empty()) << ::testing::PrintToString(misplaced);
  EXPECT_TRUE(marks.empty()) << ::testing::PrintToString(marks);
  EXPECT_TRUE(stripes.empty()) << ::testing::PrintToString(stripes);
}

const ScoreTable kScoreTables[] = {{"two results, the second own", 2, 1}, {"a full table, the seventh own", 10, 6}};
INSTANTIATE_TEST_SUITE_P(Tables, TopScoreRows, ::testing::ValuesIn(kScoreTables), ld_test::NameBy<&ScoreTable::name>());

// The mark is the player's own: her row of the normal game's table is
// marked, across the row's whole stripe, the rules between the columns in
// sight; the relaxed game's table, where she has no result, shows no mark on
// anybody's row; back in the normal game her row is marked again.
TEST_F(ScreenRoad, TheTopScoresMarkShowsOnlyOnThePlayersOwnRow) {
  GTopScores scores;
  for (int i = 0; i < 10; ++i) {
    const uint32_t score = static_cast<uint32_t>(10000 - 500 * i);
    const std::string other = "Player 0" + std::to_string(i);
    ASSERT_TRUE(scores.AddResult(0, score, WString(i == 7 ? "Nina" : other.c_str())));
    ASSERT_TRUE(scores.AddResult(1, score, WString(other.c_str())));
  }
  std::filesystem::create_directories(ProfileFolder());
  ASSERT_TRUE(scores.Save(ProfileFolder().c_str()));
  {
    GOptions saved;
    ASSERT_TRUE(saved.AddProfile(WString("Nina")));
    ASSERT_TRUE(saved.SelectProfile(0));
    saved.GetActiveProfile()->lastScore = static_cast<int32_t>(scores.GetEntry(0, 7)->GetScore());
    ASSERT_TRUE(saved.Save(ProfileFolder().c_str()));
  }
  Start();
  // The rows the columns' marks were drawn on, "-" for a column without one.
  auto marks = [&] {
    std::string rows;
    auto* list = dynamic_cast<GListBox*>(Control("lstTopScores"));
    for (uint16_t c = 0; list && c < 3; ++c) {
      auto* look = dynamic_cast<GStBmpTextColumnAnimator*>(list->GetColumn(c)->GetAnimator());
      const OClip& frame = look->GetFrameClip();
      rows += frame.shownAtLastDraw
                  ? std::to_string((frame.lastScreenRect.top - look->GetRect().top) / look->GetItemHeight() + 1)
                  : std::string("-");
    }
    return rows;
  };
  // Along the top line of the marked eighth row, against the same line of
  // the sixth (striped alike) and the seventh (plain): where the stripe
  // runs, the mark shows, but for the rules, which show as on any row.
  std::vector<std::string> unmarked;
  int striped = 0, rules = 0;
  auto markSpan = [&] {
    auto* list = dynamic_cast<GListBox*>(Control("lstTopScores"));
    auto* look = list ? dynamic_cast<GStBmpTextColumnAnimator*>(list->GetColumn(0)->GetAnimator()) : nullptr;
    auto* last = list ? dynamic_cast<GStBmpTextColumnAnimator*>(list->GetColumn(2)->GetAnimator()) : nullptr;
    ASSERT_TRUE(look && last);
    const std::vector<uint8_t> screen = hl::Screen();
    const int top = look->GetRect().top, rowH = look->GetItemHeight();
    const uint32_t mark = look->GetFrameColor();
    auto at = [&](int row, int x) {
      const uint8_t* p = &screen[(static_cast<size_t>(top + row * rowH + 1) * 800 + x) * 3];
      return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    };
    auto differ = [](uint32_t a, uint32_t b) {
      int d = 0;
      for (int k = 0; k < 24; k += 8) d += std::abs(static_cast<int>((a >> k) & 0xFF) - static_cast<int>((b >> k) & 0xFF));
      return d > 6;
    };
    // Across the table and a little beyond it on either side, inside the panel.
    for (int x = look->GetRect().left - 30; x <= last->GetRect().right + 30; ++x) {
      // A rule: a line of one pixel on the plain row, as on the striped one.
      const bool rule = differ(at(6, x), at(6, x - 1)) && differ(at(6, x), at(6, x + 1)) && !differ(at(5, x), at(6, x));
      if (!rule && !differ(at(5, x), at(6, x))) continue;  // no stripe here
      ++striped;
      rules += rule ? 1 : 0;
      if (rule ? differ(at(7, x), at(5, x)) : differ(at(7, x), mark)) unmarked.push_back(std::to_string(x));
    }
  };
  std::string normal, relaxed, normalAgain;
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnTopScores"); }},
      {"TopScores", nullptr, [&] {
         normal = marks();
         markSpan();
         ClickControl("btnNext");
       }},
      {"TopScores", nullptr, [&] {
         relaxed = marks();
         ClickControl("btnPrev");
       }},
      {"TopScores", nullptr, [&] { normalAgain = marks(); }},
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(normal, "888");
  EXPECT_GT(striped, 300);
  EXPECT_EQ(rules, 2);
  EXPECT_TRUE(unmarked.empty()) << "the mark leaves " << unmarked.size() << " of " << striped
                                << " striped places: " << ::testing::PrintToString(unmarked);
  EXPECT_EQ(relaxed, "---");
  EXPECT_EQ(normalAgain, "888");
}

// The lines the screens centre stand centred: the welcome over the menu's
// buttons, and the page's title and hint over each other, from the main
// menu through a won first level to the page before the story.
TEST_F(ScreenRoad, TheWelcomeAndThePagesHintStandCentred) {
  SavePlayer();
  Start();
  ORect welcome = kEmptyRect, play, title = kEmptyRect, hint = kEmptyRect;
  std::string welcomeText, hintText;
  int levelPlayed = -1;
  std::vector<Step> steps = {{"MainMenu", nullptr, [&] {
                                welcomeText = DrawnText(Control("lblWelcome"), &welcome);
                                play = Control("btnPlay")->GetAnimator()->GetRect();
                              }}};
  for (const Step& s : ToTheBoard()) steps.push_back(s);
  for (const Step& s : WinOneShotLevel(levelPlayed)) steps.push_back(s);
  steps.push_back({"PreStory", nullptr, [&] {
                     DrawnText(Control("lblTitle"), &title);
                     hintText = DrawnText(Control("lblHint"), &hint);
                   }});
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(welcomeText, "Welcome, Ann!");
  EXPECT_NEAR(welcome.left + welcome.right, play.left + play.right, 4);
  EXPECT_EQ(hintText, "Click to go on");
  EXPECT_FALSE(IsEmptyRect(title));
  EXPECT_NEAR(hint.left + hint.right, title.left + title.right, 4);
}
