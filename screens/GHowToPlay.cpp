/*
 * Plays the how-to-play dialog as an endless loop of five short scenes built from pooled clips.
 * The window takes clips from named clip storages and hands them to each scene's figures: cubes,
 * launcher, mouse and board cells. On every update it either fades a shade between scenes or ticks
 * the current scene. A scene walks through numbered steps: SetStep arranges the figures for a
 * step, UpdateObjects moves them and reports an awaited event, and Tick ends the step after its
 * timing or on that event. After its last step a scene asks the window to switch to the next one.
 * Clip positions are in 1/256 pixel, so pixel coordinates are multiplied by 256 throughout.
 */
#include "screens/GHowToPlay.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "controls/GClipStorage.h"
#include "controls/GProgressBar.h"
#include "engine/OClip.h"
#include "engine/OGraphicsResources.h"
#include "app/OLogFile.h"
#include "game/GGameResources.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GDialog.h"
#include "particles/GParticleDepot.h"
#include "screens/GGameAnimators.h"
#include "screens/GGlobal.h"
#include "screens/GScreenSupport.h"

namespace {

// A step whose wait is kByEvent ends on an event reported by UpdateObjects, not after a count of
// ticks. Timing never returns a negative value, so a timed wait cannot be mistaken for this.
constexpr int kByEvent = -1;
// Shade opacity changes by this much per update, so a fade from 0 to 255 takes 11 updates: ten
// steps reach 250 and the eleventh is clamped.
constexpr int kShadeStep = 25;
// Used as the duration of effects that the scene itself terminates in Stop.
constexpr int32_t kForever = 2000000000;

void Show(OClip* c, bool on) {
  // A clip with a negative frame stays hidden even when it is asked to show.
  if (c) c->visible = on && c->frame >= 0 ? 1 : 0;
}

void Move(OClip* c, int x, int y) {
  if (!c) return;
  // Clip coordinates are in 1/256 pixel.
  c->x = x * 256;
  c->y = y * 256;
}

bool HasLabel(const GAnimator& a, const char* label) {
  // This is a prefix match, so a key frame labelled stMoveEnd also counts for stMove.
  for (int i = 0; i < a.GetKeyFrameCount(); ++i)
    if (a.GetKeyFrame(i)->LabelStartsWith(label)) return true;
  return false;
}

}  // namespace

// ---- figures ----

void GHCube::Bind(OClip* clip, OClip* shadow, GParticleDepot* depot) {
  clip_ = clip;
  shadow_ = shadow;
  depot_ = depot;
  // The animation drives the cube's clip and reports its key frames back to this cube. Both clips
  // start centred, hidden and opaque.
  animation_.SetListener(this);
  animation_.SetTarget(clip_);
  for (OClip* c : {clip_, shadow_}) {
    if (!c) continue;
    c->anchor = 1;  // centred
    c->visible = 0;
    c->opacity = 255;
  }
}

void GHCube::SetPicture(int16_t picture, int16_t shadowPicture) {
  animation_.SetBaseBitmap(picture);
  // Pictures are stored as frames scaled by 256; a negative shadow picture leaves the shadow with
  // no frame.
  if (shadow_) shadow_->frame = shadowPicture >= 0 ? shadowPicture * 256 : kNoFrame;
}

void GHCube::SetPos(int x, int y) {
  // A cube at rest moves with its place; a playing one takes it up on its next frame.
  if (clip_ && animation_.GetState() == kAnimStopped) {
    // Example: a cube at rest at (150,300) given SetPos(200,300) moves its clip 50*256 units
    // right. The animation offset below places its frames relative to the new point.
    clip_->x += (x - x_) * 256;
    clip_->y += (y - y_) * 256;
  }
  x_ = x;
  y_ = y;
  animation_.SetOffset(x * 256, y * 256);
}

void GHCube::StartEffect(int number, int32_t duration) {
  // Without a depot or a clip there is no effect; the performer starts at the clip's whole-pixel
  // position.
  effect_ = depot_ && clip_ ? depot_->CreatePerformer(number) : nullptr;
  if (!effect_) return;
  effect_->SetPos(static_cast<int16_t>(clip_->x / 256), static_cast<int16_t>(clip_->y / 256));
  effect_->Start(1, duration);
}

void GHCube::SetState(int state) {
  // The effect of the state left ends with it, sparks and all.
  if (effect_) effect_->Terminate();
  effect_ = nullptr;
  state_ = state;
  // Each played state jumps to its label and restarts the animation from there.
  const auto play = [this](const char* label) {
    animation_.MoveToLabel(label);
    animation_.Reset(0);
  };
  // Without its animation a state that waits for one ends at once, so that
  // the scene never waits for an end that cannot come.
  static const int kEndOf[] = {-1, 2, -1, -1, -1, 6, -1, 8, -1, 10};
  static const char* const kLabelOf[] = {nullptr, "stMove", nullptr, nullptr, nullptr, "stExplode", nullptr,
                                         "stRecharge1", nullptr, "stRecharge2"};
  // kLabelOf gives the label each animated state needs and kEndOf the state it ends in. Example:
  // state 5 without stExplode holds the animation still and goes straight to 6. State 6 needs no
  // label, so the recursion stops there.
  if (state >= 0 && state < 10 && kLabelOf[state] && !HasLabel(animation_, kLabelOf[state])) {
    animation_.Reset(1);
    SetState(kEndOf[state]);
    return;
  }
  switch (state) {
    case 0:
    case 3:
      play("stHideEnd");
      // States 0 and 3 are hidden, and Tick keeps them (and 6) hidden.
      Show(clip_, false);
      break;
    case 1:
      play("stMove");
      StartEffect(42, 1);
      break;
    case 4:
      play("stNormal");
      break;
    case 5:
      play("stExplode");
      StartEffect(3, 4);
      break;
    case 7:
      play("stRecharge1");
      break;
    case 9:
      play("stRecharge2");
      break;
    default:
      break;
  }
  // Every state change places the shadow again, so it follows a cube that jumped.
  PlaceShadow();
}

void GHCube::PlaceShadow() {
  if (!clip_ || !shadow_) return;
  // The shadow sits 3 pixels left of and 3 below the cube, with the cube's opacity and visibility.
  shadow_->x = clip_->x - 3 * 256;
  shadow_->y = clip_->y + 3 * 256;
  shadow_->opacity = clip_->opacity;
  Show(shadow_, clip_->visible != 0);
}

void GHCube::OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int) {
  if (animator != &animation_) return;
  static const struct {
    const char* label;
    int state;
  } kEnds[] = {{"stMoveEnd", 2}, {"stExplodeEnd", 6}, {"stRechargeEnd1", 8}, {"stRechargeEnd2", 10}};
  // An end label puts the cube in its end state: 2, 6, 8 or 10. The scenes' UpdateObjects wait for
  // these, for example state 2 for a finished move.
  for (const auto& e : kEnds)
    if (keyFrame.LabelEquals(e.label)) SetState(e.state);
}

void GHCube::Tick() {
  animation_.Tick();
  // Hidden states stay hidden whatever their frames show.
  if (state_ == 0 || state_ == 3 || state_ == 6) Show(clip_, false);
  PlaceShadow();
  if (!effect_) return;
  // A spent effect goes back to the depot, which may hand it to another cube.
  if (!effect_->IsEmitting() && effect_->IsEmpty()) {
    effect_ = nullptr;
    return;
  }
  // A live effect follows the cube's clip on every tick.
  if (clip_) effect_->SetPos(static_cast<int16_t>(clip_->x / 256), static_cast<int16_t>(clip_->y / 256));
}

void GSwapMouse::Bind(OClip* glow, OClip* mouse, int glowPicture, int mousePicture, int x, int y, int glowDx) {
  glow_ = glow;
  mouse_ = mouse;
  animation_.SetListener(this);
  animation_.SetTarget(glow_);
  if (glowPicture >= 0) animation_.SetBaseBitmap(static_cast<int16_t>(glowPicture));
  // A negative mouse picture leaves the mouse clip with no frame.
  if (mouse_) mouse_->frame = mousePicture >= 0 ? mousePicture * 256 : kNoFrame;
  // The mouse picture's corner sits at its point, beside the launcher, not over it.
  for (OClip* c : {glow_, mouse_})
    if (c) c->anchor = 0;
  // The glow's frames are relative to its place.
  animation_.SetOffset((x + glowDx) * 256, y * 256);
  // The glow stands glowDx pixels right of the mouse picture's corner.
  Move(glow_, x + glowDx, y);
  Move(mouse_, x, y);
  // The mouse starts hidden.
  SetState(0);
}

void GSwapMouse::SetState(int state) {
  state_ = state;
  // State 0 hides the mouse and 1 shows it at rest. States 2 and 3 play the glow, and state 2 also
  // sets flag 2 on the glow clip.
  Show(mouse_, state != 0);
  if (state == 2 && glow_) glow_->SetFlag(2);
  if (state == 2 || state == 3) {
    animation_.MoveToLabel("stGlow");
    animation_.Reset(0);
    return;
  }
  // Hidden or at rest the glow stands still on its hidden frame.
  animation_.Reset(1);
  animation_.MoveToLabel("stHideEnd");
  Show(glow_, false);
}

void GSwapMouse::OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int) {
  // When the glow ends, the mouse returns to rest (state 1).
  if (animator == &animation_ && keyFrame.LabelEquals("stGlowEnd")) SetState(1);
}

void GSwapMouse::Tick() {
  animation_.Tick();
  // Below state 2 the glow stays hidden, whatever the animation shows.
  if (state_ < 2) Show(glow_, false);
}

void GHGun::Bind(OClip* gun, OClip* gunShadow, OClip* second, OClip* secondShadow) {
  // Slots: 0 is the launcher, 1 its shadow, 2 the second cube, 3 that cube's shadow.
  clips_[0] = gun;
  clips_[1] = gunShadow;
  clips_[2] = second;
  clips_[3] = secondShadow;
  SetUp();
}

void GHGun::Place(int x, int y, bool shot, int tx, int ty) {
  // ::Show names the free helper, which the member Show would otherwise hide. A shot hides only
  // the launcher and its shadow, and moves the second cube to 45 pixels right and down of the
  // target point.
  if (shot) {
    ::Show(clips_[0], false);
    ::Show(clips_[1], false);
    Move(clips_[2], tx + 45, ty + 45);
    Move(clips_[3], tx + 43, ty + 47);
    return;
  }
  Move(clips_[0], x, y);
  // Each shadow sits 2 pixels left of and 2 below its cube; the second cube hangs 35 pixels right
  // and down from the launcher.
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
  // The shadow sits 4 pixels left of and 4 below the object.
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
  // Only kind 0 restores full opacity. Kind 1 pulses in Tick, and other kinds leave the opacity
  // where it was.
  if (kind == 0 && object_) object_->opacity = 255;
}

void GHUnmovableObj::Tick() {
  // Only a burning cell (kind 1) pulses. From 255 the opacity falls by 12 per tick down to 51,
  // then to 39, then jumps back to 255: a 19-tick cycle.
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
  // SetStep is virtual, so the scene lays out its own step 0, which then lasts 20 ticks.
  SetStep(0);
  wait_ = 20;
}

void GBaseScene::SetStep(int step) { step_ = static_cast<int16_t>(step); }

void GBaseScene::OnStepEnd(int step) {
  // After the last step the scene rewinds to step 0 and asks the window to cover it and move on.
  if (step >= LastStep()) {
    SetStep(0);
    wait_ = 0;
    if (window_) window_->SwitchScene(number_);
    return;
  }
  const int next = step + 1;
  const int wait = WaitOf(next);
  // A by-event wait becomes 0 here. Tick does not count it down; it waits for the event instead.
  wait_ = wait < 0 ? 0 : wait;
  SetStep(next);
}

void GBaseScene::Tick() {
  // Objects move on every tick, during counted waits too.
  const bool event = UpdateObjects();
  // Step 0 is always counted, whatever WaitOf says.
  if (step_ > 0 && WaitOf(step_) == kByEvent) {
    if (event) OnStepEnd(step_);
    return;
  }
  if (wait_ > 0) --wait_;
  // A wait of n ends the step on its n-th tick, and a wait of 0 on the next tick. EndedEarly can
  // cut a counted step short.
  if (wait_ <= 0 || EndedEarly()) OnStepEnd(step_);
}

void GBaseScene::ShowBackdrop(bool on) {
  for (GHUnmovableObj& cell : ground_) cell.Show(on);
  // The scene's text takes its normal look or hides along with the board.
  if (text_) on ? text_->SetNormal() : text_->Hide();
}

int GBaseScene::Timing(const char* key) const {
  const GHowToPlayUserData* data = window_ ? window_->GetTimings() : nullptr;
  static const GHowToPlayUserData kDefaults;
  // Without the window's timings a default set answers; negative values become 0.
  const int v = (data ? data : &kDefaults)->Get(key);
  return v < 0 ? 0 : v;
}

int GBaseScene::Picture(const char* name) const {
  // No window gives no picture (-1); a missing picture is only logged.
  return window_ ? FindPictureQuietly(window_->GetStore(), name) : -1;
}

OClip* GBaseScene::TakeClip(const char* storage, const char* picture) { return TakeClip(storage, Picture(picture)); }

OClip* GBaseScene::TakeClip(const char* storage, int picture) {
  OClip* c = window_ ? window_->TakeClip(storage) : nullptr;
  if (!c) return nullptr;
  // Each taken clip starts centred, hidden and opaque. The alpha mode is set only when the clip
  // has a picture.
  c->frame = picture >= 0 ? picture * 256 : kNoFrame;
  c->anchor = 1;
  c->visible = 0;
  c->opacity = 255;
  if (picture >= 0) SetClipAlphaMode(c, window_->GetStore());
  return c;
}

bool GBaseScene::LoadAnimation(GAnimationBuilder& animation, const char* file) const {
  // An animation with no key frames counts as failed and is logged like one that did not load.
  if (GGameResources::LoadInterfaceAnimation(&animation, file) && animation.GetKeyFrameCount() > 0) return true;
  if (OLogFile* log = window_ ? window_->GetLog() : nullptr) log->Error("Cannot load the animation %s", file);
  return false;
}

void GBaseScene::SetUpCube(GHCube& cube, const char* storage, int colour, const char* file) {
  GGameResources& res = *GGameResources::Instance();
  // Launcher cubes take their shadows from the launcher's shadow storage.
  const bool gun = std::string(storage) == "objGunClips";
  // The file names its own base picture: the cube's colour is set after it.
  LoadAnimation(cube.Animation(), file);
  cube.Bind(TakeClip(storage, res.GetGenericCube(colour)),
            TakeClip(gun ? "objShdGunClips" : "objShdClips", res.GetGenericCubeShadow(colour)), depot_);
  cube.SetPicture(res.GetGenericCube(colour), res.GetGenericCubeShadow(colour));
}

void GBaseScene::AddGround(int picture, int x, int y) {
  GHUnmovableObj cell;
  // Board cells have no shadow and are drawn from the shadow storage, under the cubes.
  cell.Bind(TakeClip("objShdClips", picture), nullptr);
  cell.Place(x, y);
  ground_.push_back(cell);
}

void GBaseScene::AddBoard(int x, int y, int columns, int rows) {
  // The grey pictures cycle through six. Example: row 0 takes 0, 1, 2, 3, 4 and row 1 takes 3, 4,
  // 5, 0, 1.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      AddGround(GGameResources::Instance()->GetGrayCell((r * 3 + c) % 6), x + kBoardCell * c, y + kBoardCell * r);
}

void GBaseScene::AddBlock(GHUnmovableObj& block, int x, int y) {
  GGameResources& res = *GGameResources::Instance();
  // A block is a steel cube with the first colour's shadow.
  block.Bind(TakeClip("objClips", res.GetSteelCube()), TakeClip("objShdClips", res.GetGenericCubeShadow(0)));
  block.Place(x, y);
}

namespace {

GGameResources& Res() { return *GGameResources::Instance(); }

constexpr int kCellSize = GBaseScene::kBoardCell;

// The shot: the launcher follows the cursor onto its place, and its cube
// slides along the row until the target cell stops it.
class GScene1 : public GBaseScene {
 public:
  void Init(GHowToPlayWnd* window, GParticleDepot* depot) override {
    GBaseScene::Init(window, depot);
    // Two rows of five cells end on the target cell's row, plus the coloured cell where the cube
    // stops.
    AddBoard(kRowX, kTargetY - kCellSize, 5, 2);
    AddGround(Res().GetColorCell(0), kRestX, kTargetY);
    light_ = TakeClip("objClips", Res().GetCellHighlight());
    SetUpCube(cube_, "objClips", 0, "scene1_1.xml");
    gun_.Bind(TakeClip("objGunClips", Res().GetGenericCube(0)), TakeClip("objShdGunClips", Res().GetGenericCubeShadow(0)),
              TakeClip("objGunClips", Res().GetGenericCube(5)), TakeClip("objShdGunClips", Res().GetGenericCubeShadow(5)));
    arrow_ = TakeClip("objTopClips", "HTP_ARR_S1");
    cursor_ = TakeClip("objTopClips", "HOW_CURSOR");
    // The cursor's tip is its corner; the arrow points down to the launcher's place.
    if (cursor_) cursor_->anchor = 0;
    if (arrow_) arrow_->mirror = 3;
    LoadAnimation(mouse_.Animation(), "mouse.xml");
    mouse_.Bind(TakeClip("objTopClips", "HTP_BTN_GLOW"), TakeClip("objTopClips", "HELP_MOUSE_BTN2"),
                Picture("HTP_BTN_GLOW"), Picture("HELP_MOUSE_BTN2"), 58, 297);
  }
  void Stop() override {
    for (OClip* c : {arrow_, cursor_, light_}) Show(c, false);
    cube_.SetState(0);
    gun_.Show(false);
    mouse_.SetState(0);
  }
  GHCube* GetCube(int index) override { return index == 0 ? &cube_ : nullptr; }
  GSwapMouse* GetMouse() override { return &mouse_; }

 protected:
  int WaitOf(int step) const override {
    // Step n uses kKeys[n-1]. The null entries, steps 4 and 8, end on events: the launcher
    // reaching its place, and the cube's move ending.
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
        Show(light_, false);
        // Step 0 puts the cursor and the launcher at the start, with the mouse at rest.
        gun_.Place(cx_, cy_);
        gun_.Show(true);
        mouse_.SetState(1);
        break;
      case 2:
        Move(arrow_, kTargetX - 36, kTargetY - 36);
        Show(arrow_, true);
        // Step 2 pulses the arrow; step 3 leaves it opaque.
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
        // Step 7 lights the button, and step 8 starts the cube's move toward the target cell.
        mouse_.SetState(2);
        break;
      case 8:
        cube_.SetState(1);
        cube_.SetPos(kRestX, kTargetY);
        break;
      default:
        break;
    }
  }
  bool UpdateObjects() override {
    cube_.Tick();
    mouse_.Tick();
    if (step_ == 2 && arrow_) {
      // Example: the alpha climbs 0, 50, ..., 250 and clamps at 255. It then falls 205, 155, ...,
      // 5, clamps at 0 and climbs again.
      arrowAlpha_ += arrowRising_ ? 50 : -50;
      if (arrowAlpha_ >= 255) arrowAlpha_ = 255, arrowRising_ = false;
      if (arrowAlpha_ <= 0) arrowAlpha_ = 0, arrowRising_ = true;
      arrow_->opacity = static_cast<uint8_t>(arrowAlpha_);
    }
    if (step_ == 4) {
      // The cursor and launcher move 5 pixels up-left per tick. From (199,301) they reach
      // (149,251) after 10 ticks, which fires the step's event.
      cx_ -= 5;
      cy_ -= 5;
      Move(cursor_, cx_, cy_);
      gun_.Place(cx_, cy_);
      // On the launcher's place the cell lights up and the cube stands ready in the launcher.
      if (std::abs(cx_ - kTargetX) <= kCellSize / 2 && std::abs(cy_ - kTargetY) <= kCellSize / 2) {
        Move(light_, kTargetX, kTargetY);
        Show(light_, true);
        cube_.SetPos(cx_, cy_);
        // The state is set only once, so the cube's animation is not restarted on every tick.
        if (cube_.GetState() != 4) cube_.SetState(4);
        gun_.Place(cx_, cy_, true, cx_ - 10, cy_ - 10);
      }
      return !(cx_ > kTargetX && cy_ > kTargetY);
    }
    // Step 8 ends when the cube reaches its move's end state.
    return step_ == 8 && cube_.GetState() == 2;
  }

 private:
  static constexpr int kStartX = 199, kStartY = 301, kTargetX = 149, kTargetY = 251;
  // The board's row starts right of the launcher; its target cell is where the cube stops.
  static constexpr int kRowX = 214, kRestX = 374;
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
    // Three rows of five cells; the block sits one cell below the group's first cell.
    AddBoard(kX, kY - kCellSize, 5, 3);
    glow_ = TakeClip("objClips", "HTP_GLOW_CUBES3");
    AddBlock(block_, kX, kY + kCellSize);
    for (GHCube& c : cubes_) SetUpCube(c, "objClips", 3, "scene2_1.xml");
  }
  void Stop() override {
    Show(glow_, false);
    block_.Show(false);
    for (GHCube& c : cubes_) c.SetState(0);
  }
  GHCube* GetCube(int index) override { return index >= 0 && index < 3 ? &cubes_[index] : nullptr; }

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
        block_.Show(true);
        // Cubes 1 and 2 stand on the row. Cube 0 is placed first but stays hidden until step 2
        // plays its move.
        for (int i = 0; i < 3; ++i) {
          cubes_[i].SetState(0);
          cubes_[i].SetPos(kX + kCellSize * i, kY);
        }
        cubes_[1].SetState(4);
        cubes_[2].SetState(4);
        break;
      case 2:
        cubes_[0].SetState(1);
        break;
      case 4:
        // The glow is centred on the middle cube of the three.
        Move(glow_, kX + kCellSize, kY);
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
    // Only step 2 waits for an event: cube 0's move ending.
    return step_ == 2 && cubes_[0].GetState() == 2;
  }

 private:
  // The row the group forms on; the block under its first cell stops the falling cube.
  static constexpr int kX = 150, kY = 300;
  OClip* glow_ = nullptr;
  GHUnmovableObj block_;
  GHCube cubes_[3];
};

// A group on a target cell burns it, and its sign flies to the count of signs.
class GScene3 : public GBaseScene {
 public:
  void InitWithText(GHowToPlayWnd* window, GBaseControl* text) {
    // The depot stays unset here. SetDepot must follow, and it sets up the block and the cubes.
    GBaseScene::Init(window, nullptr);
    targets_ = text;
    AddBoard(kBoardX, kBoardY, 4, 4);
    glow_ = TakeClip("objClips", "HTP_GLOW_CUBES1");
    cell_.Bind(TakeClip("objClips", Res().GetColorCell(4)), nullptr);
    runeShape_ = Picture("FX_ColShape_1");
  }
  // The cubes take the depot's effects, so they are set up once it is known.
  void SetDepot(GParticleDepot* depot) {
    depot_ = depot;
    AddBlock(block_, kCellX - kCellSize, kCellY + kCellSize);
    // The first two cubes share one animation file.
    static const char* const kFiles[4] = {"scene3_1.xml", "scene3_1.xml", "scene3_2.xml", "scene3_3.xml"};
    for (int i = 0; i < 4; ++i) SetUpCube(cubes_[i], "objClips", 4, kFiles[i]);
  }
  void Stop() override {
    // The scene is gone under its shade: so are its sparks.
    for (GParticlesPerformer* p : {rune_, burn_})
      if (p) p->Terminate();
    rune_ = burn_ = nullptr;
    Show(glow_, false);
    cell_.Show(false);
    block_.Show(false);
    for (GHCube& c : cubes_) c.SetState(0);
    if (targets_) targets_->Hide();
  }
  GHCube* GetCube(int index) override { return index >= 0 && index < 4 ? &cubes_[index] : nullptr; }
  GParticlesPerformer* GetEffect() const override { return burn_; }

 protected:
  int WaitOf(int step) const override {
    // The null entries, steps 4, 6, 8 and 10, each wait for one cube's move. The cell pulses at
    // step 14 and burns at step 15.
    static const char* const kKeys[] = {
        "Scene3.BeginEnd",     "Scene3.Border",      "Scene3.BorderEnd",      nullptr,
        "Scene3.CubeMoveEnd1", nullptr,              "Scene3.CubeMoveEnd2",   nullptr,
        "Scene3.CubeMoveEnd3", nullptr,              "Scene3.CubeMoveEnd4",   "Scene3.Explode",
        "Scene3.ExplodeEnd",   "Scene3.PulseCell",   "Scene3.ExplodeCell",    "Scene3.ExplodeCellEnd"};
    if (step < 1 || step > 16) return 0;
    return kKeys[step - 1] ? Timing(kKeys[step - 1]) : kByEvent;
  }
  int LastStep() const override { return 16; }
  // The cell's burning ends with its wait, or sooner once its effect has run out.
  bool EndedEarly() const override { return step_ == 15 && burn_ && !burn_->IsEmitting() && burn_->IsEmpty(); }
  void SetStep(int step) override {
    GBaseScene::SetStep(step);
    switch (step) {
      case 0:
        for (int i = 0; i < 4; ++i) {
          cubes_[i].SetState(0);
          cubes_[i].SetPos(kSpots[i][0], kSpots[i][1]);
        }
        cell_.Place(kCellX, kCellY);
        cell_.SetFade(0);
        cell_.Show(true);
        block_.Show(true);
        Show(glow_, false);
        burn_ = nullptr;
        if (targets_) targets_->SetNormal();
        break;
      case 2:
        Move(glow_, kCellX, kCellY);
        Show(glow_, true);
        break;
      case 3:
        Show(glow_, false);
        break;
      case 4:
      case 6:
      case 8:
      case 10:
        // Steps 4, 6, 8 and 10 map to cubes 0, 1, 2 and 3.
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
        // The burn runs until Stop terminates it; once it has run out it can also end step 15
        // early.
        burn_ = depot_ ? depot_->CreatePerformer(23) : nullptr;
        if (burn_) {
          burn_->SetPos(kCellX, kCellY);
          burn_->Start(1, kForever);
        }
        break;
      case 16:
        ShowRune();
        break;
      default:
        break;
    }
  }
  bool UpdateObjects() override {
    for (GHCube& c : cubes_) c.Tick();
    cell_.Tick();
    if (rune_ && runeShape_ >= 0) {
      // On each tick, every live particle of the sign is given a frame taken from the sign's shape
      // picture, while that picture was found.
      for (GParticle* p : rune_->GetLive()) p->clip.frame = (runeShape_ + 2) * 256;
    }
    if (step_ == 4 || step_ == 6 || step_ == 8 || step_ == 10) return cubes_[(step_ - 4) / 2].GetState() == 2;
    return false;
  }

 private:
  // The burnt cell's sign rises where the cell burned. The effect is the
  // one the map's sparkle plays too: it is shared, so it is started as it is.
  void ShowRune() {
    rune_ = depot_ ? depot_->CreatePerformer(49) : nullptr;
    if (!rune_) return;
    rune_->SetPos(kCellX, kCellY);
    rune_->Start(1, kForever);
  }

  // A four-by-four board; the target cell stops the first cube, the block the
  // second, and the last two stop on those.
  static constexpr int kBoardX = 120, kBoardY = 260, kCellX = 200, kCellY = 340;
  // Cube i starts on spot i: the target cell, left of it, above-left, then above.
  static constexpr int kSpots[4][2] = {{kCellX, kCellY}, {kCellX - kCellSize, kCellY},
                                       {kCellX - kCellSize, kCellY - kCellSize}, {kCellX, kCellY - kCellSize}};
  GParticlesPerformer* rune_ = nullptr;
  GParticlesPerformer* burn_ = nullptr;
  int runeShape_ = -1;
  GBaseControl* targets_ = nullptr;
  OClip* glow_ = nullptr;
  GHUnmovableObj cell_;
  GHUnmovableObj block_;
  GHCube cubes_[4];
};

// The right mouse button swaps the launcher's two cubes.
class GScene4 : public GBaseScene {
 public:
  void Init(GHowToPlayWnd* window, GParticleDepot* depot) override {
    GBaseScene::Init(window, depot);
    SetUpCube(cubes_[0], "objGunClips", 0, "scene4_1.xml");
    SetUpCube(cubes_[1], "objGunClips", 5, "scene4_2.xml");
    LoadAnimation(mouse_.Animation(), "mouse.xml");
    mouse_.Bind(TakeClip("objTopClips", "HTP_BTN_GLOW"), TakeClip("objTopClips", "HELP_MOUSE_BTN1"),
                Picture("HTP_BTN_GLOW"), Picture("HELP_MOUSE_BTN1"), 58, 297, kRightButton);
  }
  void Stop() override {
    for (GHCube& c : cubes_) c.SetState(0);
    mouse_.SetState(0);
  }
  GHCube* GetCube(int index) override { return index >= 0 && index < 2 ? &cubes_[index] : nullptr; }
  GSwapMouse* GetMouse() override { return &mouse_; }

 protected:
  int WaitOf(int step) const override {
    static const char* const kKeys[] = {"Scene4.BeginEnd",  "Scene4.PressMouseBtn", "Scene4.PressMouseBtnEnd",
                                        "Scene4.Move1",     "Scene4.Move2",         "Scene4.PressMouseBtn",
                                        "Scene4.PressMouseBtnEnd", "Scene4.MoveEnd1", "Scene4.MoveEnd2"};
    // Every step is timed here; UpdateObjects never reports an event.
    if (step < 1 || step > 9) return 0;
    return Timing(kKeys[step - 1]);
  }
  int LastStep() const override { return 9; }
  void SetStep(int step) override {
    GBaseScene::SetStep(step);
    switch (step) {
      case 0:
        cubes_[0].SetPos(kGunX, kGunY);
        // The second cube hangs 35 pixels right and down, where the launcher's second cube sits.
        cubes_[1].SetPos(kGunX + 35, kGunY + 35);
        for (GHCube& c : cubes_) c.SetState(4);
        mouse_.SetState(0);
        break;
      case 2:
      case 6:
        // The button glows without the flag that state 2 sets.
        mouse_.SetState(3);
        break;
      case 4:
        cubes_[1].SetPos(kGunX + 35, kGunY + 35);
        // Steps 4 and 8 play the two swap animations on both cubes; cube 1 is put back on its
        // place first.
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
  // The glow drawn over the left button lights the right one this far over.
  static constexpr int kRightButton = 22;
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
    // Null when the bar has no look that can flash.
    return bar_ ? dynamic_cast<GFlashProgressBarAnimator*>(bar_->GetAnimator()) : nullptr;
  }
  void SetProgress(int v) {
    // The value is kept even without a progress look, so the drain still runs.
    if (auto* look = bar_ ? dynamic_cast<GBaseProgressBarAnimator*>(bar_->GetAnimator()) : nullptr) {
      look->SetProgress(v);
      look->Rebuild();
    }
    value_ = v;
  }
  int WaitOf(int step) const override {
    // Step 2 ends on the drain's event.
    if (step == 1) return Timing("Scene5.BeforeGame");
    if (step == 2) return kByEvent;
    if (step == 3) return Timing("Scene5.Failed");
    return 0;
  }
  int LastStep() const override { return 3; }
  void SetStep(int step) override {
    GBaseScene::SetStep(step);
    if (bar_ && step == 0) bar_->SetNormal();
    // Steps 0 and 1 hold the bar full.
    if (step <= 1) SetProgress(100);
    if (step == 2) {
      if (auto* look = Bar()) look->SetFlash(false);
      draining_ = true;
    }
  }
  bool UpdateObjects() override {
    // Failed: the bar flashes again and again; its own look pulses it once a frame.
    if (step_ == 3)
      if (auto* look = Bar(); look && !look->IsFlashing()) look->SetFlash(true);
    if (step_ != 2) return false;
    // Example: from 100 the bar loses 1 per tick and reaches 10 after 90 ticks.
    if (draining_ && value_ > 10) {
      SetProgress(value_ - 1);
      return false;
    }
    // At 10 the bar waits before it fails.
    if (draining_) {
      draining_ = false;
      // The pause is read once, when the drain stops, and counted from that same tick. A pause of
      // T ends the step on its T-th tick, and a pause of 0 ends it at once.
      pause_ = Timing("Scene5.BeforeFail");
    }
    return --pause_ <= 0;
  }

 private:
  GBaseControl* bar_ = nullptr;
  int value_ = 0;
  bool draining_ = false;
  int pause_ = 0;
};

}  // namespace

// ---- window ----

GHowToPlayWnd::GHowToPlayWnd() {
  // A scene that cannot be allocated stays null and is skipped everywhere.
  scenes_[0] = new (std::nothrow) GScene1;
  scenes_[1] = new (std::nothrow) GScene2;
  scenes_[2] = new (std::nothrow) GScene3;
  scenes_[3] = new (std::nothrow) GScene4;
  scenes_[4] = new (std::nothrow) GScene5;
  // Scene numbers start at 1; the arrays are indexed by number minus 1.
  for (int i = 0; i < kScenes; ++i)
    if (scenes_[i]) scenes_[i]->SetNumber(i + 1);
}

GHowToPlayWnd::~GHowToPlayWnd() {
  for (GBaseScene*& s : scenes_) {
    delete s;
    s = nullptr;
  }
}

// The order is 1, 2, 3, 5, 4 and back to 1. Any other number, 4 included, leads to 1.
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
  // Timings come from the dialog context's user data, when it is of that type.
  return context_ ? dynamic_cast<const GHowToPlayUserData*>(context_->userData) : nullptr;
}

OGraphicsResources* GHowToPlayWnd::GetStore() const {
  GGlobalBase* g = owner_ ? owner_->GetGlobals() : nullptr;
  return g ? g->GetGraphicsResources() : nullptr;
}

GBaseControl* GHowToPlayWnd::GetControl(const char* name) const { return screen::Find(context_, name); }

OLogFile* GHowToPlayWnd::GetLog() const {
  GGlobalBase* g = owner_ ? owner_->GetGlobals() : nullptr;
  return g ? g->GetLog() : nullptr;
}

OClip* GHowToPlayWnd::TakeClip(const char* storage) {
  for (Storage& s : storages_) {
    if (std::string(s.name) != storage || !s.look) continue;
    // The first storage of that name with a look answers and hands out its clips in order. A null
    // clip leaves the counter where it is.
    OClip* c = s.look->GetClipAt(static_cast<int16_t>(s.handed));
    if (c) ++s.handed;
    return c;
  }
  return nullptr;
}

int GHowToPlayWnd::OnBeginState() {
  // The controls are looked up and the scenes built only on the first entry into the state; later
  // entries just rewind.
  if (!built_) {
    built_ = true;
    for (Storage& s : storages_) {
      GBaseControl* c = GetControl(s.name);
      s.look = c ? dynamic_cast<GClipStorageAnimator*>(c->GetAnimator()) : nullptr;
    }
    // Every clip of storages 0 and 3 gets kind 3.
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
    // Scene 3 (index 2) is built on its own, because it needs the targets text first and the depot
    // after.
    for (int i : {0, 1, 3, 4})
      if (scenes_[i]) scenes_[i]->Init(this, depot);
    // The cast relies on the constructor having put a GScene3 at index 2.
    if (auto* s3 = static_cast<GScene3*>(scenes_[2])) {
      s3->InitWithText(this, GetControl("lblTargetsText"));
      s3->SetDepot(depot);
    }
    if (auto* s5 = static_cast<GScene5*>(scenes_[4])) s5->SetBar(GetControl("pbTime"));
    // Each scene tells what it shows in its own text.
    for (int i = 0; i < kScenes; ++i) {
      std::snprintf(name, sizeof name, "lblScene%dText", i + 1);
      if (scenes_[i]) scenes_[i]->SetText(GetControl(name));
    }
  }
  GDialogNormalState::OnBeginState();
  // Play starts with scene 1 and no cover, so SetPhase(0) passes to phase 1 and scene 1's shade
  // fades off.
  current_ = 1;
  reveal_ = 0;
  cover_ = -1;
  // Only the first scene's shade lies over the stage; it fades away first.
  for (int i = 1; i < kScenes; ++i)
    if (shades_[i]) shades_[i]->Hide();
  // The texts, the boards and the time bar belong to their own scenes.
  for (const char* name : {"lblTargetsText", "pbTime"})
    if (GBaseControl* c = GetControl(name)) c->Hide();
  for (GBaseScene* s : scenes_)
    if (s) s->ShowBackdrop(false);
  SetPhase(0);
  return 1;
}

int GHowToPlayWnd::OnEndState(int) {
  // Leaving the state stops every scene, ending their effects and hiding their figures.
  for (GBaseScene* s : scenes_)
    if (s) s->Stop();
  return 0;
}

void GHowToPlayWnd::SwitchScene(int finished) {
  // Example: when scene 3 ends, shade 2 covers it, scene 5 comes next and shade 4 is revealed.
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
      // A missing shade skips its fade: phase 0 goes straight to 1, and phase 1 to 2.
      if (!cover) return SetPhase(1);
      shadeAlpha_ = 0;
      cover->SetNormal();
      // The cover fades in from transparent; the reveal below fades out from opaque.
      if (cover->GetAnimator()) cover->GetAnimator()->SetAlpha(0);
      break;
    case 1:
      // The new scene's board and text lie under its shade as it fades.
      if (GBaseScene* s = GetScene(current_)) s->ShowBackdrop(true);
      if (!reveal) return SetPhase(2);
      shadeAlpha_ = 255;
      reveal->SetNormal();
      if (reveal->GetAnimator()) reveal->GetAnimator()->SetAlpha(255);
      break;
    case 2:
      // Phase 2 starts the new scene, which then ticks in OnUpdate.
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
      // The old scene is stopped only once its shade is fully opaque, so the stop is never seen.
      if (shadeAlpha_ >= 255 || !cover) {
        // The old scene is gone under its shade.
        if (GBaseScene* s = GetScene(cover_ + 1)) {
          s->Stop();
          s->ShowBackdrop(false);
        }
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
      // Scenes tick only in phase 2, so during a fade their steps do not advance.
      if (GBaseScene* s = GetScene(current_)) s->Tick();
      break;
    default:
      break;
  }
  // The dialog's own update runs afterwards, whatever the phase.
  return GDialogNormalState::OnUpdate();
}
