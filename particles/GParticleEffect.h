#pragma once
// Particle effect descriptions read from the scrambled effect files, and the
// cache that reads each file once per depot.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CfgNode.h"
#include "particles/GCurveMover.h"
#include "particles/ParticleStrategies.h"

class OBitmap;
class OGraphicsResources;

// Start key of the scrambled effect files.
constexpr int kParticleFileKey = 0xC5;

struct GParticleEffect {
  std::unique_ptr<GLinearStrategy> scale;
  std::unique_ptr<GLinearStrategy> alpha;
  std::unique_ptr<GLinearStrategy> age;
  std::unique_ptr<GColorStrategy> colour;
  std::unique_ptr<GSTRTG_Movement> mainMove;
  std::unique_ptr<GSTRTG_Movement> firstMove;
  std::unique_ptr<GSTRTG_Movement> secondMove;
  std::unique_ptr<GJetShapeStrategy> beginShape;
  std::unique_ptr<GJetShapeStrategy> endShape;
  std::unique_ptr<GAnimationStrategy> animation;
  std::vector<GPointF> trackPoints;
  std::vector<GPointF> curvePoints;
  int32_t EmTrPointQuantity = 50;
  int32_t iOnesJetNum = 0;
  int32_t iTicPass = 0;
  int32_t iLetRndRotation = 1;
  int32_t iBlendMode = 1;
  std::string fileName;
};

class GParticleEffectCache {
 public:
  GParticleEffectCache() = default;
  GParticleEffectCache(const GParticleEffectCache&) = delete;
  GParticleEffectCache& operator=(const GParticleEffectCache&) = delete;

  void SetResources(OGraphicsResources* resources) { resources_ = resources; }
  OGraphicsResources* GetResources() const { return resources_; }

  // The effect of the file (read, unscrambled and parsed once), or null when it
  // cannot be read or describes no effect.
  GParticleEffect* Load(const char* path);
  // The same over the file's scrambled bytes, stored under the name.
  GParticleEffect* LoadFromBytes(const char* name, const uint8_t* bytes, size_t size);
  // The loaded effect of that file name, newest first; null when none.
  GParticleEffect* Find(const char* path) const;

  size_t GetCount() const { return effects_.size(); }
  const OBitmap* GetPalette() const { return palette_; }

  int32_t allowClipType = 1;

 private:
  GParticleEffect* Parse(const char* name, std::unique_ptr<char[]> text, size_t size);
  void ReadEffect(GParticleEffect& effect);
  // The tune of a slot: six values, or a picture with its frame count.
  enum TuneKind { kNoTune, kSixValues, kPicture };
  TuneKind ReadTune(const char* slot, int32_t values[6]);

  CfgNode node_;
  std::vector<std::unique_ptr<GParticleEffect>> effects_;
  OGraphicsResources* resources_ = nullptr;
  const OBitmap* palette_ = nullptr;
};
