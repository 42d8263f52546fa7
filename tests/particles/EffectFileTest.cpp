/*
 * Runs GParticleEffectCache over scrambled effect text written by the fixture. Each effect has a
 * Total section of plain values and lists, and a SyntaxUnits section whose slots pick a strategy
 * by name with an optional tune. The tests cover reading every key, falling back to defaults,
 * caching by name without rereading, and giving null for unreadable input. They also cover tunes
 * of the wrong length, picture labels (including the alert for a missing one), shape and palette
 * pictures, and loading from a byte buffer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "particles/GParticleEffect.h"
#include "ParticleTestSupport.h"

namespace {

using particletest::ParticleTest;

class EffectFile : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    // The cache needs the store to resolve picture labels; a cache without one loads nothing.
    cache.SetResources(store.get());
  }
  GParticleEffectCache cache;
};

// Strategy names appear in mixed case, and iTicPass is written in hex. The test expects all of
// them to be read.
const char kFullEffect[] =
    "ParticleFx {\r\n"
    "  Total {\r\n"
    "    iOnesJetNum = 12\r\n"
    "    iBlendMode = 0\r\n"
    "    iTicPass = 0x3\r\n"
    "    iLetRndRotation = 0\r\n"
    "    Rnd_X = 3\r\n"
    "    Offset_X = 2\r\n"
    "    iClipType = 7\r\n"
    "    curvedata_B = [1, 2, 3, 4, 5]\r\n"
    "    EmTrPointQuantity = 20\r\n"
    "    EmitterTrack = [0, 0, 40, -30]\r\n"
    "  }\r\n"
    "  SyntaxUnits {\r\n"
    "    ipScaleStrtg { name = linealscale\r\n tune = [10, 20, 1, 2, 3, 4] }\r\n"
    "    ipAlphaStrtg { name = LINEALALPHA }\r\n"
    "    ipAgeStrtg { name = LinealAge\r\n tune = [0, 0, 30, 30, 30, 30] }\r\n"
    "    ipJtShStrtgBeg { name = circle\r\n tune = [16, 0, 8, 45, 0, 0] }\r\n"
    "    ipJtShStrtgEnd { name = CIRCLE }\r\n"
    "    ipColorStrtg { name = monochrome\r\n tune = [255, 128, 0, 1, 0, 0] }\r\n"
    "    ipMainMvmntStrtg { name = LINEMVMNT }\r\n"
    "    ipFirstAdditionalMvmntStrtg { name = GRAVITY }\r\n"
    "    ipSecondAdditionalMvmntStrtg { name = turbulent }\r\n"
    "    ipAnimationStrtg { name = ClassicAnimation\r\n tune = [5, 4, 0, 0, 0, 0] }\r\n"
    "  }\r\n"
    "}\r\n";

}  // namespace

TEST_F(EffectFile, EveryKeyIsRead) {
  const std::string name = WriteEffect(1, kFullEffect);
  GParticleEffect* e = cache.Load(name.c_str());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->fileName, name);
  EXPECT_EQ(e->iOnesJetNum, 12);
  EXPECT_EQ(e->iBlendMode, 0);
  EXPECT_EQ(e->iTicPass, 3);
  EXPECT_EQ(e->iLetRndRotation, 0);
  EXPECT_EQ(e->EmTrPointQuantity, 20);
  ASSERT_EQ(e->curvePoints.size(), 2u);  // the odd value is dropped
  // The curve list is read as (x, y) pairs: (1, 2) and (3, 4).
  EXPECT_EQ(e->curvePoints[1].y, 4.0f);
  ASSERT_EQ(e->trackPoints.size(), 2u);
  EXPECT_EQ(e->trackPoints[1].y, -30.0f);

  ASSERT_TRUE(e->scale && e->alpha && e->age && e->colour);
  // The six scale tune values land in k and q: 10 in k[1] and 4 in q[3].
  EXPECT_EQ(e->scale->k[1], 10);
  EXPECT_EQ(e->scale->q[3], 4);
  EXPECT_EQ(e->alpha->k[1], 64);  // no tune: the defaults
  // The age tune holds 30 at every key, so any age within any life gives 30.
  EXPECT_EQ(e->age->Value(3, 12), 30);
  auto* begin = dynamic_cast<GJShCircle*>(e->beginShape.get());
  ASSERT_NE(begin, nullptr);
  // The circle tune gives a radius of 16 and a count of 8.
  EXPECT_EQ(begin->radius, 16);
  EXPECT_EQ(begin->count, 8);
  ASSERT_NE(dynamic_cast<GJShCircle*>(e->endShape.get()), nullptr);
  OColourRamp lum;
  // The colour tune's first three values, 255, 128 and 0, form the colour 0xFF8000. Table 4 is the
  // luminance ramp of that colour.
  BuildLuminanceRamp(0xFF8000, lum);
  EXPECT_EQ(e->colour->tables[4], lum);
  EXPECT_NE(dynamic_cast<GSTRTG_DirectMove*>(e->mainMove.get()), nullptr);
  EXPECT_NE(dynamic_cast<GSTRTG_GravityMove*>(e->firstMove.get()), nullptr);
  EXPECT_NE(dynamic_cast<GSTRTG_TurbulentMove*>(e->secondMove.get()), nullptr);
  ASSERT_TRUE(e->animation);
  EXPECT_EQ(e->animation->firstFrame, 5);
  EXPECT_EQ(e->animation->frameCount, 4);
  // Rnd_X = 3 gives a range of 3 − 1 = 2, the same one-less rule that SetRandom(4, 7) shows in the
  // strategy tests. Offset_X and iClipType pass through unchanged.
  EXPECT_EQ(e->animation->range, 2);
  EXPECT_EQ(e->animation->offset, 2);
  EXPECT_EQ(e->animation->clipType, 7);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(EffectFile, BareEffectTakesDefaultsAndIsReadOnce) {
  const std::string name = WriteEffect(2, "ParticleFx { Total { } }");
  GParticleEffect* e = cache.Load(name.c_str());
  ASSERT_NE(e, nullptr);
  // An empty Total leaves no burst size, blend mode 1, random rotation on and 50 track points, and
  // every strategy slot stays empty.
  EXPECT_EQ(e->iOnesJetNum, 0);
  EXPECT_EQ(e->iBlendMode, 1);
  EXPECT_EQ(e->iLetRndRotation, 1);
  EXPECT_EQ(e->EmTrPointQuantity, 50);
  EXPECT_FALSE(e->scale || e->alpha || e->age || e->colour || e->mainMove || e->firstMove || e->secondMove ||
               e->beginShape || e->endShape || e->animation);
  // The file is deleted before the second load, so the same pointer coming back shows the cache
  // answers by name without reading again.
  std::filesystem::remove(temp / name);
  EXPECT_EQ(cache.Load(name.c_str()), e);
  EXPECT_EQ(cache.Find(name.c_str()), e);
  EXPECT_EQ(cache.GetCount(), 1u);
}

TEST_F(EffectFile, UnreadableFilesGiveNoEffect) {
  // A missing file, a file without a ParticleFx section and an unbalanced bracket each give null
  // and are not cached. A null or empty name also gives null.
  EXPECT_EQ(cache.Load("800x600/PARTICLES/ptclfx_404.prt"), nullptr);
  const std::string noSection = WriteEffect(3, "Other { a = 1 }");
  EXPECT_EQ(cache.Load(noSection.c_str()), nullptr);
  const std::string broken = WriteEffect(4, "ParticleFx { Total { a = [1, 2 }");
  EXPECT_EQ(cache.Load(broken.c_str()), nullptr);
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_EQ(cache.Load(nullptr), nullptr);
  EXPECT_EQ(cache.Load(""), nullptr);
  GParticleEffectCache noStore;
  const std::string good = WriteEffect(5, "ParticleFx { Total { iTicPass = 0 } }");
  // The same file loads in the fixture's cache but not in one that was never given a store.
  EXPECT_EQ(noStore.Load(good.c_str()), nullptr);
  EXPECT_NE(cache.Load(good.c_str()), nullptr);
}

TEST_F(EffectFile, TunesOfTheWrongLengthKeepTheDefaults) {
  const std::string name = WriteEffect(6,
                                       "ParticleFx { SyntaxUnits {\r\n"
                                       "  ipScaleStrtg { name = LINEALSCALE\r\n tune = [1, 2, 3, 4, 5] }\r\n"
                                       "  ipAlphaStrtg { name = LINEALALPHA\r\n tune = [1, 2, 3, 4, 5, 6, 7] }\r\n"
                                       "  ipAgeStrtg { name = LINEARAGE }\r\n"
                                       "} }");
  GParticleEffect* e = cache.Load(name.c_str());
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->scale && e->alpha);
  // Five scale values and seven alpha values both fall back to the defaults: 64 in k[1] and 255 in
  // q[1].
  EXPECT_EQ(e->scale->k[1], 64);
  EXPECT_EQ(e->alpha->q[1], 255);
  EXPECT_FALSE(e->age);  // an unknown name leaves the slot empty
}

TEST_F(EffectFile, TunePicturesAndTheirAlert) {
  // AddPicture returns the picture's global index, which is what a LabelRes resolves to.
  const int sprite = AddPicture("PTCL_TEST_SPRITE", 8, 8, 2);
  const std::string name = WriteEffect(7,
                                       "ParticleFx { SyntaxUnits {\r\n"
                                       "  ipAnimationStrtg { name = CLASSICANIMATION\r\n"
                                       "    tune { LabelRes = PTCL_TEST_SPRITE\r\n NumOfFrames = 3 } }\r\n"
                                       "  ipJtShStrtgBeg { name = CIRCLE\r\n tune { LabelRes = PTCL_TEST_SPRITE } }\r\n"
                                       "  ipMainMvmntStrtg { name = REVERSEMVMNT\r\n tune { LabelRes = NO_SUCH_PICTURE } }\r\n"
                                       "} }");
  GParticleEffect* e = cache.Load(name.c_str());
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->animation);
  // The animation takes the label's index as its first frame and its frame count from NumOfFrames.
  EXPECT_EQ(e->animation->firstFrame, sprite);
  EXPECT_EQ(e->animation->frameCount, 3);
  EXPECT_EQ(e->animation->clipType, 15);
  auto* begin = dynamic_cast<GJShCircle*>(e->beginShape.get());
  ASSERT_NE(begin, nullptr);
  // A circle tune given a picture label takes the picture index as its radius and sets the count
  // to 1.
  EXPECT_EQ(begin->radius, sprite);
  EXPECT_EQ(begin->count, 1);
  EXPECT_NE(dynamic_cast<GSTRTG_ReversMove*>(e->mainMove.get()), nullptr);
  ASSERT_FALSE(alerts.empty());
  // An unknown label in the movement tune raises this alert, but the movement strategy is still
  // made.
  EXPECT_EQ(alerts.back(), "Can't find particle animation! Check bmi.xls \n Label:NO_SUCH_PICTURE ");
}

TEST_F(EffectFile, ShapePictureAndPalette) {
  // This indexed 4 × 2 picture is all 0xFF except two bytes, and only those two become shape
  // points.
  const int shape = AddPicture("PTCL_TEST_SHAPE", 4, 2, kKindIndexed);
  uint8_t* bits = store->GetBitmap(shape)->GetBits();
  for (int i = 0; i < 8; ++i) bits[i] = 0xFF;
  bits[0 * 4 + 1] = 0x10;  // row 0, column 1
  bits[1 * 4 + 3] = 0xEF;  // row 1, column 3
  const int palette = AddPicture("PTCL_TEST_PALETTE", 2, 1, 0);
  uint8_t* p = store->GetBitmap(palette)->GetBits();
  // The bytes are stored blue, green, red, so this first pixel is red.
  p[0] = 0x00, p[1] = 0x00, p[2] = 0xFF;  // red
  const std::string name = WriteEffect(8,
                                       "ParticleFx {\r\n"
                                       " Total { FX_ShapeBMP = PTCL_TEST_SHAPE\r\n Scale = 3 }\r\n"
                                       " SyntaxUnits {\r\n"
                                       "  ipJtShStrtgEnd { name = CIRCLE }\r\n"
                                       "  ipColorStrtg { name = MONOCHROME\r\n palette = PTCL_TEST_PALETTE }\r\n"
                                       "} }");
  GParticleEffect* e = cache.Load(name.c_str());
  ASSERT_NE(e, nullptr);
  auto* end = dynamic_cast<GJShCircle*>(e->endShape.get());
  ASSERT_NE(end, nullptr);
  ASSERT_EQ(end->points.size(), 2u);
  // Rows from the last, columns from the last; centred and spaced by Scale.
  EXPECT_EQ(end->points[0].x, (3 - 2) * 3);
  EXPECT_EQ(end->points[0].y, (1 - 1) * 3);
  EXPECT_EQ(end->points[1].x, (1 - 2) * 3);
  EXPECT_EQ(end->points[1].y, (0 - 1) * 3);
  EXPECT_EQ(cache.GetPalette(), store->GetBitmap(palette));
  ASSERT_TRUE(e->colour);
  // A palette two pixels wide gives one table: the luminance ramp of its first pixel with the
  // lowest bit of every byte cleared.
  EXPECT_EQ(e->colour->tableCount, 1);
  OColourRamp lum;
  BuildLuminanceRamp(0xFF0000, lum);
  for (uint32_t& c : lum) c &= ~0x01010101u;
  EXPECT_EQ(e->colour->tables[0], lum);
}

TEST_F(EffectFile, ReadsFromBytes) {
  const std::vector<uint8_t> bytes = Scrambled("ParticleFx { Total { iOnesJetNum = 4 } }");
  // LoadFromBytes reads the same scrambled form as the files. A null buffer of size 0 gives null.
  GParticleEffect* e = cache.LoadFromBytes("mem", bytes.data(), bytes.size());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->iOnesJetNum, 4);
  EXPECT_EQ(cache.LoadFromBytes("empty", nullptr, 0), nullptr);
}
