/*
 * Game-specific animators and user-data storages, each built from a cfg node by a CreateFromCfg
 * function that the registration at the end binds to its class name. The particle button look and
 * the standalone effect take performers from the interface depot and give them back with
 * Terminate. The flash progress bar and flash label add extra clips whose opacity GFlashPulse
 * drives once per Refresh. The clip storage animator picks one of several cfg-described variants,
 * each with its animation file, picture, position and effect; map buttons overlay a highlight clip
 * and test hits against a mask from the picture's alpha; the user data read stage polygons and
 * how-to-play timings.
 */
#include "screens/GGameAnimators.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/CfgNode.h"
#include "app/Alert.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "game/GGameResources.h"
#include "gui/CommandStrings.h"
#include "gui/GClassRegistry.h"
#include "gui/GGlobalBase.h"
#include "particles/GParticleDepot.h"
#include "screens/GGlobal.h"

namespace {

// The run length passed to every performer's Start in this file.
constexpr int32_t kForever = 2000000000;

GParticleDepot* InterfaceDepot(GGlobalBase* globals) {
  auto* g = dynamic_cast<GGlobal*>(globals);
  return g ? g->GetInterfaceParticles() : nullptr;
}

GParticleDepot* GameDepot(GGlobalBase* globals) {
  auto* g = dynamic_cast<GGlobal*>(globals);
  return g ? g->GetGameParticles() : nullptr;
}

int FindPicture(OGraphicsResources* store, const char* name) {
  // A null store, a missing or empty name, or "NONE" give -1 without a lookup, so a cfg can name
  // no picture on purpose.
  if (!store || !name || !*name || std::strcmp(name, "NONE") == 0) return -1;
  return FindPictureQuietly(store, name);
}

// A clip that shows a store picture blended, hidden, at alpha 0.
void BindFlashClip(OClip* clip, OGraphicsResources* store, int picture) {
  // Frames hold a picture index times 256: picture 5 gives frame 1280.
  clip->frame = picture >= 0 ? picture * 256 : kNoFrame;
  clip->visible = 0;
  // The alpha mode is set only when there is a picture to draw.
  if (picture >= 0) SetClipAlphaMode(clip, store);
  clip->opacity = 0;
}

}  // namespace

int GFlashPulse::Step() {
  // While not flashing the alpha is returned unchanged, so callers can keep calling.
  if (!flashing) return alpha;
  if (phase == 0) {
    // With maximum 255 and step 50 the pulse gives 50, 100, 150, 200, 250, then 255 (300 would
    // pass the maximum), then 205, 155, 105, 55, 5 and finally 0, where flashing ends: twelve
    // steps in all.
    if (alpha + step < maximum) {
      alpha += step;
    } else {
      alpha = maximum;
      phase = 1;
    }
  } else if (alpha - step > 0) {
    alpha -= step;
  } else {
    alpha = 0;
    phase = 0;
    flashing = false;
  }
  return alpha;
}

// ---- G_PRT_ButtonAnimator ----

void G_PRT_ButtonAnimator::SetState(int16_t state) {
  // The base look changes even when locked; the lock only keeps the effect as it is.
  GStBmpFontButtonAnimator::SetState(state);
  if (locked_) return;
  switch (state) {
    case kButtonLookEnter:
      PlaceEffect();
      break;
    case kButtonLookPressed:
    case kButtonLookLeave:
    case kButtonLookCancel:
      // Pressed, leave and cancel stop the running effect before letting it go; bind, hide and
      // disabled only let it go.
      if (performer_) performer_->Stop();
      ReleaseEffect();
      break;
    case kButtonLookBind:
    case kButtonLookHide:
    case kButtonLookDisabled:
      ReleaseEffect();
      break;
    default:
      break;
  }
}

// The depot hands an ended performer to the next user of the same effect:
// each hover takes one of its own and lets it go when it ends.
void G_PRT_ButtonAnimator::ReleaseEffect() {
  if (performer_) performer_->Terminate();
  performer_ = nullptr;
}

void G_PRT_ButtonAnimator::PlaceEffect() {
  // A performer kept from an earlier enter is reused; with no depot, or a failed request, the
  // button shows no effect.
  if (!performer_ && depot_) performer_ = depot_->CreatePerformer(effectId_);
  if (!performer_) return;
  // The line runs under the caption, not the whole button picture.
  const GString* caption = GetCaption();
  const int w = caption ? caption->GetWidth() : 0;
  const int h = caption ? caption->GetHeight() : 0;
  // With a caption 120 wide and 20 high and offsetY_ 8, the line runs from (-60, -8) to (60, -8)
  // around a position 70 right of pos_.x and 18 below pos_.y.
  performer_->SetLineTrack(-w / 2, -offsetY_, w / 2, -offsetY_);
  performer_->SetPos(static_cast<int16_t>(pos_.x + w / 2 + 10), static_cast<int16_t>(h / 2 + offsetY_ + pos_.y));
  performer_->Start(1, kForever);
}

int G_PRT_ButtonAnimator::HandleEvent(int a, int b) {
  // Both values are cut to 16 bits; the call always reports 1.
  offset_[0] = static_cast<int16_t>(a);
  offset_[1] = static_cast<int16_t>(b);
  return 1;
}

GCAnimator* G_PRT_ButtonAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl*) {
  auto* look = new (std::nothrow) G_PRT_ButtonAnimator;
  if (!look) return nullptr;
  look->LoadFontCfgKeys(object, globals);
  if (object) {
    look->effectId_ = object->GetI("pFX_ID", 0);
    // clickEffectId_ defaults to -1, while effectId_ defaults to 0.
    look->clickEffectId_ = object->GetI("pFXClick_ID", -1);
    look->offsetY_ = object->GetI("pFX_offset_pos_y", 0);
  }
  // Globals that are not a GGlobal leave the depot null and the button without an effect.
  look->depot_ = InterfaceDepot(globals);
  return look;
}

// ---- GSt_P_FX_Animator ----

void GSt_P_FX_Animator::SetEffectActive(bool on) {
  if (on) {
    // Switching on again keeps the same performer, only moving and restarting it.
    if (!performer_ && depot_) performer_ = depot_->CreatePerformer(effectId_);
    if (!performer_) return;
    performer_->SetPos(x_, y_);
    performer_->Start(1, kForever);
  } else if (performer_) {
    // Ended, the performer goes back to the depot for the next user.
    performer_->Terminate();
    performer_ = nullptr;
  }
}

// False without a performer, even right after a failed start.
bool GSt_P_FX_Animator::IsEffectRunning() const { return performer_ && performer_->IsEmitting(); }

GCAnimator* GSt_P_FX_Animator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl*) {
  auto* look = new (std::nothrow) GSt_P_FX_Animator;
  if (!look) return nullptr;
  // Here too only a GGlobal's interface particles give a depot.
  look->depot_ = InterfaceDepot(globals);
  if (object) {
    look->effectId_ = object->GetI("pFX_ID", 0);
    look->x_ = static_cast<int16_t>(object->GetI("pos_x", 0));
    look->y_ = static_cast<int16_t>(object->GetI("pos_y", 0));
  }
  return look;
}

// ---- GFlashProgressBarAnimator ----

GFlashProgressBarAnimator::~GFlashProgressBarAnimator() {
  // Frees the slot InitFlash took, when flashSlot_ is not negative and the store still has a slot
  // table.
  if (flashSlot_ >= 0 && store_ && store_->GetSlotTable()) store_->GetSlotTable()->Free(flashSlot_);
}

int GFlashProgressBarAnimator::InitFlash(OGraphicsResources* store, const int pictures[3]) {
  // The first picture is the bar's own; the second and third may be missing.
  if (pictures[0] < 0) {
    ShowAlert(
        "Failed to initialize Flash Progress Bar control!\n                  Reason: Progress bar frame is "
        "incorrect.");
    return 0;
  }
  const OBitmap* picture = store ? store->GetBitmap(pictures[0]) : nullptr;
  if (!picture) {
    ShowAlert(
        "Failed to initialize Flash Progress Bar control!\n                  Reason: Progress bar bitmap not "
        "found.");
    return 0;
  }
  // The flash shares the picture's pixels but keeps a mask of its own, which
  // each drawing of the bar cuts to the filled part.
  OBitmapSlotTable* slots = store->GetSlotTable();
  // Without a slot table the slot is kNoSlot and creation fails with the same alert as a full
  // table.
  const uint16_t slot = slots ? slots->AddBitmap(picture->width, picture->height, picture->value, picture->kind,
                                                 picture->pixelPlane, nullptr, -1)
                              : kNoSlot;
  if (slot == kNoSlot) {
    ShowAlert(
        "Failed to initialize Flash Progress Bar control!\n                          Reason: Could not allocate "
        "bitmap for progress bar.");
    return 0;
  }
  store_ = store;
  flashSlot_ = static_cast<int16_t>(slot);
  flashBitmap_ = slots->GetSlot(slot);
  // The mask is copied only when both pictures have one, width times height bytes, one per pixel.
  if (flashBitmap_->GetAlpha() && picture->GetAlpha())
    std::memcpy(flashBitmap_->GetAlpha(), picture->GetAlpha(), static_cast<size_t>(picture->width) * picture->height);
  // A slot's picture number follows the store's stored pictures: with 400 stored and slot 3, the
  // first flash clip shows picture 403.
  const int shown[3] = {store->GetStoredCount() + slot, pictures[1], pictures[2]};
  for (int i = 0; i < 3; ++i) BindFlashClip(&flash_[i], store, shown[i]);
  return 1;
}

void GFlashProgressBarAnimator::AddClips(OEngine* engine) {
  GStProgressBarAnimator::AddClips(engine);
  if (engine)
    for (OClip& c : flash_) engine->AddClip(&c);
}

void GFlashProgressBarAnimator::RemoveClips(OEngine* engine) {
  if (engine)
    for (int i = 2; i >= 0; --i) engine->RemoveClip(&flash_[i]);
  GStProgressBarAnimator::RemoveClips(engine);
}

// The flash pictures lie over the bar's parts; the first one shows only
// where the bar does.
void GFlashProgressBarAnimator::Rebuild() {
  GStProgressBarAnimator::Rebuild();
  // A missing part leaves its flash clip where it was.
  const unsigned parts[3] = {1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    if (OClip* part = GetPart(parts[i])) {
      flash_[i].x = part->x;
      flash_[i].y = part->y;
      flash_[i].anchor = part->anchor;
    }
  }
  BuildBitmap(flashBitmap_);
  // Same frame, new mask: make the engine draw the flash again.
  flash_[0].lastFrame = -1 * 256;
}

void GFlashProgressBarAnimator::SetFlash(bool on) {
  pulse_.Start(on);
  for (OClip& c : flash_) {
    c.opacity = 0;
    // A clip whose frame is negative stays hidden even while flashing.
    c.visible = on && c.frame >= 0 ? 1 : 0;
  }
}

void GFlashProgressBarAnimator::Refresh() {
  if (pulse_.flashing) {
    const int alpha = pulse_.Step();
    for (OClip& c : flash_) {
      c.opacity = static_cast<uint8_t>(alpha);
      // The step that ends the pulse hides every clip, leaving their opacity at 0.
      if (!pulse_.flashing) c.visible = 0;
    }
  }
  GStProgressBarAnimator::Refresh();
}

GCAnimator* GFlashProgressBarAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl*) {
  // Unlike the other animators here, no cfg node means no bar.
  if (!object) return nullptr;
  auto* bar = new (std::nothrow) GFlashProgressBarAnimator;
  if (!bar) return nullptr;
  if (!bar->LoadCfgKeys(object, globals)) {
    delete bar;
    return nullptr;
  }
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  int pictures[3] = {-1, -1, -1};
  // Up to three picture names, one per bar part; tokens beyond the third are ignored and missing
  // ones stay -1.
  const char* ids = object->Get("ID_FLASH", "NONE");
  TokenList tokens;
  tokens.Split(ids);
  for (int i = 0; i < tokens.GetCount() && i < 3; ++i) pictures[i] = FindPicture(store, tokens.GetToken(i, ids));
  // A bar without its flash picture is refused: it has nothing to light up with.
  if (!bar->InitFlash(store, pictures)) {
    delete bar;
    return nullptr;
  }
  bar->SetFlashParams(object->GetI("alpha_max", 255), object->GetI("alpha_step", 255));
  // Runs after InitFlash, so the flash clips take the part positions and the mask has a bitmap to
  // be built into.
  bar->Rebuild();
  return bar;
}

// ---- GFlashStaticLabelAnimator ----

void GFlashStaticLabelAnimator::AddClips(OEngine* engine) {
  GStStaticLabelAnimator::AddClips(engine);
  if (engine) engine->AddClip(&flash_);
}

void GFlashStaticLabelAnimator::RemoveClips(OEngine* engine) {
  if (engine) engine->RemoveClip(&flash_);
  GStStaticLabelAnimator::RemoveClips(engine);
}

void GFlashStaticLabelAnimator::SetPos(int x, int y) {
  GStStaticLabelAnimator::SetPos(x, y);
  // The flash clip follows the label's clip after each move.
  flash_.anchor = clip_.anchor;
  flash_.x = clip_.x;
  flash_.y = clip_.y;
}

void GFlashStaticLabelAnimator::SetCenterPos(int x, int y) {
  GStStaticLabelAnimator::SetCenterPos(x, y);
  flash_.anchor = clip_.anchor;
  flash_.x = clip_.x;
  flash_.y = clip_.y;
}

void GFlashStaticLabelAnimator::SetFlash(bool on) {
  pulse_.Start(on);
  // A flash without a picture stays hidden.
  flash_.visible = on && flash_.frame >= 0 ? 1 : 0;
  flash_.opacity = 0;
}

void GFlashStaticLabelAnimator::Refresh() {
  if (pulse_.flashing) {
    flash_.opacity = static_cast<uint8_t>(pulse_.Step());
    if (!pulse_.flashing) flash_.visible = 0;
  }
  GStStaticLabelAnimator::Refresh();
}

GCAnimator* GFlashStaticLabelAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl*) {
  auto* label = new (std::nothrow) GFlashStaticLabelAnimator;
  if (!label) return nullptr;
  // The result of the cfg load is not checked here; only the flash picture decides.
  label->LoadCfgKeys(object, globals);
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  // The flash shows "ID_FLASH", by default the label's own picture lit up.
  int flash = -1;
  // "ID_FLASH", once present, overrides "ID" even when empty, and an empty value gives -1, so the
  // label is refused.
  if (object) flash = object->IsParam("ID_FLASH") ? FindPicture(store, object->Get("ID_FLASH", ""))
                                                  : FindPicture(store, object->Get("ID", ""));
  // Without its flash picture the label cannot flash: it is not made.
  if (flash < 0) {
    ShowAlert("Failed to initialize GFlashStaticLabelAnimator!");
    delete label;
    return nullptr;
  }
  BindFlashClip(&label->flash_, store, flash);
  label->flash_.anchor = label->clip_.anchor;
  label->flash_.x = label->clip_.x;
  label->flash_.y = label->clip_.y;
  label->pulse_.maximum = object ? object->GetI("max_alpha", 255) : 255;
  // With "max_alpha" left at 255 the fixed step of 50 lights the flash over six Refresh calls and
  // fades it over six more.
  label->pulse_.step = 50;
  return label;
}

// ---- GBrasquelClipStorageAnimator ----

void GBrasquelClipStorageAnimator::AddClips(OEngine* engine) {
  GClipStorageAnimator::AddClips(engine);
  if (engine) engine->AddClip(&object_);
}

void GBrasquelClipStorageAnimator::RemoveClips(OEngine* engine) {
  if (engine) engine->RemoveClip(&object_);
  GClipStorageAnimator::RemoveClips(engine);
}

void GBrasquelClipStorageAnimator::SetVariant(int n) {
  // An index out of range is ignored and the current variant stays.
  if (n < 0 || n >= GetVariantCount()) return;
  variant_ = n;
  const Variant& v = variants_[static_cast<size_t>(n)];
  char name[40];
  // Each background has its own animation of the object.
  std::snprintf(name, sizeof name, "BG1_Anim_0_%d.xml", v.background);
  // The file is loaded only when its name changes, so variants sharing a background share the
  // loaded animation.
  if (animationFile_ != name) {
    // A missing file leaves no animation: the picture then stands still.
    if (!GGameResources::LoadGameAnimation(&animation_, name)) animation_.ClearAnimation();
    animationFile_ = name;
  }
  animation_.SetTarget(&object_);
  // An objectAnimation below 1 falls back to picture "ANIM_BG_1_1"; clip group 2 with
  // objectAnimation 4 gives "ANIM_BG_2_4".
  if (v.objectAnimation < 1)
    std::snprintf(name, sizeof name, "ANIM_BG_%d_%d", 1, 1);
  else
    std::snprintf(name, sizeof name, "ANIM_BG_%d_%d", v.clipGroup, v.objectAnimation);
  const int picture = FindPicture(store_, name);
  hasPicture_ = picture >= 0;
  // Positions use the same times-256 scale as frames: objX 40 gives 10240, and the animation is
  // offset to match.
  object_.x = v.objX * 256;
  object_.y = v.objY * 256;
  animation_.SetOffset(object_.x, object_.y);
  if (hasPicture_)
    animation_.SetBaseFrame(static_cast<int16_t>(picture));
  else
    object_.frame = kNoFrame;
  // Below 1 the animation only jumps to "stNormal"; otherwise it is stopped, moved to
  // "stNormalEnd" and set playing again at full speed.
  if (v.objectAnimation < 1) {
    animation_.MoveToLabel("stNormal");
  } else {
    animation_.SetSpeedPercent(100);
    animation_.Reset(kAnimStopped);
    animation_.MoveToLabel("stNormalEnd");
    animation_.Reset(kAnimPlaying);
  }
  if (depot_) {
    // A negative effect lets any running performer go.
    if (v.effect < 0) {
      if (performer_) performer_->Terminate();
      performer_ = nullptr;
    } else {
      performer_ = depot_->CreatePerformer(v.effect);
      // The effect sits at its offset from the object's position, in unscaled units.
      if (performer_) performer_->SetPos(static_cast<int16_t>(v.effectX + v.objX), static_cast<int16_t>(v.effectY + v.objY));
    }
  }
  // Every variant change ends hidden and playing "stHide" until Activate(true) is called.
  Activate(false);
}

void GBrasquelClipStorageAnimator::Activate(bool on) {
  // The lock blocks only showing; hiding still runs.
  if (on && locked_) return;
  // A variant with a negative objectAnimation is never shown, even though a picture was looked up
  // for it.
  const bool show = on && variant_ >= 0 && variants_[static_cast<size_t>(variant_)].objectAnimation >= 0;
  animation_.Reset(kAnimStopped);
  if (show) {
    object_.visible = hasPicture_ ? 1 : 0;
    // A stopped animation writes no frame: the rest pose is shown whole, even
    // after a finished hide left the clip transparent, and drawn exactly in
    // the picture's own mode.
    object_.opacity = 255;
    object_.kind = kDrawPictureKind;
    animation_.MoveToLabel("stNormal");
  } else {
    object_.visible = 0;
    // The hide fades the picture out through the clip's opacity, which only
    // the alpha-blended variant of its drawing mode honours.
    object_.kind = kDrawPictureKind;
    if (hasPicture_) SetClipAlphaMode(&object_, store_);
    animation_.MoveToLabel("stHide");
    animation_.Reset(kAnimPlaying);
  }
  if (!performer_) return;
  // The performer follows the clip: started when shown, stopped when hidden.
  if (show)
    performer_->Start(1, kForever);
  else
    performer_->Stop();
}

void GBrasquelClipStorageAnimator::Refresh() {
  // Without its picture a frame would show whatever the store holds first.
  if (hasPicture_) animation_.Tick();
}

bool GBrasquelClipStorageAnimator::IsAtRest() const {
  // An animation without key frames always counts as at rest.
  return animation_.GetKeyFrameCount() == 0 || animation_.IsAtKeyFrame("stNormal") != 0;
}

int GBrasquelClipStorageAnimator::GetKeyValue() const {
  const GKeyFrame* key = animation_.GetKeyFrame(animation_.GetCurrentKeyFrame());
  // The second parameter of the current key frame, or 0 when there is none.
  return key ? key->param2 : 0;
}

GCAnimator* GBrasquelClipStorageAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl*) {
  auto* look = new (std::nothrow) GBrasquelClipStorageAnimator;
  if (!look) return nullptr;
  look->SetGraphicsResources(globals ? globals->GetGraphicsResources() : nullptr);
  look->depot_ = GameDepot(globals);
  // Without a cfg node the animator has only its store and depot and no variants, so SetVariant
  // ignores every index.
  if (!object) return look;
  look->CreateClips(object->GetI("ClipCount", 0), object->GetI("TypeClip", 0));
  look->syncro_ = object->GetI("Syncro", 0);
  // One variant per number of each list; missing numbers keep the defaults.
  const char* lists[] = {"FoneId", "ObjAnimID", "particle_Fx"};
  // With "FoneId" "1 2 3", "ObjAnimID" "5" and no "particle_Fx", count is 3 and the second and
  // third variants keep their default objectAnimation.
  size_t count = 0;
  for (const char* key : lists) {
    TokenList tokens;
    const char* text = object->Get(key, "");
    tokens.Split(text);
    if (static_cast<size_t>(tokens.GetCount()) > count) count = static_cast<size_t>(tokens.GetCount());
  }
  look->variants_.resize(count);
  auto readInts = [&](const char* key, auto setter) {
    const char* text = object->Get(key, "");
    TokenList tokens;
    tokens.Split(text);
    // Lists longer than count are cut: a fourth "obj_pos_x" with three variants is dropped.
    for (int i = 0; i < tokens.GetCount() && static_cast<size_t>(i) < count; ++i) {
      const char* t = tokens.GetToken(i, text);
      // A missing or non-numeric token reads as 0.
      setter(look->variants_[static_cast<size_t>(i)], t ? std::atoi(t) : 0);
    }
  };
  readInts("FoneId", [](Variant& v, int n) { v.background = n; });
  readInts("ObjAnimID", [](Variant& v, int n) { v.objectAnimation = n; });
  readInts("particle_Fx", [](Variant& v, int n) { v.effect = n; });
  readInts("obj_pos_x", [](Variant& v, int n) { v.objX = static_cast<int16_t>(n); });
  readInts("obj_pos_y", [](Variant& v, int n) { v.objY = static_cast<int16_t>(n); });
  readInts("offs_x", [](Variant& v, int n) { v.effectX = static_cast<int16_t>(n); });
  readInts("offs_y", [](Variant& v, int n) { v.effectY = static_cast<int16_t>(n); });
  readInts("ClipGroup", [](Variant& v, int n) { v.clipGroup = n; });
  look->object_.anchor = 0;  // top left
  look->object_.visible = 0;
  return look;
}

// ---- GMapButtonAnimator ----

void GMapButtonAnimator::AddClips(OEngine* engine) {
  GStButtonAnimator::AddClips(engine);
  if (engine) engine->AddClip(&highlight_);
}

void GMapButtonAnimator::RemoveClips(OEngine* engine) {
  if (engine) engine->RemoveClip(&highlight_);
  GStButtonAnimator::RemoveClips(engine);
}

void GMapButtonAnimator::FollowClip() {
  highlight_.anchor = clip_.anchor;
  highlight_.x = clip_.x;
  highlight_.y = clip_.y;
  // The highlight is hidden when the button's clip is hidden, it has no picture, or the button is
  // not drawn; otherwise it keeps its visibility.
  highlight_.visible = clip_.visible && highlight_.frame >= 0 && drawn_ ? highlight_.visible : 0;
}

void GMapButtonAnimator::SetPos(int x, int y) {
  GStButtonAnimator::SetPos(x, y);
  FollowClip();
}

void GMapButtonAnimator::SetCenterPos(int x, int y) {
  GStButtonAnimator::SetCenterPos(x, y);
  FollowClip();
}

void GMapButtonAnimator::SetAlpha(int alpha) {
  GStButtonAnimator::SetAlpha(alpha);
  // The highlight's opacity follows the button's alpha; GMapButtonAnimator1 also restarts its
  // pulse from it.
  highlight_.opacity = static_cast<uint8_t>(alpha);
}

// The current stage always shows its active look; the others their normal one.
void GMapButtonAnimator::SetState(int16_t state) {
  if (locked_) return;
  // A leave or cancel on the current stage therefore shows the hover look.
  if (current_ && state != kButtonLookBind && state != kButtonLookHide && state != kButtonLookPressed)
    state = kButtonLookEnter;
  GStButtonAnimator::SetState(state);
  auto light = [this](bool on, int16_t frame) {
    highlight_.visible = on && clip_.visible ? 1 : 0;
    // Switching the light off keeps its last frame.
    if (on) highlight_.frame = frame * 256;
  };
  switch (state) {
    case kButtonLookBind:
    case kButtonLookHide:
    case kButtonLookDisabled:
      drawn_ = false;
      clip_.visible = 0;
      light(false, 0);
      break;
    case kButtonLookShow:
      drawn_ = true;
      clip_.visible = 1;
      light(false, 0);
      break;
    // Pressing changes neither drawn_ nor the clip's visibility.
    case kButtonLookPressed:
      light(true, pressedFrame_);
      break;
    case kButtonLookEnter:
      drawn_ = true;
      clip_.visible = 1;
      light(true, hoverFrame_);
      break;
    // Enabling leaves the highlight as it was.
    case kButtonLookEnabled:
      drawn_ = true;
      clip_.visible = 1;
      break;
    default:
      light(false, 0);
      break;
  }
  // The highlight's picture is the look itself: the plain clip shows the normal one.
  clip_.frame = normalFrame_ * 256;
}

void GMapButtonAnimator::Refresh() { GStButtonAnimator::Refresh(); }

int GMapButtonAnimator::IsInRect(int x, int y) const {
  if (!GStButtonAnimator::IsInRect(x, y)) return 0;
  if (mask_.empty()) return 1;
  const ORect r = GetRect();
  const int mx = x - r.left, my = y - r.top;
  // A point inside the rectangle but outside the mask misses; a point 10 right and 5 below the
  // corner reads entry 5 times maskW_ plus 10.
  if (mx < 0 || my < 0 || mx >= maskW_ || my >= maskH_) return 0;
  return mask_[static_cast<size_t>(my) * static_cast<size_t>(maskW_) + static_cast<size_t>(mx)] == 1;
}

// The hit mask: 1 where the normal picture shows a pixel.
void GMapButtonAnimator::BuildMask() {
  mask_.clear();
  const OBitmap* picture = store_ ? store_->GetBitmap(normalFrame_) : nullptr;
  // Without a picture or its alpha the mask stays empty and every point of the rectangle hits.
  if (!picture || !picture->GetAlpha()) return;
  maskW_ = picture->width;
  maskH_ = picture->height;
  mask_.resize(static_cast<size_t>(maskW_) * static_cast<size_t>(maskH_));
  const uint8_t* alpha = picture->GetAlpha();
  // A masked picture hides a pixel at 255 and shows it fully at 0.
  for (size_t i = 0; i < mask_.size(); ++i) mask_[i] = alpha[i] < 128 ? 1 : 0;
}

void GMapButtonAnimator::LoadMapKeys(CfgNode* object, GGlobalBase* globals) {
  // The mask and the highlight's position are made after the cfg keys load, from the frame and
  // clip the load leaves.
  LoadCfgKeys(object, globals);
  highlight_.frame = kNoFrame;
  highlight_.visible = 0;
  if (store_) SetClipAlphaMode(&highlight_, store_);
  highlight_.opacity = 255;
  BuildMask();
  FollowClip();
}

GCAnimator* GMapButtonAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl*) {
  auto* look = new (std::nothrow) GMapButtonAnimator;
  if (look) look->LoadMapKeys(object, globals);
  return look;
}

void GMapButtonAnimator1::SetState(int16_t state) {
  GMapButtonAnimator::SetState(state);
  // A button that is not the current stage keeps its highlight at full opacity, undoing any pulse.
  if (!current_) highlight_.opacity = 255;
}

void GMapButtonAnimator1::SetAlpha(int alpha) {
  GMapButtonAnimator::SetAlpha(alpha);
  pulseAlpha_ = alpha;
}

void GMapButtonAnimator1::Refresh() {
  GMapButtonAnimator::Refresh();
  // Only the current stage pulses, and not while bound, hidden or pressed.
  if (!current_ || state_ == kButtonLookBind || state_ == kButtonLookHide || state_ == kButtonLookPressed) return;
  if (rising_) {
    // From 0 the alpha reaches 255 on the thirteenth Refresh (260 is capped) and falls back to 0
    // thirteen Refreshes later (-5 is raised).
    pulseAlpha_ += 20;
    if (pulseAlpha_ >= 255) {
      pulseAlpha_ = 255;
      rising_ = false;
    }
  } else {
    pulseAlpha_ -= 20;
    if (pulseAlpha_ < 1) {
      pulseAlpha_ = 0;
      rising_ = true;
    }
  }
  highlight_.opacity = static_cast<uint8_t>(pulseAlpha_);
}

GCAnimator* GMapButtonAnimator1::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl*) {
  auto* look = new (std::nothrow) GMapButtonAnimator1;
  if (look) look->LoadMapKeys(object, globals);
  return look;
}

// ---- user data ----

GBaseUserDataStorage* GMapUserData::CreateFromCfg(CfgNode* object) {
  auto* data = new (std::nothrow) GMapUserData;
  if (!data) return nullptr;
  CfgNode empty;
  // A null cfg reads every key from an empty node, so all defaults apply.
  CfgNode* node = object ? object : &empty;
  char key[32];
  for (int s = 0; s < kStages; ++s) {
    for (int p = 0; p < kPoints; ++p) {
      const struct {
        const char* name;
        Point* into;
        int dx, dy;
      } polygons[] = {{"Stage", &data->stage_[s][p], 291, 103},
                      {"Staff", &data->staff_[s][p], 0, 0},
                      {"StaffGlow", &data->glow_[s][p], 0, 0}};
      for (const auto& poly : polygons) {
        // Keys count points from 1: stage 2, point index 2 reads "Stage2.x3"; stage points default
        // to (291, 103), staff and glow points to (0, 0).
        std::snprintf(key, sizeof key, "%s%d.x%d", poly.name, s, p + 1);
        poly.into->x = static_cast<float>(node->GetI(key, poly.dx));
        std::snprintf(key, sizeof key, "%s%d.y%d", poly.name, s, p + 1);
        poly.into->y = static_cast<float>(node->GetI(key, poly.dy));
      }
    }
  }
  data->gameOverDelay_ = node->GetI("GameOverDelay", 0);
  return data;
}

namespace {

// Entries follow the values_ order, which KeyAt and Get share by index.
const struct {
  const char* key;
  int def;
} kHowToPlayKeys[GHowToPlayUserData::kValues] = {
    {"Scene1.BeginEnd", 10},       {"Scene1.ArrowPulse", 50},      {"Scene1.ArrowPulseEnd", 10},
    {"Scene1.GunMove", 0},         {"Scene1.GunMoveEnd", 50},      {"Scene1.GunInCell", 0},
    {"Scene1.GunInCellEnd", 20},   {"Scene1.Shoot", 0},            {"Scene1.ShootEnd", 0},
    {"Scene2.BeginEnd", 10},       {"Scene2.CubeMove", 0},         {"Scene2.CubeMoveEnd", 20},
    {"Scene2.Border", 0},          {"Scene2.BorderEnd", 0},        {"Scene2.Explode", 80},
    {"Scene2.ExplodeEnd", 10},     {"Scene3.BeginEnd", 80},        {"Scene3.Border", 0},
    {"Scene3.BorderEnd", 0},       {"Scene3.CubeMove1", 0},        {"Scene3.CubeMoveEnd1", 20},
    {"Scene3.CubeMove2", 0},       {"Scene3.CubeMoveEnd2", 20},    {"Scene3.CubeMove3", 0},
    {"Scene3.CubeMoveEnd3", 20},   {"Scene3.CubeMove4", 0},        {"Scene3.CubeMoveEnd4", 20},
    {"Scene3.PulseCell", 20},      {"Scene3.Explode", 0},          {"Scene3.ExplodeEnd", 30},
    {"Scene3.ExplodeCell", 20},    {"Scene3.ExplodeCellEnd", 100}, {"Scene4.BeginEnd", 10},
    {"Scene4.Move1", 0},           {"Scene4.Move2", 45},           {"Scene4.MoveEnd1", 0},
    {"Scene4.MoveEnd2", 45},       {"Scene4.PressMouseBtn", 30},   {"Scene4.PressMouseBtnEnd", 10},
    {"Scene5.BeforeFail", 30},     {"Scene5.BeforeGame", 20},      {"Scene5.Failed", 100},
};

}  // namespace

GHowToPlayUserData::GHowToPlayUserData() {
  for (int i = 0; i < kValues; ++i) values_[i] = kHowToPlayKeys[i].def;
}

const char* GHowToPlayUserData::KeyAt(int i) { return i >= 0 && i < kValues ? kHowToPlayKeys[i].key : nullptr; }

int GHowToPlayUserData::Get(const char* key) const {
  // An unknown or null key gives -1, which cannot be told from a stored -1.
  for (int i = 0; i < kValues; ++i)
    if (key && std::strcmp(key, kHowToPlayKeys[i].key) == 0) return values_[i];
  return -1;
}

GBaseUserDataStorage* GHowToPlayUserData::CreateFromCfg(CfgNode* object) {
  auto* data = new (std::nothrow) GHowToPlayUserData;
  // Without a cfg node every value keeps its default.
  if (!data || !object) return data;
  for (int i = 0; i < kValues; ++i) data->values_[i] = object->GetI(kHowToPlayKeys[i].key, kHowToPlayKeys[i].def);
  return data;
}

// ---- registration ----

void RegisterGameAnimatorClasses(GClassRegistry& registry) {
  // Each class is registered under its own class name, the name a cfg file uses for it.
  registry.RegisterAnimator("G_PRT_ButtonAnimator", G_PRT_ButtonAnimator::CreateFromCfg);
  registry.RegisterAnimator("GSt_P_FX_Animator", GSt_P_FX_Animator::CreateFromCfg);
  registry.RegisterAnimator("GFlashProgressBarAnimator", GFlashProgressBarAnimator::CreateFromCfg);
  registry.RegisterAnimator("GFlashStaticLabelAnimator", GFlashStaticLabelAnimator::CreateFromCfg);
  registry.RegisterAnimator("GBrasquelClipStorageAnimator", GBrasquelClipStorageAnimator::CreateFromCfg);
  registry.RegisterAnimator("GMapButtonAnimator", GMapButtonAnimator::CreateFromCfg);
  registry.RegisterAnimator("GMapButtonAnimator1", GMapButtonAnimator1::CreateFromCfg);
  registry.RegisterUserDataStorage("GMapUserData", GMapUserData::CreateFromCfg);
  registry.RegisterUserDataStorage("GHowToPlayUserData", GHowToPlayUserData::CreateFromCfg);
}

// The same registration, applied to the shared registry instance.
void RegisterGameAnimatorClasses() { RegisterGameAnimatorClasses(GClassRegistry::Instance()); }
