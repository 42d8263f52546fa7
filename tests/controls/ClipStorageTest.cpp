/*
 * Tests a control that only holds clips, and its animator, which owns the clips. The control
 * answers every query with a fixed value whatever is set on it. The animator creates a set of
 * plain or transformable clips, adds them to an engine's clip list in order and removes them in
 * reverse order. Creating a new set while the old one is in an engine also swaps the engine's
 * entries. The registry tests build the storage from cfg text, where ClipCount and TypeClip choose
 * the number and kind of clips.
 */
#include <gtest/gtest.h>

#include "../gui/DialogTestSupport.h"
#include "ControlsTestSupport.h"
#include "controls/ControlRegistrationsK.h"
#include "controls/GClipStorage.h"
#include "engine/GRClip.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "gui/GClassRegistry.h"

// Setters and state changes have no effect here. The storage stays hidden and disabled, is never
// normal, never accepts input or hits, and reports state 0 even after SetState(5).
TEST(ClipStorage, AnswersEveryOperationWithAConstant) {
  GClipStorage storage;
  storage.SetNormal();
  storage.Appear();
  storage.SetVisible(1);
  storage.SetEnabled(1);
  storage.SetState(5);
  EXPECT_EQ(storage.GetState(), 0);
  EXPECT_EQ(storage.IsHidden(), 1);
  EXPECT_EQ(storage.IsDisabled(), 1);
  EXPECT_EQ(storage.AcceptsInput(), 0);
  EXPECT_EQ(storage.IsNormal(), 0);
  EXPECT_EQ(storage.IsAppearDone(), 0);
  EXPECT_EQ(storage.HitTest(0, 0), 0);
  EXPECT_EQ(storage.GetClassId(), WString("GClipStorage"));
}

// kClipStorageTransformable makes GRClip objects and kClipStoragePlain makes other clips. Each
// CreateClips call discards the previous set. Indexes below 0 or at the count give null, and a
// zero or negative count leaves no clips.
TEST(ClipStorage, CreatesPlainOrTransformableClipsAndReplacesThem) {
  GClipStorageAnimator animator;
  EXPECT_EQ(animator.GetClipCount(), 0);
  EXPECT_EQ(animator.GetClipAt(0), nullptr);
  animator.CreateClips(3, kClipStorageTransformable);
  ASSERT_EQ(animator.GetClipCount(), 3);
  EXPECT_NE(dynamic_cast<GRClip*>(animator.GetClipAt(2)), nullptr);
  animator.CreateClips(2, kClipStoragePlain);  // the second set replaces the first
  ASSERT_EQ(animator.GetClipCount(), 2);
  EXPECT_EQ(dynamic_cast<GRClip*>(animator.GetClipAt(0)), nullptr);
  EXPECT_EQ(animator.GetClipAt(-1), nullptr);
  EXPECT_EQ(animator.GetClipAt(2), nullptr);
  animator.CreateClips(0, kClipStoragePlain);
  EXPECT_EQ(animator.GetClipCount(), 0);
  animator.CreateClips(-4, kClipStoragePlain);
  EXPECT_EQ(animator.GetClipCount(), 0);
}

TEST(ClipStorage, AddsInOrderAndRemovesInReverse) {
  OClipArray clips(100);
  ORectArray dirty(100);
  OEngine engine;
  engine.Init(nullptr, nullptr, &clips, &dirty);
  GClipStorageAnimator animator;
  animator.CreateClips(3, kClipStoragePlain);
  for (int16_t i = 0; i < 3; ++i) {
    // Far apart drawn areas, so the dirty list shows the order of removal.
    OClip* clip = animator.GetClipAt(i);
    // The clips are marked as drawn at x 0, 100 and 200, so removing each one leaves one dirty
    // rectangle. The first dirty entry at 200 shows that the last clip went first.
    clip->shownAtLastDraw = 1;
    clip->lastScreenRect = ORect(i * 100, 0, i * 100 + 9, 9);
  }
  animator.AddClips(&engine);
  ASSERT_EQ(clips.Count(), 3);
  for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(clips[i], animator.GetClipAt(i));
  animator.RemoveClips(&engine);
  EXPECT_EQ(clips.Count(), 0);
  ASSERT_EQ(dirty.Count(), 3);
  EXPECT_EQ(dirty[0].left, 200);
  EXPECT_EQ(dirty[2].left, 0);
}

// Replacing the set while it is in the engine leaves only the two new clips there, so DrawDirty
// reaches none of the freed ones. DeleteClips also takes the clips out of the engine, which the
// second DrawDirty then relies on.
TEST(ClipStorage, ANewSetMadeOnTheScreenReplacesTheOldOneInTheEngine) {
  OClipArray clips(100);
  ORectArray dirty(100);
  OEngine engine;
  engine.Init(nullptr, nullptr, &clips, &dirty);
  GClipStorageAnimator animator;
  animator.CreateClips(3, kClipStoragePlain);
  animator.AddClips(&engine);
  animator.CreateClips(2, kClipStoragePlain);
  // The engine holds the new clips only; drawing touches no deleted one.
  ASSERT_EQ(clips.Count(), 2);
  for (int16_t i = 0; i < 2; ++i) EXPECT_EQ(clips[i], animator.GetClipAt(i));
  ORect r;
  engine.DrawDirty(r, 0, 0);
  animator.DeleteClips();
  EXPECT_EQ(clips.Count(), 0);
  engine.DrawDirty(r, 0, 0);
}

class ClipStorageCfg : public GuiWorld {};

// TypeClip = 1 gives transformable clips that are bound to the global graphics resources and start
// hidden.
TEST_F(ClipStorageCfg, RegistryBuildsTheStorageWithItsClips) {
  RegisterControlClassesK();
  CfgNode node;
  ASSERT_TRUE(ParseCfg(node, "Type = 'CLIP STORAGE'\nName = stars\nanimator = {\n ClipCount = 4\n TypeClip = 1\n}\n"));
  std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetName(), WString("stars"));
  auto* animator = dynamic_cast<GClipStorageAnimator*>(control->GetAnimator());
  ASSERT_NE(animator, nullptr);
  ASSERT_EQ(animator->GetClipCount(), 4);
  auto* clip = dynamic_cast<GRClip*>(animator->GetClipAt(3));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->resources, globals->GetGraphicsResources());
  EXPECT_EQ(clip->visible, 0);
}

// Without a ClipCount key, the animator still exists but holds no clips.
TEST_F(ClipStorageCfg, NoClipCountGivesNoClips) {
  RegisterControlClassesK();
  CfgNode node;
  ASSERT_TRUE(ParseCfg(node, "Type = 'CLIP STORAGE'\n"));
  std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
  ASSERT_NE(control, nullptr);
  auto* animator = dynamic_cast<GClipStorageAnimator*>(control->GetAnimator());
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->GetClipCount(), 0);
  EXPECT_EQ(animator->GetClipAt(0), nullptr);
}
