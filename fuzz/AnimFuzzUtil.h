#pragma once
// Plays a loaded animation for a bounded number of ticks with every command kind,
// then round-trips it through the binary form.
#include <cstdint>
#include <memory>

#include "engine/OClip.h"
#include "gui/GAnimator.h"

inline void ExerciseAnimation(GAnimator& a, uint8_t seed) {
  OClip clip;
  a.SetTarget(&clip);
  a.SetState(kAnimPlaying);
  for (int i = 0; i < 64; ++i) a.Tick();
  a.ExecuteCommand(1 + seed % 6, seed % 5, (seed >> 3) % 5);
  a.SetState(kAnimPlaying);
  a.MoveToLabel("s");
  for (int i = 0; i < 64; ++i) a.Tick();
  a.IsAtKeyFrame("");
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  if (a.Serialize(&bytes, &size)) {
    GAnimator copy;
    copy.LoadFromMemory(bytes.get(), size);
  }
  a.SetTarget(nullptr);
}
