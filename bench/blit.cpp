// Our blitters against outside references doing the same work, every whole-pixel
// and sub-pixel kind in every walk (as is and the three mirrors), on a full
// 800x600 frame and on 400 sprites of 40x40 at scattered positions (cut at the
// screen edges). References:
// - pixman's nearest equivalent composite into the same 24-bit r8g8b8 target: SRC
//   for the copies, OVER with an a8 mask for the masked kinds (colour keys given
//   to pixman already resolved into a mask, opacity folded into it or given as a
//   solid mask), solid black or white through the plane for shadow and light, c8
//   images with the palette or the ramp for the indexed and ramp kinds; mirrored
//   walks as a mirroring transform with the nearest filter; sub-pixel kinds as a
//   bilinear-filtered transform by the same fraction.
// - memcpy of the same rows for BlitCopy;
// - for the masked kinds, memcpy moving the same bytes per pixel: source 3, plane 1
//   and target 3 read, target 3 written (the extra copies of the target and plane
//   rows land in a small buffer that stays in the first-level cache).
// The closing table prints each ratio (ours / reference, below 1 means ours is
// faster) with its goal, from the fastest of the repetitions. Pin it to one
// core: taskset -c N bench_blit; on a shared machine add
// --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true, so
// that a busy moment meets one repetition of many benchmarks rather than all
// of one; --blit_path=portable times the portable build of the routines.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/BlitPaths.h"
#include "engine/BlitTable.h"
#include "engine/OBitmap.h"
#include "engine/OSysBitmap.h"
#include "engine/SubpixelBlitters.h"

namespace {

// Sprites are 40x40 and 400 in number. kOpacity goes to every alpha kind and is folded into
// pixman's masks. kFx and kFy are the sub-pixel shift in 256ths, as WalkTransform divides them.
constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kSprite = 40;
constexpr int kSpriteCount = 400;
constexpr uint8_t kOpacity = 170;
constexpr int kFx = 77, kFy = 190;
// Minimum seconds each benchmark runs.
constexpr double kMinTime = 0.05;
constexpr pixman_op_t kOver = PIXMAN_OP_OVER;

// Indexed by walk: bit 0 mirrors across X and bit 1 across Y, as WalkTransform reads it.
const char* const kWalkNames[4] = {"plain", "FlipX", "FlipY", "FlipXY"};
const char* const kSizeNames[2] = {"frame", "sprites"};

// Which of a Planes' four bitmaps a kind draws from.
enum class Layout { Colour, Grey, Index, PlaneOnly };

// Planes of one size: every source shares the same transparency values, so the
// masks pixman gets are made once; half clear, a quarter opaque, the rest mixed.
struct Planes {
  int w = 0, h = 0;
  // One value per pixel, rows without padding; every bitmap's plane is a copy of it, and the
  // pixman masks are derived from it.
  std::vector<uint8_t> m;
  std::unique_ptr<OBitmap> colour, grey, index, planeOnly;
  std::vector<uint32_t> ramp = std::vector<uint32_t>(256);
  // pixman's views
  std::vector<uint8_t> cover, plane, keyCover, keyAlphaCover, coverAlpha, idxKeyCover, idxKeyAlphaCover, greyBytes,
      indexBytes;
  std::vector<uint32_t> argb;
  pixman_image_t *pxColour = nullptr, *pxArgb = nullptr, *pxGrey = nullptr, *pxIndex = nullptr;
  pixman_image_t *pxCover = nullptr, *pxPlane = nullptr, *pxKeyCover = nullptr, *pxKeyAlphaCover = nullptr,
                 *pxCoverAlpha = nullptr, *pxIdxKeyCover = nullptr, *pxIdxKeyAlphaCover = nullptr;
  pixman_indexed_t paletteIdx{}, paletteRamp{};

  // Rows of pixman's 8-bit images rounded up to a multiple of 4 bytes: 40 and 800 stay as they
  // are, and 41 would become 44.
  int MaskStride() const { return (w + 3) & ~3; }

  // Wraps the vector's bytes without copying, so the vector must outlive the image and must never
  // be resized.
  pixman_image_t* A8(std::vector<uint8_t>& bytes) {
    return pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(bytes.data()), MaskStride());
  }
  std::vector<uint8_t> MaskOf(const std::function<uint8_t(int x, int y)>& f) {
    // Padding bytes past w in each row stay 0.
    std::vector<uint8_t> out(static_cast<size_t>(MaskStride()) * h, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) out[static_cast<size_t>(y) * MaskStride() + x] = f(x, y);
    }
    return out;
  }

  Planes(int width, int height, std::mt19937& rng) : w(width), h(height) {
    const size_t n = static_cast<size_t>(w) * h;
    m.resize(n);
    for (auto& v : m) {
      // r of 0 or 1 (half the pixels) gives 0, 2 gives 255, 3 gives a random value.
      const unsigned r = rng() % 4;
      v = r < 2 ? 0 : r == 2 ? 255 : static_cast<uint8_t>(rng());
    }
    // Colours: a quarter of the pixels are the key colour.
    const uint32_t key = 0x00204060;
    // Colour pixels are stored low byte first, so the key 0x204060 is written as 0x60, 0x40, 0x20.
    colour.reset(CreateBitmap(w, h, key, kKindMasked));
    for (size_t i = 0; i < n; ++i) {
      uint8_t* p = colour->GetBits() + 3 * i;
      if (rng() % 4 == 0) {
        p[0] = 0x60, p[1] = 0x40, p[2] = 0x20;
      } else {
        p[0] = static_cast<uint8_t>(rng()), p[1] = static_cast<uint8_t>(rng()), p[2] = static_cast<uint8_t>(rng());
      }
    }
    std::memcpy(colour->GetAlpha(), m.data(), n);
    planeOnly.reset(CreateBitmap(w, h, 0, kKindShadow));
    std::memcpy(planeOnly->GetAlpha(), m.data(), n);
    grey.reset(CreateBitmap(w, h, 0, kKindRamp, nullptr, CreateBitmapPlane(AlphaPlaneSize(w, h), nullptr)));
    std::memcpy(grey->GetAlpha(), m.data(), n);
    for (size_t i = 0; i < n; ++i) grey->GetBits()[i] = static_cast<uint8_t>(rng());
    for (auto& v : ramp) v = rng() & 0xFFFFFF;
    index.reset(CreateBitmap(w, h, 0, kKindIndexedMasked));
    std::memcpy(index->GetAlpha(), m.data(), n);
    // Palette of 256 three-byte entries, low byte first, 2 bytes into the bits; the indices start
    // at kPaletteHeaderSize.
    uint8_t* pal = index->GetBits() + 2;
    for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>(rng());
    pal[0] = 0x60, pal[1] = 0x40, pal[2] = 0x20;  // entry 0 is the key colour
    index->value = key;
    uint8_t* idx = index->GetBits() + kPaletteHeaderSize;
    // A quarter of the indices are 0, the entry holding the key colour.
    for (size_t i = 0; i < n; ++i) idx[i] = rng() % 4 == 0 ? 0 : static_cast<uint8_t>(rng());

    auto keyAt = [&](int x, int y) {
      const uint8_t* p = colour->GetBits() + 3 * (static_cast<size_t>(y) * w + x);
      return p[0] == 0x60 && p[1] == 0x40 && p[2] == 0x20;
    };
    auto idxKeyAt = [&](int x, int y) { return idx[static_cast<size_t>(y) * w + x] == 0; };
    auto mAt = [&](int x, int y) { return m[static_cast<size_t>(y) * w + x]; };
    // cover inverts the plane: 0 in m gives full coverage 255.
    cover = MaskOf([&](int x, int y) { return uint8_t(255 - mAt(x, y)); });
    plane = MaskOf([&](int x, int y) { return mAt(x, y); });
    // Opacity folded into the cover: m of 55 gives 200 * 170 / 255 = 133.
    coverAlpha = MaskOf([&](int x, int y) { return uint8_t((255 - mAt(x, y)) * kOpacity / 255); });
    // Key masks are 0 where the pixel holds the key and 255 (or kOpacity) elsewhere, so pixman
    // skips the same pixels the key kinds skip.
    keyCover = MaskOf([&](int x, int y) { return uint8_t(keyAt(x, y) ? 0 : 255); });
    keyAlphaCover = MaskOf([&](int x, int y) { return uint8_t(keyAt(x, y) ? 0 : kOpacity); });
    idxKeyCover = MaskOf([&](int x, int y) { return uint8_t(idxKeyAt(x, y) ? 0 : 255); });
    idxKeyAlphaCover = MaskOf([&](int x, int y) { return uint8_t(idxKeyAt(x, y) ? 0 : kOpacity); });
    // Grey and index bytes copied into 4-byte-aligned rows for pixman's c8 images.
    greyBytes = MaskOf([&](int x, int y) { return grey->GetBits()[static_cast<size_t>(y) * w + x]; });
    indexBytes = MaskOf([&](int x, int y) { return idx[static_cast<size_t>(y) * w + x]; });
    argb.resize(n);
    // Premultiplied ARGB, as pixman's a8r8g8b8 expects, with the plane as alpha: coverage 128 over
    // red 200 stores red 100. The sub-pixel references filter this one image, so colour and plane
    // are blended together.
    for (size_t i = 0; i < n; ++i) {
      const uint32_t cov = 255 - m[i];
      const uint8_t* p = colour->GetBits() + 3 * i;
      argb[i] = cov << 24 | (p[2] * cov / 255) << 16 | (p[1] * cov / 255) << 8 | (p[0] * cov / 255);
    }

    // pixman wants 4-byte row steps: 3 * 800 and 3 * 40 are.
    pxColour = pixman_image_create_bits(PIXMAN_r8g8b8, w, h, reinterpret_cast<uint32_t*>(colour->GetBits()), w * 3);
    pxArgb = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, argb.data(), w * 4);
    for (int i = 0; i < 256; ++i) {
      // Palettes in pixman's ARGB with full alpha; byte 2 of each entry becomes red.
      paletteIdx.rgba[i] = 0xFF000000u | uint32_t(pal[3 * i + 2]) << 16 | uint32_t(pal[3 * i + 1]) << 8 | pal[3 * i];
      paletteRamp.rgba[i] = 0xFF000000u | ramp[i];
    }
    // The grey image looks its bytes up in the ramp palette; the index image uses the bitmap's own
    // palette.
    pxGrey = pixman_image_create_bits(PIXMAN_c8, w, h, reinterpret_cast<uint32_t*>(greyBytes.data()), MaskStride());
    pixman_image_set_indexed(pxGrey, &paletteRamp);
    pxIndex = pixman_image_create_bits(PIXMAN_c8, w, h, reinterpret_cast<uint32_t*>(indexBytes.data()), MaskStride());
    pixman_image_set_indexed(pxIndex, &paletteIdx);
    pxCover = A8(cover);
    pxPlane = A8(plane);
    pxCoverAlpha = A8(coverAlpha);
    pxKeyCover = A8(keyCover);
    pxKeyAlphaCover = A8(keyAlphaCover);
    pxIdxKeyCover = A8(idxKeyCover);
    pxIdxKeyAlphaCover = A8(idxKeyAlphaCover);
  }
  ~Planes() {
    // All eleven images are released; the vectors they wrap are members and are destroyed after
    // this body.
    for (pixman_image_t* i : {pxColour, pxArgb, pxGrey, pxIndex, pxCover, pxPlane, pxCoverAlpha, pxKeyCover,
                              pxKeyAlphaCover, pxIdxKeyCover, pxIdxKeyAlphaCover}) {
      pixman_image_unref(i);
    }
  }
  const OBitmap& Of(Layout l) const {
    switch (l) {
      case Layout::Colour: return *colour;
      case Layout::Grey: return *grey;
      case Layout::Index: return *index;
      case Layout::PlaneOnly: return *planeOnly;
    }
    // Only reached for a value outside the enum.
    return *colour;
  }
};

// pixman channels are 16 bits wide, hence kOpacity * 257: 170 becomes 43690, the same fraction of
// 65535.
pixman_image_t* Solid(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
  const pixman_color_t c = {r, g, b, a};
  return pixman_image_create_solid_fill(&c);
}

struct Scene {
  std::unique_ptr<OSysBitmap> target{CreateSysBitmap(kScreenW, kScreenH, 24)};
  std::unique_ptr<Planes> sizes[2];
  std::vector<std::pair<int, int>> positions;
  pixman_image_t* pxTarget = nullptr;
  // solidOpacity serves as an opacity-only mask; whiteOpacity is white premultiplied by kOpacity
  // for the sub-pixel light.
  pixman_image_t* solidOpacity = Solid(0, 0, 0, kOpacity * 257);
  pixman_image_t* black = Solid(0, 0, 0, 0xFFFF);
  pixman_image_t* white = Solid(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
  pixman_image_t* whiteOpacity = Solid(kOpacity * 257, kOpacity * 257, kOpacity * 257, kOpacity * 257);
  // A target row (800 * 3 bytes) plus a plane row (800 bytes) fits in 800 * 4 = 3200 bytes.
  std::vector<uint8_t> scratch = std::vector<uint8_t>(kScreenW * 4);

  Scene() {
    // Fixed seed, and a fixed order of frame planes, sprite planes, then positions, so every run
    // sees the same data; reordering these changes all of it.
    std::mt19937 rng(42);
    sizes[0] = std::make_unique<Planes>(kScreenW, kScreenH, rng);
    sizes[1] = std::make_unique<Planes>(kSprite, kSprite, rng);
    target->LockBits();
    // x runs from -20 to 819 and y from -20 to 619, so some sprites are cut at an edge and some
    // fall wholly off the screen.
    for (int i = 0; i < kSpriteCount; ++i) {
      positions.emplace_back(static_cast<int>(rng() % (kScreenW + kSprite)) - kSprite / 2,
                             static_cast<int>(rng() % (kScreenH + kSprite)) - kSprite / 2);
    }
    // Filled with mid-grey once; the target is never cleared again, so each iteration draws over
    // the last.
    std::memset(target->bits, 0x80, static_cast<size_t>(target->stride) * kScreenH);
    // bits and stride are read only after LockBits; pixman draws straight into the same memory as
    // our blitters.
    pxTarget = pixman_image_create_bits(PIXMAN_r8g8b8, kScreenW, kScreenH, reinterpret_cast<uint32_t*>(target->bits),
                                        target->stride);
  }
};

// Built on first use, which is the call in Kinds before any benchmark runs, and shared by every
// benchmark and by the lambdas that keep references into it.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

using Draw = std::function<void(OBitmap& target, const OBitmap& source, int x, int y)>;

// Size 0 is one draw of the whole frame at the origin; size 1 is all 400 sprites. ClobberMemory
// keeps the writes from being optimised away.
void RunOurs(benchmark::State& state, int size, Layout layout, const Draw& draw) {
  Scene& s = TheScene();
  const OBitmap& src = s.sizes[size]->Of(layout);
  for (auto _ : state) {
    if (size == 0) {
      draw(*s.target, src, 0, 0);
    } else {
      for (const auto& [x, y] : s.positions) draw(*s.target, src, x, y);
    }
    benchmark::ClobberMemory();
  }
}

// The mirroring (and for sub-pixel kinds the fractional shift) of the walk, as
// pixman's map from target to source.
pixman_transform_t WalkTransform(int walk, int w, int h, bool subpixel) {
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  // Mirroring X maps target x to w - x: with w = 40, the centre 0.5 becomes 39.5, so nearest
  // filtering takes source column 39.
  if (walk & 1) {
    t.matrix[0][0] = pixman_int_to_fixed(-1);
    t.matrix[0][2] = pixman_int_to_fixed(w);
  }
  if (walk & 2) {
    t.matrix[1][1] = pixman_int_to_fixed(-1);
    t.matrix[1][2] = pixman_int_to_fixed(h);
  }
  // The source is offset by 77/256 (about 0.30) and 190/256 (about 0.74) of a pixel.
  if (subpixel) {
    t.matrix[0][2] += pixman_double_to_fixed(kFx / 256.0);
    t.matrix[1][2] += pixman_double_to_fixed(kFy / 256.0);
  }
  return t;
}

void SetWalk(pixman_image_t* img, const pixman_transform_t* t, pixman_filter_t filter) {
  if (!img || pixman_image_get_width(img) == 0) return;  // solid fills have no transform
  pixman_image_set_transform(img, t);
  pixman_image_set_filter(img, filter, nullptr, 0);
}

struct PixmanWork {
  pixman_op_t op;
  pixman_image_t* src;
  pixman_image_t* mask;
};

// The transform is set on images that every benchmark shares and is cleared at the end, so the
// next benchmark finds them untransformed.
void RunPixman(benchmark::State& state, int size, int walk, bool subpixel, const PixmanWork& work) {
  Scene& s = TheScene();
  const int w = s.sizes[size]->w, h = s.sizes[size]->h;
  const pixman_transform_t t = WalkTransform(walk, w, h, subpixel);
  const bool transformed = walk != 0 || subpixel;
  const pixman_filter_t filter = subpixel ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
  if (transformed) {
    SetWalk(work.src, &t, filter);
    SetWalk(work.mask, &t, filter);
  }
  // Sub-pixel references cover one row and one column less: 39x39 per sprite and 799x599 for the
  // frame.
  const int bw = subpixel ? w - 1 : w, bh = subpixel ? h - 1 : h;
  for (auto _ : state) {
    if (size == 0) {
      // Source and mask are read from their origin and the target from the position; pixman clips
      // to the target's bounds.
      pixman_image_composite32(work.op, work.src, work.mask, s.pxTarget, 0, 0, 0, 0, 0, 0, bw, bh);
    } else {
      for (const auto& [x, y] : s.positions) {
        pixman_image_composite32(work.op, work.src, work.mask, s.pxTarget, 0, 0, 0, 0, x, y, bw, bh);
      }
    }
    benchmark::ClobberMemory();
  }
  if (transformed) {
    SetWalk(work.src, nullptr, PIXMAN_FILTER_NEAREST);
    SetWalk(work.mask, nullptr, PIXMAN_FILTER_NEAREST);
  }
}

// The C library's memcpy, called as such: inlined, the compiler turns short
// copies into a slow string instruction that would flatter us.
void* (*volatile g_memcpy)(void*, const void*, size_t) = std::memcpy;

// Calls memcpy for each clipped row of each block; withTargetAndPlane also reads
// the target row and the plane row as the masked blends do.
void RunMemcpy(benchmark::State& state, int size, bool withTargetAndPlane) {
  Scene& s = TheScene();
  const Planes& p = *s.sizes[size];
  uint8_t* scratch = s.scratch.data();
  uint8_t* const target = s.target->bits;
  const size_t stride = static_cast<size_t>(s.target->stride);
  const uint8_t* const colours = p.colour->GetBits();
  const uint8_t* const plane = p.m.data();
  auto block = [&](int x, int y) {
    // The block is clipped to the screen. A sprite at x = -20 gives l = 0 and r = 20, and its
    // source reading starts at column 20. Rows outside the screen leave the row loop empty.
    const int l = std::max(x, 0), t = std::max(y, 0);
    const int r = std::min(x + p.w, kScreenW), b = std::min(y + p.h, kScreenH);
    if (r <= l) return;
    const size_t bytes = static_cast<size_t>(r - l) * 3;
    for (int row = t; row < b; ++row) {
      uint8_t* d = target + static_cast<size_t>(row) * stride + l * 3;
      const size_t at = static_cast<size_t>(row - y) * p.w + (l - x);
      if (withTargetAndPlane) {
        // The target row goes first in scratch and the plane row follows it, at most 2400 + 800
        // bytes.
        g_memcpy(scratch, d, bytes);
        g_memcpy(scratch + bytes, plane + at, static_cast<size_t>(r - l));
      }
      // Source colours are 3 bytes per pixel, at the same offset as the plane byte times 3.
      g_memcpy(d, colours + at * 3, bytes);
    }
  };
  for (auto _ : state) {
    if (size == 0) {
      block(0, 0);
    } else {
      for (const auto& [x, y] : s.positions) block(x, y);
    }
    benchmark::ClobberMemory();
  }
}

// ---- What is measured ---------------------------------------------------------

struct Kind {
  // ours builds our draw for a walk; pixman builds the reference operation from a Planes; subpixel
  // selects the shifted, bilinear reference.
  std::string name;
  Layout layout;
  std::function<Draw(int walk)> ours;
  std::function<PixmanWork(Planes&)> pixman;
  bool subpixel = false;
};

std::vector<Kind> Kinds() {
  using namespace blit;
  Scene& sc = TheScene();
  std::vector<Kind> k;
  // Takes a member pointer to one of the table's four-walk arrays. ActiveTable is looked up at
  // every draw, so the path chosen by --blit_path applies.
  auto plain = [](PlainFn (BlitTable::*field)[4]) {
    return [field](int walk) -> Draw {
      return [field, walk](OBitmap& t, const OBitmap& s, int x, int y) {
        (ActiveTable().*field)[walk](t, s, int16_t(x), int16_t(y), nullptr);
      };
    };
  };
  auto opacity = [](OpacityFn (BlitTable::*field)[4]) {
    return [field](int walk) -> Draw {
      return [field, walk](OBitmap& t, const OBitmap& s, int x, int y) {
        (ActiveTable().*field)[walk](t, s, int16_t(x), int16_t(y), kOpacity, nullptr);
      };
    };
  };
  // Chooses the sprite ramp when the source is kSprite wide and the frame ramp otherwise, through
  // the bool converting to index 1 or 0.
  auto ramp = [&sc](int size) { return sc.sizes[size]->ramp.data(); };
  // The copy kinds compare against SRC with no mask; every other kind uses OVER.
  k.push_back({"Copy", Layout::Colour, plain(&BlitTable::Copy),
               [](Planes& p) { return PixmanWork{PIXMAN_OP_SRC, p.pxColour, nullptr}; }});
  k.push_back({"Alpha", Layout::Colour, opacity(&BlitTable::Alpha),
               [&sc](Planes& p) { return PixmanWork{kOver, p.pxColour, sc.solidOpacity}; }});
  k.push_back({"ColorKey", Layout::Colour, plain(&BlitTable::ColorKey),
               [](Planes& p) { return PixmanWork{kOver, p.pxColour, p.pxKeyCover}; }});
  k.push_back({"ColorKeyAlpha", Layout::Colour, opacity(&BlitTable::ColorKeyAlpha),
               [](Planes& p) { return PixmanWork{kOver, p.pxColour, p.pxKeyAlphaCover}; }});
  k.push_back({"Masked", Layout::Colour, plain(&BlitTable::Masked),
               [](Planes& p) { return PixmanWork{kOver, p.pxColour, p.pxCover}; }});
  k.push_back({"MaskedAlpha", Layout::Colour, opacity(&BlitTable::MaskedAlpha),
               [](Planes& p) { return PixmanWork{kOver, p.pxColour, p.pxCoverAlpha}; }});
  k.push_back({"Shadow", Layout::PlaneOnly, plain(&BlitTable::Shadow),
               [&sc](Planes& p) { return PixmanWork{kOver, sc.black, p.pxCover}; }});
  k.push_back({"Light", Layout::PlaneOnly, plain(&BlitTable::Light),
               [&sc](Planes& p) { return PixmanWork{kOver, sc.white, p.pxPlane}; }});
  k.push_back({"Ramp", Layout::Grey,
               [ramp](int walk) -> Draw {
                 return [ramp, walk](OBitmap& t, const OBitmap& s, int x, int y) {
                   ActiveTable().Ramp[walk](t, s, int16_t(x), int16_t(y), ramp(s.width == kSprite), nullptr);
                 };
               },
               [](Planes& p) { return PixmanWork{kOver, p.pxGrey, p.pxCover}; }});
  k.push_back({"RampAlpha", Layout::Grey,
               [ramp](int walk) -> Draw {
                 return [ramp, walk](OBitmap& t, const OBitmap& s, int x, int y) {
                   ActiveTable().RampAlpha[walk](t, s, int16_t(x), int16_t(y), ramp(s.width == kSprite), kOpacity,
                                                 nullptr);
                 };
               },
               [](Planes& p) { return PixmanWork{kOver, p.pxGrey, p.pxCoverAlpha}; }});
  k.push_back({"Indexed", Layout::Index, plain(&BlitTable::Indexed),
               [](Planes& p) { return PixmanWork{PIXMAN_OP_SRC, p.pxIndex, nullptr}; }});
  k.push_back({"IndexedAlpha", Layout::Index, opacity(&BlitTable::IndexedAlpha),
               [&sc](Planes& p) { return PixmanWork{kOver, p.pxIndex, sc.solidOpacity}; }});
  k.push_back({"IndexedColorKey", Layout::Index, plain(&BlitTable::IndexedColorKey),
               [](Planes& p) { return PixmanWork{kOver, p.pxIndex, p.pxIdxKeyCover}; }});
  k.push_back({"IndexedColorKeyAlpha", Layout::Index, opacity(&BlitTable::IndexedColorKeyAlpha),
               [](Planes& p) { return PixmanWork{kOver, p.pxIndex, p.pxIdxKeyAlphaCover}; }});
  k.push_back({"IndexedMasked", Layout::Index, plain(&BlitTable::IndexedMasked),
               [](Planes& p) { return PixmanWork{kOver, p.pxIndex, p.pxCover}; }});
  k.push_back({"IndexedMaskedAlpha", Layout::Index, opacity(&BlitTable::IndexedMaskedAlpha),
               [](Planes& p) { return PixmanWork{kOver, p.pxIndex, p.pxCoverAlpha}; }});

  // Sub-pixel kinds, through their public routines.
  using SubPlain = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, const ORect*);
  using SubOpacity = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, uint8_t, const ORect*);
  // Static, so that the arrays the draws capture by pointer outlive this call.
  static const SubPlain subMasked[4] = {BlitSubpixelMasked, BlitSubpixelMaskedFlipX, BlitSubpixelMaskedFlipY,
                                        BlitSubpixelMaskedFlipXY};
  static const SubPlain subShadow[4] = {BlitSubpixelShadow, BlitSubpixelShadowFlipX, BlitSubpixelShadowFlipY,
                                        BlitSubpixelShadowFlipXY};
  static const SubOpacity subMaskedAlpha[4] = {BlitSubpixelMaskedAlpha, BlitSubpixelMaskedAlphaFlipX,
                                               BlitSubpixelMaskedAlphaFlipY, BlitSubpixelMaskedAlphaFlipXY};
  static const SubOpacity subLight[4] = {BlitSubpixelLightAlpha, BlitSubpixelLightAlphaFlipX,
                                         BlitSubpixelLightAlphaFlipY, BlitSubpixelLightAlphaFlipXY};
  auto subPlain = [](const SubPlain* fns) {
    return [fns](int walk) -> Draw {
      return [fns, walk](OBitmap& t, const OBitmap& s, int x, int y) {
        fns[walk](t, s, int16_t(x), int16_t(y), kFx, kFy, nullptr);
      };
    };
  };
  auto subOpacity = [](const SubOpacity* fns) {
    return [fns](int walk) -> Draw {
      return [fns, walk](OBitmap& t, const OBitmap& s, int x, int y) {
        fns[walk](t, s, int16_t(x), int16_t(y), kFx, kFy, kOpacity, nullptr);
      };
    };
  };
  // The plane is folded into the premultiplied ARGB image, so no mask is needed.
  k.push_back({"SubpixelMasked", Layout::Colour, subPlain(subMasked),
               [](Planes& p) { return PixmanWork{kOver, p.pxArgb, nullptr}; }, true});
  k.push_back({"SubpixelMaskedAlpha", Layout::Colour, subOpacity(subMaskedAlpha),
               [&sc](Planes& p) { return PixmanWork{kOver, p.pxArgb, sc.solidOpacity}; }, true});
  k.push_back({"SubpixelShadow", Layout::PlaneOnly, subPlain(subShadow),
               [&sc](Planes& p) { return PixmanWork{kOver, sc.black, p.pxCover}; }, true});
  k.push_back({"SubpixelLightAlpha", Layout::PlaneOnly, subOpacity(subLight),
               [&sc](Planes& p) { return PixmanWork{kOver, sc.whiteOpacity, p.pxPlane}; }, true});
  return k;
}

// Example: "Masked/FlipX/ours/sprites". main's table looks results up by these names and silently
// drops a row whose name was not measured.
std::string Name(const std::string& kind, int walk, const char* impl, int size) {
  return kind + "/" + kWalkNames[walk] + "/" + impl + "/" + kSizeNames[size];
}

void Register(const std::vector<Kind>& kinds) {
  auto reg = [](const std::string& name, std::function<void(benchmark::State&)> fn) {
    benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);
  };
  for (int size = 0; size < 2; ++size) {
    // The memcpy references are made once per size, not per walk.
    reg(std::string("Copy/plain/memcpy/") + kSizeNames[size],
        [size](benchmark::State& st) { RunMemcpy(st, size, false); });
    reg(std::string("MaskedBytes/plain/memcpy/") + kSizeNames[size],
        [size](benchmark::State& st) { RunMemcpy(st, size, true); });
    for (const Kind& k : kinds) {
      for (int walk = 0; walk < 4; ++walk) {
        const Draw draw = k.ours(walk);
        const Layout layout = k.layout;
        reg(Name(k.name, walk, "ours", size),
            [size, layout, draw](benchmark::State& st) { RunOurs(st, size, layout, draw); });
        const auto pixman = k.pixman;
        const bool sub = k.subpixel;
        // The pixman work is built when the benchmark runs, from the shared scene.
        reg(Name(k.name, walk, "pixman", size), [size, walk, sub, pixman](benchmark::State& st) {
          RunPixman(st, size, walk, sub, pixman(*TheScene().sizes[size]));
        });
      }
    }
  }
}

// Console output as usual, plus the time per iteration of every benchmark by
// name: with repetitions the fastest one, since a shared machine only ever
// slows a run down, and a median of two moments still carries its noise into
// every ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Fastest time per iteration by benchmark name.
  std::map<std::string, double> times;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Failed runs and aggregate rows (mean, median and the like) are skipped; only single
      // repetitions count toward the minimum.
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.run_name.function_name;
      const double t = r.GetAdjustedCPUTime();
      auto it = times.find(name);
      if (it == times.end() || t < it->second) times[name] = t;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // --blit_path=portable (or avx2, avx512vbmi) times that build of the routines instead of
  // the best one the processor runs.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // rfind from position 0 tests whether the argument starts with the prefix.
    if (arg.rfind("--blit_path=", 0) != 0) continue;
    // 12 is the length of "--blit_path=".
    const std::string want = arg.substr(12);
    bool found = false;
    for (const blit::Path path : blit::kAllPaths) {
      // found takes UsePath's answer for the matching name; a name that matches no path leaves it
      // false.
      if (want == blit::PathName(path)) found = blit::UsePath(path);
    }
    if (!found) {
      std::fprintf(stderr, "no blitter path %s on this processor\n", want.c_str());
      return 1;
    }
    // The argument is removed so that benchmark::Initialize never sees it, and the same index is
    // looked at again.
    for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
    --argc;
    --i;
  }
  benchmark::Initialize(&argc, argv);
  const std::vector<Kind> kinds = Kinds();
  Register(kinds);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  int rows = 0, failed = 0;
  auto row = [&](const std::string& a, const std::string& b, double goal) {
    // Skipped when either benchmark was not run, for instance under a filter.
    if (!reporter.times.count(a) || !reporter.times.count(b)) return;
    const double ratio = reporter.times[a] / reporter.times[b];
    if (goal <= 0) {  // for information only
      std::printf("%-40s %-40s %7.3f  (info)\n", a.c_str(), b.c_str(), ratio);
      return;
    }
    // Lower is better: the ratio is our time over the reference's.
    const bool ok = ratio <= goal;
    ++rows;
    failed += ok ? 0 : 1;
    std::printf("%-40s %-40s %7.3f  <= %-5.2f %s\n", a.c_str(), b.c_str(), ratio, goal, ok ? "ok" : "MISSED");
  };
  std::printf("\nblitter path: %s\n", blit::PathName(blit::CurrentPath()));
  std::printf("%-40s %-40s %7s  %s\n", "ours", "reference", "ratio", "goal");
  for (int size = 0; size < 2; ++size) {
    for (int walk = 0; walk < 4; ++walk) {
      // Copy goals: 1.3 for the plain walk and 1.3 * 1.25 = 1.625 for the mirrored walks.
      row(Name("Copy", walk, "ours", size), std::string("Copy/plain/memcpy/") + kSizeNames[size],
          walk == 0 ? 1.3 : 1.3 * 1.25);
    }
    for (const char* kind : {"Masked", "MaskedAlpha"}) {
      for (int walk = 0; walk < 4; ++walk) {
        // Against the byte-moving model, the frame has a goal of 2.0; the sprite rows are printed
        // for information only.
        row(Name(kind, walk, "ours", size), std::string("MaskedBytes/plain/memcpy/") + kSizeNames[size],
            size == 0 ? 2.0 : 0.0);
      }
    }
    for (const Kind& k : kinds) {
      // Each kind must match pixman (goal 1.0), and each mirrored walk must stay within 1.25 of
      // our plain walk.
      for (int walk = 0; walk < 4; ++walk) row(Name(k.name, walk, "ours", size), Name(k.name, walk, "pixman", size), 1.0);
      for (int walk = 1; walk < 4; ++walk) row(Name(k.name, walk, "ours", size), Name(k.name, 0, "ours", size), 1.25);
    }
  }
  std::printf("%d ratios, %d outside their goal\n", rows, failed);
  // The exit code stays 0 even when goals are missed; misses are only printed.
  return 0;
}
