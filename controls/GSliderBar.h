#pragma once
// A horizontal or vertical slider: the player drags a thumb along a picture,
// or moves it with the keys, to choose a whole number in a range. The control
// keeps the value and the mouse handling; the animator keeps the geometry (the
// track the thumb's centre runs on) and the pictures.
#include <cstdint>
#include <vector>

#include "controls/GSimpleLookAnimator.h"
#include "engine/OClip.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"

class CfgNode;
class GGlobalBase;

struct GSliderPoint {
  int16_t x = 0;
  int16_t y = 0;
};

// Animator states the slider hands out.
enum : int16_t {
  kSliderShown = 1,
  kSliderHidden = 2,
  kSliderDragging = 3,
  kSliderReleased = 4,
  kSliderHovered = 5,
  kSliderLeft = 6,
  kSliderDisabled = 7,
  kSliderEnabled = 8,
  kSliderThumbMovedHeld = 9,
  kSliderThumbMoved = 10,
};

class GControlKeys;

class GBaseSliderBarAnimator : public GNoClipAnimator {
 public:
  WString GetClassId() const override;
  int GetFramesLeft() override { return 1; }

  virtual int16_t GetTrackStart() const { return trackStart_; }
  virtual int16_t GetTrackEnd() const { return trackEnd_; }
  virtual void MoveThumb(GSliderPoint point, int flag) { MoveThumbTo(point.x, point.y, flag); }
  virtual void MoveThumbTo(int x, int y, int flag) = 0;

  bool IsVertical() const { return orientation_ != 0; }
  void SetOrientation(int16_t orientation) { orientation_ = orientation; }
  void SetDoubleBackground(int16_t flag) { doubleBackground_ = flag; }
  // Lets the slider's state changes through (or holds them) while set.
  void SetLock(GBaseControl* owner) { owner_ = owner; }

 protected:
  int16_t orientation_ = 0;
  int16_t doubleBackground_ = 0;
  int16_t trackStart_ = 0;
  int16_t trackEnd_ = 0;
};

class GStSliderBarAnimator : public GBaseSliderBarAnimator {
 public:
  GStSliderBarAnimator() = default;
  // Frees the second background with its bitmap slot.
  ~GStSliderBarAnimator() override;

  static GCAnimator* Create(CfgNode* node, GGlobalBase* globals, GBaseControl* control);
  // The data-set form: "ID", "Orientation", "delta_min", "delta_max",
  // "DoubleBackground", the region and the position.
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

  WString GetClassId() const override;
  int Init(GGlobalBase* globals, int background, int thumb, int backgroundHover, int thumbHover, int deltaStart,
           int deltaEnd);
  void MoveThumbTo(int x, int y, int flag) override;
  void SetPos(int x, int y) override;
  void SetCenterPos(int x, int y) override;
  void SetAlpha(int alpha) override;
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t state) override;
  int Save(OBaseDataset* node) override;

  int16_t GetDeltaStart() const { return deltaStart_; }
  int16_t GetDeltaEnd() const { return deltaEnd_; }
  int16_t GetDoubleBackground() const { return doubleBackground_; }
  int16_t GetOrientation() const { return orientation_; }
  GSliderPoint GetThumbPoint() const { return thumbPoint_; }
  const OClip& GetBackgroundClip() const { return background_; }
  const OClip& GetThumbClip() const { return thumb_; }
  OClip* GetSecondBackgroundClip() const { return second_; }
  int GetSecondSlot() const { return secondSlot_; }

 private:
  // The pictures named in the id list (kept as the look's name), the
  // orientation, the deltas and the second background, then the placement.
  static GStSliderBarAnimator* Make(GGlobalBase* globals, const WString& ids, int orientation, int deltaMin,
                                    int deltaMax, int doubleBackground, int x, int y, const ORect& region);
  // Puts the second background back: hidden, its transparency restored.
  void ResetSecond();
  // Only the transparency, leaving it shown or hidden.
  void RestoreSecondAlpha();
  // Makes the second background opaque up to the thumb; shown or hidden as it was.
  void FillSecond();
  void MoveThumbClip();

  int16_t deltaStart_ = 0;
  int16_t deltaEnd_ = 0;
  int16_t backgroundLength_ = 0;
  GSliderPoint thumbPoint_;
  int16_t halfThickness_ = 0;
  int16_t centring_ = 0;
  GGlobalBase* globals_ = nullptr;
  OClip* second_ = nullptr;
  OClip background_;
  OClip thumb_;
  int16_t pictures_[4] = {-1, -1, -1, -1};  // background, thumb, hovered background, hovered thumb
  int32_t secondActive_ = 0;
  int secondSlot_ = -1;
  std::vector<uint8_t> savedAlpha_;
  WString caption_;
};

class GSliderBar : public GBaseControl {
 public:
  GSliderBar();

  static GBaseControl* CreateFromCfg(CfgNode* node, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

  WString GetClassId() const override;
  void Update() override;
  void Hide() override { SetVisible(0); }
  void SetNormal() override;
  void SetActive(int flag) override;
  void Activate() override { SetActive(1); }
  void Press() override { SetState(2); }
  void Disable() override { SetEnabled(0); }
  void Appear() override { SetAnimatorState(kSliderShown); }
  void Disappear() override { SetAnimatorState(kSliderHidden); }
  int IsHidden() override { return visible_ ? 0 : 1; }
  int IsNormal() override { return state_ == 1; }
  int IsActive() override { return active_ == 1; }
  int IsPressed() override { return state_ == 2; }
  int IsDisabled() override { return enabled_ ? 0 : 1; }
  int IsAppearDone() override;
  int IsDisappearDone() override;
  int OnKeyDown(int key) override;
  int OnKeyUp(int) override { return 0; }
  int OnLButtonDown(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  int Load(OBaseDataset*) override { return 0; }
  int Save(OBaseDataset* node) override;
  void SetState(int16_t state) override;
  void SetVisible(int flag) override;
  void SetEnabled(int flag) override;

  virtual void SetPosition(int v);
  virtual int16_t GetPosition() const { return position_; }
  virtual void SetRange(int minimum, int maximum);
  virtual int16_t GetMinimum() const { return minimum_; }
  virtual int16_t GetMaximum() const { return maximum_; }
  virtual void SetSteps(int step, int bigStep);
  virtual int16_t GetStep() const { return step_; }
  virtual int16_t GetBigStep() const { return bigStep_; }
  virtual void SetTrackBarStyle(int flag) { trackBarStyle_ = flag; }
  virtual int GetTrackBarStyle() const { return trackBarStyle_; }
  // Sets the value from a screen point on the track; returns the value.
  virtual int16_t PointToValue(int x, int y);
  // The screen point of a value on the track.
  virtual GSliderPoint ValueToPoint(int value);
  // Clamps and stores; the owner hears of a change.
  virtual void SetValue(int v);

  void SetFixedPosition(int flag) { fixedPosition_ = flag; }
  int GetFixedPosition() const { return fixedPosition_; }
  int GetHover() const { return hover_; }

 private:
  GBaseSliderBarAnimator* Slider() const;
  void ReadKeys(const GControlKeys& keys);

  int32_t fixedPosition_ = 0;
  int32_t hover_ = 0;
  int32_t trackBarStyle_ = 0;
  int16_t position_ = 0;
  int16_t minimum_ = 0;
  int16_t maximum_ = 100;
  int16_t step_ = 1;
  int16_t bigStep_ = 10;
};
