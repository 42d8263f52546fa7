/*
 * Drives a GAnimatorCommander over a ten-frame test animator and checks how it runs command
 * sequences by id, then how GAnimationManager holds, starts, ticks and removes several commanders.
 * Each fixture test adds Cmd records, calls Start with an id and reads back the animator's state,
 * step and wait counter and the commander's current index. The play test also calls Tick until the
 * commander stops running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Alert.h"
#include "engine/OClip.h"
#include "gui/GAnimationCommander.h"
#include "tests/Numbered.h"

namespace {

// An animator of 10 frames with key frames on frames 0, 3, 6 and 9.
GAnimator* MakeAnimator(OClip* clip) {
  auto* a = new GAnimator;
  for (int i = 0; i < 10; ++i) a->AddFrame(static_cast<uint16_t>(i), 0, 0, 255, -1);
  // Key frame k sits on frame k*3 and that frame points back at it, so key frame indexes 0..3 map
  // to frames 0, 3, 6 and 9.
  for (int k = 0; k < 4; ++k) {
    const int index = a->AddKeyFrame(ld_test::Numbered("k", k).c_str(), kActionNone, 0, 0, 255);
    a->GetKeyFrame(index)->frame = k * 3;
    a->GetFrame(k * 3)->keyFrame = static_cast<int16_t>(index);
  }
  a->SetTarget(clip);
  return a;
}

// The first and second arguments default to 0 for kinds that take none.
GAnimatorCommandRecord* Cmd(uint16_t id, uint16_t kind, int32_t first = 0, int32_t second = 0) {
  auto* r = new GAnimatorCommandRecord;
  r->sequence = id;
  r->kind = kind;
  r->first = first;
  r->second = second;
  return r;
}

class CommanderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    commander.SetAnimator(MakeAnimator(&clip));
    // Registers the commander as the listener of the animator it drives.
    commander.GetAnimator()->SetListener(&commander);
  }
  OClip clip;
  GAnimatorCommander commander;
};

TEST_F(CommanderTest, SequenceEndsAtTheFirstCommandOfAnotherId) {
  commander.AddCommand(Cmd(1, kAnimCmdStop));
  commander.AddCommand(Cmd(1, kAnimCmdWait, 10));
  commander.AddCommand(Cmd(2, kAnimCmdStop));
  // The null record is not counted, so the count stays 3. Start(1) runs the stop and the wait but
  // not the id 2 command, which leaves current at index 1 and the commander not running while the
  // animator waits 10.
  commander.AddCommand(nullptr);
  EXPECT_EQ(commander.GetCommandCount(), 3);
  commander.GetAnimator()->SetState(kAnimPlaying);
  commander.Start(1);
  EXPECT_EQ(commander.GetAnimator()->GetState(), kAnimWaiting);
  EXPECT_EQ(commander.GetAnimator()->GetWaitCounter(), 10);
  EXPECT_EQ(commander.GetCurrent(), 1);
  EXPECT_EQ(commander.IsRunning(), 0);
}

TEST_F(CommanderTest, PlayCommandRunsUntilItsKeyFrame) {
  commander.AddCommand(Cmd(1, kAnimCmdPlayBetween, 0, 3));
  commander.AddCommand(Cmd(1, kAnimCmdSetSpeed, 50));
  commander.Start(1);
  EXPECT_EQ(commander.IsRunning(), 1);
  EXPECT_EQ(commander.GetTarget(), 3);
  GAnimator* a = commander.GetAnimator();
  a->SetState(kAnimPlaying);
  int ticks = 0;
  // The cap of 20 ends a runaway loop. Ten ticks carry the clip to frame 9, where key frame 3
  // lies, and then the speed command runs: its 50 is expected as a step of 128.
  while (commander.IsRunning() && ticks < 20) {
    commander.Tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(clip.frame >> 8, 9);
  EXPECT_EQ(commander.GetCurrent(), 1);
  EXPECT_EQ(a->GetStep(), 128);
}

TEST_F(CommanderTest, UnknownIdRunsNothing) {
  commander.AddCommand(Cmd(1, kAnimCmdStop));
  commander.GetAnimator()->SetState(kAnimPlaying);
  // With no command of id 7, Start leaves the animator's state as it was and current at kNone.
  commander.Start(7);
  EXPECT_EQ(commander.GetCurrent(), GAnimatorCommander::kNone);
  EXPECT_EQ(commander.GetAnimator()->GetState(), kAnimPlaying);
  EXPECT_EQ(commander.GetCommand(1), nullptr);
  EXPECT_EQ(commander.GetCommand(-1), nullptr);
}

TEST_F(CommanderTest, RefusedCommandIsReportedAndTheSequenceGoesOn) {
  std::vector<std::string> alerts;
  SetAlertHook([&](const std::string& t) { alerts.push_back(t); });
  // Only key frames 0..3 exist, so target 9 is refused with one alert. The speed command still
  // runs, and its -100 gives a step of -256.
  commander.AddCommand(Cmd(4, kAnimCmdMoveToKeyFrame, 9));
  commander.AddCommand(Cmd(4, kAnimCmdSetSpeed, -100));
  commander.Start(4);
  // The hook is cleared before the checks, so it stops capturing the local vector.
  SetAlertHook(nullptr);
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(commander.GetAnimator()->GetStep(), -256);
  EXPECT_EQ(commander.GetCurrent(), 1);
}

TEST(AnimationManagerTest, OwnsStartsAndTicksItsCommanders) {
  OClip clips[3];
  GAnimationManager manager;
  EXPECT_EQ(manager.Add(nullptr), 0);
  GAnimatorCommander* commanders[3];
  for (int i = 0; i < 3; ++i) {
    commanders[i] = new GAnimatorCommander;
    commanders[i]->SetAnimator(MakeAnimator(&clips[i]));
    // The third commander gets id 9, so Start(5) moves only the first two, and one tick puts their
    // clips on frame 6, which is key frame 2.
    commanders[i]->AddCommand(Cmd(static_cast<uint16_t>(i == 2 ? 9 : 5), kAnimCmdMoveToKeyFrame, 2));
    EXPECT_EQ(manager.Add(commanders[i]), 1);
  }
  manager.Start(5);
  EXPECT_EQ(manager.GetSequence(), 5);
  for (int i = 0; i < 3; ++i) commanders[i]->GetAnimator()->SetState(kAnimPlaying);
  manager.Tick();
  EXPECT_EQ(clips[0].frame >> 8, 6);
  EXPECT_EQ(clips[1].frame >> 8, 6);
  EXPECT_EQ(clips[2].frame >> 8, 0);
  EXPECT_EQ(manager.Query(3), 0);
  EXPECT_EQ(manager.GetAt(1), commanders[1]);
  EXPECT_EQ(manager.GetAt(3), nullptr);
  // Deleting shifts later commanders down, so index 1 then holds the third one.
  EXPECT_EQ(manager.Delete(commanders[1]), 1);
  EXPECT_EQ(manager.GetAt(1), commanders[2]);
  EXPECT_EQ(manager.DeleteAt(5), 0);
  EXPECT_EQ(manager.Delete(nullptr), 0);
  manager.AddClips(nullptr);
  manager.DeleteAll();
  EXPECT_EQ(manager.GetCount(), 0);
}

}  // namespace
