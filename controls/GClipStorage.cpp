#include "controls/GClipStorage.h"

#include <cstdint>

#include "app/CfgNode.h"
#include "engine/GRClip.h"
#include "engine/OClip.h"
#include "engine/OEngine.h"
#include "gui/GGlobalBase.h"

GClipStorage::GClipStorage() {
  acceptsInput_ = 0;
  state_ = 0;
}

WString GClipStorage::GetClassId() const { return WString("GClipStorage"); }

void GClipStorage::Update() {
  if (animator_) animator_->Refresh();
}

GBaseControl* GClipStorage::CreateFromCfg(CfgNode* object, GGlobalBase* /*globals*/) {
  auto* control = new GClipStorage;
  if (object) {
    control->SetAnimatorClassA(object->Get("animator.class", ""));
    control->SetNameA(object->Get("Name", ""));
  }
  return control;
}

GClipStorageAnimator::~GClipStorageAnimator() {
  // The dialog takes every animator's clips out before it deletes its controls.
  engine_ = nullptr;
  DeleteClips();
  storage_.Clear();
}

WString GClipStorageAnimator::GetClassId() const { return WString("GClipStorageAnimator"); }

void GClipStorageAnimator::AddClips(OEngine* engine) {
  if (!engine) return;
  for (uint32_t i = 0; i < storage_.GetCount(); ++i) engine->AddClip(storage_.Get(i));
  engine_ = engine;
}

void GClipStorageAnimator::RemoveClips(OEngine* engine) {
  if (!engine) return;
  for (uint32_t i = storage_.GetCount(); i > 0; --i) engine->RemoveClip(storage_.Get(i - 1));
  if (engine == engine_) engine_ = nullptr;
}

void GClipStorageAnimator::CreateClips(int count, int type) {
  // A new set made while the old one is on the screen takes its place there.
  OEngine* engine = engine_;
  DeleteClips();
  // The count is read back as 16 bits: more clips could never be reached.
  if (count > INT16_MAX) count = INT16_MAX;
  for (int i = 0; i < count; ++i) {
    OClip* clip = type == kClipStorageTransformable ? static_cast<OClip*>(new GRClip(store_)) : new OClip;
    if (!storage_.Add(clip)) {
      delete clip;
      break;
    }
  }
  if (engine) AddClips(engine);
}

int16_t GClipStorageAnimator::GetClipCount() const { return static_cast<int16_t>(storage_.GetCount()); }

OClip* GClipStorageAnimator::GetClipAt(int16_t index) const {
  if (index < 0 || index >= GetClipCount()) return nullptr;
  return storage_.Get(static_cast<uint32_t>(index));
}

void GClipStorageAnimator::DeleteClips() {
  // The engine must not keep drawing clips that are gone.
  if (engine_) RemoveClips(engine_);
  for (uint32_t i = 0; i < storage_.GetCount(); ++i) delete storage_.Get(i);
  storage_.RemoveAt(0, storage_.GetCount());
}

GCAnimator* GClipStorageAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* animator = new GClipStorageAnimator;
  animator->SetGraphicsResources(globals ? globals->GetGraphicsResources() : nullptr);
  if (object) animator->CreateClips(object->GetI("ClipCount", 0), object->GetI("TypeClip", 0));
  return animator;
}
