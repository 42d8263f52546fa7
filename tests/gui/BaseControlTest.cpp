/*
 * Tests the base control, the base animator's rectangle arithmetic, the growable GPtrArray and
 * SetClipAlphaMode, using FakeControl and FakeAnimator. The control tests cover default flags, hit
 * testing delegated to the attached animator, animator ownership, null-text setters, extension
 * listeners and Save/Load. Animator rectangles are inclusive on every edge, so ORect(0, 0, 20, 11)
 * is 21 by 12.
 */
#include <gtest/gtest.h>

#include "app/OXmlDataset.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "gui/GExtensionsUserControlListener.h"
#include "tests/gui/FakeControls.h"

namespace {

TEST(BaseControlTest, StartsEnabledWithEveryOtherFlagClear) {
  // Subclass only to read the protected enabled_ and visible_ flags.
  struct Bare : FakeControl {
    int Enabled() const { return enabled_; }
    int Visible() const { return visible_; }
  } c;
  EXPECT_EQ(c.Enabled(), 1);
  EXPECT_EQ(c.Visible(), 0);
  EXPECT_EQ(c.GetDblClick(), 0);
  EXPECT_EQ(c.GetGroupIndex(), 0);
  EXPECT_EQ(c.IsContainer(), 0);
  EXPECT_EQ(c.FindChild("x"), nullptr);
  EXPECT_EQ(c.GetClassId(), "GBaseControl");
  EXPECT_TRUE(c.GetCommand().IsEmpty());
}

TEST(BaseControlTest, WithoutAnAnimatorHitTestsMissAndStateChangesDoNothing) {
  FakeControl c;
  EXPECT_EQ(c.HitTest(0, 0), 0);
  EXPECT_EQ(c.HitTestRegion(0, 0), 0);
  // Without an animator, hit tests return 0 and SetAnimatorState does nothing.
  c.SetAnimatorState(kAnimatorAppear);  // must not crash
}

TEST(BaseControlTest, HitTestsAskTheAnimatorsRectangleAndRegion) {
  FakeControl c;
  auto* a = new FakeAnimator;
  a->SetRect(ORect(10, 10, 20, 20));
  a->SetRegion(ORect(12, 12, 14, 14));
  c.SetAnimator(a);
  // The rectangle test is inclusive: y = 20 on the bottom edge hits, and x = 21 just past the
  // right edge misses.
  EXPECT_EQ(c.HitTest(10, 20), 1);
  EXPECT_EQ(c.HitTest(21, 20), 0);
  EXPECT_EQ(c.HitTestRegion(12, 14), 1);
  EXPECT_EQ(c.HitTestRegion(11, 14), 0);
  c.SetAnimatorState(kAnimatorDisappear);
  EXPECT_EQ(a->lastState, kAnimatorDisappear);
}

// The control owns its animator. Setting the same pointer again keeps it, a different animator
// deletes the old one, and the control's destructor deletes the last one, so two deletions are
// counted.
TEST(BaseControlTest, ASecondAnimatorDeletesTheFirstAndTheControlDeletesTheLast) {
  int deleted = 0;
  {
    FakeControl c;
    auto* first = new FakeAnimator(&deleted);
    c.SetAnimator(first);
    c.SetAnimator(first);  // the same one again stays alive
    EXPECT_EQ(deleted, 0);
    c.SetAnimator(new FakeAnimator(&deleted));
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(deleted, 2);
}

TEST(BaseControlTest, NullTextsLeaveCommandAndAnimatorClass) {
  FakeControl c;
  c.SetCommandA("cmClose");
  // A null text leaves the previous command and animator class in place; a null name on a fresh
  // control leaves the name empty.
  c.SetCommandA(nullptr);
  EXPECT_EQ(c.GetCommand(), "cmClose");
  c.SetAnimatorClassA("GStButtonAnimator");
  c.SetAnimatorClassA(nullptr);
  EXPECT_EQ(c.GetAnimatorClass(), "GStButtonAnimator");
  c.SetNameA(nullptr);
  EXPECT_TRUE(c.GetName().IsEmpty());
}

TEST(BaseControlTest, ExtensionListenersSkipNullAndAnswerNullOutsideTheList) {
  FakeControl c;
  GExtensionsUserControlListener a, b;
  c.AddListener(&a);
  // A null listener is skipped, so there are two entries, and indexes outside 0 to 1 on either
  // side return null.
  c.AddListener(nullptr);
  c.AddListener(&b);
  EXPECT_EQ(c.GetListenerCount(), 2);
  EXPECT_EQ(c.GetListener(0), &a);
  EXPECT_EQ(c.GetListener(1), &b);
  EXPECT_EQ(c.GetListener(2), nullptr);
  EXPECT_EQ(c.GetListener(-1), nullptr);
}

TEST(BaseControlTest, SaveWritesTypeAndContainerFlag) {
  FakeControl c;
  c.SetType(WString("BUTTON"));
  OXmlDataset doc;
  ASSERT_TRUE(doc.Parse(WString("<Control/>")));
  OBaseDataset* data = doc.GetFirstChild("Control");
  ASSERT_NE(data, nullptr);
  // Save writes the type and IsContainer = 0 and returns 1; Load on the base control returns 0.
  ASSERT_EQ(c.Save(data), 1);
  EXPECT_EQ(data->GetS("Type", "").ToUTF8(), "BUTTON");
  EXPECT_EQ(data->GetI("IsContainer", -1), 0);
  EXPECT_EQ(c.Load(data), 0);
}

TEST(AnimatorTest, SetPosMovesRectangleAndRegionKeepingTheirSizes) {
  FakeAnimator a;
  a.SetRect(ORect(8, 8, 27, 17));
  a.SetRegion(ORect(10, 9, 13, 12));
  // The 20 by 10 rectangle (8 to 27, 8 to 17) moves its corner to 64,32. The region also moves its
  // corner there, losing its 2,1 offset from the rectangle.
  a.SetPos(64, 32);
  EXPECT_EQ(a.GetRect(), ORect(64, 32, 83, 41));
  EXPECT_EQ(a.GetRegion(), ORect(64, 32, 67, 35));  // the offset from the rectangle is not kept
  EXPECT_EQ(a.GetPos().x, 64);
  EXPECT_EQ(a.GetPos().y, 32);
}

TEST(AnimatorTest, SetCenterPosPutsTheCornerHalfTheSizeBack) {
  FakeAnimator a;
  a.SetRect(ORect(0, 0, 20, 11));  // 21 x 12
  // The corner is the centre minus half the size, truncated: 80 - 21/2 = 70 and 60 - 12/2 = 54.
  // The far corner is then 70 + 20 = 90 and 54 + 11 = 65.
  a.SetCenterPos(80, 60);
  EXPECT_EQ(a.GetRect(), ORect(70, 54, 90, 65));
  EXPECT_EQ(a.GetPos().x, 70);
  EXPECT_EQ(a.GetPos().y, 54);
}

TEST(AnimatorTest, IsInRectHoldsOnEveryEdge) {
  FakeAnimator a;
  a.SetRect(ORect(5, 6, 9, 10));
  const struct {
    int x, y, in;
  } cases[] = {{5, 6, 1}, {9, 10, 1}, {5, 10, 1}, {9, 6, 1}, {7, 8, 1},
               {4, 8, 0}, {10, 8, 0}, {7, 5, 0},  {7, 11, 0}};
  for (const auto& t : cases) EXPECT_EQ(a.IsInRect(t.x, t.y), t.in) << t.x << "," << t.y;
  EXPECT_EQ(a.IsInRegion(0, 0), 1);  // the empty region is the single point 0,0
  EXPECT_EQ(a.GetClassId(), "GCAnimator");
}

TEST(PtrArrayTest, GrowsFrom256To512AtThe257thEntry) {
  GPtrArray<int> list;
  int values[257];
  // Capacity starts at 256 and doubles to 512 on the 257th Add; Get past the count returns null.
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(list.Add(&values[i]));
  EXPECT_EQ(list.GetCapacity(), 256u);
  ASSERT_TRUE(list.Add(&values[256]));
  EXPECT_EQ(list.GetCapacity(), 512u);
  EXPECT_EQ(list.GetCount(), 257u);
  EXPECT_EQ(list.Get(256), &values[256]);
  EXPECT_EQ(list.Get(257), nullptr);
}

TEST(PtrArrayTest, RemoveReserveAndClear) {
  GPtrArray<int> list;
  int v[5];
  for (int& x : v) list.Add(&x);
  // Removing two entries at index 1 drops v[1] and v[2], leaving v[0], v[3], v[4]; a count running
  // past the end cuts the list at the index.
  list.RemoveAt(1, 2);
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.Get(1), &v[3]);
  list.RemoveAt(2, 100);  // past the end: cut at the index
  EXPECT_EQ(list.GetCount(), 2u);
  list.RemoveAt(7);  // nothing
  EXPECT_EQ(list.GetCount(), 2u);
  // Reserve(1) shrinks the capacity to 1 and truncates the count to 1, while Reserve(0) restores
  // the 256-entry capacity and keeps v[0]; Clear frees everything, down to capacity 0.
  ASSERT_TRUE(list.Reserve(1));
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.GetCapacity(), 1u);
  ASSERT_TRUE(list.Reserve(0));
  EXPECT_EQ(list.GetCapacity(), 256u);
  EXPECT_EQ(list.IndexOf(&v[0]), 0);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetCapacity(), 0u);
}

TEST(ClipAlphaModeTest, KindsSwitchToTheirAlphaVariant) {
  const struct {
    uint8_t before, after;
  } cases[] = {{0, 7}, {1, 8}, {2, 3}, {12, 10}, {16, 17}, {18, 19}, {20, 21},
               {3, 3}, {7, 7}, {10, 10}, {15, 15}, {21, 21}, {22, 22}, {200, 200}};
  // Each listed draw kind switches to the kind paired with it; kinds already in their alpha form
  // and unknown values such as 200 stay as they are.
  for (const auto& t : cases) {
    OClip clip;
    clip.kind = t.before;
    SetClipAlphaMode(&clip, nullptr);
    EXPECT_EQ(clip.kind, t.after) << int(t.before);
  }
}

TEST(ClipAlphaModeTest, PictureKindFollowsThePictureOrStays) {
  OClip clip;
  clip.kind = kDrawPictureKind;
  // The picture kind needs a store to switch, so with a null store the call returns false and the
  // kind stays; a null clip also returns false.
  EXPECT_FALSE(SetClipAlphaMode(&clip, nullptr));  // no store
  EXPECT_EQ(clip.kind, kDrawPictureKind);
  EXPECT_FALSE(SetClipAlphaMode(nullptr, nullptr));
}

}  // namespace
