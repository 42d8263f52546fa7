#pragma once
// The visuals of the board's cells and cubes: each draws its model with a clip
// borrowed from the visual layer's pools and a key-frame animator loaded from
// the game's animation files, plays the states its model asks for and tells the
// model when an animation has ended. A cube also slides from cell to cell.
#include <cstdint>
#include <string>

#include "game/GBoardTwins.h"
#include "gui/GAnimationBuilder.h"

class OClip;
class GRClip;
class GParticleDepot;
class GParticlesPerformer;

// Visual states of a cell.
enum GVCellState : int {
  kVCellAppear = 0,
  kVCellDisappear = 1,
  kVCellNormal = 2,
  kVCellIdle = 3,
  kVCellHighlighted = 4,
  kVCellUnhighlighted = 5,
  kVCellNone = 6,
  kVCellGone = 7,
};

class GVCell : public GCellTwin, public GAnimatorListener {
 public:
  GVCell() = default;
  ~GVCell() override;

  // Restarts the process-wide generator of the idle effects' delays, for runs
  // that must repeat.
  static void SeedIdleRandom(uint32_t seed);

  int Init(const GCellRecord& record, GParticleDepot* depot, GCell* cell, GVisualSpace* space) override;
  void Update() override;
  void SetVisualState(int state) override;
  void Appear() override;
  void Disappear() override;
  void Refresh() override;
  int GetGlow() const override { return glow_; }
  void SetGlow(int glow) override;
  void StartBurn() override { SetBurnPhase(1); }
  void GetCenter(float& x, float& y) const override;

  void OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int index) override;

  // Top left in pixels.
  void SetPos(int x, int y);
  void GetPos(int& x, int& y) const;
  void Highlight() { SetVisualState(kVCellHighlighted); }
  void Unhighlight() { SetVisualState(kVCellUnhighlighted); }
  void OnKindChanged();
  // Visible and the point inside the clip's rectangle, edges included.
  bool HitTest(int x, int y) const;

  int GetVisualState() const { return state_; }
  int GetBurnPhase() const { return burnPhase_; }
  void SetBurnPhase(int phase);
  GParticlesPerformer* GetIdleEffect() const { return idleEffect_; }
  GParticlesPerformer* GetBurnEffect() const { return burnEffect_; }
  OClip* GetClip() const { return clip_; }
  OClip* GetGlowClip() const { return glowClip_; }
  GCell* GetModel() const { return cell_; }
  const GAnimator& GetAnimator() const { return animator_; }
  const std::string& GetAnimationName() const { return animationName_; }

 private:
  void PlayLabel(GAnimator& animator, const char* label);
  void Load(GAnimationBuilder& animator, std::string& loaded, const char* file, int16_t picture, OClip* clip);
  void PictureSize(int& w, int& h) const;
  void StartIdleEffect();
  void StopIdleEffect();
  void BurnStep();
  GParticlesPerformer* StartEffect(int number, int x, int y, int duration);

  int glow_ = 0;
  int state_ = kVCellNone;
  OClip* clip_ = nullptr;
  OClip* glowClip_ = nullptr;
  GCell* cell_ = nullptr;
  GVisualSpace* space_ = nullptr;
  GAnimationBuilder animator_;
  GAnimationBuilder glowAnimator_;
  std::string animationName_;
  std::string glowName_;
  int burnPhase_ = 0;
  GParticleDepot* depot_ = nullptr;
  GParticlesPerformer* idleEffect_ = nullptr;
  GParticlesPerformer* burnEffect_ = nullptr;
  int lastKind_ = -1;
  int16_t runeShape_ = -1;
  // An ended animation is reported after the animator's step, never inside it.
  bool finished_ = false;
};

class GVCube : public GCubeTwin, public GAnimatorListener {
 public:
  GVCube() = default;
  ~GVCube() override;

  int Init(const GCubeDescriptor& descriptor, GParticleDepot* depot, GVisualSpace* space, GCube* cube) override;
  void Update() override;
  void SetVisualState(int state) override;
  void Rebuild() override { LoadVisual(0); }
  void MoveTo(GCellTwin* cell) override;
  // A burning cube explodes; its animation's end tells the model.
  void StartBurn() override { SetVisualState(7); }
  // The trail of a shot cube.
  void PlayShot() override;
  void SetShadowOffset(int dx, int dy) override;
  void GetPos(float& x, float& y) const override;
  void SetPos(float x, float y) override;

  void OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int index) override;

  // Picture and animation by the cube's kind; the animation file is kept when
  // keepAnimation is nonzero.
  void LoadVisual(int keepAnimation);
  void UsePlainClips();
  void UseRotatingClips();
  void SetLayer(int layer);
  void StartEffect();
  void StopEffect();
  GParticlesPerformer* GetTrail() const { return trail_; }
  GParticlesPerformer* GetEffect() const { return effect_; }
  int GetLayer() const { return layer_; }

  int GetVisualState() const { return state_; }
  bool IsRotating() const { return rotating_; }
  OClip* GetClip() const { return clip_; }
  OClip* GetShadowClip() const { return shadow_; }
  int GetShadowX() const { return shadowX_; }
  int GetShadowY() const { return shadowY_; }
  bool HasShadow() const { return hasShadow_; }
  int16_t GetPicture() const { return picture_; }
  const std::string& GetAnimationName() const { return animationName_; }
  const GAnimator& GetAnimator() const { return animator_; }
  GCube* GetModel() const { return cube_; }

 private:
  void PlayLabel(const char* label);
  void ApplyPicture(int16_t picture);
  void FreeClips();
  void PlaceShadow();
  void FollowEffects();

  int state_ = -1;
  OClip* clip_ = nullptr;
  OClip* shadow_ = nullptr;
  float stepX_ = 0, stepY_ = 0;
  float targetX_ = 0, targetY_ = 0;
  int shadowX_ = -10, shadowY_ = 10;
  bool hasShadow_ = false;
  GAnimationBuilder animator_;
  std::string animationName_;
  GCube* cube_ = nullptr;
  GVisualSpace* space_ = nullptr;
  bool rotating_ = false;
  int layer_ = 256;
  int16_t picture_ = -1;
  float x_ = 0, y_ = 0;
  bool finished_ = false;
  GParticleDepot* depot_ = nullptr;
  GParticlesPerformer* trail_ = nullptr;
  GParticlesPerformer* effect_ = nullptr;
  // Frames the cube has stood still while its trail still emits.
  int still_ = 0;
};
