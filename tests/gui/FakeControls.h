#pragma once
// A small control and animator for exercising the framework's base classes.
#include <string>
#include <vector>

#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GControlListener.h"

// Counts its deletions so tests can see who deleted it.
class FakeAnimator : public GCAnimator {
 public:
  // The counter may be null, and then destruction counts nothing.
  explicit FakeAnimator(int* deletions = nullptr) : deletions_(deletions) {}
  ~FakeAnimator() override {
    if (deletions_) ++*deletions_;
  }
  void AddClips(OEngine*) override { ++addClips; }
  void RemoveClips(OEngine*) override { ++removeClips; }
  // Writes the base's state and also keeps it in lastState, so tests can read the last state set.
  void SetState(int16_t state) override {
    state_ = state;
    lastState = state;
  }
  void Refresh() override { ++refreshes; }
  // framesLeft starts at 1; tests set it to 0 to stand for a finished animation.
  int GetFramesLeft() override { return framesLeft; }
  void SetOwnerForTest(GBaseControl* owner) { owner_ = owner; }

  int addClips = 0;
  int removeClips = 0;
  int refreshes = 0;
  int framesLeft = 1;
  int16_t lastState = 0;

 private:
  int* deletions_;
};

// A button-like control: states 0 hidden, 1 normal, 2 pressed, 3 active,
// 4 disabled. A release after a press fires once.
class FakeControl : public GBaseControl {
 public:
  // Input is accepted from the start, so focus moves stop here unless a test turns it off through
  // SetAcceptsInput.
  FakeControl() {
    acceptsInput_ = 1;
    state_ = kNormal;
  }
  enum : int16_t { kHidden = 0, kNormal = 1, kPressed = 2, kActive = 3, kDisabled = 4 };

  void Hide() override { state_ = kHidden; }
  void SetNormal() override {
    state_ = kNormal;
    log.push_back("normal:" + Name());
  }
  void Activate() override {
    state_ = kActive;
    log.push_back("activate:" + Name());
  }
  void Press() override {
    state_ = kPressed;
    armed = true;
    log.push_back("press:" + Name());
  }
  void Disable() override { state_ = kDisabled; }
  void Appear() override { ++appears; }
  void Disappear() override { ++disappears; }
  int IsHidden() override { return state_ == kHidden; }
  int IsNormal() override { return state_ == kNormal; }
  int IsActive() override { return state_ == kActive; }
  int IsPressed() override { return state_ == kPressed; }
  int IsDisabled() override { return state_ == kDisabled; }
  int IsAppearDone() override { return appearDone; }
  int IsDisappearDone() override { return disappearDone; }
  void Update() override { ++updates; }
  int OnKeyDown(int key) override {
    keys.push_back(key);
    return takesKeys;
  }
  // Returns 0 when there was no press or the point misses. Clearing armed before telling the owner
  // means a second release of the same press returns 0, which is how a group's double delivery
  // still fires once.
  int OnLButtonUp(int x, int y) override {
    if (!armed || !HitTest(x, y)) return 0;
    armed = false;  // one release per press
    if (GetOwnerListener()) GetOwnerListener()->OnControlEvent(this);
    return 1;
  }
  // Copies exactly length bytes, so the text need not end in a NUL.
  int OnPaste(const char* text, uint16_t length) override {
    pasted.assign(text, length);
    return 1;
  }

  void SetAcceptsInput(int flag) { acceptsInput_ = flag; }
  std::string Name() const { return GetName().ToUTF8(); }

  bool armed = false;
  int appearDone = 0;
  int disappearDone = 0;
  int appears = 0;
  int disappears = 0;
  int updates = 0;
  int takesKeys = 0;
  std::vector<int> keys;
  std::string pasted;
  std::vector<std::string> log;
};
