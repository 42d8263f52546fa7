// The framework's own commands and the factory that makes them by name.
#include <memory>

#include "DialogTestSupport.h"
#include "app/Alert.h"
#include "gui/GStandardCommands.h"
#include "gui/GStandartCommandFactory.h"

namespace {

class StandardCommandsTest : public GuiWorld {
 protected:
  GStandartCommandFactory& Factory() { return *globals->GetCommandFactory(); }
  // Wrapping the factory's result in a unique_ptr frees every command that gets made, and a failed
  // make compares equal to nullptr.
  std::unique_ptr<GCommand> Make(const char* name, const char* params = nullptr) {
    return std::unique_ptr<GCommand>(Factory().CreateCommand(name, params));
  }
  GDialog* Push(const char* name) {
    GDialog* d = MakeDialog(name);
    manager->PushDialog(d);
    return d;
  }
};

TEST_F(StandardCommandsTest, EveryNameGivesItsCommandWithItsPriorityAndNameAsText) {
  struct Case {
    const char* name;
    const char* params;
    int priority;
  } cases[] = {
      {"cmClose", nullptr, 1024},          {"cmEmpty", nullptr, 0},
      {"cmCloseDialog", "Options", 0},     {"cmCloseTop", nullptr, 0},
      {"cmShowDialog", "x.cfg", 0},        {"cmDisappearDialog", nullptr, 0},
      {"cmWaitEndState", nullptr, 0},      {"cmCancelWait", nullptr, 1024},
      {"cmRepaintTopDialog", nullptr, 1024}, {"cmUnLock", nullptr, 1024},
      {"cmChangeSkin", nullptr, 0},
  };
  // Close, cancel-wait, repaint-top and unlock carry priority 1024, and the rest carry 0. GetParam
  // returns the command's own name rather than its parameter, and each success leaves the
  // factory's error text empty.
  for (const Case& k : cases) {
    auto c = Make(k.name, k.params);
    ASSERT_NE(c, nullptr) << k.name;
    EXPECT_EQ(c->GetPriority(), k.priority) << k.name;
    EXPECT_STREQ(c->GetParam().GetText(), k.name);
    EXPECT_STREQ(Factory().GetErrorText(), "");
  }
}

TEST_F(StandardCommandsTest, FailuresLeaveTheirReason) {
  // An unknown name fails with "Class not declared". cmShowDialog with no parameter, or with an
  // empty one, fails with "Invalid parameter".
  EXPECT_EQ(Make("cmFullScreen"), nullptr);
  EXPECT_STREQ(Factory().GetErrorText(), "Class not declared");
  EXPECT_EQ(Make("cmShowDialog"), nullptr);
  EXPECT_STREQ(Factory().GetErrorText(), "Invalid parameter");
  EXPECT_EQ(Make("cmShowDialog", ""), nullptr);
  EXPECT_STREQ(Factory().GetErrorText(), "Invalid parameter");
  // Names longer than the command keeps are refused rather than cut.
  EXPECT_EQ(Make("cmCloseDialog", std::string(50, 'n').c_str()), nullptr);
  EXPECT_NE(Make("cmCloseDialog", std::string(49, 'n').c_str()), nullptr);
  GStandartCommandFactory lone;  // no globals: nothing to aim at
  // Without globals cmClose is refused, yet cmUnLock is still made and its Execute returns 1.
  EXPECT_EQ(lone.CreateCommand("cmClose", nullptr), nullptr);
  EXPECT_STREQ(lone.GetErrorText(), "Invalid parameter");
  std::unique_ptr<GCommand> unlock(lone.CreateCommand("cmUnLock", nullptr));
  ASSERT_NE(unlock, nullptr);
  EXPECT_EQ(unlock->Execute(), 1);
}

TEST_F(StandardCommandsTest, ShowDialogPathIsTakenWholeWhenDottedElseUnderTheBaseFolder) {
  globals->SetBaseFolder("800x600/INTERFACE");
  // With base folder "800x600/INTERFACE", a parameter that begins with "../" is kept as given. By
  // contrast, "main_menu.cfg,extra" becomes the base folder, a slash, and the text before the
  // comma.
  auto a = Make("cmShowDialog", "../backdrop.cfg");
  auto b = Make("cmShowDialog", "main_menu.cfg,extra");
  EXPECT_STREQ(static_cast<GShowDialogCommand*>(a.get())->GetPath(), "../backdrop.cfg");
  EXPECT_STREQ(static_cast<GShowDialogCommand*>(b.get())->GetPath(), "800x600/INTERFACE/main_menu.cfg");
}

TEST_F(StandardCommandsTest, ShowingADialogThatCannotBeBuiltChangesNothing) {
  GDialog* a = Push("a");
  auto show = Make("cmShowDialog", "../no_such.cfg");
  // The file cannot be found, so Execute returns 0, the stack keeps only a on top, and no lock is
  // taken.
  EXPECT_EQ(show->Execute(), 0);
  EXPECT_EQ(manager->GetCount(), 1);
  EXPECT_EQ(manager->GetTop(), a);
  EXPECT_FALSE(Invoker().HasPriorityThreshold());
}

TEST_F(StandardCommandsTest, ShowingTheSampleFirstScreenPushesItNormalWithoutLock) {
  // Resolved from the fixture's base folder, this names the sample's first screen. It is pushed in
  // its Normal state and takes no lock.
  auto show = Make("cmShowDialog", "../backdrop.cfg");
  EXPECT_EQ(show->Execute(), 1);
  ASSERT_EQ(manager->GetCount(), 1);
  EXPECT_EQ(manager->GetTop()->GetName(), WString("Backdrop"));
  EXPECT_TRUE(manager->GetTop()->IsNormal());
  EXPECT_FALSE(Invoker().HasPriorityThreshold());
}

// A derived command that takes the second show form: it is handed the pushed
// dialog and its context, and nothing when the dialog cannot be built.
class HandOverShow : public GShowDialogCommand {
 public:
  // ExecuteAndHandOver pushes the built dialog and then calls OnDialogShown, which here only
  // records what it was given.
  int Execute() override { return ExecuteAndHandOver(); }
  void OnDialogShown(GDialog* dialog, GDialogContext* context) override {
    shown = dialog;
    shownContext = context;
  }
  GDialog* shown = nullptr;
  GDialogContext* shownContext = nullptr;
};

TEST_F(StandardCommandsTest, SecondShowFormHandsOverThePushedDialogAndItsContext) {
  struct Case {
    const char* path;
    int result;
  };
  for (const Case& c : {Case{"../backdrop.cfg", 1}, Case{"../no_such.cfg", 0}}) {
    HandOverShow show;
    ASSERT_EQ(show.Init(globals, c.path), 1);
    const int before = manager->GetCount();
    EXPECT_EQ(show.Execute(), c.result) << c.path;
    // Counts are compared to before because every case pushes onto the same manager. A built
    // dialog adds one and is handed over with its context, while a missing file adds none and
    // hands over nothing.
    EXPECT_EQ(manager->GetCount(), before + c.result) << c.path;
    EXPECT_EQ(show.shown, c.result ? manager->GetTop() : nullptr) << c.path;
    EXPECT_EQ(show.shownContext, c.result ? manager->GetTop()->GetContext() : nullptr) << c.path;
  }
}

TEST_F(StandardCommandsTest, DisappearOnADisappearingDialogDoesNothingAndTakesNoLock) {
  std::vector<std::string> log;
  GDialog* d = Push("slow");
  auto* slow = new RecordingState(&log, "disappear");
  GStDialogStateFactory f;
  d->SetStates(f.CreateState("GDialogStandardAppear", d, d->GetContext()),
               f.CreateState("GDialogNormalState", d, d->GetContext()), slow, nullptr, nullptr, nullptr);
  // With the recording state as its disappear state, the dialog stays disappearing once it starts.
  d->SetAppearState();
  auto first = Make("cmDisappearDialog");
  // With no name, the command targets the top dialog, starts its disappearing, and locks the
  // invoker at 1024.
  EXPECT_EQ(first->Execute(), 1);
  EXPECT_TRUE(d->IsDisappearing());
  EXPECT_TRUE(Invoker().HasPriorityThreshold());
  EXPECT_EQ(Invoker().GetPriorityThreshold(), 1024);
  Invoker().ClearPriorityThreshold();
  auto second = Make("cmDisappearDialog", "slow");
  // Naming the same dialog again while it is disappearing returns 0 and takes no new lock.
  EXPECT_EQ(second->Execute(), 0);
  EXPECT_FALSE(Invoker().HasPriorityThreshold());
}

TEST_F(StandardCommandsTest, CloseDialogByNameAndCloseTopPopIt) {
  auto missing = Make("cmCloseDialog", "ConfirmDelete");
  Push("a");
  GDialog* b = Push("b");
  // The lookup by name happens at Execute, so a command made before any dialog existed simply
  // finds none.
  EXPECT_EQ(missing->Execute(), 0);
  auto byName = Make("cmCloseDialog", "b");
  // Closing by name only marks b deletable, and the next frame removes it.
  EXPECT_EQ(byName->Execute(), 1);
  EXPECT_TRUE(b->CanDelete());
  manager->OnFrame(30);
  EXPECT_EQ(manager->GetCount(), 1);
  Push("c");
  auto top = Make("cmCloseDialog");
  // With no name, the top dialog c is popped at once, with no frame in between.
  EXPECT_EQ(top->Execute(), 1);
  EXPECT_EQ(manager->GetCount(), 1);
  EXPECT_EQ(manager->GetTop()->GetName(), WString("a"));
}

TEST_F(StandardCommandsTest, TheLockCommandsTakeAndReleaseTheInvokersLock) {
  struct Case {
    const char* params;
    int threshold;
  } cases[] = {{nullptr, 1024}, {"2000", 2000}};
  // Without a parameter the lock is 1024, and "2000" sets it to 2000. Either release command
  // clears it.
  for (const Case& k : cases) {
    auto wait = Make("cmWaitEndState", k.params);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->Execute(), 1);
    EXPECT_TRUE(Invoker().HasPriorityThreshold());
    EXPECT_EQ(Invoker().GetPriorityThreshold(), k.threshold);
    auto cancel = Make(k.params ? "cmCancelWait" : "cmUnLock");
    EXPECT_EQ(cancel->Execute(), 1);
    EXPECT_FALSE(Invoker().HasPriorityThreshold());
  }
}

TEST_F(StandardCommandsTest, WhileLockedOnlyThePriorityCommandsRun) {
  Push("a");
  // Commands are separated by ';', with a parameter in parentheses. Under the lock taken by
  // cmWaitEndState, the priority-0 show stays queued while the priority-1024 repaint runs. Once
  // cmUnLock has run, the show follows and the stack grows to two.
  EXPECT_EQ(globals->PostCommands("cmWaitEndState;cmShowDialog(../backdrop.cfg);cmRepaintTopDialog"), 0);
  manager->OnFrame(30);
  EXPECT_EQ(Invoker().GetQueueCount(), 1u);  // the show waits
  EXPECT_EQ(globals->PostCommands("cmUnLock"), 0);
  manager->OnFrame(30);
  manager->OnFrame(30);
  EXPECT_EQ(Invoker().GetQueueCount(), 0u);
  EXPECT_EQ(manager->GetCount(), 2);
}

TEST_F(StandardCommandsTest, EmptyCommandShowsItsAlert) {
  std::string shown;
  SetAlertHook([&shown](const std::string& text) { shown = text; });
  auto c = Make("cmEmpty");
  EXPECT_EQ(c->Execute(), 1);
  SetAlertHook(nullptr);
  EXPECT_EQ(shown, "PREVED! GEmptyCommand executed!");
}

}  // namespace
