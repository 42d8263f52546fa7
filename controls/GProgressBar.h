#pragma once
// A value between a minimum and a maximum shown as a partly revealed picture.
// The value and range live in the animator; the standard look draws the bar
// from up to five store pictures: a back part, the bar itself, two caps that
// follow the fill's ends, and a front part drawn over everything.
#include <cstdint>

#include "app/WString.h"
#include "engine/OClip.h"
#include "controls/GSimpleLookAnimator.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"

class CfgNode;
class GGlobalBase;
class OBitmap;
class OGraphicsResources;

enum : int16_t {
  kBarLookHide = 0,
  kBarLookShow = 1,
  kBarLookDisappear = 2,
  kBarLookDisabled = 3,
  kBarLookEnabled = 4,
  kBarLookNormal = 5,
};

constexpr int kProgressBarParts = 5;

class GProgressBar : public GBaseControl {
 public:
  WString GetClassId() const override;
  void Update() override;
  void Hide() override { SetAnimatorState(kBarLookHide); }
  void SetNormal() override { SetAnimatorState(kBarLookNormal); }
  void SetActive(int) override {}
  void Activate() override {}
  void Press() override {}
  void Disable() override { SetAnimatorState(kBarLookDisabled); }
  void Appear() override { SetAnimatorState(kBarLookShow); }
  void Disappear() override { SetAnimatorState(kBarLookDisappear); }
  int IsHidden() override { return visible_ == 0; }
  int IsNormal() override { return LookIs(kBarLookNormal); }
  int IsActive() override { return 0; }
  int IsPressed() override { return 0; }
  int IsDisabled() override { return enabled_ == 0; }
  int IsAppearDone() override { return LookIs(kBarLookShow); }
  int IsDisappearDone() override { return LookIs(kBarLookDisappear); }
  int Save(OBaseDataset* node) override;
  int Load(OBaseDataset*) override { return 0; }
  void SetState(int16_t) override {}
  void SetVisible(int flag) override;
  void SetEnabled(int flag) override;

  void SetProgress(int32_t value);
  void SetRange(int32_t minimum, int32_t maximum);
  int32_t GetProgress() const;
  int32_t GetMinimum() const;
  int32_t GetMaximum() const;

  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

 private:
  int LookIs(int16_t look) const;
};

class GControlKeys;

class GBaseProgressBarAnimator : public GNoClipAnimator {
 public:
  WString GetClassId() const override;
  int GetFramesLeft() override { return 0; }
  virtual void Rebuild() {}

  void SetRange(int32_t minimum, int32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }
  void SetProgress(int32_t value) { value_ = value; }
  int32_t GetProgress() const { return value_; }
  int32_t GetMinimum() const { return minimum_; }
  int32_t GetMaximum() const { return maximum_; }

 protected:
  int32_t value_ = 0;
  int32_t minimum_ = 0;
  int32_t maximum_ = 0;
  int32_t drawnValue_ = -1;
  int32_t drawnMinimum_ = -1;
  int32_t drawnMaximum_ = -1;
};

struct GBarPoint {
  int16_t x = 0;
  int16_t y = 0;
};

class GStProgressBarAnimator : public GBaseProgressBarAnimator {
 public:
  GStProgressBarAnimator() = default;
  ~GStProgressBarAnimator() override;

  WString GetClassId() const override;
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t state) override;
  void Refresh() override;
  void SetAlpha(int alpha) override;
  int Save(OBaseDataset* node) override;
  void Rebuild() override;

  virtual void SetPartPicture(int part, int picture);
  virtual void SetFlip(int flag) { flip_ = flag; }
  virtual void SetVertical(int flag) { vertical_ = flag; }
  virtual void SetPassedAlpha(uint8_t alpha) { passedAlpha_ = alpha; }
  virtual OClip* GetPart(unsigned index);
  // Reveals the filled part of the bar bitmap at the passed alpha and places the caps.
  virtual void BuildBitmap(OBitmap* bitmap);

  // 1 on success; 0 after an alert when the base picture is missing.
  int Init(OGraphicsResources* resources, int barX, int barY, GBarPoint start, GBarPoint second,
           const int16_t pictures[kProgressBarParts]);

  int16_t GetPicture(int part) const { return part >= 0 && part < kProgressBarParts ? pictures_[part] : -1; }
  OBitmap* GetBarBitmap() const { return bar_; }
  GBarPoint GetCap2() const { return cap2_; }
  GBarPoint GetCap3() const { return cap3_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  // The data-set form: the cfg keys spelled "Pos_x", "Pos_y", "Reg_x1" .. "Reg_y2".
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

  GBarPoint GetStart() const { return start_; }
  GBarPoint GetSecond() const { return second_; }
  GBarPoint GetBarPos() const { return barPos_; }
  uint8_t GetPassedAlpha() const { return passedAlpha_; }
  int32_t GetVertical() const { return vertical_; }
  int32_t GetFlip() const { return flip_; }

 protected:
  // The cfg keys of the standard bar, then Init; derived bars read theirs after.
  int LoadCfgKeys(CfgNode* object, GGlobalBase* globals);

 private:
  // What both forms read, the picture names kept as the look's name; null
  // when the base picture is missing.
  struct Keys {
    WString ids;
    GBarPoint start, second;
    int x = 0, y = 0, minimum = 0, maximum = 0, progress = 0, passedAlpha = 255, vertical = 0, flip = 0;
  };
  static GCAnimator* Make(GGlobalBase* globals, const Keys& keys);
  static Keys ReadKeys(const GControlKeys& keys);
  int Apply(GGlobalBase* globals, const Keys& keys);

  int16_t pictures_[kProgressBarParts] = {-1, -1, -1, -1, -1};
  OClip parts_[kProgressBarParts];
  OGraphicsResources* resources_ = nullptr;
  OBitmap* bar_ = nullptr;
  OBitmap* cap2Picture_ = nullptr;
  OBitmap* cap3Picture_ = nullptr;
  GBarPoint start_;
  GBarPoint second_;
  GBarPoint cap2_;
  GBarPoint cap3_;
  GBarPoint barPos_;
  int16_t barSlot_ = -1;
  uint8_t passedAlpha_ = 255;
  int32_t vertical_ = 0;
  int32_t flip_ = 0;
  WString caption_;
};
