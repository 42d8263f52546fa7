// The real program under Xvfb started on a sample level file: the screen
// shows the board's cubes, the launcher's cube beside the pointer, the
// head-up display's texts and a running particle effect.
// gtest before Xlib: Xlib's macros (None, Bool...) would break gtest's names.
#include <gtest/gtest.h>

#include "XSession.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using namespace e2e;
using EndToEnd = GameOnX;

int Channel(unsigned long p, int shift) { return static_cast<int>((p >> shift) & 255); }
// A strong colour: a cube, never the muted stone of the floor.
bool Vivid(unsigned long p) {
  const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
  return std::max({r, g, b}) - std::min({r, g, b}) > 80;
}
// The display's light text on the dark sky.
bool Bright(unsigned long p) { return Channel(p, 16) + Channel(p, 8) + Channel(p, 0) > 480; }
bool White(unsigned long p) { return Channel(p, 16) >= 225 && Channel(p, 8) >= 225 && Channel(p, 0) >= 225; }

template <typename Test>
int CountIn(const Screenshot& shot, int left, int top, int w, int h, Test test) {
  int n = 0;
  for (unsigned long p : shot.Pixels(left, top, w, h)) n += test(p) ? 1 : 0;
  return n;
}

TEST_F(EndToEnd, ALevelInPlayShowsCubesTheLauncherTheDisplayAndAnEffect) {
  // The ninth sample level has a cluster of cubes and a bonus cell whose
  // sparks shimmer without end.
  ASSERT_NO_FATAL_FAILURE(Launch("-level", "level09.map"));

  // Cubes on the board: cells whose middle is mostly strong colour.
  auto cubeCells = [&](const Screenshot& shot) {
    int cubes = 0;
    for (int row = 0; row < 13; ++row)
      for (int column = 0; column < 13; ++column)
        cubes += CountIn(shot, 140 + 40 * column + 10, 60 + 40 * row + 10, 20, 20, Vivid) >= 300 ? 1 : 0;
    return cubes;
  };
  EXPECT_TRUE(Eventually([&] {
    Screenshot shot(x, w);
    return shot.Ok() && cubeCells(shot) >= 3;
  })) << "no cubes on the board";

  // The head-up display's texts, light on the dark panel.
  int text = 0;
  EXPECT_TRUE(Eventually([&] {
    Screenshot shot(x, w);
    text = shot.Ok() ? CountIn(shot, 0, 40, 135, 260, Bright) : 0;
    return text >= 400;
  })) << "the head-up display shows no texts: " << text << " light pixels";

  // The launcher's cube follows the pointer off the board.
  ASSERT_TRUE(MoveTo(60, 430));
  EXPECT_TRUE(Eventually([&] {
    Screenshot shot(x, w);
    return shot.Ok() && CountIn(shot, 60, 430, 40, 40, Vivid) >= 300;
  })) << "no launcher cube beside the pointer";

  // The bonus cell's sparks: white specks around it that come and go.
  std::vector<int> specks;
  for (int i = 0; i < 25; ++i) {
    Screenshot shot(x, w);
    if (shot.Ok()) specks.push_back(CountIn(shot, 260, 260, 120, 120, White));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  ASSERT_FALSE(specks.empty());
  const auto [least, most] = std::minmax_element(specks.begin(), specks.end());
  EXPECT_GT(*most, 0) << "no particle shows";
  EXPECT_NE(*least, *most) << "the particles do not move";

  CloseCleanly();
}

}  // namespace
