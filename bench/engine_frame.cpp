// A busy frame: a full 800x600 background, 300 moving 40x40 masked sprites,
// 500 small sprites with opacity and 2400 further clips, most of them hidden.
// Times the engine's dirty-rectangle frame and the same scene composed whole
// by pixman, and prints both against the 30 ms frame interval.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "engine/OSysBitmap.h"

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr double kFrameIntervalMs = 30.0;

struct Lcg {
  uint32_t s = 2024;
  uint32_t Next() {
    s = s * 1103515245u + 12345u;
    return (s >> 16) & 0x7fff;
  }
};

class BenchEngine : public OEngine {
 public:
  std::vector<std::unique_ptr<OBitmap>> pictures;

 protected:
  OBitmap* GetPicture(int32_t index) const override {
    if (index < 0 || index >= static_cast<int32_t>(pictures.size())) return nullptr;
    return pictures[static_cast<size_t>(index)].get();
  }
};

enum { kPicBackground, kPicSprite, kPicSmall, kPicOther, kPicCount };

struct Sprite {
  OClip* clip;
  int32_t vx, vy;
};

// A pixman image over a picture's colour plane, with its transparency turned
// into pixman's coverage (our 0 is opaque) and the opacity folded in.
struct PixmanPicture {
  pixman_image_t* colour = nullptr;
  pixman_image_t* mask = nullptr;
  std::vector<uint8_t> maskBytes;
};

struct Scene {
  Scene() {
    Lcg rng;
    auto make = [&](int w, int h, uint8_t kind) {
      OBitmap* b = CreateBitmap(w, h, 0, kind);
      for (int i = 0; i < w * h * 3; ++i) b->GetBits()[i] = static_cast<uint8_t>(rng.Next());
      if (b->GetAlpha()) {
        // A round sprite: opaque inside, a soft edge, clear corners.
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const int dx = 2 * x - w + 1, dy = 2 * y - h + 1, r = w - 2;
            const int d = dx * dx + dy * dy - r * r;
            b->GetAlpha()[y * w + x] = static_cast<uint8_t>(d < -4 * w ? 0 : (d > 0 ? 255 : 128));
          }
      }
      engine.pictures.emplace_back(b);
    };
    make(kW, kH, 0);   // background
    make(40, 40, 2);   // moving sprites
    make(16, 16, 2);   // small sprites, drawn with opacity
    make(24, 24, 2);   // further clips

    target.reset(CreateSysBitmap(kW, kH, 24));
    engine.Init(nullptr, nullptr, &clipList, &dirtyList);
    engine.SetTarget(target.get());

    auto add = [&](int picture, uint8_t kind, int x, int y, uint8_t visible, uint8_t opacity) {
      auto c = std::make_unique<OClip>();
      c->frame = picture * 256;
      c->kind = kind;
      c->x = x * 256;
      c->y = y * 256;
      c->visible = visible;
      c->opacity = opacity;
      engine.AddClip(c.get());
      clips.push_back(std::move(c));
      return clips.back().get();
    };
    add(kPicBackground, 0, 0, 0, 1, 255);
    for (int i = 0; i < 2400; ++i)
      add(kPicOther, 2, static_cast<int>(rng.Next() % (kW - 24)), static_cast<int>(rng.Next() % (kH - 24)),
          i % 24 == 0 ? 1 : 0, 255);
    for (int i = 0; i < 500; ++i)
      add(kPicSmall, 3, static_cast<int>(rng.Next() % (kW - 16)), static_cast<int>(rng.Next() % (kH - 16)), 1, 160);
    for (int i = 0; i < 300; ++i) {
      OClip* c = add(kPicSprite, 2, static_cast<int>(rng.Next() % (kW - 40)), static_cast<int>(rng.Next() % (kH - 40)), 1,
                     255);
      sprites.push_back({c, static_cast<int32_t>(rng.Next() % 768) - 384, static_cast<int32_t>(rng.Next() % 768) - 384});
    }
    ORect r;
    engine.DrawDirty(r, 1, 0);
  }

  void Move() {
    for (Sprite& s : sprites) {
      OClip& c = *s.clip;
      c.x += s.vx;
      c.y += s.vy;
      if (c.x < 0 || c.x > (kW - 40) * 256) s.vx = -s.vx;
      if (c.y < 0 || c.y > (kH - 40) * 256) s.vy = -s.vy;
    }
  }

  OClipArray clipList{NUM_CLIPS};
  ORectArray dirtyList{NUM_RECTS};
  BenchEngine engine;
  std::unique_ptr<OSysBitmap> target;
  std::vector<std::unique_ptr<OClip>> clips;
  std::vector<Sprite> sprites;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_EngineFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  int64_t dirtyPixels = 0;
  for (auto _ : state) {
    scene.Move();
    ORect r;
    benchmark::DoNotOptimize(scene.engine.DrawDirty(r, 0, 0));
    dirtyPixels += int64_t{r.Width()} * r.Height();
  }
  state.counters["union_px"] = benchmark::Counter(static_cast<double>(dirtyPixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

PixmanPicture WrapForPixman(const OBitmap& b, uint8_t opacity) {
  PixmanPicture p;
  p.colour = pixman_image_create_bits(PIXMAN_r8g8b8, b.width, b.height, reinterpret_cast<uint32_t*>(b.GetBits()),
                                      b.GetPitch());
  if (b.GetAlpha()) {
    const int stride = (b.width + 3) & ~3;
    p.maskBytes.assign(static_cast<size_t>(stride * b.height), 0);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        p.maskBytes[static_cast<size_t>(y * stride + x)] =
            static_cast<uint8_t>((255 - b.GetAlpha()[y * b.width + x]) * opacity / 255);
    p.mask = pixman_image_create_bits(PIXMAN_a8, b.width, b.height, reinterpret_cast<uint32_t*>(p.maskBytes.data()),
                                      stride);
  }
  return p;
}

void BM_PixmanFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<uint8_t> frame(static_cast<size_t>(OSysBitmap::StrideFor(kW, 24)) * (kH + 1));
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_r8g8b8, kW, kH, reinterpret_cast<uint32_t*>(frame.data()),
                                                 OSysBitmap::StrideFor(kW, 24));
  std::vector<PixmanPicture> pics;
  for (int i = 0; i < kPicCount; ++i) pics.push_back(WrapForPixman(*scene.engine.pictures[static_cast<size_t>(i)], i == kPicSmall ? 160 : 255));
  for (auto _ : state) {
    scene.Move();
    for (const auto& c : scene.clips) {
      if (!c->visible) continue;
      const PixmanPicture& p = pics[static_cast<size_t>(c->frame >> 8)];
      const OBitmap& b = *scene.engine.pictures[static_cast<size_t>(c->frame >> 8)];
      pixman_image_composite32(p.mask ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, p.colour, p.mask, dst, 0, 0, 0, 0, c->x >> 8,
                               c->y >> 8, b.width, b.height);
    }
    benchmark::DoNotOptimize(frame.data());
  }
  for (auto& p : pics) {
    pixman_image_unref(p.colour);
    if (p.mask) pixman_image_unref(p.mask);
  }
  pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Keeps each benchmark's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The best of the repetitions: the machine may be busy with other work.
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const double ms = r.GetAdjustedRealTime() / 1000.0;  // reported in microseconds
      auto it = msPerFrame.find(r.run_name.function_name);
      if (it == msPerFrame.end() || ms < it->second) msPerFrame[r.run_name.function_name] = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> msPerFrame;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto engine = reporter.msPerFrame.find("BM_EngineFrame");
  const auto pixman = reporter.msPerFrame.find("BM_PixmanFrame");
  if (engine != reporter.msPerFrame.end()) {
    std::printf("engine frame:            %.3f ms (%.4f of the %.0f ms frame interval; goal < 0.05)\n", engine->second,
                engine->second / kFrameIntervalMs, kFrameIntervalMs);
  }
  if (pixman != reporter.msPerFrame.end()) {
    std::printf("pixman whole frame:      %.3f ms (%.4f of the frame interval)\n", pixman->second,
                pixman->second / kFrameIntervalMs);
  }
  if (engine != reporter.msPerFrame.end() && pixman != reporter.msPerFrame.end()) {
    std::printf("engine / pixman:         %.3f (goal < 0.5)\n", engine->second / pixman->second);
  }
  benchmark::Shutdown();
  return 0;
}
