/*
 * Runs GParticleDepot against effect files written by the fixture. Each test starts from the
 * test's own picture store and a fixed random seed. The tests cover the pool of 500 particles:
 * taking and returning, reuse order and running out. They also cover how performers are created
 * and reused per effect number, and the Start, Update and Terminate cycle, including the enable
 * switch. Burst timing, removal by opacity and emitter tracks (from the file or from the setters)
 * are tested as well. The last test plays an effect on a headless engine. Steady formats a
 * long-lived, stationary effect from a burst size and a rotation flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "engine/OSysBitmap.h"
#include "particles/GParticleDepot.h"
#include "ParticleTestSupport.h"

namespace {

using particletest::ParticleTest;

class Depot : public ParticleTest {
 protected:
  // The base SetUp must run first because it creates the store that Init receives. The fixed seed
  // makes the random angles and speeds repeatable.
  void SetUp() override {
    ParticleTest::SetUp();
    depot.Init(store.get());
    depot.SeedRandom(7);
  }
  GParticleDepot depot;
};

// Long-lived particles that stay in place.
const char kSteady[] =
    "ParticleFx { Total { iOnesJetNum = %d\r\n iLetRndRotation = %d }\r\n"
    " SyntaxUnits { ipAgeStrtg { name = LINEALAGE\r\n tune = [64, 192, 1000, 1000, 1000, 1000] } } }";

std::string Steady(int perBurst, int rotation = 1) {
  char text[512];
  std::snprintf(text, sizeof text, kSteady, perBurst, rotation);
  return text;
}

}  // namespace

TEST_F(Depot, PoolStartsFullAndTakesAndReturns) {
  // All 500 pool particles start free. Taking a particle without an effect gives null and leaves
  // the counts unchanged.
  EXPECT_EQ(depot.GetFreeCount(), 500u);
  EXPECT_EQ(depot.GetInUseCount(), 0u);
  EXPECT_EQ(depot.TakeParticle(nullptr), nullptr);
  WriteEffect(1, Steady(1));
  GParticlesPerformer* p = depot.CreatePerformer(1);
  ASSERT_NE(p, nullptr);
  GParticleEffect* e = p->GetEffect();
  GParticle* a = depot.TakeParticle(e);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->state, GParticle::kRunning);
  // Rotation is on because Steady defaults it to 1, so the angle is drawn from 0..360 and the spin
  // from −8..8. Additive is 1 because Steady sets no blend mode.
  EXPECT_GE(a->clip.angle, 0);
  EXPECT_LE(a->clip.angle, 360);
  EXPECT_GE(a->clip.rotationSpeed, -8);
  EXPECT_LE(a->clip.rotationSpeed, 8);
  EXPECT_EQ(a->clip.additive, 1);
  EXPECT_EQ(depot.GetInUseCount(), 1u);
  a->clip.visible = 1;
  a->clip.alpha = 3;
  a->lifetime = 9;
  // Returning a particle hides its clip, restores alpha to 255, sets age to its lifetime (9 here)
  // and marks it idle.
  depot.ReturnParticle(a);
  EXPECT_EQ(a->clip.visible, 0);
  EXPECT_EQ(a->clip.alpha, 255);
  EXPECT_EQ(a->age, 9);
  EXPECT_EQ(a->state, GParticle::kIdle);
  EXPECT_EQ(depot.GetFreeCount(), 500u);
  depot.ReturnParticle(a);  // not in use: ignored
  EXPECT_EQ(depot.GetFreeCount(), 500u);
  EXPECT_EQ(depot.TakeParticle(e), a);  // the last freed is reused first
}

TEST_F(Depot, ExhaustedPoolStopsBurstsAndTheRunningOnesContinue) {
  // A burst size of 600 exceeds the pool, so the first burst stops after taking all 500 particles.
  WriteEffect(1, Steady(600));
  GParticlesPerformer* first = depot.CreatePerformer(1);
  ASSERT_NE(first, nullptr);
  first->SetPos(100, 100);
  first->Start(0, 5);
  depot.Update();
  EXPECT_EQ(first->GetLiveCount(), 500u);
  EXPECT_EQ(depot.GetFreeCount(), 0u);
  GParticlesPerformer* second = depot.CreatePerformer(1);
  ASSERT_NE(second, first);  // the first still emits
  second->Start(0, 5);
  // With no free particles, the second performer emits nothing. The first performer's particles
  // were born at age 0 on the first Update and are at age 1 after this one. Their lifetime of 1000
  // comes from the tune.
  depot.Update();
  EXPECT_EQ(second->GetLiveCount(), 0u);
  EXPECT_EQ(first->GetLiveCount(), 500u);
  EXPECT_EQ(first->GetLive()[0]->age, 1);
  EXPECT_EQ(depot.GetPoolParticle(0).lifetime, 1000);
}

TEST_F(Depot, SameEffectGivesTwoPerformersThenReusesTheFinishedOne) {
  WriteEffect(2, "ParticleFx { Total { iOnesJetNum = 2 } }");  // no age: lifetime 0
  GParticlesPerformer* a = depot.CreatePerformer(2);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(depot.CreatePerformer(2), a);  // idle: reused straight away
  // A duration of 0 starts emission, so the next CreatePerformer call for this effect must build a
  // second performer.
  a->Start(0, 0);
  EXPECT_TRUE(a->IsEmitting());
  GParticlesPerformer* b = depot.CreatePerformer(2);
  EXPECT_NE(b, a);
  EXPECT_EQ(depot.GetPerformerCount(), 2u);
  depot.Update();  // duration 0: one tick of emission
  EXPECT_EQ(a->GetLiveCount(), 2u);
  depot.Update();
  EXPECT_FALSE(a->IsEmitting());
  EXPECT_TRUE(a->IsEmpty());  // lifetime 0 ends at the next tick
  EXPECT_EQ(depot.GetFreeCount(), 500u);
  // The finished performer is handed out again instead of a third one, so the count stays at 2.
  EXPECT_EQ(depot.CreatePerformer(2), a);
  EXPECT_EQ(depot.GetPerformerCount(), 2u);
  EXPECT_EQ(depot.CreatePerformer(99), nullptr);  // no such file
}

TEST_F(Depot, TerminateGivesEverythingBack) {
  WriteEffect(3, Steady(10));
  GParticlesPerformer* p = depot.CreatePerformer(3);
  // The emitter sprite takes a particle from the pool. Its clip frame is the picture index times
  // 256.
  p->SetEmitterSprite(4);
  ASSERT_NE(p->GetEmitterSprite(), nullptr);
  EXPECT_EQ(p->GetEmitterSprite()->clip.frame, 4 * 256);
  EXPECT_EQ(p->GetEmitterSprite()->clip.x, -256000);
  p->Start(0, 3);
  for (int i = 0; i < 3; ++i) depot.Update();
  EXPECT_EQ(p->GetLiveCount(), 30u);
  // Three updates of 10 particles give 30 live particles. With the sprite, 31 are taken from the
  // 500.
  EXPECT_EQ(depot.GetFreeCount(), 500u - 31u);
  p->SetEmitterSprite(5);  // replaces the sprite without losing one
  EXPECT_EQ(depot.GetFreeCount(), 500u - 31u);
  // Terminate returns the live particles and the sprite to the pool and stops emission.
  p->Terminate();
  EXPECT_TRUE(p->IsEmpty());
  EXPECT_FALSE(p->IsEmitting());
  EXPECT_EQ(p->GetEmitterSprite(), nullptr);
  EXPECT_EQ(depot.GetFreeCount(), 500u);
  EXPECT_EQ(depot.GetInUseCount(), 0u);
}

TEST_F(Depot, DisabledDepotMakesAndEmitsNothing) {
  WriteEffect(4, Steady(3));
  GParticlesPerformer* p = depot.CreatePerformer(4);
  p->Start(0, 10);
  depot.Update();
  EXPECT_EQ(p->GetLiveCount(), 3u);
  // Disabling empties running performers at once. Afterwards CreatePerformer gives null, and Start
  // followed by Update emits nothing.
  depot.SetEnabled(0);
  EXPECT_TRUE(p->IsEmpty());
  EXPECT_EQ(depot.GetFreeCount(), 500u);
  EXPECT_EQ(depot.CreatePerformer(4), nullptr);
  p->Start(0, 10);
  depot.Update();
  EXPECT_TRUE(p->IsEmpty());
}

TEST_F(Depot, FadedParticleIsRemovedAtItsNextTick) {
  // Alpha reaches 0 halfway through a life of 10 (values 255 .. 0 over the
  // first half).
  WriteEffect(5,
              "ParticleFx { Total { iOnesJetNum = 1 }\r\n SyntaxUnits {\r\n"
              " ipAgeStrtg { name = LINEALAGE\r\n tune = [64, 192, 10, 10, 10, 10] }\r\n"
              " ipAlphaStrtg { name = LINEALALPHA\r\n tune = [127, 200, 255, 0, 0, 0] } } }");
  GParticlesPerformer* p = depot.CreatePerformer(5);
  p->Start(0, 0);
  depot.Update();
  ASSERT_EQ(p->GetLiveCount(), 1u);
  GParticle* particle = p->GetLive()[0];
  int ticks = 0;
  // The loop runs until opacity hits 0, with a cap of 20 updates.
  while (particle->clip.opacity != 0 && ticks < 20) {
    depot.Update();
    ++ticks;
  }
  // Opacity reaches 0 at age 5 of a life of 10, but the particle is still counted live. It is
  // removed only at the next Update.
  EXPECT_EQ(particle->age, 5);
  EXPECT_EQ(p->GetLiveCount(), 1u);
  depot.Update();
  EXPECT_TRUE(p->IsEmpty());
  EXPECT_EQ(depot.GetFreeCount(), 500u);
}

TEST_F(Depot, StartDelayAndCountdownBetweenBursts) {
  WriteEffect(6,
              "ParticleFx { Total { iOnesJetNum = 1\r\n iTicPass = 2 }\r\n SyntaxUnits {\r\n"
              " ipAgeStrtg { name = LINEALAGE\r\n tune = [64, 192, 100, 100, 100, 100] } } }");
  GParticlesPerformer* p = depot.CreatePerformer(6);
  p->Start(0, 20);
  // With iTicPass = 2, one burst is followed by two updates without one, so a new particle appears
  // on every third update. After 7 of the 20 ticks, 13 / 20 of the duration remains.
  const int want[] = {1, 1, 1, 2, 2, 2, 3};
  for (int expected : want) {
    depot.Update();
    EXPECT_EQ(p->GetLiveCount(), static_cast<size_t>(expected));
  }
  EXPECT_GT(p->GetMeanLife(), 0.0f);
  EXPECT_NEAR(p->GetRemaining(), 13.0f / 20.0f, 1e-6);
}

TEST_F(Depot, EmitterTrackFromTheFileIsWalked) {
  // The track holds the two keys (0, 0) and (100, 0), offset by SetPos(10, 20). The phase step is
  // 1 / EmTrPointQuantity = 0.25, so emission ends when the phase reaches 1, long before the
  // duration of 100 runs out.
  WriteEffect(7,
              "ParticleFx { Total { iOnesJetNum = 1\r\n EmTrPointQuantity = 4\r\n"
              " EmitterTrack = [0, 0, 100, 0] } }");
  GParticlesPerformer* p = depot.CreatePerformer(7);
  ASSERT_EQ(p->GetEmitterTrack().KeyCount(), 2);
  p->SetPos(10, 20);
  p->Start(0, 100);
  EXPECT_FLOAT_EQ(p->GetContext().phaseStep, 0.25f);
  std::vector<int> xs;
  for (int i = 0; i < 6 && p->IsEmitting(); ++i) {
    depot.Update();
    xs.push_back(p->GetEmitX());
    EXPECT_EQ(p->GetEmitY(), 20);
  }
  ASSERT_GE(xs.size(), 4u);
  EXPECT_EQ(xs[0], 10);
  // Along a rightward track the emit x never decreases, and y stays at the SetPos value checked
  // above.
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);
  EXPECT_FALSE(p->IsEmitting());  // the phase reached 1
  EXPECT_FLOAT_EQ(p->GetRemaining(), 0.0f);
}

TEST_F(Depot, TrackSettersShapeTheEmission) {
  WriteEffect(8, "ParticleFx { SyntaxUnits { ipJtShStrtgEnd { name = CIRCLE } } }");
  GParticlesPerformer* p = depot.CreatePerformer(8);
  // A line of length 5 gives 1 track point, and one of length 500 gives 100, so each point covers
  // 5 units. The burst sizes 3 and 33 are read back as the setter leaves them.
  p->SetLineTrack(0, 0, 3, 4);
  EXPECT_EQ(p->GetEffect()->EmTrPointQuantity, 1);
  EXPECT_EQ(p->GetEffect()->iOnesJetNum, 3);
  p->SetLineTrack(0, 0, 300, 400);
  EXPECT_EQ(p->GetEffect()->EmTrPointQuantity, 100);
  EXPECT_EQ(p->GetEffect()->iOnesJetNum, 33);
  EXPECT_EQ(p->GetShapeTrack().KeyCount(), 2);
  // Reseeding to 0 makes the key positions of the curved and arc tracks repeatable.
  GParticlesPerformer::SeedTrackRandom(0);
  p->SetCurvedTrack(10, 20, 30, 40);
  ASSERT_EQ(p->GetEmitterTrack().KeyCount(), 4);
  EXPECT_EQ(p->GetEmitterTrack().keys[0].pos.x, 3000.0f);  // first draw 0: angle 0
  EXPECT_EQ(p->GetEmitterTrack().keys[3].pos.y, -3000.0f);
  GParticlesPerformer::SeedTrackRandom(0);
  p->SetArcTrack(10, 20, 30, 40);
  // The value is sin(290 degrees) × 2000, truncated to an int. The long constant converts degrees
  // to radians.
  EXPECT_EQ(p->GetEmitterTrack().keys[0].pos.x, static_cast<float>(static_cast<int>(std::sin(290 * 0.017453292519444445) * 2000)));
  EXPECT_EQ(p->GetEmitterTrack().keys[3].pos.y, -1000.0f);
  p->SetPos(0, 0);
  p->Start(0, 1);
  depot.Update();
  // With four keys the emitter rides the curve between the middle points.
  const auto& k = p->GetEmitterTrack().keys;
  const float phase = 0.01f;  // advanced once before the first burst
  // The emitter sits at the Catmull-Rom point over the four keys at phase 0.01, truncated to int
  // and added to the SetPos of (0, 0).
  EXPECT_EQ(p->GetEmitX(), static_cast<int>(CatmullRom(k[0].pos.x, k[1].pos.x, k[2].pos.x, k[3].pos.x, phase)));
  EXPECT_EQ(p->GetEmitY(), static_cast<int>(CatmullRom(k[0].pos.y, k[1].pos.y, k[2].pos.y, k[3].pos.y, phase)));
  // The 33 per burst remains from the second SetLineTrack call.
  EXPECT_EQ(p->GetLiveCount(), 33u);
}

TEST_F(Depot, PerformerOverFramesOnAHeadlessEngine) {
  WriteEffect(9,
              "ParticleFx { Total { iOnesJetNum = 4 }\r\n SyntaxUnits {\r\n"
              " ipAgeStrtg { name = LINEALAGE\r\n tune = [64, 192, 20, 20, 20, 20] }\r\n"
              " ipJtShStrtgEnd { name = CIRCLE\r\n tune = [30, 0, 4, 0, 0, 0] }\r\n"
              " ipMainMvmntStrtg { name = LINEMVMNT }\r\n"
              " ipAnimationStrtg { name = CLASSICANIMATION\r\n tune { LabelRes = ORB_MASKED\r\n NumOfFrames = 1 } }\r\n"
              "} }");
  OClipArray clips(NUM_CLIPS);
  ORectArray dirty(NUM_RECTS);
  std::unique_ptr<OEngine> engine(CreateEngine(nullptr, store.get(), &clips, &dirty));
  ASSERT_TRUE(engine);
  std::unique_ptr<OSysBitmap> target(CreateSysBitmap(320, 240, 24));
  engine->SetTarget(target.get());
  depot.AddClips(engine.get());
  // AddClips registers 502 clips, two more than the pool's 500 particles.
  EXPECT_EQ(clips.Count(), 502);
  GParticlesPerformer* p = depot.CreatePerformer(9);
  ASSERT_NE(p, nullptr);
  p->SetPos(160, 120);
  p->Start(0, 1);
  std::set<int> seenX;
  bool drew = false;
  for (int frame = 0; frame < 30; ++frame) {
    depot.Update();
    engine->UpdateChildren();
    ORect r{0, 0, 319, 239};
    // DrawDirty stands first in the or so that it runs on every frame. Putting drew first would
    // stop drawing after the first success.
    drew = engine->DrawDirty(r, 0, 0) || drew;
    for (GParticle* q : p->GetLive()) seenX.insert(q->posX);
  }
  EXPECT_TRUE(drew);
  EXPECT_GT(seenX.size(), 4u);  // they moved out from the origin toward the ring
  EXPECT_TRUE(p->IsEmpty());    // lives of 20 ticks are over
  EXPECT_EQ(depot.GetFreeCount(), 500u);
  depot.RemoveClips(engine.get());
  // RemoveClips takes every registered clip back out of the array.
  EXPECT_EQ(clips.Count(), 0);
}
