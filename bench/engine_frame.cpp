// A busy frame: a full 800x600 background, 300 moving 40x40 masked sprites,
// 500 small sprites with opacity and 2400 further clips, most of them hidden.
// Times the engine's dirty-rectangle frame and the same scene composed whole
// by pixman, and prints both against the 30 ms frame interval.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GRClip.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "engine/OSysBitmap.h"

namespace {

// Frame size: the background picture, the 24-bit target and the bounds that positions and bounces
// are kept within.
constexpr int kW = 800;
constexpr int kH = 600;
// Used only for the printed figures: each time in ms is divided by it, so 0.9 ms prints as 0.0300.
constexpr double kFrameIntervalMs = 30.0;

// The seed is fixed, so every run builds the same pictures, positions and velocities. Each call
// returns bits 16 to 30 of the state, a value from 0 to 32767, which callers reduce with %.
struct Lcg {
  uint32_t s = 2024;
  uint32_t Next() {
    s = s * 1103515245u + 12345u;
    return (s >> 16) & 0x7fff;
  }
};

// Serves the engine's pictures from `pictures`, indexed in the order Scene's `make` pushes them;
// an index outside the vector gives nullptr.
class BenchEngine : public OEngine {
 public:
  std::vector<std::unique_ptr<OBitmap>> pictures;

 protected:
  OBitmap* GetPicture(int32_t index) const override {
    if (index < 0 || index >= static_cast<int32_t>(pictures.size())) return nullptr;
    return pictures[static_cast<size_t>(index)].get();
  }
};

// Must match the order of the `make` calls in Scene, since a clip's frame >> 8 indexes both
// `engine.pictures` and the pixman wrappers; kPicCount is the number of pictures wrapped.
enum { kPicBackground, kPicSprite, kPicSmall, kPicOther, kPicCount };

// Velocities are in the clip's own units of 1/256 pixel, added to x and y on each Move.
struct Sprite {
  OClip* clip;
  int32_t vx, vy;
};

// A pixman image over a picture's colour plane, with its transparency turned
// into pixman's coverage (our 0 is opaque) and the opacity folded in.
struct PixmanPicture {
  pixman_image_t* colour = nullptr;
  pixman_image_t* mask = nullptr;
  // Owns the bytes `mask` points at, so it must outlive `mask`; rows are padded to a multiple of 4
  // bytes.
  std::vector<uint8_t> maskBytes;
};

// One full scene: pictures first, then the target and the engine's Init, then every clip added and
// one frame drawn before any timing.
struct Scene {
  Scene() {
    Lcg rng;
    auto make = [&](int w, int h, uint8_t kind) {
      OBitmap* b = CreateBitmap(w, h, 0, kind);
      // Fills three bytes per pixel with random colour.
      for (int i = 0; i < w * h * 3; ++i) b->GetBits()[i] = static_cast<uint8_t>(rng.Next());
      if (b->GetAlpha()) {
        // A round sprite: opaque inside, a soft edge, clear corners.
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // Doubled offsets from the centre keep the arithmetic in integers. For w = 40, r = 38
            // and dx runs over the odd values from -39 to 39.
            const int dx = 2 * x - w + 1, dy = 2 * y - h + 1, r = w - 2;
            const int d = dx * dx + dy * dy - r * r;
            // Inside the circle by a margin (d < -160 for w = 40), a pixel gets 0, which is
            // opaque. Outside, it gets 255, which is clear. A thin ring between gets 128. For
            // example, corner (0,0) has d = 1521 + 1521 - 1444 = 1598, so it is clear, and pixel
            // (19,19) has d = 2 - 1444, so it is opaque.
            b->GetAlpha()[y * w + x] = static_cast<uint8_t>(d < -4 * w ? 0 : (d > 0 ? 255 : 128));
          }
      }
      // The vector takes ownership of the new bitmap.
      engine.pictures.emplace_back(b);
    };
    make(kW, kH, 0);   // background
    make(40, 40, 2);   // moving sprites
    make(16, 16, 2);   // small sprites, drawn with opacity
    make(24, 24, 2);   // further clips

    target.reset(CreateSysBitmap(kW, kH, 24));
    engine.Init(nullptr, nullptr, &clipList, &dirtyList);
    engine.SetTarget(target.get());

    // Position and frame are stored times 256. A clip at x = 100 holds 25600, and picture 2 is
    // frame 512. `clips` owns each clip while the engine is handed the raw pointer.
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
    // Added first, so the pixman pass, which walks `clips` in insertion order, paints it under
    // everything else.
    add(kPicBackground, 0, 0, 0, 1, 255);
    // Only every 24th of these is visible (i = 0, 24, ..., 2376): 100 shown and 2300 hidden. The
    // ranges keep each 24x24 picture inside the frame.
    for (int i = 0; i < 2400; ++i)
      add(kPicOther, 2, static_cast<int>(rng.Next() % (kW - 24)), static_cast<int>(rng.Next() % (kH - 24)),
          i % 24 == 0 ? 1 : 0, 255);
    for (int i = 0; i < 500; ++i)
      add(kPicSmall, 3, static_cast<int>(rng.Next() % (kW - 16)), static_cast<int>(rng.Next() % (kH - 16)), 1, 160);
    // Velocities run from -384 to 383, so a sprite moves at most 1.5 pixels per axis per frame.
    for (int i = 0; i < 300; ++i) {
      OClip* c = add(kPicSprite, 2, static_cast<int>(rng.Next() % (kW - 40)), static_cast<int>(rng.Next() % (kH - 40)), 1,
                     255);
      sprites.push_back({c, static_cast<int32_t>(rng.Next() % 768) - 384, static_cast<int32_t>(rng.Next() % 768) - 384});
    }
    ORect r;
    // One frame is drawn here, with 1 as the second argument; the timed calls pass 0.
    engine.DrawDirty(r, 1, 0);
  }

  // The sprite moves first and the test comes after, so a sprite can sit up to one step past an
  // edge for a frame. For example, x = 200 with vx = -384 becomes -184; vx flips to 384 and the
  // next Move brings x back to 200.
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

// A function-local static, built on first use outside any timing loop and shared by both frame
// benchmarks. BM_PixmanFrame therefore carries on from the sprite positions BM_EngineFrame left.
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
    // The rectangle DrawDirty fills is summed by area. The counter divides the sum by the
    // iteration count, so union_px is the mean area per frame.
    dirtyPixels += int64_t{r.Width()} * r.Height();
  }
  state.counters["union_px"] = benchmark::Counter(static_cast<double>(dirtyPixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Wraps the bitmap's bits and pitch as pixman's 3-byte RGB without copying them. The mask holds
// coverage (255 - alpha) * opacity / 255. Alpha 0 with opacity 160 gives 160, alpha 128 with
// opacity 255 gives 127, and alpha 255 gives 0. A bitmap without alpha gets no mask.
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
  // The buffer is one row taller than the image pixman is told about.
  std::vector<uint8_t> frame(static_cast<size_t>(OSysBitmap::StrideFor(kW, 24)) * (kH + 1));
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_r8g8b8, kW, kH, reinterpret_cast<uint32_t*>(frame.data()),
                                                 OSysBitmap::StrideFor(kW, 24));
  std::vector<PixmanPicture> pics;
  // The wrappers are indexed by picture number. Every kPicSmall clip has opacity 160, so it is
  // folded into that picture's mask once rather than applied per clip.
  for (int i = 0; i < kPicCount; ++i) pics.push_back(WrapForPixman(*scene.engine.pictures[static_cast<size_t>(i)], i == kPicSmall ? 160 : 255));
  for (auto _ : state) {
    scene.Move();
    // Every visible clip is composed whole on every frame, with no dirty rectangles: 1 + 100 + 500
    // + 300 = 901 pictures. Masked pictures use OVER and the unmasked background uses SRC.
    for (const auto& c : scene.clips) {
      if (!c->visible) continue;
      const PixmanPicture& p = pics[static_cast<size_t>(c->frame >> 8)];
      const OBitmap& b = *scene.engine.pictures[static_cast<size_t>(c->frame >> 8)];
      pixman_image_composite32(p.mask ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, p.colour, p.mask, dst, 0, 0, 0, 0, c->x >> 8,
                               c->y >> 8, b.width, b.height);
    }
    benchmark::DoNotOptimize(frame.data());
  }
  // The images are released before `pics` and `frame` go out of scope, so the bytes they point at
  // stay alive until then.
  for (auto& p : pics) {
    pixman_image_unref(p.colour);
    if (p.mask) pixman_image_unref(p.mask);
  }
  pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The same busy frame with the game's effects running: 500 particle sprites
// (the particle depot's whole pool) turning, growing and fading as they fly,
// each a self-drawing rotating clip that prepares itself before the engine
// composes the frame.
class BenchParticle : public GRClip {
 public:
  explicit BenchParticle(OBitmap* picture) : picture_(picture) {}
  // vx and vy are per-step moves in 1/256 pixel, and spin is added to angle on each step. life
  // starts at 1 and Respawn sets it to between 20 and 39, so Step's division by life never sees
  // zero.
  int32_t vx = 0, vy = 0, spin = 0, age = 0, life = 1;

 protected:
  OBitmap* GetPicture() const override { return picture_; }

 private:
  // Not owned here; EffectsScene's `spark` owns it.
  OBitmap* picture_;
};

// Holds a Scene of its own, separate from TheScene's, with the 500 particles added to that scene's
// engine after its own clips.
struct EffectsScene {
  EffectsScene() {
    Lcg rng;
    spark.reset(CreateBitmap(16, 16, 0, 2));
    // Bright colours, 200 to 255 in each byte.
    for (int i = 0; i < 16 * 16 * 3; ++i) spark->GetBits()[i] = static_cast<uint8_t>(200 + rng.Next() % 56);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int dx = 2 * x - 15, dy = 2 * y - 15;
        // Squared distance from the centre scaled to 0..255 and capped. Pixel (7,7) gives 2,
        // nearly opaque, while (0,7) gives 226 * 255 / 225, capped to 255, which is clear.
        spark->GetAlpha()[y * 16 + x] = static_cast<uint8_t>(std::min(255, (dx * dx + dy * dy) * 255 / 225));
      }
    for (int i = 0; i < 500; ++i) {
      auto p = std::make_unique<BenchParticle>(spark.get());
      p->frame = 0;
      p->visible = 1;
      p->opacity = 255;
      // Even-numbered particles get 0 and odd-numbered ones 1.
      p->additive = i % 2;
      Respawn(*p, rng);
      // Staggers the respawns. An age at or past life makes the first Step respawn the particle at
      // once.
      p->age = static_cast<int32_t>(rng.Next() % 30);
      base.engine.AddClip(p.get());
      particles.push_back(std::move(p));
    }
    ORect r;
    base.engine.DrawDirty(r, 1, 0);
  }
  void Respawn(BenchParticle& p, Lcg& rng) {
    // Bursts at a few cells of the board, as burns and landings throw them.
    const int burst = static_cast<int>(rng.Next() % 12);
    // Twelve burst points on a 4 by 3 grid: x is 160, 310, 460 or 610 and y is 120, 270 or 420.
    // Burst 7, for example, gives (610, 270).
    p.x = (160 + (burst % 4) * 150) * 256;
    p.y = (120 + (burst / 4) * 150) * 256;
    p.vx = static_cast<int32_t>(rng.Next() % 1024) - 512;
    p.vy = static_cast<int32_t>(rng.Next() % 1024) - 512;
    p.spin = static_cast<int32_t>(rng.Next() % 17) - 8;
    p.angle = static_cast<int32_t>(rng.Next() % 360);
    p.age = 0;
    p.life = 20 + static_cast<int32_t>(rng.Next() % 20);
  }
  // The sprites move first, then each particle: respawn when its age reaches its life, then move,
  // turn, shrink and fade. Respawn here draws from the member `rng`, not the constructor's local
  // one.
  void Step() {
    base.Move();
    for (auto& p : particles) {
      if (++p->age >= p->life) Respawn(*p, rng);
      p->x += p->vx;
      p->y += p->vy;
      p->angle += p->spin;
      // Age 0 gives 384 and age 10 gives 307. Age is at most 38 here, which gives 92.
      p->scale = std::max(20, 150 - 3 * p->age) * 256 / 100;
      // Fades from 255 at age 0; age 15 with life 30 gives 128. It stays above 0 because age <
      // life.
      p->opacity = static_cast<uint8_t>(255 - 255 * p->age / p->life);
    }
  }
  Scene base;
  Lcg rng;
  std::unique_ptr<OBitmap> spark;
  std::vector<std::unique_ptr<BenchParticle>> particles;
};

// Argument: the live particles, a busy board's burns and trails (150) or the
// depot's whole pool (500).
void BM_EngineFrameWithEffects(benchmark::State& state) {
  // Built on the first call and kept for both arguments, outside the timing loop.
  static EffectsScene scene;
  const auto live = static_cast<size_t>(state.range(0));
  // Set at each benchmark's start, so the 500 run shows again the particles the 150 run hid.
  // Hidden particles are still stepped.
  for (size_t i = 0; i < scene.particles.size(); ++i) scene.particles[i]->visible = i < live ? 1 : 0;
  for (auto _ : state) {
    scene.Step();
    ORect r;
    benchmark::DoNotOptimize(scene.base.engine.DrawDirty(r, 0, 0));
  }
}
BENCHMARK(BM_EngineFrameWithEffects)->Arg(150)->Arg(500)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Keeps each benchmark's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Skips aggregate rows (mean, median and so on) and runs with no iterations, and keeps the
  // lowest time per name.
  void ReportRuns(const std::vector<Run>& runs) override {
    // The best of the repetitions: the machine may be busy with other work.
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const double ms = r.GetAdjustedRealTime() / 1000.0;  // reported in microseconds
      // The function name plus "/" and its arguments, such as "BM_EngineFrameWithEffects/150",
      // which is the form main looks up.
      const std::string name =
          r.run_name.function_name + (r.run_name.args.empty() ? std::string() : "/" + r.run_name.args);
      auto it = msPerFrame.find(name);
      if (it == msPerFrame.end() || ms < it->second) msPerFrame[name] = ms;
    }
    // Console output is unchanged.
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> msPerFrame;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Missing when the benchmark was filtered out; each print below checks for that.
  const auto engine = reporter.msPerFrame.find("BM_EngineFrame");
  const auto pixman = reporter.msPerFrame.find("BM_PixmanFrame");
  if (engine != reporter.msPerFrame.end()) {
    std::printf("engine frame:            %.3f ms (%.4f of the %.0f ms frame interval; goal < 0.05)\n", engine->second,
                engine->second / kFrameIntervalMs, kFrameIntervalMs);
  }
  for (const char* live : {"150", "500"}) {
    const auto effects = reporter.msPerFrame.find(std::string("BM_EngineFrameWithEffects/") + live);
    if (effects == reporter.msPerFrame.end()) continue;
    std::printf("engine frame, %s sparks: %.3f ms (%.4f of the %.0f ms frame interval; goal < 0.05)\n", live,
                effects->second, effects->second / kFrameIntervalMs, kFrameIntervalMs);
  }
  if (pixman != reporter.msPerFrame.end()) {
    std::printf("pixman whole frame:      %.3f ms (%.4f of the frame interval)\n", pixman->second,
                pixman->second / kFrameIntervalMs);
  }
  if (engine != reporter.msPerFrame.end() && pixman != reporter.msPerFrame.end()) {
    // Below 1 means the dirty-rectangle frame beats the whole-frame compose; 0.4 ms against 1.0 ms
    // prints 0.400.
    std::printf("engine / pixman:         %.3f (goal < 0.5)\n", engine->second / pixman->second);
  }
  benchmark::Shutdown();
  return 0;
}
