// The rotated and scaled clip: its geometry, its own bitmap, its sampling, and
// its drawing by the engine, frame after frame, against the whole scene drawn
// from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Blitters.h"
#include "engine/Fills.h"
#include "engine/GRClip.h"
#include "engine/OBitmap.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "engine/OSysBitmap.h"

namespace {

// A clip that shows one picture of the test's own.
class TestClip : public GRClip {
 public:
  // Left null it stands for a clip with no picture, one of the cases that must draw nothing.
  OBitmap* picture = nullptr;

 protected:
  OBitmap* GetPicture() const override { return picture; }
};

// One linear congruential step; the result keeps 15 bits, below 32768, so equal seeds give equal
// pictures.
uint32_t Next(uint32_t& s) {
  s = s * 1103515245u + 12345u;
  return (s >> 16) & 0x7fff;
}

// Masked picture with random colours; the plane is 0 (opaque) unless told.
std::unique_ptr<OBitmap> MakePicture(int w, int h, uint32_t seed, bool randomPlane = false) {
  // Three colour bytes a pixel, then one plane byte a pixel; seed is a copy, so the caller's own
  // seed does not move.
  std::unique_ptr<OBitmap> p(CreateBitmap(w, h, 0, kKindMasked));
  for (int i = 0; i < w * h * 3; ++i) p->GetBits()[i] = static_cast<uint8_t>(Next(seed));
  for (int i = 0; i < w * h; ++i) {
    // r is drawn for every pixel; with a random plane a quarter of the pixels get 0 (opaque), a
    // quarter 255 (clear) and the rest a further draw, so partial coverage is exercised.
    const uint32_t r = Next(seed) % 4;
    p->GetAlpha()[i] = !randomPlane ? 0 : static_cast<uint8_t>(r == 0 ? 0 : (r == 1 ? 255 : Next(seed)));
  }
  return p;
}

std::unique_ptr<OBitmap> MakeTarget(int w, int h, uint8_t fill) {
  std::unique_ptr<OBitmap> t(CreateBitmap(w, h, 0, kKindCopy));
  std::memset(t->GetBits(), fill, static_cast<size_t>(w * h * 3));
  return t;
}

// Rows are GetPitch bytes apart and pixels 3 bytes, so x and y must lie inside the bitmap.
const uint8_t* Pixel(const OBitmap& b, int x, int y) { return b.GetBits() + y * b.GetPitch() + x * 3; }

// Scale is 256 for one and x, y are 8.8 positions; Draw turns these into 16.16 steps, so a = 65536
// is one picture pixel per target pixel.
TEST(GRClipTest, NewClipIsSelfDrawnAndItsFirstPreparationCountsAsAChange) {
  TestClip clip;
  EXPECT_EQ(clip.kind, kDrawSelf);
  EXPECT_EQ(clip.opacity, 255);
  EXPECT_EQ(clip.lastAngle, -1);
  EXPECT_EQ(clip.scale, 256);
  EXPECT_EQ(clip.e, 256);
  EXPECT_EQ(clip.a, 1);
  auto picture = MakePicture(20, 10, 1);
  clip.picture = picture.get();
  clip.visible = 1;
  clip.x = 50 * 256;
  clip.y = 40 * 256;
  clip.lastFrame = 0;  // as if drawn before: the matrices still make it count as changed
  clip.Draw();
  EXPECT_EQ(clip.lastFrame, kNoFrame);
  EXPECT_EQ(clip.a, 65536);
  EXPECT_EQ(clip.b, 65536);
  EXPECT_EQ(clip.c, 0);
  EXPECT_EQ(clip.e, 65536);
  // The pivot is half the picture: 20 / 2 and 10 / 2.
  EXPECT_EQ(clip.pivotX, 10);
  EXPECT_EQ(clip.pivotY, 5);
  // screenRect follows: left 50 − 10 = 40, top 40 − 5 = 35, right 40 + 20 − 2 = 58, bottom 35 + 10
  // − 2 = 43.
  EXPECT_EQ(clip.bounds, ORect(0, 0, 20, 10));
  // Centred on the position, one pixel short of the bounds on each axis.
  EXPECT_EQ(clip.screenRect, ORect(40, 35, 58, 43));
}

// visible starts at 0, so Draw does not prepare the clip and lastAngle keeps its −1 mark.
TEST(GRClipTest, HiddenClipIsNotPrepared) {
  TestClip clip;
  auto picture = MakePicture(8, 8, 1);
  clip.picture = picture.get();
  clip.Draw();
  EXPECT_EQ(clip.lastAngle, -1);
}

TEST(GRClipTest, AnglesAreBroughtIntoOneTurn) {
  const struct {
    int in, out;
  } cases[] = {{-90, 270}, {725, 5}, {360, 0}, {-720, 0}, {359, 359}};
  // Draw keeps angle in 0 to 359: −90 + 360 = 270, 725 − 720 = 5, and whole turns either way give
  // 0.
  for (const auto& k : cases) {
    TestClip clip;
    auto picture = MakePicture(8, 8, 1);
    clip.picture = picture.get();
    clip.visible = 1;
    clip.angle = k.in;
    clip.Draw();
    EXPECT_EQ(clip.angle, k.out) << k.in;
  }
}

// The 120 by 50 picture has a diagonal of exactly 130; the own bitmap is square so any turn fits,
// 132 at scale 256 and 263 at twice that.
TEST(GRClipTest, OwnBitmapIsSizedForTheDiagonalAtTheLargestScale) {
  TestClip clip;
  auto picture = MakePicture(120, 50, 3);
  clip.picture = picture.get();
  clip.visible = 1;
  clip.prerender = 1;
  clip.x = clip.y = 200 * 256;
  clip.Draw();
  ASSERT_NE(clip.GetOwnBitmap(), nullptr);
  EXPECT_EQ(clip.GetOwnBitmap()->width, 132);
  EXPECT_EQ(clip.GetOwnBitmap()->height, 132);
  EXPECT_EQ(clip.GetOwnBitmap()->kind, kKindMasked);
  clip.lastFrame = clip.frame;  // the engine drew it
  clip.scale = 512;
  clip.Draw();
  EXPECT_EQ(clip.GetOwnBitmap()->width, 263);
  clip.lastFrame = clip.frame;
  // allocatedScale remembers the scale the bitmap was sized for; a smaller scale or a new angle
  // fits inside it, so no new bitmap is made.
  EXPECT_EQ(clip.allocatedScale, 512);
  // Shrinking and turning keep the bitmap.
  const OBitmap* own = clip.GetOwnBitmap();
  clip.scale = 300;
  clip.angle = 45;
  clip.Draw();
  EXPECT_EQ(clip.GetOwnBitmap(), own);
}

// lastX, lastY and lastFrame are set as the engine sets them after a drawn frame; then a pure move
// keeps the rendered bytes and the frame mark, while a one-degree turn renders again and marks the
// clip changed.
TEST(GRClipTest, MovingDoesNotRenderAgainButTurningDoes) {
  TestClip clip;
  auto picture = MakePicture(16, 12, 4);
  clip.picture = picture.get();
  clip.visible = 1;
  clip.prerender = 1;
  clip.angle = 30;
  clip.x = clip.y = 100 * 256;
  clip.Draw();
  ASSERT_NE(clip.GetOwnBitmap(), nullptr);
  // Row 8, column 8 lies inside the 16 by 12 picture turned 30°, so a render writes it.
  uint8_t* centre = clip.GetOwnBitmap()->GetBits() + 8 * clip.GetOwnBitmap()->GetPitch() + 8 * 3;
  centre[0] = 0xAB;  // a mark that a new render would overwrite
  clip.lastX = clip.x;
  clip.lastY = clip.y;
  clip.lastFrame = clip.frame;  // the engine drew it
  clip.x += 5 * 256;
  clip.Draw();
  EXPECT_EQ(centre[0], 0xAB);
  EXPECT_NE(clip.lastFrame, kNoFrame);
  clip.angle = 31;
  clip.Draw();
  EXPECT_NE(centre[0], 0xAB);
  EXPECT_EQ(clip.lastFrame, kNoFrame);
}

// The first Draw settles the matrices with no own bitmap; turning prerender on with only a move
// must still render into the new bitmap, though neither angle nor scale changed.
TEST(GRClipTest, OwnBitmapMadeAfterTheMatricesSettledIsRenderedToo) {
  TestClip clip;
  auto picture = MakePicture(10, 10, 5);
  clip.picture = picture.get();
  clip.visible = 1;
  clip.angle = 90;
  clip.x = clip.y = 50 * 256;
  clip.Draw();
  clip.lastX = clip.x;
  clip.lastFrame = clip.frame;
  clip.prerender = 1;
  clip.x += 256;
  clip.Draw();
  ASSERT_NE(clip.GetOwnBitmap(), nullptr);
  // Centre of the block is an opaque picture pixel, not the blank bitmap's black.
  const OBitmap& own = *clip.GetOwnBitmap();
  EXPECT_EQ(own.GetAlpha()[5 * own.width + 5], 0);
}

// scaleX 1024 stretches the 40-pixel width fourfold past the uniform scale of 256, and the own
// bitmap must still cover the bounds.
TEST(GRClipTest, PerAxisScaleBeyondTheUniformOneStillFitsTheOwnBitmap) {
  TestClip clip;
  auto picture = MakePicture(40, 6, 6);
  clip.picture = picture.get();
  clip.visible = 1;
  clip.prerender = 1;
  clip.scaleX = 1024;
  clip.angle = 10;
  clip.x = clip.y = 100 * 256;
  clip.Draw();
  ASSERT_NE(clip.GetOwnBitmap(), nullptr);
  EXPECT_GE(clip.GetOwnBitmap()->width, clip.bounds.right - clip.bounds.left);
  EXPECT_GE(clip.GetOwnBitmap()->height, clip.bounds.bottom - clip.bounds.top);
}

// A quarter turn at scale 1 samples whole pixels: the drawn area is the picture
// turned, pixel for pixel.
TEST(GRClipTest, QuarterTurnMovesEveryPixel) {
  // The direct path and the prerendered one must give the same pixels.
  for (int prerender = 0; prerender < 2; ++prerender) {
    TestClip clip;
    auto picture = MakePicture(9, 6, 7);
    clip.picture = picture.get();
    clip.visible = 1;
    clip.prerender = prerender;
    clip.angle = 90;
    clip.x = 20 * 256;
    clip.y = 15 * 256;
    clip.Draw();
    auto target = MakeTarget(40, 30, 0x11);
    clip.DrawClipped(target.get(), nullptr);
    int drawn = 0;
    for (int ty = clip.screenRect.top; ty < clip.screenRect.bottom; ++ty)
      for (int tx = clip.screenRect.left; tx < clip.screenRect.right; ++tx) {
        // dx and dy are the target pixel's offset from the pivot in clip space, as in
        // ReferenceDraw.
        const int dx = clip.bounds.left - clip.pivotX + (tx - clip.screenRect.left);
        const int dy = clip.bounds.top - clip.pivotY + (ty - clip.screenRect.top);
        // A quarter turn is undone by px = pivotX + dy and py = pivotY − dx: one pixel right of
        // the pivot (dx 1, dy 0) samples the pixel just above it.
        const int px = dy + clip.pivotX;
        const int py = clip.pivotY - dx;
        // Columns up to 7 and rows up to 4 only, one short of 9 by 6, since each sample also reads
        // the next pixel on each axis.
        if (px < 0 || py < 0 || px >= 8 || py >= 5) continue;
        ++drawn;
        for (int ch = 0; ch < 3; ++ch) {
          const int s = Pixel(*picture, px, py)[ch];
          // Full coverage times opacity is 255·255 = 65025; for s = 0x91 the target becomes 0x11 +
          // (128·65025 >> 16) = 0x11 + 127.
          ASSERT_EQ(Pixel(*target, tx, ty)[ch], 0x11 + (((s - 0x11) * 65025) >> 16))
              << "prerender " << prerender << " at " << tx << "," << ty;
        }
      }
    EXPECT_GT(drawn, 20);
    // Nothing outside the screen rectangle is touched.
    EXPECT_EQ(Pixel(*target, clip.screenRect.left - 1, clip.screenRect.top)[0], 0x11);
  }
}

TEST(GRClipTest, BilinearSamplingInterpolatesBetweenPixels) {
  // Two columns, black and white: at scale 2 the drawn row ramps between them.
  std::unique_ptr<OBitmap> picture(CreateBitmap(2, 2, 0, kKindMasked));
  const uint8_t cols[2] = {0, 255};
  for (int yy = 0; yy < 2; ++yy)
    for (int xx = 0; xx < 2; ++xx) std::memset(picture->GetBits() + (yy * 2 + xx) * 3, cols[xx], 3);
  std::memset(picture->GetAlpha(), 0, 4);
  TestClip clip;
  clip.picture = picture.get();
  clip.visible = 1;
  clip.angle = 0;
  // Scale 1024 is four times 256, so the step shrinks to 65536 / 4.
  clip.scale = 1024;
  clip.x = clip.y = 10 * 256;
  clip.Draw();
  ASSERT_EQ(clip.a, 16384);  // a quarter pixel per target pixel
  auto target = MakeTarget(20, 20, 0);
  // DrawTransformed is called straight, with no area, to test the sampling without an own bitmap.
  clip.DrawTransformed(*target, *picture, nullptr);
  // The area starts at dx -4 from the pivot, a quarter pixel a step; samples
  // whose block would leave the picture leave the target alone.
  const int row = clip.screenRect.top + 2;
  std::vector<int> seen;
  for (int tx = clip.screenRect.left; tx < clip.screenRect.right; ++tx) seen.push_back(Pixel(*target, tx, row)[0]);
  // 0, 63, 127, 191 sampled, then blended at full opacity (65025/65536 of the way).
  const std::vector<int> expected = {0, 62, 126, 189, 0, 0};
  // The blend gives (63·65025) >> 16 = 62, (127·65025) >> 16 = 126 and (191·65025) >> 16 = 189.
  EXPECT_EQ(seen, expected);
}

// Quality 1 over a flat colour: a weighting of equal pixels that sums to one is that colour, so
// every pixel of the own bitmap that is not fully clear must be exactly 40, 90, 200 and fully
// opaque.
TEST(GRClipTest, BicubicOfAFlatPictureIsFlatAndItsEdgeIsLeftOut) {
  auto picture = MakePicture(12, 12, 9);
  for (int i = 0; i < 144; ++i) {
    picture->GetBits()[i * 3] = 40;
    picture->GetBits()[i * 3 + 1] = 90;
    picture->GetBits()[i * 3 + 2] = 200;
  }
  TestClip clip;
  clip.picture = picture.get();
  clip.visible = 1;
  clip.prerender = 1;
  clip.quality = 1;
  clip.angle = 33;
  clip.x = clip.y = 30 * 256;
  clip.Draw();
  const OBitmap& own = *clip.GetOwnBitmap();
  int inked = 0, clear = 0;
  // Only the bounds' extent of the own bitmap is read; plane rows are own.width bytes apart.
  for (int yy = 0; yy < clip.bounds.bottom - clip.bounds.top; ++yy)
    for (int xx = 0; xx < clip.bounds.right - clip.bounds.left; ++xx) {
      const uint8_t m = own.GetAlpha()[yy * own.width + xx];
      if (m == 255) {
        ++clear;
        continue;
      }
      ++inked;
      const uint8_t* p = own.GetBits() + yy * own.GetPitch() + xx * 3;
      ASSERT_EQ(m, 0);
      ASSERT_EQ(p[0], 40);
      ASSERT_EQ(p[1], 90);
      ASSERT_EQ(p[2], 200);
    }
  EXPECT_GT(inked, 30);
  EXPECT_GT(clear, 30);
}

TEST(GRClipTest, BlendAndAddByCoverageAndOpacity) {
  std::unique_ptr<OBitmap> picture(CreateBitmap(8, 8, 0, kKindMasked));
  std::memset(picture->GetBits(), 200, 8 * 8 * 3);
  std::memset(picture->GetAlpha(), 0, 64);
  // Opaque 200 over 100: blending gives 100 + (100·65025 >> 16) = 199, adding gives 100 +
  // (200·65025 >> 16) = 298, capped at 255. At 180° pixel (10, 10) lies inside the picture.
  const struct {
    int additive, prerender;
    uint8_t expect;
  } cases[] = {
      {0, 0, 100 + ((100 * 65025) >> 16)},  // moves 65025/65536 of the way
      {1, 0, 255},                          // 100 + 198 capped
      {0, 1, 100 + ((100 * 65025) >> 16)},
      {1, 1, 255},
  };
  for (const auto& k : cases) {
    TestClip clip;
    clip.picture = picture.get();
    clip.visible = 1;
    clip.additive = k.additive;
    clip.prerender = k.prerender;
    clip.angle = 180;
    clip.x = clip.y = 10 * 256;
    clip.Draw();
    auto target = MakeTarget(20, 20, 100);
    clip.DrawClipped(target.get(), nullptr);
    EXPECT_EQ(Pixel(*target, 10, 10)[1], k.expect) << k.additive << k.prerender;
    // Opacity 0 makes every weight 0, so neither mode may change the target.
    clip.opacity = 0;
    auto untouched = MakeTarget(20, 20, 100);
    clip.DrawClipped(untouched.get(), nullptr);
    EXPECT_EQ(Pixel(*untouched, 10, 10)[1], 100);
  }
}

// Each picture here has no usable colour and plane, or a scale of 0 on one axis; both paths must
// leave every byte of the target at 77.
TEST(GRClipTest, UnusablePicturesAndZeroScalesDrawNothing) {
  std::unique_ptr<OBitmap> noPlane(CreateBitmap(8, 8, 0, kKindCopy));
  std::unique_ptr<OBitmap> indexed(CreateBitmap(8, 8, 0, kKindIndexedMasked));
  // A grey picture with a plane: one byte a pixel, not colours.
  std::unique_ptr<OBitmap> grey(CreateBitmap(8, 8, 0, kKindRamp, CreateBitmapPlane(8 * 9 + 1, nullptr),
                                             CreateBitmapPlane(8 * 9 + 1, nullptr)));
  auto good = MakePicture(8, 8, 11);
  const struct {
    OBitmap* picture;
    int scale, scaleX;
  } cases[] = {{noPlane.get(), 256, 256}, {indexed.get(), 256, 256}, {grey.get(), 256, 256}, {nullptr, 256, 256},
               {good.get(), 0, 256},      {good.get(), 256, 0}};
  for (const auto& k : cases) {
    for (int prerender = 0; prerender < 2; ++prerender) {
      TestClip clip;
      clip.picture = k.picture;
      clip.visible = 1;
      clip.prerender = prerender;
      clip.scale = k.scale;
      clip.scaleX = k.scaleX;
      clip.angle = 20;
      clip.x = clip.y = 10 * 256;
      clip.Draw();
      auto target = MakeTarget(20, 20, 77);
      clip.DrawClipped(target.get(), nullptr);
      for (int i = 0; i < 20 * 20 * 3; ++i) ASSERT_EQ(target->GetBits()[i], 77);
    }
  }
}

// Angle 0 and scale 256 must give exactly a plain masked blit, mirrored in x since mirror is set.
TEST(GRClipTest, UprightClipIsThePictureItselfInItsMirrorDirection) {
  auto picture = MakePicture(6, 4, 12);
  TestClip clip;
  clip.picture = picture.get();
  clip.visible = 1;
  clip.mirror = 1;
  clip.x = 10 * 256;
  clip.y = 10 * 256;
  clip.Draw();
  auto target = MakeTarget(20, 20, 0);
  clip.DrawClipped(target.get(), nullptr);
  auto expected = MakeTarget(20, 20, 0);
  ORect area = clip.screenRect;
  // The blit's area is screenRect less its last column and row, the pixels the clip itself covers.
  --area.right;
  --area.bottom;
  BlitMaskedAlphaFlipX(*expected, *picture, clip.screenRect.left, clip.screenRect.top, 255, &area);
  EXPECT_EQ(0, std::memcmp(target->GetBits(), expected->GetBits(), 20 * 20 * 3));
}

// The engine redraws the clips in pieces (where other clips moved); the frame
// must come out as if everything had been drawn whole.
struct EngineFixture : ::testing::Test {
  // The fixture builds eight rotated clips and three plain masked ones over one target, plus a
  // reference drawn from scratch from the same clips.
  static constexpr int kW = 120;
  static constexpr int kH = 90;

  class Engine : public OEngine {
   public:
    OBitmap* mover = nullptr;

   protected:
    // Plain clips have frame 0, so they all show the mover picture; other indexes have no picture.
    OBitmap* GetPicture(int32_t index) const override { return index == 0 ? mover : nullptr; }
  };

  EngineFixture() {
    // Random planes give clear, opaque and partly covered pixels, so partial redraws must blend
    // edges exactly.
    picture = MakePicture(23, 17, 21, true);
    moverPicture = MakePicture(9, 7, 22, true);
    engine.mover = moverPicture.get();
    target.reset(CreateSysBitmap(kW, kH, 24));
    reference.reset(CreateSysBitmap(kW, kH, 24));
    // clips and dirty are members built before engine, so Init gets live arrays; clearing to
    // 0x00304050 matches the background Compose fills.
    engine.Init(nullptr, nullptr, &clips, &dirty);
    engine.SetTarget(target.get());
    engine.SetBackgroundColour(0x00304050);
    engine.SetClearBackground(1);
    const struct {
      int angle, scale, scaleX, prerender, additive, quality, subPixel;
    } uses[] = {{0, 256, 256, 0, 0, 0, 0},   {37, 256, 256, 0, 0, 0, 0},  {200, 384, 256, 0, 1, 0, 0},
                {90, 200, 300, 1, 0, 0, 0},  {300, 256, 256, 1, 1, 1, 0}, {0, 256, 256, 0, 0, 0, 1},
                {15, 256, 256, 1, 0, 0, 1},  {0, 512, 256, 0, 0, 0, 0}};
    // The uses cover plain, turned, stretched, additive, prerendered, quality 1 and sub-pixel
    // clips; opacity falls by 20 per clip, from 255 to 115.
    int n = 0;
    for (const auto& u : uses) {
      auto c = std::make_unique<TestClip>();
      c->picture = picture.get();
      c->visible = 1;
      c->angle = u.angle;
      c->scale = u.scale;
      c->scaleX = u.scaleX;
      c->prerender = u.prerender;
      c->additive = u.additive;
      c->quality = u.quality;
      c->subPixel = static_cast<uint8_t>(u.subPixel);
      c->opacity = static_cast<uint8_t>(255 - 20 * n);
      // Clips stand 14 pixels apart in x over three rows; sub-pixel ones add 100/256 and 60/256 of
      // a pixel.
      c->x = (12 + n * 14) * 256 + (u.subPixel ? 100 : 0);
      c->y = (20 + (n % 3) * 25) * 256 + (u.subPixel ? 60 : 0);
      rotated.push_back(c.get());
      engine.AddClip(c.get());
      owned.push_back(std::move(c));
      ++n;
    }
    for (int i = 0; i < 3; ++i) {
      auto m = std::make_unique<OClip>();
      m->visible = 1;
      m->kind = kKindMasked;
      m->frame = 0;
      m->x = (5 + i * 30) * 256;
      m->y = (10 + i * 20) * 256;
      movers.push_back(m.get());
      engine.AddClip(m.get());
      plain.push_back(std::move(m));
    }
  }

  // Compose redraws the reference whole, in the clip array's order: background first, then each
  // visible clip, self-drawn ones over the full area and plain ones blitted at the rect PlaceRect
  // gives them, all while the bitmap is locked.
  void Compose() {
    OSysBitmapLock lock(*reference);
    FillRect(*reference, 0x00304050, ORect(0, 0, kW - 1, kH - 1));
    const ORect whole(0, 0, kW - 1, kH - 1);
    for (int i = 0; i < clips.Count(); ++i) {
      OClip* c = clips[i];
      if (!c->visible) continue;
      if (c->kind == kDrawSelf) {
        c->DrawClipped(reference.get(), &whole);
      } else {
        c->PlaceRect(moverPicture->width, moverPicture->height);
        BlitMasked(*reference, *moverPicture, c->screenRect.left, c->screenRect.top, nullptr);
      }
    }
  }

  // The first frame paints the whole target.
  void Frame(bool first = false) {
    // UpdateChildren runs first so DrawDirty works from the clips' current state.
    engine.UpdateChildren();
    ORect r(0, 0, kW - 1, kH - 1);
    engine.DrawDirty(r, first ? 1 : 0, 0);
  }

  // Rows are compared by their kW·3 pixel bytes only, since stride may be wider.
  int RowsThatDiffer() {
    int differ = 0;
    for (int yy = 0; yy < kH; ++yy)
      differ += std::memcmp(target->bits + yy * target->stride, reference->bits + yy * reference->stride, kW * 3) != 0;
    return differ;
  }

  OClipArray clips{NUM_CLIPS};
  ORectArray dirty{NUM_RECTS};
  Engine engine;
  std::unique_ptr<OBitmap> picture, moverPicture;
  std::unique_ptr<OSysBitmap> target, reference;
  // owned and plain keep the clips alive; rotated and movers are plain pointers into them.
  std::vector<std::unique_ptr<TestClip>> owned;
  std::vector<std::unique_ptr<OClip>> plain;
  std::vector<TestClip*> rotated;
  std::vector<OClip*> movers;
};

// The clip's owner prepares it and the engine prepares self-drawing clips
// again before its change test: a turned, prerendered clip is rendered once.
TEST_F(EngineFixture, APrerenderedClipPreparedByItsOwnerIsNotRenderedAgainByTheEngine) {
  Frame(true);
  TestClip* clip = rotated[3];  // prerendered, turned
  ASSERT_EQ(clip->prerender, 1);
  clip->angle += 10;
  clip->Draw();
  ASSERT_NE(clip->GetOwnBitmap(), nullptr);
  const OBitmap& own = *clip->GetOwnBitmap();
  const int cx = (clip->bounds.right - clip->bounds.left) / 2, cy = (clip->bounds.bottom - clip->bounds.top) / 2;
  uint8_t* centre = own.GetBits() + cy * own.GetPitch() + cx * 3;
  centre[0] ^= 0x5A;  // a mark that a second render would overwrite
  const uint8_t marked = centre[0];
  ORect r(0, 0, kW - 1, kH - 1);
  engine.DrawDirty(r, 0, 0);
  ASSERT_EQ(clip->GetOwnBitmap(), &own);
  EXPECT_EQ(centre[0], marked);
}

TEST_F(EngineFixture, PartialRedrawsGiveTheWholeScene) {
  Frame(true);
  Compose();
  ASSERT_EQ(RowsThatDiffer(), 0) << "first frame";
  // Each of 12 frames compares the partly redrawn target with a scene composed from scratch, row
  // by row.
  for (int frame = 1; frame <= 12; ++frame) {
    // The plain clips wander over the rotated ones, so those are redrawn in pieces.
    for (size_t i = 0; i < movers.size(); ++i) {
      movers[i]->x += static_cast<int>(3 + i) * 256;
      movers[i]->y += (frame % 2 ? 2 : -1) * 256;
    }
    // Now and then a rotated clip turns, grows or moves by a fraction.
    TestClip* r = rotated[static_cast<size_t>(frame) % rotated.size()];
    if (frame % 3 == 0) r->angle += 25;
    if (frame % 4 == 0) r->scale += 40;
    if (frame % 5 == 0) r->x += 77;
    if (frame == 7) r->visible = 0;
    Frame();
    Compose();
    ASSERT_EQ(RowsThatDiffer(), 0) << "frame " << frame;
  }
}

}  // namespace

namespace {

// The drawing pixel by pixel, every sample tested against the picture's edges:
// the run-clipped drawing must give exactly these bytes.
void ReferenceDraw(const GRClip& clip, OBitmap& target, const OBitmap& picture, const ORect& r, bool additive) {
  // x0, y0 is screenRect's corner; x1 and y1 end the area bounds width − 2 and height − 2 pixels
  // later, exclusive.
  const int64_t x0 = clip.screenRect.left;
  const int64_t y0 = clip.screenRect.top;
  const int64_t x1 = x0 + (clip.bounds.right - clip.bounds.left - 2);
  const int64_t y1 = y0 + (clip.bounds.bottom - clip.bounds.top - 2);
  // The loop range is the overlap of that area, r (its inclusive right and bottom made exclusive
  // by + 1) and the target.
  const int64_t cx0 = std::max<int64_t>({x0, r.left, 0});
  const int64_t cy0 = std::max<int64_t>({y0, r.top, 0});
  const int64_t cx1 = std::min<int64_t>({x1, int64_t{r.right} + 1, target.width});
  const int64_t cy1 = std::min<int64_t>({y1, int64_t{r.bottom} + 1, target.height});
  // Bilinear with 8-bit fractions: first along x in both rows, then between them along y, with
  // shifts truncating the way the fast path must match.
  auto lerp2 = [](int p00, int p01, int p10, int p11, int fx, int fy) {
    const int top = p00 + (((p01 - p00) * fx) >> 8);
    const int bottom = p10 + (((p11 - p10) * fx) >> 8);
    return top + (((bottom - top) * fy) >> 8);
  };
  const int sw = picture.width;
  for (int64_t ty = cy0; ty < cy1; ++ty)
    for (int64_t tx = cx0; tx < cx1; ++tx) {
      const int64_t dx = clip.bounds.left - clip.pivotX + (tx - x0);
      const int64_t dy = clip.bounds.top - clip.pivotY + (ty - y0);
      // u and v are the 16.16 picture offsets from the pivot, the inverse matrix applied to dx and
      // dy.
      const int64_t u = clip.a * dx - clip.c * dy;
      const int64_t v = clip.d * dx + clip.b * dy;
      const int64_t px = (u >> 16) + clip.pivotX;
      const int64_t py = (v >> 16) + clip.pivotY;
      // The block reads px + 1 and py + 1, so samples in the last column or row, or outside, are
      // skipped; a picture one pixel wide draws nothing.
      if (px < 0 || py < 0 || px >= sw - 1 || py >= picture.height - 1) continue;
      // The fraction is the top 8 bits of the 16-bit fractional part.
      const int fx = static_cast<int>((u >> 8) & 255);
      const int fy = static_cast<int>((v >> 8) & 255);
      const uint8_t* m = picture.GetAlpha() + py * sw + px;
      // The plane is transparency, 0 opaque and 255 clear, so coverage is 255 minus the
      // interpolated plane; fully clear samples are skipped.
      const int k = 255 - lerp2(m[0], m[1], m[sw], m[sw + 1], fx, fy);
      if (k <= 0) continue;
      const uint8_t* p0 = picture.GetBits() + py * picture.GetPitch() + px * 3;
      const uint8_t* p1 = p0 + picture.GetPitch();
      uint8_t* t = target.GetBits() + ty * target.GetPitch() + tx * 3;
      // w reaches 65025 at most, so after the shift by 16 each blended result stays between t and
      // s.
      const int w = k * clip.opacity;
      for (int ch = 0; ch < 3; ++ch) {
        const int s = lerp2(p0[ch], p0[ch + 3], p1[ch], p1[ch + 3], fx, fy);
        t[ch] = static_cast<uint8_t>(additive ? std::min(255, t[ch] + ((s * w) >> 16))
                                              : t[ch] + (((s - t[ch]) * w) >> 16));
      }
    }
}

}  // namespace

// 400 random rounds compare the run-clipped drawing with ReferenceDraw byte for byte, in both
// modes each round.
TEST(GRClipTest, TransformedDrawingMatchesThePixelByPixelReference) {
  uint32_t seed = 77;
  int drawn = 0;
  for (int round = 0; round < 400; ++round) {
    // Sizes of 1 to 40 include pictures too narrow to sample at all.
    const int pw = 1 + static_cast<int>(Next(seed) % 40);
    const int ph = 1 + static_cast<int>(Next(seed) % 40);
    auto picture = MakePicture(pw, ph, seed, true);
    TestClip clip;
    clip.picture = picture.get();
    clip.visible = 1;
    clip.angle = static_cast<int32_t>(Next(seed) % 360);
    // Quarter turns and upright scalings put the steps at exactly 0.
    if (round % 5 == 0) clip.angle = static_cast<int32_t>(Next(seed) % 4) * 90;
    // Scale runs from 20 to 619; every third round keeps the per-axis scales at 256.
    clip.scale = 20 + static_cast<int32_t>(Next(seed) % 600);
    clip.scaleX = round % 3 == 0 ? 256 : 64 + static_cast<int32_t>(Next(seed) % 400);
    clip.scaleY = round % 3 == 0 ? 256 : 64 + static_cast<int32_t>(Next(seed) % 400);
    clip.opacity = static_cast<uint8_t>(Next(seed) % 256);
    // Positions start up to 20 pixels off the target's left or top and carry a random fraction of
    // a pixel, so clipping on every side is exercised.
    clip.x = static_cast<int32_t>(Next(seed) % 120) * 256 - 20 * 256 + static_cast<int32_t>(Next(seed) % 256);
    clip.y = static_cast<int32_t>(Next(seed) % 100) * 256 - 20 * 256 + static_cast<int32_t>(Next(seed) % 256);
    clip.Draw();
    // Every other round confines the drawing to a part of the target.
    ORect area(0, 0, 80, 60);
    if (round % 2) {
      area.left = static_cast<int16_t>(Next(seed) % 60);
      area.top = static_cast<int16_t>(Next(seed) % 45);
      // Next % 30 may be 0, leaving an area one column wide, as right is inclusive.
      area.right = static_cast<int16_t>(area.left + Next(seed) % 30);
      area.bottom = static_cast<int16_t>(area.top + Next(seed) % 20);
    }
    for (int additive = 0; additive < 2; ++additive) {
      auto fast = MakePicture(80, 60, seed + 5u);
      auto slow = MakePicture(80, 60, seed + 5u);
      if (additive)
        clip.DrawTransformedAdditive(*fast, *picture, &area);
      else
        clip.DrawTransformed(*fast, *picture, &area);
      ReferenceDraw(clip, *slow, *picture, area, additive != 0);
      ASSERT_EQ(0, std::memcmp(fast->GetBits(), slow->GetBits(), static_cast<size_t>(fast->GetPitch()) * 60))
          << "round " << round << " additive " << additive;
      // A fresh copy from the same seed is the untouched target; a difference means this round
      // drew.
      drawn += std::memcmp(fast->GetBits(), MakePicture(80, 60, seed + 5u)->GetBits(),
                           static_cast<size_t>(fast->GetPitch()) * 60) != 0;
    }
  }
  // Most rounds put ink on the target, so the comparison is not of blanks.
  EXPECT_GT(drawn, 300);
}
