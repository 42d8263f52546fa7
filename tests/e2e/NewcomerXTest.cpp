// A newcomer under a real X server, with real pointer and key events
// (xdotool): types a name, then plays in each kind of game from the main
// menu. On the first board a shot leaves the launcher showing at the pointer
// the cube that waited behind, and a shot down the target's column wins the
// level; on the second board, of three colours, a right-click puts the cube
// behind in front. In the relaxed game the pause menu's Restart keeps the
// player on the board. The pictures stay in the build folder
// ("screenshots/newcomer_NN_name.ppm") for a person to look at.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

using namespace e2e;

// The cube colours of the sample pictures: blue, green, red, yellow, orange, pink.
constexpr int kCubeColours = 6;
constexpr int kCubeRgb[kCubeColours] = {0x3070E0, 0x30B050, 0xD83838, 0xE8D040, 0xF08828, 0xF070B8};
const char* const kColourNames[kCubeColours] = {"blue", "green", "red", "yellow", "orange", "pink"};

int Hue(int rgb) {
  const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi == lo) return -1;
  int h = hi == r ? 60 * (g - b) / (hi - lo) : hi == g ? 120 + 60 * (b - r) / (hi - lo) : 240 + 60 * (r - g) / (hi - lo);
  return (h + 360) % 360;
}

// The cube colour that most of the block shows, lit or shaded, or -1 when no
// colour fills most of it (the floor's muted stones, an arrow, the cursor).
int CubeColour(const std::vector<unsigned long>& pixels) {
  int count[kCubeColours] = {};
  for (unsigned long p : pixels) {
    const int rgb = static_cast<int>(p & 0xFFFFFF);
    const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    if (std::max({r, g, b}) - std::min({r, g, b}) < 80) continue;
    const int h = Hue(rgb);
    for (int c = 0; c < kCubeColours; ++c) {
      const int d = std::abs(h - Hue(kCubeRgb[c]));
      if (std::min(d, 360 - d) <= 10) ++count[c];
    }
  }
  const int best = static_cast<int>(std::max_element(count, count + kCubeColours) - count);
  return count[best] * 10 >= static_cast<int>(pixels.size()) * 6 ? best : -1;
}

std::string ColourName(int c) { return c >= 0 && c < kCubeColours ? kColourNames[c] : "none"; }

// The sample layout: the board's 13 x 13 cells of 40 pixels from (140, 60);
// the pointer rests over an empty floor cell of both boards.
constexpr int kBoardX = 140, kBoardY = 60, kCell = 40;
constexpr int kRestX = 420, kRestY = 420;
// Away from every control.
constexpr int kAsideX = 790, kAsideY = 590;

struct Point {
  int x, y;
};
Point CellCentre(int column, int row) { return {kBoardX + kCell * column + kCell / 2, kBoardY + kCell * row + kCell / 2}; }
// The middle of a cell's face.
Block CellMiddle(int column, int row) { return {kBoardX + kCell * column + 12, kBoardY + kCell * row + 12, 16, 16}; }

// A kind of game: its button on the select-game screen and whether the player
// restarts it from the pause menu.
struct Mode {
  const char* name;
  int buttonY;
  bool restart;
};

class Newcomer : public GameOnX {
 protected:
  std::vector<unsigned long> Picture() const { return Pixels(Block{0, 0, 800, 600}); }

  void Keep(const std::string& name) {
    std::filesystem::create_directories(LD_SCREENSHOT_DIR);
    char file[128];
    std::snprintf(file, sizeof file, "/newcomer_%02d_%s.ppm", kept_++, name.c_str());
    EXPECT_TRUE(WritePpm(std::string(LD_SCREENSHOT_DIR) + file, Picture()));
  }

  // The window holds still for a moment: fades and slides are over.
  bool Still(std::vector<unsigned long>& now) const {
    const std::vector<unsigned long> first = Picture();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    now = Picture();
    return !now.empty() && e2e::Changed(first, now) < 800 * 600 / 50;
  }

  // The move and the click go in one xdotool run, on one connection, so the
  // click never overtakes the move.
  bool ClickAt(int px, int py) const {
    return Xdo("mousemove --window " + std::to_string(w) + " " + std::to_string(px) + " " + std::to_string(py) +
               " click 1");
  }

  // Clicks, then waits for the next screen: the window has changed and holds still.
  bool ClickToNextScreen(int px, int py, const std::string& name) {
    const std::vector<unsigned long> before = Picture();
    if (!ClickAt(px, py)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    MoveTo(kAsideX, kAsideY);
    std::vector<unsigned long> now;
    const bool came = Eventually([&] { return Still(now) && e2e::Changed(before, now) > 800 * 600 / 100; },
                                 std::chrono::seconds(60));
    Keep(name);
    return came;
  }

  // The front cube's colour where the launcher draws it at the pointer, and the
  // colour of the cube behind it, drawn below and to the right.
  int FrontAtPointer(int px, int py) const { return CubeColour(Pixels(Block{px + 16, py + 16, 16, 16})); }
  int BehindAtPointer(int px, int py) const { return CubeColour(Pixels(Block{px + 52, py + 52, 12, 12})); }

  // Over a launch cell the front cube stands on the cell once the board takes
  // shots; the pointer moves a pixel now and then, as a hand does.
  bool Aim(int column, int row, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const Point c = CellCentre(column, row);
    int nudge = 0;
    return Eventually(
        [&] {
          MoveTo(c.x + (nudge++ % 2), c.y);
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          // The cell's top left corner, clear of the cursor at its middle.
          return CubeColour(Pixels(Block{c.x - 17, c.y - 17, 8, 8})) >= 0;
        },
        limit);
  }

  // Clicks the launch cell aimed at; the shot shows where the cube lands: the
  // landing cell's picture changes (a cube, or the blast of a burnt group).
  // Then the board settles, as a player waits for it: while the cube flies,
  // burns and the launcher recharges, a pointer move already stands the next
  // cube on the hovered launch cell, yet the game takes no shot nor swap.
  bool Shoot(int landColumn, int landRow) { return Shoot(CellMiddle(landColumn, landRow)); }
  bool Shoot(const Block& landing) {
    const std::vector<unsigned long> before = Pixels(landing);
    if (!Xdo("click 1")) return false;
    return Eventually([&] { return e2e::Changed(Pixels(landing), before) > 40; },
                      std::chrono::seconds(60)) &&
           BoardSettled();
  }
  // A shot down a column, where the cube lands on whatever it meets first.
  bool ShootDown(int column) {
    return Shoot(Block{kBoardX + kCell * column + 12, kBoardY + kCell + 12, 16, kCell * 11 - 24});
  }

  // The board holds still twice running: the flight, the blast and the
  // launcher's recharge are over.
  bool BoardSettled() const {
    const Block board{kBoardX, kBoardY, 13 * kCell, 13 * kCell};
    int still = 0;
    std::vector<unsigned long> last = Pixels(board);
    return Eventually(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          std::vector<unsigned long> now = Pixels(board);
          still = !now.empty() && e2e::Changed(last, now) < 13 * kCell * 13 * kCell / 200 ? still + 1 : 0;
          last = std::move(now);
          return still >= 2;
        },
        std::chrono::seconds(60));
  }

  // With the pointer resting over the board, the launcher's front cube is
  // drawn there in the colour given; its colour, or -1.
  int FrontAtRest(int colour) {
    int seen = -1;
    int nudge = 0;
    Eventually(
        [&] {
          MoveTo(kRestX + (nudge++ % 2), kRestY);
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          seen = FrontAtPointer(kRestX + (nudge + 1) % 2, kRestY);
          return seen >= 0 && (colour < 0 || seen == colour);
        },
        std::chrono::seconds(60));
    return seen;
  }

  int kept_ = 0;
};

// Off until it holds every time: the launcher's cubes come at random, and in
// two of seven runs the front cube and the one behind shared a colour before
// each of the three shots down the second board's cluster, which the shots
// burn away (a shot down an emptied column no longer moves the queue on), so
// there was no swap to see. It also takes about 80 seconds.
TEST_F(Newcomer, DISABLED_PlaysEachKindOfGameWithShotsSwapsAndARestart) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_TRUE(MoveTo(kAsideX, kAsideY));
  Xdo("windowfocus --sync " + std::to_string(w));

  // The new-user screen takes the name; Enter makes the player and the main menu follows.
  ASSERT_TRUE(EnterFirstName("Aina")) << "the new-user screen did not take the name";
  std::vector<unsigned long> play;
  ASSERT_TRUE(Settled(Block{300, 232, 200, 32}, play)) << "the main menu did not come up";
  Keep("main_menu");

  const Mode modes[] = {{"normal", 220, false}, {"relaxed", 280, true}, {"timed", 340, false}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    const std::string m = mode.name;
    ASSERT_TRUE(ClickToNextScreen(400, 250, m + "_select_game"));
    ASSERT_TRUE(ClickToNextScreen(400, mode.buttonY, m + "_how_to_play"));
    ASSERT_TRUE(ClickToNextScreen(290, 490, m + "_first_board"));

    // The first board, of one colour. Along the fifth row the cube stops short of the steel block.
    ASSERT_TRUE(Aim(0, 4)) << "the launcher's cube never stood on the launch cell";
    const Point left = CellCentre(0, 4);
    const int behind = BehindAtPointer(left.x, left.y);
    Keep(m + "_aimed");
    ASSERT_GE(behind, 0) << "no cube waits behind the front one";
    ASSERT_TRUE(Shoot(2, 4)) << "the shot did not land";
    EXPECT_EQ(ColourName(FrontAtRest(behind)), ColourName(behind))
        << "after the shot the launcher does not show the next cube at the pointer";
    Keep(m + "_after_first_shot");

    // Down the target's column the cube stops on it beside its two fellows: the level is won.
    ASSERT_TRUE(Aim(3, 0));
    ASSERT_TRUE(Shoot(3, 3));
    ASSERT_TRUE(Eventually([&] { return ResultsPanelUp(Picture()); }, std::chrono::seconds(60)))
        << "the level's results did not come";
    // A click shows them counted; "Next" leads on to the map, past the story's page.
    ASSERT_TRUE(Eventually(
        [&] {
          ClickAt(400, 150);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          return ResultsFinal(Picture());
        },
        std::chrono::seconds(60)));
    Keep(m + "_results");
    ASSERT_TRUE(ClickToNextScreen(400, 440, m + "_after_results"));
    // The map's Continue, or a click on a page before it (off the board,
    // where a click does nothing), until the second board takes shots.
    ASSERT_TRUE(Eventually(
        [&] {
          if (Aim(5, 0, std::chrono::seconds(1))) return true;
          ClickAt(690, 568);
          std::this_thread::sleep_for(std::chrono::milliseconds(600));
          return false;
        },
        std::chrono::seconds(90)))
        << "the second board did not come";
    Keep(m + "_second_board");

    // The second board, of three colours: down the cluster's columns until
    // the front cube and the one behind differ.
    int front = -1, next = -1;
    for (int column = 5; column <= 7; ++column) {
      ASSERT_TRUE(Aim(column, 0));
      front = FrontAtRest(-1);
      ASSERT_TRUE(Eventually([&] { return (next = BehindAtPointer(kRestX, kRestY)) >= 0; }));
      if (front != next) break;
      ASSERT_TRUE(Aim(column, 0));
      ASSERT_TRUE(ShootDown(column));
    }
    Keep(m + "_before_swap");
    ASSERT_GE(front, 0);
    ASSERT_GE(next, 0);
    ASSERT_NE(front, next) << "three shots in a row left cubes of one colour in front";
    ASSERT_TRUE(Xdo("click 3"));
    EXPECT_EQ(ColourName(FrontAtRest(next)), ColourName(next)) << "the right-click did not swap the cubes";
    Keep(m + "_after_swap");

    if (mode.restart) {
      // Escape pauses; Restart replays the level and the board takes shots again.
      MoveTo(kAsideX, kAsideY);
      const std::vector<unsigned long> board = Picture();
      ASSERT_TRUE(Xdo("key Escape"));
      std::vector<unsigned long> now;
      ASSERT_TRUE(Eventually([&] { return Still(now) && e2e::Changed(board, now) > 800 * 600 / 100; },
                             std::chrono::seconds(60)));
      Keep(m + "_pause_menu");
      ASSERT_TRUE(ClickToNextScreen(400, 330, m + "_restarted"));
      EXPECT_TRUE(Aim(5, 0)) << "after the restart the board does not take shots";
      Keep(m + "_board_after_restart");
    }

    // Back to the main menu through the pause menu.
    MoveTo(kAsideX, kAsideY);
    ASSERT_TRUE(Xdo("key Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(ClickToNextScreen(400, 390, m + "_main_menu"));
  }
  CloseCleanly();
}

}  // namespace
