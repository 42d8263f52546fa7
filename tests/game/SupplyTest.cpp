// The cube supply and the object factory.
#include <gtest/gtest.h>

#include <set>

#include "FakeTwins.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GCubeGenerator.h"
#include "game/GLevelRecord.h"
#include "game/GObjectFactory.h"
#include "game/GRule.h"

namespace {

TEST(SubtractiveRandom, SameSeedSameSequenceInRange) {
  // The same seed gives the same sequence within [0, kModulus), and a seed one higher differs at
  // least once in 200 draws. Draw(n) stays in [0, n) for bounds up to 0x7FFFFFFD, and a zero or
  // negative bound gives 0.
  GSubtractiveRandom a(1234), b(1234), c(1235);
  bool differs = false;
  for (int i = 0; i < 200; ++i) {
    int32_t va = a.Next();
    EXPECT_EQ(va, b.Next());
    EXPECT_GE(va, 0);
    EXPECT_LT(va, GSubtractiveRandom::kModulus);
    differs |= va != c.Next();
  }
  EXPECT_TRUE(differs);
  for (int32_t n : {1, 2, 7, 1000, 0x7FFFFFFD}) {
    int32_t v = a.Draw(n);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, n);
  }
  EXPECT_EQ(0, a.Draw(0));
  EXPECT_EQ(0, a.Draw(-5));
}

class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rule and the generator share the one level record that the tests change. The fixed seed
    // keeps each test's drawn sets repeatable.
    rule.SetRecord(&record);
    generator.SetRule(&rule, &record);
    generator.Seed(42);
  }
  std::set<int32_t> Kinds(int n, int32_t targets) {
    // Collects the kinds of n generated cubes, given the number of targets left and no board
    // colour counts.
    std::set<int32_t> kinds;
    for (int i = 0; i < n; ++i) {
      GCubeDescriptor d;
      generator.GenerateCube(d, targets, nullptr, nullptr);
      kinds.insert(d.kind);
    }
    return kinds;
  }
  GLevelRecord record;
  GRule rule;
  GCubeGenerator generator;
};

TEST_F(GeneratorTest, EmptyMaskGivesBlue) {
  // An empty colour mask replaces whatever colour the descriptor held (4 here) with blue.
  generator.SetColours(0);
  for (int i = 0; i < 20; ++i) {
    GCubeDescriptor d;
    d.colour = 4;
    generator.GenerateCube(d, 10, nullptr, nullptr);
    EXPECT_EQ(kColourBlue, d.colour);
  }
}

TEST_F(GeneratorTest, ColoursComeFromTheMask) {
  // Bits 1, 2 and 5 of the mask are set, so only colours 1, 2 and 5 are drawn.
  generator.SetColours(0b100110);
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    GCubeDescriptor d;
    generator.GenerateCube(d, 10, nullptr, nullptr);
    seen.insert(d.colour);
  }
  EXPECT_EQ((std::set<int>{1, 2, 5}), seen);
}

TEST_F(GeneratorTest, HandWeightsFavourColoursOnTheBoard) {
  // Mask 0b11 allows colours 0 and 1, and the board holds one cube of colour 0 and no targets.
  // With HandGiveProbIfSomeColorGem at 0, colour 0 is never given; at 100 both colours turn up.
  generator.SetColours(0b11);
  const uint8_t cubes[6] = {1, 0, 0, 0, 0, 0};
  const uint8_t targets[6] = {0, 0, 0, 0, 0, 0};
  record.HandGiveProbIfSomeColorGem = 0;  // weight 0: left out
  for (int i = 0; i < 50; ++i) {
    GCubeDescriptor d;
    generator.GenerateCube(d, 10, cubes, targets);
    EXPECT_EQ(1, d.colour);
  }
  record.HandGiveProbIfSomeColorGem = 100;  // even weights
  std::set<int> seen;
  for (int i = 0; i < 100; ++i) {
    GCubeDescriptor d;
    generator.GenerateCube(d, 10, cubes, targets);
    seen.insert(d.colour);
  }
  EXPECT_EQ((std::set<int>{0, 1}), seen);
}

TEST_F(GeneratorTest, KindsNotShownYetAreNeverGiven) {
  // With per-kind weights (optionsWide 0), a kind not yet shown is left out even with a large
  // weight. With none shown, generic is the fallback despite its weight of 0; once all kinds are
  // shown, generic's zero weight keeps it out.
  record.optionsWide = 0;
  record.GenericCube = 0;
  record.BallCube = 300;
  record.StickyCube = 300;
  record.RepainterCube = 400;
  EXPECT_EQ(std::set<int32_t>{kCubeGeneric}, Kinds(200, 10));
  rule.SetKindShownQuery([](int32_t kind) { return kind == kCubeSticky; });
  EXPECT_EQ((std::set<int32_t>{kCubeGeneric, kCubeSticky}), Kinds(200, 10));
  rule.SetKindShownQuery([](int32_t) { return true; });
  EXPECT_EQ((std::set<int32_t>{kCubeSpherical, kCubeSticky, kCubeRepainter}), Kinds(300, 10));
}

TEST_F(GeneratorTest, NoBallsWhenTwoTargetsRemain) {
  // The ball weight alone gives only spherical cubes with three targets left, and none with two.
  rule.SetKindShownQuery([](int32_t) { return true; });
  record.optionsWide = 0;
  record.BallCube = 1000;
  EXPECT_EQ(std::set<int32_t>{kCubeSpherical}, Kinds(50, 3));
  EXPECT_EQ(std::set<int32_t>{kCubeGeneric}, Kinds(50, 2));
}

TEST_F(GeneratorTest, OptionsWideProbabilities) {
  rule.SetKindShownQuery([](int32_t) { return true; });
  // A non-generic probability of 0 gives only generic cubes, whatever the ball probability.
  record.NonGenericCubeProbability = 0;
  record.BallCreateProbability = 500;
  EXPECT_EQ(std::set<int32_t>{kCubeGeneric}, Kinds(100, 10));
  record.NonGenericCubeProbability = 1000;
  record.BallCreateProbability = 0;
  record.RepainterCreateProbability = 0;
  record.StickyCreateProbability = 1000;
  // r2 = 0 equals b + p: stays plain; anything above gives sticky.
  EXPECT_EQ((std::set<int32_t>{kCubeGeneric, kCubeSticky}), Kinds(3000, 10));
}

TEST(ObjectFactory, MakesObjectsWithTwinsAndDropsBothOnFailure) {
  // Without twin makers a cell has no twin. With makers, the cube carries a twin that is destroyed
  // along with it. When a twin's init fails, the factory returns null and destroys that twin,
  // which brings the count from 1 to 3.
  GObjectFactory factory;
  EXPECT_EQ(1, factory.SetVisualSpace(nullptr));
  GCell* bare = factory.CreateCell(GCellRecord{});
  ASSERT_NE(nullptr, bare);
  EXPECT_EQ(nullptr, bare->GetTwin());
  delete bare;

  int destroyed = 0;
  int initResult = 1;
  factory.SetTwinMakers(
      [&] {
        auto* t = new FakeCellTwin();
        t->initResult = initResult;
        t->destroyed = &destroyed;
        return t;
      },
      [&] {
        auto* t = new FakeCubeTwin();
        t->initResult = initResult;
        t->destroyed = &destroyed;
        return t;
      });
  GCubeDescriptor d;
  d.kind = kCubeBomb;
  GCube* cube = factory.CreateCube(d);
  ASSERT_NE(nullptr, cube);
  EXPECT_NE(nullptr, cube->GetTwin());
  EXPECT_EQ(kCubeBomb, cube->GetKind());
  delete cube;
  EXPECT_EQ(1, destroyed);
  initResult = 0;
  EXPECT_EQ(nullptr, factory.CreateCell(GCellRecord{}));
  EXPECT_EQ(nullptr, factory.CreateCube(d));
  EXPECT_EQ(3, destroyed);
}

}  // namespace
