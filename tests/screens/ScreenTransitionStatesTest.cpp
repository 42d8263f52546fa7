// The screens' transition states over frames: sliding down, fading, and the
// wait-animation family with its animated figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../gui/DialogTestSupport.h"
#include "WalkingFigure.h"
#include "screens/GScreenStates.h"

namespace {

// A button's look that remembers the alpha it was given. The figures are real
// animated labels (WalkingFigure.h).
class LookAnimator : public FakeAnimator {
 public:
  // Records whatever alpha a state hands the look, so each test can read back the fade value after
  // every update.
  void SetAlpha(int a) override { alpha = a; }
  WString GetClassId() const override { return WString("GStButtonAnimator"); }
  // Starts at -1, a value no fade produces, so a test can tell that SetAlpha was never called at
  // all from a look faded to zero.
  int alpha = -1;
};

class ScreenStatesTest : public GuiWorld {
 protected:
  // A dialog whose appear, disappear and wait states are the given ones.
  GDialog* MakeScreen(GDialogState* appear, GDialogState* disappear, GDialogState* wait = nullptr) {
    GDialog* d = MakeDialog("Screen");
    GStDialogStateFactory f;
    GDialogContext* c = d->GetContext();
    if (!wait) wait = f.CreateState("GDialogStandardWait", d, c);
    // The hand-made states come in without an owner, so each gets the dialog and its context here.
    // The factory states already received them through CreateState.
    for (GDialogState* s : {appear, disappear, wait}) s->SetOwner(d, c);
    // SetStates takes its states in a fixed order: appear, normal, disappear, wait, can-delete,
    // invisible.
    d->SetStates(appear, f.CreateState("GDialogNormalState", d, c), disappear, wait,
                 f.CreateState("GDialogStandardCanDelete", d, c), f.CreateState("GDialogStandardInvisible", d, c));
    // The fixture owns every screen it makes. TearDown frees them before the base world is torn
    // down.
    dialogs.emplace_back(d);
    return d;
  }
  // The rect is inclusive on both ends. For example, top 300 with height 40 spans rows 300 to 339,
  // and the position starts at the rect's top.
  TestControl* AddControl(GDialog* d, const char* name, int top, int height) {
    auto* c = new TestControl(name);
    auto* a = new LookAnimator;
    a->SetRect(ORect(0, top, 99, top + height - 1));
    a->SetPos(0, top);
    c->SetAnimator(a);
    d->GetContext()->AddControl(c);
    return c;
  }
  // The cast holds only for controls made by AddControl. The walking figures are read through
  // FigureLook instead.
  static LookAnimator* Look(GBaseControl* c) { return static_cast<LookAnimator*>(c->GetAnimator()); }
  static int Top(GBaseControl* c) { return c->GetAnimator()->GetPos().y; }
  std::vector<std::unique_ptr<GDialog>> dialogs;
  // Screens are cleared first, while the world they were built in still exists.
  void TearDown() override {
    dialogs.clear();
    GuiWorld::TearDown();
  }
};

// The slide starts every control one background height higher. For example, 300 - 600 = -300 for
// the button. It then moves 60 pixels a frame, so 600 / 60 = 10 frames.
TEST_F(ScreenStatesTest, MovingDownAppearStartsAScreenHigherAndLandsInTenFrames) {
  GDialog* d = MakeScreen(new GAppearStateMovingDown, new GDisappearStateMovingDown);
  TestControl* bg = AddControl(d, "Background", 0, 600);
  TestControl* button = AddControl(d, "btnOk", 300, 40);
  d->SetAppearState();
  EXPECT_EQ(Top(bg), -600);
  EXPECT_EQ(Top(button), -300);
  int frames = 0;
  // The cap of 20 frames stops the loop if the state never finishes.
  while (d->IsAppearing() && frames < 20) {
    d->GetState()->OnUpdate();
    ++frames;
    // Checked only while still appearing, because the last update lands on zero and switches the
    // screen to normal.
    if (d->IsAppearing()) {
      EXPECT_EQ(Top(bg), -600 + 60 * frames);
    }
  }
  EXPECT_EQ(frames, 10);
  EXPECT_TRUE(d->IsNormal());
  EXPECT_EQ(Top(bg), 0);
  EXPECT_EQ(Top(button), 300);
}

// The travel is measured from the background's top, 105, down to 600. That gives 495 pixels of
// travel.
TEST_F(ScreenStatesTest, MovingDownDisappearEndsWithTheBackgroundBelowTheWindow) {
  GDialog* d = MakeScreen(new GAppearStateMovingDown, new GDisappearStateMovingDown);
  TestControl* bg = AddControl(d, "Background", 105, 300);
  d->SetDisappearState();
  int frames = 0;
  while (d->IsDisappearing() && frames < 20) {
    d->GetState()->OnUpdate();
    ++frames;
  }
  EXPECT_EQ(frames, 10);  // 495 pixels in steps of 50, the last one 45
  EXPECT_EQ(Top(bg), 600);
  EXPECT_TRUE(d->CanDelete());
}

// With no control named Background there is nothing to slide, so the screen is normal right after
// SetAppearState, without a single update.
TEST_F(ScreenStatesTest, MovingDownWithoutBackgroundFinishesAtOnce) {
  GDialog* d = MakeScreen(new GAppearStateMovingDown, new GDisappearStateMovingDown);
  AddControl(d, "btnOk", 300, 40);
  d->SetAppearState();
  EXPECT_TRUE(d->IsNormal());
}

// Both controls are disabled, yet only btnOff is left half transparent at the end.
TEST_F(ScreenStatesTest, AlphaFadesInSixFramesAndLeavesDisabledControlsHalfTransparent) {
  GDialog* d = MakeScreen(new GAppearStateAlpha, new GDisappearStateAlpha);
  TestControl* bg = AddControl(d, "Background", 0, 600);
  TestControl* off = AddControl(d, "btnOff", 10, 10);
  off->Disable();
  bg->Disable();
  d->SetAppearState();
  EXPECT_EQ(Look(bg)->alpha, 0);
  EXPECT_EQ(Look(bg)->lastState, 1);
  std::vector<int> seen;
  while (d->IsAppearing() && seen.size() < 10) {
    d->GetState()->OnUpdate();
    seen.push_back(Look(bg)->alpha);
  }
  // Steps of 50 give five values up to 250. The sixth step would overshoot, so it is clamped to
  // 255.
  EXPECT_EQ(seen, (std::vector<int>{50, 100, 150, 200, 250, 255}));
  EXPECT_EQ(Look(off)->alpha, 128);
  EXPECT_EQ(Look(bg)->alpha, 255);  // the background keeps full alpha

  d->SetDisappearState();
  seen.clear();
  while (d->IsDisappearing() && seen.size() < 10) {
    d->GetState()->OnUpdate();
    seen.push_back(Look(bg)->alpha);
  }
  // The fade out runs 255 - 50 = 205 down to 5, and the last step is clamped at 0.
  EXPECT_EQ(seen, (std::vector<int>{205, 155, 105, 55, 5, 0}));
}

// With no figures, the wait-animation appear is a plain fade of the non-background controls.
TEST_F(ScreenStatesTest, WaitAnimationAppearWithoutFiguresEndsWithTheControlsFullyShown) {
  GDialog* d = MakeScreen(new GWaitAnimationAppearState, new GWaitAnimationDisappearState);
  TestControl* bg = AddControl(d, "Background", 0, 600);
  TestControl* button = AddControl(d, "btnOk", 10, 10);
  d->SetAppearState();
  EXPECT_EQ(Look(button)->alpha, 0);
  EXPECT_EQ(Look(bg)->alpha, -1);  // the background is never faded
  std::vector<int> seen;
  while (d->IsAppearing() && seen.size() < 20) {
    d->GetState()->OnUpdate();
    seen.push_back(Look(button)->alpha);
  }
  EXPECT_TRUE(d->IsNormal());
  // Steps of 25 give 250 after ten updates. The eleventh update clamps to 255 and ends the state.
  EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255}));
}

// A figure slower than the fade: the screen is up once the figure has
// arrived, the other controls fading meanwhile; on leaving, the screen goes
// once the figure has walked out whole.
TEST_F(ScreenStatesTest, WaitAnimationWaitsForTheFiguresAndFadesOnlyOtherControls) {
  // The screen holds the fade-only button and one walking figure, which sets how long each phase
  // lasts.
  GDialog* d = MakeScreen(new GWaitAnimationAppearState, new GWaitAnimationDisappearState);
  AddControl(d, "Background", 0, 600);
  GStaticLabel* god = MakeWalkingFigure(globals, "God");
  d->GetContext()->AddControl(god);
  TestControl* button = AddControl(d, "btnOk", 10, 10);
  d->SetAppearState();
  for (int i = 0; i < 3; ++i) d->GetState()->OnUpdate();
  // Three updates at 25 each give 75, the same pace as the figure-less fade.
  EXPECT_EQ(Look(button)->alpha, 75);
  // Slower than the fade of eleven updates.
  EXPECT_GT(UpdatesWhileTheFigureWalks(d, god, [d] { return d->IsAppearing(); }), 8);
  EXPECT_TRUE(d->IsNormal());
  EXPECT_EQ(FigureLook(god)->GetFramesLeft(), 1);
  EXPECT_EQ(FigureLook(god)->GetClip()->opacity, 255);  // the appear stretch ends fully shown
  EXPECT_EQ(Look(button)->alpha, 255);

  d->SetDisappearState();
  // Entering the disappear state restarts the figure's count, which reads 0 here, while appearing
  // left it at 1.
  EXPECT_EQ(FigureLook(god)->GetFramesLeft(), 0);
  EXPECT_GT(UpdatesWhileTheFigureWalks(d, god, [d] { return d->IsDisappearing(); }), 11);
  EXPECT_TRUE(d->CanDelete());
  EXPECT_EQ(FigureLook(god)->GetClip()->opacity, 0);  // gone to its last frame, not cut short
  EXPECT_EQ(Look(button)->alpha, 0);
}

TEST_F(ScreenStatesTest, WaitStateRunsTheFiguresOutByModeAndReturnsToCovered) {
  auto* wait = new GWaitAnimationWaitState;
  GDialog* d = MakeScreen(new GWaitAnimationAppearState, new GWaitAnimationDisappearState, wait);
  AddControl(d, "Background", 0, 600);
  GStaticLabel* god = MakeWalkingFigure(globals, "God");
  d->GetContext()->AddControl(god);
  TestControl* button = AddControl(d, "btnOk", 10, 10);
  d->SetNormalState();
  // ForDialog finds the wait state that MakeScreen installed on this dialog, which is the object
  // the mode is set on.
  ASSERT_EQ(GWaitAnimationWaitState::ForDialog(d), wait);
  wait->SetWaitMode(GWaitAnimationWaitState::kGoOut);
  d->SetWaitState();
  // Going out puts the figure in state 2. Coming in, later in this test, puts it in state 1.
  EXPECT_EQ(FigureLook(god)->GetState(), 2);  // walking out
  EXPECT_EQ(Look(button)->alpha, 255);
  d->GetState()->OnUpdate();
  // In this mode the button fades down by 25 a frame: 255 to 230.
  EXPECT_EQ(Look(button)->alpha, 230);
  EXPECT_GT(UpdatesWhileTheFigureWalks(d, god, [d] { return d->IsWaiting(); }), 10);
  EXPECT_TRUE(d->IsNormal());
  EXPECT_EQ(FigureLook(god)->GetClip()->opacity, 0);
  // After the figure has walked out, the screen is normal again with its mode set to covered.
  EXPECT_EQ(wait->GetWaitMode(), GWaitAnimationWaitState::kCovered);

  // Called back in, the figure walks in again and the screen waits for it.
  wait->SetWaitMode(GWaitAnimationWaitState::kComeIn);
  d->SetWaitState();
  EXPECT_EQ(FigureLook(god)->GetState(), 1);
  EXPECT_GT(UpdatesWhileTheFigureWalks(d, god, [d] { return d->IsWaiting(); }), 11);
  EXPECT_TRUE(d->IsNormal());
  EXPECT_EQ(FigureLook(god)->GetClip()->opacity, 255);
  EXPECT_EQ(Look(button)->alpha, 255);
}

// With no figures, coming in is the 0-to-255 fade in steps of 25, so it takes 11 frames as in the
// appear test.
TEST_F(ScreenStatesTest, FiguresComingBackEndWithTheControlsFullyShown) {
  auto* wait = new GWaitAnimationWaitState;
  GDialog* d = MakeScreen(new GWaitAnimationAppearState, new GWaitAnimationDisappearState, wait);
  AddControl(d, "Background", 0, 600);
  TestControl* button = AddControl(d, "btnOk", 10, 10);
  d->SetNormalState();
  wait->SetWaitMode(GWaitAnimationWaitState::kComeIn);
  d->SetWaitState();
  EXPECT_EQ(Look(button)->alpha, 0);
  int frames = 0;
  while (d->IsWaiting() && frames < 20) {
    d->GetState()->OnUpdate();
    ++frames;
  }
  EXPECT_EQ(frames, 11);
  EXPECT_TRUE(d->IsNormal());
  EXPECT_EQ(Look(button)->alpha, 255);
}

TEST_F(ScreenStatesTest, CoveredScreenCallsTheFiguresBackWhenItIsNormalAgain) {
  auto* wait = new GWaitAnimationWaitState;
  GDialog* d = MakeScreen(new GWaitAnimationAppearState, new GWaitAnimationDisappearState, wait);
  AddControl(d, "Background", 0, 600);
  // The wait state is used in whatever mode it starts in, since no mode is set before
  // SetWaitState.
  d->SetWaitState();
  d->GetState()->OnUpdate();
  EXPECT_TRUE(d->IsWaiting());  // covered: nothing happens until it is uncovered
  d->SetNormalState();
  // Returning to normal issues the command cmGodsComeIn. The bare framework has no such command,
  // so it only shows up in the log.
  EXPECT_NE(LogText().find("cmGodsComeIn"), std::string::npos);  // unknown to the bare framework, so logged
}

// Each listed transition state is made from its class name and reports that same name back.
TEST(ScreenStateNamesTest, MakesEachTransitionStateByItsClassName) {
  for (const char* name : {"GAppearStateMovingDown", "GDisappearStateMovingDown", "GAppearStateAlpha",
                           "GDisappearStateAlpha", "GWaitAnimationAppearState", "GWaitAnimationDisappearState",
                           "GWaitAnimationWaitState", "GStatWaitAnimationAppearState"}) {
    std::unique_ptr<GDialogState> s(CreateScreenState(name));
    ASSERT_NE(s, nullptr) << name;
    EXPECT_STREQ(s->GetStateName().GetText(), name);
  }
  // A name that is not one of these transition states gives null, and so does a null name.
  EXPECT_EQ(CreateScreenState("GDialogNormalState"), nullptr);
  EXPECT_EQ(CreateScreenState(nullptr), nullptr);
}

}  // namespace

#include "screens/GCommandFactory.h"
#include "screens/GControlListenerFactory.h"
#include "screens/GDialogStateFactory.h"
#include "screens/GGlobal.h"
#include "screens/GMenuScreens.h"

namespace {

TEST(ScreenFactoriesHookupTest, GameFactoriesMakeTheScreensStatesListenersAndCommands) {
  GDialogStateFactory states;
  GDialog dialog;
  // The unique_ptr frees the state, since it is never handed to the dialog through SetStates.
  std::unique_ptr<GDialogState> slide(states.CreateState("GAppearStateMovingDown", &dialog, dialog.GetContext()));
  EXPECT_NE(dynamic_cast<GAppearStateMovingDown*>(slide.get()), nullptr);
  std::unique_ptr<GDialogState> menu(states.CreateState("GNewUserWndNormalState", &dialog, dialog.GetContext()));
  EXPECT_NE(dynamic_cast<GNewUserWndNormalState*>(menu.get()), nullptr);
  // The factory sets the owner to the dialog it was given.
  EXPECT_EQ(menu->GetOwner(), &dialog);

  GGlobal globals;
  GControlListenerFactory listeners;
  listeners.SetGlobal(&globals);
  std::unique_ptr<GUserControlListener> l(listeners.CreateListener("GSelectPlayerWndControlListener", nullptr));
  ASSERT_NE(dynamic_cast<GSelectPlayerWndControlListener*>(l.get()), nullptr);
  // The listener factory passes its globals on to every listener it makes.
  EXPECT_EQ(l->GetGlobals(), &globals);

  GCommandFactory commands;
  commands.SetGlobal(&globals);
  std::unique_ptr<GCommand> tutorial(commands.CreateCommand("cmShowTutorial", ""));
  EXPECT_NE(tutorial, nullptr);
  // No options made yet: the profile commands refuse.
  EXPECT_EQ(commands.CreateCommand("cmDeleteProfile", ""), nullptr);
  EXPECT_STREQ(commands.GetErrorText(), "Invalid parameter");
}

}  // namespace
