#pragma once
// The launcher's visual: follows the pointer, draws the queue of cubes beside
// it (the front cube and up to two behind), moves the front cube onto the
// hovered board cell with a target marker there, shows the hint label in hint
// mode, and flies returning cubes back into the launcher.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/GGun.h"

class GCell;
class GCube;
class GVisualSpace;
class OClip;

// Visual states of the launcher.
enum GVGunState : int {
  kVGunReady = 0,
  kVGunShooting = 2,
  kVGunHoverOn = 3,
  kVGunHoverOff = 4,
  kVGunOverCell = 6,
  kVGunBackAtPointer = 7,
  kVGunHint = 8,
  kVGunHoverOffQuiet = 9,
  kVGunBackToReady = 10,
};

class GVGun : public GGunVisual {
 public:
  // Told when a returning cube has landed at the launcher's front: the game
  // hears of it and the target cells of its colour flash.
  using ArrivalHook = std::function<void(GCube* cube)>;

  GVGun() = default;
  ~GVGun() override = default;

  // The hint clip (showing "LBL_HINT") and the marker clip may be none.
  void Setup(GVisualSpace* space, OClip* hintClip, OClip* markerClip, ArrivalHook arrival);
  const OClip* GetMarkerClip() const { return marker_; }

  int Init(std::vector<GCube*>* queue, std::vector<GFlight>* flights) override;
  void SetState(int state) override;
  void Refresh() override { RebuildClips(); }
  bool AllowsSecondCube() const override { return true; }
  bool LiftsFront() const override { return overBoard_ != 0; }
  void GetReturnPoint(float& x, float& y) const override {
    x = static_cast<float>(pointerX_);
    y = static_cast<float>(pointerY_);
  }

  void MoveTo(float x, float y);
  void SetHover(int flag);
  // 1 unless shooting; 0 also when the launcher holds no cube. While
  // shooting the launcher only notes the hover and follows it when the shot
  // has ended.
  int HoverCell(GCell* cell);
  void Layout();
  void RebuildClips();
  void Update();

  int GetState() const { return state_; }
  int IsOverBoard() const { return overBoard_; }
  int GetHover() const { return hover_; }
  void GetAim(float& x, float& y) const {
    x = aimX_;
    y = aimY_;
  }
  void GetPointer(int& x, int& y) const {
    x = pointerX_;
    y = pointerY_;
  }

 private:
  GCube* Front() const;
  // The cubes past those in sight wait unseen.
  void HideUnshown();
  // The front cube onto the aim point with the marker, or back to the pointer.
  void OntoAim();
  void BackToPointer();
  // Where the pointer went while the shot flew, the launcher goes as it ends.
  void FollowAfterShot();

  enum AfterShot : int { kAfterShotStay, kAfterShotOntoAim, kAfterShotToPointer };

  int state_ = kVGunReady;
  int afterShot_ = kAfterShotStay;
  float frontX_ = 0, frontY_ = 0;
  float aimX_ = 0, aimY_ = 0;
  std::vector<GCube*>* queue_ = nullptr;
  std::vector<GFlight>* flights_ = nullptr;
  int pointerX_ = 0, pointerY_ = 0;
  int placed_ = 0;  // the queue has been laid out at the pointer since Init
  int overBoard_ = 0;
  int hover_ = 1;
  OClip* hint_ = nullptr;
  OClip* marker_ = nullptr;
  GVisualSpace* space_ = nullptr;
  ArrivalHook arrival_;
};
