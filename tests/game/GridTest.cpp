// The board model: shots, pushes, way steering, settling, repaints, groups and
// explosions, on small boards written as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardText.h"
#include "app/Alert.h"
#include "tests/ParamNames.h"

using boardtext::TestBoard;
using Rows = std::vector<std::string>;

namespace {

// Normalises spacing so expected boards can be aligned by hand.
Rows Norm(const Rows& rows) {
  Rows out;
  for (const std::string& row : rows) {
    std::string line, token;
    // Adding a space to the row makes the last token end on a blank, so it is flushed inside the
    // loop. A row that is empty or all spaces gives an empty line.
    for (char c : row + " ") {
      if (c == ' ') {
        // The separator goes only between tokens, so "  >  .   G0 " becomes "> . G0", with no
        // leading, trailing or doubled blanks.
        if (!token.empty()) line += (line.empty() ? "" : " ") + token;
        token.clear();
      } else {
        token += c;
      }
    }
    // Each input row gives exactly one output row, even a blank one, so expected and actual boards
    // keep the same row count.
    out.push_back(line);
  }
  return out;
}

// One row of the shot table: the board before the shot, the launched cube's kind and colour, two
// level settings, and the board expected once the burning is over.
struct ShotCase {
  const char* name;
  Rows before;
  int32_t kind;
  int32_t colour;
  // Copied into MaxCubesInChain. The cases use 1 where the shot may push nothing and 2 where it
  // may push one cube ahead of it.
  int32_t maxChain;
  // Copied into KillReturned. With 1, a cube sent back by a reversed way ends as "fallen" instead
  // of "lost".
  int16_t killReturned;
  Rows after;
  const char* event;  // an event the shot must raise
};

class ShotTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShotTest, BoardAfterTheShot) {
  const ShotCase& c = GetParam();
  TestBoard b;
  b.record.MaxCubesInChain = c.maxChain;
  b.record.KillReturned = c.killReturned;
  b.Build(c.before);
  // Every table case expects the shot to be taken. The ASSERT ends the case here, since the board
  // check after it would only repeat the failure.
  ASSERT_TRUE(b.PlayShot(0, 0, c.kind, c.colour)) << c.name;
  // The expected boards already lack the groups the shot burns, so the comparison is made only
  // after BurnAll.
  b.BurnAll();
  EXPECT_EQ(Norm(c.after), b.Text()) << c.name;
  // An empty event string skips the count. The sticky, group, repaint, bomb and woody cases use
  // it.
  if (c.event[0]) {
    // The count must be exactly 1, so an event raised twice, such as a doubled blocked report,
    // fails the case.
    EXPECT_EQ(1, b.listener.Count(c.event)) << c.name;
  }
  // Whichever way the shot ended, no cube may still be listed as moving.
  EXPECT_TRUE(b.grid.MovingList().empty());
}

// Every case fires from cell (0,0), the ">" at the left of the first row. A two-part token such as
// "aG0" or "<G1" is a cell with a cube standing on it.
const ShotCase kShots[] = {
    {"runs to a target and stops on it", {"> . . a ."}, kCubeGeneric, 0, 1, 0, {"> . . aG0 ."}, "rest G0"},
    {"falls into a black cell and burns", {"> . . #"}, kCubeGeneric, 0, 1, 0, {"> . . #"}, "fallen G0"},
    {"falls into a hole and burns", {"> . o ."}, kCubeGeneric, 1, 1, 0, {"> . o ."}, "fallen G1"},
    {"runs off the board edge back to the launcher", {"> . ."}, kCubeGeneric, 0, 1, 0, {"> . ."}, "lost G0"},
    {"stops in front of a cube it may not push along", {"> . . G1 ."}, kCubeGeneric, 0, 1, 0,
     {"> . G0 G1 ."}, "rest G0"},
    {"pushes one cube one cell when chains of two are allowed", {"> . G1 . ."}, kCubeGeneric, 0, 2, 0,
     {"> . G0 G1 ."}, "rest G1"},
    {"stops at an immovable cube, reported once", {"> . . I0"}, kCubeGeneric, 0, 2, 0, {"> . G0 I0"},
     "blocked G0 I0"},
    {"breaks the glass cube that stops it", {"> . . L0"}, kCubeGeneric, 0, 1, 0, {"> . G0 ."}, "blocked G0 L0"},
    {"a reversed way next to the shot cell sends it back", {"> < . ."}, kCubeGeneric, 0, 1, 0, {"> < . ."},
     "lost G0"},
    {"a reversed way burns it when returns are killed", {"> < . ."}, kCubeGeneric, 0, 1, 1, {"> < . ."},
     "fallen G0"},
    {"turns on a way cell",
     {"> . v #",
      "# # . #",
      "# # a #",
      "# # # #"},
     kCubeGeneric, 2, 1, 0,
     {"> . v #",
      "# # . #",
      "# # aG2 #",
      "# # # #"},
     "rest G2"},
    {"a cube going round a loop of ways is taken off at its second pass",
     {"> v . < #",
      "# . # . #",
      "# > . ^ #",
      "# # # # #"},
     kCubeGeneric, 0, 1, 0,
     {"> v . < #",
      "# . # . #",
      "# > . ^ #",
      "# # # # #"},
     "lost G0"},
    {"a sticky cube is glued where it stops", {"> . . G1 ."}, kCubeSticky, 0, 1, 0, {"> . U0 G1 ."}, ""},
    {"a group of three burns", {"> . . G0 G0"}, kCubeGeneric, 0, 1, 0, {"> . . . ."}, ""},
    {"two of a colour stay", {"> . . G0 G1"}, kCubeGeneric, 0, 1, 0, {"> . G0 G0 G1"}, ""},
    {"a repainter paints the cube in front and becomes plain", {"> . . G1 ."}, kCubeRepainter, 0, 1, 0,
     {"> . G0 G0 ."}, ""},
    {"a repainter facing a cube it cannot paint becomes plain", {"> . . I0"}, kCubeRepainter, 3, 1, 0,
     {"> . G3 I0"}, ""},
    {"a repainted cube completes a group", {"> . . G1 G0 G0"}, kCubeRepainter, 0, 1, 0,
     {"> . . . . ."}, ""},
    {"a bomb next to a burning group explodes over its 3 by 3 block",
     {"> . . G0 G0",
      "# # # B0 .",
      "# # # G2 W0"},
     kCubeGeneric, 0, 1, 0,
     {"> . . . .",
      "# # # . .",
      "# # # . ."},
     ""},
    {"a woody cube next to a burning group goes with it", {"> . . G0 G0 W0 G3"}, kCubeGeneric, 0, 1, 0,
     {"> . . . . . G3"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Shots, ShotTest, ::testing::ValuesIn(kShots), ld_test::NameBy<&ShotCase::name>());

TEST(GridShot, PushRefusedWhenTheChainIsTooLong) {
  TestBoard b;
  b.record.MaxCubesInChain = 1;
  b.Build({"> G1 . ."});
  // With MaxCubesInChain 1, the G1 on the first way cell may not be pushed, so Shoot returns 0.
  // The checks after it expect the untouched board, one turn reset, the grid back in kGridWaitShot
  // and idle.
  EXPECT_EQ(0, b.Shoot(0, 0, kCubeGeneric, 0));
  EXPECT_EQ(Norm({"> G1 . ."}), b.Text());
  EXPECT_EQ(1, b.listener.Count("turnreset"));
  EXPECT_EQ(kGridWaitShot, b.grid.GetState());
  EXPECT_TRUE(b.grid.IsIdle());
}

TEST(GridShot, UnenterableCubeBlocksTheShotAndIsReportedOnce) {
  TestBoard b;
  b.record.MaxCubesInChain = 3;
  b.Build({"> Z0 . ."});
  // Z0 refuses entry even with chains of three. The blocked event must name both cubes and come
  // exactly once.
  EXPECT_EQ(0, b.Shoot(0, 0, kCubeGeneric, 0));
  EXPECT_EQ(1, b.listener.Count("blocked G0 Z0"));
  EXPECT_EQ(Norm({"> Z0 . ."}), b.Text());
}

// A cube resting on a way that points against the push holds fast: whatever
// runs into it is blocked there, and no alert reaches the player.
TEST(GridShot, ACubeOnAWayPointingBackHoldsThePush) {
  struct Case {
    const char* name;
    Rows before;
    int32_t maxChain;
    // The result PlayShot must give. It is false only where the cube on the reversed way sits on
    // the very cell the shot enters.
    bool taken;
    Rows after;
    const char* blocked;
  };
  const Case cases[] = {
      {"the shot cube meets it at once", {"> <G1 . ."}, 1, false, {"> <G1 . ."}, "blocked G0 G1"},
      {"the shot cube meets it with long chains", {"> <G1 . ."}, 3, false, {"> <G1 . ."}, "blocked G0 G1"},
      {"a running cube stops in front of it", {"> . <G1 ."}, 1, true, {"> G0 <G1 ."}, "blocked G0 G1"},
      {"a pushed cube stops in front of it", {"> . G2 <G1 ."}, 2, true, {"> G0 G2 <G1 ."}, "blocked G2 G1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> alerts;
    // The hook collects this pass's alerts. It is cleared at the end of each pass, and EXPECT
    // failures do not stop the pass, so the hook never outlives its vector.
    SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
    TestBoard b;
    b.record.MaxCubesInChain = c.maxChain;
    b.Build(c.before);
    EXPECT_EQ(c.taken, b.PlayShot(0, 0, kCubeGeneric, 0)) << c.name;
    b.BurnAll();
    EXPECT_EQ(Norm(c.after), b.Text()) << c.name;
    EXPECT_EQ(1, b.listener.Count(c.blocked)) << c.name;
    EXPECT_EQ(std::vector<std::string>{}, alerts) << c.name;
    SetAlertHook(nullptr);
  }
}

TEST(GridShot, NothingMovesWithoutChains) {
  TestBoard b;
  b.record.MaxCubesInChain = 0;
  b.Build({"> . ."});
  // A chain limit of 0 refuses even a shot onto an empty way cell.
  EXPECT_EQ(0, b.Shoot(0, 0, kCubeGeneric, 0));
  EXPECT_EQ(Norm({"> . ."}), b.Text());
}

TEST(GridShot, RefusedOutsideTheWaitingStateOrOffAWay) {
  TestBoard b;
  b.Build({"> . ."});
  EXPECT_EQ(0, b.Shoot(1, 0, kCubeGeneric, 0));  // not a way cell
  // Forcing kGridMove shows that the state check alone refuses a shot from a valid way cell.
  b.grid.SetState(kGridMove);
  EXPECT_EQ(0, b.Shoot(0, 0, kCubeGeneric, 0));
  EXPECT_EQ(Norm({"> . ."}), b.Text());
}

TEST(GridShot, ReversedWayCountsAsAMoveAndTheCubeStopsAtOnce) {
  TestBoard b;
  b.Build({"> < . ."});
  // Shoot returns 1 although the cube goes nowhere. It is left on the reversed way, no cube leads
  // a move afterwards, and the launching cell's mark is 1.
  ASSERT_EQ(1, b.Shoot(0, 0, kCubeGeneric, 0));
  EXPECT_EQ(Norm({"> <G0 . ."}), b.Text());
  EXPECT_EQ(nullptr, b.grid.GetLeadCube());
  EXPECT_EQ(1, b.grid.CellAt(0, 0)->GetMark());
}

TEST(GridShot, BonusCubeOnATargetEndsTheMoveAndBurnsAround) {
  TestBoard b;
  b.Build({"> . a ."});
  ASSERT_TRUE(b.PlayShot(0, 0, kCubeBonus, 0));
  // One emptyhit names the target cell the bonus cube stopped on. The two empty cells beside it
  // give the two plain ones.
  EXPECT_EQ(1, b.listener.Count("emptyhit a"));
  // The bonus explosion reaches the empty cells on both sides.
  EXPECT_EQ(2, b.listener.Count("emptyhit ."));
  ASSERT_FALSE(b.grid.BurnList().empty());
  // The bonus cube itself is the first entry queued for burning.
  EXPECT_EQ(kCubeBonus, b.grid.BurnList()[0]->GetKind());
}

TEST(GridShot, BonusCubeNeverPushes) {
  TestBoard b;
  b.record.MaxCubesInChain = 3;
  // With chains of three, a generic cube could push G1. The bonus cube instead takes G1 along when
  // it burns.
  b.Build({"> . G1 ."});
  ASSERT_TRUE(b.PlayShot(0, 0, kCubeBonus, 0));
  // It takes the cube it ran into with it.
  b.BurnAll();
  EXPECT_EQ(Norm({"> . . ."}), b.Text());
}

TEST(GridShot, RepaintWaitsAndPlaysItsSound) {
  TestBoard b;
  b.record.DelayRepaintBefore = 3;
  b.Build({"> . . G1 ."});
  // DelayRepaintBefore 3 delays the repaint but does not change its result. Both cubes end in
  // colour 4, and exactly one repaint sound is played.
  ASSERT_TRUE(b.PlayShot(0, 0, kCubeRepainter, 4));
  EXPECT_EQ(std::vector<int>{kSoundRepaint}, b.sounds);
  EXPECT_EQ(Norm({"> . G4 G4 ."}), b.Text());
}

TEST(GridShot, RepainterFacingItsOwnColourTurnsPlainWithoutRepainting) {
  auto framesToGroups = [](int32_t frontColour, std::vector<int>& sounds) {
    TestBoard b;
    b.record.DelayRepaintBefore = 5;
    b.Build({"> . . G" + std::to_string(frontColour) + " ."});
    EXPECT_EQ(1, b.Shoot(0, 0, kCubeRepainter, 2));
    int frames = 0;
    // Steps the grid one frame at a time, finishing animations each frame, until it reaches
    // kGridGroups. The cap of 100 frames makes a stuck grid fail the checks below instead of
    // hanging.
    for (; frames < 100 && b.grid.GetState() != kGridGroups; ++frames) {
      b.FinishAnimations();
      b.grid.Update();
    }
    // The repainter stopped at column 2 and turns generic whether or not it repainted.
    EXPECT_EQ(kCubeGeneric, b.grid.CubeAt(2, 0)->GetKind());
    sounds = b.sounds;
    return frames;
  };
  std::vector<int> same, other;
  // Colour 2 is the repainter's own colour, and colour 3 is not.
  int sameFrames = framesToGroups(2, same);
  int otherFrames = framesToGroups(3, other);
  EXPECT_TRUE(same.empty());
  EXPECT_EQ(1u, other.size());
  // The repainting run must take at least 5 frames more than the run without a repaint, matching
  // the DelayRepaintBefore of 5 set above.
  EXPECT_GE(otherFrames - sameFrames, 5);
}

struct GroupCase {
  int32_t minCubes;
  bool burns;
};

class GroupSizeTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupSizeTest, GroupOfExactlyTheMinimumBurns) {
  TestBoard b;
  b.record.MinCubesToExplode = GetParam().minCubes;
  b.Build({"> . . G5 G5"});
  // The shot stops in front of the G5 pair and makes a row of three G5.
  ASSERT_TRUE(b.PlayShot(0, 0, kCubeGeneric, 5));
  b.BurnAll();
  // That row of three burns when the minimum is 2 or 3 and stays when it is 4.
  EXPECT_EQ(Norm({GetParam().burns ? "> . . . ." : "> . G5 G5 G5"}), b.Text());
}

// Test names read AtLeast2, AtLeast3 and AtLeast4.
INSTANTIATE_TEST_SUITE_P(Sizes, GroupSizeTest,
                         ::testing::Values(GroupCase{2, true}, GroupCase{3, true}, GroupCase{4, false}),
                         [](const auto& info) { return "AtLeast" + std::to_string(info.param.minCubes); });

TEST(GridExplode, CoversTheEightNeighboursOrFewerAtTheEdge) {
  TestBoard b;
  b.Build({". G0 G0", "G0 G0 G0", "G0 G0 G0"});
  std::vector<GCube*> list;
  // Radius 1 around the centre of a 3 by 3 board. The centre's own cube is not listed, and the
  // top-left cell is empty, so 8 neighbours give 7 cubes.
  b.grid.Explode(b.grid.CellAt(1, 1), 1, list, false);
  EXPECT_EQ(7u, list.size());  // the eight around the centre, one of them empty
  list.clear();
  b.Build({"G0 G0 G0", "G0 G0 G0", "G0 G0 G0"});
  // From the corner (0,0), only three of the eight neighbours lie on the board.
  b.grid.Explode(b.grid.CellAt(0, 0), 1, list, false);
  EXPECT_EQ(3u, list.size());
  for (GCube* cube : list) EXPECT_EQ(1, cube->takeAlong);
}

TEST(GridExplode, BonusExplosionHitsEmptyCellsAndBombsWaitForTheNextWave) {
  TestBoard b;
  b.Build({". B0 .", ". . .", ". . ."});
  std::vector<GCube*> list;
  // The last argument true is the bonus form. The seven cube-free neighbours each raise emptyhit,
  // and the bomb is not listed but queued for the next wave with handled set to 1.
  b.grid.Explode(b.grid.CellAt(1, 1), 1, list, true);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(7, b.listener.Count("emptyhit"));
  ASSERT_EQ(1u, b.grid.NextBombList().size());
  EXPECT_EQ(1, b.grid.NextBombList()[0]->handled);
}

TEST(GridExplode, OtherRadiusIsRefused) {
  std::vector<std::string> alerts;
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  TestBoard b;
  b.Build({"G0 G0", "G0 G0"});
  std::vector<GCube*> list;
  b.grid.Explode(b.grid.CellAt(0, 0), 2, list, false);
  // Cleared straight after the call, so only alerts raised by Explode are compared below.
  SetAlertHook(nullptr);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(std::vector<std::string>{"Not released: Explode Radius more then 1"}, alerts);
}

TEST(GridExplode, RepaintsTargetsWhenTheLevelSaysSo) {
  TestBoard b;
  b.record.RepaintCellAtExplosion = 1;
  b.Build({"aG3 .", ". ."});
  std::vector<GCube*> list;
  // The explosion at (1,1) covers (0,0). With RepaintCellAtExplosion on, the target there takes
  // colour 3 from the cube standing on it.
  b.grid.Explode(b.grid.CellAt(1, 1), 1, list, false);
  EXPECT_EQ(3, b.grid.CellAt(0, 0)->GetColour());
}

TEST(GridColours, RestartSuppliesTheColoursOnTheBoardAndTopsUp) {
  TestBoard b;
  b.Build({"G0 G1 c", ". . ."});
  // The board holds cube colours 0 and 1 and a target of colour 2. Asking for 2 or 3 colours still
  // keeps all three present.
  EXPECT_EQ(0b111u, b.grid.ComputeColours(2, true));
  EXPECT_EQ(0b111u, b.grid.ComputeColours(3, true));
  EXPECT_EQ(0b111111u, b.grid.ComputeColours(6, true));
  // Asking for 4 keeps the three present colours and adds one more. Which one is left open, so
  // only the bit count is checked.
  uint32_t four = b.grid.ComputeColours(4, true);
  EXPECT_EQ(0b111u, four & 0b111u);
  EXPECT_EQ(4, __builtin_popcount(four));
  EXPECT_EQ(four, b.grid.GetColourMask());
  EXPECT_TRUE(b.grid.TargetColours()[2]);
  EXPECT_TRUE(b.grid.CubeColours()[1]);
}

TEST(GridColours, AVanishedColourDropsOutOnlyWhenTheLevelAllowsIt) {
  for (int32_t canDrop : {0, 1}) {
    TestBoard b;
    b.record.CanDropColor = canDrop;
    b.Build({"G0 G1 .", ". . ."});
    ASSERT_EQ(0b11u, b.grid.ComputeColours(2, true));
    delete b.grid.CubeAt(1, 0);
    b.grid.RemoveCube(b.grid.CubeAt(1, 0));
    // After colour 1's cube leaves the board, a recompute with false drops it only when
    // CanDropColor is set.
    EXPECT_EQ(canDrop ? 0b01u : 0b11u, b.grid.ComputeColours(2, false)) << canDrop;
  }
}

TEST(GridShootInto, OnlyEmptyWaysWithAFreePath) {
  TestBoard b;
  b.Build({"> . .", "> G1 #", "> I0 .", "v . ."});
  GCube* generic = boardtext::NewCube(kCubeGeneric, 0);
  GCube* bonus = boardtext::NewCube(kCubeBonus, 0);
  // The shot from (0,0) has a free way into empty cells.
  EXPECT_TRUE(b.grid.CanShootInto(b.grid.CellAt(0, 0), nullptr, generic));
  EXPECT_TRUE(b.grid.CanShootInto(b.grid.CellAt(0, 1), nullptr, generic));   // pushes into a black cell
  EXPECT_FALSE(b.grid.CanShootInto(b.grid.CellAt(0, 2), nullptr, generic));  // immovable in the way
  EXPECT_TRUE(b.grid.CanShootInto(b.grid.CellAt(0, 2), nullptr, bonus));
  EXPECT_FALSE(b.grid.CanShootInto(b.grid.CellAt(1, 0), nullptr, generic));  // not a way
  EXPECT_FALSE(b.grid.CanShootInto(b.grid.CellAt(0, 3), nullptr, generic));  // off the board
  // The probes leave the grid as it was: no cube remains on the tried cell, and it is not marked
  // occupied.
  EXPECT_EQ(nullptr, b.grid.CubeAt(0, 0));
  EXPECT_EQ(0, b.grid.CellAt(0, 0)->IsOccupied());
  // The test made these cubes with NewCube and deletes them itself.
  delete generic;
  delete bonus;
}

TEST(GridSlots, PutRemoveAndNeighbours) {
  TestBoard b;
  b.Build({". . .", ". G0 ."});
  GCube* extra = boardtext::NewCube(kCubeGeneric, 1);
  // The three-argument form takes column then row. (1,1) already holds G0, and column 3 is past
  // the 3-wide board.
  EXPECT_EQ(0, b.grid.PutCube(extra, 1, 1));  // taken
  EXPECT_EQ(0, b.grid.PutCube(extra, 3, 0));  // outside
  // The single-index form with 6 lies past the six cells of this 3 by 2 board.
  EXPECT_EQ(0, b.grid.PutCube(extra, 6));
  EXPECT_EQ(1, b.grid.PutCube(extra, 2, 0));
  EXPECT_EQ(1, b.grid.CellAt(2, 0)->IsOccupied());
  EXPECT_EQ(b.grid.CellAt(1, 0), b.grid.Neighbour(b.grid.CellAt(1, 1), kDirUp));
  // A neighbour off the board, or in the direction kDirNone, is null.
  EXPECT_EQ(nullptr, b.grid.Neighbour(b.grid.CellAt(2, 0), kDirRight));
  EXPECT_EQ(nullptr, b.grid.Neighbour(b.grid.CellAt(0, 1), kDirLeft));
  EXPECT_EQ(nullptr, b.grid.Neighbour(b.grid.CellAt(0, 1), kDirDown));
  EXPECT_EQ(nullptr, b.grid.Neighbour(b.grid.CellAt(0, 1), kDirNone));
  b.grid.RemoveCube(extra);
  EXPECT_EQ(0, b.grid.CellAt(2, 0)->IsOccupied());
  EXPECT_EQ(nullptr, b.grid.CubeAt(2, 0));
  // The test still owns extra and deletes it after RemoveCube has emptied its cell.
  delete extra;
  GLevelRecord empty;
  // Init refuses a default record and returns 0.
  EXPECT_EQ(0, b.grid.Init(&empty, &b.rule, &b.listener));
}

TEST(GridStates, BoardAppearsActivatesAndGetsReady) {
  TestBoard b;
  b.Build({"> . G0", "# . ."});
  GCellRecord fire;
  fire.kind = kCellEmpty;
  fire.baseKind = kCellBonus;
  // A hand-made cell, empty with a bonus base kind, is put at index 5. On this 3 by 2 board that
  // is (2,1).
  GCell* cell = new GCell();
  cell->Init(fire, nullptr, nullptr, nullptr, nullptr);
  b.grid.SetCell(5, cell);
  b.grid.SetState(kGridAppear);
  // Entering kGridAppear sets the cells appearing at once.
  EXPECT_EQ(kCellAppearing, b.grid.CellAt(0, 1)->GetState());
  ASSERT_TRUE(b.RunUntil(kGridShowLabel));
  b.grid.SetState(kGridActivate);
  EXPECT_EQ(kCellBonus, cell->GetKind());
  // Activation turns the hand-made cell into a bonus cell with a countdown of kActivatedFireMs.
  EXPECT_EQ(kActivatedFireMs, cell->GetCountdown());
  ASSERT_TRUE(b.RunUntil(kGridWaitShot));
  EXPECT_EQ(1, b.listener.Count("ready"));
  EXPECT_EQ(kCubeIdle, b.grid.CubeAt(2, 0)->GetState());
  b.grid.SetState(kGridDisappear);
  ASSERT_TRUE(b.RunUntil(kGridGone));
  // Disappearing ends with both cubes and cells in their gone states.
  EXPECT_EQ(kCubeGone, b.grid.CubeAt(2, 0)->GetState());
  EXPECT_EQ(kCellGone, b.grid.CellAt(0, 0)->GetState());
}

TEST(GridStates, ThirteenByThirteenTurnEndsIdle) {
  TestBoard b;
  Rows rows(13, "# . . . . . . . . . . . #");
  rows[0] = "# v v v v v v v v v v v #";
  rows[3] = "# . . a . . . . . . . . #";
  // Row 6 has thirteen tokens: the way, nine empty cells, the G4 pair and a black cell. The shot
  // lands beside the pair and completes a row of three.
  rows[6] = "> . . . . . . . . . G4 G4 #";
  b.Build(rows);
  ASSERT_TRUE(b.PlayShot(0, 6, kCubeGeneric, 4));
  b.BurnAll();
  // Only row 6 is compared, and it must lose all three G4.
  EXPECT_EQ(Norm({"> . . . . . . . . . . . #"})[0], b.Text()[6]);
  b.grid.SetState(kGridTurnReset);
  EXPECT_TRUE(b.grid.IsIdle());
  // The target in row 3 is untouched, so one target remains.
  EXPECT_EQ(1, b.grid.CountTargets());
}

}  // namespace
