/*
 * Tests the in-game indicators against in-memory controls. The fixture binds labels whose look
 * only stores text, plus a progress bar, through one binding. Each test then drives setters, mode
 * changes or Update frames and reads back label text, hidden flags and look states. A second suite
 * binds nothing and checks that every call still runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/GProgressBar.h"
#include "controls/GTextLabel.h"
#include "game/GVIndicators.h"

namespace {

// A label look that keeps its text in memory, so no font is needed.
class MemoryLook : public GBaseTextLabelAnimator {
 public:
  void SetText(const WString& text) override { text_ = text; }
  WString GetText() const override { return text_; }

 private:
  WString text_;
};

// Labels get a MemoryLook unless another look is given, and are made visible.
GTextLabel* MakeLabel(GCAnimator* look = nullptr) {
  auto* label = new GTextLabel;
  label->SetAnimator(look ? look : new MemoryLook);
  label->SetVisible(1);
  return label;
}

// Casts each wide character to char, which keeps the ASCII these tests use.
std::string Text(GTextLabel* label) {
  const WString text = label->GetText();
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
  return out;
}

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    barLook = new GBaseProgressBarAnimator;
    bar = std::make_unique<GProgressBar>();
    bar->SetAnimator(barLook);
    bar->SetVisible(1);
    binding.timeBar = bar.get();
    binding.messageLabel = message.get();
    binding.targetsLabel = targets.get();
    binding.livesLabel = lives.get();
    binding.scoreLabel = score.get();
    binding.debugLabel = debug.get();
    binding.budgetLabel = budget.get();
    binding.budgetContainer = budgetBox.get();
    binding.livesContainer = livesBox.get();
    // All nine controls are filled in before Bind, which must return 1.
    ASSERT_EQ(hud.Bind(&binding), 1);
  }

  // Declared before hud, so hud is destroyed first and never holds a pointer to a destroyed label.
  std::unique_ptr<GTextLabel> message{MakeLabel()}, targets{MakeLabel()}, lives{MakeLabel()},
      score{MakeLabel()}, debug{MakeLabel()}, budget{MakeLabel()}, budgetBox{MakeLabel()},
      livesBox{MakeLabel()};
  std::unique_ptr<GProgressBar> bar;
  GBaseProgressBarAnimator* barLook = nullptr;
  GIndicatorBinding binding;
  GVIndicators hud;
};

TEST_F(HudTest, BindZeroesTheNumbers) {
  EXPECT_EQ(Text(score.get()), "0");
  EXPECT_EQ(Text(lives.get()), "0");
  // Targets show two digits, so zero is "00".
  EXPECT_EQ(Text(targets.get()), "00");
  EXPECT_EQ(bar->GetProgress(), 0);
}

TEST_F(HudTest, NumbersAreWrittenInTheirFormats) {
  hud.SetScore(7);
  hud.SetTargets(7);
  hud.SetTimedBudget(7);
  hud.SetLives(3);
  EXPECT_EQ(Text(score.get()), "7");
  EXPECT_EQ(Text(targets.get()), "07");
  // Each setter pads differently: score and lives none, targets to two digits, budget to three.
  EXPECT_EQ(Text(budget.get()), "007");
  EXPECT_EQ(Text(lives.get()), "3");
  hud.SetScore(-12);
  hud.SetTargets(123);
  EXPECT_EQ(Text(score.get()), "-12");
  // A negative score keeps its sign, and 123 targets overflow the two-digit width without being
  // cut.
  EXPECT_EQ(Text(targets.get()), "123");
}

TEST_F(HudTest, TimeIsShownInWholeSeconds) {
  hud.SetTimeValue(1999);
  hud.SetTimeRange(60500);
  // Milliseconds are cut down to whole seconds: 1999 ms shows 1 and 60500 ms gives a maximum of
  // 60.
  EXPECT_EQ(bar->GetProgress(), 1);
  EXPECT_EQ(bar->GetMinimum(), 0);
  EXPECT_EQ(bar->GetMaximum(), 60);
}

TEST_F(HudTest, GameModeShowsAndHidesTheRightControls) {
  struct Case {
    int mode;
    int budgetHidden, livesHidden;
    int16_t barLook;
  };
  // Mode 2 shows the budget and hides the lives. Modes 1 and 0 do the opposite, and only mode 1
  // gives the bar the hidden look.
  const Case cases[] = {{2, 0, 1, kBarLookNormal}, {1, 1, 0, kBarLookHide}, {0, 1, 0, kBarLookNormal}};
  for (const Case& c : cases) {
    bar->SetVisible(0);  // normal and timed modes bring a hidden bar back
    hud.SetGameMode(c.mode);
    EXPECT_EQ(budgetBox->IsHidden(), c.budgetHidden) << c.mode;
    EXPECT_EQ(livesBox->IsHidden(), c.livesHidden) << c.mode;
    EXPECT_EQ(barLook->GetState(), c.barLook) << c.mode;
  }
}

TEST_F(HudTest, BudgetBlinksAndComesBackShown) {
  hud.BlinkBudget(1);
  EXPECT_TRUE(budget->IsHidden());
  // Each BlinkBudget(1) flips the budget's hidden flag.
  hud.BlinkBudget(1);
  EXPECT_FALSE(budget->IsHidden());
  hud.BlinkBudget(1);
  // BlinkBudget(0) ends blinking with the budget shown, even right after it was hidden.
  hud.BlinkBudget(0);
  EXPECT_FALSE(budget->IsHidden());
}

// A bar whose look cannot flash takes the warning and stays as it is.
TEST_F(HudTest, ABarThatCannotFlashIgnoresTheWarning) {
  // The base bar look cannot flash. WarnTime(0) returns 1, WarnTime(1) returns 0, and nothing
  // flashes.
  EXPECT_EQ(hud.WarnTime(0), 1);
  EXPECT_EQ(hud.WarnTime(1), 0);
  EXPECT_EQ(hud.IsTimeFlashing(), 0);
}

TEST_F(HudTest, PraiseStaysFor101FramesInItsLook) {
  hud.ShowMessage(WString("Great"), 42);
  EXPECT_EQ(Text(message.get()), "Great");
  EXPECT_EQ(hud.GetLastMessageValue(), 42);
  int framesShown = 0;
  // The 200-frame cap keeps a message that never expires from hanging the test.
  for (int i = 0; i < 200 && hud.IsMessageActive(); ++i) {
    hud.Update();
    if (hud.IsMessageActive()) {
      EXPECT_EQ(message->GetAnimator()->GetState(), GVIndicators::kMessageShownState);
      ++framesShown;
    }
  }
  EXPECT_EQ(framesShown, 101);
  EXPECT_EQ(message->GetAnimator()->GetState(), 0);
}

TEST_F(HudTest, SecondPraiseRestartsAtItsFirstFrame) {
  hud.ShowMessage(WString("One"), 1);
  for (int i = 0; i < 50; ++i) hud.Update();
  hud.ShowMessage(WString("Two"), 2);
  // A new message resets the countdown to 0. The first Update after it starts the full
  // kMessageFrames again, with the new text.
  EXPECT_EQ(hud.GetMessageCountdown(), 0);
  hud.Update();
  EXPECT_EQ(hud.GetMessageCountdown(), GVIndicators::kMessageFrames);
  EXPECT_EQ(Text(message.get()), "Two");
}

TEST(HudUnbound, MissingControlsAreSkipped) {
  GVIndicators hud;
  EXPECT_EQ(hud.Bind(nullptr), 0);
  GIndicatorBinding empty;
  // An empty binding is accepted. Every call below must skip the missing controls, and the message
  // still expires after 110 frames.
  EXPECT_EQ(hud.Bind(&empty), 1);
  hud.SetScore(5);
  hud.SetTimedBudget(5);
  hud.SetGameMode(2);
  hud.SetGameMode(1);
  hud.BlinkBudget(1);
  hud.SetDebugInfo(WString("x"));
  EXPECT_EQ(hud.IsTimeFlashing(), 0);
  hud.ShowMessage(WString("Hi"), 1);
  for (int i = 0; i < 110; ++i) hud.Update();
  EXPECT_EQ(hud.IsMessageActive(), 0);
}

}  // namespace
