// Every screen of the road under a real X server, driven by real pointer
// clicks and keys (xdotool): each is captured once when it has settled, must
// not be blank and must differ from the screen before it. The pictures stay
// in the build folder ("screenshots/NN_name.ppm") for a person to look at.
#include <cstdio>
#include <set>

#include "XSession.h"

namespace {

using namespace e2e;
using EndToEnd = GameOnX;

int Colours(const std::vector<unsigned long>& p) {
  std::set<unsigned long> seen;
  for (size_t i = 0; i < p.size() && seen.size() < 1000; i += 7) seen.insert(p[i]);
  return static_cast<int>(seen.size());
}

// A fact about the window's picture.
using Check = bool (*)(const std::vector<unsigned long>&);

// A screen of the road: what the player does to reach it (a click at a point
// of the window, or a key), and the name its picture is kept under.
struct Visit {
  const char* name;
  int x, y;          // click here, unless a key is given
  const char* key;   // xdotool key name, or null
  int preX = -1, preY = -1;  // a click before, when the screen takes two
  Check before = nullptr;    // the player waits for this before acting
  Check shows = nullptr;     // the settled screen must show this
};

TEST_F(EndToEnd, EveryScreenIsCapturedOnceNotBlankAndUnlikeTheOneBefore) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  // A returning player, in a window.
  ASSERT_TRUE(home.AddPlayer("Ann"));
  ASSERT_NO_FATAL_FAILURE(Launch());
  const std::string folder = LD_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  // The logo loads the pictures and gives way to the main menu.
  std::this_thread::sleep_for(std::chrono::seconds(6));
  // The keyboard goes to the window under the pointer.
  ASSERT_TRUE(MoveTo(790, 590));
  Xdo("windowfocus --sync " + std::to_string(w));

  // The sample screens' layout: where each control sits in the window.
  const Visit road[] = {
      {"main_menu", -1, -1, nullptr},
      {"top_scores", 400, 415, nullptr},
      {"main_menu_again", 400, 514, nullptr},
      {"options", 400, 305, nullptr},
      {"main_menu_after_options", 530, 450, nullptr},
      {"select_game", 400, 250, nullptr},
      {"how_to_play", 260, 210, nullptr},
      {"game", 290, 490, nullptr},
      {"hint", 400, 320, nullptr, 70, 495},  // the hint button, then a cell of the board
      {"game_after_hint", -1, -1, "Escape"},
      {"local_menu", 70, 540, nullptr},
      {"game_again", 400, 270, nullptr},
      {"level_completed", 280, 80, nullptr},  // the shot down the target's column
      // Once the results have come, a click shows them counted; a click
      // before they have come is lost, and a picture taken during the
      // counting shows rows still empty.
      {"level_results", 400, 150, nullptr, -1, -1, ResultsPanelUp, ResultsFinal},
      {"pre_story", 400, 440, nullptr},
      {"map", 400, 300, nullptr},
      {"confirm_new_game", 490, 568, nullptr},
  };
  std::vector<unsigned long> before;
  int index = 0;
  for (const Visit& v : road) {
    SCOPED_TRACE(v.name);
    // A moment to look at the screen before acting, as a player does.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    if (v.before) {
      ASSERT_TRUE(Eventually([&] { return v.before(Pixels(Block{0, 0, 800, 600})); }, std::chrono::seconds(60))) << "the screen to act on did not come";
    }
    if (v.preX >= 0) {
      ASSERT_TRUE(MoveTo(v.preX, v.preY));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ASSERT_TRUE(Xdo("click 1"));
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (v.key) {
      ASSERT_TRUE(MoveTo(790, 590));
      ASSERT_TRUE(Xdo(std::string("key ") + v.key));
    } else if (v.x >= 0) {
      ASSERT_TRUE(MoveTo(v.x, v.y));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ASSERT_TRUE(Xdo("click 1"));
      // The pointer leaves, so the picture shows the screen, not a hovered button.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ASSERT_TRUE(MoveTo(790, 590));
    }
    // The screen has come when the window differs from the one before and
    // stays the same for a moment.
    std::vector<unsigned long> now;
    const bool settled = Eventually(
        [&] {
          const std::vector<unsigned long> first = Pixels(Block{0, 0, 800, 600});
          std::this_thread::sleep_for(std::chrono::milliseconds(700));
          now = Pixels(Block{0, 0, 800, 600});
          return !now.empty() && Changed(first, now) < 800 * 600 / 50 && Changed(before, now) > 800 * 600 / 100 &&
                 (!v.shows || v.shows(now));
        },
        std::chrono::seconds(60));
    char name[96];
    std::snprintf(name, sizeof name, "/%02d_%s.ppm", index++, v.name);
    EXPECT_TRUE(WritePpm(folder + name, now));
    ASSERT_TRUE(settled) << "the screen did not come, or did not change: " << Changed(before, now) << " pixels differ";
    EXPECT_GT(Colours(now), 20) << "the screen is blank";
    before = now;
  }

  CloseCleanly();
}

}  // namespace
