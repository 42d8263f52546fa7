/*
 * Tests GAnimator, which turns a list of frames and key frames into per-tick updates of an OClip's
 * frame, position and opacity. Most tests build a source animator with the helpers below,
 * serialize it and load the bytes into a fresh animator, because loading is what opens every
 * channel. RecordingListener turns callbacks into strings, so a test can compare the exact order
 * of play, key, wait and stop events. Positions, steps and coordinates are in 1/256 units, which
 * is why the tests shift clip.frame right by 8 to get a frame number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "engine/OClip.h"
#include "gui/GAnimator.h"

namespace {

// Records each listener callback as one string; key events also carry the key frame's label and
// its index.
class RecordingListener : public GAnimatorListener {
 public:
  void OnAnimatorEvent(GAnimator*, const GKeyFrame& kf, int index) override {
    events.push_back("key " + std::string(kf.label) + " " + std::to_string(index));
  }
  void OnWait(GAnimator*) override { events.push_back("wait"); }
  void OnStop(GAnimator*) override { events.push_back("stop"); }
  void OnPlay(GAnimator*) override { events.push_back("play"); }
  std::vector<std::string> events;
};

// n frames whose bitmap, alpha, x and y are all the frame number.
void AddCountingFrames(GAnimator& a, int n) {
  // Frame i gets bitmap i, alpha i and x and y of i * 256 (for example, frame 3 has x = 768), with
  // no key-frame link (-1), so a shown value identifies its frame.
  for (int i = 0; i < n; ++i) a.AddFrame(static_cast<uint16_t>(i), i * 256, i * 256, static_cast<uint8_t>(i), -1);
}

// A key frame on frame `on`, linked from that frame.
int AddKeyFrameOn(GAnimator& a, const char* label, int on, uint8_t action = kActionNone, uint16_t p1 = 0,
                  uint8_t mask = 255) {
  // AddKeyFrame returns the new index and leaves the key frame unplaced; the next two lines place
  // it on frame `on` and link that frame back to it, so the animator meets the key frame when it
  // reaches that frame.
  const int k = a.AddKeyFrame(label, action, p1, 0, mask);
  a.GetKeyFrame(k)->frame = on;
  if (GAnimFrame* f = a.GetFrame(on)) f->keyFrame = static_cast<int16_t>(k);
  return k;
}

TEST(KeyFrameAnimatorTest, SpeedInPercent) {
  // Percent maps to a step of percent * 256 / 100, truncated and clamped to ±256: 33 gives 84
  // (from 84.48), 1 gives 2 (from 2.56), and 250 or INT32_MIN are clamped to ±256.
  const struct {
    int percent;
    int32_t step;
  } cases[] = {{100, 256}, {50, 128}, {33, 84}, {-33, -84}, {1, 2}, {250, 256}, {-250, -256}, {INT32_MIN, -256}};
  GAnimator a;
  for (const auto& c : cases) {
    a.SetSpeed(c.percent);
    EXPECT_EQ(a.GetStep(), c.step) << c.percent;
  }
}

// A loaded animation: binary round trip opens every channel (mask 255).
std::unique_ptr<GAnimator> Loaded(int frames, const std::vector<std::pair<std::string, int>>& keys = {}) {
  GAnimator source;
  AddCountingFrames(source, frames);
  for (const auto& k : keys) AddKeyFrameOn(source, k.first.c_str(), k.second);
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  // Serialize reports success with 1 and hands back an owned buffer and its size; EXPECT rather
  // than ASSERT lets the helper still return a value.
  EXPECT_EQ(source.Serialize(&bytes, &size), 1);
  auto a = std::make_unique<GAnimator>();
  EXPECT_EQ(a->LoadFromMemory(bytes.get(), size), 1);
  return a;
}

TEST(KeyFrameAnimatorTest, PlaysEveryFrameThenStopsAndRewinds) {
  auto a = Loaded(10);
  OClip clip;
  RecordingListener listener;
  a->SetTarget(&clip);
  a->SetListener(&listener);
  a->SetState(kAnimPlaying);
  std::vector<int32_t> shown;
  for (int i = 0; i < 10; ++i) {
    // Each tick first shows the frame at the current position and then advances by one step, so
    // ten ticks at step 256 show frames 0 to 9.
    a->Tick();
    shown.push_back(clip.frame >> 8);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  int32_t pos = 0;
  a->GetPosition(&pos);
  // After the last frame the position is one past the end (10 * 256); the next tick wraps it to 0,
  // stops, and fires OnStop without showing a frame, so the clip keeps frame 9.
  EXPECT_EQ(pos, 10 * 256);
  a->Tick();
  a->GetPosition(&pos);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(a->GetState(), kAnimStopped);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"play", "stop"}));
  EXPECT_EQ(clip.frame >> 8, 9);
}

TEST(KeyFrameAnimatorTest, NothingMovesWithoutTargetOrFrames) {
  GAnimator a;
  a.SetState(kAnimPlaying);
  // The first tick has neither target nor frames and the second has a target but no frames; in
  // both cases nothing happens and the state stays playing.
  a.Tick();
  OClip clip;
  a.SetTarget(&clip);
  a.Tick();
  EXPECT_EQ(a.GetState(), kAnimPlaying);
}

TEST(KeyFrameAnimatorTest, ShowsFramesAtTheStep) {
  auto a = Loaded(4);
  OClip clip;
  a->SetTarget(&clip);
  a->SetBaseBitmap(100);
  a->SetOffset(512, -256);
  // At 50% the step is 128, so each frame shows for two ticks. The base bitmap 100 is added to
  // each frame's bitmap, and the offset is added to x and y; after eight ticks frame 3 gives x =
  // 768 + 512.
  a->SetSpeed(50);
  a->SetState(kAnimPlaying);
  std::vector<int32_t> shown;
  for (int i = 0; i < 8; ++i) {
    a->Tick();
    shown.push_back(clip.frame >> 8);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{100, 100, 101, 101, 102, 102, 103, 103}));
  EXPECT_EQ(clip.x, 3 * 256 + 512);
  EXPECT_EQ(clip.y, 3 * 256 - 256);
  EXPECT_EQ(clip.opacity, 3);
  EXPECT_EQ(clip.visible, 1);
}

TEST(KeyFrameAnimatorTest, WaitKeyFrameHoldsTheClip) {
  GAnimator source;
  AddCountingFrames(source, 8);
  AddKeyFrameOn(source, "start", 0);
  // Key frames that carry actions need the helpers directly, so this test does its own serialize
  // and load round trip instead of using Loaded.
  AddKeyFrameOn(source, "hold", 4, kActionWait, 3);
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  ASSERT_EQ(source.Serialize(&bytes, &size), 1);
  GAnimator a;
  ASSERT_EQ(a.LoadFromMemory(bytes.get(), size), 1);
  OClip clip;
  RecordingListener listener;
  a.SetTarget(&clip);
  a.SetListener(&listener);
  a.SetState(kAnimPlaying);
  std::vector<int32_t> shown;
  for (int i = 0; i < 10; ++i) {
    a.Tick();
    shown.push_back(clip.frame >> 8);
  }
  // With wait parameter 3, frame 4 is shown on five ticks in a row before play resumes on frame 5;
  // the listener sees the key event, then wait, then play again.
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3, 4, 4, 4, 4, 4, 5}));
  EXPECT_EQ(listener.events, (std::vector<std::string>{"play", "key start 0", "key hold 1", "wait", "play"}));
}

TEST(KeyFrameAnimatorTest, ChannelMaskLimitsWhatChanges) {
  for (uint8_t mask : {uint8_t{2}, uint8_t{255}}) {
    GAnimator a;
    AddCountingFrames(a, 4);
    // This animator is not loaded from bytes, so its channel mask is still the unserialized one.
    AddKeyFrameOn(a, "k", 0, kActionNone, 0, mask);
    OClip clip;
    clip.frame = 77 * 256;
    a.SetTarget(&clip);
    a.SetState(kAnimPlaying);
    a.MoveToKeyFrame(0);  // shows frame 0 with the old mask, then takes the key frame's mask
    a.Tick();
    EXPECT_EQ(clip.opacity, 1);
    // Mask 2 lets only opacity through: the frame stays at 77 and x stays at 0. Mask 255 also
    // moves frame, x and y to frame 1.
    if (mask == 2) {
      EXPECT_EQ(clip.frame, 77 * 256);
      EXPECT_EQ(clip.x, 0);
    } else {
      EXPECT_EQ(clip.frame, 256);
      EXPECT_EQ(clip.x, 256);
      EXPECT_EQ(clip.y, 256);
    }
  }
}

TEST(KeyFrameAnimatorTest, PlayBetweenKeyFramesTurnsTheStepAndHoldsActionsBack) {
  auto a = Loaded(10, {{"k0", 0}, {"k1", 2}, {"k2", 5}, {"k3", 8}});
  // Key frame 2 stops the animator when its action runs.
  a->GetKeyFrame(2)->action = kActionStop;
  OClip clip;
  RecordingListener listener;
  a->SetTarget(&clip);
  a->SetListener(&listener);
  // PlayBetween from key frame 3 (frame 8) to key frame 1 (frame 2) reverses the step to -256 and
  // turns actions off until the target is reached. Six backward steps are needed, so the loop
  // allows seven.
  EXPECT_EQ(a->ExecuteCommand(kAnimCmdPlayBetween, 3, 1), 1);
  EXPECT_EQ(a->GetStep(), -256);
  EXPECT_EQ(a->ActionsEnabled(), 0);
  EXPECT_EQ(a->GetCommandTarget(), 1);
  a->SetState(kAnimPlaying);
  for (int i = 0; i < 7 && a->ActionsEnabled() == 0; ++i) a->Tick();
  EXPECT_EQ(a->ActionsEnabled(), 1);
  // Actions come back on only on arrival at key frame 1, so key frame 2's stop action on frame 5
  // is never run.
  EXPECT_EQ(a->GetState(), kAnimPlaying);  // key frame 2's stop was passed over
  EXPECT_EQ(clip.frame >> 8, 2);
  EXPECT_EQ(listener.events.back(), "key k1 1");
}

TEST(KeyFrameAnimatorTest, CommandsRefuseInvalidKeyFrames) {
  std::vector<std::string> alerts;
  SetAlertHook([&](const std::string& t) { alerts.push_back(t); });
  auto a = Loaded(4, {{"a", 0}, {"b", 3}});
  // Command ids 0 and 7 are refused without an alert. A key-frame index of 2 (only 0 and 1 exist),
  // 5, or -1 is refused with an alert each. The expected texts keep their differing colons as the
  // code emits them.
  EXPECT_EQ(a->ExecuteCommand(0, 0, 0), 0);
  EXPECT_EQ(a->ExecuteCommand(7, 0, 0), 0);
  EXPECT_EQ(a->ExecuteCommand(kAnimCmdMoveToKeyFrame, 2, 0), 0);
  EXPECT_EQ(a->ExecuteCommand(kAnimCmdPlayBetween, 0, 5), 0);
  EXPECT_EQ(a->ExecuteCommand(kAnimCmdPlayToAtSpeed, -1, 50), 0);
  // The hook captures the local `alerts` by reference, so it must be removed before this test
  // returns.
  SetAlertHook(nullptr);
  EXPECT_EQ(alerts, (std::vector<std::string>{"cmaMoveToFrame-invalid command parameter: Invalid Keyframe!",
                                              "cmaMoveToFrame-invalid command parameter:: Invalid Keyframe!",
                                              "cmaMoveToFrame-invalid command parameter:: Invalid Keyframe!"}));
  // The refused PlayBetween did not turn actions off.
  EXPECT_EQ(a->ActionsEnabled(), 1);
  EXPECT_EQ(a->ExecuteCommand(kAnimCmdPlayToAtSpeed, 1, -50), 1);
  EXPECT_EQ(a->GetStep(), 128);  // turned toward key frame 1 on frame 3
  // Wait puts the animator into the waiting state with its counter set to the parameter.
  EXPECT_EQ(a->ExecuteCommand(kAnimCmdWait, 2, 0), 1);
  EXPECT_EQ(a->GetState(), kAnimWaiting);
  EXPECT_EQ(a->GetWaitCounter(), 2);
}

TEST(KeyFrameAnimatorTest, LabelsMatchByPrefix) {
  auto a = Loaded(10, {{"stAppear", 0}, {"stNormal", 3}, {"stNormalEnd", 6}});
  OClip clip;
  a->SetTarget(&clip);
  // Before any move there is no current key frame, so even the empty prefix does not match.
  EXPECT_EQ(a->IsAtKeyFrame("stNormal"), 0);
  EXPECT_EQ(a->IsAtKeyFrame(""), 0);
  a->SetState(kAnimPlaying);
  // "stNormal" is a prefix of both key frame 1 and key frame 2; the first match, key frame 1 on
  // frame 3, is taken.
  a->MoveToLabel("stNormal");
  EXPECT_EQ(a->GetCurrentKeyFrame(), 1);
  EXPECT_EQ(clip.frame >> 8, 3);
  EXPECT_EQ(a->IsAtKeyFrame("stNormal"), 1);
  a->MoveToLabel("stNormalE");
  // After moving to "stNormalEnd", "stNormal" still matches because it is a prefix of the current
  // label, and the empty prefix matches any current key frame.
  EXPECT_EQ(a->IsAtKeyFrame("stNormal"), 1);
  EXPECT_EQ(a->IsAtKeyFrame(""), 1);
  EXPECT_EQ(a->IsAtKeyFrame("stAppear"), 0);
  // An unknown label or an out-of-range key-frame index leaves the current key frame unchanged.
  a->MoveToLabel("nothing");
  EXPECT_EQ(a->GetCurrentKeyFrame(), 2);
  a->MoveToKeyFrame(9);
  EXPECT_EQ(a->GetCurrentKeyFrame(), 2);
}

TEST(KeyFrameAnimatorTest, BinaryFormRoundTrip) {
  GAnimator source;
  source.AddFrame(1, -512, 300, 255, -1);
  source.AddFrame(2, 0, 0, 10, -1);
  // Bitmap 65535 checks that the full 16-bit range survives the round trip.
  source.AddFrame(65535, 1, 2, 3, -1);
  source.AddFrame(4, 5, 6, 7, -1);
  source.AddFrame(8, 9, 10, 11, -1);
  // A 20-character label fills the whole label field; the check below compares exactly 20 bytes
  // rather than relying on a terminator.
  const int k0 = source.AddKeyFrame("exactly20characters!", kActionMoveToKeyFrame, 1, 2, 0x0F);
  const int k1 = source.AddKeyFrame("b", kActionSetMirror, 3, 4, 2);
  source.GetKeyFrame(k0)->frame = 1;
  source.GetKeyFrame(k1)->frame = 4;
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  ASSERT_EQ(source.Serialize(&bytes, &size), 1);
  // Byte 0 equals the key-frame count (2) and byte 1 the frame count (5). In the first key-frame
  // record, which starts at byte 3, the action follows the 20-byte label and the frame number is
  // at record offset 28.
  EXPECT_EQ(size, 126u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 5);
  EXPECT_EQ(bytes[3 + 20], kActionMoveToKeyFrame);
  EXPECT_EQ(bytes[3 + 28], 1);

  GAnimator copy;
  // The copy is set to playing before loading to show that LoadFromMemory resets the state to
  // stopped, clears the current key frame and sets the channel mask to 255.
  copy.SetState(kAnimPlaying);
  ASSERT_EQ(copy.LoadFromMemory(bytes.get(), size), 1);
  EXPECT_EQ(copy.GetState(), kAnimStopped);
  EXPECT_EQ(copy.GetCurrentKeyFrame(), -1);
  EXPECT_EQ(copy.GetChannelMask(), 255);
  ASSERT_EQ(copy.GetFrameCount(), 5);
  ASSERT_EQ(copy.GetKeyFrameCount(), 2);
  for (int i = 0; i < 5; ++i) {
    const GAnimFrame* a = source.GetFrame(i);
    const GAnimFrame* b = copy.GetFrame(i);
    EXPECT_EQ(a->bitmap, b->bitmap);
    EXPECT_EQ(a->x, b->x);
    EXPECT_EQ(a->y, b->y);
    EXPECT_EQ(a->alpha, b->alpha);
  }
  // The source frames were added with link -1, so these links are rebuilt while loading, from each
  // key frame's frame field.
  EXPECT_EQ(copy.GetFrame(1)->keyFrame, 0);
  EXPECT_EQ(copy.GetFrame(4)->keyFrame, 1);
  EXPECT_EQ(copy.GetFrame(0)->keyFrame, -1);
  EXPECT_EQ(std::string(copy.GetKeyFrame(0)->label, 20), "exactly20characters!");
  EXPECT_EQ(copy.GetKeyFrame(1)->param2, 4);
  EXPECT_EQ(copy.GetKeyFrame(0)->channelMask, 0x0F);

  // Cut forms are refused and change nothing.
  EXPECT_EQ(copy.LoadFromMemory(bytes.get(), size - 1), 0);
  EXPECT_EQ(copy.LoadFromMemory(bytes.get(), 2), 0);
  EXPECT_EQ(copy.GetFrameCount(), 5);
}

TEST(KeyFrameAnimatorTest, SerializeRefusesWhatTheFormCannotCount) {
  GAnimator a;
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 1;
  // An empty animator does not serialize, and the size is reset to 0.
  EXPECT_EQ(a.Serialize(&bytes, &size), 0);
  EXPECT_EQ(size, 0u);
  a.AddFrame(0, 0, 0, 0, -1);
  // With 256 key frames the count no longer fits the one-byte count at the front of the form, so
  // Serialize refuses and leaves the buffer null.
  for (int i = 0; i < 256; ++i) a.AddKeyFrame("k", kActionNone, 0, 0, 255);
  EXPECT_EQ(a.Serialize(&bytes, &size), 0);
  EXPECT_EQ(bytes, nullptr);
}

}  // namespace
