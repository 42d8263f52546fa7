/*
 * Compares each blit routine, in its plain, FlipX, FlipY and FlipXY walks, against the per-pixel
 * reference in BlitTestSupport.h on every build path the processor can run. The random tests vary
 * size, placement, walk, opacity and area; a second test covers every row width the vector loops
 * split differently. Hand-checked cases then pin down rounding at the ends of the range,
 * colour-key byte handling, ramp lookups, and a copy of a bitmap onto itself. The last group
 * checks placement at edges and inside areas, mirroring, and a system bitmap drawn before and
 * after LockBits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/BlitPaths.h"
#include "engine/Blitters.h"
#include "tests/engine/BlitTestSupport.h"

namespace {

using namespace blittest;

// Holds the extra arguments some routines take. Each lambda passes only the ones its routine
// needs, and Reference reads only a.
struct Params {
  uint8_t a = 0;
  const uint32_t* ramp = nullptr;
};
using Fn = std::function<void(OBitmap&, const OBitmap&, int16_t, int16_t, const Params&, const ORect*)>;

// Expands to four Fn lambdas in walk order: plain, FlipX, FlipY, FlipXY. That order matches
// Reference, where bit 0 of the walk mirrors columns and bit 1 mirrors rows. Each extra argument
// is listed with a trailing comma so it sits before the area pointer; an empty list gives Name(t,
// s, x, y, r). The (void)p keeps routines that take no extras free of unused-parameter warnings.
#define LD_WALKS(Name, ...)                                                                                    \
  std::array<Fn, 4> {                                                                                          \
    [](OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const Params& p, const ORect* r) {                 \
      (void)p;                                                                                                 \
      Name(t, s, x, y, __VA_ARGS__ r);                                                                         \
    },                                                                                                         \
        [](OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const Params& p, const ORect* r) {             \
          (void)p;                                                                                             \
          Name##FlipX(t, s, x, y, __VA_ARGS__ r);                                                              \
        },                                                                                                     \
        [](OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const Params& p, const ORect* r) {             \
          (void)p;                                                                                             \
          Name##FlipY(t, s, x, y, __VA_ARGS__ r);                                                              \
        },                                                                                                     \
        [](OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const Params& p, const ORect* r) {             \
          (void)p;                                                                                             \
          Name##FlipXY(t, s, x, y, __VA_ARGS__ r);                                                             \
        },                                                                                                     \
  }

struct BlendCase {
  const char* name;
  Blend blend;
  Layout layout;
  uint8_t kind;
  bool alpha;
  // Indexed by walk, 0 to 3, in the order LD_WALKS builds them.
  std::array<Fn, 4> walks;
};

// The indexed routines reuse the Copy, Alpha, ColorKey and Masked formulas because Layout::Index
// already turns each pixel into its palette colour in Source::Colour.
const BlendCase kCases[] = {
    {"Copy", Blend::Copy, Layout::Colour, 0, false, LD_WALKS(BlitCopy, )},
    {"Alpha", Blend::Alpha, Layout::Colour, 0, false, LD_WALKS(BlitAlpha, p.a, )},
    {"ColorKey", Blend::ColorKey, Layout::Colour, 1, false, LD_WALKS(BlitColorKey, )},
    {"ColorKeyAlpha", Blend::ColorKeyAlpha, Layout::Colour, 1, false, LD_WALKS(BlitColorKeyAlpha, p.a, )},
    {"Masked", Blend::Masked, Layout::Colour, 2, true, LD_WALKS(BlitMasked, )},
    {"MaskedAlpha", Blend::MaskedAlpha, Layout::Colour, 2, true, LD_WALKS(BlitMaskedAlpha, p.a, )},
    {"Shadow", Blend::Shadow, Layout::PlaneOnly, 14, true, LD_WALKS(BlitShadow, )},
    {"Light", Blend::Light, Layout::PlaneOnly, 14, true, LD_WALKS(BlitLight, )},
    {"Ramp", Blend::Ramp, Layout::Grey, 12, true, LD_WALKS(BlitRamp, p.ramp, )},
    {"RampAlpha", Blend::RampAlpha, Layout::Grey, 12, true, LD_WALKS(BlitRampAlpha, p.ramp, p.a, )},
    {"Indexed", Blend::Copy, Layout::Index, 16, false, LD_WALKS(BlitIndexed, )},
    {"IndexedAlpha", Blend::Alpha, Layout::Index, 16, false, LD_WALKS(BlitIndexedAlpha, p.a, )},
    {"IndexedColorKey", Blend::ColorKey, Layout::Index, 18, false, LD_WALKS(BlitIndexedColorKey, )},
    {"IndexedColorKeyAlpha", Blend::ColorKeyAlpha, Layout::Index, 18, false,
     LD_WALKS(BlitIndexedColorKeyAlpha, p.a, )},
    {"IndexedMasked", Blend::Masked, Layout::Index, 20, true, LD_WALKS(BlitIndexedMasked, )},
    {"IndexedMaskedAlpha", Blend::MaskedAlpha, Layout::Index, 20, true, LD_WALKS(BlitIndexedMaskedAlpha, p.a, )},
};

// The reference: every target pixel inside the placed source (and the area) takes
// the walked source pixel through the blend's formula.
void Reference(const BlendCase& k, Target& t, const Source& s, int x, int y, int walk, const Params& p,
               const ORect* area) {
  // Scans every target pixel and skips any outside the placed source or the area. For the rest,
  // (j, i) is the offset inside the placement and the walk mirrors it; with walk 1 and W = 4, j =
  // 0 reads column 3.
  const int tw = t.bitmap->width, th = t.bitmap->height;
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      if (tx < x || tx >= x + s.W() || ty < y || ty >= y + s.H()) continue;
      if (area && !area->Contains(tx, ty)) continue;
      const int j = tx - x, i = ty - y;
      const int c = (walk & 1) ? s.W() - 1 - j : j;
      const int r = (walk & 2) ? s.H() - 1 - i : i;
      int colour[3];
      s.Colour(c, r, colour);
      // M is 0 when the source has no plane, so blends that ignore the plane get a harmless value.
      RefPixel(k.blend, t.At(tx, ty), colour, s.KeyMatch(c, r), s.M(c, r), p.a);
    }
  }
}

// Half the draws come from the values where rounding and the a = 0 and a = 255 ends behave
// differently.
uint8_t RandomOpacity(std::mt19937& rng) {
  const uint8_t kEdges[] = {0, 1, 128, 254, 255};
  return rng() % 2 ? kEdges[rng() % 5] : static_cast<uint8_t>(rng());
}

// Each coordinate falls between -10 and n + 9, so the area can lie outside the target, cross its
// edge, or be inverted.
ORect RandomArea(std::mt19937& rng, int tw, int th) {
  auto coord = [&](int n) { return static_cast<int>(rng() % (n + 20)) - 10; };
  return ORect(coord(tw), coord(th), coord(tw), coord(th));  // may be inverted or outside
}

// Every build of the routines the processor runs, each against the reference.
using BlitterMatchesReference = OnEachPath<BlendCase>;

TEST_P(BlitterMatchesReference, OverRandomPlacements) {
  const BlendCase& k = std::get<1>(GetParam());
  // The seed depends only on the case, so a failure repeats on the same iteration whichever path
  // runs it.
  std::mt19937 rng(1234 + static_cast<unsigned>(k.kind) * 7 + static_cast<unsigned>(k.blend));
  for (int iter = 0; iter < 400; ++iter) {
    // Every third block is wide enough for the vector loops and their row ends.
    const bool wide = iter % 3 == 0;
    const int tw = 1 + static_cast<int>(rng() % (wide ? 64 : 24)), th = 1 + static_cast<int>(rng() % 24);
    const int sw = 1 + static_cast<int>(rng() % (wide ? 48 : 14)), sh = 1 + static_cast<int>(rng() % 14);
    // x runs from -sw - 1 to tw + sw. For example, with tw = 10 and sw = 4, x = -5 ends just left
    // of the target, x = 8 crosses the right edge, and x = 14 lies fully outside.
    const int x = static_cast<int>(rng() % (tw + 2 * sw + 2)) - sw - 1;  // inside, across edges, outside
    const int y = static_cast<int>(rng() % (th + 2 * sh + 2)) - sh - 1;
    const int walk = static_cast<int>(rng() % 4);
    auto src = MakeSource(k.layout, k.kind, sw, sh, k.alpha, rng);
    // Only the Grey layout fills a ramp; every other case passes a null ramp.
    Params p{RandomOpacity(rng), src->ramp.empty() ? nullptr : src->ramp.data()};
    std::optional<ORect> area;
    if (rng() % 2) area = RandomArea(rng, tw, th);

    // Both targets start with the same bytes and 0 to 4 bytes of padding per row. The whole memory
    // is compared, padding included, so a stray write there also fails.
    auto [got, want] = TargetPair(tw, th, static_cast<int>(rng() % 5), rng);
    k.walks[walk](*got.bitmap, *src->bitmap, static_cast<int16_t>(x), static_cast<int16_t>(y), p,
                  area ? &*area : nullptr);
    Reference(k, want, *src, x, y, walk, p, area ? &*area : nullptr);
    ASSERT_EQ(want.mem, got.mem) << k.name << " iteration " << iter << " walk " << walk << " at " << x << ","
                                 << y << " source " << sw << "x" << sh << " target " << tw << "x" << th;
  }
}

// Every row width the vector loops split differently (runs of five, eight, ten
// and 32 pixels and their row ends), in every walk, whole and cut at the left.
TEST_P(BlitterMatchesReference, EveryRowWidth) {
  const BlendCase& k = std::get<1>(GetParam());
  std::mt19937 rng(99 + static_cast<unsigned>(k.kind) * 7 + static_cast<unsigned>(k.blend));
  const int kWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 24, 25, 29, 30, 31, 32,
                         33, 35, 39, 40, 41, 42, 47, 48, 49, 63, 64, 65, 66, 95, 96, 97, 131, 160};
  for (const int sw : kWidths) {
    for (int walk = 0; walk < 4; ++walk) {
      // At x = 1 the row fits with one spare pixel on each side of a target two pixels wider than
      // the source; at x = -2 the first two source columns are cut off.
      for (const int x : {1, -2}) {
        auto src = MakeSource(k.layout, k.kind, sw, 2, k.alpha, rng);
        Params p{RandomOpacity(rng), src->ramp.empty() ? nullptr : src->ramp.data()};
        auto [got, want] = TargetPair(sw + 2, 3, 0, rng);
        k.walks[walk](*got.bitmap, *src->bitmap, static_cast<int16_t>(x), 1, p, nullptr);
        Reference(k, want, *src, x, 1, walk, p, nullptr);
        ASSERT_EQ(want.mem, got.mem) << k.name << " width " << sw << " walk " << walk << " at " << x;
      }
    }
  }
}

// Combines every path with every case. OnEachPath skips paths the processor cannot run and
// restores the path afterwards.
INSTANTIATE_TEST_SUITE_P(AllKinds, BlitterMatchesReference,
                         ::testing::Combine(::testing::ValuesIn(blit::kAllPaths), ::testing::ValuesIn(kCases)),
                         PathAndCaseName());

// ---- Hand-checked cases ------------------------------------------------------

// One-pixel source and target with the given channel values.
struct OnePixel {
  std::mt19937 rng{1};
  std::unique_ptr<Source> src;
  std::unique_ptr<Target> dst;
  OnePixel(Layout layout, uint8_t kind, bool alpha, uint8_t s, uint8_t t, uint8_t m) {
    src = MakeSource(layout, kind, 1, 1, alpha, rng);
    // Only the Colour layout has pixels to set; a PlaneOnly source ignores s.
    if (layout == Layout::Colour) src->pixels = {s, s, s};
    if (alpha) src->alpha[0] = m;
    src->bitmap->value = 0x01020304;  // matches nothing used here
    dst = std::make_unique<Target>(1, 1, 0, rng);
    dst->mem = {t, t, t};
  }
  // Reads the blue byte only, since s and t give all three channels the same value.
  int Result() const { return dst->mem[0]; }
};

struct RoundingCase {
  const char* what;
  std::function<void(OBitmap&, const OBitmap&)> blit;
  Layout layout;
  uint8_t kind;
  bool alpha;
  uint8_t s, t, m;
  int expected;
};

TEST(BlitterRounding, HandCheckedValues) {
  // The expected values follow RefPixel with floor shifts. Alpha with a = 255, s = 255, t = 0
  // gives floor(255 * 255 / 256) = 254, and with s = 0, t = 255 gives 255 + floor(-254.004) = 0.
  // MaskedAlpha with m = 0 gives floor(255 * 65025 / 65536) = 253. Masked and Shadow at m = 128
  // give floor(255 * 128 / 256) = 127.
  const RoundingCase cases[] = {
      {"alpha a=0", [](OBitmap& t, const OBitmap& s) { BlitAlpha(t, s, 0, 0, 0); }, Layout::Colour, 0, false, 255, 7,
       0, 7},
      {"alpha a=255 s=255 t=0", [](OBitmap& t, const OBitmap& s) { BlitAlpha(t, s, 0, 0, 255); }, Layout::Colour, 0,
       false, 255, 0, 0, 254},
      {"alpha a=255 s=0 t=255", [](OBitmap& t, const OBitmap& s) { BlitAlpha(t, s, 0, 0, 255); }, Layout::Colour, 0,
       false, 0, 255, 0, 0},
      {"maskedalpha m=0 a=255", [](OBitmap& t, const OBitmap& s) { BlitMaskedAlpha(t, s, 0, 0, 255); },
       Layout::Colour, 2, true, 255, 0, 0, 253},
      {"maskedalpha m=255", [](OBitmap& t, const OBitmap& s) { BlitMaskedAlpha(t, s, 0, 0, 255); }, Layout::Colour,
       2, true, 255, 9, 255, 9},
      {"masked m=128 s=0 t=255", [](OBitmap& t, const OBitmap& s) { BlitMasked(t, s, 0, 0); }, Layout::Colour, 2,
       true, 0, 255, 128, 127},
      {"masked m=0", [](OBitmap& t, const OBitmap& s) { BlitMasked(t, s, 0, 0); }, Layout::Colour, 2, true, 77, 255,
       0, 77},
      {"masked m=255", [](OBitmap& t, const OBitmap& s) { BlitMasked(t, s, 0, 0); }, Layout::Colour, 2, true, 77,
       200, 255, 200},
      {"shadow m=0", [](OBitmap& t, const OBitmap& s) { BlitShadow(t, s, 0, 0); }, Layout::PlaneOnly, 14, true, 0,
       200, 0, 0},
      {"shadow m=255", [](OBitmap& t, const OBitmap& s) { BlitShadow(t, s, 0, 0); }, Layout::PlaneOnly, 14, true, 0,
       200, 255, 200},
      {"shadow m=128", [](OBitmap& t, const OBitmap& s) { BlitShadow(t, s, 0, 0); }, Layout::PlaneOnly, 14, true, 0,
       255, 128, 127},
      {"light m=255", [](OBitmap& t, const OBitmap& s) { BlitLight(t, s, 0, 0); }, Layout::PlaneOnly, 14, true, 0, 0,
       255, 254},
      {"light m=0", [](OBitmap& t, const OBitmap& s) { BlitLight(t, s, 0, 0); }, Layout::PlaneOnly, 14, true, 0, 10,
       0, 10},
  };
  for (const RoundingCase& c : cases) {
    OnePixel px(c.layout, c.kind, c.alpha, c.s, c.t, c.m);
    c.blit(*px.dst->bitmap, *px.src->bitmap);
    EXPECT_EQ(c.expected, px.Result()) << c.what;
  }
}

// A copy between whole frames whose rows lie one after the other is done in one
// piece; a bitmap copied onto itself keeps its row-by-row result, top row first.
TEST(BlitCopyWholeRows, OnePieceBetweenFramesAndRowByRowOntoItself) {
  // The check at 607 confirms that the pitch equals kW * 3, so the rows lie back to back.
  constexpr int kW = 8, kH = 5;
  struct Case {
    const char* what;
    int y;                // where the frame is copied onto itself
    int fromRow[kH];      // which original row each row ends as
  };
  // Copying down a row, top row first, copies row 0 to row 1, then that new row 1 to row 2, and so
  // on, so every row ends up as row 0. Copying up a row, source row 0 is clipped at y = -1 and row
  // 4 keeps its own bytes.
  const Case cases[] = {{"down a row", 1, {0, 0, 0, 0, 0}}, {"up a row", -1, {1, 2, 3, 4, 4}}};
  for (const blit::Path path : blit::kAllPaths) {
    if (!blit::PathAvailable(path)) continue;
    // The path is switched and restored by hand because this test does not use the OnEachPath
    // fixture.
    const blit::Path saved = blit::CurrentPath();
    blit::UsePath(path);
    auto fill = [](OBitmap& b) {
      // The value 7 * i + 1 wraps at 256, so a row copied from the wrong row shows up as a
      // mismatch.
      for (int i = 0; i < kW * kH * 3; ++i) b.GetBits()[i] = static_cast<uint8_t>(7 * i + 1);
    };
    std::unique_ptr<OBitmap> from(CreateBitmap(kW, kH, 0, 0)), to(CreateBitmap(kW, kH, 0, 0));
    ASSERT_EQ(kW * 3, from->GetPitch());
    fill(*from);
    BlitCopy(*to, *from, 0, 0);
    EXPECT_TRUE(std::equal(from->GetBits(), from->GetBits() + kW * kH * 3, to->GetBits())) << blit::PathName(path);
    for (const Case& c : cases) {
      fill(*from);
      std::vector<uint8_t> before(from->GetBits(), from->GetBits() + kW * kH * 3);
      BlitCopy(*from, *from, 0, static_cast<int16_t>(c.y));
      for (int r = 0; r < kH; ++r) {
        EXPECT_TRUE(std::equal(before.begin() + c.fromRow[r] * kW * 3, before.begin() + (c.fromRow[r] + 1) * kW * 3,
                               from->GetBits() + r * kW * 3))
            << blit::PathName(path) << " " << c.what << " row " << r;
      }
    }
    blit::UsePath(saved);
  }
}

// Grey value 255 reads the last ramp entry. 0xAA102030 draws blue 0x30, green 0x20 and red 0x10,
// and the top byte is dropped. With m = 128 over 255, blue becomes 48 + 207 * 128 / 256 = 48 + 103
// = 151.
TEST(BlitterRounding, RampReadsTheTableByGreyValue) {
  std::mt19937 rng(3);
  auto src = MakeSource(Layout::Grey, 12, 1, 1, true, rng);
  src->pixels[0] = 255;  // the last entry is read too
  src->ramp[255] = 0xAA102030;
  src->alpha[0] = 0;
  Target t(1, 1, 0, rng);
  BlitRamp(*t.bitmap, *src->bitmap, 0, 0, src->ramp.data());
  EXPECT_EQ((std::vector<uint8_t>{0x30, 0x20, 0x10}), t.mem);
  // With m = 128 and t = 255: c + ((255 - c) * 128 shr 8).
  src->alpha[0] = 128;
  t.mem = {255, 255, 255};
  BlitRamp(*t.bitmap, *src->bitmap, 0, 0, src->ramp.data());
  EXPECT_EQ((std::vector<uint8_t>{0x30 + (255 - 0x30) * 128 / 256, 0x20 + (255 - 0x20) * 128 / 256,
                                  0x10 + (255 - 0x10) * 128 / 256}),
            t.mem);
  BlitRamp(*t.bitmap, *src->bitmap, 0, 0, nullptr);  // no ramp: nothing drawn, no crash
}

TEST(BlitterColorKey, KeyIgnoresTopByteAndChannelOrderCounts) {
  std::mt19937 rng(5);
  auto src = MakeSource(Layout::Colour, 1, 1, 1, false, rng);
  src->pixels = {16, 32, 48};  // blue, green, red
  Target t(1, 1, 0, rng);
  t.mem = {1, 2, 3};
  // The pixel is blue 0x10, green 0x20, red 0x30, which equals 0x302010. This key matches it once
  // the 0xFF top byte is ignored, so the target keeps its bytes; the swapped key does not match,
  // so the pixel is drawn.
  src->bitmap->value = 0xFF302010;
  BlitColorKey(*t.bitmap, *src->bitmap, 0, 0);
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), t.mem);
  src->bitmap->value = 0x00102030;  // red and blue exchanged
  BlitColorKey(*t.bitmap, *src->bitmap, 0, 0);
  EXPECT_EQ((std::vector<uint8_t>{16, 32, 48}), t.mem);
}

// ---- Placement ---------------------------------------------------------------

// Source of w x h whose pixel (c, r) has blue c, green r, red 100.
std::unique_ptr<Source> Labelled(int w, int h, uint8_t kind = 0) {
  // Blue holds the column and green the row, so a target byte shows which source pixel landed
  // there. Red 100 marks a drawn pixel.
  std::mt19937 rng(9);
  auto src = MakeSource(Layout::Colour, kind, w, h, false, rng);
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      uint8_t* p = &src->pixels[(static_cast<size_t>(r) * w + c) * 3];
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(r);
      p[2] = 100;
    }
  }
  return src;
}

std::unique_ptr<Target> Blank(int w, int h) {
  std::mt19937 rng(2);
  // One pad byte per row is filled with 0xEE too, so checks over mem also catch writes into the
  // padding.
  auto t = std::make_unique<Target>(w, h, 1, rng);
  std::fill(t->mem.begin(), t->mem.end(), 0xEE);
  return t;
}

TEST(BlitterPlacement, LeftAndTopEdges) {
  auto src = Labelled(10, 4);
  auto t = Blank(10, 10);
  // At x = 10 nothing is drawn. At x = -5, source columns 5 to 9 land on target columns 0 to 4, so
  // column c shows blue c + 5.
  BlitCopy(*t->bitmap, *src->bitmap, 10, 0);  // left edge at the target's width
  EXPECT_TRUE(std::all_of(t->mem.begin(), t->mem.end(), [](uint8_t v) { return v == 0xEE; }));
  BlitCopy(*t->bitmap, *src->bitmap, -5, 0);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(c + 5, t->At(c, 0)[0]);
  EXPECT_EQ(0xEE, t->At(5, 0)[0]);

  t = Blank(10, 10);
  // A 4-row source placed at y = -4 draws nothing. At y = -3, only source row 3 lands on target
  // row 0.
  BlitCopy(*t->bitmap, *src->bitmap, 0, -4);
  EXPECT_TRUE(std::all_of(t->mem.begin(), t->mem.end(), [](uint8_t v) { return v == 0xEE; }));
  BlitCopy(*t->bitmap, *src->bitmap, 0, -3);
  EXPECT_EQ(3, t->At(0, 0)[1]);  // the last source row
  EXPECT_EQ(0xEE, t->At(0, 1)[1]);
}

TEST(BlitterPlacement, AreaLimitsTheBlock) {
  auto src = Labelled(10, 10);
  auto t = Blank(20, 20);
  const ORect area(6, 7, 8, 9);
  // With the source placed at (3, 4), each target pixel the area contains shows source (x - 3, y -
  // 4), and all others stay 0xEE.
  BlitCopy(*t->bitmap, *src->bitmap, 3, 4, &area);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (area.Contains(x, y)) {
        EXPECT_EQ(x - 3, t->At(x, y)[0]);
        EXPECT_EQ(y - 4, t->At(x, y)[1]);
      } else {
        EXPECT_EQ(0xEE, t->At(x, y)[0]) << x << "," << y;
      }
    }
  }
}

TEST(BlitterPlacement, AreaBeyondTheSourceDrawsOnlyTheSource) {
  // A source with planes of exactly its size; an area that reaches past it on
  // every side must neither read outside it nor draw outside it.
  auto src = Labelled(4, 3);
  auto t = Blank(12, 12);
  const ORect area(0, 0, 11, 11);
  for (int walk = 0; walk < 4; ++walk) {
    t = Blank(12, 12);
    switch (walk) {
      case 0: BlitCopy(*t->bitmap, *src->bitmap, 5, 5, &area); break;
      case 1: BlitCopyFlipX(*t->bitmap, *src->bitmap, 5, 5, &area); break;
      case 2: BlitCopyFlipY(*t->bitmap, *src->bitmap, 5, 5, &area); break;
      case 3: BlitCopyFlipXY(*t->bitmap, *src->bitmap, 5, 5, &area); break;
    }
    int changed = 0;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) changed += t->At(x, y)[2] == 100;
    }
    // The area covers the whole target, yet exactly the 4 x 3 = 12 source pixels are drawn, in
    // every walk.
    EXPECT_EQ(12, changed) << walk;
  }
  // An inverted area draws nothing.
  t = Blank(12, 12);
  const ORect inverted(8, 8, 6, 6);
  BlitCopy(*t->bitmap, *src->bitmap, 5, 5, &inverted);
  EXPECT_TRUE(std::all_of(t->mem.begin(), t->mem.end(), [](uint8_t v) { return v == 0xEE; }));
}

TEST(BlitterWalks, MirrorsRowsAndColumns) {
  auto src = Labelled(3, 2);
  auto t = Blank(3, 2);
  // FlipX puts source column 2 at target column 0, and FlipY puts source row 1 at target row 0.
  BlitCopyFlipX(*t->bitmap, *src->bitmap, 0, 0);
  EXPECT_EQ(2, t->At(0, 0)[0]);
  EXPECT_EQ(1, t->At(1, 0)[0]);
  EXPECT_EQ(0, t->At(2, 0)[0]);
  EXPECT_EQ(100, t->At(0, 0)[2]);  // each pixel keeps its own byte order
  BlitCopyFlipY(*t->bitmap, *src->bitmap, 0, 0);
  EXPECT_EQ(1, t->At(0, 0)[1]);
  EXPECT_EQ(0, t->At(0, 1)[1]);
}

TEST(BlitterTargets, UnlockedSystemBitmapIsLeftAlone) {
  auto src = Labelled(2, 2);
  // The target is a 4 x 4 system bitmap of 24 bits per pixel. Only after LockBits does a copy at
  // (1, 1) reach it: bits[stride + 3 + 2] is the red byte of pixel (1, 1), which carries the label
  // 100.
  std::unique_ptr<OSysBitmap> back(CreateSysBitmap(4, 4, 24));
  BlitCopy(*back, *src->bitmap, 0, 0);  // not locked: GetBits is null
  EXPECT_EQ(0, back->bits[0]);
  back->LockBits();
  BlitCopy(*back, *src->bitmap, 1, 1);
  EXPECT_EQ(100, back->bits[back->stride + 3 + 2]);
}

}  // namespace
