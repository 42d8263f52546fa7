/*
 * Runs the pooled particle system. The depot owns 500 particles; it hands them out from a free
 * list and takes them back through the GDepotAgent calls, and Init must fill that list before any
 * particle can be taken. CreatePerformer loads an effect through the cache and returns a performer
 * for it, reusing an idle one that has the same effect. Each depot Update drives every busy
 * performer: its Update ages its live particles and returns the ended ones, then EmitTick takes
 * new particles, places them from the effect's shapes and track, and starts them. A particle's
 * Update applies the effect's strategies to its clip and position.
 */
#include "particles/GParticleDepot.h"

#include <cmath>
#include <string>

#include "app/OLogFile.h"
#include "engine/OEngine.h"
#include "particles/ParticleMath.h"
#include "platform/Platform.h"

namespace {

// Effect number 7 loads "800x600/PARTICLES/ptclfx_7.prt".
constexpr const char* kEffectFolder = "800x600/PARTICLES/ptclfx_";

// The state the track setters draw from, shared by every performer.
uint32_t trackRandom = 1;

// The sum is cast down to 16 bits, so an offset that carries the position out of int16 range wraps
// instead of stopping at the edge.
int16_t Add16(int16_t v, int64_t d) { return static_cast<int16_t>(Wrap32(v + d)); }

}  // namespace

// --- particle ---

void GParticle::Start(GParticleEffect* e) {
  effect = e;
  if (!e) return;
  if (e->animation) {
    // The clip keeps its frame, like its position, multiplied by 256.
    clip.frame = Wrap32(static_cast<int64_t>(e->animation->Frame(0, 1)) * 256);
    e->animation->Redraw();
  }
  clip.tintRamp = e->colour ? e->colour->Table(0, 1) : nullptr;
  clip.clipType = e->animation ? e->animation->clipType : 3;
  // Opacity 1 keeps the first Update from ending the particle before the alpha strategy has set a
  // value.
  clip.opacity = 1;
  ComputePosition();
  clip.Draw();
}

int32_t GParticle::Update() {
  if (state == kIdle) return 0;
  // A lifetime of 0 ends the particle on its first Update; an ended particle has its age set to
  // its lifetime.
  if (age >= lifetime || clip.opacity == 0) {
    age = lifetime;
    state = kIdle;
    return 0;
  }
  ++age;
  int64_t scale = 0;
  if (effect && effect->alpha) clip.opacity = static_cast<uint8_t>(effect->alpha->Value(age, lifetime) & 0xFF);
  clip.tintRamp = effect && effect->colour ? effect->colour->Table(age, lifetime) : nullptr;
  // Without a scale strategy, the scale falls by 3 per tick from 150 and wraps every 256: age 10
  // gives 120, age 44 gives 18 (raised to the floor of 20), and age 86 gives 148 again.
  if (effect && effect->scale)
    scale = effect->scale->Value(age, lifetime) & 0xFF;
  else
    scale = 150 - (static_cast<int64_t>(age) * 3) % 256;
  clip.scale = static_cast<int32_t>(scale < 20 ? 20 : scale);
  // Kept within a turn so that a long life cannot overflow the angle.
  clip.angle = (clip.angle + clip.rotationSpeed) % 360;
  // % keeps the sign of a negative rotation speed, so 3 plus -8 gives -5, which is moved to 355.
  if (clip.angle < 0) clip.angle += 360;
  clip.Draw();
  clip.visible = clip.opacity != 0 ? 1 : 0;
  if (clip.opacity != 0) ComputePosition();
  return 1;
}

void GParticle::ComputePosition() {
  int16_t x = 0, y = 0;
  // t is the fraction of life passed, or 0 for a zero lifetime. The three movements run in order,
  // each taking the x and y the one before left.
  const float t = lifetime > 0 ? static_cast<float>(age) / static_cast<float>(lifetime) : 0.0f;
  if (effect) {
    if (effect->mainMove) effect->mainMove->Move(motion, x, y, t);
    if (effect->firstMove) effect->firstMove->Move(motion, x, y, t);
    if (effect->secondMove) effect->secondMove->Move(motion, x, y, t);
  }
  posX = x;
  posY = y;
  // The clip position is the particle position times 256.
  clip.x = x * 256;
  clip.y = y * 256;
}

// --- performer ---

GParticlesPerformer::~GParticlesPerformer() = default;

void GParticlesPerformer::SeedTrackRandom(uint32_t seed) { trackRandom = seed; }

void GParticlesPerformer::SetEffect(GParticleEffect* effect) {
  // Only the first non-null effect sticks. The emitter track is built from the file's track
  // points, with EmTrPointQuantity samples, when there are at least two.
  if (effect_ || !effect) return;
  effect_ = effect;
  if (effect->trackPoints.size() > 1)
    BuildTrack(emitterTrack_, effect->trackPoints.data(), effect->trackPoints.size(), effect->EmTrPointQuantity,
               1.0f, 1.0f);
}

void GParticlesPerformer::SetPos(int16_t x, int16_t y) {
  // Base, current and previous emit positions start equal, so prevX_ - emitX_ starts at 0.
  baseX_ = emitX_ = prevX_ = x;
  baseY_ = emitY_ = prevY_ = y;
}

void GParticlesPerformer::Start(int32_t delay, int32_t duration) {
  if (!effect_) return;
  // A track of no samples is not walked: the phase would jump by infinity.
  context_.phaseStep = emitterTrack_.KeyCount() < 2 || effect_->EmTrPointQuantity <= 0
                           ? 0.0f
                           : 1.0f / static_cast<float>(effect_->EmTrPointQuantity);
  // With EmTrPointQuantity 50, the phase rises by 0.02 per Update and reaches 1, which ends the
  // emission, after 50 Updates.
  context_.phase = 0.0f;
  // A duration of 0 or less becomes 1. Countdown 0 lets the first EmitTick emit at once, and
  // Update spends the delay only while no particle is alive.
  duration_ = duration > 0 ? duration : 1;
  remaining_ = duration_;
  emitting_ = 1;
  countdown_ = 0;
  delay_ = delay;
}

float GParticlesPerformer::GetRemaining() const {
  // Without a track, the remaining part is the share of the duration left; with a track, it is the
  // part of the track not yet walked.
  if (emitterTrack_.KeyCount() < 1)
    return duration_ > 0 ? static_cast<float>(remaining_) / static_cast<float>(duration_) : 0.0f;
  return 1.0f - context_.phase;
}

void GParticlesPerformer::ReturnSprite() {
  if (sprite_ && agent_) agent_->ReturnParticle(sprite_);
  sprite_ = nullptr;
}

void GParticlesPerformer::SetEmitterSprite(int32_t frame) {
  // A sprite already shown goes back first, so that none is lost from the pool.
  ReturnSprite();
  if (frame < 0 || !agent_) return;
  // The sprite comes from the same pool as the particles, so it is not set when the pool is empty.
  sprite_ = agent_->TakeParticle(effect_);
  if (!sprite_) return;
  GParticleClip& c = sprite_->clip;
  // The sprite sits far to the upper left until the next Emit moves it to the emitter position.
  c.x = c.y = -256000;
  c.frame = Wrap32(static_cast<int64_t>(frame) * 256);
  c.opacity = 120;
  c.angle = 0;
  c.scale = 100;
  c.clipType = 15;
  c.visible = 1;
}

void GParticlesPerformer::SetLineTrack(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!effect_) return;
  const double dx = static_cast<double>(static_cast<int64_t>(x1) - x2);
  const double dy = static_cast<double>(static_cast<int64_t>(y1) - y2);
  const int32_t d = SatTrunc(std::sqrt(dx * dx + dy * dy));
  // One track sample per 5 units of length, and a burst of a third of that but at least 3: a
  // 300-long line gives 60 samples and 20 particles per tick. Both values are written into the
  // cached effect, so every performer sharing it sees them. The line becomes the shape track,
  // which reaches the shape strategies through the context.
  effect_->EmTrPointQuantity = d / 5;
  effect_->iOnesJetNum = effect_->EmTrPointQuantity / 3 < 3 ? 3 : effect_->EmTrPointQuantity / 3;
  const GPointF points[2] = {{static_cast<float>(x1), static_cast<float>(y1)},
                             {static_cast<float>(x2), static_cast<float>(y2)}};
  BuildTrack(shapeTrack_, points, 2, effect_->EmTrPointQuantity, 1.0f, 1.0f);
}

void GParticlesPerformer::SetCurvedTrack(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!effect_) return;
  const int32_t r = RandomStep(trackRandom);
  // r % 19 gives 0 to 360 degrees in steps of 20. The first control point lies on an ellipse with
  // radii 3000 and 2500 about the origin, and the last sits at the end's x with y = -3000.
  const double a = (r % 19) * 20 * kDegToRad;
  const GPointF points[4] = {
      {static_cast<float>(SatTrunc(std::cos(a) * 3000.0)), static_cast<float>(SatTrunc(std::sin(a) * 2500.0))},
      {static_cast<float>(x1), static_cast<float>(y1)},
      {static_cast<float>(x2), static_cast<float>(y2)},
      {static_cast<float>(x2), -3000.0f}};
  // The state advances once more, so each curved track consumes two values of the shared sequence.
  RandomStep(trackRandom);
  BuildTrack(emitterTrack_, points, 4, effect_->EmTrPointQuantity, 1.0f, 1.0f);
}

void GParticlesPerformer::SetArcTrack(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!effect_) return;
  const int32_t r = RandomStep(trackRandom);
  // r % 5 gives 250 to 290 degrees in steps of 10. The last control point is (0, -1000), because
  // sin π times 1000 truncates to 0.
  const double a = (29 - r % 5) * 10 * kDegToRad;
  const GPointF points[4] = {
      {static_cast<float>(SatTrunc(std::sin(a) * 2000.0)), static_cast<float>(SatTrunc(std::cos(a) * 2000.0))},
      {static_cast<float>(x1), static_cast<float>(y1)},
      {static_cast<float>(x2), static_cast<float>(y2)},
      {static_cast<float>(SatTrunc(std::sin(kParticlePi) * 1000.0)),
       static_cast<float>(SatTrunc(std::cos(kParticlePi) * 1000.0))}};
  BuildTrack(emitterTrack_, points, 4, effect_->EmTrPointQuantity, 1.0f, 1.0f);
}

void GParticlesPerformer::MoveAlongTrack() {
  const float phase = context_.phase;
  const auto& keys = emitterTrack_.keys;
  // Exactly four keys are read as Catmull-Rom controls, and the emitter moves from key 1 to key 2
  // as phase runs from 0 to 1. BuildTrack drops repeated points, so a track with a repeat uses the
  // resampled points instead. Either way, the track value is an offset added to the base position.
  if (keys.size() == 4) {
    emitX_ = Add16(emitX_, SatTrunc(CatmullRom(keys[0].pos.x, keys[1].pos.x, keys[2].pos.x, keys[3].pos.x, phase)));
    emitY_ = Add16(emitY_, SatTrunc(CatmullRom(keys[0].pos.y, keys[1].pos.y, keys[2].pos.y, keys[3].pos.y, phase)));
  } else if (phase >= 0.0f && phase <= 1.0f && !keys.empty()) {
    float x = 0.0f, y = 0.0f;
    if (emitterTrack_.Sample(phase, x, y)) {
      emitX_ = Add16(emitX_, SatTrunc(x));
      emitY_ = Add16(emitY_, SatTrunc(y));
    }
  }
}

void GParticlesPerformer::Emit(int32_t n) {
  if (!agent_ || !agent_->IsEnabled() || !effect_) return;
  // With iTicPass 2, one call emits and the next two only count down.
  if (countdown_ > 0) {
    --countdown_;
    return;
  }
  countdown_ = effect_->iTicPass;
  emitX_ = baseX_;
  emitY_ = baseY_;
  if (emitterTrack_.KeyCount() > 1 || effect_->trackPoints.size() >= 2) {
    MoveAlongTrack();
    prevX_ = emitX_;
    prevY_ = emitY_;
  }
  // The context carries the emit origin and burst size to the shape strategies. burstIndex counts
  // down from n - 1 to 0 as particles are made, and the age strategy gets it when setting each
  // lifetime.
  context_.ox = emitX_;
  context_.oy = emitY_;
  context_.burstSize = n;
  context_.burstIndex = n - 1;
  context_.shapeTrack = &shapeTrack_;
  if (sprite_) {
    sprite_->clip.x = emitX_ * 256;
    sprite_->clip.y = emitY_ * 256;
    sprite_->clip.Draw();
  }
  for (int32_t k = 0; k < n; ++k) {
    GParticle* p = agent_->TakeParticle(effect_);
    // An empty pool ends the burst early.
    if (!p) break;
    live_.push_back(p);
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    // The begin shape, sampled with 0, fills the particle's e offsets; the end shape, sampled with
    // 1, fills its s offsets.
    if (effect_->beginShape) effect_->beginShape->Sample(ax, ay, context_, 0);
    if (effect_->endShape) effect_->endShape->Sample(bx, by, context_, 1);
    p->motion.sx = bx;
    p->motion.sy = by;
    p->motion.ex = Wrap32(static_cast<int64_t>(ax) + prevX_ - emitX_);
    p->motion.ey = Wrap32(static_cast<int64_t>(ay) + prevY_ - emitY_);
    p->motion.ox = context_.ox;
    p->motion.oy = context_.oy;
    // A pooled sprite must not keep the life of its last effect.
    p->lifetime = effect_->age ? effect_->age->Value(context_.burstIndex, context_.burstSize) : 0;
    p->age = 0;
    p->Start(effect_);
    --context_.burstIndex;
  }
}

void GParticlesPerformer::EmitTick() {
  if (!emitting_ || !effect_) return;
  // A burst size of 0 or less still emits one particle.
  Emit(effect_->iOnesJetNum > 0 ? effect_->iOnesJetNum : 1);
}

void GParticlesPerformer::Update() {
  if (!effect_) return;
  if (delay_ > 0 && live_.empty()) {
    --delay_;
    return;
  }
  float sum = 0.0f;
  int ended = 0;
  // The mean of age over lifetime is taken before this tick's update, with a zero lifetime
  // counting as 0.1.
  for (size_t i = live_.size(); i-- > 0;) {
    GParticle* p = live_[i];
    sum += p->lifetime != 0 ? static_cast<float>(p->age) / static_cast<float>(p->lifetime) : 0.1f;
    if (!p->Update()) ++ended;
  }
  if (!live_.empty()) meanLife_ = sum / static_cast<float>(live_.size());
  if (ended) {
    // Ended particles go back to the pool and are swapped with the last entry, so live_ does not
    // keep its order.
    for (size_t i = 0; i < live_.size();) {
      GParticle* p = live_[i];
      if (p->state == GParticle::kIdle || p->clip.opacity == 0) {
        if (agent_) agent_->ReturnParticle(p);
        live_[i] = live_.back();
        live_.pop_back();
      } else {
        ++i;
      }
    }
  }
  // Once remaining reaches 0, the next Update stops emitting; live particles run on.
  if (remaining_ > 0)
    --remaining_;
  else if (emitting_)
    Stop();
  // At the end of the track, the emission stops and the emitter sprite goes back to the pool, even
  // if duration remains.
  if (context_.phaseStep != 0.0f) {
    context_.phase += context_.phaseStep;
    if (context_.phase >= 1.0f) {
      context_.phase = 1.0f;
      Stop();
      ReturnSprite();
    }
  }
}

void GParticlesPerformer::Terminate() {
  if (!agent_) return;
  meanLife_ = 0.0f;
  Stop();
  for (GParticle* p : live_)
    for (int i = 0; i < 100; ++i) p->Update();
  for (GParticle* p : live_) agent_->ReturnParticle(p);
  live_.clear();
  ReturnSprite();
}

// --- depot ---

GParticleDepot::GParticleDepot() : random_(platform::TickCountMs()), pool_(new GParticle[kPoolSize]) {
  // The free list stays empty until Init, so no particle can be taken before it.
  inUse_.reserve(kPoolSize);
  free_.reserve(kPoolSize);
}

// Members are destroyed in reverse order of declaration, which would leave the performers until
// after the pool; clearing here destroys them first.
GParticleDepot::~GParticleDepot() { performers_.clear(); }

void GParticleDepot::Init(OGraphicsResources* resources) {
  resources_ = resources;
  cache_.SetResources(resources);
  // Every pool particle goes onto the free list and gets the resources.
  inUse_.clear();
  free_.clear();
  for (int i = 0; i < kPoolSize; ++i) {
    GParticle& p = pool_[static_cast<size_t>(i)];
    p.resources = resources;
    p.clip.resources = resources;
    free_.push_back(&p);
  }
}

GParticlesPerformer* GParticleDepot::CreatePerformer(int32_t effectNumber) {
  if (!enabled_) return nullptr;
  const std::string path = std::string(kEffectFolder) + std::to_string(effectNumber) + ".prt";
  GParticleEffect* effect = cache_.Load(path.c_str());
  if (!effect) {
    // Callers ask again every frame; one line per file is enough.
    if (log_ && reported_.insert(path).second) log_->Error("Cannot load the particle effect %s", path.c_str());
    return nullptr;
  }
  // An idle performer with the same effect is reused with its mean life reset; the rest of its
  // state stays as it was.
  for (auto& p : performers_) {
    if (p->IsEmpty() && !p->IsEmitting() && p->GetEffect() == effect) {
      p->ResetMeanLife();
      return p.get();
    }
  }
  // Performers are owned here and live as long as the depot, so the returned pointer stays valid
  // until then.
  performers_.push_back(std::make_unique<GParticlesPerformer>(this));
  performers_.back()->SetEffect(effect);
  return performers_.back().get();
}

void GParticleDepot::Update() {
  for (auto& p : performers_) {
    if (p->IsEmpty() && !p->IsEmitting()) continue;
    // Update runs before EmitTick, so ended particles are back in the pool before new ones are
    // taken.
    p->Update();
    p->EmitTick();
  }
}

void GParticleDepot::SetEnabled(int32_t flag) {
  enabled_ = flag;
  // Disabling terminates every performer at once, and Emit checks IsEnabled, so nothing is emitted
  // until the depot is enabled again.
  if (!flag) TerminateAll();
}

void GParticleDepot::TerminateAll() {
  for (auto& p : performers_) p->Terminate();
}

void GParticleDepot::AddClips(OEngine* engine) {
  if (!engine) return;
  // The 500 pool clips and the two extra clips are registered with the engine.
  for (int i = 0; i < kPoolSize; ++i) engine->AddClip(&pool_[static_cast<size_t>(i)].clip);
  engine->AddClip(&extraClips_[0]);
  engine->AddClip(&extraClips_[1]);
}

void GParticleDepot::RemoveClips(OEngine* engine) {
  if (!engine) return;
  engine->RemoveClip(&extraClips_[0]);
  engine->RemoveClip(&extraClips_[1]);
  for (int i = 0; i < kPoolSize; ++i) {
    GParticle& p = pool_[static_cast<size_t>(i)];
    // alpha goes back to 255 before each clip leaves the engine.
    p.clip.alpha = 255;
    engine->RemoveClip(&p.clip);
  }
}

int32_t GParticleDepot::NextRandom() { return RandomStep(random_); }

int32_t GParticleDepot::RandomInRange(int32_t lo, int32_t hi) {
  // (0, 360) gives 0 to 360 inclusive, and (0, 16) - 8 gives -8 to 8; hi must not be below lo.
  return lo + RandomStep(random_) % (hi - lo + 1);
}

GParticle* GParticleDepot::TakeParticle(GParticleEffect* effect) {
  if (free_.empty() || !effect) return nullptr;
  // Particles are taken from the back of the free list, so the last one returned is the first
  // reused.
  GParticle* p = free_.back();
  free_.pop_back();
  inUse_.push_back(p);
  p->state = GParticle::kRunning;
  p->age = 0;
  if (effect->iLetRndRotation) {
    p->clip.angle = RandomInRange(0, 360);
    p->clip.rotationSpeed = RandomInRange(0, 16) - 8;
  } else {
    p->clip.angle = 0;
    p->clip.rotationSpeed = 0;
  }
  p->clip.additive = effect->iBlendMode;
  return p;
}

void GParticleDepot::ReturnParticle(GParticle* particle) {
  // A pointer that is not in use, or is returned twice, is ignored. The found one is swapped with
  // the last in-use entry and removed. Its age is set to its lifetime so GParticle::Update sees it
  // as ended.
  for (size_t i = 0; i < inUse_.size(); ++i) {
    if (inUse_[i] != particle) continue;
    particle->clip.visible = 0;
    particle->clip.alpha = 255;
    particle->clip.rotationSpeed = 0;
    particle->state = GParticle::kIdle;
    particle->age = particle->lifetime;
    free_.push_back(particle);
    inUse_[i] = inUse_.back();
    inUse_.pop_back();
    return;
  }
}
