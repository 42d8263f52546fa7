/*
 * Plays a table of frames onto a target clip. Position and speed are 8.8 fixed point: Tick draws
 * frame position_ >> 8 through the channel mask, runs the action of any key frame linked to that
 * frame, then adds step_. Key frames carry a label, an action, two parameters and the frame they
 * sit on. ExecuteCommand checks an external command and moves or retargets playback, and Notify
 * reports each key frame reached to the listener. Serialize and LoadFromMemory convert the tables
 * to and from a little-endian byte layout, and the frame links are rebuilt from key frame
 * positions on load.
 */
#include "gui/GAnimator.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Alert.h"
#include "app/FileUtils.h"
#include "engine/OClip.h"
#include "platform/ReadableFile.h"

namespace {

// The sum is done in unsigned arithmetic so an overflow wraps instead of being undefined; Times256
// shifts the same way.
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t Times256(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 8); }

// These helpers give the little-endian byte order of the binary tables.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void GKeyFrame::SetLabel(const char* text) {
  // Fixed 20-byte field: a label of full length keeps no terminator.
  std::memset(label, 0, sizeof label);
  if (text) std::memcpy(label, text, strnlen(text, sizeof label));
}

// Only the first strlen(text) bytes are compared, capped at the 20-byte label, so "Wa" matches a
// label "Walk".
bool GKeyFrame::LabelStartsWith(const char* text) const {
  if (!text) return false;
  size_t n = std::strlen(text);
  if (n > sizeof label) n = sizeof label;
  return std::strncmp(label, text, n) == 0;
}

bool GKeyFrame::LabelEquals(const char* text) const {
  return text && std::strncmp(label, text, sizeof label) == 0;
}

GKeyFrame* GAnimator::GetKeyFrame(int index) { return ValidKeyFrame(index) ? &keyFrames_[index] : nullptr; }
const GKeyFrame* GAnimator::GetKeyFrame(int index) const {
  return ValidKeyFrame(index) ? &keyFrames_[index] : nullptr;
}
GAnimFrame* GAnimator::GetFrame(int index) {
  return index >= 0 && index < GetFrameCount() ? &frames_[index] : nullptr;
}
const GAnimFrame* GAnimator::GetFrame(int index) const {
  return index >= 0 && index < GetFrameCount() ? &frames_[index] : nullptr;
}

// Every mask bit is set again, so all channels are drawn until a key frame sets another mask;
// state_ is not touched.
void GAnimator::ClearAnimation() {
  frames_.Free();
  keyFrames_.Free();
  waitCounter_ = 0;
  position_ = 0;
  currentKeyFrame_ = -1;
  channelMask_ = 255;
}

// Stopping resets position, wait counter and current key frame before OnStop. state_ is stored
// only after the listener returns, so a listener still sees the old state.
void GAnimator::SetState(int32_t state) {
  switch (state) {
    case kAnimPlaying:
      if (listener_) listener_->OnPlay(this);
      break;
    case kAnimStopped:
      waitCounter_ = 0;
      position_ = 0;
      currentKeyFrame_ = -1;
      if (listener_) listener_->OnStop(this);
      break;
    case kAnimWaiting:
      if (listener_) listener_->OnWait(this);
      break;
    default:
      break;
  }
  state_ = state;
}

void GAnimator::SetBaseBitmap(int16_t index) {
  baseBitmap_ = index;
  if (target_) target_->frame = Times256(index);
}

// Percent becomes an 8.8 step per tick: 100 gives 256 (one frame per tick), 50 gives 128 and -25
// gives -64. Values beyond ±100 are clamped to ±256, so -150 gives -256.
void GAnimator::SetSpeed(int32_t percent) {
  const int64_t p = percent;
  if (p >= -100 && p <= 100) {
    step_ = static_cast<int32_t>(p * 256 / 100);
  } else {
    step_ = p < 0 ? -256 : 256;
  }
}

void GAnimator::SetPosition(int32_t frame) { position_ = Times256(frame); }

void GAnimator::Tick() {
  if (!target_ || frames_.GetCount() == 0) return;
  if (state_ == kAnimPlaying) {
    const int32_t f = position_ >> 8;
    // Running off either end of the table stops the animation, which also resets position and key
    // frame.
    if (f < 0 || f >= GetFrameCount()) {
      SetState(kAnimStopped);
      return;
    }
    const GAnimFrame frame = frames_[static_cast<uint32_t>(f)];
    if (channelMask_ & kChannelBitmap) {
      target_->frame = Times256(baseBitmap_ + frame.bitmap);
      target_->visible = 1;
    }
    if (channelMask_ & kChannelAlpha) target_->opacity = frame.alpha;
    if (channelMask_ & kChannelX) target_->x = WrapAdd(frame.x, offsetX_);
    if (channelMask_ & kChannelY) target_->y = WrapAdd(frame.y, offsetY_);
    if (frame.keyFrame >= 0) {
      currentKeyFrame_ = frame.keyFrame;
      RunKeyFrameAction();
    }
    // The step is added after the key frame action, so a position set by that action is advanced
    // by one step before the next tick draws.
    position_ = WrapAdd(position_, step_);
  } else if (state_ == kAnimWaiting) {
    // A negative counter waits until something else changes the state. With counter n, n ticks
    // count it down and one more resumes play, so with n = 2 frames are drawn again on tick 4.
    if (waitCounter_ < 0) return;
    if (waitCounter_ == 0) {
      SetState(kAnimPlaying);
    } else {
      --waitCounter_;
    }
  }
}

void GAnimator::RunKeyFrameAction() {
  if (!ValidKeyFrame(currentKeyFrame_)) return;
  {
    // A copy: the listener may change the tables while it looks at the record.
    const GKeyFrame record = keyFrames_[static_cast<uint32_t>(currentKeyFrame_)];
    Notify(record, currentKeyFrame_);
  }
  // This is checked again after Notify, because currentKeyFrame_ may no longer be in range.
  if (!ValidKeyFrame(currentKeyFrame_)) return;
  const GKeyFrame kf = keyFrames_[static_cast<uint32_t>(currentKeyFrame_)];
  // The channel mask follows every key frame reached, even while actions are disabled.
  channelMask_ = kf.channelMask;
  // ExecuteCommand clears actionsEnabled_, and Notify sets it again only when a play command
  // reaches its target, so key frame actions are skipped on the way there.
  if (!actionsEnabled_) return;
  switch (kf.action) {
    case kActionMoveToKeyFrame:
      if (ValidKeyFrame(kf.param1)) position_ = Times256(keyFrames_[kf.param1].frame);
      break;
    case kActionSetSpeed:
      SetSpeed(kf.param1);
      break;
    case kActionWait:
      waitCounter_ = kf.param1;
      SetState(kAnimWaiting);
      break;
    case kActionStop:
      SetState(kAnimStopped);
      break;
    case kActionSetMirror:
      if (target_) target_->mirror = static_cast<uint8_t>(kf.param1);
      break;
    default:
      break;
  }
}

void GAnimator::Notify(const GKeyFrame& keyFrame, int index) {
  if ((command_ == kAnimCmdPlayBetween || command_ == kAnimCmdPlayToAtSpeed) && index == commandTarget_) {
    actionsEnabled_ = 1;
  }
  if (listener_) listener_->OnAnimatorEvent(this, keyFrame, index);
}

// Unlike MoveOnto, this runs a Tick right away, which draws the frame and runs its key frame
// action when playing.
void GAnimator::MoveToKeyFrame(int index) {
  if (!ValidKeyFrame(index)) return;
  currentKeyFrame_ = index;
  position_ = Times256(keyFrames_[static_cast<uint32_t>(index)].frame);
  Tick();
}

void GAnimator::MoveToLabel(const char* label) {
  for (int i = 0; i < GetKeyFrameCount(); ++i) {
    if (keyFrames_[static_cast<uint32_t>(i)].LabelStartsWith(label)) {
      MoveToKeyFrame(i);
      return;
    }
  }
}

int GAnimator::IsAtKeyFrame(const char* label) const {
  if (!ValidKeyFrame(currentKeyFrame_)) return 0;
  return keyFrames_[static_cast<uint32_t>(currentKeyFrame_)].LabelStartsWith(label) ? 1 : 0;
}

// There is no range check here, so callers must pass a valid index; ExecuteCommand checks before
// calling.
void GAnimator::MoveOnto(int index) {
  const GKeyFrame kf = keyFrames_[static_cast<uint32_t>(index)];
  currentKeyFrame_ = index;
  position_ = Times256(kf.frame);
  channelMask_ = kf.channelMask;
  Notify(kf, index);
}

int GAnimator::ExecuteCommand(int kind, int first, int second) {
  // This is cleared first so a rejected command leaves no play target behind; command_ and step_
  // stay as they were.
  commandTarget_ = -1;
  if (kind < kAnimCmdMoveToKeyFrame || kind > kAnimCmdSetSpeed) return 0;
  switch (kind) {
    case kAnimCmdMoveToKeyFrame:
      if (!ValidKeyFrame(first)) {
        ShowAlert("cmaMoveToFrame-invalid command parameter: Invalid Keyframe!");
        return 0;
      }
      break;
    case kAnimCmdPlayBetween:
      if (!ValidKeyFrame(first) || !ValidKeyFrame(second)) {
        ShowAlert("cmaMoveToFrame-invalid command parameter:: Invalid Keyframe!");
        return 0;
      }
      break;
    case kAnimCmdPlayToAtSpeed:
      if (!ValidKeyFrame(first)) {
        ShowAlert("cmaMoveToFrame-invalid command parameter:: Invalid Keyframe!");
        return 0;
      }
      break;
    default:
      break;
  }
  // Recorded before the move, so a play command whose target is where it starts
  // is complete at once.
  command_ = static_cast<int16_t>(kind);
  actionsEnabled_ = 0;
  switch (kind) {
    case kAnimCmdMoveToKeyFrame:
      MoveOnto(first);
      break;
    case kAnimCmdPlayBetween: {
      commandTarget_ = second;
      const int32_t from = keyFrames_[static_cast<uint32_t>(first)].frame;
      const int32_t to = keyFrames_[static_cast<uint32_t>(second)].frame;
      // The step is pointed from first toward second without changing its size. Going from frame
      // 10 to frame 3 turns 256 into -256, and equal frames make it positive.
      if ((to < from && step_ > 0) || (to >= from && step_ < 0)) step_ = -step_;
      MoveOnto(first);
      break;
    }
    case kAnimCmdPlayToAtSpeed: {
      commandTarget_ = first;
      SetSpeed(second);
      // Head for the target key frame's own frame.
      const int64_t to = static_cast<int64_t>(keyFrames_[static_cast<uint32_t>(first)].frame) * 256;
      // Direction comes from the current position rather than from a key frame; a target equal to
      // position_ gives a non-negative step.
      if ((to < position_ && step_ > 0) || (to >= position_ && step_ < 0)) step_ = -step_;
      break;
    }
    case kAnimCmdWait:
      waitCounter_ = first;
      SetState(kAnimWaiting);
      break;
    case kAnimCmdStop:
      SetState(kAnimStopped);
      break;
    case kAnimCmdSetSpeed:
      SetSpeed(first);
      break;
    default:
      break;
  }
  return 1;
}

void GAnimator::AddFrame(uint16_t bitmap, int32_t x, int32_t y, uint8_t alpha, int16_t keyFrame) {
  GAnimFrame f;
  f.bitmap = bitmap;
  f.x = x;
  f.y = y;
  f.alpha = alpha;
  f.keyFrame = keyFrame;
  frames_.Add(f);
}

int GAnimator::AddKeyFrame(const char* label, uint8_t action, uint16_t param1, uint16_t param2,
                           uint8_t channelMask) {
  GKeyFrame k;
  k.SetLabel(label);
  k.action = action;
  k.param1 = param1;
  k.param2 = param2;
  k.channelMask = channelMask;
  // The caller places the key frame afterwards; LoadFromFile sets it to the frame just added.
  k.frame = 0;
  if (!keyFrames_.Add(k)) return -1;
  return GetKeyFrameCount() - 1;
}

int GAnimator::Serialize(std::unique_ptr<uint8_t[]>* buffer, size_t* size) const {
  if (size) *size = 0;
  if (buffer) buffer->reset();
  const size_t k = keyFrames_.GetCount();
  const size_t f = frames_.GetCount();
  // The counts are one and two bytes wide: larger tables cannot be written truthfully.
  if (!buffer || !size || f == 0 || k > 255 || f > 65535) return 0;
  const size_t total = kHeaderSize + kKeyFrameSize * k + kFrameSize * f;
  // The buffer is zero-filled, so the unused bytes 21 and 27 of each key frame record are written
  // as 0.
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[total]());
  if (!out) return 0;
  uint8_t* p = out.get();
  p[0] = static_cast<uint8_t>(k);
  Put16(p + 1, static_cast<uint16_t>(f));
  p += kHeaderSize;
  for (size_t i = 0; i < k; ++i, p += kKeyFrameSize) {
    const GKeyFrame& kf = keyFrames_[static_cast<uint32_t>(i)];
    std::memcpy(p, kf.label, GKeyFrame::kLabelSize);
    p[20] = kf.action;
    Put16(p + 22, kf.param1);
    Put16(p + 24, kf.param2);
    p[26] = kf.channelMask;
    Put32(p + 28, static_cast<uint32_t>(kf.frame));
  }
  // Frame records hold alpha, bitmap, x and y only; the key frame link is not stored and
  // LoadFromMemory rebuilds it.
  for (size_t i = 0; i < f; ++i, p += kFrameSize) {
    const GAnimFrame& fr = frames_[static_cast<uint32_t>(i)];
    p[0] = fr.alpha;
    Put16(p + 1, fr.bitmap);
    Put32(p + 3, static_cast<uint32_t>(fr.x));
    Put32(p + 7, static_cast<uint32_t>(fr.y));
  }
  *buffer = std::move(out);
  *size = total;
  return 1;
}

int GAnimator::LoadFromMemory(const uint8_t* data, size_t size) {
  if (!data || size < kHeaderSize) return 0;
  const size_t k = data[0];
  const size_t f = Get16(data + 1);
  // The whole size is checked before anything is cleared, so a short buffer leaves the current
  // animation as it was.
  if (size < kHeaderSize + kKeyFrameSize * k + kFrameSize * f) return 0;
  SetState(kAnimStopped);
  ClearAnimation();
  const uint8_t* p = data + kHeaderSize;
  for (size_t i = 0; i < k; ++i, p += kKeyFrameSize) {
    GKeyFrame kf;
    std::memcpy(kf.label, p, GKeyFrame::kLabelSize);
    kf.action = p[20];
    kf.param1 = Get16(p + 22);
    kf.param2 = Get16(p + 24);
    kf.channelMask = p[26];
    kf.frame = static_cast<int32_t>(Get32(p + 28));
    keyFrames_.Add(kf);
  }
  // Each frame starts the last key frame that lies on it.
  std::vector<int16_t> links(f, -1);
  for (uint32_t j = 0; j < keyFrames_.GetCount(); ++j) {
    const int32_t on = keyFrames_[j].frame;
    // A key frame placed outside the table links no frame, and when several key frames share a
    // frame the later index wins.
    if (on >= 0 && static_cast<size_t>(on) < f) links[static_cast<size_t>(on)] = static_cast<int16_t>(j);
  }
  for (size_t i = 0; i < f; ++i, p += kFrameSize) {
    AddFrame(Get16(p + 1), static_cast<int32_t>(Get32(p + 3)), static_cast<int32_t>(Get32(p + 7)), p[0], links[i]);
  }
  return 1;
}

int GAnimator::LoadBinary(const char* fileName) {
  if (!fileName) return 0;
  size_t size = 0;
  std::unique_ptr<char[]> bytes = LoadWholeFile(fileName, &size);
  // A null result or an empty file gives 0 without touching the current animation.
  if (!bytes || size == 0) return 0;
  return LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.get()), size);
}

int GAnimator::SaveBinary(const char* fileName) {
  if (!fileName) return 0;
  std::unique_ptr<uint8_t[]> buffer;
  size_t size = 0;
  if (!Serialize(&buffer, &size)) return 0;
  FILE* file = platform::OpenWritableStream(FullDataPath(fileName), false);
  if (!file) return 0;
  const size_t written = std::fwrite(buffer.get(), 1, size, file);
  const bool closed = std::fclose(file) == 0;
  // This gives 1 only when every byte was written and the stream closed without error; the file is
  // closed either way.
  return written == size && closed ? 1 : 0;
}
