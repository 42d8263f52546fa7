/*
 * Checks the four subpixel blitters (masked, masked with opacity, shadow, and light with opacity)
 * against a plain per-pixel reference, on every blit path the build offers. Each case bundles a
 * blend kind, a source layout, a bitmap kind and four callables for the plain, FlipX, FlipY and
 * FlipXY routines. The walk index selects the callable: bit 0 is the X flip and bit 1 the Y flip,
 * the same bits Reference reads. A random sweep and a sweep over row widths compare whole target
 * memory. Small fixed blocks pin the rounding, and two placement tests pin the block size and the
 * reads at the far edge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <tuple>

#include "engine/BlitPaths.h"
#include "engine/SubpixelBlitters.h"
#include "tests/engine/BlitTestSupport.h"

namespace {

using namespace blittest;

// Selects the blend formula in Reference; its integer value is also added to each test's seed, so
// every kind gets its own random stream.
enum class SubKind { Masked, MaskedAlpha, Shadow, LightAlpha };

using Fn = std::function<void(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, uint8_t, const ORect*)>;

// Builds four callables with one shared signature, so a walk number 0..3 can index them. The
// variadic part is spliced in just before the area pointer. Passing "a," adds the opacity
// argument, and passing nothing leaves it out; the (void)a keeps the unused parameter quiet in
// that case.
#define LD_SUB_WALKS(Name, ...)                                                                          \
  std::array<Fn, 4> {                                                                                    \
    [](OBitmap& t, const OBitmap& s, int16_t x, int16_t y, int16_t fx, int16_t fy, uint8_t a,          \
       const ORect* r) {                                                                                 \
      (void)a;                                                                                           \
      Name(t, s, x, y, fx, fy, __VA_ARGS__ r);                                                           \
    },                                                                                                   \
        [](OBitmap& t, const OBitmap& s, int16_t x, int16_t y, int16_t fx, int16_t fy, uint8_t a,      \
           const ORect* r) {                                                                             \
          (void)a;                                                                                       \
          Name##FlipX(t, s, x, y, fx, fy, __VA_ARGS__ r);                                                \
        },                                                                                               \
        [](OBitmap& t, const OBitmap& s, int16_t x, int16_t y, int16_t fx, int16_t fy, uint8_t a,      \
           const ORect* r) {                                                                             \
          (void)a;                                                                                       \
          Name##FlipY(t, s, x, y, fx, fy, __VA_ARGS__ r);                                                \
        },                                                                                               \
        [](OBitmap& t, const OBitmap& s, int16_t x, int16_t y, int16_t fx, int16_t fy, uint8_t a,      \
           const ORect* r) {                                                                             \
          (void)a;                                                                                       \
          Name##FlipXY(t, s, x, y, fx, fy, __VA_ARGS__ r);                                               \
        },                                                                                               \
  }

// One blitter family under test, with everything the tests need to build its source and call its
// four walks.
struct SubCase {
  const char* name;
  SubKind kind;
  Layout layout;
  // Passed unchanged to MakeSource together with the layout.
  uint8_t bitmapKind;
  // Indexed by walk number, in the order the macro emits: plain, FlipX, FlipY, FlipXY.
  std::array<Fn, 4> walks;
};

// The opacity cases pass "a," with a trailing comma so the argument lands before the area pointer.
// Masked and Shadow pass an empty argument.
const SubCase kCases[] = {
    {"Masked", SubKind::Masked, Layout::Colour, 2, LD_SUB_WALKS(BlitSubpixelMasked, )},
    {"MaskedAlpha", SubKind::MaskedAlpha, Layout::Colour, 2, LD_SUB_WALKS(BlitSubpixelMaskedAlpha, a, )},
    {"Shadow", SubKind::Shadow, Layout::PlaneOnly, 14, LD_SUB_WALKS(BlitSubpixelShadow, )},
    {"LightAlpha", SubKind::LightAlpha, Layout::PlaneOnly, 14, LD_SUB_WALKS(BlitSubpixelLightAlpha, a, )},
};

// Reference: the walked pixel (c, r), its neighbours one step further along the
// walk (the edge pixel when that step leaves the source), the weights as given.
void Reference(SubKind kind, Target& t, const Source& s, int x, int y, int fx, int fy, uint8_t a, int walk,
               const ORect* area) {
  // The four weights always sum to 65536, so shifting by 16 keeps a filtered value in the channel
  // range. Note that w00, the walked pixel's weight, grows with both fractions. With fx = 128 and
  // fy = 0, only w01 and w11 are nonzero, at 32768 each, so the lower row counts half each.
  const int w00 = fx * fy, w10 = (256 - fx) * fy, w01 = fx * (256 - fy), w11 = (256 - fx) * (256 - fy);
  // The neighbour step follows the walk: in a flipped walk it goes left or up in the source.
  const int dc = (walk & 1) ? -1 : 1, dr = (walk & 2) ? -1 : 1;
  const int tw = t.bitmap->width, th = t.bitmap->height;
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      // The target pixel's offset from the source origin.
      const int j = tx - x, i = ty - y;
      if (area) {
        // With an area, every source pixel inside the area counts, including the last column and
        // row; their neighbours are then clamped back onto the edge.
        if (!area->Contains(tx, ty) || j < 0 || j >= s.W() || i < 0 || i >= s.H()) continue;
      } else if (j < 0 || j >= s.W() - 1 || i < 0 || i >= s.H() - 1) {
        // Without an area the block is one smaller each way, so the last source column and row are
        // never drawn.
        continue;
      }
      // Flipped walks mirror the source: target offset j reads source column W - 1 - j.
      const int c = (walk & 1) ? s.W() - 1 - j : j;
      const int r = (walk & 2) ? s.H() - 1 - i : i;
      // Clamping keeps the neighbour inside the source. For W = 3 in walk 0 at c = 2, c + 1 = 3
      // clamps to 2, so the edge pixel is read twice.
      const int c1 = std::clamp(c + dc, 0, s.W() - 1), r1 = std::clamp(r + dr, 0, s.H() - 1);
      auto filter = [&](int v00, int v10, int v01, int v11) {
        return Shr(w00 * v00 + w10 * v10 + w01 * v01 + w11 * v11, 16);
      };
      // The filtered mask decides per pixel whether the target is left alone, copied or blended.
      const int m = filter(s.M(c, r), s.M(c1, r), s.M(c, r1), s.M(c1, r1));
      int p00[3] = {}, p10[3] = {}, p01[3] = {}, p11[3] = {};
      s.Colour(c, r, p00);
      s.Colour(c1, r, p10);
      s.Colour(c, r1, p01);
      s.Colour(c1, r1, p11);
      uint8_t* px = t.At(tx, ty);
      for (int ch = 0; ch < 3; ++ch) {
        const int tv = px[ch];
        const int cf = filter(p00[ch], p10[ch], p01[ch], p11[ch]);
        int out = tv;
        switch (kind) {
          case SubKind::Masked:
            // Example: cf = 15, tv = 200, m = 127 gives 15 + (185 * 127 >> 8) = 15 + 91 = 106. A
            // fully open mask (0) copies the unfiltered walked pixel, not the filtered colour.
            if (m == 255) out = tv;
            else if (m == 0) out = p00[ch];
            else out = cf + Shr((tv - cf) * m, 8);
            break;
          // Opacity and inverted mask form one 16-bit weight. With m = 0 and a = 255, cf = 255
          // over tv = 0 gives 255 * 65025 >> 16 = 253, never quite 255.
          case SubKind::MaskedAlpha: out = m == 255 ? tv : tv + Shr((cf - tv) * ((255 - m) * a), 16); break;
          // The filtered mask only decides whether to touch the pixel; the multiplier is the
          // unfiltered plane value at the walked pixel.
          case SubKind::Shadow: out = m == 255 ? tv : Shr(tv * s.M(c, r), 8); break;
          // Adds the share a * m / 65536 of the headroom left above tv; a = 0 or m = 0 leaves the
          // target unchanged.
          case SubKind::LightAlpha: out = m == 0 ? tv : tv + Shr((a * m) * (255 - tv), 16); break;
        }
        px[ch] = static_cast<uint8_t>(out);
      }
    }
  }
}

// Every build of the routines the processor runs, each against the reference.
using SubpixelMatchesReference = OnEachPath<SubCase>;

// Fixed seeds make every failure repeat with the same iteration number.
TEST_P(SubpixelMatchesReference, OverRandomFractionsAndPlacements) {
  const SubCase& k = std::get<1>(GetParam());
  std::mt19937 rng(77 + static_cast<unsigned>(k.kind));
  for (int iter = 0; iter < 400; ++iter) {
    // Every third block is wide enough for the vector loops and their row ends.
    const bool wide = iter % 3 == 0;
    // Target and source sizes start at 1, so one-pixel rows and columns are covered too.
    const int tw = 1 + static_cast<int>(rng() % (wide ? 48 : 24)), th = 1 + static_cast<int>(rng() % 24);
    const int sw = 1 + static_cast<int>(rng() % (wide ? 40 : 12)), sh = 1 + static_cast<int>(rng() % 12);
    // x ranges from -sw - 1 to tw + sw, so the source can land fully off either side, partly cut,
    // or inside.
    const int x = static_cast<int>(rng() % (tw + 2 * sw + 2)) - sw - 1;
    const int y = static_cast<int>(rng() % (th + 2 * sh + 2)) - sh - 1;
    // A quarter of the draws force the fraction edges, fx = 0 and fy = 255.
    const int fx = rng() % 4 == 0 ? 0 : static_cast<int>(rng() % 256);
    const int fy = rng() % 4 == 0 ? 255 : static_cast<int>(rng() % 256);
    const uint8_t a = rng() % 3 == 0 ? 255 : static_cast<uint8_t>(rng());
    const int walk = static_cast<int>(rng() % 4);
    auto src = MakeSource(k.layout, k.bitmapKind, sw, sh, true, rng);
    std::optional<ORect> area;
    if (rng() % 2) {
      // Area corners run from -10 to n + 9, so areas can reach past the target on every side.
      auto coord = [&](int n) { return static_cast<int>(rng() % (n + 20)) - 10; };
      area = ORect(coord(tw), coord(th), coord(tw), coord(th));
    }
    // got goes to the routine and want to the reference. Comparing all of memory also catches any
    // write outside the expected pixels.
    auto [got, want] = TargetPair(tw, th, static_cast<int>(rng() % 4), rng);
    const ORect* ap = area ? &*area : nullptr;
    k.walks[walk](*got.bitmap, *src->bitmap, static_cast<int16_t>(x), static_cast<int16_t>(y),
                  static_cast<int16_t>(fx), static_cast<int16_t>(fy), a, ap);
    Reference(k.kind, want, *src, x, y, fx, fy, a, walk, ap);
    ASSERT_EQ(want.mem, got.mem) << k.name << " iteration " << iter << " walk " << walk << " fx " << fx << " fy "
                                 << fy;
  }
}

// Every row width the eight-pixel loop splits differently, in every walk, whole,
// cut at the left, and with an area that reaches the source's far edge.
TEST_P(SubpixelMatchesReference, EveryRowWidth) {
  const SubCase& k = std::get<1>(GetParam());
  std::mt19937 rng(177 + static_cast<unsigned>(k.kind));
  // The widths sit on and around multiples of 8, so every remainder the eight-pixel loop can leave
  // shows up.
  const int kWidths[] = {2, 3, 5, 8, 9, 10, 15, 16, 17, 18, 24, 25, 31, 32, 33, 40, 41, 47, 65};
  for (const int sw : kWidths) {
    for (int walk = 0; walk < 4; ++walk) {
      for (int placing = 0; placing < 3; ++placing) {
        auto src = MakeSource(k.layout, k.bitmapKind, sw, 3, true, rng);
        // Placing 1 starts the source two columns left of the target, cutting its first columns;
        // the other placings start it at column 1.
        const int x = placing == 1 ? -2 : 1;
        const ORect area(0, 0, sw + 1, 3);  // the whole source: its last column too
        const ORect* ap = placing == 2 ? &area : nullptr;
        const int fx = static_cast<int>(rng() % 256), fy = static_cast<int>(rng() % 256);
        const uint8_t a = static_cast<uint8_t>(rng());
        // Width sw + 2 fits the source placed at x = 1 with its last column. Height 4 holds the
        // three source rows drawn from y = 1.
        auto [got, want] = TargetPair(sw + 2, 4, 0, rng);
        k.walks[walk](*got.bitmap, *src->bitmap, static_cast<int16_t>(x), 1, static_cast<int16_t>(fx),
                      static_cast<int16_t>(fy), a, ap);
        Reference(k.kind, want, *src, x, 1, fx, fy, a, walk, ap);
        ASSERT_EQ(want.mem, got.mem) << k.name << " width " << sw << " walk " << walk << " placing " << placing;
      }
    }
  }
}

// Every path in blit::kAllPaths is paired with every case; GetParam's element 1 is the case.
INSTANTIATE_TEST_SUITE_P(AllKinds, SubpixelMatchesReference,
                         ::testing::Combine(::testing::ValuesIn(blit::kAllPaths), ::testing::ValuesIn(kCases)),
                         PathAndCaseName());

// A 2 x 2 source drawn at (0, 0) onto a 1 x 1 target reads exactly one block.
struct Block2x2 {
  // A fixed seed keeps the unused random contents of source and target the same on every run.
  std::mt19937 rng{4};
  std::unique_ptr<Source> src;
  Target t{1, 1, 0, rng};
  // The four mask values fill the 2 x 2 plane row by row, and all three target channels get tv.
  Block2x2(Layout layout, uint8_t kind, std::array<uint8_t, 4> m, uint8_t tv) {
    src = MakeSource(layout, kind, 2, 2, true, rng);
    std::copy(m.begin(), m.end(), src->alpha.begin());
    t.mem = {tv, tv, tv};
  }
  // Each source pixel gets the same value in all three channels, row by row.
  void Colours(std::array<uint8_t, 4> v) {
    for (int p = 0; p < 4; ++p) std::fill_n(src->pixels.begin() + 3 * p, 3, v[p]);
  }
};

TEST(SubpixelRounding, HalfStepAcrossUsesTheLowerRow) {
  // fx = 128, fy = 0: only the lower row counts, half each.
  Block2x2 b(Layout::Colour, 2, {9, 9, 0, 255}, 200);
  // The lower row holds 10 and 21, whose average of 15.5 truncates to 15; its mask values 0 and
  // 255 average to 127.
  b.Colours({1, 2, 10, 21});
  BlitSubpixelMasked(*b.t.bitmap, *b.src->bitmap, 0, 0, 128, 0);
  // m' = 127; c' = 15 (truncated average); t = 15 + ((200 - 15) * 127 shr 8) = 106
  EXPECT_EQ(15 + (200 - 15) * 127 / 256, b.t.mem[0]);
}

TEST(SubpixelRounding, OpaqueBlockCopiesTheWalkedPixel) {
  // A mask of 0 everywhere copies the walked pixel (40) whatever the fractions are.
  Block2x2 b(Layout::Colour, 2, {0, 0, 0, 0}, 200);
  b.Colours({40, 80, 120, 160});
  BlitSubpixelMasked(*b.t.bitmap, *b.src->bitmap, 0, 0, 77, 33);
  EXPECT_EQ(40, b.t.mem[0]);

  Block2x2 c(Layout::Colour, 2, {0, 0, 0, 0}, 0);
  c.Colours({255, 255, 255, 255});
  BlitSubpixelMaskedAlpha(*c.t.bitmap, *c.src->bitmap, 0, 0, 77, 33, 255);
  EXPECT_EQ(255 * 65025 / 65536, c.t.mem[0]);  // 253
}

TEST(SubpixelRounding, ShadowMultipliesByTheWalkedPlaneValue) {
  // With the plane at 255 everywhere the filtered mask is 255, so the target is left alone.
  Block2x2 untouched(Layout::PlaneOnly, 14, {255, 255, 255, 255}, 255);
  BlitSubpixelShadow(*untouched.t.bitmap, *untouched.src->bitmap, 0, 0, 100, 100);
  EXPECT_EQ(255, untouched.t.mem[0]);
  // At fx = fy = 100 the weights are 10000, 15600, 15600 and 24336. The filtered mask is 41200 *
  // 255 >> 16 = 160, which is not 255, so the target becomes 255 * 255 >> 8 = 254.
  Block2x2 b(Layout::PlaneOnly, 14, {255, 255, 255, 0}, 255);
  BlitSubpixelShadow(*b.t.bitmap, *b.src->bitmap, 0, 0, 100, 100);
  EXPECT_EQ(254, b.t.mem[0]);
}

TEST(SubpixelRounding, LightWithOpacity) {
  Block2x2 none(Layout::PlaneOnly, 14, {255, 255, 255, 255}, 0);
  // Opacity 0 adds nothing.
  BlitSubpixelLightAlpha(*none.t.bitmap, *none.src->bitmap, 0, 0, 10, 20, 0);
  EXPECT_EQ(0, none.t.mem[0]);
  Block2x2 full(Layout::PlaneOnly, 14, {255, 255, 255, 255}, 0);
  // Full planes at full opacity give 255 * 255 * 255 >> 16 = 253.
  BlitSubpixelLightAlpha(*full.t.bitmap, *full.src->bitmap, 0, 0, 10, 20, 255);
  EXPECT_EQ(253, full.t.mem[0]);
}

// A 10 x 10 shadow source with an all-zero plane blackens exactly the pixels it draws. Those are 9
// x 9 pixels of three bytes each, so the count is 243.
TEST(SubpixelPlacement, BlockIsOneSmallerWithoutArea) {
  std::mt19937 rng(8);
  auto src = MakeSource(Layout::PlaneOnly, 14, 10, 10, true, rng);
  std::fill(src->alpha.begin(), src->alpha.end(), 0);
  Target t(20, 20, 0, rng);
  std::fill(t.mem.begin(), t.mem.end(), 200);
  BlitSubpixelShadow(*t.bitmap, *src->bitmap, 0, 0, 5, 5);
  int black = static_cast<int>(std::count(t.mem.begin(), t.mem.end(), 0));
  EXPECT_EQ(9 * 9 * 3, black);
}

TEST(SubpixelPlacement, FlippedWalksStayInsideTheSourceAtItsFarEdge) {
  // Planes of exactly 3 x 3; an area over the whole placed source makes the last
  // column and row of every walk look one step past the source.
  std::mt19937 rng(6);
  auto src = MakeSource(Layout::Colour, 2, 3, 3, true, rng);
  // ORect's corners are inclusive here, so (0, 0, 2, 2) covers the whole 3 x 3 source.
  const ORect area(0, 0, 2, 2);
  // No expectation follows the calls; the test passes when all four walks complete.
  for (auto fn : {BlitSubpixelMasked, BlitSubpixelMaskedFlipX, BlitSubpixelMaskedFlipY, BlitSubpixelMaskedFlipXY}) {
    Target t(3, 3, 0, rng);
    fn(*t.bitmap, *src->bitmap, 0, 0, 200, 60, &area);
  }
}

}  // namespace
