// Effect files over arbitrary bytes. The input is the file's plain text: it is
// scrambled here and read back through the unscrambling reader, so mutations
// work on the text (scrambling is one to one, so no file is out of reach).
// A described effect is then played for a few ticks, so that the strategies
// see the hostile parameters too.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/Scrambler.h"
#include "engine/OGraphicsResources.h"
#include "particles/GParticleDepot.h"
#include "platform/Headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  static const bool ready = [] {
    platform::headless::Reset();
    SetAlertHook([](const std::string&) {});
    SetExitHook([](int) {});
    return true;
  }();
  (void)ready;
  OGraphicsResources store;  // empty: every picture lookup fails
  GParticleDepot depot;
  depot.Init(&store);
  depot.SeedRandom(1);
  std::vector<uint8_t> file(data, data + size);
  ScrambleBytes(file.data(), nullptr, file.size(), kParticleFileKey);
  GParticleEffect* effect = depot.GetCache().LoadFromBytes("fuzz", file.data(), file.size());
  if (!effect) return 0;
  GParticlesPerformer performer(&depot);
  performer.SetEffect(effect);
  performer.SetPos(400, 300);
  performer.SetEmitterSprite(0);
  performer.Start(1, 4);
  for (int i = 0; i < 12; ++i) {
    performer.Update();
    performer.EmitTick();
  }
  performer.SetLineTrack(0, 0, 200, 100);
  performer.SetArcTrack(0, 0, 200, 100);
  performer.Start(0, 2);
  for (int i = 0; i < 4; ++i) {
    performer.Update();
    performer.EmitTick();
  }
  performer.Terminate();
  return 0;
}
