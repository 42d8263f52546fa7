// A newcomer under a real X server, with real pointer and key events
// (xdotool): types a name and plays the timed game from its first board,
// where a shot leaves the launcher showing at the pointer the cube that
// waited behind and a shot down the target's column wins the level. She
// comes back another day, having reached the second level in the normal and
// the relaxed game, and plays on there. On each second board, of three
// colours, every shot leaves the launcher showing the next cube at the
// pointer, and a right-click puts the cube behind in front; in the relaxed
// game the pause menu's Restart lays the board out afresh and keeps the
// player on it. The pictures stay in the build folder
// ("screenshots/newcomer_NN_name.ppm") for a person to look at.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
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

// What a board cell shows: a cube's colour, or one of these.
constexpr int kFloor = -1, kDark = -2;
// The bomb is drawn dark over most of its cell; the floor never is.
int CellShows(const std::vector<unsigned long>& pixels) {
  const int colour = CubeColour(pixels);
  if (colour >= 0) return colour;
  const auto dark = std::count_if(pixels.begin(), pixels.end(), [](unsigned long p) {
    return ((p >> 16) & 255) < 70 && ((p >> 8) & 255) < 70 && (p & 255) < 70;
  });
  return dark * 10 >= static_cast<long>(pixels.size()) * 6 ? kDark : kFloor;
}

// The sample layout: the board's 13 x 13 cells of 40 pixels from (140, 60);
// the pointer rests over an empty floor cell of both boards.
constexpr int kBoardX = 140, kBoardY = 60, kCell = 40;
constexpr int kRestX = 420, kRestY = 420;

struct Point {
  int x, y;
};
// What the player sees on the board, by column and row.
using Board = std::array<std::array<int, 13>, 13>;
// A launch cell on the board's edge and the way its shots fly.
struct Lane {
  int column, row, dx, dy;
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
  Newcomer() { picturePrefix = "newcomer"; }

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
  // Then the board settles, as a player waits for it before aiming again:
  // the flight, any blast and the launcher's recharge are over.
  bool Shoot(int landColumn, int landRow) {
    const Block landing = CellMiddle(landColumn, landRow);
    const std::vector<unsigned long> before = Pixels(landing);
    if (!Xdo("click 1")) return false;
    return Eventually([&] { return e2e::Changed(Pixels(landing), before) > 40; },
                      std::chrono::seconds(60)) &&
           BoardSettled();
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

  // With the pointer resting over the board the launcher draws its front
  // cube there and the one behind below and to the right: the colour of the
  // one asked for once it shows the colour wanted, or for -1 any colour twice
  // running (a cube fading in over the floor may look another colour for a
  // moment); else the last seen.
  int AtRest(bool front, int wanted) const {
    int seen = -1, before = -1;
    int nudge = 0;
    Eventually(
        [&] {
          const int px = kRestX + nudge++ % 2;
          MoveTo(px, kRestY);
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          before = seen;
          seen = front ? FrontAtPointer(px, kRestY) : BehindAtPointer(px, kRestY);
          return seen >= 0 && seen == (wanted < 0 ? before : wanted);
        },
        std::chrono::seconds(60));
    return seen;
  }

  // Every cell of the field as the player sees it with the pointer off the
  // board, once the board holds still.
  Board SettledBoard() const {
    Board board{};
    for (auto& column : board) column.fill(kFloor);
    MoveTo(kAsideX, kAsideY);
    if (!BoardSettled()) return board;
    const std::vector<unsigned long> p = Picture();
    if (p.size() != 800u * 600u) return board;
    for (int column = 1; column <= 11; ++column)
      for (int row = 1; row <= 11; ++row) {
        const Block b = CellMiddle(column, row);
        std::vector<unsigned long> cell;
        for (int py = b.top; py < b.top + b.height; ++py)
          for (int px = b.left; px < b.left + b.width; ++px) cell.push_back(At(p, px, py));
        board[column][row] = CellShows(cell);
      }
    return board;
  }

  // Where a shot along the lane comes to rest on the board seen: the cell
  // before the first one taken; false when the shot would be refused (its
  // first cell is taken) or would run off the far edge.
  static bool Landing(const Board& board, const Lane& lane, Point& at) {
    int x = lane.column + lane.dx, y = lane.row + lane.dy;
    if (board[x][y] != kFloor) return false;
    for (;;) {
      const int nx = x + lane.dx, ny = y + lane.dy;
      if (nx < 1 || nx > 11 || ny < 1 || ny > 11) return false;
      if (board[nx][ny] != kFloor) {
        at = {x, y};
        return true;
      }
      x = nx;
      y = ny;
    }
  }

  // The cubes of the colour that a cube of it put on the cell joins, itself included.
  static int GroupWith(Board board, Point at, int colour) {
    board[at.x][at.y] = colour;
    std::vector<Point> open{at};
    int size = 0;
    while (!open.empty()) {
      const Point p = open.back();
      open.pop_back();
      if (p.x < 1 || p.x > 11 || p.y < 1 || p.y > 11 || board[p.x][p.y] != colour) continue;
      board[p.x][p.y] = kFloor;
      ++size;
      open.insert(open.end(), {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
    }
    return size;
  }

  // A lane where a cube of the colour comes to rest without making a group
  // of three, which would burn: alone where it can, else beside one of its
  // colour. Only the middle five rows and columns: the target cells and the
  // turning arrows lie outside them, and the cubes keep clear of where the
  // launcher draws its cubes at the resting pointer.
  static bool ChooseLane(const Board& board, int colour, Lane& lane, Point& at) {
    for (int most = 1; most <= 2; ++most)
      for (int side = 0; side < 4; ++side)
        for (int i = 4; i <= 8; ++i) {
          const Lane lanes[4] = {{i, 0, 0, 1}, {0, i, 1, 0}, {12, i, -1, 0}, {i, 12, 0, -1}};
          Point p{};
          if (Landing(board, lanes[side], p) && p.x >= 3 && p.x <= 8 && p.y >= 3 && p.y <= 8 &&
              GroupWith(board, p, colour) <= most) {
            lane = lanes[side];
            at = p;
            return true;
          }
        }
    return false;
  }

  // On the second board: shots of the front cube where it stays, each leaving
  // the launcher showing at the pointer the cube that waited behind, until
  // the front cube and the one behind differ (the queue comes at random);
  // then a right-click puts the cube behind in front.
  void ShotsAndASwap(Board& board, const std::string& m) {
    constexpr int kMostShots = 8;
    int front = AtRest(true, -1), behind = AtRest(false, -1);
    ASSERT_GE(front, 0) << "no cube at the pointer";
    ASSERT_GE(behind, 0) << "no cube waits behind the front one";
    for (int shot = 0; shot == 0 || (front == behind && shot < kMostShots); ++shot) {
      Lane lane{};
      Point at{};
      ASSERT_TRUE(ChooseLane(board, front, lane, at)) << "no cell left where a " << ColourName(front) << " cube stays";
      ASSERT_TRUE(Aim(lane.column, lane.row)) << "the launcher's cube never stood on the launch cell";
      ASSERT_TRUE(Shoot(at.x, at.y)) << "the shot did not land";
      board[at.x][at.y] = CellShows(Pixels(CellMiddle(at.x, at.y)));
      EXPECT_EQ(ColourName(board[at.x][at.y]), ColourName(front)) << "the cube did not stay where it stopped";
      const int next = AtRest(true, behind);
      ASSERT_EQ(ColourName(next), ColourName(behind))
          << "after the shot the launcher does not show the next cube at the pointer";
      front = next;
      behind = AtRest(false, -1);
      ASSERT_GE(behind, 0) << "no cube waits behind the front one";
    }
    Keep(m + "_before_swap");
    ASSERT_NE(front, behind) << kMostShots << " shots in a row left cubes of one colour in front";
    ASSERT_TRUE(Xdo("click 3"));
    EXPECT_EQ(ColourName(AtRest(true, behind)), ColourName(behind)) << "the right-click did not swap the cubes";
    EXPECT_EQ(ColourName(AtRest(false, front)), ColourName(front)) << "the right-click did not put the front cube behind";
    Keep(m + "_after_swap");
  }

  // The first board, of one colour: along the fifth row the cube stops short
  // of the steel block, and the launcher shows the next cube at the pointer;
  // down the target's column the cube stops on it beside its two fellows and
  // the level is won. A click shows the results counted; "Next" leads on.
  void WinTheFirstBoard(const std::string& m) {
    ASSERT_TRUE(Aim(0, 4)) << "the launcher's cube never stood on the launch cell";
    const Point left = CellCentre(0, 4);
    const int behind = BehindAtPointer(left.x, left.y);
    Keep(m + "_aimed");
    ASSERT_GE(behind, 0) << "no cube waits behind the front one";
    ASSERT_TRUE(Shoot(2, 4)) << "the shot did not land";
    EXPECT_EQ(ColourName(AtRest(true, behind)), ColourName(behind))
        << "after the shot the launcher does not show the next cube at the pointer";
    Keep(m + "_after_first_shot");

    ASSERT_TRUE(Aim(3, 0));
    ASSERT_TRUE(Shoot(3, 3));
    ASSERT_TRUE(Eventually([&] { return ResultsPanelUp(Picture()); }, std::chrono::seconds(60)))
        << "the level's results did not come";
    ASSERT_TRUE(Eventually(
        [&] {
          ClickAt(400, 150);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          return ResultsFinal(Picture());
        },
        std::chrono::seconds(60)));
    Keep(m + "_results");
    ASSERT_TRUE(ClickToNextScreen(400, 440, m + "_after_results"));
  }

  // The map's Continue, or a click on a page before it (off the board, where
  // a click does nothing), each time the screen holds still, until the second
  // board takes shots.
  void OnToTheSecondBoard(const std::string& m) {
    std::vector<unsigned long> now;
    ASSERT_TRUE(Eventually(
        [&] {
          if (Aim(5, 0, std::chrono::seconds(0))) return true;
          ClickAt(690, 568);
          Eventually([&] { return Still(now); }, std::chrono::seconds(10));
          return false;
        },
        std::chrono::seconds(90)))
        << "the second board did not come";
    Keep(m + "_second_board");
  }

  // Escape pauses the game: the pause menu comes over the board and holds still.
  bool Pause(const std::string& name) {
    MoveTo(kAsideX, kAsideY);
    std::vector<unsigned long> board, now;
    if (!Eventually([&] { return Still(board); }) || !Xdo("key Escape")) return false;
    const bool came = Eventually([&] { return Still(now) && e2e::Changed(board, now) > 800 * 600 / 100; },
                                 std::chrono::seconds(60));
    Keep(name);
    return came;
  }

};

// The main menu's play button.
constexpr Block kPlayButton{300, 232, 200, 32};

TEST_F(Newcomer, PlaysEachKindOfGameWithShotsSwapsAndARestart) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_NO_FATAL_FAILURE(Start());

  // The new-user screen takes the name; Enter makes the player and the main menu follows.
  ASSERT_TRUE(EnterFirstName("Aina")) << "the new-user screen did not take the name";
  std::vector<unsigned long> play;
  ASSERT_TRUE(Settled(kPlayButton, play)) << "the main menu did not come up";
  Keep("main_menu");

  // The timed game starts on the first board every time.
  Board laidOut{};
  {
    SCOPED_TRACE("timed");
    ASSERT_TRUE(ClickToNextScreen(400, 250, "timed_select_game"));
    ASSERT_TRUE(ClickToNextScreen(260, 345, "timed_how_to_play"));
    ASSERT_TRUE(ClickToNextScreen(290, 490, "timed_first_board"));
    ASSERT_NO_FATAL_FAILURE(WinTheFirstBoard("timed"));
    ASSERT_NO_FATAL_FAILURE(OnToTheSecondBoard("timed"));
    laidOut = SettledBoard();
    Board board = laidOut;
    ASSERT_NO_FATAL_FAILURE(ShotsAndASwap(board, "timed"));
    ASSERT_TRUE(Pause("timed_pause_menu"));
    ASSERT_TRUE(ClickToNextScreen(400, 390, "timed_main_menu"));
  }
  ASSERT_NO_FATAL_FAILURE(CloseCleanly());

  // She comes back having reached the second level in the normal and the
  // relaxed game: the main menu greets her, and each game goes on from the map.
  ASSERT_TRUE(home.SaveReachedLevel(1, {0, 1}));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Eventually([&] { return Pixels(kPlayButton) == play; }, std::chrono::seconds(60)))
      << "the main menu did not come up for the returning player";
  Keep("main_menu_again");

  const Mode modes[] = {{"normal", 220, false}, {"relaxed", 280, true}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    const std::string m = mode.name;
    ASSERT_TRUE(ClickToNextScreen(400, 250, m + "_select_game"));
    ASSERT_TRUE(ClickToNextScreen(260, mode.buttonY, m + "_map"));
    ASSERT_NO_FATAL_FAILURE(OnToTheSecondBoard(m));
    Board board = SettledBoard();
    EXPECT_EQ(board, laidOut) << "the second board is not laid out as in the timed game";
    ASSERT_NO_FATAL_FAILURE(ShotsAndASwap(board, m));

    if (mode.restart) {
      // Restart replays the level: the board is laid out afresh and takes shots again.
      ASSERT_TRUE(Pause(m + "_pause_menu"));
      ASSERT_TRUE(ClickToNextScreen(400, 330, m + "_restarted"));
      EXPECT_TRUE(Aim(5, 0)) << "after the restart the board does not take shots";
      EXPECT_EQ(SettledBoard(), laidOut) << "the restart did not lay the board out afresh";
      Keep(m + "_board_after_restart");
    }

    // Back to the main menu through the pause menu.
    ASSERT_TRUE(Pause(m + "_leaving"));
    ASSERT_TRUE(ClickToNextScreen(400, 390, m + "_main_menu"));
  }
  ASSERT_NO_FATAL_FAILURE(CloseCleanly());
}

}  // namespace
