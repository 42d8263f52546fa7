// The dialog and its context: control lookups, groups, focus, clips and listeners.
#include "DialogTestSupport.h"
#include "gui/GUserControlListener.h"

namespace {

class ContextTest : public ::testing::Test {
 protected:
  // Group 0 is the default for controls not in a radio group.
  TestControl* Add(const char* name, int16_t group = 0) {
    auto* c = new TestControl(name, group);
    dialog.GetContext()->AddControl(c);
    return c;
  }
  GDialogContext& Ctx() { return *dialog.GetContext(); }
  GDialog dialog;
};

TEST_F(ContextTest, FindControlReturnsTheFirstOfTwoWithTheName) {
  TestControl* first = Add("twin");
  Add("twin");
  // Lookup is case-sensitive and returns the first of two controls with the same name. Null finds
  // nothing.
  EXPECT_EQ(Ctx().FindControl("twin"), first);
  EXPECT_EQ(Ctx().FindControl("Twin"), nullptr);
  EXPECT_EQ(Ctx().FindControl(nullptr), nullptr);
}

TEST_F(ContextTest, CheckedInGroupAndCheckMemberCountTheSameOrdinals) {
  TestControl* r0 = Add("r0", 2);
  TestControl* r1 = Add("r1", 2);
  TestControl* r2 = Add("r2", 2);
  Add("other", 3);
  // -1 means no member of the group is checked.
  EXPECT_EQ(Ctx().GetCheckedInGroup(2), -1);
  r0->checked = 1;
  EXPECT_EQ(Ctx().GetCheckedInGroup(2), 0);  // the member at index 0 counts
  r0->checked = 0;
  r2->checked = 1;
  // The answer is the ordinal of the checked member, so r2 gives 2.
  EXPECT_EQ(Ctx().GetCheckedInGroup(2), 2);
  Ctx().CheckGroupMember(2, 1);
  // The sum encodes r0 + 10*r1 + 100*r2, so 10 means only r1 is checked.
  EXPECT_EQ(r0->checked + r1->checked * 10 + r2->checked * 100, 10);
  EXPECT_EQ(Ctx().GetCheckedInGroup(2), 1);
  // UncheckGroup answers the ordinal it cleared. Group 0, with no members here, answers -1.
  EXPECT_EQ(Ctx().UncheckGroup(2), 1);
  EXPECT_EQ(r1->checked, 0);
  EXPECT_EQ(Ctx().UncheckGroup(0), -1);
}

TEST_F(ContextTest, FocusingTheFocusedControlAgainSetsItNormalFirst) {
  TestControl* a = Add("a");
  Ctx().SetFocusedControl(a);
  a->Activate();
  // Focusing the already-focused, active control again sets it back to normal.
  Ctx().SetFocusedControl(a);
  EXPECT_TRUE(a->IsNormal());
  EXPECT_EQ(Ctx().GetFocusedControl(), a);
}

TEST_F(ContextTest, ActiveIndexLeavesTheFocusedControlAloneAndIgnoresIndexesPastTheEnd) {
  TestControl* a = Add("a");
  TestControl* b = Add("b");
  Ctx().SetActiveIndex(0);
  EXPECT_TRUE(a->IsActive());
  Ctx().SetFocusedControl(a);
  a->Activate();
  Ctx().SetActiveIndex(1);
  EXPECT_TRUE(a->IsActive());  // focused: not set back
  EXPECT_TRUE(b->IsActive());
  // An index past the end is ignored, so control b stays active. -1 leaves no active control.
  Ctx().SetActiveIndex(7);
  EXPECT_EQ(Ctx().activeIndex, 1);
  EXPECT_EQ(Ctx().GetActiveControl(), b);
  Ctx().SetActiveIndex(-1);
  EXPECT_EQ(Ctx().GetActiveControl(), nullptr);
}

// A listener that answers as told and counts the calls.
class AnsweringListener : public GUserControlListener {
 public:
  explicit AnsweringListener(int answer) : answer_(answer) {}
  // Both events count the call and answer the stored value.
  int OnControlEvent(GDialog*, GDialogContext*, GBaseControl*, int) override {
    ++calls;
    return answer_;
  }
  int OnDialogEvent(GDialog*, GDialogContext*, int, int) override {
    ++calls;
    return answer_;
  }
  int calls = 0;

 private:
  int answer_;
};

class DialogListenerTest : public GuiWorld {};

TEST_F(DialogListenerTest, ATakingListenerStopsTheOfferButNotTheCommand) {
  GDialog* d = MakeDialog("d");
  auto* taker = new AnsweringListener(1);
  auto* behind = new AnsweringListener(0);
  // A null listener is not added, so the count stays 2.
  d->AddListener(nullptr);
  d->AddListener(taker);
  d->AddListener(behind);
  EXPECT_EQ(d->GetListenerCount(), 2);
  TestControl button("ok");
  button.SetCommandA("cmCancelWait;cmUnLock");
  // taker answers 1, so behind is never asked, but both ';'-separated commands are still queued.
  EXPECT_EQ(d->OnControlEvent(&button), 1);
  EXPECT_EQ(taker->calls, 1);
  EXPECT_EQ(behind->calls, 0);
  EXPECT_EQ(Invoker().GetQueueCount(), 2u);
  // The taker's 1 comes back from NotifyListeners, and index 2 is past the end.
  EXPECT_EQ(d->NotifyListeners(1, 2), 1);
  EXPECT_EQ(d->GetListener(2), nullptr);
  d->DeleteListeners();
  EXPECT_EQ(d->NotifyListeners(1, 2), 0);
  // Without listeners the command is still posted.
  EXPECT_EQ(d->OnControlEvent(&button), 1);
  EXPECT_EQ(Invoker().GetQueueCount(), 4u);
  delete d;
}

TEST_F(DialogListenerTest, ClipsAreAddedOnceUntilTheDialogIsReleased) {
  GDialog* d = MakeDialog("d");
  auto* c = new TestControl("c");
  c->At(0, 0, 9, 9);
  d->GetContext()->AddControl(c);
  const int base = globals->GetClipArray()->Count();
  // The first AddClips adds the dialog's dimming clip and each control's clips, then answers 1. A
  // second call answers 0.
  EXPECT_EQ(d->AddClips(), 1);
  EXPECT_EQ(globals->GetClipArray()->Count(), base + 1);  // the dimming clip
  EXPECT_EQ(static_cast<FakeAnimator*>(c->GetAnimator())->addClips, 1);
  EXPECT_EQ(d->AddClips(), 0);
  // Detaching takes the dimming clip off, but AddClips keeps answering 0 until Release.
  d->DetachFromEngine();
  EXPECT_EQ(globals->GetClipArray()->Count(), base);
  EXPECT_EQ(d->AddClips(), 0);
  d->Release();
  // Release also drops the controls and the state, after which AddClips works again.
  EXPECT_EQ(d->GetContext()->GetControlCount(), 0);
  EXPECT_EQ(d->GetState(), nullptr);
  EXPECT_EQ(d->AddClips(), 1);
  delete d;
  EXPECT_EQ(globals->GetClipArray()->Count(), base);  // a deleted dialog leaves no clip behind
}

TEST_F(DialogListenerTest, StateKindsFollowTheMembersAndUnknownStatesHaveNone) {
  GDialog* d = MakeDialog("d");
  EXPECT_EQ(d->GetStateKindOf(nullptr), GDialog::kNone);
  RecordingState stranger(nullptr, "x");
  // A state that is not one of the dialog's members has no kind.
  EXPECT_EQ(d->GetStateKindOf(&stranger), GDialog::kNone);
  d->SetCanDeleteState();
  EXPECT_EQ(d->GetStateKind(), GDialog::kCanDelete);
  // Finishing CanDelete changes nothing; the refused state change is logged.
  d->GetState()->FinishState();
  EXPECT_EQ(d->GetStateKind(), GDialog::kCanDelete);
  EXPECT_NE(LogText().find("Setting uninitialized dialog state!"), std::string::npos);
  delete d;
}

}  // namespace
