#include "screens/GHowToPlay.h"

#include <cstdio>
#include <new>
#include <string>

#include "controls/GClipStorage.h"
#include "controls/GProgressBar.h"
#include "engine/OClip.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GDialog.h"
#include "particles/GParticleDepot.h"
#include "screens/GGameAnimators.h"
#include "screens/GGlobal.h"
#include "screens/GScreenSupport.h"

namespace {

constexpr int kByEvent = -1;
constexpr int kShadeStep = 25;
constexpr int32_t kForever = 2000000000;

void Show(OClip* c, bool on) {
  if (c) c->visible = on && c->frame >= 0 ? 1 : 0;
}

void Move(OClip* c, int x, int y) {
  if (!c) return;
  c->x = x * 256;
  c->y = y * 256;
}

void StartEffect(GParticleDepot* depot, int effect, const OClip* at, int32_t duration) {
  if (!depot || !at) return;
  if (GParticlesPerformer* p = depot->CreatePerformer(effect)) {
    p->SetPos(static_cast<int16_t>(at->x / 256), static_cast<int16_t>(at->y / 256));
    p->Start(1, duration);
  }
}

}  // namespace

// ---- figures ----

void GHCube::Bind(OClip* clip, OClip* shadow, GParticleDepot* depot) {
  clip_ = clip;
  shadow_ = shadow;
  depot_ = depot;
  for (OClip* c : {clip_, shadow_}) {
    if (!c) continue;
    c->anchor = 1;  // centred
    c->visible = 0;
    c->opacity = c == shadow_ ? 96 : 255;
  }
}

void GHCube::Place(int x, int y) {
  Move(clip_, x, y);
  Move(shadow_, x - 2, y + 2);
}

void GHCube::SetPath(int x0, int y0, int x1, int y1) {
  x0_ = x0;
  y0_ = y0;
  x1_ = x1;
  y1_ = y1;
  Place(x0, y0);
}

void GHCube::SetState(int state) {
  state_ = state;
  frame_ = 0;
  switch (state) {
    case 0:
    case 3:
      Show(clip_, false);
      Show(shadow_, false);
      break;
    case 1:
      Place(x0_, y0_);
      Show(clip_, true);
      Show(shadow_, true);
      if (clip_) clip_->opacity = 255;
      StartEffect(depot_, 42, clip_, 1);
      break;
    case 4:
      Show(clip_, true);
      Show(shadow_, true);
      if (clip_) clip_->opacity = 255;
      break;
    case 5:
      StartEffect(depot_, 3, clip_, 4);
      break;
    default:
      break;
  }
}

void GHCube::Tick() {
  ++frame_;
  switch (state_) {
    case 1: {
      const int f = frame_ > kMoveFrames ? kMoveFrames : frame_;
      Place(x0_ + (x1_ - x0_) * f / kMoveFrames, y0_ + (y1_ - y0_) * f / kMoveFrames);
      if (frame_ >= kMoveFrames) SetState(2);
      break;
    }
    case 5:
      if (clip_) clip_->opacity = static_cast<uint8_t>(255 - 255 * frame_ / kExplodeFrames);
      if (frame_ >= kExplodeFrames) {
        Show(clip_, false);
        Show(shadow_, false);
        SetState(6);
      }
      break;
    case 7:
    case 9:
      if (clip_) clip_->opacity = static_cast<uint8_t>(frame_ % 4 < 2 ? 140 : 255);
      if (frame_ >= kRechargeFrames) {
        if (clip_) clip_->opacity = 255;
        SetState(state_ + 1);
      }
      break;
    default:
      break;
  }
}

void GSwapMouse::Bind(OClip* glow, OClip* mouse, int glowPicture, int mousePicture, int x, int y) {
  glow_ = glow;
  mouse_ = mouse;
  if (glow_) glow_->frame = glowPicture >= 0 ? glowPicture * 256 : kNoFrame;
  if (mouse_) mouse_->frame = mousePicture >= 0 ? mousePicture * 256 : kNoFrame;
  // The mouse picture's corner sits at its point, beside the launcher, not over it.
  for (OClip* c : {glow_, mouse_})
    if (c) c->anchor = 0;
  Move(glow_, x, y);
  Move(mouse_, x, y);
  SetState(0);
}

void GSwapMouse::SetState(int state) {
  state_ = state;
  frame_ = 0;
  Show(mouse_, state != 0);
  Show(glow_, state == 2 || state == 3);
}

void GSwapMouse::Tick() {
  if (state_ != 2 && state_ != 3) return;
  ++frame_;
  if (glow_) glow_->visible = frame_ % 8 < 5 && glow_->frame >= 0 ? 1 : 0;
  if (frame_ >= kGlowFrames) SetState(1);
}

void GHGun::Bind(OClip* gun, OClip* gunShadow, OClip* second, OClip* secondShadow) {
  clips_[0] = gun;
  clips_[1] = gunShadow;
  clips_[2] = second;
  clips_[3] = secondShadow;
  SetUp();
}

void GHGun::Place(int x, int y, bool shot, int tx, int ty) {
  if (shot) {
    ::Show(clips_[0], false);
    ::Show(clips_[1], false);
    Move(clips_[2], tx + 45, ty + 45);
    Move(clips_[3], tx + 43, ty + 47);
    return;
  }
  Move(clips_[0], x, y);
  Move(clips_[1], x - 2, y + 2);
  Move(clips_[2], x + 35, y + 35);
  Move(clips_[3], x + 33, y + 37);
}

void GHGun::SetUp() {
  for (OClip* c : clips_) {
    if (!c) continue;
    c->anchor = 1;
    c->opacity = 255;
  }
}

void GHGun::Show(bool on) {
  for (OClip* c : clips_) ::Show(c, on);
}

void GHUnmovableObj::Bind(OClip* object, OClip* shadow) {
  object_ = object;
  shadow_ = shadow;
  SetUp();
}

void GHUnmovableObj::Place(int x, int y, bool, int, int) {
  Move(object_, x, y);
  Move(shadow_, x - 4, y + 4);
}

void GHUnmovableObj::SetUp() {
  for (OClip* c : {object_, shadow_}) {
    if (!c) continue;
    c->anchor = 1;
    c->opacity = 255;
  }
}

void GHUnmovableObj::Show(bool on) {
  ::Show(object_, on);
  if (shadow_) ::Show(shadow_, on);
}

void GHUnmovableObj::SetFade(int kind) {
  fading_ = kind;
  if (kind == 0 && object_) object_->opacity = 255;
}

void GHUnmovableObj::Tick() {
  if (fading_ != 1 || !object_) return;
  // A slow pulse while the cell burns.
  object_->opacity = static_cast<uint8_t>(object_->opacity > 40 ? object_->opacity - 12 : 255);
}

// ---- scenes ----

void GBaseScene::Init(GHowToPlayWnd* window, GParticleDepot* depot) {
  window_ = window;
  depot_ = depot;
}

void GBaseScene::Start() {
  SetStep(0);
  wait_ = 20;
}

void GBaseScene::SetStep(int step) { step_ = static_cast<int16_t>(step); }

void GBaseScene::OnStepEnd(int step) {
  if (step >= LastStep()) {
    SetStep(0);
    wait_ = 0;
    if (window_) window_->SwitchScene(number_);
    return;
  }
  const int next = step + 1;
  const int wait = WaitOf(next);
  wait_ = wait < 0 ? 0 : wait;
  SetStep(next);
}

void GBaseScene::Tick() {
  const bool event = UpdateObjects();
  if (step_ > 0 && WaitOf(step_) == kByEvent) {
    if (event) OnStepEnd(step_);
    return;
  }
  if (wait_ > 0) --wait_;
  if (wait_ <= 0) OnStepEnd(step_);
}

int GBaseScene::Timing(const char* key) const {
  const GHowToPlayUserData* data = window_ ? window_->GetTimings() : nullptr;
  static const GHowToPlayUserData kDefaults;
  const int v = (data ? data : &kDefaults)->Get(key);
  return v < 0 ? 0 : v;
}

int GBaseScene::Picture(const char* name) const {
  return window_ ? FindPictureQuietly(window_->GetStore(), name) : -1;
}

OClip* GBaseScene::TakeClip(const char* storage, const char* picture) {
  OClip* c = window_ ? window_->TakeClip(storage) : nullptr;
  if (!c) return nullptr;
  const int n = Picture(picture);
  c->frame = n >= 0 ? n * 256 : kNoFrame;
  c->anchor = 1;
  c->visible = 0;
  c->opacity = 255;
  if (n >= 0) SetClipAlphaMode(c, window_->GetStore());
  return c;
}

namespace {

// The shot: the launcher follows the cursor onto the target and fires.
class GScene1 : public GBaseScene {
 public:
  void Init(GHowToPlayWnd* window, GParticleDepot* depot) override {
    GBaseScene::Init(window, depot);
    arrow_ = TakeClip("objTopClips", "HTP_ARR_S1");
    cursor_ = TakeClip("objTopClips", "HOW_CURSOR");
    light_ = TakeClip("objClips", "HTP_GLOW_CUBES1");
    cube_.Bind(TakeClip("objClips", "CUBE_BLUE"), nullptr, depot);
    gun_.Bind(TakeClip("objGunClips", "CUBE_GREEN"), nullptr, TakeClip("objGunClips", "CUBE_PINK"), nullptr);
    mouse_.Bind(TakeClip("objTopClips", "HTP_BTN_GLOW"), TakeClip("objTopClips", "HELP_MOUSE_BTN2"),
                Picture("HTP_BTN_GLOW"), Picture("HELP_MOUSE_BTN2"), 58, 297);
  }
  void Stop() override {
    for (OClip* c : {arrow_, cursor_, light_}) Show(c, false);
    cube_.SetState(0);
    gun_.Show(false);
    mouse_.SetState(0);
  }

 protected:
  int WaitOf(int step) const override {
    static const char* const kKeys[] = {"Scene1.BeginEnd",   "Scene1.ArrowPulse", "Scene1.ArrowPulseEnd",
                                        nullptr,             "Scene1.GunMoveEnd", "Scene1.GunInCell",
                                        "Scene1.GunInCellEnd", nullptr,           "Scene1.ShootEnd"};
    if (step < 1 || step > 9) return 0;
    return kKeys[step - 1] ? Timing(kKeys[step - 1]) : kByEvent;
  }
  int LastStep() const override { return 9; }
  void SetStep(int step) override {
    GBaseScene::SetStep(step);
    switch (step) {
      case 0:
        cube_.SetState(0);
        cx_ = kStartX;
        cy_ = kStartY;
        Move(cursor_, cx_, cy_);
        Show(cursor_, true);
        gun_.Place(cx_, cy_);
        gun_.Show(true);
        mouse_.SetState(1);
        break;
      case 2:
        Show(arrow_, true);
        Move(arrow_, kTargetX - 40, kTargetY - 40);
        arrowAlpha_ = 0;
        arrowRising_ = true;
        break;
      case 3:
        if (arrow_) arrow_->opacity = 255;
        break;
      case 5:
      case 9:
        mouse_.SetState(0);
        Show(arrow_, false);
        break;
      case 6:
        Move(light_, kTargetX, kTargetY);
        Show(light_, true);
        break;
      case 7:
        Show(light_, false);
        mouse_.SetState(2);
        break;
      case 8:
        cube_.SetPath(cx_ + 35, cy_ + 35, kTargetX, kTargetY);
        cube_.SetState(1);
        gun_.Place(cx_, cy_, true, kTargetX - 45, kTargetY - 45);
        break;
      default:
        break;
    }
  }
  bool UpdateObjects() override {
    cube_.Tick();
    mouse_.Tick();
    if (step_ == 2 && arrow_) {
      arrowAlpha_ += arrowRising_ ? 50 : -50;
      if (arrowAlpha_ >= 255) arrowAlpha_ = 255, arrowRising_ = false;
      if (arrowAlpha_ <= 0) arrowAlpha_ = 0, arrowRising_ = true;
      arrow_->opacity = static_cast<uint8_t>(arrowAlpha_);
    }
    if (step_ == 4) {
      cx_ -= 5;
      cy_ -= 5;
      Move(cursor_, cx_, cy_);
      gun_.Place(cx_, cy_);
      return !(cx_ > kTargetX && cy_ > kTargetY);
    }
    return step_ == 8 && cube_.GetState() == 2;
  }

 private:
  static constexpr int kStartX = 199, kStartY = 301, kTargetX = 149, kTargetY = 251;
  OClip* arrow_ = nullptr;
  OClip* cursor_ = nullptr;
  OClip* light_ = nullptr;
  GHCube cube_;
  GHGun gun_;
  GSwapMouse mouse_;
  int cx_ = kStartX, cy_ = kStartY;
  int arrowAlpha_ = 0;
  bool arrowRising_ = true;
};

// A group of three explodes once the third cube joins it.
class GScene2 : public GBaseScene {
 public:
  void Init(GHowToPlayWnd* window, GParticleDepot* depot) override {
    GBaseScene::Init(window, depot);
    glow_ = TakeClip("objClips", "HTP_GLOW_CUBES3");
    for (int i = 0; i < 3; ++i)
      cubes_[i].Bind(TakeClip("objClips", "CUBE_YELLOW"), nullptr, depot);
  }
  void Stop() override {
    Show(glow_, false);
    for (GHCube& c : cubes_) c.SetState(0);
  }

 protected:
  int WaitOf(int step) const override {
    static const char* const kKeys[] = {"Scene2.BeginEnd", nullptr, "Scene2.CubeMoveEnd", "Scene2.Border",
                                        "Scene2.BorderEnd", "Scene2.Explode", "Scene2.ExplodeEnd"};
    if (step < 1 || step > 7) return 0;
    return kKeys[step - 1] ? Timing(kKeys[step - 1]) : kByEvent;
  }
  int LastStep() const override { return 7; }
  void SetStep(int step) override {
    GBaseScene::SetStep(step);
    switch (step) {
      case 0:
        Show(glow_, false);
        cubes_[0].SetPath(400, 180, 400, 300);
        cubes_[0].SetState(0);
        for (int i = 1; i < 3; ++i) {
          cubes_[i].SetPath(400 + 45 * i, 300, 400 + 45 * i, 300);
          cubes_[i].SetState(4);
        }
        break;
      case 2:
        cubes_[0].SetState(1);
        break;
      case 4:
        Move(glow_, 445, 300);
        Show(glow_, true);
        break;
      case 5:
        Show(glow_, false);
        break;
      case 6:
        for (GHCube& c : cubes_) c.SetState(5);
        break;
      default:
        break;
    }
  }
  bool UpdateObjects() override {
    for (GHCube& c : cubes_) c.Tick();
    return step_ == 2 && cubes_[0].GetState() == 2;
  }

 private:
  OClip* glow_ = nullptr;
  GHCube cubes_[3];
};

// A group on a target cell burns it.
class GScene3 : public GBaseScene {
 public:
  void InitWithText(GHowToPlayWnd* window, GBaseControl* text) {
    GBaseScene::Init(window, nullptr);
    text_ = text;
    glow_ = TakeClip("objClips", "HTP_GLOW_CUBES1");
    // The target cell of the cubes' colour (orange), as the board shows it.
    cell_.Bind(TakeClip("objClips", "CELL_COLOR_4"), nullptr);
    for (int i = 0; i < 4; ++i)
      cubes_[i].Bind(TakeClip("objClips", "CUBE_ORANGE"), nullptr, nullptr);
  }
  void SetDepot(GParticleDepot* depot) { depot_ = depot; }
  void Stop() override {
    if (rune_) rune_->Stop();
    rune_ = nullptr;
    Show(glow_, false);
    cell_.Show(false);
    for (GHCube& c : cubes_) c.SetState(0);
    if (text_) text_->Hide();
  }

 protected:
  int WaitOf(int step) const override {
    static const char* const kKeys[] = {
        "Scene3.BeginEnd",     "Scene3.Border",      "Scene3.BorderEnd",      nullptr,
        "Scene3.CubeMoveEnd1", nullptr,              "Scene3.CubeMoveEnd2",   nullptr,
        "Scene3.CubeMoveEnd3", nullptr,              "Scene3.CubeMoveEnd4",   "Scene3.Explode",
        "Scene3.ExplodeEnd",   "Scene3.PulseCell",   "Scene3.ExplodeCell",    "Scene3.ExplodeCellEnd"};
    if (step < 1 || step > 16) return 0;
    return kKeys[step - 1] ? Timing(kKeys[step - 1]) : kByEvent;
  }
  int LastStep() const override { return 16; }
  void SetStep(int step) override {
    GBaseScene::SetStep(step);
    static const int kSpots[4][2] = {{355, 255}, {400, 255}, {355, 300}, {400, 300}};
    switch (step) {
      case 0:
        for (int i = 0; i < 4; ++i) {
          cubes_[i].SetPath(kSpots[i][0], 120, kSpots[i][0], kSpots[i][1]);
          cubes_[i].SetState(0);
        }
        cell_.Place(kCellX, kCellY);
        cell_.SetFade(0);
        cell_.Show(true);
        Show(glow_, false);
        if (text_) text_->SetNormal();
        break;
      case 2:
        Move(glow_, 378, 278);
        Show(glow_, true);
        break;
      case 3:
        Show(glow_, false);
        break;
      case 4:
      case 6:
      case 8:
      case 10:
        cubes_[(step - 4) / 2].SetState(1);
        break;
      case 12:
        for (GHCube& c : cubes_) c.SetState(5);
        break;
      case 14:
        cell_.SetFade(1);
        break;
      case 15:
        cell_.Show(false);
        if (depot_) {
          OClip at;
          at.x = kCellX * 256;
          at.y = kCellY * 256;
          StartEffect(depot_, 23, &at, kForever);
        }
        break;
      case 16:
        FlyRune();
        break;
      default:
        break;
    }
  }
  bool UpdateObjects() override {
    for (GHCube& c : cubes_) c.Tick();
    cell_.Tick();
    if (rune_ && runeShape_ >= 0) {
      for (GParticle* p : rune_->GetLive()) p->clip.frame = (runeShape_ + 2) * 256;
    }
    if (step_ == 4 || step_ == 6 || step_ == 8 || step_ == 10) return cubes_[(step_ - 4) / 2].GetState() == 2;
    return false;
  }

 private:
  // The burnt cell's rune flies to the text about the targets, as on the
  // board it flies to the targets display; its flight ends there.
  void FlyRune() {
    rune_ = depot_ ? depot_->CreatePerformer(49) : nullptr;
    if (!rune_) return;
    int tx = kCellX, ty = kCellY - 150;
    if (text_ && text_->GetAnimator()) {
      const ORect r = text_->GetAnimator()->GetRect();
      tx = (r.left + r.right) / 2;
      ty = (r.top + r.bottom) / 2;
    }
    rune_->SetPos(kCellX, kCellY);
    rune_->SetCurvedTrack(0, 0, tx - kCellX, ty - kCellY);
    rune_->Start(1, kForever);
    runeShape_ = Picture("FX_ColShape_1");
  }

  // The last cube of the group lands on the target cell.
  static constexpr int kCellX = 400, kCellY = 300;
  GParticlesPerformer* rune_ = nullptr;
  int runeShape_ = -1;
  GBaseControl* text_ = nullptr;
  OClip* glow_ = nullptr;
  GHUnmovableObj cell_;
  GHCube cubes_[4];
};

// The right mouse button swaps the launcher's two cubes.
class GScene4 : public GBaseScene {
 public:
  void Init(GHowToPlayWnd* window, GParticleDepot* depot) override {
    GBaseScene::Init(window, depot);
    cubes_[0].Bind(TakeClip("objGunClips", "CUBE_BLUE"), nullptr, depot);
    cubes_[1].Bind(TakeClip("objGunClips", "CUBE_PINK"), nullptr, depot);
    mouse_.Bind(TakeClip("objTopClips", "HTP_BTN_GLOW"), TakeClip("objTopClips", "HELP_MOUSE_BTN1"),
                Picture("HTP_BTN_GLOW"), Picture("HELP_MOUSE_BTN1"), 58, 297);
  }
  void Stop() override {
    for (GHCube& c : cubes_) c.SetState(0);
    mouse_.SetState(0);
  }

 protected:
  int WaitOf(int step) const override {
    static const char* const kKeys[] = {"Scene4.BeginEnd",  "Scene4.PressMouseBtn", "Scene4.PressMouseBtnEnd",
                                        "Scene4.Move1",     "Scene4.Move2",         "Scene4.PressMouseBtn",
                                        "Scene4.PressMouseBtnEnd", "Scene4.MoveEnd1", "Scene4.MoveEnd2"};
    if (step < 1 || step > 9) return 0;
    return Timing(kKeys[step - 1]);
  }
  int LastStep() const override { return 9; }
  void SetStep(int step) override {
    GBaseScene::SetStep(step);
    switch (step) {
      case 0:
        cubes_[0].SetPath(kGunX, kGunY, kGunX, kGunY);
        cubes_[1].SetPath(kGunX + 35, kGunY + 35, kGunX + 35, kGunY + 35);
        for (GHCube& c : cubes_) c.SetState(4);
        mouse_.SetState(1);
        break;
      case 2:
      case 6:
        mouse_.SetState(3);
        break;
      case 4:
        cubes_[1].SetPath(kGunX + 35, kGunY + 35, kGunX + 35, kGunY + 35);
        for (GHCube& c : cubes_) c.SetState(7);
        break;
      case 8:
        for (GHCube& c : cubes_) c.SetState(9);
        break;
      case 5:
      case 9:
        mouse_.SetState(0);
        break;
      default:
        break;
    }
  }
  bool UpdateObjects() override {
    for (GHCube& c : cubes_) c.Tick();
    mouse_.Tick();
    return false;
  }

 private:
  // The launcher stands where it starts in the first scene, beside the mouse.
  static constexpr int kGunX = 199, kGunY = 301;
  GHCube cubes_[2];
  GSwapMouse mouse_;
};

// The timed mode's bar runs down and flashes.
class GScene5 : public GBaseScene {
 public:
  void SetBar(GBaseControl* bar) { bar_ = bar; }
  void Stop() override {
    if (auto* look = Bar()) look->SetFlash(false);
    if (bar_) bar_->Hide();
  }

 protected:
  GFlashProgressBarAnimator* Bar() const {
    return bar_ ? dynamic_cast<GFlashProgressBarAnimator*>(bar_->GetAnimator()) : nullptr;
  }
  void SetProgress(int v) {
    if (auto* look = bar_ ? dynamic_cast<GBaseProgressBarAnimator*>(bar_->GetAnimator()) : nullptr) {
      look->SetProgress(v);
      look->Rebuild();
    }
    value_ = v;
  }
  int WaitOf(int step) const override {
    if (step == 1) return Timing("Scene5.BeforeGame");
    if (step == 2) return kByEvent;
    if (step == 3) return Timing("Scene5.Failed");
    return 0;
  }
  int LastStep() const override { return 3; }
  void SetStep(int step) override {
    GBaseScene::SetStep(step);
    if (bar_ && step == 0) bar_->SetNormal();
    if (bar_ && step == 0) SetProgress(100);
    if (step == 1) SetProgress(100);
    if (step == 2) {
      if (auto* look = Bar()) look->SetFlash(false);
      draining_ = true;
    }
    if (step == 3) flashCount_ = 0;
  }
  bool UpdateObjects() override {
    if (step_ == 2) {
      if (draining_ && value_ > 10) {
        SetProgress(value_ - 1);
        return false;
      }
      // At 10 the bar waits before it fails.
      if (draining_) {
        draining_ = false;
        pause_ = Timing("Scene5.BeforeFail");
      }
      return --pause_ <= 0;
    }
    if (step_ == 3) {
      if (auto* look = Bar()) {
        if (!look->IsFlashing()) look->SetFlash(true);
        look->Refresh();
      }
    }
    return false;
  }

 private:
  GBaseControl* bar_ = nullptr;
  int value_ = 0;
  bool draining_ = false;
  int pause_ = 0;
  int flashCount_ = 0;
};

}  // namespace

// ---- window ----

GHowToPlayWnd::GHowToPlayWnd() {
  scenes_[0] = new (std::nothrow) GScene1;
  scenes_[1] = new (std::nothrow) GScene2;
  scenes_[2] = new (std::nothrow) GScene3;
  scenes_[3] = new (std::nothrow) GScene4;
  scenes_[4] = new (std::nothrow) GScene5;
  for (int i = 0; i < kScenes; ++i)
    if (scenes_[i]) scenes_[i]->SetNumber(i + 1);
}

GHowToPlayWnd::~GHowToPlayWnd() {
  for (GBaseScene*& s : scenes_) {
    delete s;
    s = nullptr;
  }
}

int GHowToPlayWnd::NextScene(int finished) {
  switch (finished) {
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
      return 5;
    case 5:
      return 4;
    default:
      return 1;
  }
}

const GHowToPlayUserData* GHowToPlayWnd::GetTimings() const {
  return context_ ? dynamic_cast<const GHowToPlayUserData*>(context_->userData) : nullptr;
}

OGraphicsResources* GHowToPlayWnd::GetStore() const {
  GGlobalBase* g = owner_ ? owner_->GetGlobals() : nullptr;
  return g ? g->GetGraphicsResources() : nullptr;
}

GBaseControl* GHowToPlayWnd::GetControl(const char* name) const { return screen::Find(context_, name); }

OClip* GHowToPlayWnd::TakeClip(const char* storage) {
  for (Storage& s : storages_) {
    if (std::string(s.name) != storage || !s.look) continue;
    OClip* c = s.look->GetClipAt(static_cast<int16_t>(s.handed));
    if (c) ++s.handed;
    return c;
  }
  return nullptr;
}

int GHowToPlayWnd::OnBeginState() {
  if (!built_) {
    built_ = true;
    for (Storage& s : storages_) {
      GBaseControl* c = GetControl(s.name);
      s.look = c ? dynamic_cast<GClipStorageAnimator*>(c->GetAnimator()) : nullptr;
    }
    for (int k : {0, 3}) {
      if (!storages_[k].look) continue;
      for (int16_t i = 0; i < storages_[k].look->GetClipCount(); ++i)
        if (OClip* c = storages_[k].look->GetClipAt(i)) c->kind = 3;
    }
    char name[24];
    for (int i = 0; i < kScenes; ++i) {
      std::snprintf(name, sizeof name, "shdScene%d", i + 1);
      shades_[i] = GetControl(name);
    }
    GGlobal* g = screen::GlobalsOf(owner_);
    GParticleDepot* depot = g ? g->GetInterfaceParticles() : nullptr;
    for (int i : {0, 1, 3, 4})
      if (scenes_[i]) scenes_[i]->Init(this, depot);
    if (auto* s3 = static_cast<GScene3*>(scenes_[2])) {
      s3->InitWithText(this, GetControl("lblTargetsText"));
      s3->SetDepot(depot);
    }
    if (auto* s5 = static_cast<GScene5*>(scenes_[4])) s5->SetBar(GetControl("pbTime"));
  }
  GDialogNormalState::OnBeginState();
  current_ = 1;
  reveal_ = 0;
  cover_ = -1;
  // Only the first scene's shade lies over the stage; it fades away first.
  for (int i = 1; i < kScenes; ++i)
    if (shades_[i]) shades_[i]->Hide();
  // The text and the time bar belong to their own scenes.
  for (const char* name : {"lblTargetsText", "pbTime"})
    if (GBaseControl* c = GetControl(name)) c->Hide();
  SetPhase(0);
  return 1;
}

int GHowToPlayWnd::OnEndState(int) {
  for (GBaseScene* s : scenes_)
    if (s) s->Stop();
  return 0;
}

void GHowToPlayWnd::SwitchScene(int finished) {
  cover_ = static_cast<int16_t>(finished - 1);
  current_ = NextScene(finished);
  reveal_ = static_cast<int16_t>(current_ - 1);
  SetPhase(0);
}

void GHowToPlayWnd::SetPhase(int phase) {
  phase_ = static_cast<int16_t>(phase);
  GBaseControl* cover = cover_ >= 0 ? shades_[cover_] : nullptr;
  GBaseControl* reveal = reveal_ >= 0 ? shades_[reveal_] : nullptr;
  switch (phase) {
    case 0:
      if (!cover) return SetPhase(1);
      shadeAlpha_ = 0;
      cover->SetNormal();
      if (cover->GetAnimator()) cover->GetAnimator()->SetAlpha(0);
      break;
    case 1:
      if (!reveal) return SetPhase(2);
      shadeAlpha_ = 255;
      reveal->SetNormal();
      if (reveal->GetAnimator()) reveal->GetAnimator()->SetAlpha(255);
      break;
    case 2:
      if (GBaseScene* s = GetScene(current_)) s->Start();
      break;
    default:
      break;
  }
}

int GHowToPlayWnd::OnUpdate() {
  GBaseControl* cover = cover_ >= 0 ? shades_[cover_] : nullptr;
  GBaseControl* reveal = reveal_ >= 0 ? shades_[reveal_] : nullptr;
  switch (phase_) {
    case 0:
      shadeAlpha_ = static_cast<int16_t>(shadeAlpha_ + kShadeStep > 255 ? 255 : shadeAlpha_ + kShadeStep);
      if (cover && cover->GetAnimator()) cover->GetAnimator()->SetAlpha(shadeAlpha_);
      if (shadeAlpha_ >= 255 || !cover) {
        // The old scene is gone under its shade.
        if (GBaseScene* s = GetScene(cover_ + 1)) s->Stop();
        if (cover) cover->Hide();
        SetPhase(1);
      }
      break;
    case 1:
      shadeAlpha_ = static_cast<int16_t>(shadeAlpha_ - kShadeStep < 0 ? 0 : shadeAlpha_ - kShadeStep);
      if (reveal && reveal->GetAnimator()) reveal->GetAnimator()->SetAlpha(shadeAlpha_);
      if (shadeAlpha_ <= 0 || !reveal) {
        if (reveal) reveal->Hide();
        SetPhase(2);
      }
      break;
    case 2:
      if (GBaseScene* s = GetScene(current_)) s->Tick();
      break;
    default:
      break;
  }
  return GDialogNormalState::OnUpdate();
}
