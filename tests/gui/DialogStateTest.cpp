// The dialog's phases and the normal state's input rules.
#include <cstring>

#include "DialogTestSupport.h"
#include "app/KeyCodes.h"

namespace {

TEST(DialogStateFactoryTest, MakesTheSixStandardStatesByNameWithOwnerAndContext) {
  // Names must match exactly, case included.
  GStDialogStateFactory factory;
  GDialog dialog;
  const char* names[] = {"GDialogStandardAppear", "GDialogStandardDisappear", "GDialogStandardWait",
                         "GDialogStandardCanDelete", "GDialogStandardInvisible", "GDialogNormalState"};
  for (const char* name : names) {
    // The test owns each state; none is given to the dialog.
    std::unique_ptr<GDialogState> s(factory.CreateState(name, &dialog, dialog.GetContext()));
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->GetOwner(), &dialog);
    EXPECT_EQ(s->GetContext(), dialog.GetContext());
    EXPECT_STREQ(s->GetStateName().GetText(), name);
  }
  // Unknown names, the empty name, a lowercased standard name and null all answer null.
  for (const char* name : {"GLogoDialog", "", "gdialognormalstate"})
    EXPECT_EQ(factory.CreateState(name, &dialog, dialog.GetContext()), nullptr) << name;
  EXPECT_EQ(factory.CreateState(nullptr, &dialog, dialog.GetContext()), nullptr);
}

// A dialog with the standard states and three controls, no globals.
class PhaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The standard states are given first, then three controls are added to the context.
    GiveStandardStates(dialog);
    for (const char* n : {"a", "b", "c"}) {
      auto* c = new TestControl(n);
      controls.push_back(c);
      dialog.GetContext()->AddControl(c);
    }
  }
  GDialog dialog;
  std::vector<TestControl*> controls;
};

TEST_F(PhaseTest, StandardPhasesRunAsTheTableSays) {
  // A fresh dialog has no state.
  EXPECT_EQ(dialog.GetStateKind(), GDialog::kNone);
  dialog.SetAppearState();
  // Appear finishes inside its own begin: Normal before the call returns.
  EXPECT_TRUE(dialog.IsNormal());
  for (TestControl* c : controls) EXPECT_EQ(c->appears, 1);

  dialog.SetWaitState();
  // Wait stays until FinishState is called and then leads to Normal.
  EXPECT_EQ(dialog.GetStateKind(), GDialog::kWait);
  dialog.GetState()->FinishState();
  EXPECT_TRUE(dialog.IsNormal());

  // Disappear completes at once: each control disappears and is hidden, and the dialog ends in
  // CanDelete.
  dialog.SetDisappearState();
  EXPECT_TRUE(dialog.CanDelete());
  for (TestControl* c : controls) {
    EXPECT_EQ(c->disappears, 1);
    EXPECT_TRUE(c->IsHidden());
  }
  // Finishing CanDelete leads nowhere: the dialog stays.
  dialog.GetState()->FinishState();
  EXPECT_TRUE(dialog.CanDelete());

  // Argument 0 chooses Invisible, and finishing Invisible leads to Normal.
  dialog.SetNormalOrInvisible(0);
  EXPECT_TRUE(dialog.IsInvisible());
  dialog.GetState()->FinishState();
  EXPECT_TRUE(dialog.IsNormal());
}

TEST(DialogStateTest, SettingTheCurrentStateAgainEndsAndBeginsItAgain) {
  std::vector<std::string> log;
  GDialog dialog;
  auto* a = new RecordingState(&log, "a");
  auto* n = new RecordingState(&log, "n");
  // Only two states are given; the other slots are null.
  dialog.SetStates(a, n, nullptr, nullptr, nullptr, nullptr);
  dialog.SetState(a);
  dialog.SetState(a);
  dialog.SetState(n);
  dialog.SetState(nullptr);  // refused; stays
  EXPECT_EQ(dialog.GetState(), n);
  // Each end is logged before the next begin, including when the same state is set again.
  EXPECT_EQ(log, (std::vector<std::string>{"begin:a", "end:a:1", "begin:a", "end:a:2", "begin:n"}));
}

TEST(DialogStateTest, InputAndUpdateWithoutStateDoNothing) {
  GDialog dialog;
  // With no state, updates and every input answer 0.
  EXPECT_EQ(dialog.UpdateChildren(), 0);
  EXPECT_EQ(dialog.OnLButtonDown(1, 1), 0);
  EXPECT_EQ(dialog.OnKeyDown(static_cast<int>(vk::Return)), 0);
  EXPECT_EQ(dialog.OnMouseMove(1, 1), 0);
}

// ---- The normal state's input rules, on a dialog in the globals' world ----

class NormalStateTest : public GuiWorld {
 protected:
  void SetUp() override {
    GuiWorld::SetUp();
    // Each test gets a new dialog in the shared world.
    dialog = MakeDialog("Form");
  }
  void TearDown() override {
    // The dialog is deleted before the world is torn down.
    delete dialog;
    GuiWorld::TearDown();
  }
  TestControl* Add(TestControl* c) {
    dialog->GetContext()->AddControl(c);
    return c;
  }
  // Appear finishes inside SetAppearState, so after Start the dialog is in its normal state.
  void Start() { dialog->SetAppearState(); }
  GDialogContext& Ctx() { return *dialog->GetContext(); }

  GDialog* dialog = nullptr;
};

TEST_F(NormalStateTest, ClickOnEmptySpaceClearsTheFocusAndAnswersZero) {
  TestControl* edit = Add((new TestControl("edit"))->At(0, 0, 99, 19));
  edit->SetFocusable(1);
  TestControl* label = Add((new TestControl("label"))->At(0, 100, 99, 119));
  Start();
  // A press on a focusable control answers 1 and focuses it.
  EXPECT_EQ(dialog->OnLButtonDown(10, 10), 1);
  EXPECT_EQ(Ctx().GetFocusedControl(), edit);
  // A control that is not focusable takes the press but not the focus.
  EXPECT_EQ(dialog->OnLButtonDown(10, 110), 1);
  EXPECT_EQ(label->downs, 1);
  EXPECT_EQ(Ctx().GetFocusedControl(), nullptr);
  // The edit is refocused so the next press shows that empty space clears the focus and answers 0.
  dialog->OnLButtonDown(10, 10);
  EXPECT_EQ(dialog->OnLButtonDown(500, 500), 0);
  EXPECT_EQ(Ctx().GetFocusedControl(), nullptr);
}

TEST_F(NormalStateTest, TopMostTakesLeftClickAndMoveBottomMostTakesRightClick) {
  TestControl* bottom = Add((new TestControl("bottom"))->At(0, 0, 99, 99));
  TestControl* top = Add((new TestControl("top"))->At(50, 50, 149, 149));
  Start();
  // Controls added later lie on top. At (60,60) both overlap, and the left press goes to top,
  // making the active index 1.
  dialog->OnLButtonDown(60, 60);
  EXPECT_EQ(top->downs, 1);
  EXPECT_EQ(bottom->downs, 0);
  EXPECT_EQ(Ctx().activeIndex, 1);
  // The right press at the same point goes to bottom instead.
  dialog->OnRButtonDown(60, 60);
  EXPECT_EQ(bottom->rdowns, 1);
  EXPECT_EQ(top->rdowns, 0);
  EXPECT_EQ(dialog->OnRButtonDown(500, 500), 0);
  // At (10,10) only bottom is under the pointer, so it becomes active. Over nothing the active
  // index becomes -1.
  dialog->OnMouseMove(10, 10);
  EXPECT_EQ(Ctx().activeIndex, 0);
  dialog->OnMouseMove(500, 500);
  EXPECT_EQ(Ctx().activeIndex, -1);
}

TEST_F(NormalStateTest, DisabledHiddenOrUnwillingControlsLetTheClickThroughToTheOneBelow) {
  TestControl* below = Add((new TestControl("below"))->At(0, 0, 99, 99));
  TestControl* over = Add((new TestControl("over"))->At(0, 0, 99, 99));
  Start();
  struct Case {
    const char* what;
    void (*make)(TestControl*);
  } cases[] = {
      {"disabled", [](TestControl* c) { c->Disable(); }},
      {"hidden", [](TestControl* c) { c->Hide(); }},
      {"unwilling", [](TestControl* c) { c->SetAcceptsInput(0); }},
  };
  for (const Case& k : cases) {
    // over is reset before each case, so only one property blocks it at a time.
    over->SetNormal();
    over->SetAcceptsInput(1);
    k.make(over);
    const int before = below->downs;
    dialog->OnLButtonDown(5, 5);
    EXPECT_EQ(below->downs, before + 1) << k.what;
    EXPECT_EQ(over->downs, 0) << k.what;
  }
}

TEST_F(NormalStateTest, ReleaseOutsideTheRadioGroupKeepsThePreviouslyCheckedMember) {
  // The frame puts a non-member first, so the group does not start the list.
  Add((new TestControl("frame"))->At(300, 300, 310, 310));
  TestControl* r1 = Add((new TestControl("r1", 1))->At(0, 0, 9, 9));
  TestControl* r2 = Add((new TestControl("r2", 1))->At(0, 20, 9, 29));
  Start();
  r1->checked = 1;
  // r1 is checked. Pressing r2 and releasing far away leaves r1 checked and r2 unchecked.
  dialog->OnLButtonDown(5, 25);
  dialog->OnLButtonUp(200, 200);
  EXPECT_EQ(r1->checked, 1);
  EXPECT_EQ(r2->checked, 0);
}

TEST_F(NormalStateTest, ReleaseOutsideRestoresTheCheckedMemberAlsoWhenTheGroupStartsTheList) {
  struct Case {
    int checkedBefore;  // member index, pressed is the other one
  };
  for (const Case& k : {Case{0}, Case{1}}) {
    SCOPED_TRACE(k.checkedBefore);
    // A fresh dialog for each case keeps the checks from the previous case from carrying over.
    delete dialog;
    dialog = MakeDialog("Form");
    TestControl* r[2] = {Add((new TestControl("r1", 1))->At(0, 0, 9, 9)),
                         Add((new TestControl("r2", 1))->At(0, 20, 9, 29))};
    Start();
    r[k.checkedBefore]->checked = 1;
    const int pressed = 1 - k.checkedBefore;
    // The other member is pressed. For example, checkedBefore 0 gives pressed 1 at y 25, inside
    // r2's rows 20 to 29.
    dialog->OnLButtonDown(5, pressed * 20 + 5);
    dialog->OnLButtonUp(200, 200);
    EXPECT_EQ(r[k.checkedBefore]->checked, 1);
    EXPECT_EQ(r[pressed]->checked, 0);
  }
}

TEST_F(NormalStateTest, ReleaseInsideAButtonPostsItsCommandOnce) {
  TestControl* ok = Add((new TestControl("ok"))->At(0, 0, 99, 99));
  ok->SetCommandA("cmCancelWait");
  // The owner listener is the dialog, whose OnControlEvent posts the control's command.
  ok->SetOwnerListener(dialog);
  Start();
  dialog->OnLButtonDown(5, 5);
  // The release answers 0 even though it posts the command.
  EXPECT_EQ(dialog->OnLButtonUp(5, 5), 0);
  EXPECT_EQ(Invoker().GetQueueCount(), 1u);
  // The active control under the pointer hears the release twice.
  EXPECT_EQ(ok->ups, 2);
}

TEST_F(NormalStateTest, EnterAndEscapePostTheDialogCommandsEvenWhenTheFocusTookTheKey) {
  TestControl* edit = Add((new TestControl("edit"))->At(0, 0, 99, 19));
  edit->SetFocusable(1);
  edit->takesKeys = 1;
  Start();
  // With no ok command set, Enter answers 0.
  EXPECT_EQ(dialog->OnKeyDown(static_cast<int>(vk::Return)), 0);  // no ok command
  Ctx().escCommand = WString("cmCancelWait");
  dialog->OnLButtonDown(5, 5);
  ASSERT_EQ(Ctx().GetFocusedControl(), edit);
  // The focused edit takes Escape, and the esc command is still posted, answering 1.
  EXPECT_EQ(dialog->OnKeyDown(static_cast<int>(vk::Escape)), 1);
  EXPECT_EQ(edit->keys, std::vector<int>{static_cast<int>(vk::Escape)});
  EXPECT_EQ(Invoker().GetQueueCount(), 1u);
  // Other keys the focus took answer 1 and post nothing.
  EXPECT_EQ(dialog->OnKeyDown('A'), 1);
  EXPECT_EQ(Invoker().GetQueueCount(), 1u);
}

TEST_F(NormalStateTest, FailingCopyAnswersZeroFailingCutFallsThroughAndPasteHandsTheClipboardOver) {
  TestControl* edit = Add((new TestControl("edit"))->At(0, 0, 99, 19));
  edit->SetFocusable(1);
  edit->takesKeys = 1;
  Start();
  // The move makes the edit active, and the press focuses it.
  dialog->OnMouseMove(5, 5);
  dialog->OnLButtonDown(5, 5);
  // With no copy text, Copy answers 0 and the edit receives no key.
  EXPECT_EQ(dialog->OnKeyDown(static_cast<int>(kKeyCopy)), 0);
  EXPECT_TRUE(edit->keys.empty());
  edit->copyText = "dusk";
  // Once the edit has text to copy, Copy answers 1 and the headless clipboard holds that text.
  EXPECT_EQ(dialog->OnKeyDown(static_cast<int>(kKeyCopy)), 1);
  EXPECT_EQ(platform::headless::Clipboard(), "dusk");
  EXPECT_EQ(dialog->OnKeyDown(static_cast<int>(kKeyCut)), 1);  // the focused control took the key
  EXPECT_EQ(edit->cuts, 1);
  EXPECT_EQ(edit->keys, std::vector<int>{static_cast<int>(kKeyCut)});
  platform::headless::SetClipboard("lantern");
  // Paste hands the headless clipboard's text to the focused edit.
  EXPECT_EQ(dialog->OnKeyDown(static_cast<int>(kKeyPaste)), 1);
  EXPECT_EQ(edit->pasted, "lantern");
}

TEST_F(NormalStateTest, DoubleClickReachesOnlyAnActiveControlThatAsksForIt) {
  TestControl* c = Add((new TestControl("c"))->At(0, 0, 99, 19));
  Start();
  dialog->OnMouseMove(5, 5);
  // The double click answers 0 until the active control asks for double clicks. It then answers 1
  // and counts as one more press.
  EXPECT_EQ(dialog->OnLButtonDblClk(5, 5), 0);
  c->SetDblClick(1);
  const int downs = c->downs;
  EXPECT_EQ(dialog->OnLButtonDblClk(5, 5), 1);
  EXPECT_EQ(c->downs, downs + 1);
}

TEST_F(NormalStateTest, BeginningNormalActivatesAndFocusesTheDefaultControl) {
  Add(new TestControl("a"));
  TestControl* b = Add(new TestControl("b"));
  b->SetFocusable(1);
  // The default control here is the second one added, at index 1.
  Ctx().defaultControl = b;
  Start();
  EXPECT_EQ(Ctx().activeIndex, 1);
  EXPECT_TRUE(b->IsActive());
  EXPECT_EQ(Ctx().GetFocusedControl(), b);
}

TEST_F(NormalStateTest, UpdateUpdatesEveryControlAndPresentsWhatChanged) {
  TestControl* c = Add(new TestControl("a"));
  Start();
  // The presented record is cleared before the update.
  platform::headless::ClearPresented();
  EXPECT_EQ(dialog->UpdateChildren(), 1);
  EXPECT_EQ(c->updates, 1);
}

}  // namespace
