#pragma once
// Key-frame animator: plays a table of frames (picture, opacity, position) on one
// clip, runs the actions of its key frames and reports to one listener.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/OVArrayEx.h"

class OClip;
class GAnimator;

// One frame of an animation. x and y are 8.8 pixels.
struct GAnimFrame {
  uint16_t bitmap = 0;  // added to the animator's base bitmap
  int32_t x = 0;
  int32_t y = 0;
  uint8_t alpha = 0;
  // Index of the key frame that starts on this frame, or -1. Wider than a byte so
  // that key frames past 127 keep their link.
  int16_t keyFrame = -1;
};

enum GAnimAction : uint8_t {
  kActionMoveToKeyFrame = 0,
  kActionSetSpeed = 1,
  kActionWait = 2,
  kActionStop = 3,
  kActionSetMirror = 4,
  kActionNone = 5,
};

enum GAnimChannelBits : uint8_t {
  kChannelBitmap = 1,
  kChannelAlpha = 2,
  kChannelX = 4,
  kChannelY = 8,
};

// A labelled frame with an action. Its binary form is 34 bytes (see kKeyFrameSize).
struct GKeyFrame {
  static constexpr int kLabelSize = 20;
  char label[kLabelSize] = {};  // zero-terminated unless 20 characters long
  uint8_t action = kActionNone;
  uint16_t param1 = 0;
  uint16_t param2 = 0;
  uint8_t channelMask = 0;
  int32_t frame = 0;  // frame number on which the key frame lies

  // Copies at most 20 characters of text.
  void SetLabel(const char* text);
  // True when the label begins with text (compared over at most 20 characters).
  bool LabelStartsWith(const char* text) const;
  // True when the label equals text cut to 20 characters.
  bool LabelEquals(const char* text) const;
};

class GAnimatorListener {
 public:
  virtual ~GAnimatorListener() = default;
  // The animator reached a key frame or was moved onto one.
  virtual void OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int index) = 0;
  virtual void OnWait(GAnimator* /*animator*/) {}
  virtual void OnStop(GAnimator* /*animator*/) {}
  virtual void OnPlay(GAnimator* /*animator*/) {}
};

enum GAnimState : int32_t {
  kAnimPlaying = 0,
  kAnimStopped = 1,
  kAnimWaiting = 2,
};

// Commands of ExecuteCommand.
enum GAnimCommand : int16_t {
  kAnimCmdNone = 0,
  kAnimCmdMoveToKeyFrame = 1,
  kAnimCmdPlayBetween = 2,
  kAnimCmdPlayToAtSpeed = 3,
  kAnimCmdWait = 4,
  kAnimCmdStop = 5,
  kAnimCmdSetSpeed = 6,
};

class GAnimator {
 public:
  static constexpr size_t kKeyFrameSize = 34;
  static constexpr size_t kFrameSize = 11;
  static constexpr size_t kHeaderSize = 3;

  GAnimator() = default;
  GAnimator(const GAnimator&) = delete;
  GAnimator& operator=(const GAnimator&) = delete;
  virtual ~GAnimator() = default;

  // Advances by one tick of the owner.
  virtual void Tick();
  virtual void SetListener(GAnimatorListener* listener) { listener_ = listener; }
  virtual GAnimatorListener* GetListener() const { return listener_; }
  // The binary form from a data file; 0 when it cannot be read or is refused.
  virtual int LoadBinary(const char* fileName);
  // 1 when every byte was written; 0 also when there is nothing to write.
  virtual int SaveBinary(const char* fileName);
  // Reads the binary form; 0 (and nothing changed) when the counts do not fit size.
  virtual int LoadFromMemory(const uint8_t* data, size_t size);
  // Makes the binary form; 0 and no buffer when there are no frames, or when the
  // tables are larger than the form can count (255 key frames, 65535 frames).
  virtual int Serialize(std::unique_ptr<uint8_t[]>* buffer, size_t* size) const;
  virtual void SetState(int32_t state);
  virtual int32_t GetState() const { return state_; }
  virtual void SetTarget(OClip* clip) { target_ = clip; }
  virtual OClip* GetTarget() const { return target_; }
  virtual void SetOffset(int32_t x, int32_t y) {
    offsetX_ = x;
    offsetY_ = y;
  }
  virtual void SetBaseBitmap(int16_t index);
  virtual int16_t GetBaseBitmap() const { return baseBitmap_; }
  virtual void MoveToLabel(const char* label);
  virtual void MoveToKeyFrame(int index);
  // Commands 1 to 6 (GAnimCommand); 1 when accepted.
  virtual int ExecuteCommand(int kind, int first, int second);
  virtual void EnableActions() { actionsEnabled_ = 1; }
  virtual void DisableActions() { actionsEnabled_ = 0; }
  virtual int ActionsEnabled() const { return actionsEnabled_; }
  // Percent of one frame per tick; negative plays backwards.
  virtual void SetSpeed(int32_t percent);
  virtual int GetFrameCount() const { return static_cast<int>(frames_.GetCount()); }
  virtual void GetPosition(int32_t* out) const {
    if (out) *out = position_;
  }
  virtual void SetPosition(int32_t frame);
  virtual void Notify(const GKeyFrame& keyFrame, int index);
  virtual void RunKeyFrameAction();
  virtual void AddFrame(uint16_t bitmap, int32_t x, int32_t y, uint8_t alpha, int16_t keyFrame);
  // Appends a key frame on frame 0 and returns its index (-1 when memory runs out).
  virtual int AddKeyFrame(const char* label, uint8_t action, uint16_t param1, uint16_t param2,
                          uint8_t channelMask);

  // The names the controls and the game's visuals use for the same operations.
  void Reset(int32_t mode) { SetState(mode); }
  void SetBaseFrame(int16_t frame) { SetBaseBitmap(frame); }
  void SetSpeedPercent(int32_t percent) { SetSpeed(percent); }

  // 1 when the current key frame is valid and its label begins with label.
  int IsAtKeyFrame(const char* label) const;

  int GetKeyFrameCount() const { return static_cast<int>(keyFrames_.GetCount()); }
  GKeyFrame* GetKeyFrame(int index);
  const GKeyFrame* GetKeyFrame(int index) const;
  GAnimFrame* GetFrame(int index);
  const GAnimFrame* GetFrame(int index) const;
  int32_t GetStep() const { return step_; }
  int32_t GetCurrentKeyFrame() const { return currentKeyFrame_; }
  int32_t GetWaitCounter() const { return waitCounter_; }
  uint8_t GetChannelMask() const { return channelMask_; }
  int16_t GetLastCommand() const { return command_; }
  int32_t GetCommandTarget() const { return commandTarget_; }

  // Empties both tables for a loader: wait counter and position 0, no current key
  // frame, every channel on. The play state is left alone.
  void ClearAnimation();

 protected:
  bool ValidKeyFrame(int index) const { return index >= 0 && index < GetKeyFrameCount(); }
  // Position, channel mask and notification of moving onto key frame index.
  void MoveOnto(int index);

  OVArrayEx<GAnimFrame> frames_;
  OVArrayEx<GKeyFrame> keyFrames_;
  GAnimatorListener* listener_ = nullptr;
  int32_t offsetX_ = 0;
  int32_t offsetY_ = 0;
  OClip* target_ = nullptr;
  int32_t step_ = 256;
  int32_t position_ = 0;
  int32_t currentKeyFrame_ = 0;
  int32_t waitCounter_ = 0;
  uint8_t channelMask_ = 0;
  int32_t state_ = kAnimStopped;
  int16_t baseBitmap_ = 0;
  int32_t actionsEnabled_ = 1;
  int16_t command_ = kAnimCmdNone;
  int32_t commandTarget_ = -1;
};
