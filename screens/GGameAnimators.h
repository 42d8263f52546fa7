#pragma once
// The game's own looks for standard controls: buttons and labels with particle
// effects, flashing labels and bars, the map's stage buttons and the board's
// background objects, plus the two user-data storages of the map and the
// how-to-play screen. Each is made by class id from a screen's cfg node.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/GClipStorage.h"
#include "controls/GProgressBar.h"
#include "controls/GStBmpFontButtonAnimator.h"
#include "controls/GStaticLabel.h"
#include "engine/OClip.h"
#include "game/GBackgroundObject.h"
#include "game/GFlashingLook.h"
#include "gui/GAnimationBuilder.h"
#include "gui/GBaseUserDataStorage.h"

class CfgNode;
class GClassRegistry;
class GGlobalBase;
class GParticleDepot;
class GParticlesPerformer;

// Registers the seven looks and the two storages with the class registry.
void RegisterGameAnimatorClasses(GClassRegistry& registry);
void RegisterGameAnimatorClasses();

// A bitmap-font button that runs an interface particle effect while hovered.
class G_PRT_ButtonAnimator : public GStBmpFontButtonAnimator {
 public:
  WString GetClassId() const override { return WString("G_PRT_ButtonAnimator"); }
  void SetState(int16_t state) override;
  int HandleEvent(int a, int b) override;
  void SetLocked(bool locked) { locked_ = locked; }
  GParticlesPerformer* GetPerformer() const { return performer_; }
  int GetEffectId() const { return effectId_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);

 private:
  void PlaceEffect();
  void ReleaseEffect();
  int16_t offset_[2] = {};
  GParticleDepot* depot_ = nullptr;
  GParticlesPerformer* performer_ = nullptr;
  int effectId_ = 0;
  int clickEffectId_ = -1;
  int offsetY_ = 0;
  bool locked_ = false;
};

// An invisible look that holds an interface particle effect at a position;
// the wait-animation states start and stop it.
class GSt_P_FX_Animator : public GBaseBackgroundAnimator {
 public:
  WString GetClassId() const override { return WString("GSt_P_FX_Animator"); }
  void SetEffectActive(bool on);
  GParticlesPerformer* GetPerformer() const { return performer_; }
  bool IsEffectRunning() const;

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);

 private:
  GParticleDepot* depot_ = nullptr;
  GParticlesPerformer* performer_ = nullptr;
  int effectId_ = 0;
  int16_t x_ = 0;
  int16_t y_ = 0;
};

// One flash: the alpha rises by the step to the maximum, then falls back to 0.
struct GFlashPulse {
  bool flashing = false;
  int phase = 0;
  int alpha = 0;
  int maximum = 255;
  int step = 50;
  void Start(bool on) {
    flashing = on;
    phase = 0;
    alpha = 0;
  }
  // One frame; the alpha to show.
  int Step();
};

// A progress bar that can light up its filled part once: the flash is a
// picture of its own, cut to the bar's filled part each time the bar is drawn.
class GFlashProgressBarAnimator : public GStProgressBarAnimator, public GFlashingLook {
 public:
  ~GFlashProgressBarAnimator() override;
  WString GetClassId() const override { return WString("GFlashProgressBarAnimator"); }
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void Refresh() override;
  void Rebuild() override;
  void SetFlash(bool on) override;
  bool IsFlashing() const override { return pulse_.flashing; }
  void SetFlashParams(int maximum, int step) {
    pulse_.maximum = maximum;
    pulse_.step = step;
  }
  int GetFlashAlpha() const { return pulse_.alpha; }
  OClip* GetFlashClip(int i) { return i >= 0 && i < 3 ? &flash_[i] : nullptr; }
  // The bitmap flash clip 0 shows; null until a bar is made.
  OBitmap* GetFlashBitmap() const { return flashBitmap_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);

 private:
  int InitFlash(OGraphicsResources* store, const int pictures[3]);
  OClip flash_[3];
  OGraphicsResources* store_ = nullptr;
  OBitmap* flashBitmap_ = nullptr;
  int16_t flashSlot_ = -1;
  GFlashPulse pulse_;
};

// A static label that can flash a second picture over itself once.
class GFlashStaticLabelAnimator : public GStStaticLabelAnimator {
 public:
  WString GetClassId() const override { return WString("GFlashStaticLabelAnimator"); }
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetPos(int x, int y) override;
  void SetCenterPos(int x, int y) override;
  void Refresh() override;
  // Frames left: 1 while a flash runs, so callers can wait for its end.
  int GetFramesLeft() override { return pulse_.flashing ? 1 : 0; }
  void SetFlash(bool on);
  bool IsFlashing() const { return pulse_.flashing; }
  OClip* GetFlashClip() { return &flash_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);

 private:
  OClip flash_;
  GFlashPulse pulse_;
};

// The board's background objects: a picture per variant with its own particle
// effect, driven by the board's visual layer.
class GBrasquelClipStorageAnimator : public GClipStorageAnimator, public GBackgroundObject {
 public:
  struct Variant {
    int background = 0;
    int objectAnimation = 0;
    int clipGroup = 0;
    int16_t objX = 0, objY = 0;
    int16_t effectX = 0, effectY = 0;
    int effect = -1;
  };
  WString GetClassId() const override { return WString("GBrasquelClipStorageAnimator"); }
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetVariant(int n) override;
  void Activate(bool on) override;
  // Advances the object's key-frame animation by one frame.
  void Refresh() override;
  // On its "stNormal" key frame; an object without an animation always rests.
  bool IsAtRest() const override;
  // The second parameter of the current key frame; 0 off any key frame.
  int GetKeyValue() const override;
  const GAnimator& GetObjectAnimator() const { return animation_; }
  void SetLocked(bool locked) { locked_ = locked; }
  int GetVariant() const { return variant_; }
  int GetVariantCount() const { return static_cast<int>(variants_.size()); }
  const OClip& GetObjectClip() const { return object_; }
  int GetSyncro() const { return syncro_; }
  GParticlesPerformer* GetPerformer() const { return performer_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);

 private:
  OClip object_;
  GAnimationBuilder animation_;
  std::string animationFile_;
  bool hasPicture_ = false;
  std::vector<Variant> variants_;
  int syncro_ = 0;
  int variant_ = -1;
  bool locked_ = false;
  GParticleDepot* depot_ = nullptr;
  GParticlesPerformer* performer_ = nullptr;
};

// A stage button of the map: a highlight over the picture, a mark for the
// current stage and a hit test by the picture's own shape.
class GMapButtonAnimator : public GStButtonAnimator {
 public:
  WString GetClassId() const override { return WString("GMapButtonAnimator"); }
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t state) override;
  void SetPos(int x, int y) override;
  void SetCenterPos(int x, int y) override;
  void SetAlpha(int alpha) override;
  void Refresh() override;
  int IsInRect(int x, int y) const override;
  void SetCurrent(bool mark) { current_ = mark; }
  bool IsCurrent() const { return current_; }
  void SetLocked(bool locked) { locked_ = locked; }
  const OClip& GetHighlight() const { return highlight_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);

 protected:
  void LoadMapKeys(CfgNode* object, GGlobalBase* globals);
  void BuildMask();
  void FollowClip();
  OClip highlight_;
  std::vector<uint8_t> mask_;
  int maskW_ = 0, maskH_ = 0;
  bool current_ = false;
  bool locked_ = false;
  bool drawn_ = false;
};

// A map button whose highlight pulses while it marks the current stage.
class GMapButtonAnimator1 : public GMapButtonAnimator {
 public:
  WString GetClassId() const override { return WString("GMapButtonAnimator1"); }
  void SetState(int16_t state) override;
  void SetAlpha(int alpha) override;
  void Refresh() override;
  int GetPulseAlpha() const { return pulseAlpha_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);

 private:
  bool rising_ = true;
  int pulseAlpha_ = 0;
};

// The three polygons of each of the fifteen stages of the map (five points each).
class GMapUserData : public GBaseUserDataStorage {
 public:
  static constexpr int kStages = 15;
  static constexpr int kPoints = 5;
  struct Point {
    float x = 0, y = 0;
  };
  WString GetClassId() const override { return WString("GMapUserData"); }
  const Point* Stage(int s) const { return s >= 0 && s < kStages ? stage_[s] : nullptr; }
  const Point* Staff(int s) const { return s >= 0 && s < kStages ? staff_[s] : nullptr; }
  const Point* StaffGlow(int s) const { return s >= 0 && s < kStages ? glow_[s] : nullptr; }
  int GetGameOverDelay() const { return gameOverDelay_; }

  static GBaseUserDataStorage* CreateFromCfg(CfgNode* object);

 private:
  Point stage_[kStages][kPoints];
  Point staff_[kStages][kPoints];
  Point glow_[kStages][kPoints];
  int gameOverDelay_ = 0;
};

// The timings of the how-to-play scenes, in frames.
class GHowToPlayUserData : public GBaseUserDataStorage {
 public:
  static constexpr int kValues = 42;
  WString GetClassId() const override { return WString("GHowToPlayUserData"); }
  // The value of a key such as "Scene3.CubeMove2"; -1 for an unknown key.
  int Get(const char* key) const;
  int GetAt(int i) const { return i >= 0 && i < kValues ? values_[i] : -1; }
  static const char* KeyAt(int i);

  static GBaseUserDataStorage* CreateFromCfg(CfgNode* object);

  GHowToPlayUserData();

 private:
  int values_[kValues];
};
