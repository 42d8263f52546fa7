// The board mouse controller over a laid-out board of the sample data's
// pictures: shots, hint-mode clicks, swaps and hovering by rules state.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "engine/OGraphicsResources.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGameController.h"
#include "game/GGameResources.h"
#include "game/GGrid.h"
#include "game/GLevelRecord.h"
#include "game/GLogicalSpace.h"
#include "game/GVCell.h"
#include "game/GVisualSpace.h"

namespace {

// The board is 13 by 13, and a slot index is row * 13 + column. For example, kSide * 2 + 4 is
// column 4 of row 2.
constexpr int kSide = 13;

// helpCube and helpCell start at -2 so a test can tell "never set" from the -1 the controller
// sends for none. Each command is kept as name and parameter joined by a space.
struct RecordingHost : GGameControllerHost {
  void SetHelpObject(int32_t cubeKind, int32_t cellKind) override {
    helpCube = cubeKind;
    helpCell = cellKind;
  }
  void PostCommand(const char* name, const char* parameter) override {
    commands.push_back(std::string(name) + " " + parameter);
  }
  int32_t helpCube = -2;
  int32_t helpCell = -2;
  std::vector<std::string> commands;
};

class GameControllerTest : public ::testing::Test {
 protected:
  // The working directory changes to the build's data folder so the 800x600 resources load by
  // relative path. A 13 by 13 grid is built with way cells pointing down in row 0, and every cell
  // gets a GVCell twin and the shared random state.
  GameControllerTest() {
    saved = std::filesystem::current_path();
    std::filesystem::current_path(std::string(LD_BINARY_DIR) + "/data");
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    store.reset(CreateGraphicsResources("800x600/GAME", 10, 0));
    GGameResources::Instance()->Init(nullptr, store.get(), nullptr, nullptr, nullptr);
    visual = std::make_unique<GVisualSpace>();
    visual->Init(store.get());
    record.width = kSide;
    record.height = kSide;
    grid = std::make_unique<GGrid>();
    grid->Init(&record, nullptr, nullptr);
    // Row 0 holds way cells, every other cell is empty.
    for (int i = 0; i < kSide * kSide; ++i) {
      GCellRecord r;
      r.kind = r.baseKind = i < kSide ? kCellWay : kCellEmpty;
      r.direction = kDirDown;
      auto* cell = new GCell();
      cell->Init(r, nullptr, &random, new GVCell(), visual.get());
      grid->SetCell(i, cell);
    }
    visual->Build(grid.get());
    for (int i = 0; i < kSide * kSide; ++i) grid->CellAt(i)->SetState(kCellShown);
    controller.Init(&engine, visual.get(), &host);
  }
  // The grid and the visual space are released before the shared resources are destroyed. The
  // working directory is restored last.
  ~GameControllerTest() override {
    grid.reset();
    visual.reset();
    GGameResources::Destroy();
    SetAlertHook(nullptr);
    std::filesystem::current_path(saved);
  }
  // Places a cube of the given kind with a GVCube twin at a slot and returns it so the test can
  // inspect it.
  GCube* PutCube(int index, int32_t kind) {
    auto* cube = new GCube();
    GCubeDescriptor d;
    d.kind = kind;
    cube->Init(d, nullptr, new GVCube(), visual.get());
    grid->PutCube(cube, index);
    return cube;
  }
  // The centre of the cell at a column and row of the 13 x 13 board.
  static int X(int column) { return 140 + 40 * column + 20; }
  // For example, X(3) is 140 + 120 + 20 = 280 and Y(3) is 200.
  static int Y(int row) { return 60 + 40 * row + 20; }
  // The dynamic_cast always finds a GVCell, because the fixture gave every cell one.
  bool AnyHighlighted() const {
    for (int i = 0; i < kSide * kSide; ++i)
      if (dynamic_cast<GVCell*>(grid->CellAt(i)->GetTwin())->GetVisualState() == kVCellHighlighted) return true;
    return false;
  }

  std::filesystem::path saved;
  std::vector<std::string> alerts;
  std::unique_ptr<OGraphicsResources> store;
  std::unique_ptr<GVisualSpace> visual;
  GLevelRecord record;
  std::unique_ptr<GGrid> grid;
  uint32_t random = 7;
  GLogicalSpace engine;
  RecordingHost host;
  GGameController controller;
};

// A right click in hint mode returns to waiting for a shot, and in the other listed states it
// leaves the state unchanged.
TEST_F(GameControllerTest, RightButtonSwapsOrLeavesHintModeByState) {
  struct Case {
    int32_t before, after;
  } cases[] = {{kGameHint, kGameWaitShot},
               {kGameWaitShot, kGameWaitShot},  // the swap settles back into waiting for a shot
               {kGameShotInFlight, kGameShotInFlight},
               {kGameLevelStart, kGameLevelStart}};
  for (const Case& c : cases) {
    engine.SetState(c.before);
    controller.OnRightClick(X(3), Y(3));
    EXPECT_EQ(engine.GetState(), c.after) << c.before;
  }
}

// On a cube, the host gets the cube kind and -1 for the cell. On a bare cell, it gets -1 and the
// cell kind. Each click posts one command, and the state stays in hint mode.
TEST_F(GameControllerTest, HintClickNamesTheCubeOrElseTheCell) {
  PutCube(kSide * 2 + 4, kCubeSticky);
  engine.SetState(kGameHint);
  controller.OnClick(X(4), Y(2));
  EXPECT_EQ(host.helpCube, kCubeSticky);
  EXPECT_EQ(host.helpCell, -1);
  controller.OnClick(X(5), Y(3));
  EXPECT_EQ(host.helpCube, -1);
  EXPECT_EQ(host.helpCell, kCellEmpty);
  ASSERT_EQ(host.commands.size(), 2u);
  EXPECT_EQ(host.commands[0], "cmShowDialog hint_object.cfg");
  EXPECT_EQ(engine.GetState(), kGameHint);
}

// Point 10, 10 lies left of the board, so no command is posted and the host keeps its -2 values.
TEST_F(GameControllerTest, HintClickOutsideTheBoardOpensNothing) {
  engine.SetState(kGameHint);
  controller.OnClick(10, 10);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(host.helpCube, -2);
}

// In these states, a click and release on a way cell change no state and post no command.
TEST_F(GameControllerTest, ClicksInOtherStatesDoNothing) {
  for (int32_t state : {kGameLevelStart, kGameShotInFlight, kGameBurning, kGameWon}) {
    engine.SetState(state);
    controller.OnClick(X(5), Y(0));
    controller.OnRelease(X(5), Y(0));
    EXPECT_EQ(engine.GetState(), state);
  }
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(GameControllerTest, MovingHighlightsNothingWhileTheClockIsStopped) {
  engine.SetState(kGameWaitShot);
  engine.SetClockRunning(0);
  controller.OnMouseMove(X(5), Y(0));
  EXPECT_FALSE(AnyHighlighted());
}

// The highlight set by hand on cell 5 does not survive the move over cell 6, and no other cell is
// lit in its place.
TEST_F(GameControllerTest, WithoutALauncherVisualNoCellIsHighlighted) {
  dynamic_cast<GVCell*>(grid->CellAt(5)->GetTwin())->Highlight();
  engine.SetClockRunning(1);
  controller.OnMouseMove(X(6), Y(0));
  EXPECT_FALSE(AnyHighlighted());
}

}  // namespace
