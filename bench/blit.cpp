// Our blitters against outside references on the same work: BlitCopy against
// memcpy of the same rows, the opacity and masked blends against pixman's OVER
// composite into a 24-bit r8g8b8 target (the sub-pixel masked blend against a
// bilinear-filtered OVER, for information). Each pair runs on a full 800x600 frame
// and on many 40x40 sprites; the closing table prints ours / reference
// (below 1 means ours is faster).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Blitters.h"
#include "engine/OBitmap.h"
#include "engine/OSysBitmap.h"
#include "engine/SubpixelBlitters.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kSprite = 40;
constexpr int kSpriteCount = 400;

// Random bytes in our planes; masks half opaque, a quarter clear, the rest mixed.
void Fill(OBitmap& b, std::mt19937& rng) {
  if (uint8_t* p = b.GetBits()) {
    for (size_t i = 0; i < ColourPlaneSize(b.width, b.height); ++i) p[i] = static_cast<uint8_t>(rng());
  }
  if (uint8_t* m = b.GetAlpha()) {
    for (size_t i = 0; i < AlphaPlaneSize(b.width, b.height); ++i) {
      const unsigned r = rng() % 4;
      m[i] = r < 2 ? 0 : r == 2 ? 255 : static_cast<uint8_t>(rng());
    }
  }
}

struct Scene {
  std::unique_ptr<OSysBitmap> target{CreateSysBitmap(kScreenW, kScreenH, 24)};
  std::unique_ptr<OBitmap> frame{CreateBitmap(kScreenW, kScreenH, 0, kKindMasked)};
  std::unique_ptr<OBitmap> sprite{CreateBitmap(kSprite, kSprite, 0, kKindMasked)};
  std::vector<std::pair<int, int>> positions;

  // pixman views of the same pixels. The a8 masks hold coverage (255 - our
  // transparency); the a8r8g8b8 sources hold colour and coverage together.
  std::vector<uint8_t> frameCoverage, spriteCoverage;
  std::vector<uint32_t> frameArgb, spriteArgb;
  pixman_image_t* pxTarget = nullptr;
  pixman_image_t* pxFrame = nullptr;
  pixman_image_t* pxFrameMask = nullptr;
  pixman_image_t* pxFrameArgb = nullptr;
  pixman_image_t* pxSprite = nullptr;
  pixman_image_t* pxSpriteMask = nullptr;
  pixman_image_t* pxSpriteArgb = nullptr;

  Scene() {
    std::mt19937 rng(42);
    Fill(*frame, rng);
    Fill(*sprite, rng);
    target->LockBits();
    for (int i = 0; i < kSpriteCount; ++i) {
      positions.emplace_back(static_cast<int>(rng() % (kScreenW + kSprite)) - kSprite / 2,
                             static_cast<int>(rng() % (kScreenH + kSprite)) - kSprite / 2);
    }
    pxTarget = pixman_image_create_bits(PIXMAN_r8g8b8, kScreenW, kScreenH, reinterpret_cast<uint32_t*>(target->bits),
                                        target->stride);
    Wrap(*frame, frameCoverage, frameArgb, pxFrame, pxFrameMask, pxFrameArgb);
    Wrap(*sprite, spriteCoverage, spriteArgb, pxSprite, pxSpriteMask, pxSpriteArgb);
  }
  ~Scene() {
    for (pixman_image_t* i : {pxTarget, pxFrame, pxFrameMask, pxFrameArgb, pxSprite, pxSpriteMask, pxSpriteArgb}) {
      pixman_image_unref(i);
    }
  }

  static void Wrap(const OBitmap& b, std::vector<uint8_t>& coverage, std::vector<uint32_t>& argb,
                   pixman_image_t*& colour, pixman_image_t*& mask, pixman_image_t*& both) {
    const int w = b.width, h = b.height;
    const int maskStride = (w + 3) & ~3;
    coverage.assign(static_cast<size_t>(maskStride) * h, 0);
    argb.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t cov = static_cast<uint8_t>(255 - b.GetAlpha()[y * w + x]);
        const uint8_t* p = b.GetBits() + (y * w + x) * 3;
        coverage[static_cast<size_t>(y) * maskStride + x] = cov;
        // Premultiplied, as pixman expects.
        argb[static_cast<size_t>(y) * w + x] = uint32_t(cov) << 24 | uint32_t(p[2] * cov / 255) << 16 |
                                               uint32_t(p[1] * cov / 255) << 8 | uint32_t(p[0] * cov / 255);
      }
    }
    // Our colour plane's rows are 3 * width bytes; pixman wants a multiple of 4,
    // which 3 * 800 and 3 * 40 both are.
    colour = pixman_image_create_bits(PIXMAN_r8g8b8, w, h, reinterpret_cast<uint32_t*>(b.GetBits()), w * 3);
    mask = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(coverage.data()), maskStride);
    both = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, argb.data(), w * 4);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

constexpr uint8_t kOpacity = 170;

pixman_image_t* SolidMask(uint8_t opacity) {
  const pixman_color_t c = {0, 0, 0, static_cast<uint16_t>(opacity * 257)};
  return pixman_image_create_solid_fill(&c);
}

enum class Work { Frame, Sprites };

template <class Ours>
void RunOurs(benchmark::State& state, Work work, Ours ours) {
  Scene& s = TheScene();
  for (auto _ : state) {
    if (work == Work::Frame) {
      ours(*s.target, *s.frame, 0, 0);
    } else {
      for (const auto& [x, y] : s.positions) ours(*s.target, *s.sprite, x, y);
    }
    benchmark::ClobberMemory();
  }
}

// op over source (and mask) into the target, the same blocks as ours.
void RunPixman(benchmark::State& state, Work work, pixman_image_t* frameSrc, pixman_image_t* frameMask,
               pixman_image_t* spriteSrc, pixman_image_t* spriteMask) {
  Scene& s = TheScene();
  for (auto _ : state) {
    if (work == Work::Frame) {
      pixman_image_composite32(PIXMAN_OP_OVER, frameSrc, frameMask, s.pxTarget, 0, 0, 0, 0, 0, 0, kScreenW, kScreenH);
    } else {
      for (const auto& [x, y] : s.positions) {
        pixman_image_composite32(PIXMAN_OP_OVER, spriteSrc, spriteMask, s.pxTarget, 0, 0, 0, 0, x, y, kSprite,
                                 kSprite);
      }
    }
    benchmark::ClobberMemory();
  }
}

// memcpy of the rows BlitCopy would copy (clipped the same way).
void RunMemcpy(benchmark::State& state, Work work) {
  Scene& s = TheScene();
  for (auto _ : state) {
    if (work == Work::Frame) {
      for (int y = 0; y < kScreenH; ++y) {
        std::memcpy(s.target->bits + y * s.target->stride, s.frame->GetBits() + y * kScreenW * 3, kScreenW * 3);
      }
    } else {
      for (const auto& [x, y] : s.positions) {
        const int l = std::max(x, 0), t = std::max(y, 0);
        const int r = std::min(x + kSprite, kScreenW), b = std::min(y + kSprite, kScreenH);
        for (int row = t; row < b; ++row) {
          std::memcpy(s.target->bits + row * s.target->stride + l * 3,
                      s.sprite->GetBits() + ((row - y) * kSprite + (l - x)) * 3, static_cast<size_t>(r - l) * 3);
        }
      }
    }
    benchmark::ClobberMemory();
  }
}

void Register() {
  for (Work work : {Work::Frame, Work::Sprites}) {
    const std::string w = work == Work::Frame ? "frame800x600" : "sprites40x40x400";
    auto reg = [&](const std::string& name, auto fn) {
      benchmark::RegisterBenchmark((name + "/" + w).c_str(), fn)->Unit(benchmark::kMicrosecond);
    };
    reg("Copy/ours", [work](benchmark::State& st) {
      RunOurs(st, work, [](OBitmap& t, const OBitmap& s, int x, int y) { BlitCopy(t, s, int16_t(x), int16_t(y)); });
    });
    reg("Copy/memcpy", [work](benchmark::State& st) { RunMemcpy(st, work); });
    reg("CopyFlipX/ours", [work](benchmark::State& st) {
      RunOurs(st, work,
              [](OBitmap& t, const OBitmap& s, int x, int y) { BlitCopyFlipX(t, s, int16_t(x), int16_t(y)); });
    });
    reg("Alpha/ours", [work](benchmark::State& st) {
      RunOurs(st, work, [](OBitmap& t, const OBitmap& s, int x, int y) {
        BlitAlpha(t, s, int16_t(x), int16_t(y), kOpacity);
      });
    });
    reg("Alpha/pixman", [work](benchmark::State& st) {
      Scene& s = TheScene();
      pixman_image_t* solid = SolidMask(kOpacity);
      RunPixman(st, work, s.pxFrame, solid, s.pxSprite, solid);
      pixman_image_unref(solid);
    });
    reg("Masked/ours", [work](benchmark::State& st) {
      RunOurs(st, work, [](OBitmap& t, const OBitmap& s, int x, int y) { BlitMasked(t, s, int16_t(x), int16_t(y)); });
    });
    reg("Masked/pixman", [work](benchmark::State& st) {
      Scene& s = TheScene();
      RunPixman(st, work, s.pxFrame, s.pxFrameMask, s.pxSprite, s.pxSpriteMask);
    });
    reg("MaskedAlpha/ours", [work](benchmark::State& st) {
      RunOurs(st, work, [](OBitmap& t, const OBitmap& s, int x, int y) {
        BlitMaskedAlpha(t, s, int16_t(x), int16_t(y), kOpacity);
      });
    });
    reg("SubpixelMasked/ours", [work](benchmark::State& st) {
      RunOurs(st, work, [](OBitmap& t, const OBitmap& s, int x, int y) {
        BlitSubpixelMasked(t, s, int16_t(x), int16_t(y), 77, 190);
      });
    });
    reg("SubpixelMasked/pixman", [work](benchmark::State& st) {
      // Bilinear OVER of the colour-and-coverage source shifted by the same fraction.
      Scene& s = TheScene();
      pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, s.frameArgb.data(),
                                                       kScreenW * 4);
      pixman_image_t* sprite =
          pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, s.spriteArgb.data(), kSprite * 4);
      pixman_transform_t shift;
      pixman_transform_init_translate(&shift, pixman_double_to_fixed(77 / 256.0), pixman_double_to_fixed(190 / 256.0));
      for (pixman_image_t* i : {frame, sprite}) {
        pixman_image_set_transform(i, &shift);
        pixman_image_set_filter(i, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      }
      RunPixman(st, work, frame, nullptr, sprite, nullptr);
      pixman_image_unref(frame);
      pixman_image_unref(sprite);
    });
    reg("MaskedAlpha/pixman", [work](benchmark::State& st) {
      Scene& s = TheScene();
      pixman_image_t* solid = SolidMask(kOpacity);
      RunPixman(st, work, s.pxFrameArgb, solid, s.pxSpriteArgb, solid);
      pixman_image_unref(solid);
    });
  }
}

// Console output as usual, plus the time per iteration of every run by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;

 private:
  std::set<std::string> medians_;

 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times[name] = r.GetAdjustedRealTime();
        medians_.insert(name);
      } else if (r.run_type == Run::RT_Iteration && !medians_.count(name)) {
        times[name] = r.GetAdjustedRealTime();
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Register();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  struct Pair {
    const char* ours;
    const char* reference;
    const char* goal;
  } pairs[] = {{"Copy/ours", "Copy/memcpy", "<= 1.3"},
               {"CopyFlipX/ours", "Copy/memcpy", "(info)"},
               {"Alpha/ours", "Alpha/pixman", "<= 1.0"},
               {"Masked/ours", "Masked/pixman", "<= 1.0"},
               {"MaskedAlpha/ours", "MaskedAlpha/pixman", "<= 1.0"},
               {"SubpixelMasked/ours", "SubpixelMasked/pixman", "(info)"}};
  std::printf("\n%-34s %-36s %8s  %s\n", "ours", "reference", "ratio", "goal");
  for (const char* work : {"frame800x600", "sprites40x40x400"}) {
    for (const Pair& p : pairs) {
      const std::string a = std::string(p.ours) + "/" + work, b = std::string(p.reference) + "/" + work;
      if (!reporter.times.count(a) || !reporter.times.count(b)) continue;
      std::printf("%-34s %-36s %8.3f  %s\n", a.c_str(), b.c_str(), reporter.times[a] / reporter.times[b], p.goal);
    }
  }
  return 0;
}
