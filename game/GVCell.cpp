/*
 * Draws the board's cells and cubes and keeps them in step with the game's GCell and GCube
 * objects. Each visual takes clips from a GVisualSpace in fixed layers, loads a per-kind animation
 * into its animator and launches particle effects from a GParticleDepot. The model sets states,
 * positions and slides, and each frame Update ticks the animators, advances slides and the burn
 * rune. When an end key frame fires, or a missing label ends a state at once, Update calls the
 * model's OnAnimationFinished. Clip positions and frames are in units of 1/256, and a cube moves
 * between the board's plain clips and the launcher's rotating clips by copying its clip state
 * across.
 */
#include "game/GVCell.h"

#include <cmath>
#include <cstring>

#include "app/Alert.h"
#include "engine/GRClip.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGameResources.h"
#include "game/GVisualSpace.h"
#include "gui/GCAnimator.h"
#include "particles/GParticleDepot.h"

namespace {

// Effects and sounds of the board.
constexpr int kEffectBonusIdle = 0;
constexpr int kEffectRuneFlight = 49;
constexpr int kEffectRuneLanding = 10;
constexpr int kEffectPanelSalute = 8;
constexpr int kEffectRuneBase = 21;
constexpr int kEffectCube = 62;
constexpr int kSoundBurn = 12;
constexpr int kSoundSalute = 48;
// The duration given to effects that run until they are stopped or terminated.
constexpr int32_t kForever = 2000000000;
// Where a burnt target's rune lands: the targets label of the display.
constexpr int kRuneX = 237, kRuneY = 19;
// The end point of the rune's curved flight track, which is close to but not the same as the
// landing effect's point.
constexpr int kRuneAimX = 245, kRuneAimY = 20;

// The cells' own generator for the idle effects' delays.
uint32_t cellRandom = 1;

// Matches by prefix, so asking for "stAppear" also finds a key frame labelled "stAppearEnd".
bool HasLabel(const GAnimator& animator, const char* label) {
  for (int i = 0; i < animator.GetKeyFrameCount(); ++i)
    if (animator.GetKeyFrame(i)->LabelStartsWith(label)) return true;
  return false;
}

// Passes the delay and duration straight through to the visual space.
GParticlesPerformer* Launch(GParticleDepot* depot, int number, int x, int y, int delay, int duration) {
  return GVisualSpace::StartEffect(depot, number, x, y, delay, duration);
}

// The clip layers; a clip must be freed into the layer it was taken from.
constexpr int kPlainCellLayer = 0;
constexpr int kGlowLayer = 3;
constexpr int kShadowLayer = 1;
constexpr int kCubeLayer = 2;
constexpr int kRotShadowLayer = 4;
constexpr int kRotCubeLayer = 5;

// Exact label match against the first count entries of labels.
bool IsAny(const GKeyFrame& kf, const char* const* labels, int count) {
  for (int i = 0; i < count; ++i)
    if (kf.LabelEquals(labels[i])) return true;
  return false;
}

GGameResources& Res() { return *GGameResources::Instance(); }

// Falls back to a square of kCellSize when there is no library, the picture is negative or the
// library has no such bitmap.
void PictureSizeOf(int16_t picture, int& w, int& h) {
  w = h = GVisualSpace::kCellSize;
  OGraphicsResources* store = Res().GetLibrary();
  if (!store || picture < 0) return;
  if (const OBitmap* b = store->GetBitmap(picture)) {
    w = b->width;
    h = b->height;
  }
}

}  // namespace

// ---------------------------------------------------------------- cells

GVCell::~GVCell() {
  // Stops both effects and returns the clips to the layers Init took them from.
  StopIdleEffect();
  if (burnEffect_) burnEffect_->Stop();
  if (space_) {
    if (clip_) space_->FreeClip(clip_, kPlainCellLayer);
    if (glowClip_) space_->FreeClip(glowClip_, kGlowLayer);
  }
}

// Returns 1 whether or not a clip was taken; a missing clip is only reported through the alert.
int GVCell::Init(const GCellRecord& record, GParticleDepot* depot, GCell* cell, GVisualSpace* space) {
  cell_ = cell;
  space_ = space;
  depot_ = depot;
  if (space_) clip_ = space_->TakeClip(kPlainCellLayer);
  if (!clip_) {
    ShowAlert("no clip for cell!");
    return 1;
  }
  // Refresh loads the kind's animation and picture before the animator is pointed at the clip.
  Refresh();
  animator_.SetTarget(clip_);
  // One tick with the animator reset to 0 applies the loaded animation to the clip; it is then
  // reset with 1 until PlayLabel resets it to 0.
  animator_.Reset(0);
  animator_.Tick();
  animator_.Reset(1);
  animator_.SetListener(this);
  // A target cell is empty until the board activates it: it needs its glow from the start.
  if ((record.kind == kCellTarget || record.baseKind == kCellTarget) && space_) {
    glowClip_ = space_->TakeClip(kGlowLayer);
    if (glowClip_) {
      // Only the colour's low byte picks the highlight picture.
      Load(glowAnimator_, glowName_, "target_cell_glow.xml", Res().GetColorCellHighlight(record.colour & 0xFF),
           glowClip_);
      glowAnimator_.SetTarget(glowClip_);
      // Glow 3 plays "st_GlowEmpty" from the SetGlow table.
      SetGlow(3);
    }
  }
  return 1;
}

// The animation file is reloaded only when it differs from the last one loaded into this animator,
// so a Refresh on an unchanged kind only swaps the picture. The clip frame holds the picture
// shifted left by 8: picture 5 gives frame 1280, and PictureSize reads it back as 1280 >> 8 = 5.
void GVCell::Load(GAnimationBuilder& animator, std::string& loaded, const char* file, int16_t picture,
                  OClip* clip) {
  if (loaded != file) {
    // A missing file leaves an empty animation; the picture still shows.
    GGameResources::LoadGameAnimation(&animator, file);
    loaded = file;
  }
  animator.SetBaseFrame(picture);
  if (clip) {
    clip->frame = picture < 0 ? kNoFrame : picture * 256;
    clip->kind = kDrawPictureKind;
    // Cells fade in and out, and so does a glow: the clip blends at the
    // opacity the animation sets.
    SetClipAlphaMode(clip, Res().GetLibrary());
  }
}

// Bonus cells carry the idle effect and every other kind drops it; lastKind_ lets Refresh call
// this only when the kind changes.
void GVCell::OnKindChanged() {
  if (!cell_) return;
  lastKind_ = cell_->GetKind();
  if (lastKind_ == kCellBonus) StartIdleEffect();
  else StopIdleEffect();
}

void GVCell::SeedIdleRandom(uint32_t seed) { cellRandom = seed; }

void GVCell::StartIdleEffect() {
  if (idleEffect_ || !depot_) return;
  // The shared generator yields a delay of 1 to 8 from bits 16 to 18. From seed 1 the state
  // becomes 1103527590, which shifted right by 16 is 16838; 16838 & 7 = 6, so the delay is 7.
  cellRandom = cellRandom * 1103515245u + 12345u;
  const int delay = static_cast<int>((cellRandom >> 16) & 7) + 1;
  float x = 0, y = 0;
  GetCenter(x, y);
  idleEffect_ = Launch(depot_, kEffectBonusIdle, static_cast<int>(x), static_cast<int>(y), delay, kForever);
}

void GVCell::StopIdleEffect() {
  // Update also drops the pointer once the effect is empty and no longer emitting.
  if (idleEffect_) idleEffect_->Stop();
  idleEffect_ = nullptr;
}

// Picks the animation file and picture from the model cell's kind, then replays the current state
// on the result.
void GVCell::Refresh() {
  if (!clip_ || !cell_) return;
  if (cell_->GetKind() != lastKind_) OnKindChanged();
  const int colour = cell_->GetColour();
  GGameResources& res = Res();
  switch (cell_->GetKind()) {
    case kCellEmpty: Load(animator_, animationName_, "simple_cell.xml", res.GetGrayCell(colour), clip_); break;
    case kCellWay:
      Load(animator_, animationName_, "arrow_cell.xml", res.GetArrow(cell_->GetDirection()), clip_);
      break;
    case kCellBonus: Load(animator_, animationName_, "firebonus_cell.xml", res.GetFireCell(), clip_); break;
    case kCellTarget:
      Load(animator_, animationName_, "target_cell.xml", res.GetColorCell(colour), clip_);
      if (glowClip_) Load(glowAnimator_, glowName_, "target_cell_glow.xml", res.GetColorCellHighlight(colour), glowClip_);
      break;
    // SetVisualState hides the clip for this kind, and the earlier state is kept (kVCellNone
    // becomes idle) so it plays again once the cell changes kind.
    case kCellBlack: {
      // Nothing is drawn where the board has no cell.
      const int keep = state_;
      state_ = -1;
      SetVisualState(kVCellIdle);
      state_ = keep == kVCellNone ? kVCellIdle : keep;
      clip_->visible = 0;
      return;
    }
    case kCellHole: Load(animator_, animationName_, "simple_cell.xml", res.GetHoleCell(), clip_); break;
    default: Load(animator_, animationName_, "simple_cell.xml", res.GetBlackCell(), clip_); break;
  }
  // The same state again, on the new animation.
  const int keep = state_;
  // Clearing state_ gets past SetVisualState's same-state return, so the state's label plays on
  // the newly loaded animation.
  state_ = -1;
  SetVisualState(keep);
}

// Only the main animator reports finishing; a missing glow label just leaves the glow where it is.
void GVCell::PlayLabel(GAnimator& animator, const char* label) {
  animator.MoveToLabel(label);
  animator.Reset(0);
  // An animation without the state ends it at once: nothing waits for ever.
  if (&animator == &animator_ && !HasLabel(animator, label)) finished_ = true;
}

// Repeating the current state does nothing. Without a clip the state is only recorded, and a cell
// of black kind keeps its clip hidden whatever state it is given.
void GVCell::SetVisualState(int state) {
  if (state == state_) return;
  if (!clip_) {
    state_ = state;
    return;
  }
  switch (state) {
    case kVCellAppear: PlayLabel(animator_, "stAppear"); break;
    case kVCellDisappear:
      PlayLabel(animator_, "stDisappear");
      if (glowClip_) PlayLabel(glowAnimator_, "stDisappear");
      break;
    case kVCellNormal: PlayLabel(animator_, "stNormal"); break;
    case kVCellHighlighted: PlayLabel(animator_, "stActivate"); break;
    case kVCellUnhighlighted: PlayLabel(animator_, "stDeactivate"); break;
    // Gone hides both clips and returns before the black-kind check, since the clip is already
    // hidden.
    case kVCellGone:
      state_ = state;
      PlayLabel(animator_, "stDisappearEnd");
      clip_->visible = 0;
      if (glowClip_) glowClip_->visible = 0;
      return;
    default: break;
  }
  state_ = state;
  if (cell_ && cell_->GetKind() == kCellBlack) clip_->visible = 0;
}

void GVCell::Appear() {
  // Glow 2 plays "st_GlowEmptyEnd".
  SetVisualState(kVCellAppear);
  SetGlow(2);
}

void GVCell::Disappear() {
  StopIdleEffect();
  SetVisualState(kVCellDisappear);
}

// Glow values index kLabels, so 4 plays "st_GlowNormal1". A value of 0 or one outside 1 to 8 only
// resets the animator and records the value.
void GVCell::SetGlow(int glow) {
  if (!glowClip_ || glow == glow_) return;
  static const char* const kLabels[] = {nullptr,         "st_Invisible",    "st_GlowEmptyEnd",
                                        "st_GlowEmpty",  "st_GlowNormal1",  "st_GlowNormalEnd1",
                                        "st_GlowNormal2", "st_GlowNormalEnd2", "st_GlowNormal3"};
  glowAnimator_.Reset(1);
  if (glow >= 1 && glow <= 8) PlayLabel(glowAnimator_, kLabels[glow]);
  glow_ = glow;
}

// Takes pixels and stores them times 256; both animators get the offset even without a glow clip,
// and a running idle effect moves to the new centre.
void GVCell::SetPos(int x, int y) {
  if (clip_) {
    clip_->x = x * 256;
    clip_->y = y * 256;
  }
  animator_.SetOffset(x * 256, y * 256);
  if (glowClip_) {
    glowClip_->x = x * 256;
    glowClip_->y = y * 256;
  }
  glowAnimator_.SetOffset(x * 256, y * 256);
  if (idleEffect_) {
    float cx = 0, cy = 0;
    GetCenter(cx, cy);
    idleEffect_->SetPos(static_cast<int16_t>(cx), static_cast<int16_t>(cy));
  }
}

void GVCell::GetPos(int& x, int& y) const {
  x = clip_ ? clip_->x / 256 : 0;
  y = clip_ ? clip_->y / 256 : 0;
}

// A negative frame, or no clip, is measured as picture -1, which gives the default cell size.
void GVCell::PictureSize(int& w, int& h) const {
  PictureSizeOf(clip_ && clip_->frame >= 0 ? static_cast<int16_t>(clip_->frame >> 8) : -1, w, h);
}

// The top left plus half the picture: a clip at x 25600 (100 px) with a 48-pixel-wide picture has
// its centre at x 124.
void GVCell::GetCenter(float& x, float& y) const {
  int w = 0, h = 0;
  PictureSize(w, h);
  x = clip_ ? static_cast<float>(clip_->x) / 256.0f + static_cast<float>(w) / 2.0f : 0.0f;
  y = clip_ ? static_cast<float>(clip_->y) / 256.0f + static_cast<float>(h) / 2.0f : 0.0f;
}

// Bounds are inclusive: left 100 and width 48 accept x from 100 to 147, and a hidden clip never
// hits.
bool GVCell::HitTest(int x, int y) const {
  if (!clip_ || !clip_->visible) return false;
  int w = 0, h = 0;
  PictureSize(w, h);
  const int left = clip_->x >> 8, top = clip_->y >> 8;
  return x >= left && x <= left + w - 1 && y >= top && y <= top + h - 1;
}

// Glow ends are not reported here; Update handles them by polling the glow animator.
void GVCell::OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int /*index*/) {
  if (animator != &animator_) return;
  static const char* const kEnds[] = {"stAppearEnd", "stDisappearEnd", "stNormalEnd", "stActivateEnd",
                                      "stDeactivateEnd"};
  if (IsAny(keyFrame, kEnds, 5)) finished_ = true;
}

// Cell effects start after a delay of 1 and are placed in screen pixels.
GParticlesPerformer* GVCell::StartEffect(int number, int x, int y, int duration) {
  return Launch(depot_, number, x, y, 1, duration);
}

// Phase 1 starts the colour's flash on the cell: kEffectRuneBase plus colour 3 is effect 24.
void GVCell::SetBurnPhase(int phase) {
  burnPhase_ = phase;
  if (phase != 1 || !cell_) return;
  float x = 0, y = 0;
  GetCenter(x, y);
  burnEffect_ = StartEffect(kEffectRuneBase + cell_->GetColour(), static_cast<int>(x), static_cast<int>(y), 10);
}

// A burnt target's rune: a flash on the cell, the rune flying to the targets
// label, its landing there. A missing effect moves straight to the next phase,
// so the rune always arrives.
void GVCell::BurnStep() {
  // Phases run 1, 2, 4, 3 and back to 0; the model only starts phase 1, and each Update advances
  // at most one step.
  switch (burnPhase_) {
    case 1:
      // The flight waits until the flash is nearly spent.
      if (burnEffect_ && burnEffect_->GetRemaining() > 0.1f) return;
      {
        float x = 0, y = 0;
        GetCenter(x, y);
        // The track is laid before the start, which takes its step from it:
        // the flight ends when the emitter reaches the display.
        burnEffect_ = depot_ ? depot_->CreatePerformer(kEffectRuneFlight) : nullptr;
        if (burnEffect_) {
          burnEffect_->SetPos(static_cast<int16_t>(x), static_cast<int16_t>(y));
          burnEffect_->SetCurvedTrack(0, 0, kRuneAimX - static_cast<int>(x), kRuneAimY - static_cast<int>(y));
          burnEffect_->Start(1, kForever);
        }
        // Stays -1 when there is no flight, which turns off the recolouring in phase 2.
        runeShape_ = burnEffect_ ? Res().Find("FX_ColShape_1") : -1;
      }
      burnPhase_ = 2;
      return;
    case 2:
    case 4:
      if (burnEffect_ && cell_ && runeShape_ >= 0) {
        // The flying rune wears the shape of the target's colour.
        for (GParticle* p : burnEffect_->GetLive()) p->clip.frame = (runeShape_ + cell_->GetColour()) * 256;
      }
      if (burnEffect_ && !burnEffect_->IsEmpty()) {
        // The salute fires once near the flight's end; moving to phase 4 keeps it from firing
        // again while the last particles fly.
        if (burnPhase_ == 2 && burnEffect_->GetRemaining() < 0.06f) {
          StartEffect(kEffectPanelSalute, kRuneX, kRuneY, 30);
          GVisualSpace::PlaySoundEvent(kSoundSalute);
          burnPhase_ = 4;
        }
        return;
      }
      // An emitter that is empty but still emitting has not finished its flight yet.
      if (burnEffect_ && burnEffect_->IsEmitting()) return;
      burnEffect_ = StartEffect(kEffectRuneLanding, kRuneX, kRuneY, 30);
      if (space_) {
        // The targets label is refreshed only when the rune lands, so the count changes as it
        // arrives.
        space_->RefreshTargets();
        space_->PlayRuneLanding();
      }
      burnPhase_ = 3;
      return;
    case 3:
      // The rune is done once its landing is mostly spent, or at once if the landing effect did
      // not start.
      if (!burnEffect_ || burnEffect_->GetRemaining() <= 0.2f) {
        burnEffect_ = nullptr;
        burnPhase_ = 0;
      }
      return;
    default: return;
  }
}

void GVCell::Update() {
  BurnStep();
  if (idleEffect_ && idleEffect_->IsEmpty() && !idleEffect_->IsEmitting()) idleEffect_ = nullptr;
  if (!clip_) return;
  // A bonus cell in the normal state restarts "stNormal" whenever the animator has left that key
  // frame, which keeps it looping.
  if (cell_ && cell_->GetKind() == kCellBonus && state_ == kVCellNormal && !animator_.IsAtKeyFrame("stNormal"))
    PlayLabel(animator_, "stNormal");
  animator_.Tick();
  if (glowClip_) {
    glowAnimator_.Tick();
    // A glow has finished when its animation waits on its end key frame; a
    // stop would have left the key frame. The normal glow loops; an ended
    // empty glow stays lit, ready for the next flash.
    if (glowAnimator_.GetState() == kAnimWaiting) {
      if (glowAnimator_.IsAtKeyFrame("st_GlowEmptyEnd")) {
        SetGlow(2);
      } else if (glowAnimator_.IsAtKeyFrame("st_GlowNormalEnd2")) {
        SetGlow(7);
      } else if (glowAnimator_.IsAtKeyFrame("st_GlowNormalEnd3")) {
        // After "st_GlowNormalEnd3" the glow goes back to "st_GlowNormal1".
        SetGlow(4);
      }
    }
  }
  // Reported after the ticks, so an end key frame reached during this Update is passed on in the
  // same frame.
  if (finished_) {
    finished_ = false;
    if (cell_) cell_->OnAnimationFinished();
  }
}

// ---------------------------------------------------------------- cubes

GVCube::~GVCube() {
  // Clips are freed into the rotating or plain pools according to rotating_.
  StopEffect();
  if (trail_) trail_->Stop();
  FreeClips();
}

void GVCube::PlayShot() {
  if (!depot_ || !cube_ || !clip_) return;
  if (trail_) trail_->Stop();
  // The trail effect depends on the cube's kind and starts at the cube's centre.
  int number = 43;
  switch (cube_->GetKind()) {
    case kCubeBonus: number = 19; break;
    case kCubeGeneric: number = 42; break;
    case kCubeRepainter: number = 18; break;
    default: break;
  }
  trail_ = Launch(depot_, number, static_cast<int>(x_) + GVisualSpace::kCellSize / 2,
                  static_cast<int>(y_) + GVisualSpace::kCellSize / 2, 1, kForever);
  // Restarting the still count keeps the new trail alive until the cube has been at rest for three
  // Updates.
  still_ = 0;
}

void GVCube::StartEffect() {
  // Only one lasting effect per cube; a second call while one runs does nothing.
  if (effect_ || !clip_) return;
  effect_ = Launch(depot_, kEffectCube, static_cast<int>(x_) + GVisualSpace::kCellSize / 2,
                   static_cast<int>(y_) + GVisualSpace::kCellSize / 2, 1, kForever);
}

void GVCube::StopEffect() {
  if (effect_) effect_->Terminate();
  effect_ = nullptr;
}

// Both effects follow the cube's centre, which is worked out here the same way for plain and
// rotating clips.
void GVCube::FollowEffects() {
  if (!clip_) return;
  const int16_t x = static_cast<int16_t>(x_ + GVisualSpace::kCellSize / 2);
  const int16_t y = static_cast<int16_t>(y_ + GVisualSpace::kCellSize / 2);
  if (trail_) trail_->SetPos(x, y);
  if (effect_) effect_->SetPos(x, y);
}

// The layer is kept for plain clips too; UseRotatingClips applies it when the cube moves to the
// launcher.
void GVCube::SetLayer(int layer) {
  layer_ = layer;
  // Only the launcher's rotating clips are ordered by their layer.
  if (rotating_ && space_) space_->SetRotatingLayer(clip_, shadow_, layer);
}

// Each clip must go back to the pool and layer matching its kind; the pointers are cleared so a
// second call frees nothing.
void GVCube::FreeClips() {
  if (!space_) return;
  if (rotating_) {
    if (clip_) space_->FreeRotatingClip(static_cast<GRClip*>(clip_), kRotCubeLayer);
    if (shadow_) space_->FreeRotatingClip(static_cast<GRClip*>(shadow_), kRotShadowLayer);
  } else {
    if (clip_) space_->FreeClip(clip_, kCubeLayer);
    if (shadow_) space_->FreeClip(shadow_, kShadowLayer);
  }
  clip_ = shadow_ = nullptr;
}

int GVCube::Init(const GCubeDescriptor& descriptor, GParticleDepot* depot, GVisualSpace* space, GCube* cube) {
  space_ = space;
  depot_ = depot;
  cube_ = cube;
  if (space_) {
    shadow_ = space_->TakeClip(kShadowLayer);
    clip_ = space_->TakeClip(kCubeLayer);
  }
  // The default layer, used until SetLayer is called.
  layer_ = 256;
  for (OClip* c : {clip_, shadow_}) {
    if (!c) continue;
    c->visible = 0;
    c->opacity = 255;
  }
  // A spherical cube's shadow sits 6 pixels left and down, any other kind's 10.
  shadowX_ = descriptor.kind == kCubeSpherical ? -6 : -10;
  shadowY_ = -shadowX_;
  animator_.Reset(1);
  animator_.SetTarget(clip_);
  LoadVisual(0);
  // The cube starts in state 11, waiting, with its clips hidden until Init's caller shows it.
  SetVisualState(11);
  animator_.SetListener(this);
  return 1;
}

// The kind picks the animation file, the animation speed and the pictures; kinds with no shadow
// picture leave the shadow without a frame.
void GVCube::LoadVisual(int keepAnimation) {
  if (!cube_) return;
  GGameResources& res = Res();
  const int colour = cube_->GetColour() & 0xFF;
  const char* file = "simple_cube.xml";
  int number = 20;
  int16_t shadowPicture = -1;
  int16_t picture = -1;
  switch (cube_->GetKind()) {
    case kCubeGeneric:
      shadowPicture = res.GetGenericCubeShadow(colour);
      number = 50;
      picture = res.GetGenericCube(colour);
      break;
    case kCubeSpherical:
      shadowPicture = res.GetSphericCubeShadow(colour);
      file = "spherical_cube.xml";
      number = 50;
      picture = res.GetSphericCube(colour);
      break;
    case kCubeRepainter:
      shadowPicture = res.GetGenericCubeShadow(colour);
      file = "repaint_cube.xml";
      number = 60;
      picture = res.GetRepainterCube(colour);
      break;
    case kCubeSticky:
      shadowPicture = res.GetGenericCubeShadow(colour);
      file = "stick_cube.xml";
      picture = res.GetStickyCube(colour);
      break;
    case kCubeGlass:
      file = "glass_cube.xml";
      picture = res.GetGlassAnimation();
      break;
    case kCubeImmovable:
      file = "stationar_cube.xml";
      picture = res.GetImmovableCube();
      break;
    case kCubeWoody:
      shadowPicture = res.GetGenericCubeShadow(0);
      picture = res.GetWoodyCube();
      break;
    case kCubeBomb:
      file = "bomb_cube.xml";
      picture = res.GetBombCube();
      break;
    case kCubeGlued:
      file = "glued_cube.xml";
      picture = res.GetStickyCube(colour);
      break;
    case kCubeBonus:
      file = "firebonus_cube.xml";
      number = 30;
      picture = res.GetFireCube();
      break;
    default: picture = res.GetSteelCube(); break;
  }
  // A nonzero keepAnimation keeps the running animation, unless none has been loaded yet.
  if (!keepAnimation || animationName_.empty()) {
    if (animationName_ != file) GGameResources::LoadGameAnimation(&animator_, file);
    animationName_ = file;
    animator_.SetSpeedPercent(number);
  }
  hasShadow_ = shadowPicture >= 0;
  if (shadow_) {
    shadow_->frame = hasShadow_ ? shadowPicture * 256 : kNoFrame;
    // A rotating shadow draws itself, so only a plain one is given the picture kind.
    if (!rotating_) shadow_->kind = kDrawPictureKind;
  }
  ApplyPicture(picture);
  // A repainter carries its sparks.
  if (cube_->GetKind() == kCubeRepainter) StartEffect();
}

void GVCube::ApplyPicture(int16_t picture) {
  picture_ = picture;
  animator_.SetBaseFrame(picture);
  if (clip_) {
    clip_->frame = picture < 0 ? kNoFrame : picture * 256;
    // A rotating clip draws itself, at its opacity. A plain one blends at the
    // opacity the animation sets: a cube fades in, out and as it bursts.
    if (!rotating_) {
      clip_->kind = kDrawPictureKind;
      SetClipAlphaMode(clip_, Res().GetLibrary());
    }
  }
}

// A null label, as for a slide with no distance, only restarts the animator where it stands.
void GVCube::PlayLabel(const char* label) {
  if (label) animator_.MoveToLabel(label);
  animator_.Reset(0);
  // The states the model waits on end at once when the animation lacks them.
  static const char* const kAwaited[] = {"stAppear", "stDisappear", "stExplode", "stRepaint"};
  if (!label) return;
  for (const char* awaited : kAwaited)
    if (std::strcmp(label, awaited) == 0 && !HasLabel(animator_, label)) finished_ = true;
}

void GVCube::SetVisualState(int state) {
  const int previous = state_;
  // State 14 shows the repainter's active picture, so leaving it restores the kind's own picture
  // without restarting the animation.
  if (previous == 14 && state != 14) LoadVisual(1);
  switch (state) {
    case 0: PlayLabel("stAppear"); break;
    case 1: PlayLabel("stDisappear"); break;
    case 2: PlayLabel("stNormal"); break;
    case 7: PlayLabel("stExplode"); break;
    case 12: PlayLabel("stStop"); break;
    case 13: PlayLabel("stGluing"); break;
    case 5: {
      const char* label = nullptr;
      // The horizontal direction wins: a target right of and below the cube plays "stMoveRight".
      if (targetX_ > x_) label = "stMoveRight";
      else if (targetX_ < x_) label = "stMoveLeft";
      else if (targetY_ > y_) label = "stMoveDown";
      else if (targetY_ < y_) label = "stMoveUp";
      PlayLabel(label);
      break;
    }
    case 8:
      // After "stDisappear" or "stExplode" a deactivation is not played over them.
      if (previous != 1 && previous != 7) PlayLabel("stDeactivate");
      break;
    case 9:
      LoadVisual(1);
      // Goes to state 2 without playing a label, and returns so state_ is not set to 9.
      state_ = 2;
      if (cube_ && cube_->GetKind() != kCubeRepainter) StopEffect();
      return;
    case 10:
      // The launcher's front cube, ready to fire: its own picture, shown
      // whole whatever a hover or the shot's hiding left on its clips.
      LoadVisual(1);
      if (previous != 10) PlayLabel("stNormal");
      if (clip_) clip_->visible = 1;
      break;
    case 11:
      // Waiting in the launcher behind the front cube: its own picture, whole
      // and still, so the player sees the colours coming next. A cube gone
      // from the board, or one that has just faded out of the launcher, stays hidden.
      if (rotating_ && previous != 1) {
        LoadVisual(1);
        animator_.Reset(1);
        if (clip_) {
          clip_->opacity = 255;
          clip_->visible = 1;
        }
        break;
      }
      if (clip_) clip_->visible = 0;
      if (shadow_) shadow_->visible = 0;
      PlayLabel("stDisappearEnd");
      if (clip_) clip_->visible = 0;
      break;
    case 6:
      // Flying back to the launcher: drawn above the board.
      if (!rotating_ && space_) UseRotatingClips();
      // No label is played; the animator restarts where it stands.
      animator_.Reset(0);
      break;
    case 14:
      ApplyPicture(Res().GetRepainterActive());
      PlayLabel("stRepaint");
      break;
    default: animator_.Reset(0); break;
  }
  state_ = state;
}

void GVCube::SetShadowOffset(int dx, int dy) {
  shadowX_ = dx;
  shadowY_ = dy;
  PlaceShadow();
}

void GVCube::PlaceShadow() {
  if (!shadow_ || !clip_) return;
  // The offset is in pixels: -10 moves the shadow 2560 units left of the cube clip.
  shadow_->x = clip_->x + shadowX_ * 256;
  shadow_->y = clip_->y + shadowY_ * 256;
}

void GVCube::GetPos(float& x, float& y) const {
  x = x_;
  y = y_;
}

void GVCube::SetPos(float x, float y) {
  x_ = x;
  y_ = y;
  // A rotating clip stands on its centre, a plain one on its top left.
  const float centre = rotating_ ? GVisualSpace::kCellSize / 2.0f : 0.0f;
  // Rounds to the nearest unit: x 10.3 on a plain clip gives 2637.
  const int32_t fx = static_cast<int32_t>(std::lround((x + centre) * 256.0f));
  const int32_t fy = static_cast<int32_t>(std::lround((y + centre) * 256.0f));
  animator_.SetOffset(fx, fy);
  if (clip_) {
    clip_->x = fx;
    clip_->y = fy;
  }
  PlaceShadow();
}

void GVCube::MoveTo(GCellTwin* cell) {
  if (!cell) return;
  // A cube that slides over the board draws with the board's clips.
  if (rotating_) UsePlainClips();
  // A cell visual gives its top left; any other twin gives its centre, moved back by half a cell.
  if (auto* v = dynamic_cast<GVCell*>(cell)) {
    int px = 0, py = 0;
    v->GetPos(px, py);
    targetX_ = static_cast<float>(px);
    targetY_ = static_cast<float>(py);
  } else {
    float cx = 0, cy = 0;
    cell->GetCenter(cx, cy);
    targetX_ = cx - GVisualSpace::kCellSize / 2.0f;
    targetY_ = cy - GVisualSpace::kCellSize / 2.0f;
  }
  const float dx = targetX_ - x_, dy = targetY_ - y_;
  const float len = std::sqrt(dx * dx + dy * dy);
  const float speed = static_cast<float>(space_ ? space_->GetCubeMoveSpeed() : 10);
  // The step is the unit direction times the speed: dx 30, dy 40 at speed 10 gives a length of 50
  // and a step of (6, 8).
  stepX_ = len > 0 ? dx / len * speed : 0;
  stepY_ = len > 0 ? dy / len * speed : 0;
  SetVisualState(5);
}

void GVCube::OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int /*index*/) {
  if (animator != &animator_) return;
  static const char* const kEnds[] = {"stAppearEnd",     "stDisappearEnd", "stNormalEnd",  "stActivateEnd",
                                      "stDeactivateEnd", "stExplodeEnd",   "stRepaintEnd"};
  // A cube hidden for good or sliding does not finish by its animation.
  if (state_ != 11 && state_ != 5 && IsAny(keyFrame, kEnds, 7)) finished_ = true;
  if (keyFrame.LabelEquals("stExplodeSpeed")) GVisualSpace::PlaySoundEvent(kSoundBurn);
}

void GVCube::Update() {
  if (state_ == 5) {
    const float speed = static_cast<float>(space_ ? space_->GetCubeMoveSpeed() : 10);
    const float dx = targetX_ - x_, dy = targetY_ - y_;
    // Snaps when less than one step remains: from 50 away at speed 10 the cube steps to 40, 30,
    // 20, 10 and 0, since 10 is not below 10, and snaps on the sixth Update.
    if (std::sqrt(dx * dx + dy * dy) < speed || (stepX_ == 0 && stepY_ == 0)) {
      SetPos(targetX_, targetY_);
      // Ends the slide without a label and tells the model at once; OnAnimatorEvent ignores end
      // frames while state 5 runs.
      state_ = 2;
      if (cube_) cube_->OnAnimationFinished();
    } else {
      SetPos(x_ + stepX_, y_ + stepY_);
    }
  }
  animator_.Tick();
  if (clip_ && shadow_) {
    // The shadow takes on the cube's opacity before its visibility is decided.
    shadow_->opacity = clip_->opacity;
    // The shadow darkens whatever its opacity: it shows only under a whole
    // cube, not under one fading in or bursting.
    shadow_->visible = hasShadow_ && clip_->visible && clip_->opacity == 255 ? 1 : 0;
    PlaceShadow();
  }
  FollowEffects();
  if (trail_) {
    // The trail stops once the cube has come to rest, and is let go when spent.
    still_ = state_ == 5 ? 0 : still_ + 1;
    if (still_ > 2) trail_->Stop();
    if (!trail_->IsEmitting() && trail_->IsEmpty()) trail_ = nullptr;
  }
  if (finished_) {
    finished_ = false;
    if (cube_) cube_->OnAnimationFinished();
  }
}

void GVCube::UsePlainClips() {
  if (!space_) {
    ShowAlert("Uninitialize iClipManager!");
    return;
  }
  if (!rotating_) return;
  OClip* newClip = space_->TakeClip(kCubeLayer);
  OClip* newShadow = space_->TakeClip(kShadowLayer);
  // If a new clip is missing, its copy is skipped and the cube goes on with a null pointer for it,
  // which the methods above check before use.
  if (!newClip || !newShadow) ShowAlert("error allocation clip!");
  OClip* oldClip = clip_;
  OClip* oldShadow = shadow_;
  // The new plain clips take over the old ones' visibility, frame, flag, opacity and position.
  for (auto [from, to] : {std::pair{oldClip, newClip}, std::pair{oldShadow, newShadow}}) {
    if (!from || !to) continue;
    to->visible = from->visible;
    to->frame = from->frame;
    to->flag = from->flag;
    to->opacity = from->opacity;
    to->x = from->x;
    to->y = from->y;
    to->kind = kDrawPictureKind;
  }
  // Freed while rotating_ is still true, so the old clips go back to the rotating layers they came
  // from.
  FreeClips();
  rotating_ = false;
  clip_ = newClip;
  shadow_ = newShadow;
  if (clip_) SetClipAlphaMode(clip_, Res().GetLibrary());
  animator_.SetTarget(clip_);
  // Reapplies the position because a plain clip stands on its top left and a rotating one on its
  // centre.
  SetPos(x_, y_);
}

void GVCube::UseRotatingClips() {
  if (!space_) {
    ShowAlert("Uninitialize iClipManager!");
    return;
  }
  if (rotating_) return;
  GRClip* newClip = space_->TakeRotatingClip(kRotCubeLayer);
  GRClip* newShadow = space_->TakeRotatingClip(kRotShadowLayer);
  if (!newClip || !newShadow) ShowAlert("error allocation clip!");
  // The rotating clips start unturned, at scale 256, with the plain clips' state.
  for (auto [from, to] : {std::pair{clip_, newClip}, std::pair{shadow_, newShadow}}) {
    if (!from || !to) continue;
    to->angle = 0;
    to->scale = 256;
    to->visible = from->visible;
    to->frame = from->frame;
    to->flag = from->flag;
    to->opacity = from->opacity;
    to->x = from->x;
    to->y = from->y;
  }
  // Freed while rotating_ is still false, so the plain clips go back to the plain layers.
  FreeClips();
  rotating_ = true;
  clip_ = newClip;
  shadow_ = newShadow;
  animator_.SetTarget(clip_);
  // The layer stored by SetLayer orders the new clips in the launcher.
  space_->SetRotatingLayer(clip_, shadow_, layer_);
  SetPos(x_, y_);
}
