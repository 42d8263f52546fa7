#pragma once
// The pooled particle system: a depot of 500 sprites that lives as long as its
// owner, the effects it has read, and the performers that play them.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/GRClip.h"
#include "engine/OClip.h"
#include "particles/GCurveMover.h"
#include "particles/GParticleEffect.h"
#include "particles/ParticleStrategies.h"

class OEngine;
class OGraphicsResources;
struct GParticleEffect;

// The clip of one pooled sprite: a transformable clip with the few values the
// particles keep beside it.
class GParticleClip : public GRClip {
 public:
  GParticleClip() = default;
  uint8_t alpha = 255;     // given back at 255
  int32_t clipType = 15;
  int32_t rotationSpeed = 0;  // degrees added each tick
};

class GParticle {
 public:
  enum State : int32_t { kIdle = 0, kRunning = 1 };

  // Emits the particle with the effect's strategies (first frame, colour, clip
  // type, opacity 1, position).
  void Start(GParticleEffect* effect);
  // One tick of its life; 1 while it lives.
  int32_t Update();
  void ComputePosition();
  uint8_t Opacity() const { return clip.opacity; }

  GParticleMotion motion;
  int16_t posX = 0;
  int16_t posY = 0;
  GParticleEffect* effect = nullptr;
  GParticleClip clip;
  int32_t state = kIdle;
  int32_t lifetime = 0;
  int32_t age = 0;
  OGraphicsResources* resources = nullptr;
};

class GDepotAgent {
 public:
  virtual int32_t IsEnabled() const = 0;
  virtual GParticle* TakeParticle(GParticleEffect* effect) = 0;
  virtual void ReturnParticle(GParticle* particle) = 0;

 protected:
  ~GDepotAgent() = default;
};

class GParticlesPerformer {
 public:
  explicit GParticlesPerformer(GDepotAgent* agent) : agent_(agent) {}
  ~GParticlesPerformer();
  GParticlesPerformer(const GParticlesPerformer&) = delete;
  GParticlesPerformer& operator=(const GParticlesPerformer&) = delete;

  void SetEffect(GParticleEffect* effect);
  GParticleEffect* GetEffect() const { return effect_; }
  void SetPos(int16_t x, int16_t y);
  void Start(int32_t delay, int32_t duration);
  void Stop() { emitting_ = 0; }
  bool IsEmitting() const { return emitting_ != 0; }
  bool IsEmpty() const { return live_.empty(); }
  float GetRemaining() const;
  void SetEmitterSprite(int32_t frame);
  void SetLineTrack(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void SetCurvedTrack(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void SetArcTrack(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Terminate();
  void Update();
  void Emit(int32_t n);
  void EmitTick();

  // The random state the track setters share across performers.
  static void SeedTrackRandom(uint32_t seed);

  size_t GetLiveCount() const { return live_.size(); }
  const std::vector<GParticle*>& GetLive() const { return live_; }
  float GetMeanLife() const { return meanLife_; }
  void ResetMeanLife() { meanLife_ = 0.0f; }
  GParticle* GetEmitterSprite() const { return sprite_; }
  const GEmitterTrack& GetEmitterTrack() const { return emitterTrack_; }
  const GEmitterTrack& GetShapeTrack() const { return shapeTrack_; }
  const GEmitContext& GetContext() const { return context_; }
  int16_t GetEmitX() const { return emitX_; }
  int16_t GetEmitY() const { return emitY_; }

 private:
  void MoveAlongTrack();
  void ReturnSprite();

  int16_t baseX_ = 0, baseY_ = 0;
  int16_t emitX_ = 0, emitY_ = 0;
  int16_t prevX_ = 0, prevY_ = 0;
  GParticleEffect* effect_ = nullptr;
  int32_t delay_ = 0;
  int32_t countdown_ = 0;
  int32_t emitting_ = 0;
  int32_t duration_ = 0;
  int32_t remaining_ = 0;
  GDepotAgent* agent_;
  std::vector<GParticle*> live_;
  float meanLife_ = 0.0f;
  GEmitContext context_;
  GEmitterTrack emitterTrack_;
  GEmitterTrack shapeTrack_;
  GParticle* sprite_ = nullptr;
};

class OLogFile;

class GParticleDepot : public GDepotAgent {
 public:
  static constexpr int kPoolSize = 500;

  // Seeded with the tick count.
  GParticleDepot();
  ~GParticleDepot();
  GParticleDepot(const GParticleDepot&) = delete;
  GParticleDepot& operator=(const GParticleDepot&) = delete;

  void Init(OGraphicsResources* resources);
  // An effect file that does not load is named here once (null: nowhere).
  void SetLog(OLogFile* log) { log_ = log; }
  GParticlesPerformer* CreatePerformer(int32_t effectNumber);
  void Update();
  void SetEnabled(int32_t flag);
  void TerminateAll();
  void AddClips(OEngine* engine);
  void RemoveClips(OEngine* engine);

  int32_t IsEnabled() const override { return enabled_; }
  GParticle* TakeParticle(GParticleEffect* effect) override;
  void ReturnParticle(GParticle* particle) override;

  void SeedRandom(uint32_t seed) { random_ = seed; }
  // The board's cells share the depot's random state for their flashes.
  uint32_t* GetRandomState() { return &random_; }
  // The next value of the depot's random state, 0..32767.
  int32_t NextRandom();
  GParticleEffectCache& GetCache() { return cache_; }
  size_t GetPerformerCount() const { return performers_.size(); }
  GParticlesPerformer* GetPerformer(size_t i) const { return i < performers_.size() ? performers_[i].get() : nullptr; }
  size_t GetFreeCount() const { return free_.size(); }
  size_t GetInUseCount() const { return inUse_.size(); }
  GParticle& GetPoolParticle(int i) { return pool_[static_cast<size_t>(i)]; }

 private:
  int32_t RandomInRange(int32_t lo, int32_t hi);

  uint32_t random_;
  int32_t enabled_ = 1;
  OGraphicsResources* resources_ = nullptr;
  OLogFile* log_ = nullptr;
  std::set<std::string> reported_;
  GParticleEffectCache cache_;
  std::vector<std::unique_ptr<GParticlesPerformer>> performers_;
  std::unique_ptr<GParticle[]> pool_;
  std::vector<GParticle*> inUse_;
  std::vector<GParticle*> free_;
  OClip extraClips_[2];
};
