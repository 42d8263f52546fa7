#pragma once
// Scripted animation: a commander runs numbered sequences of animator commands on
// the one animator it owns; a manager starts and ticks several commanders at once.
#include <cstdint>

#include "gui/GAnimator.h"
#include "gui/GPtrArray.h"

class OEngine;

// One scripted command: kind is a command of GAnimator::ExecuteCommand.
struct GAnimatorCommandRecord {
  uint16_t sequence = 0;
  int32_t first = 0;
  int32_t second = 0;
  uint16_t kind = 0;
};

class GAnimatorCommander : public GAnimatorListener {
 public:
  static constexpr uint16_t kNone = 65535;

  GAnimatorCommander() = default;
  GAnimatorCommander(const GAnimatorCommander&) = delete;
  GAnimatorCommander& operator=(const GAnimatorCommander&) = delete;
  // Deletes the command records and the animator.
  ~GAnimatorCommander() override;

  // Finishes a play command when the animator reaches the key frame it waits for.
  void OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int index) override;

  virtual void RunCurrent();
  virtual void FinishCurrent();
  virtual int IsRunning() const { return running_; }
  virtual void Tick();
  virtual void DeleteCommands();
  // Moves to the next command when it carries id; 1 when it moved.
  virtual int Advance(uint16_t id);
  // 1 when there is no command at index or it belongs to another sequence.
  virtual int IsOtherSequence(uint16_t id, int index) const;
  virtual GAnimatorCommandRecord* GetCommand(int index) const;
  // Appends a record and takes ownership; null is ignored.
  virtual void AddCommand(GAnimatorCommandRecord* record);
  // Deletes the animator held before and takes this one.
  virtual void SetAnimator(GAnimator* animator);
  virtual GAnimator* GetAnimator() const { return animator_; }
  // Runs the first command of sequence id.
  virtual void Start(uint16_t id);
  virtual int Next();

  int GetCommandCount() const { return static_cast<int>(commands_.GetCount()); }
  uint16_t GetCurrent() const { return current_; }
  int32_t GetTarget() const { return target_; }
  uint16_t GetSequence() const { return sequence_; }

 private:
  GPtrArray<GAnimatorCommandRecord> commands_;
  GAnimator* animator_ = nullptr;
  uint16_t current_ = kNone;
  int32_t target_ = -1;
  uint16_t sequence_ = kNone;
  int32_t running_ = 0;
};

class GAnimationManager {
 public:
  GAnimationManager() = default;
  GAnimationManager(const GAnimationManager&) = delete;
  GAnimationManager& operator=(const GAnimationManager&) = delete;
  // Deletes every commander.
  virtual ~GAnimationManager();

  // Puts the target clip of every commander's animator on the engine (a dialog's
  // engine), or takes it off.
  virtual void AddClips(OEngine* engine);
  virtual void RemoveClips(OEngine* engine);
  virtual void Start(uint16_t id);
  virtual void Tick();
  virtual void SetValue(int32_t value) { value_ = value; }
  virtual int Query(int32_t /*value*/) const { return 0; }
  virtual GAnimatorCommander* GetAt(int index) const;
  // Appends and takes ownership; 0 for null.
  virtual int Add(GAnimatorCommander* commander);
  virtual void DeleteAll();
  // 0 when index is out of range.
  virtual int DeleteAt(int index);
  // 0 when the commander is not held.
  virtual int Delete(GAnimatorCommander* commander);

  int GetCount() const { return static_cast<int>(commanders_.GetCount()); }
  uint16_t GetSequence() const { return sequence_; }

 private:
  GPtrArray<GAnimatorCommander> commanders_;
  uint16_t sequence_ = GAnimatorCommander::kNone;
  int32_t value_ = 0;
};
