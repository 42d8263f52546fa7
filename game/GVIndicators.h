#pragma once
// The in-game head-up display. It draws nothing itself: it writes numbers and
// texts into the controls of the game form's panel and shows or hides them.
// Every control may be missing; an operation on a missing one does nothing.
#include <cstdint>

#include "app/WString.h"

class GBaseControl;
class GFlashingLook;
class GProgressBar;
class GTextLabel;

// The controls the visual layer finds in the form at each board build.
struct GIndicatorBinding {
  GProgressBar* timeBar = nullptr;
  GTextLabel* messageLabel = nullptr;
  GTextLabel* targetsLabel = nullptr;
  GTextLabel* livesLabel = nullptr;
  GTextLabel* scoreLabel = nullptr;
  GTextLabel* debugLabel = nullptr;
  GTextLabel* budgetLabel = nullptr;
  GBaseControl* budgetContainer = nullptr;
  GBaseControl* livesContainer = nullptr;
};

class GVIndicators {
 public:
  // Frames a praise stays up after its first frame.
  static constexpr int16_t kMessageFrames = 100;
  // The message label's look while a praise shows.
  static constexpr int16_t kMessageShownState = 5;

  GVIndicators() = default;
  virtual ~GVIndicators() = default;
  GVIndicators(const GVIndicators&) = delete;
  GVIndicators& operator=(const GVIndicators&) = delete;

  // 0 for no record (nothing changes); else stores the controls and zeroes
  // the score, lives, targets and time bar.
  int Bind(const GIndicatorBinding* binding);

  void SetLives(int32_t lives);
  void SetScore(int32_t score);
  void SetTargets(int32_t targets);
  void SetTimedBudget(int32_t seconds);
  void SetTimeValue(int32_t ms);
  void SetTimeRange(int32_t ms);
  void ShowMessage(WString text, int32_t value);
  void SetDebugInfo(const WString& text);
  void SetGameMode(int32_t mode);
  // A panel made normal (the pointer leaving it, the form coming back) shows
  // everything it holds: what the game mode keeps hidden is hidden again.
  void KeepModeLook(int32_t mode);
  // The form coming back shows every label: a message that has had its time
  // goes out of sight again.
  void HideSpentMessage();
  void BlinkBudget(int flag);
  // 1 when the bar already flashes or the flag is 0; else starts it and 0.
  int WarnTime(int flag);
  int IsTimeFlashing() const;
  // Once per frame: runs the praise countdown.
  void Update();

  int IsMessageActive() const { return messageActive_; }
  int16_t GetMessageCountdown() const { return countdown_; }
  int32_t GetLastMessageValue() const { return lastValue_; }

 private:
  GFlashingLook* TimeLook() const;

  GTextLabel* lives_ = nullptr;
  GTextLabel* targets_ = nullptr;
  GTextLabel* score_ = nullptr;
  GTextLabel* message_ = nullptr;
  GTextLabel* debug_ = nullptr;
  GTextLabel* budget_ = nullptr;
  GProgressBar* timeBar_ = nullptr;
  GBaseControl* budgetBox_ = nullptr;
  GBaseControl* livesBox_ = nullptr;
  int16_t countdown_ = 0;
  int32_t messageActive_ = 0;
  int32_t firstFrame_ = 1;
  int32_t lastValue_ = 0;
};
