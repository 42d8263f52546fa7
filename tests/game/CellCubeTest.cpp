// Board cells and cubes: names, states, timers and what the twins are told.
#include <gtest/gtest.h>

#include <cstdint>

#include "FakeTwins.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "platform/Headless.h"

namespace {

// Resets the headless platform before each test, so clock steps taken by one test do not carry
// over into the next.
class CellTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::headless::Reset(); }
};

// Out-of-range values on either side fall back to a fixed name: kind 11 and kind -1 both give
// "Unknown". OppositeDirection maps the out-of-range value 7 to None, just as it maps None itself.
TEST(BoardNames, KindsColoursAndDirections) {
  EXPECT_STREQ("Generic", CubeKindName(kCubeGeneric));
  EXPECT_STREQ("Steel Wall", CubeKindName(kCubeSteelWall));
  EXPECT_STREQ("Unknown", CubeKindName(11));
  EXPECT_STREQ("Unknown", CubeKindName(-1));
  EXPECT_STREQ("Pink", ColourName(kColourPink));
  EXPECT_STREQ("Unknown", ColourName(6));
  EXPECT_STREQ("None", DirectionName(kDirNone));
  EXPECT_STREQ("Unknow", DirectionName(5));
  const int32_t opposite[][2] = {{kDirUp, kDirDown}, {kDirDown, kDirUp}, {kDirRight, kDirLeft},
                                 {kDirLeft, kDirRight}, {kDirNone, kDirNone}, {7, kDirNone}};
  for (auto& pair : opposite) EXPECT_EQ(pair[1], OppositeDirection(pair[0])) << pair[0];
  // None has no opposite: no real direction ever matches it.
  for (int32_t d = kDirUp; d <= kDirLeft; ++d) EXPECT_NE(d, OppositeDirection(kDirNone));
  EXPECT_TRUE(IsColourableKind(kCubeGlued));
  EXPECT_FALSE(IsColourableKind(kCubeBonus));
}

// The seeds include 0 and all ones. For every seed, Init with no twin must still return 1, draw a
// first countdown between 0 and 3000 and move the random state on.
TEST_F(CellTest, WithoutTwinARandomStateSpreadsTheFirstCountdown) {
  for (uint32_t seed : {0u, 1u, 77u, 123456789u, 0xFFFFFFFFu}) {
    uint32_t state = seed;
    GCell cell;
    ASSERT_EQ(1, cell.Init(GCellRecord{}, nullptr, &state, nullptr, nullptr));
    EXPECT_GE(cell.GetCountdown(), 0);
    EXPECT_LE(cell.GetCountdown(), 3000);
    EXPECT_NE(seed, state);
  }
}

// StartFire on a target turns it into a bonus cell with a 2500 countdown. A 400 ms step leaves
// 2100, and a 1000 ms step is skipped as a pause.
TEST_F(CellTest, TimerIgnoresLongGapsAndNeverGoesBelowZero) {
  GCellRecord record;
  record.kind = kCellTarget;
  GCell cell;
  cell.Init(record, nullptr, nullptr, nullptr, nullptr);
  cell.StartFire(2500);
  EXPECT_EQ(kCellBonus, cell.GetKind());
  platform::headless::AdvanceClockMs(400);
  cell.Update();
  EXPECT_EQ(2100, cell.GetCountdown());
  platform::headless::AdvanceClockMs(1000);  // a pause
  cell.Update();
  EXPECT_EQ(2100, cell.GetCountdown());
  for (int i = 0; i < 3; ++i) {
    // A 999 ms step is still counted: 2100 goes to 1101, then to 102, and then to 0 rather than
    // -897. When the fire goes out, both the kind and the base kind become empty.
    platform::headless::AdvanceClockMs(999);
    cell.Update();
  }
  // The fire has gone out.
  EXPECT_EQ(0, cell.GetCountdown());
  EXPECT_EQ(kCellEmpty, cell.GetKind());
  EXPECT_EQ(kCellEmpty, cell.GetBaseKind());
}

// A fire's life is the level's base plus a random part, saturated at 32
// bits: a life at or below 0, down to the lowest, goes out at the next step.
TEST_F(CellTest, AFireLitWithNoLifeLeftGoesOutAtTheNextStep) {
  // INT32_MIN is in the list because subtracting even 30 ms from it needs the saturation. Every
  // value must come out as a countdown of 0 and an empty cell.
  for (int32_t life : {0, -1, -1000, INT32_MIN}) {
    SCOPED_TRACE(life);
    GCellRecord record;
    record.kind = kCellTarget;
    GCell cell;
    cell.Init(record, nullptr, nullptr, nullptr, nullptr);
    cell.StartFire(life);
    EXPECT_EQ(kCellBonus, cell.GetKind());
    platform::headless::AdvanceClockMs(30);
    cell.Update();
    EXPECT_EQ(0, cell.GetCountdown());
    EXPECT_EQ(kCellEmpty, cell.GetKind());
  }
}

// Activate restores the base kind bonus on an empty cell and starts it appearing. The countdown is
// 6000000 ms, which is 100 minutes.
TEST_F(CellTest, ActivationLightsBonusCellsForALongTime) {
  GCellRecord record;
  record.kind = kCellEmpty;
  record.baseKind = kCellBonus;
  GCell cell;
  cell.Init(record, nullptr, nullptr, nullptr, nullptr);
  cell.Activate();
  EXPECT_EQ(kCellBonus, cell.GetKind());
  EXPECT_EQ(kCellAppearing, cell.GetState());
  EXPECT_EQ(6000000, cell.GetCountdown());
}

// Each finished animation moves the state on: Appearing becomes Shown and Disappearing becomes
// Idle, while Gone stays Gone.
TEST_F(CellTest, StatesAndOccupationReachTheTwin) {
  GCellRecord record;
  record.kind = record.baseKind = kCellEmpty;
  auto* twin = new FakeCellTwin();
  GCell cell;
  ASSERT_EQ(1, cell.Init(record, nullptr, nullptr, twin, nullptr));
  cell.SetOccupied(1);  // not a target: only stored
  EXPECT_EQ(1, cell.IsOccupied());
  EXPECT_TRUE(twin->glows.empty());
  cell.SetState(kCellAppearing);
  EXPECT_EQ(1, twin->appears);
  cell.OnAnimationFinished();
  EXPECT_EQ(kCellShown, cell.GetState());
  cell.SetState(kCellDisappearing);
  cell.OnAnimationFinished();
  EXPECT_EQ(kCellIdle, cell.GetState());
  cell.SetState(kCellGone);
  cell.OnAnimationFinished();
  EXPECT_EQ(kCellGone, cell.GetState());
  // Over these six calls, only three visual states reach the twin, and the fake keeps them in
  // order.
  EXPECT_EQ((std::vector<int>{2, 3, 7}), twin->states);
  int x = 0, y = 0;
  // GetPosition drops the fractions of the twin's centre, 12.75 and 30.25 in FakeCellTwin.
  cell.GetPosition(x, y);
  EXPECT_EQ(12, x);
  EXPECT_EQ(30, y);
  // A cell that was never initialised has no twin and reports -1, -1.
  GCell bare;
  bare.GetPosition(x, y);
  EXPECT_EQ(-1, x);
  EXPECT_EQ(-1, y);
}

TEST_F(CellTest, TargetGlowFollowsOccupationAndFlashes) {
  GCellRecord record;
  record.kind = record.baseKind = kCellTarget;
  record.flashDelay = 1000;
  record.flashDeviation = 50;
  uint32_t state = 5;
  auto* twin = new FakeCellTwin();
  GCell cell;
  cell.Init(record, nullptr, &state, twin, nullptr);
  cell.SetOccupied(1);
  cell.SetOccupied(0);
  // On a target, occupying the cell sets glow 4 and leaving it sets glow 3.
  EXPECT_EQ((std::vector<int>{4, 3}), twin->glows);
  cell.SetState(kCellShown);
  twin->glows.clear();
  // Each row holds the occupation, the glow the twin reports once the countdown is spent, and the
  // glow expected after one more Update. For example, an occupied cell reporting 9 is set to 4 and
  // rearmed, while glow 3 is left alone with the countdown at 0.
  const int phases[][3] = {{0, 2, 3}, {1, 5, 6}, {1, 7, 8}, {1, 9, 4}, {1, 3, 3}};
  for (auto& p : phases) {
    cell.SetOccupied(p[0]);
    twin->glow = 1;  // busy: the countdown runs out without a flash
    // At most five 999 ms steps are taken, stopping once the countdown hits 0. A 999 ms step stays
    // under the gap the timer skips.
    for (int i = 0; i < 5 && cell.GetCountdown() > 0; ++i) {
      platform::headless::AdvanceClockMs(999);
      cell.Update();
    }
    ASSERT_EQ(0, cell.GetCountdown());
    twin->glow = p[1];
    cell.Update();
    EXPECT_EQ(p[2], twin->glow) << p[1];
    if (p[1] == 3) {
      EXPECT_EQ(0, cell.GetCountdown());  // not an idle phase: no flash
    } else {
      // A flash rearms the countdown at the record's delay plus up to its deviation, so between
      // 1000 and 1050.
      EXPECT_GE(cell.GetCountdown(), 1000);
      EXPECT_LE(cell.GetCountdown(), 1050);
    }
  }
}

// Each row uses a new cube and twin, so the twin holds only the single visual state that this
// SetState sent.
TEST(Cube, StatesAskTheTwinForTheirVisualStates) {
  const int32_t table[][2] = {{kCubeAppearing, 0}, {kCubeIdle, 2},     {kCubeMoving, 5},
                              {kCubeStopped, 2},   {kCubeRepainting, 14}, {kCubeDisappearing, 1},
                              {kCubeBurnt, 8},     {kCubeGone, 11}};
  for (auto& row : table) {
    auto* twin = new FakeCubeTwin();
    GCube cube;
    cube.Init(GCubeDescriptor{}, nullptr, twin, nullptr);
    cube.SetState(row[0]);
    EXPECT_EQ(std::vector<int>{row[1]}, twin->states) << row[0];
  }
  auto* twin = new FakeCubeTwin();
  GCube cube;
  cube.Init(GCubeDescriptor{}, nullptr, twin, nullptr);
  // Burn sends no visual state; it calls the twin's StartBurn once instead.
  cube.Burn();
  EXPECT_EQ(kCubeBurning, cube.GetState());
  EXPECT_TRUE(twin->states.empty());
  EXPECT_EQ(1, twin->burns);
}

// A spherical cube that ends its move is Stopped with visual state 12, while a plain
// SetState(kCubeStopped) sends 2.
TEST(Cube, RollingBallStopsWithItsOwnState) {
  GCubeDescriptor d;
  d.kind = kCubeSpherical;
  auto* twin = new FakeCubeTwin();
  GCube cube;
  cube.Init(d, nullptr, twin, nullptr);
  cube.MoveTo(nullptr);
  cube.OnAnimationFinished();
  EXPECT_EQ(kCubeStopped, cube.GetState());
  EXPECT_EQ(12, twin->states.back());
  EXPECT_EQ(1, cube.TakeArrival(1));
  EXPECT_EQ(0, cube.TakeArrival(1));  // once per move
  cube.SetState(kCubeStopped);
  EXPECT_EQ(2, twin->states.back());
}

// Cubes in this table are not initialised and have no twin. Idle and Burnt have no next state, so
// they stay as they are.
TEST(Cube, AnimationEndsMoveTheStateOn) {
  const int32_t table[][2] = {{kCubeAppearing, kCubeIdle},   {kCubeMoving, kCubeStopped},
                              {kCubeBurning, kCubeGone},     {kCubeDisappearing, kCubeGone},
                              {kCubeIdle, kCubeIdle},        {kCubeBurnt, kCubeBurnt}};
  for (auto& row : table) {
    GCube cube;
    cube.SetState(row[0]);
    cube.OnAnimationFinished();
    EXPECT_EQ(row[1], cube.GetState()) << row[0];
  }
}

// The cube keeps its repainter kind while it is repainting. Only the end of the animation turns it
// into a generic cube of the asked colour and sets it idle.
TEST(Cube, ARepainterEndsAsAPlainCubeOfTheColourAsked) {
  GCubeDescriptor d;
  d.kind = kCubeRepainter;
  d.colour = kColourRed;
  GCube cube;
  cube.Init(d, nullptr, nullptr, nullptr);
  EXPECT_EQ(kNoPendingColour, cube.GetPendingColour());
  cube.Repaint(kColourPink);
  EXPECT_EQ(kCubeRepainting, cube.GetState());
  EXPECT_EQ(kCubeRepainter, cube.GetKind());
  cube.OnAnimationFinished();
  EXPECT_EQ(kCubeGeneric, cube.GetKind());
  EXPECT_EQ(kColourPink, cube.GetColour());
  EXPECT_EQ(kCubeIdle, cube.GetState());
}

// Both models go out of scope here, and each deletes its twin, whose destructor bumps the shared
// counter. MoveTo passes the target cell's twin to the cube twin's MoveTo.
TEST(Cube, DestroyingTheModelDestroysTheTwin) {
  int destroyed = 0;
  {
    auto* cubeTwin = new FakeCubeTwin();
    cubeTwin->destroyed = &destroyed;
    GCube cube;
    cube.Init(GCubeDescriptor{}, nullptr, cubeTwin, nullptr);
    auto* cellTwin = new FakeCellTwin();
    cellTwin->destroyed = &destroyed;
    GCell cell;
    cell.Init(GCellRecord{}, nullptr, nullptr, cellTwin, nullptr);
    cube.MoveTo(&cell);
    EXPECT_EQ(std::vector<GCellTwin*>{cellTwin}, cubeTwin->slides);
  }
  EXPECT_EQ(2, destroyed);
}

}  // namespace
