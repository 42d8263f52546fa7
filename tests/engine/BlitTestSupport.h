#pragma once
// Bitmaps over planes of exactly the bytes they need (so AddressSanitizer sees any
// read or write past them), a slow per-pixel reference of every blend, and the
// fixture that runs a case on each build of the routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/BlitPaths.h"
#include "engine/OBitmap.h"
#include "engine/OSysBitmap.h"

namespace blittest {

// Arithmetic shift right spelled as floor division, independent of >>.
inline int Shr(int v, int k) { return static_cast<int>(std::floor(static_cast<double>(v) / (1 << k))); }

enum class Blend {
  Copy, Alpha, ColorKey, ColorKeyAlpha, Masked, MaskedAlpha, Shadow, Light, Ramp, RampAlpha,
};

enum class Layout { Colour, Grey, Index, PlaneOnly };

// One target pixel's three channels against one source colour and plane value.
inline void RefPixel(Blend blend, uint8_t* t, const int s[3], bool keyMatch, int m, int a) {
  for (int c = 0; c < 3; ++c) {
    const int tv = t[c];
    int out = tv;
    switch (blend) {
      case Blend::Copy: out = s[c]; break;
      case Blend::Alpha: out = tv + Shr((s[c] - tv) * a, 8); break;
      case Blend::ColorKey: out = keyMatch ? tv : s[c]; break;
      case Blend::ColorKeyAlpha: out = keyMatch ? tv : tv + Shr((s[c] - tv) * a, 8); break;
      case Blend::Masked:
      case Blend::Ramp:
        if (m == 255) out = tv;
        else if (m == 0) out = s[c];
        else out = s[c] + Shr((tv - s[c]) * m, 8);
        break;
      case Blend::MaskedAlpha:
      case Blend::RampAlpha: out = m == 255 ? tv : tv + Shr((s[c] - tv) * ((255 - m) * a), 16); break;
      case Blend::Shadow: out = m == 255 ? tv : Shr(tv * m, 8); break;
      case Blend::Light: out = m == 0 ? tv : tv + Shr((255 - tv) * m, 8); break;
    }
    t[c] = static_cast<uint8_t>(out);
  }
}

// A source bitmap whose planes are borrowed from vectors of the exact size.
struct Source {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> alpha;
  std::vector<uint32_t> ramp;
  Layout layout = Layout::Colour;
  std::unique_ptr<OBitmap> bitmap;  // after the vectors: dies first

  int W() const { return bitmap->width; }
  int H() const { return bitmap->height; }
  int M(int c, int r) const { return alpha.empty() ? 0 : alpha[static_cast<size_t>(r) * W() + c]; }
  // Colour of pixel (c, r) as blue, green, red.
  void Colour(int c, int r, int out[3]) const {
    const size_t at = static_cast<size_t>(r) * W() + c;
    for (int k = 0; k < 3; ++k) {
      switch (layout) {
        case Layout::Colour: out[k] = pixels[at * 3 + k]; break;
        case Layout::Index: out[k] = pixels[2 + 3 * pixels[770 + at] + k]; break;
        case Layout::Grey: out[k] = static_cast<int>((ramp[pixels[at]] >> (8 * k)) & 0xff); break;
        case Layout::PlaneOnly: out[k] = 0; break;
      }
    }
  }
  bool KeyMatch(int c, int r) const {
    int s[3] = {0, 0, 0};
    Colour(c, r, s);
    const uint32_t key = bitmap->value;
    return s[0] == int(key & 0xff) && s[1] == int((key >> 8) & 0xff) && s[2] == int((key >> 16) & 0xff);
  }
};

inline uint8_t RandomPlaneValue(std::mt19937& rng) {
  switch (rng() % 4) {
    case 0: return 0;
    case 1: return 255;
    default: return static_cast<uint8_t>(rng());
  }
}

// Colours from a small set, so that colour keys match often.
inline uint8_t RandomChannel(std::mt19937& rng) {
  static const uint8_t kSet[] = {0, 1, 127, 128, 254, 255, 16, 200};
  return rng() % 2 ? kSet[rng() % 8] : static_cast<uint8_t>(rng());
}

inline std::unique_ptr<Source> MakeSource(Layout layout, uint8_t kind, int w, int h, bool withAlpha,
                                          std::mt19937& rng) {
  auto src = std::make_unique<Source>();
  src->layout = layout;
  const size_t n = static_cast<size_t>(w) * h;
  OBitmapPlane* pixelPlane = nullptr;
  OBitmapPlane* alphaPlane = nullptr;
  switch (layout) {
    case Layout::Colour:
      src->pixels.resize(n * 3);
      for (auto& v : src->pixels) v = RandomChannel(rng);
      break;
    case Layout::Index:
      src->pixels.resize(770 + n);
      src->pixels[0] = 2;
      src->pixels[1] = 3;
      for (size_t i = 2; i < 770; ++i) src->pixels[i] = RandomChannel(rng);
      for (size_t i = 770; i < src->pixels.size(); ++i) src->pixels[i] = static_cast<uint8_t>(rng());
      break;
    case Layout::Grey:
      src->pixels.resize(n);
      for (auto& v : src->pixels) v = static_cast<uint8_t>(rng());
      src->ramp.resize(256);
      for (auto& v : src->ramp) v = static_cast<uint32_t>(rng());
      break;
    case Layout::PlaneOnly:
      break;
  }
  if (!src->pixels.empty()) pixelPlane = CreateBitmapPlane(src->pixels.size(), src->pixels.data());
  if (withAlpha) {
    src->alpha.resize(n);
    for (auto& v : src->alpha) v = RandomPlaneValue(rng);
    alphaPlane = CreateBitmapPlane(n, src->alpha.data());
  }
  src->bitmap.reset(CreateBitmap(w, h, 0, kind, pixelPlane, alphaPlane));
  if (!pixelPlane) {
    // Kind 14 makes no pixel plane; any other plane made for us we drop again.
    src->bitmap->AttachPixelPlane(nullptr);
  }
  if (!alphaPlane) src->bitmap->AttachAlphaPlane(nullptr);
  // A key taken from a source pixel, with a random top byte that must not count.
  if (w > 0 && h > 0 && layout != Layout::PlaneOnly) {
    int s[3] = {0, 0, 0};
    src->Colour(static_cast<int>(rng() % w), static_cast<int>(rng() % h), s);
    src->bitmap->value = uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | (rng() & 0xff000000u);
  }
  return src;
}

// A target over memory of exactly stride * height bytes (no spare row).
struct Target {
  std::vector<uint8_t> mem;
  std::unique_ptr<OSysBitmap> bitmap;
  int stride = 0;
  Target(int w, int h, int pad, std::mt19937& rng) : mem(static_cast<size_t>(w * 3 + pad) * h), stride(w * 3 + pad) {
    for (auto& v : mem) v = RandomChannel(rng);
    bitmap.reset(CreateSysBitmapView(mem.empty() ? nullptr : mem.data(), w, h, stride));
    bitmap->LockBits();
  }
  uint8_t* At(int x, int y) { return mem.data() + static_cast<size_t>(y) * stride + x * 3; }
};

// Two targets over the same bytes: one for the routine, one for the reference.
struct TargetPair {
  Target got;
  Target want;
  TargetPair(int w, int h, int pad, std::mt19937& rng) : got(w, h, pad, rng), want(w, h, pad, rng) {
    want.mem = got.mem;
  }
};

// Each case on every build of the routines the processor runs: a build it
// cannot run is skipped, and the build in use is put back afterwards.
template <typename Case>
class OnEachPath : public ::testing::TestWithParam<std::tuple<blit::Path, Case>> {
 protected:
  void SetUp() override {
    saved_ = blit::CurrentPath();
    if (!blit::PathAvailable(std::get<0>(this->GetParam()))) GTEST_SKIP() << "not on this processor";
    blit::UsePath(std::get<0>(this->GetParam()));
  }
  void TearDown() override { blit::UsePath(saved_); }
  blit::Path saved_ = blit::Path::Portable;
};

// Names a case by its build and its own name: "Avx2_Masked".
struct PathAndCaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<std::tuple<blit::Path, Case>>& info) const {
    return std::string(blit::PathName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
  }
};

}  // namespace blittest
