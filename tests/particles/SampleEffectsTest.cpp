// The builder's sample effects play from its sample data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// Every sample effect played from a still emitter keeps its sparks about
// the emitter: born there and flying to where the effect says, never off to
// the screen's corner.
TEST_F(SampleEffects, EverySampleEffectsSparksStayAboutAStillEmitter) {
  constexpr int kX = 400, kY = 300;
  // The falling sparks of the widest bursts drop a long way; nothing goes further.
  constexpr int kReach = 320;
  int effects = 0;
  for (const auto& entry : std::filesystem::directory_iterator("800x600/PARTICLES")) {
    const std::string name = entry.path().filename().string();
    int number = -1;
    if (std::sscanf(name.c_str(), "ptclfx_%d.prt", &number) != 1) continue;
    SCOPED_TRACE(name);
    GParticlesPerformer* p = depot.CreatePerformer(number);
    ASSERT_NE(p, nullptr);
    ++effects;
    p->SetPos(kX, kY);
    p->Start(1, 30);
    int seen = 0, far = 0;
    for (int tick = 0; tick < 120; ++tick) {
      depot.Update();
      for (const GParticle* spark : p->GetLive()) {
        ++seen;
        far += std::abs(spark->posX - kX) > kReach || std::abs(spark->posY - kY) > kReach;
      }
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(far, 0) << "of " << seen;
    depot.TerminateAll();
  }
  EXPECT_GT(effects, 20);
}
