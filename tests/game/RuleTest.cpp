// Level rules: entering cells, falling off, links, burning and the end of a level.
#include <gtest/gtest.h>

#include <memory>

#include "BoardText.h"
#include "game/GRule.h"
#include "tests/ParamNames.h"

using boardtext::NewCube;
using boardtext::ParseCell;
using boardtext::ParseKind;

namespace {

// Builds a cell of the kind its board character names, with every other Init argument null.
std::unique_ptr<GCell> Cell(char c) {
  auto cell = std::make_unique<GCell>();
  cell->Init(ParseCell(c), nullptr, nullptr, nullptr, nullptr);
  return cell;
}

// Cubes default to colour 0, idle and moving right. A stopped cube on '<' therefore faces a way
// pointing against it.
std::unique_ptr<GCube> Cube(char kind, int32_t colour = 0, int32_t state = kCubeIdle, int32_t dir = kDirRight) {
  std::unique_ptr<GCube> cube(NewCube(ParseKind(kind), colour));
  cube->SetState(state);
  cube->SetDirection(dir);
  return cube;
}

// A single CanEnter question. cell is where the cube stands, nextCell is the cell ahead of it, and
// nextCube is whatever already sits in nextCell.
struct EnterCase {
  const char* name;
  char kind;
  int32_t state;
  char cell;
  char nextCell;
  char nextCube;  // ' ' for none
  // Copied into the record's CanMoveWoodyToTarget, which the wooden-cube cases turn on with 1.
  int32_t woodyToTarget;
  bool expected;
};

class CanEnterTest : public ::testing::TestWithParam<EnterCase> {};

TEST_P(CanEnterTest, Answer) {
  const EnterCase& c = GetParam();
  GLevelRecord record;
  record.CanMoveWoodyToTarget = c.woodyToTarget;
  GRule rule;
  rule.SetRecord(&record);
  auto cube = Cube(c.kind, 0, c.state);
  auto cell = Cell(c.cell);
  auto next = Cell(c.nextCell);
  std::unique_ptr<GCube> nextCube = c.nextCube == ' ' ? nullptr : Cube(c.nextCube);
  // The argument order is the moving cube, the cube ahead, the cube's own cell, then the cell
  // ahead.
  EXPECT_EQ(c.expected, rule.CanEnter(cube.get(), nextCube.get(), cell.get(), next.get())) << c.name;
}

const EnterCase kEnter[] = {
    {"plain cube into an empty cell", 'G', kCubeIdle, '.', '.', ' ', 0, true},
    {"ball into a hole", 'S', kCubeIdle, '.', 'o', ' ', 0, true},
    {"ball into a way", 'S', kCubeIdle, '.', '^', ' ', 0, true},
    {"ball stopped on a reversed way still rolls", 'S', kCubeStopped, '<', '.', ' ', 0, true},
    {"plain cube stopped on a reversed way", 'G', kCubeStopped, '<', '.', ' ', 0, false},
    {"plain cube stopped on a way pointing its way", 'G', kCubeStopped, '>', '.', ' ', 0, true},
    {"stopped on a target", 'G', kCubeStopped, 'a', '.', ' ', 0, false},
    {"woody onto an empty target", 'W', kCubeIdle, '.', 'a', ' ', 0, false},
    {"woody onto an empty target when allowed", 'W', kCubeIdle, '.', 'a', ' ', 1, true},
    {"woody onto a way", 'W', kCubeIdle, '.', '>', ' ', 1, false},
    {"bomb onto a way", 'B', kCubeIdle, '.', '>', 'G', 0, false},
    {"glass cannot move", 'L', kCubeIdle, '.', '.', ' ', 0, false},
    {"immovable cannot move", 'I', kCubeIdle, '.', '.', ' ', 0, false},
    {"bomb cannot move by itself", 'B', kCubeIdle, '.', '.', ' ', 0, false},
    {"steel cannot move", 'Z', kCubeIdle, '.', '.', ' ', 0, false},
    {"push a plain cube", 'G', kCubeIdle, '.', '.', 'G', 0, true},
    {"push glass", 'G', kCubeIdle, '.', '.', 'L', 0, false},
    {"push immovable", 'G', kCubeIdle, '.', '.', 'I', 0, false},
    {"push glued", 'G', kCubeIdle, '.', '.', 'U', 0, false},
    {"push bomb", 'G', kCubeIdle, '.', '.', 'B', 0, false},
    {"push steel", 'G', kCubeIdle, '.', '.', 'Z', 0, false},
    {"out of a black cell", 'G', kCubeIdle, '#', '.', ' ', 0, false},
    {"out of a hole", 'G', kCubeIdle, 'o', '.', ' ', 0, false},
    {"into a black cell", 'G', kCubeIdle, '.', '#', ' ', 0, true},
};

// Each generated test takes its name from the case's name field.
INSTANTIATE_TEST_SUITE_P(Rules, CanEnterTest, ::testing::ValuesIn(kEnter), ld_test::NameBy<&EnterCase::name>());

TEST(Rule, MissingCellsAreNeverEntered) {
  GRule rule;
  auto cube = Cube('S');
  auto cell = Cell('.');
  // With no current cell or no next cell, even a ball is refused.
  EXPECT_FALSE(rule.CanEnter(cube.get(), nullptr, cell.get(), nullptr));
  EXPECT_FALSE(rule.CanEnter(cube.get(), nullptr, nullptr, cell.get()));
}

TEST(Rule, FallingOffAndContinuing) {
  GRule rule;
  auto empty = Cell('.');
  auto hole = Cell('o');
  auto reversed = Cell('<');
  auto ahead = Cell('>');
  auto target = Cell('a');
  auto stopped = Cube('G', 0, kCubeStopped);
  // A stopped plain cube falls off from a hole, at the board's edge (no next cell) and from a way
  // pointing against it. It does not fall with an empty cell ahead or from a way pointing its own
  // way.
  EXPECT_TRUE(rule.FallsOff(stopped.get(), nullptr, hole.get(), empty.get()));
  EXPECT_TRUE(rule.FallsOff(stopped.get(), nullptr, empty.get(), nullptr));
  EXPECT_FALSE(rule.FallsOff(stopped.get(), nullptr, empty.get(), empty.get()));
  EXPECT_TRUE(rule.FallsOff(stopped.get(), nullptr, reversed.get(), empty.get()));
  EXPECT_FALSE(rule.FallsOff(stopped.get(), nullptr, ahead.get(), empty.get()));
  auto woody = Cube('W', 0, kCubeStopped);
  // A wooden cube, an idle cube and a cube with no direction never fall, even from a hole.
  EXPECT_FALSE(rule.FallsOff(woody.get(), nullptr, hole.get(), nullptr));
  auto idle = Cube('G');
  EXPECT_FALSE(rule.FallsOff(idle.get(), nullptr, hole.get(), nullptr));
  auto still = Cube('G', 0, kCubeStopped, kDirNone);
  EXPECT_FALSE(rule.FallsOff(still.get(), nullptr, hole.get(), nullptr));

  // A stopped cube carries on over empty cells and forward ways. It stops at a reversed way, a
  // target, a hole, or when there is no cube.
  EXPECT_TRUE(rule.CanContinue(stopped.get(), empty.get()));
  EXPECT_TRUE(rule.CanContinue(stopped.get(), ahead.get()));
  EXPECT_FALSE(rule.CanContinue(stopped.get(), reversed.get()));
  EXPECT_FALSE(rule.CanContinue(stopped.get(), target.get()));
  EXPECT_FALSE(rule.CanContinue(stopped.get(), hole.get()));
  EXPECT_FALSE(rule.CanContinue(nullptr, empty.get()));
}

TEST(Rule, Links) {
  struct LinkCase {
    char a, b;
    int32_t colourA, colourB;
    bool linked;
    int32_t colourLink;
  };
  const LinkCase cases[] = {
      {'G', 'G', 1, 1, true, 1},  {'G', 'G', 1, 2, false, 1}, {'G', 'K', 3, 3, true, 1},
      {'G', 'B', 1, 0, true, 0},  {'W', 'G', 0, 4, true, 0},  {'G', 'I', 0, 0, true, 0},
      {'G', 'L', 0, 0, false, 0}, {'Z', 'G', 0, 0, false, 0}, {'X', 'G', 0, 0, false, 1},
  };
  for (const LinkCase& c : cases) {
    auto a = Cube(c.a, c.colourA);
    auto b = Cube(c.b, c.colourB);
    // Starting the link at -1 shows that Connects writes it in every case.
    int32_t link = -1;
    EXPECT_EQ(c.linked, GRule::Connects(a.get(), b.get(), link)) << c.a << c.b;
    EXPECT_EQ(c.colourLink, link) << c.a << c.b;
  }
  int32_t link = -1;
  // A null first cube never links.
  EXPECT_FALSE(GRule::Connects(nullptr, Cube('G').get(), link));
}

TEST(Rule, BurningAndRepainting) {
  GLevelRecord record;
  GRule rule;
  rule.SetRecord(&record);
  auto blueTarget = Cell('a');
  auto way = Cell('>');
  auto empty = Cell('.');
  // A cube of colour 0 burns target 'a', while colour 1, a wooden cube or one with noBurn set does
  // not. Kind X burns whatever its colour, even on an empty cell, but not on a way.
  EXPECT_TRUE(GRule::BurnsTarget(Cube('G', 0).get(), blueTarget.get()));
  EXPECT_FALSE(GRule::BurnsTarget(Cube('G', 1).get(), blueTarget.get()));
  EXPECT_FALSE(GRule::BurnsTarget(Cube('W', 0).get(), blueTarget.get()));
  auto noBurn = Cube('G', 0);
  noBurn->noBurn = 1;
  EXPECT_FALSE(GRule::BurnsTarget(noBurn.get(), blueTarget.get()));
  EXPECT_TRUE(GRule::BurnsTarget(Cube('X', 3).get(), blueTarget.get()));
  EXPECT_TRUE(GRule::BurnsTarget(Cube('X').get(), empty.get()));
  EXPECT_FALSE(GRule::BurnsTarget(Cube('X').get(), way.get()));

  // Repainting needs RepaintCellAtExplosion and a colour other than the target's, and a bomb never
  // repaints.
  EXPECT_FALSE(rule.RepaintsTarget(Cube('G', 2).get(), blueTarget.get()));
  record.RepaintCellAtExplosion = 1;
  EXPECT_TRUE(rule.RepaintsTarget(Cube('G', 2).get(), blueTarget.get()));
  EXPECT_FALSE(rule.RepaintsTarget(Cube('G', 0).get(), blueTarget.get()));
  EXPECT_FALSE(rule.RepaintsTarget(Cube('B', 2).get(), blueTarget.get()));

  EXPECT_TRUE(GRule::IsRepaintable(Cube('U').get()));
  EXPECT_FALSE(GRule::IsRepaintable(Cube('R').get()));
  EXPECT_EQ(1, GRule::ExplosionRadius(Cube('B').get()));
  EXPECT_EQ(1, GRule::ExplosionRadius(Cube('X').get()));
}

TEST(Rule, KindsAreAvailableOnlyOnceShown) {
  GRule rule;
  // With no query set, no kind is available. Once a query is set, only the kinds it reports are.
  EXPECT_FALSE(rule.IsKindAvailable(kCubeSticky));
  rule.SetKindShownQuery([](int32_t kind) { return kind == kCubeSticky; });
  EXPECT_TRUE(rule.IsKindAvailable(kCubeSticky));
  EXPECT_FALSE(rule.IsKindAvailable(kCubeSpherical));
}

TEST(Rule, LevelCompleteAndFailed) {
  GLevelRecord record;
  GRule rule;
  rule.SetRecord(&record);
  // No complete rules means the level is never won. {1, 0, 0} is met by (0, 5, 5) but not by (1,
  // 0, 0). When there are several rules, one rule being met is enough.
  EXPECT_FALSE(rule.LevelComplete(0, 0, 0));  // no rule: never won
  record.completeRules.push_back({1, 0, 0});
  EXPECT_FALSE(rule.LevelComplete(1, 0, 0));
  EXPECT_TRUE(rule.LevelComplete(0, 5, 5));
  record.completeRules = {{0, 1, 1}, {0, 0, 0}};
  EXPECT_TRUE(rule.LevelComplete(3, 3, 3));  // the empty rule is always met

  // No failed rules means the level never fails. {1, 1, 0} needs both flags true, while {0, 0, 0}
  // fails even with both flags false.
  EXPECT_FALSE(rule.LevelFailed(true, true));
  record.failedRules = {{1, 1, 0}};
  EXPECT_FALSE(rule.LevelFailed(true, false));
  EXPECT_TRUE(rule.LevelFailed(true, true));
  record.failedRules = {{1, 1, 1}};
  EXPECT_FALSE(rule.LevelFailed(true, true));  // time runs out through the clock
  record.failedRules = {{0, 0, 0}};
  EXPECT_TRUE(rule.LevelFailed(false, false));
}

}  // namespace
