// The launcher: its queue, recharge, swap, hint mode, flying cubes and colour drop.
#include <gtest/gtest.h>

#include "BoardText.h"
#include "FakeTwins.h"
#include "game/GCubeGenerator.h"
#include "game/GGun.h"
#include "game/GObjectFactory.h"

namespace {

// A fake launcher owner that hands out the test board's grid and records each target highlight and
// each recharge pair it is told of.
struct Owner : GGunOwner {
  GGrid* grid = nullptr;
  GObjectFactory factory;
  std::vector<int32_t> highlighted;
  std::vector<std::pair<GCube*, GCube*>> recharged;
  GGrid* GetGrid() override { return grid; }
  GObjectFactory* GetFactory() override { return &factory; }
  void HighlightTargets(int32_t colour) override { highlighted.push_back(colour); }
  void BroadcastGunRecharged(GCube* was, GCube* now) override { recharged.emplace_back(was, now); }
};

class GunTest : public ::testing::Test {
 protected:
  // The grid pointer, the twin maker and the generator's rule, seed and colour mask are all set
  // before gun.Init. The fixed seed 7 makes the queue the same on every run.
  void SetUp() override {
    board.Build({"> . a", ". . ."});
    owner.grid = &board.grid;
    owner.factory.SetTwinMakers(nullptr, [] { return new FakeCubeTwin(); });
    generator.SetRule(&board.rule, &board.record);
    generator.Seed(7);
    generator.SetColours(0b1);
    visual = new FakeGunVisual();
    ASSERT_EQ(1, gun.Init(&owner, &generator, visual));
  }
  static FakeCubeTwin* Twin(GCube* cube) { return static_cast<FakeCubeTwin*>(cube->GetTwin()); }

  boardtext::TestBoard board;
  Owner owner;
  GCubeGenerator generator;
  FakeGunVisual* visual = nullptr;
  GGun gun;
};

TEST_F(GunTest, StartsWithTwoHiddenCubes) {
  ASSERT_EQ(2u, gun.Queue().size());
  for (GCube* cube : gun.Queue()) {
    EXPECT_EQ(kCubeGone, cube->GetState());
    // Hidden queued cubes are expected at shadowX -10. A taken cube is expected at -4.
    EXPECT_EQ(-10, Twin(cube)->shadowX);
  }
  ASSERT_NE(nullptr, gun.GetCubeDescriptor(1));
  EXPECT_EQ(nullptr, gun.GetCubeDescriptor(2));
  GGun other;
  // Init without a visual returns 0.
  EXPECT_EQ(0, other.Init(&owner, &generator, nullptr));
}

TEST_F(GunTest, FactoryMakesTheLauncherWithItsVisual) {
  auto* look = new FakeGunVisual();
  GGun* made = owner.factory.CreateGun(&owner, &generator, look);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(look, made->GetVisual());
  EXPECT_EQ(2u, made->Queue().size());
  delete made;  // takes its visual with it
  // Without a visual there is no launcher.
  EXPECT_EQ(nullptr, owner.factory.CreateGun(&owner, &generator, nullptr));
  EXPECT_EQ(nullptr, owner.factory.CreateGun(nullptr, &generator, new FakeGunVisual()));
}

TEST_F(GunTest, TakeAndReturnRestoreTheSameFrontCube) {
  GCube* front = gun.Queue()[0];
  GCube* taken = gun.TakeCube();
  EXPECT_EQ(front, taken);
  EXPECT_EQ(-4, Twin(taken)->shadowX);
  EXPECT_EQ(1u, gun.Queue().size());
  gun.ReturnCube(taken);
  EXPECT_EQ(front, gun.Queue()[0]);
  EXPECT_EQ(-10, Twin(front)->shadowX);
  EXPECT_EQ(2u, gun.Queue().size());
}

TEST_F(GunTest, RechargeMakesANewCubeThatMayBeRecoloured) {
  // The test deletes the taken cube, leaving one queued. kGunRecharge then refills the queue to
  // two, adding the new cube at the back.
  delete gun.TakeCube();
  gun.SetState(kGunRecharge);
  ASSERT_EQ(2u, gun.Queue().size());
  GCube* newest = gun.GetNewestCube();
  ASSERT_EQ(gun.Queue()[1], newest);
  EXPECT_EQ(kCubeAppearing, newest->GetState());
  EXPECT_EQ(2, visual->states.back());
  gun.SetState(kGunReady);
  EXPECT_EQ(0, visual->states.back());
  // Blue leaves the supply: only the newest cube takes the new colour, once.
  generator.SetColours(0b100);
  GCube* older = gun.Queue()[0];
  gun.SetColours(0b100);
  EXPECT_EQ(kColourRed, newest->GetColour());
  EXPECT_EQ(kColourBlue, older->GetColour());
  EXPECT_EQ(nullptr, gun.GetNewestCube());
}

TEST_F(GunTest, SwapTellsTheListenersAndFlashesTheTargets) {
  GCube* front = gun.Queue()[0];
  GCube* second = gun.Queue()[1];
  gun.SetState(kGunSwap);
  // A swap moves the second cube to the front, reports old and new front once to the owner, and
  // highlights the new front's colour.
  EXPECT_EQ(second, gun.Queue()[0]);
  ASSERT_EQ(1u, owner.recharged.size());
  EXPECT_EQ(front, owner.recharged[0].first);
  EXPECT_EQ(second, owner.recharged[0].second);
  EXPECT_EQ(std::vector<int32_t>{second->GetColour()}, owner.highlighted);
  EXPECT_EQ(kGunSwap, gun.GetState());
  EXPECT_EQ((std::vector<int>{10, 0}), visual->states);
}

TEST_F(GunTest, NoSwapInHintMode) {
  GCube* front = gun.Queue()[0];
  gun.SetState(kGunHint);
  EXPECT_EQ(8, visual->states.back());
  gun.SetState(kGunSwap);
  EXPECT_EQ(front, gun.Queue()[0]);
  EXPECT_EQ(kGunHint, gun.GetState());
  EXPECT_TRUE(owner.recharged.empty());
}

TEST_F(GunTest, WithoutColoursTheLauncherIsDisabled) {
  // With an empty colour supply, a request for hint mode leaves the gun disabled. Setting
  // kGunDisabled again adds no visual state, and kGunReady does not leave it.
  generator.SetColours(0);
  gun.SetState(kGunHint);
  EXPECT_EQ(kGunDisabled, gun.GetState());
  EXPECT_EQ(std::vector<int>{9}, visual->states);
  gun.SetState(kGunDisabled);
  EXPECT_EQ(std::vector<int>{9}, visual->states);
  gun.SetState(kGunReady);
  EXPECT_EQ(9, visual->states.back());
}

TEST_F(GunTest, TheFortySeventhFlyingCubeIsDeleted) {
  // Exactly kMaxFlights cubes are accepted, each starting from x 10.
  for (size_t i = 0; i < kMaxFlights; ++i) {
    GCube* cube = owner.factory.CreateCube(GCubeDescriptor{});
    Twin(cube)->x = 10;
    ASSERT_EQ(1, gun.AddFlyingCube(cube));
  }
  int destroyed = 0;
  GCube* extra = owner.factory.CreateCube(GCubeDescriptor{});
  Twin(extra)->destroyed = &destroyed;
  // The next cube is refused and destroyed at once, as the counter hooked into its twin shows.
  EXPECT_EQ(0, gun.AddFlyingCube(extra));
  EXPECT_EQ(1, destroyed);
  const GFlight& f = gun.Flights()[0];
  EXPECT_EQ(10.0f, f.startX);
  EXPECT_EQ(700.0f, f.targetX);
  // deltaX is the target minus the start: 700 minus 10 is 690.
  EXPECT_EQ(690.0f, f.deltaX);
  EXPECT_EQ(20.0f, f.speed);
  EXPECT_EQ(6, Twin(f.cube)->states.back());
}

}  // namespace
