/*
 * Owns the pools of clips that the board's visuals draw with: plain clips in fixed layers, and
 * rotating clips in two layers kept as one sorted run of the engine's list. It also holds the
 * flying score labels, the pharaoh's face and head animators, the background objects and the
 * particle effects. Init loads the face animations, AttachClips hands every clip to the engine,
 * Build places the cell and cube visuals on a grid, and Reset frees every slot between boards.
 * Update advances scores, launcher, face, particles and background objects once per frame. Cell
 * and cube visuals take clips by layer and free them again; a failed take shows an alert and
 * returns null.
 */
#include "game/GVisualSpace.h"

#include <cmath>
#include <unordered_map>

#include "app/Alert.h"
#include "app/GRandom.h"
#include "app/OWindow.h"
#include "audio/GSoundManager.h"
#include "engine/GRClip.h"
#include "engine/GString.h"
#include "engine/OEngine.h"
#include "game/GBackgroundObject.h"
#include "game/GCell.h"
#include "game/GGameResources.h"
#include "game/GVIndicators.h"
#include "gui/GBaseControl.h"
#include "gui/GBmpFontManager.h"
#include "gui/GCAnimator.h"
#include "particles/GParticleDepot.h"
#include "game/GCube.h"
#include "game/GGrid.h"
#include "game/GObjectFactory.h"
#include "game/GVCell.h"
#include "game/GVGun.h"

namespace {

// Parked clips wait off screen.
constexpr int32_t kParkedX = -2560;
// The face stands in the middle of the screen.
constexpr int32_t kFaceX = 400 * 256;
constexpr int32_t kFaceY = 300 * 256;
constexpr int kScoreGlyphs = 10;
// The launcher's marker and hint draw over the board's cubes.
constexpr int kGunLayer = 3;
// Sound events.
constexpr int kSoundRuneLanding = 40;
// Effects.
constexpr int kEffectSmile = 44;
constexpr int kEffectLaugh = 50;
constexpr int kEffectSad = 51;
constexpr int kEffectSadRule = 61;
constexpr int kEffectFaceLeaves = 12;
constexpr int kFaceEffectRun = 30;

}  // namespace

// Each pool clip starts parked off screen, hidden and fully opaque, so nothing is seen until a
// visual takes it and places it.
GVisualSpace::GVisualSpace() {
  for (auto& r : rotating_) {
    r = std::make_unique<GRClip>();
    ResetClip(*r);
  }
  for (OClip& c : clips_) ResetClip(c);
}

// RemoveClips takes the score labels out of the engine before they are deleted here.
GVisualSpace::~GVisualSpace() {
  RemoveClips();
  for (FlyingScore& score : scores_) delete score.label;
}

// Only x is parked; y keeps whatever value it had.
void GVisualSpace::ResetClip(OClip& clip) {
  clip.x = kParkedX;
  clip.opacity = 255;
  clip.frame = 0;
  clip.visible = 0;
}

int GVisualSpace::Init(OGraphicsResources* store) {
  store_ = store;
  for (auto& r : rotating_) {
    // The store is given to the rotating clips only while no engine is attached; every clip is
    // parked again.
    if (!engine_) r->resources = store;
    r->x = kParkedX;
  }
  GGameResources& res = *GGameResources::Instance();
  // The face and head are loaded the same way. Each animator reports its key frames to its own
  // KeyWatch, which IsAt reads later.
  const struct {
    GAnimationBuilder& animator;
    OClip& clip;
    const char* file;
    int16_t picture;
    KeyWatch& watch;
  } parts[] = {{faceAnimator_, faceClip_, "Phar_Anim_Face.xml", res.GetPharaohFace(), faceKey_},
               {headAnimator_, headClip_, "Phar_Anim_Head.xml", res.GetPharaohHead(0), headKey_}};
  for (const auto& p : parts) {
    p.animator.SetListener(&p.watch);
    // The face's end is what a lost game waits for: without it the game cannot go on.
    GGameResources::LoadInterfaceAnimation(&p.animator, p.file, &p.watch == &faceKey_);
    p.animator.SetTarget(&p.clip);
    p.animator.SetBaseFrame(p.picture);
    p.animator.SetOffset(kFaceX, kFaceY);
    // Stopped, with no key frame seen yet (key -1).
    p.animator.Reset(1);
    p.watch.key = -1;
    // Hidden until a mood plays: the animator shows it with its first frame
    // (frame 0 of the store is no part of the face).
    p.clip.visible = 0;
    // A mood fades in and out: the clip blends at the opacity the animation sets.
    p.clip.frame = p.picture < 0 ? kNoFrame : p.picture * 256;
    // The frame holds the picture only for the alpha-mode call and is set back to 0 below. A
    // negative picture gives kNoFrame; otherwise the frame is the picture number times 256.
    p.clip.kind = kDrawPictureKind;
    SetClipAlphaMode(&p.clip, store);
    p.clip.frame = 0;
    p.clip.anchor = 3;
    p.clip.flag = 0;
    // Opacity 0 keeps the face unseen until its animation raises it.
    p.clip.opacity = 0;
  }
  return 1;
}

void GVisualSpace::SetParticleDepots(GParticleDepot* game, GParticleDepot* interface) {
  // Once attached, a new game depot swaps its clips in the engine for the old one's. The same
  // depot passed again changes nothing, and the interface depot is only stored.
  if (engine_ && gameDepot_ != game) {
    if (gameDepot_) gameDepot_->RemoveClips(engine_);
    if (game) game->AddClips(engine_);
  }
  gameDepot_ = game;
  interfaceDepot_ = interface;
}

void GVisualSpace::AttachClips(OEngine* engine) {
  // Attaching twice, or to no engine, does nothing. Clips enter the engine's list in this order:
  // plain clips, head, rotating run, game particles, face, then score labels.
  if (engine_ || !engine) return;
  engine_ = engine;
  for (OClip& c : clips_) engine_->AddClip(&c);
  engine_->AddClip(&headClip_);
  // The rotating clips form one run of the engine's list, sorted by draw layer.
  rotatingRun_ = std::make_unique<GLayer>();
  for (auto& r : rotating_) rotatingRun_->Add(r.get());
  rotatingRun_->AttachToEngine(engine_);
  if (gameDepot_) gameDepot_->AddClips(engine_);
  engine_->AddClip(&faceClip_);
  // With no font manager or no "Score20" font the labels stay null. The scores then still fly, but
  // nothing is drawn.
  GBmpFont* font = fonts_ ? fonts_->GetFont(WString("Score20")) : nullptr;
  for (int i = kScoreRecords - 1; i >= 0; --i) {
    FlyingScore& score = scores_[i];
    // A label left from an earlier attach is replaced, so attaching again after RemoveClips builds
    // fresh labels.
    delete score.label;
    score.label = font ? CreateGString(font, kScoreGlyphs) : nullptr;
    if (!score.label) continue;
    score.label->AddToEngine(engine_);
    score.label->SetVisible(1);
    score.label->SetOpacity(255);
    score.label->SetNumber(-1);
    score.label->SetVisible(0);
  }
}

void GVisualSpace::RemoveClips() {
  if (!engine_) return;
  for (OClip& c : clips_) engine_->RemoveClip(&c);
  engine_->RemoveClip(&headClip_);
  for (auto& r : rotating_) engine_->RemoveClip(r.get());
  rotatingRun_.reset();
  if (gameDepot_) gameDepot_->RemoveClips(engine_);
  engine_->RemoveClip(&faceClip_);
  for (FlyingScore& score : scores_)
    if (score.label) score.label->RemoveFromEngine(engine_);
  // Cleared so AttachClips may run again.
  engine_ = nullptr;
}

void GVisualSpace::PrepareFactory(GObjectFactory& factory) {
  // Every cell and cube the factory makes gets a GVCell or GVCube twin. The factory shares the
  // game depot and the depot's random state.
  factory.SetTwinMakers([]() -> GCellTwin* { return new GVCell(); }, []() -> GCubeTwin* { return new GVCube(); });
  factory.SetParticleDepot(gameDepot_, gameDepot_ ? gameDepot_->GetRandomState() : nullptr);
}

void GVisualSpace::TakeGunClips(OClip*& hint, OClip*& marker) {
  // The marker is taken first, then the hint, both from layer 3. Either may come back null, with
  // an alert, when the layer is full.
  marker = TakeClip(kGunLayer);
  hint = TakeClip(kGunLayer);
  if (marker) {
    const int16_t picture = GGameResources::Instance()->GetCellHighlight();
    marker->frame = picture < 0 ? kNoFrame : picture * 256;
    marker->kind = kDrawPictureKind;
    // The marker is centred on the aim point.
    marker->anchor = 1;
    marker->opacity = 255;
    marker->visible = 0;
  }
  if (hint) hint->kind = kDrawPictureKind;
}

void GVisualSpace::GetOrigin(int& x, int& y) const {
  x = originX_;
  y = originY_;
}

bool GVisualSpace::GetMousePos(int& x, int& y) const {
  OWindow* window = engine_ ? engine_->GetWindow() : nullptr;
  // Returns false with x and y untouched when no engine or window is attached.
  if (!window) return false;
  int16_t mx = 0, my = 0;
  window->GetMousePos(mx, my);
  x = mx;
  y = my;
  return true;
}

int GVisualSpace::Build(GGrid* grid) {
  grid_ = grid;
  if (!grid_) return 1;
  const int columns = grid_->GetWidth(), rows = grid_->GetHeight();
  // For an 8 by 6 board: originX = (20 - 8) * 20 = 240 and originY = (15 - 6) * 20 + 20 = 200.
  originX_ = (20 - columns) * 20;
  originY_ = (15 - rows) * 20 + 20;
  const int count = grid_->GetSlotCount();
  // Pass 0 places cells and pass 1 places cubes on the same top-left points. Slots run row by row:
  // with 8 columns, slot 9 lands one cell right of and one cell below the origin.
  for (int pass = 0; pass < 2; ++pass) {
    int x = originX_, y = originY_;
    for (int i = 0; i < count; ++i) {
      if (pass == 0) {
        if (GCell* cell = grid_->CellAt(i))
          if (auto* v = dynamic_cast<GVCell*>(cell->GetTwin())) v->SetPos(x, y);
      } else if (GCube* cube = grid_->CubeAt(i)) {
        if (GCubeTwin* t = cube->GetTwin()) t->SetPos(static_cast<float>(x), static_cast<float>(y));
      }
      x += kCellSize;
      // The columns check keeps a board of width 0 from dividing by zero.
      if (columns > 0 && (i + 1) % columns == 0) {
        x = originX_;
        y += kCellSize;
      }
    }
  }
  return 1;
}

int GVisualSpace::Reset() {
  // Returns 0 when no board was built. Every flying score is finished and hidden through
  // UpdateScore, the background objects stop, and every plain and rotating slot is freed and
  // parked.
  if (!grid_) return 0;
  for (FlyingScore& score : scores_) {
    score.mover.SetMode(GCurveMover::kFinished);
    UpdateScore(score);
  }
  StopBackgroundObjects();
  grid_ = nullptr;
  for (int i = 0; i < kPlainSlots; ++i) {
    busy_[i] = 0;
    ResetClip(clips_[i]);
  }
  for (int i = 0; i < kRotatingSlots; ++i) {
    rotatingBusy_[i] = 0;
    ResetClip(*rotating_[i]);
    rotating_[i]->angle = 0;
    rotating_[i]->scale = 256;
  }
  return 1;
}

void GVisualSpace::Update() {
  // Scores move first, then the launcher, which moves the queued and returning cubes, then face,
  // head, particles and background objects.
  for (int i = kScoreRecords - 1; i >= 0; --i) UpdateScore(scores_[i]);
  if (gun_) gun_->Update();
  faceAnimator_.Tick();
  headAnimator_.Tick();
  if (gameDepot_) gameDepot_->Update();
  if (objectsRunning_) UpdateBackgroundObjects();
  // A leave effect with no particles left and no emission is dropped, which makes IsFaceEffectDone
  // report done.
  if (faceEffect_ && faceEffect_->IsEmpty() && !faceEffect_->IsEmitting()) faceEffect_ = nullptr;
}

void GVisualSpace::BindBackgroundObjects(GBackgroundObject* const objects[kBackgroundObjects], int variant) {
  int last = -1;
  // Each object gets the variant and is started once, then all are stopped again. Only the last
  // non-null object is restarted. A null array clears every slot.
  for (int i = 0; i < kBackgroundObjects; ++i) {
    backgroundObjects_[i] = objects ? objects[i] : nullptr;
    if (!backgroundObjects_[i]) continue;
    backgroundObjects_[i]->SetVariant(variant);
    backgroundObjects_[i]->Activate(true);
    last = i;
  }
  StopBackgroundObjects();
  if (last >= 0) backgroundObjects_[last]->Activate(true);
  objectsRunning_ = true;
}

void GVisualSpace::StopBackgroundObjects() {
  for (GBackgroundObject* object : backgroundObjects_)
    if (object) object->Activate(false);
  currentObject_ = -1;
  objectRepeats_ = 0;
}

void GVisualSpace::UpdateBackgroundObjects() {
  GBackgroundObject* first = backgroundObjects_[0];
  GBackgroundObject* second = backgroundObjects_[1];
  // The second object's key frames say when the others may take turns.
  if (!second || second->GetKeyValue() <= 0) {
    // The first object is activated again on each frame in which it is not at rest.
    if (first && !first->IsAtRest()) first->Activate(true);
    return;
  }
  if (currentObject_ < 0) {
    // Turns begin once the first object leaves rest; it becomes the current one.
    if (first && !first->IsAtRest()) {
      first->Activate(true);
      currentObject_ = 0;
    }
    return;
  }
  GBackgroundObject* current = backgroundObjects_[currentObject_];
  if (!current || !current->IsAtRest()) return;
  // The current object replays until its repeats are used up; each replay waits for it to come to
  // rest.
  if (objectRepeats_ != 0) {
    current->Activate(true);
    --objectRepeats_;
    return;
  }
  if (!random_) return;
  // Another object that shows something; give up after a fair number of draws
  // rather than spin when no other one does.
  int next = -1;
  for (int tries = 0; tries < 1000 && next < 0; ++tries) {
    // The index is always below kBackgroundObjects. Only another object whose key value is above 0
    // is taken.
    const int n = random_->Next() % 101 % kBackgroundObjects;
    GBackgroundObject* candidate = backgroundObjects_[n];
    if (candidate && candidate->GetKeyValue() > 0 && n != currentObject_) next = n;
  }
  if (next < 0) return;
  current->Activate(false);
  backgroundObjects_[next]->Activate(true);
  currentObject_ = next;
  // The new object then replays a count drawn from NextInRange(4, 12) before the next change.
  objectRepeats_ = random_->NextInRange(4, 12);
}

void GVisualSpace::UpdateScore(FlyingScore& score) {
  score.mover.Update();
  GString* label = score.label;
  if (score.mover.mode == GCurveMover::kRunning && label) {
    const float t = score.mover.t;
    // Centred on the mover's point; the cast drops sub-pixel parts before the value becomes 1/256
    // fixed point.
    const int32_t x = static_cast<int32_t>(score.mover.X() - label->GetWidth() / 2.0f) * 256;
    const int32_t y = static_cast<int32_t>(score.mover.Y() - label->GetHeight() / 2.0f) * 256;
    label->MoveTo(x, y);
    // Fades from 250 at t = 0 to 50 at t >= 1; t = 0.5 gives 150.
    label->SetOpacity(static_cast<uint8_t>(std::lround((1.0f - std::min(t, 1.0f)) * 200.0f + 50.0f)));
  }
  if (score.mover.changed) {
    // Visibility changes only when the mover reports a mode change, and the flag is then cleared.
    if (label) label->SetVisible(score.mover.mode == GCurveMover::kRunning ? 1 : 0);
    score.mover.changed = 0;
  }
}

void GVisualSpace::LaunchScore(int x1, int y1, int x2, int y2, int frames, int32_t points) {
  FlyingScore* chosen = nullptr;
  // The search runs from the last record down and takes the first one not running.
  for (int i = kScoreRecords - 1; i >= 0 && !chosen; --i)
    if (scores_[i].mover.mode != GCurveMover::kRunning) chosen = &scores_[i];
  if (!chosen) {
    // All fly: the one nearest its end is taken over.
    chosen = &scores_[kScoreRecords - 1];
    for (int i = kScoreRecords - 2; i >= 0; --i)
      if (scores_[i].mover.t > chosen->mover.t) chosen = &scores_[i];
  }
  // A frame count of zero or less becomes 1.
  chosen->mover.SetPath(x1, y1, x2, y2, frames > 0 ? frames : 1);
  // A taken-over record starts again from its beginning.
  chosen->mover.SetMode(GCurveMover::kIdle);
  chosen->mover.SetMode(GCurveMover::kStartRequested);
  if (chosen->label) chosen->label->SetNumber(points);
}

GParticlesPerformer* GVisualSpace::StartEffect(GParticleDepot* depot, int number, int x, int y, int delay,
                                               int duration) {
  // A null depot, or a depot that cannot create the effect, gives null. The position is cut to 16
  // bits.
  if (!depot) return nullptr;
  GParticlesPerformer* p = depot->CreatePerformer(number);
  if (!p) return nullptr;
  p->SetPos(static_cast<int16_t>(x), static_cast<int16_t>(y));
  p->Start(delay, duration);
  return p;
}

void GVisualSpace::StartCellEffect(GCell* cell, int n) {
  if (!cell || !grid_) return;
  // A negative number means the cube on the cell picks the effect: kind 2 gives effect 13. With no
  // cube there, nothing starts.
  if (n < 0) {
    GCube* cube = grid_->CubeAt(cell->GetColumn(), cell->GetRow());
    if (!cube) return;
    n = cube->GetKind() + 11;
  }
  GCellTwin* twin = cell->GetTwin();
  if (!twin) return;
  float x = 0, y = 0;
  twin->GetCenter(x, y);
  StartEffect(gameDepot_, n, static_cast<int>(x), static_cast<int>(y), 1, 4);
}

void GVisualSpace::PlaySoundEvent(int event) {
  // With no sound manager, nothing plays.
  if (auto* sounds = static_cast<GSoundManager*>(GGameResources::Instance()->GetSoundManager()))
    sounds->PlaySound(static_cast<uint32_t>(event));
}

void GVisualSpace::RefreshTargets() {
  // Needs both the indicators and a built board.
  if (indicators_ && grid_) indicators_->SetTargets(grid_->CountTargets());
}

void GVisualSpace::PlayRuneLanding() { PlaySoundEvent(kSoundRuneLanding); }

// ---------------------------------------------------------------- face

const char* GVisualSpace::MoodLabel(const char* smile, const char* laugh, const char* sad) const {
  // Both sad moods share labels. No mood gives null, which callers take as nothing to play.
  switch (mood_) {
    case kMoodSmile: return smile;
    case kMoodLaugh: return laugh;
    case kMoodSad:
    case kMoodSadRule: return sad;
    default: return nullptr;
  }
}

void GVisualSpace::ShowPharaohFace(int mood) {
  // The menu stays disabled while the face shows; HidePharaohFace and FinishPharaohFace enable it
  // again.
  if (menuButton_) menuButton_->SetEnabled(0);
  objectsRunning_ = false;
  StopBackgroundObjects();
  mood_ = mood;
  moodEffect_ = nullptr;
  faceEffect_ = nullptr;
  switch (mood) {
    // The smile's effect starts at 400,300 and the others at 400,460. The laugh's effect comes
    // from the interface depot, the rest from the game depot.
    case kMoodSmile: moodEffect_ = StartEffect(gameDepot_, kEffectSmile, 400, 300, 1, kFaceEffectRun); break;
    case kMoodLaugh: moodEffect_ = StartEffect(interfaceDepot_, kEffectLaugh, 400, 460, 1, kFaceEffectRun); break;
    case kMoodSad: moodEffect_ = StartEffect(gameDepot_, kEffectSad, 400, 460, 1, kFaceEffectRun); break;
    case kMoodSadRule: moodEffect_ = StartEffect(gameDepot_, kEffectSadRule, 400, 460, 1, kFaceEffectRun); break;
    default: break;
  }
  // A face asked for without its mood set (the won level) plays that mood.
  if (mood >= kMoodSmile && !IsAt(faceAnimator_, faceKey_, MoodLabel("stSmile", "stHaHa", "stSad")))
    SetFaceMood(mood);
}

bool GVisualSpace::IsAt(const GAnimator& animator, const KeyWatch& watch, const char* label) {
  // A null label gives false without reading a key frame.
  const GKeyFrame* kf = label ? animator.GetKeyFrame(watch.key) : nullptr;
  return kf && kf->LabelStartsWith(label);
}

void GVisualSpace::SetFaceMood(int mood) {
  mood_ = mood;
  // Both animators stop and forget their key before the move, so a face with no mood stays
  // stopped.
  faceAnimator_.Reset(1);
  headAnimator_.Reset(1);
  faceKey_.key = headKey_.key = -1;
  const char* label = MoodLabel("stSmile", "stHaHa", "stSad");
  if (!label) return;
  for (GAnimationBuilder* a : {&faceAnimator_, &headAnimator_}) {
    a->MoveToLabel(label);
    a->Reset(0);
  }
}

bool GVisualSpace::IsFaceAtEnd() const {
  const char* end = MoodLabel("stSmileEnd", "stHaHaEnd", "stSadEnd");
  return IsAt(faceAnimator_, faceKey_, end);
}

void GVisualSpace::HidePharaohFace(int lock) {
  // A lock makes IsFaceEffectDone report done at once.
  if (mood_ == kMoodNone) return;
  lock_ = lock;
  // The face is leaving: the menu opens again, so a finished game always
  // has a way out.
  if (menuButton_) menuButton_->SetEnabled(1);
  const char* end = MoodLabel("stSmileEnd", "stHaHaEnd", "stSadEnd");
  const char* leave = MoodLabel("stDisappearSmile", "stDisappearHaHa", "stDisappearSad");
  // Only an animator already at its mood's End label is sent to its leaving label; one still
  // playing the mood is left alone. The leave effect starts once.
  if (IsAt(faceAnimator_, faceKey_, end)) {
    faceAnimator_.Reset(1);
    faceAnimator_.MoveToLabel(leave);
    faceAnimator_.Reset(0);
    if (!faceEffect_) faceEffect_ = StartEffect(interfaceDepot_, kEffectFaceLeaves, 400, 300, 1, kFaceEffectRun);
  }
  if (IsAt(headAnimator_, headKey_, end)) {
    headAnimator_.Reset(1);
    headAnimator_.MoveToLabel(leave);
    headAnimator_.Reset(0);
  }
}

void GVisualSpace::FinishPharaohFace() {
  if (mood_ == kMoodNone) return;
  // Enabled here too, so the menu opens even when the face never reached its end.
  if (menuButton_) menuButton_->SetEnabled(1);
  const char* gone = MoodLabel("stDisappearSmileEnd", "stDisappearHaHaEnd", "stDisappearSadEnd");
  for (GAnimationBuilder* a : {&faceAnimator_, &headAnimator_}) {
    // Stopped before the move: a playing animator would run the last frame's
    // stop there and then, which rewinds it, and playing on would bring the
    // face back from its first frame.
    a->Reset(1);
    a->MoveToLabel(gone);
    // The last frame drawn at once, not only placed: a stopped face would stay
    // over the board, and the map above the game does not move it on.
    a->Reset(0);
    a->Tick();
  }
  // The last frame's own stop rewinds the animators; hidden here, the face
  // stays gone whatever frame they rest on, until a mood plays it again.
  for (OClip* clip : {&faceClip_, &headClip_}) {
    clip->visible = 0;
    clip->opacity = 0;
  }
  // Later calls to hide or finish the face do nothing until a mood is set again.
  mood_ = kMoodNone;
}

bool GVisualSpace::IsFaceEffectDone() const {
  // Done under a lock, with no leave effect, or with less than 0.2 of it left.
  return lock_ || !faceEffect_ || faceEffect_->GetRemaining() < 0.2f;
}

void GVisualSpace::StopFaceEffect() {
  if (moodEffect_) moodEffect_->Terminate();
  moodEffect_ = nullptr;
}

bool GVisualSpace::IsFaceEffectEmpty() const {
  return !moodEffect_ || (moodEffect_->IsEmpty() && !moodEffect_->IsEmitting());
}

GCell* GVisualSpace::HitTest(int x, int y) const {
  if (!grid_) return nullptr;
  const int count = grid_->GetSlotCount();
  // Returns the first cell, in slot order, whose visual holds the point. Cells without a GVCell
  // twin are skipped.
  for (int i = 0; i < count; ++i) {
    GCell* cell = grid_->CellAt(i);
    if (!cell) continue;
    auto* v = dynamic_cast<GVCell*>(cell->GetTwin());
    if (v && v->HitTest(x, y)) return cell;
  }
  return nullptr;
}

void GVisualSpace::Hover(GCell* hovered) {
  if (!grid_) return;
  const int count = grid_->GetSlotCount();
  for (int i = 0; i < count; ++i) {
    GCell* cell = grid_->CellAt(i);
    if (!cell || cell == hovered) continue;
    auto* v = dynamic_cast<GVCell*>(cell->GetTwin());
    // Every other highlighted cell loses its highlight. A null hover clears them all, and a
    // hovered cell not shown stays plain.
    if (v && v->GetVisualState() == kVCellHighlighted) v->Unhighlight();
  }
  if (!hovered || hovered->GetState() != kCellShown) return;
  auto* v = dynamic_cast<GVCell*>(hovered->GetTwin());
  if (v && v->GetVisualState() != kVCellHighlighted) v->Highlight();
}

OClip* GVisualSpace::TakeClip(int layer) {
  if (layer < 0 || layer >= kPlainLayers) {
    ShowAlert("Gun Error: Incorrect param in TakeCLip!");
    return nullptr;
  }
  // Layer L owns slots L * kLayerSlots up to (L + 1) * kLayerSlots - 1; the first free slot there
  // is marked busy.
  for (int i = layer * kLayerSlots; i < (layer + 1) * kLayerSlots; ++i) {
    if (!busy_[i]) {
      busy_[i] = 1;
      // Placed and blended as new: the launcher's marker, centred on its
      // point, shares the glows' layer, and a glow that took its old clip
      // stood half a cell off its cell.
      OClip& clip = clips_[i];
      clip.anchor = 0;
      clip.kind = kDrawPictureKind;
      clip.mirror = 0;
      clip.tintRamp = nullptr;
      return &clip;
    }
  }
  ShowAlert("Gun Error: All clips in layer is busy!");
  return nullptr;
}

void GVisualSpace::FreeClip(OClip* clip, int layer) {
  if (layer < 0 || layer >= kPlainLayers) {
    ShowAlert("Grid Error: cannot free clip in layer! Incorrect layer");
    return;
  }
  // The layer is only range-checked: the search covers every plain slot. A clip from outside the
  // pool shows an alert.
  for (int i = 0; i < kPlainSlots; ++i) {
    if (&clips_[i] == clip) {
      busy_[i] = 0;
      clip->frame = kNoFrame;
      clip->visible = 0;
      return;
    }
  }
  ShowAlert("Grid Error: cannot free clip in layer!");
}

GRClip* GVisualSpace::TakeRotatingClip(int layer) {
  if (layer != 4 && layer != 5) {
    ShowAlert("Gun Error: Incorrect param in TakeCLip!");
    return nullptr;
  }
  // Layer 4 uses the first kRotatingLayerSlots slots and layer 5 the next ones. Each taken clip is
  // parked with angle 0 and scale 256.
  const int first = (layer - 4) * kRotatingLayerSlots;
  for (int i = first; i < first + kRotatingLayerSlots; ++i) {
    if (!rotatingBusy_[i]) {
      rotatingBusy_[i] = 1;
      GRClip* c = rotating_[i].get();
      ResetClip(*c);
      c->angle = 0;
      c->scale = 256;
      return c;
    }
  }
  ShowAlert("Gun Error: All clips in layer is busy!");
  return nullptr;
}

void GVisualSpace::FreeRotatingClip(GRClip* clip, int layer) {
  if (layer < 3 || layer > 5) {
    ShowAlert("Gun Error: cannot free clip in layer! Incorrect layer");
    return;
  }
  for (int i = 0; i < kRotatingSlots; ++i) {
    if (rotating_[i].get() == clip) {
      rotatingBusy_[i] = 0;
      ResetClip(*clip);
      clip->frame = kNoFrame;
      return;
    }
  }
  ShowAlert("Gun Error: cannot free clip in layer!");
}

// A linear search; -1 for any clip outside the pool, null included.
int GVisualSpace::RotatingSlot(const OClip* clip) const {
  for (int i = 0; i < kRotatingSlots; ++i)
    if (rotating_[i].get() == clip) return i;
  return -1;
}

int GVisualSpace::GetRotatingLayer(const OClip* clip) const {
  const int slot = RotatingSlot(clip);
  return slot < 0 ? -1 : rotatingLayers_[slot];
}

void GVisualSpace::SetRotatingLayer(OClip* clip, OClip* shadow, int layer) {
  // The layer is recorded for the clip and its shadow. A clip outside the pool records nothing,
  // but the run is still sorted.
  for (OClip* c : {clip, shadow}) {
    const int slot = RotatingSlot(c);
    if (slot >= 0) rotatingLayers_[slot] = layer;
  }
  if (!engine_ || !rotatingRun_) return;
  // Shadows first, then by draw layer; the pool order keeps the queue's order.
  // The keys are worked out once before the sort: a slot search in every
  // comparison made each sort quadratic in the pool.
  struct ByLayer : GLayer::Comparator {
    std::unordered_map<const OClip*, int64_t> keys;
    int64_t fallback = 0;
    explicit ByLayer(const GVisualSpace& space) {
      keys.reserve(kRotatingSlots);
      for (int slot = 0; slot < kRotatingSlots; ++slot) keys[space.rotating_[slot].get()] = KeyOf(space, slot);
      fallback = KeyOf(space, -1);
    }
    static int64_t KeyOf(const GVisualSpace& space, int slot) {
      const int pool = slot < kRotatingLayerSlots ? 0 : 1;
      // The pool half sits from bit 40 up, then the layer shifted by 8, then the slot. A clip in
      // slot 3 of the first half at layer 192 gets 192 * 256 + 3 = 49155. One in slot 1 at layer
      // 224 gets 57345 and sorts after it. A clip outside the pool gets slot 0's layer with slot
      // -1, just before slot 0.
      return (int64_t{pool} << 40) + (int64_t{space.rotatingLayers_[slot < 0 ? 0 : slot]} << 8) + slot;
    }
    int64_t Key(OClip* c) const {
      const auto it = keys.find(c);
      return it != keys.end() ? it->second : fallback;
    }
    int Compare(OClip* a, OClip* b) override {
      const int64_t ka = Key(a), kb = Key(b);
      return ka < kb ? -1 : (ka > kb ? 1 : 0);
    }
  } order(*this);
  rotatingRun_->Resync();
  rotatingRun_->Sort(&order);
}

int GVisualSpace::CountBusy(int layer) const {
  int n = 0;
  // Counts busy slots in a plain layer or rotating layer 4 or 5; any other layer gives 0.
  if (layer >= 0 && layer < kPlainLayers) {
    for (int i = layer * kLayerSlots; i < (layer + 1) * kLayerSlots; ++i) n += busy_[i];
  } else if (layer == 4 || layer == 5) {
    const int first = (layer - 4) * kRotatingLayerSlots;
    for (int i = first; i < first + kRotatingLayerSlots; ++i) n += rotatingBusy_[i];
  }
  return n;
}
