// The builder's sample effects play from its sample data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "engine/OGraphicsResources.h"
#include "particles/GParticleDepot.h"
#include "platform/Headless.h"

namespace {

class SampleEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Reset();
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(std::string(LD_BINARY_DIR) + "/data");
    store.Init("800x600", 8, 64);
    depot.Init(&store);
    depot.SeedRandom(3);
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd);
    SetAlertHook(nullptr);
  }
  std::vector<std::string> alerts;
  std::filesystem::path oldCwd;
  OGraphicsResources store;
  GParticleDepot depot;
};

}  // namespace

TEST_F(SampleEffects, ShimmerAndEmbersPlayWithTheOrbPicture) {
  const int orb = store.FindBitmap("ORB_MASKED", 0, -1);
  ASSERT_GE(orb, 0);
  GParticlesPerformer* shimmer = depot.CreatePerformer(0);
  GParticlesPerformer* embers = depot.CreatePerformer(3);
  ASSERT_NE(shimmer, nullptr);
  ASSERT_NE(embers, nullptr);
  shimmer->SetPos(200, 200);
  shimmer->Start(1, 2000000000);
  embers->SetPos(400, 300);
  embers->Start(0, 1);
  depot.Update();
  ASSERT_EQ(embers->GetLiveCount(), 24u);
  for (GParticle* p : embers->GetLive()) EXPECT_EQ(p->clip.frame, orb * 256);
  for (int i = 0; i < 40; ++i) depot.Update();
  EXPECT_TRUE(embers->IsEmpty());
  EXPECT_FALSE(shimmer->IsEmpty());
  EXPECT_TRUE(shimmer->IsEmitting());
  EXPECT_TRUE(alerts.empty());
}
