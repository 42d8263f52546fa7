// The engine's incremental drawing must give the same pixels as composing the
// whole scene by hand with the blitters, frame after frame.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PictureEngine.h"
#include "engine/Blitters.h"
#include "engine/ColourRamps.h"
#include "engine/Fills.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "engine/OSysBitmap.h"
#include "engine/SubpixelBlitters.h"

namespace {

constexpr int kW = 160;
constexpr int kH = 120;
// One colour serves both the engine's background clear and the hand-composed reference.
constexpr uint32_t kBackground = 0x00203040;

// A linear congruential generator with a fixed seed, so every run builds the same pictures and
// makes the same edits. Next yields 15 bits (0..32767), and Byte keeps the low 8 of them.
struct Lcg {
  uint32_t s = 12345;
  uint32_t Next() {
    s = s * 1103515245u + 12345u;
    return (s >> 16) & 0x7fff;
  }
  uint8_t Byte() { return static_cast<uint8_t>(Next()); }
};

// Picture indexes of the fixture.
enum { kPicCopy, kPicKey, kPicMasked, kPicGrey, kPicPlane, kPicIndexed, kPicIndexedKey, kPicIndexedMasked, kPicMargin };

void FillBytes(uint8_t* p, size_t n, Lcg& rng) {
  for (size_t i = 0; i < n; ++i) p[i] = rng.Byte();
}

// Plane bytes biased to the two ends, so that skipped and full pixels occur.
void FillPlane(uint8_t* p, size_t n, Lcg& rng) {
  for (size_t i = 0; i < n; ++i) {
    // r runs 0..3: a quarter of the bytes become 0, a quarter 255, and the rest random.
    const uint32_t r = rng.Next() % 4;
    p[i] = r == 0 ? 0 : (r == 1 ? 255 : rng.Byte());
  }
}

// Builds a test picture of the given kind. Kind 12 gets an added alpha plane, and kind 14 returns
// as soon as its alpha plane is filled. Kinds 16 and up hold 768 palette bytes after two header
// bytes, then one index byte per pixel from kPaletteHeaderSize. Other kinds hold three bytes per
// pixel, and any alpha plane is filled last.
OBitmap* MakePicture(int kind, int w, int h, Lcg& rng) {
  OBitmapPlane* alpha = nullptr;
  if (kind == 12) alpha = CreateBitmapPlane(AlphaPlaneSize(w, h), nullptr);
  OBitmap* b = CreateBitmap(w, h, 0, static_cast<uint8_t>(kind), nullptr, alpha);
  if (kind == 14) {
    FillPlane(b->GetAlpha(), static_cast<size_t>(w * h), rng);
    return b;
  }
  if (kind >= 16) {
    uint8_t* bits = b->GetBits();
    FillBytes(bits + 2, 768, rng);
    FillBytes(bits + kPaletteHeaderSize, static_cast<size_t>(w * h), rng);
    // Make the key colour occur: index 7's palette colour.
    b->value = (uint32_t{bits[2 + 7 * 3 + 2]} << 16) | (uint32_t{bits[2 + 7 * 3 + 1]} << 8) | bits[2 + 7 * 3];
    for (int i = 0; i < w * h; i += 5) bits[kPaletteHeaderSize + i] = 7;
  } else {
    FillBytes(b->GetBits(), static_cast<size_t>(w * h * 3), rng);
    if (kind == 1) {
      // Kind 1 keys on value; every third pixel is written low byte first, so it matches that key
      // exactly.
      b->value = 0x00112233;
      for (int i = 0; i < w * h; i += 3) {
        b->GetBits()[i * 3] = 0x33;
        b->GetBits()[i * 3 + 1] = 0x22;
        b->GetBits()[i * 3 + 2] = 0x11;
      }
    }
  }
  if (b->GetAlpha()) FillPlane(b->GetAlpha(), static_cast<size_t>(w * h), rng);
  return b;
}

struct SceneFixture : ::testing::Test {
  SceneFixture() {
    Lcg rng;
    // Pictures are pushed in enum order, so kPicCopy through kPicMargin index engine.pictures
    // directly.
    const int kinds[] = {0, 1, 2, 12, 14, 16, 18, 20};
    for (int k : kinds) engine.pictures.emplace_back(MakePicture(k, 17, 11, rng));
    // A masked picture with a clear one-pixel margin for the sub-pixel clips.
    OBitmap* margin = MakePicture(2, 14, 12, rng);
    for (int yy = 0; yy < 12; ++yy)
      for (int xx = 0; xx < 14; ++xx)
        if (xx == 0 || yy == 0 || xx == 13 || yy == 11) margin->GetAlpha()[yy * 14 + xx] = 255;
    engine.pictures.emplace_back(margin);
    BuildLuminanceRamp(0x00C08040, ramp);

    target.reset(CreateSysBitmap(kW, kH, 24));
    reference.reset(CreateSysBitmap(kW, kH, 24));
    engine.Init(nullptr, nullptr, &clips, &dirty);
    engine.SetTarget(target.get());
    engine.SetBackgroundColour(kBackground);
    // With clearing on, Compose mirrors it by filling the reference with kBackground first.
    engine.SetClearBackground(1);

    // Every blend in every walk, spread over the target and across its edges.
    struct Use {
      int picture;
      uint8_t kind;
    } uses[] = {{kPicCopy, 0},  {kPicCopy, 7},     {kPicKey, 1},         {kPicKey, 8},          {kPicMasked, 2},
                {kPicMasked, 3}, {kPicMasked, 6},  {kPicGrey, 10},       {kPicGrey, 12},        {kPicPlane, 13},
                {kPicPlane, 14}, {kPicIndexed, 16}, {kPicIndexed, 17},   {kPicIndexedKey, 18},  {kPicIndexedKey, 19},
                {kPicIndexedMasked, 20}, {kPicIndexedMasked, 21}, {kPicCopy, 4}, {kPicIndexed, 6}, {kPicKey, 6}};
    // Twenty uses times four mirrors give 80 clips. x is (n * 37 mod 180) - 10 pixels, so from -10
    // to 169 across the 160-wide target, plus 77/256; n = 1 gives x 27 and y 16. Every third clip
    // is centred with anchor 1, and opacity steps 40, 90, 140, 190 with the mirror.
    int n = 0;
    for (const Use& u : uses) {
      for (uint8_t mirror = 0; mirror < 4; ++mirror) {
        auto c = std::make_unique<OClip>();
        c->visible = 1;
        c->kind = u.kind;
        c->frame = u.picture * 256;
        c->mirror = mirror;
        c->opacity = static_cast<uint8_t>(40 + 50 * mirror);
        c->tintRamp = ramp.data();
        c->anchor = static_cast<uint8_t>(n % 3 == 0 ? 1 : 0);
        c->x = ((n * 37) % (kW + 20) - 10) * 256 + 77;
        c->y = ((n * 23) % (kH + 14) - 7) * 256 + 200;
        all.push_back(c.get());
        owned.push_back(std::move(c));
        ++n;
      }
    }
    // Six sub-pixel clips on the margin picture alternate kinds 2 and 3. Only i = 0 sits on whole
    // pixels; the others have an x fraction of 37 * i when i is not a multiple of 3, or a y
    // fraction of 101 when i is odd.
    for (int i = 0; i < 6; ++i) {
      auto c = std::make_unique<OClip>();
      c->visible = 1;
      c->subPixel = 1;
      c->kind = static_cast<uint8_t>(i % 2 == 0 ? 2 : 3);
      c->opacity = 200;
      c->frame = kPicMargin * 256;
      c->mirror = static_cast<uint8_t>(i % 4);
      c->x = (20 + i * 21) * 256 + (i % 3 == 0 ? 0 : 37 * i);
      c->y = (30 + i * 9) * 256 + (i % 2 == 0 ? 0 : 101);
      all.push_back(c.get());
      owned.push_back(std::move(c));
    }
    // Added in the order of all, which is also the order Compose draws in.
    for (OClip* c : all) engine.AddClip(c);
  }

  // The whole scene composed by hand: background, then every shown clip in order.
  void Compose() {
    OSysBitmapLock lock(*reference);
    FillRect(*reference, kBackground, ORect(0, 0, kW - 1, kH - 1));
    for (OClip* c : all) {
      if (!c->visible) continue;
      // frame >> 8 picks the picture; the low 8 bits play no part in the choice.
      OBitmap& p = *engine.pictures[static_cast<size_t>(c->frame >> 8)];
      if (c->subPixel) {
        // Writes the clip's own screenRect, which leaves out the one-pixel margin.
        c->PlaceRectSubPixel(p.width, p.height);
        const int16_t fx = static_cast<int16_t>(c->x & 255), fy = static_cast<int16_t>(c->y & 255);
        const int16_t x = c->screenRect.left, y = c->screenRect.top;
        const bool whole = fx == 0 && fy == 0;
        if (c->kind == 2) {
          // At whole positions the full-picture blitters draw one pixel up and left, so the margin
          // surrounds the inner rectangle; otherwise the sub-pixel blitters take the fractions.
          if (whole) BlitMaskedAllWalks(p, x - 1, y - 1, c->mirror);
          else SubMasked(p, x, y, fx, fy, c->mirror);
        } else {
          if (whole) BlitMaskedAlphaAllWalks(p, x - 1, y - 1, c->mirror, c->opacity);
          else SubMaskedAlpha(p, x, y, fx, fy, c->mirror, c->opacity);
        }
        continue;
      }
      c->PlaceRect(p.width, p.height);
      HandBlit(*c, p);
    }
  }

  // This helper and the three after it index a four-entry table by mirror (0 plain, 1 FlipX, 2
  // FlipY, 3 both), so mirror must be 0 to 3.
  void BlitMaskedAllWalks(const OBitmap& p, int x, int y, int m) {
    using F = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const ORect*);
    const F f[] = {BlitMasked, BlitMaskedFlipX, BlitMaskedFlipY, BlitMaskedFlipXY};
    f[m](*reference, p, static_cast<int16_t>(x), static_cast<int16_t>(y), nullptr);
  }
  void BlitMaskedAlphaAllWalks(const OBitmap& p, int x, int y, int m, uint8_t a) {
    using F = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, uint8_t, const ORect*);
    const F f[] = {BlitMaskedAlpha, BlitMaskedAlphaFlipX, BlitMaskedAlphaFlipY, BlitMaskedAlphaFlipXY};
    f[m](*reference, p, static_cast<int16_t>(x), static_cast<int16_t>(y), a, nullptr);
  }
  void SubMasked(const OBitmap& p, int16_t x, int16_t y, int16_t fx, int16_t fy, int m) {
    using F = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, const ORect*);
    const F f[] = {BlitSubpixelMasked, BlitSubpixelMaskedFlipX, BlitSubpixelMaskedFlipY, BlitSubpixelMaskedFlipXY};
    f[m](*reference, p, x, y, fx, fy, nullptr);
  }
  void SubMaskedAlpha(const OBitmap& p, int16_t x, int16_t y, int16_t fx, int16_t fy, int m, uint8_t a) {
    using F = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, uint8_t, const ORect*);
    const F f[] = {BlitSubpixelMaskedAlpha, BlitSubpixelMaskedAlphaFlipX, BlitSubpixelMaskedAlphaFlipY,
                   BlitSubpixelMaskedAlphaFlipXY};
    f[m](*reference, p, x, y, fx, fy, a, nullptr);
  }

  // Blits a whole-pixel clip onto the reference with the blitter its kind names. Kind 6 takes the
  // picture's own kind, so kPicIndexed drawn with kind 6 acts as 16. Kinds with no case, such as
  // 4, draw nothing.
  void HandBlit(const OClip& c, const OBitmap& p) {
    OBitmap& t = *reference;
    const int16_t x = c.screenRect.left, y = c.screenRect.top;
    const int m = c.mirror;
    const uint8_t a = c.opacity;
    const uint32_t* r = c.tintRamp;
    const int kind = c.kind == 6 ? p.kind : c.kind;
// WALK4 switches on the mirror to the plain, FlipX, FlipY or FlipXY form, and __VA_OPT__ adds the
// comma only when the case passes extra arguments. The closing break leaves the outer switch, and
// mirrors above 2 all take FlipXY.
#define WALK4(name, ...)                                                  \
  {                                                                       \
    switch (m) {                                                          \
      case 0: name(t, p, x, y __VA_OPT__(,) __VA_ARGS__, nullptr); break;         \
      case 1: name##FlipX(t, p, x, y __VA_OPT__(,) __VA_ARGS__, nullptr); break;  \
      case 2: name##FlipY(t, p, x, y __VA_OPT__(,) __VA_ARGS__, nullptr); break;  \
      default: name##FlipXY(t, p, x, y __VA_OPT__(,) __VA_ARGS__, nullptr); break; \
    }                                                                     \
    break;                                                                \
  }
    switch (kind) {
      case 0: WALK4(BlitCopy)
      case 1: WALK4(BlitColorKey)
      case 2: WALK4(BlitMasked)
      case 3: WALK4(BlitMaskedAlpha, a)
      case 7: WALK4(BlitAlpha, a)
      case 8: WALK4(BlitColorKeyAlpha, a)
      case 10: WALK4(BlitRampAlpha, r, a)
      case 12: WALK4(BlitRamp, r)
      case 13: WALK4(BlitLight)
      case 14: WALK4(BlitShadow)
      case 16: WALK4(BlitIndexed)
      case 17: WALK4(BlitIndexedAlpha, a)
      case 18: WALK4(BlitIndexedColorKey)
      case 19: WALK4(BlitIndexedColorKeyAlpha, a)
      case 20: WALK4(BlitIndexedMasked)
      case 21: WALK4(BlitIndexedMaskedAlpha, a)
      default: break;
    }
#undef WALK4
  }

  // Counts rows whose first kW * 3 bytes differ, so stride padding is not compared.
  void ExpectSamePixels(const char* when) {
    int differ = 0;
    for (int yy = 0; yy < kH; ++yy)
      differ += std::memcmp(target->bits + yy * target->stride, reference->bits + yy * reference->stride, kW * 3) != 0;
    EXPECT_EQ(differ, 0) << when << ": rows that differ";
  }

  void DrawFrame() {
    ORect r;
    // The result is ignored; only the pixels are checked.
    engine.DrawDirty(r, 0, 0);
  }

  OClipArray clips{NUM_CLIPS};
  ORectArray dirty{NUM_RECTS};
  PictureEngine engine;
  OColourRamp ramp{};
  std::unique_ptr<OSysBitmap> target, reference;
  std::vector<std::unique_ptr<OClip>> owned;
  std::vector<OClip*> all;
};

}  // namespace

TEST_F(SceneFixture, FirstFrameMatchesTheHandComposedScene) {
  {
    OSysBitmapLock lock(*target);
    // Pre-filled with the same background that Compose lays over the whole reference, so any area
    // the engine does not paint compares equal.
    FillRect(*target, kBackground, ORect(0, 0, kW - 1, kH - 1));
  }
  DrawFrame();
  Compose();
  ExpectSamePixels("first frame");
}

TEST_F(SceneFixture, IncrementalFramesMatchTheHandComposedScene) {
  {
    OSysBitmapLock lock(*target);
    FillRect(*target, kBackground, ORect(0, 0, kW - 1, kH - 1));
  }
  DrawFrame();
  Lcg rng;
  // Its own seed, separate from the generator that built the pictures.
  rng.s = 99;
  for (int frame = 0; frame < 12; ++frame) {
    for (size_t i = 0; i < all.size(); ++i) {
      OClip& c = *all[i];
      // Each clip gets one of eight outcomes per frame. It can move by -512..511, at most two
      // pixels either way, toggle visibility, take a new opacity, mirror or picture, or, in the
      // last two cases, stay unchanged.
      switch (rng.Next() % 8) {
        case 0: c.x += static_cast<int32_t>(rng.Next() % 1024) - 512; break;
        case 1: c.y += static_cast<int32_t>(rng.Next() % 1024) - 512; break;
        case 2: c.visible = !c.visible; break;
        case 3: c.opacity = rng.Byte(); break;
        case 4:
          // Sub-pixel clips are not redrawn for a turn alone.
          if (!c.subPixel) c.mirror = static_cast<uint8_t>(rng.Next() % 4);
          break;
        case 5:
          // Only clips whose kind equals kDrawPictureKind get a new frame, and the margin picture
          // is never chosen.
          if (c.kind == kDrawPictureKind) c.frame = static_cast<int32_t>(rng.Next() % kPicMargin) * 256;
          break;
        default: break;  // unchanged
      }
    }
    // At frame 5 the clip at index 3 leaves both the engine and all, before drawing, so Compose
    // stops drawing it too.
    if (frame == 5) engine.RemoveClip(all[3]), all.erase(all.begin() + 3);
    DrawFrame();
    Compose();
    ExpectSamePixels(("frame " + std::to_string(frame)).c_str());
  }
}

namespace {

// One clip over one picture on a small target; reports whether any pixel changed.
struct OneClip : ::testing::Test {
  OneClip() {
    Lcg rng;
    engine.pictures.emplace_back(MakePicture(12, 8, 8, rng));
    engine.pictures.emplace_back(MakePicture(2, 8, 8, rng));
    // The alpha bytes of both 8 x 8 pictures are set to 0.
    for (int i = 0; i < 64; ++i) {
      engine.pictures[0]->GetAlpha()[i] = 0;
      engine.pictures[1]->GetAlpha()[i] = 0;
    }
    target.reset(CreateSysBitmap(32, 32, 24));
    engine.Init(nullptr, nullptr, &clips, &dirty);
    engine.SetTarget(target.get());
    clip.visible = 1;
    clip.opacity = 255;
    clip.x = 4 * 256;
    clip.y = 4 * 256;
    engine.AddClip(&clip);
    BuildTintRamp(0x00FFFFFF, ramp);
  }
  // True only when DrawDirty reported a redraw and some target byte is non-zero.
  bool Drawn() {
    ORect r;
    const int redrawn = engine.DrawDirty(r, 0, 0);
    bool any = false;
    for (int i = 0; i < 33 * target->stride; ++i) any |= target->bits[i] != 0;
    return any && redrawn;
  }
  OClipArray clips{16};
  ORectArray dirty{16};
  PictureEngine engine;
  OColourRamp ramp{};
  std::unique_ptr<OSysBitmap> target;
  OClip clip;
};

}  // namespace

TEST_F(OneClip, TintKindsWithoutRampDrawNothing) {
  for (uint8_t kind : {10, 12}) {
    clip.kind = kind;
    clip.tintRamp = nullptr;
    // A cleared shownAtLastDraw makes the clip count as newly shown, so each call redraws it.
    clip.shownAtLastDraw = 0;
    EXPECT_FALSE(Drawn()) << int(kind);
  }
  clip.tintRamp = ramp.data();
  clip.shownAtLastDraw = 0;
  EXPECT_TRUE(Drawn());
}

TEST_F(OneClip, KindFourMarksDirtyButDrawsNothing) {
  clip.kind = 4;
  ORect r;
  EXPECT_EQ(engine.DrawDirty(r, 0, 0), 1);
  // The 8 x 8 picture at (4, 4) covers the inclusive area (4, 4, 11, 11).
  EXPECT_EQ(r, ORect(4, 4, 11, 11));
  EXPECT_FALSE(Drawn());
}

TEST_F(OneClip, SubPixelTintKindOnlyAtWholePositions) {
  clip.subPixel = 1;
  clip.kind = 10;
  clip.tintRamp = ramp.data();
  // Half a pixel in x: a sub-pixel kind 10 clip draws nothing off whole positions, and draws again
  // once x is whole.
  clip.x += 128;
  EXPECT_FALSE(Drawn());
  clip.x -= 128;
  EXPECT_TRUE(Drawn());
}

TEST_F(OneClip, MirrorOutOfRangeDrawsNothing) {
  // Frame 256 selects picture 1, the masked 8 x 8 one.
  clip.frame = 256;
  clip.mirror = 4;
  EXPECT_FALSE(Drawn());
  clip.mirror = 0;
  EXPECT_TRUE(Drawn());
}
