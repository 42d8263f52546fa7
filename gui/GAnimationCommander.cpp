/*
 * Runs scripted command sequences on animators. A commander holds an ordered list of records.
 * Start picks the first record of a sequence id and RunCurrent hands it to the animator.
 * FinishCurrent and Next then step to the following record while it carries the same id, so a
 * sequence is a contiguous run. Play commands stay current until the animator reports, through
 * OnAnimatorEvent, the key frame they wait for; every other command, and any the animator rejects,
 * finishes at once and chains to the next. The manager owns commanders and passes Start, Tick and
 * clip registration on to each of them.
 */
#include "gui/GAnimationCommander.h"

#include "engine/OEngine.h"

GAnimatorCommander::~GAnimatorCommander() {
  DeleteCommands();
  // It detaches itself first, so the animator holds no listener pointing at this commander while
  // the animator is deleted.
  if (animator_ && animator_->GetListener() == this) animator_->SetListener(nullptr);
  delete animator_;
}

void GAnimatorCommander::DeleteCommands() {
  for (uint32_t i = 0; i < commands_.GetCount(); ++i) delete commands_[i];
  commands_.Clear();
  current_ = kNone;
}

void GAnimatorCommander::AddCommand(GAnimatorCommandRecord* record) {
  if (!record) return;
  if (!commands_.Add(record)) delete record;
}

GAnimatorCommandRecord* GAnimatorCommander::GetCommand(int index) const {
  return index < 0 ? nullptr : commands_.Get(static_cast<uint32_t>(index));
}

void GAnimatorCommander::SetAnimator(GAnimator* animator) {
  if (animator == animator_) return;
  delete animator_;
  animator_ = animator;
}

void GAnimatorCommander::Tick() {
  if (animator_) animator_->Tick();
}

int GAnimatorCommander::IsOtherSequence(uint16_t id, int index) const {
  const GAnimatorCommandRecord* c = GetCommand(index);
  return !c || c->sequence != id ? 1 : 0;
}

int GAnimatorCommander::Advance(uint16_t id) {
  if (current_ == kNone) return 0;
  const int next = current_ + 1;
  // It moves only onto the very next record, and only when that record carries id; a gap or
  // another id ends the sequence.
  if (IsOtherSequence(id, next)) return 0;
  current_ = static_cast<uint16_t>(next);
  return 1;
}

void GAnimatorCommander::Start(uint16_t id) {
  sequence_ = id;
  current_ = kNone;
  // Indexes are 16 bits wide and 65535 means none.
  const int count = GetCommandCount() < kNone ? GetCommandCount() : kNone;
  for (int i = 0; i < count; ++i) {
    if (commands_[static_cast<uint32_t>(i)]->sequence == id) {
      current_ = static_cast<uint16_t>(i);
      RunCurrent();
      return;
    }
  }
}

void GAnimatorCommander::RunCurrent() {
  // The record is copied before ExecuteCommand, because listener callbacks from the animator can
  // reach FinishCurrent and move current_.
  const GAnimatorCommandRecord* c = GetCommand(current_ == kNone ? -1 : current_);
  if (!animator_ || !c) return;
  const GAnimatorCommandRecord command = *c;
  if (!animator_->ExecuteCommand(command.kind, command.first, command.second)) {
    FinishCurrent();
    return;
  }
  // Play commands stay current until OnAnimatorEvent sees their target key frame: second for
  // PlayBetween, first for PlayToAtSpeed. Every other kind finishes here and the next record runs.
  running_ = 1;
  if (command.kind == kAnimCmdPlayBetween) {
    target_ = command.second;
  } else if (command.kind == kAnimCmdPlayToAtSpeed) {
    target_ = command.first;
  } else {
    target_ = -1;
    FinishCurrent();
  }
}

void GAnimatorCommander::OnAnimatorEvent(GAnimator* /*animator*/, const GKeyFrame& /*keyFrame*/, int index) {
  const GAnimatorCommandRecord* c = GetCommand(current_ == kNone ? -1 : current_);
  if (!c || !running_) return;
  if ((c->kind == kAnimCmdPlayBetween || c->kind == kAnimCmdPlayToAtSpeed) && index == target_) FinishCurrent();
}

void GAnimatorCommander::FinishCurrent() {
  running_ = 0;
  // Without an animator the sequence stops here, and current_ stays on the finished command.
  if (!animator_) return;
  target_ = -1;
  Next();
}

int GAnimatorCommander::Next() {
  if (!Advance(sequence_)) return 0;
  RunCurrent();
  return 1;
}

GAnimationManager::~GAnimationManager() { DeleteAll(); }

void GAnimationManager::AddClips(OEngine* engine) {
  if (!engine) return;
  for (uint32_t i = 0; i < commanders_.GetCount(); ++i) {
    GAnimator* a = commanders_[i]->GetAnimator();
    if (a && a->GetTarget()) engine->AddClip(a->GetTarget());
  }
}

void GAnimationManager::RemoveClips(OEngine* engine) {
  if (!engine) return;
  for (uint32_t i = 0; i < commanders_.GetCount(); ++i) {
    GAnimator* a = commanders_[i]->GetAnimator();
    if (a && a->GetTarget()) engine->RemoveClip(a->GetTarget());
  }
}

void GAnimationManager::Start(uint16_t id) {
  sequence_ = id;
  for (uint32_t i = 0; i < commanders_.GetCount(); ++i) commanders_[i]->Start(id);
}

void GAnimationManager::Tick() {
  for (uint32_t i = 0; i < commanders_.GetCount(); ++i) commanders_[i]->Tick();
}

GAnimatorCommander* GAnimationManager::GetAt(int index) const {
  return index < 0 ? nullptr : commanders_.Get(static_cast<uint32_t>(index));
}

int GAnimationManager::Add(GAnimatorCommander* commander) {
  if (!commander) return 0;
  if (!commanders_.Add(commander)) {
    delete commander;
    return 0;
  }
  return 1;
}

void GAnimationManager::DeleteAll() {
  for (uint32_t i = 0; i < commanders_.GetCount(); ++i) delete commanders_[i];
  commanders_.Clear();
}

int GAnimationManager::DeleteAt(int index) {
  GAnimatorCommander* c = GetAt(index);
  if (!c) return 0;
  commanders_.RemoveAt(static_cast<uint32_t>(index));
  delete c;
  return 1;
}

int GAnimationManager::Delete(GAnimatorCommander* commander) {
  return commander ? DeleteAt(commanders_.IndexOf(commander)) : 0;
}
