/*
 * Keeps the game's counters in one int32 array. It loads them from the options' progress at game
 * start, updates them from the board events it hears, and writes them back when a level is won or
 * lost. Each running tick measures elapsed milliseconds. Once a second has gathered, it advances
 * level and game time and runs the countdown, which counts up in relaxed mode and down otherwise,
 * also draining the options' timed budget. Record values are widened to 64 bits and clamped back
 * to 32 bits. Labels go to an optional display, owned here when indicators are set.
 */
#include "game/GStatistics.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/Alert.h"
#include "game/GCube.h"
#include "game/GGrid.h"
#include "game/GLevelRecord.h"
#include "game/GVIndicators.h"
#include "platform/Platform.h"

namespace {

// Level options come from outside files: keep every sum inside 32 bits.
int32_t Clamp32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int64_t Truncate(double value) {
  if (std::isnan(value)) return 0;
  // A double beyond the int64 range cannot be converted, so huge values map to a quarter of that
  // range, still far outside 32 bits, and Clamp32 then saturates them; NaN counts as 0.
  if (value >= 9.0e18) return std::numeric_limits<int64_t>::max() / 4;
  if (value <= -9.0e18) return std::numeric_limits<int64_t>::min() / 4;
  return static_cast<int64_t>(value);
}

// Record() falls back to this default-built record when no level record is set, so the level
// options read as their defaults.
const GLevelRecord kDefaultRecord;

// The head-up display takes its times in milliseconds.
class IndicatorsDisplay : public GStatisticsDisplay {
 public:
  explicit IndicatorsDisplay(GVIndicators* hud) : hud_(hud) {}
  void SetTargetsLabel(int32_t targets) override { hud_->SetTargets(targets); }
  void SetScoreLabel(int32_t score) override { hud_->SetScore(score); }
  void SetLivesLabel(int32_t lives) override { hud_->SetLives(lives); }
  // The HUD takes seconds as milliseconds, so 90 seconds becomes 90000; a value past the int32
  // limit saturates instead of wrapping.
  void SetTimeBarRange(int32_t, int32_t high) override { hud_->SetTimeRange(Clamp32(static_cast<int64_t>(high) * 1000)); }
  void SetTimeBarValue(int32_t seconds) override { hud_->SetTimeValue(Clamp32(static_cast<int64_t>(seconds) * 1000)); }
  void SetTimedCounter(int32_t seconds) override { hud_->SetTimedBudget(seconds); }
  void ShowMessage(const WString& text, int32_t value) override { hud_->ShowMessage(text, value); }
  void SetDeveloperText(const WString& text) override { hud_->SetDebugInfo(text); }

 private:
  GVIndicators* hud_;
};

}  // namespace

GStatistics::GStatistics() = default;
GStatistics::~GStatistics() = default;

void GStatistics::SetIndicators(GVIndicators* indicators) {
  // The adapter is owned through indicators_ and replaced on each call; a null pointer leaves
  // display_ null, and every label update is then skipped.
  indicators_.reset(indicators ? new IndicatorsDisplay(indicators) : nullptr);
  display_ = indicators_.get();
}

const GLevelRecord& GStatistics::Record() const { return record_ ? *record_ : kDefaultRecord; }

int GStatistics::OnGameStart() {
  if (options_ == nullptr) {
    ShowAlert("GStatistics::Init() - GOptions is not initialized!");
    return 0;
  }
  // The whole counter array is copied in, and CopyBack copies it out again, so the progress buffer
  // must hold at least as many int32 values.
  if (const int32_t* progress = options_->GetProgress()) std::memcpy(counters_, progress, sizeof counters_);
  mode_ = options_->GetGameMode();
  return 1;
}

void GStatistics::ResetRemaining() {
  counters_[kRemainingMs] = mode_ == kRelaxed ? 0 : Clamp32((static_cast<int64_t>(Record().LevelTime) + 1) * 1000);
}

void GStatistics::OnLevelStart(int16_t level, int16_t) {
  lastReading_ = previousReading_ = lastStep_ = gathered_ = 0;
  timeOut_ = 0;
  clockStarted_ = 0;
  counters_[kLevelScore] = 0;
  counters_[kTargetsBurnedInLevel] = 0;
  counters_[kLevel] = level;
  counters_[kLevelTimeMs] = 0;
  // The targets of this level, not those left over from the last one: the
  // first burnt target must give its time.
  int32_t targets = 0;
  for (const GCellRecord& cell : Record().cells)
    if (cell.kind == kCellTarget || cell.baseKind == kCellTarget) ++targets;
  counters_[kTargetsLeft] = targets;
  ResetRemaining();
  if (display_) {
    const int32_t seconds = Clamp32((static_cast<int64_t>(counters_[kRemainingMs]) - 1000) / 1000);
    // The level's own targets, not 00: a replayed board fades in under this label.
    display_->SetTargetsLabel(targets);
    display_->SetScoreLabel(counters_[kTotalScore]);
    display_->SetLivesLabel(counters_[kLives]);
    display_->SetTimeBarRange(0, seconds);
    display_->SetTimeBarValue(seconds);
  }
  ShowDeveloperInformation();
}

void GStatistics::OnTick(int32_t running) {
  if (!running) return;
  // Once the countdown has hit zero, further ticks change nothing.
  if (timeOut_ && counters_[kRemainingMs] == 0) return;
  if (!clockStarted_) {
    // The first running tick only starts the clock and resets the remaining time, so the gap
    // between level start and play is not charged. On the next tick lastReading_ is 0, the gap
    // passes a second, and the step is 0.
    clockStarted_ = 1;
    ResetRemaining();
    return;
  }
  // The system tick already counts whole milliseconds; no timer resolution
  // needs raising here.
  const uint32_t now = platform::TickCountMs();
  // A gap of a second or more (a pause, a stall) counts as nothing.
  if (now - lastReading_ >= 1000) lastReading_ = now;
  previousReading_ = lastReading_;
  // For example, readings of 5000 then 5016 give a step of 16 ms, which is added to gathered_.
  lastStep_ = now - lastReading_;
  lastReading_ = now;
  gathered_ += lastStep_;
  // Time moves only in batches of at least a second. The whole batch, for instance 1008 ms, is
  // added at once, so no milliseconds are lost.
  if (gathered_ < 1000) return;
  counters_[kLevelTimeMs] = Clamp32(static_cast<int64_t>(counters_[kLevelTimeMs]) + gathered_);
  counters_[kGameTimeMs] = Clamp32(static_cast<int64_t>(counters_[kGameTimeMs]) + gathered_);
  Countdown();
  if (display_) {
    // Whole seconds, a started one counting: the bar is empty only once the time is up.
    const int32_t remaining = counters_[kRemainingMs];
    // 1500 ms left shows as 2 and 1 ms as 1; the value is 0 only once the time has run out.
    display_->SetTimeBarValue(remaining > 0 ? Clamp32((static_cast<int64_t>(remaining) + 999) / 1000) : remaining / 1000);
    if (mode_ == kTimed && options_) display_->SetTimedCounter(options_->GetTimedBudget() / 1000);
  }
  ShowDeveloperInformation();
  gathered_ = 0;
}

void GStatistics::Countdown() {
  int32_t& remaining = counters_[kRemainingMs];
  if (mode_ == kRelaxed) {
    // In relaxed mode the remaining counter runs upward as elapsed time and never times out.
    remaining = Clamp32(static_cast<int64_t>(remaining) + gathered_);
    return;
  }
  if (!timeOut_ && !budgetOut_) {
    remaining = Clamp32(static_cast<int64_t>(remaining) - gathered_);
    if (mode_ == kTimed && options_)
      options_->SetTimedBudget(Clamp32(static_cast<int64_t>(options_->GetTimedBudget()) - gathered_));
  }
  // Zero or less ends the time, pins the counter at 0 and refreshes the lives label.
  if (remaining < 1) {
    timeOut_ = 1;
    remaining = 0;
    if (display_) display_->SetLivesLabel(counters_[kLives]);
  }
  if (mode_ == kTimed && options_ && options_->GetTimedBudget() < 1) budgetOut_ = 1;
}

void GStatistics::AddScore(int64_t points) {
  counters_[kLevelScore] = Clamp32(counters_[kLevelScore] + points);
  counters_[kTotalScore] = Clamp32(counters_[kTotalScore] + points);
}

void GStatistics::OnCubeExploded(GCube*, GCube* exploding, GCell*, int16_t ok, int32_t combo) {
  if (!ok || exploding == nullptr) return;
  ++counters_[kCubeExplosions];
  const GLevelRecord& r = Record();
  // No combo gives a factor of 1. Otherwise the factor is the multiplier times the combo,
  // truncated: a multiplier of 2 with combo 3 gives 6, and with 10 points per generic cube that
  // adds 60 points.
  const int64_t factor = combo ? Clamp32(Truncate(static_cast<double>(r.NextGroupScoreMultiply) * combo)) : 1;
  const int32_t each = exploding->GetKind() == kCubeGeneric ? r.ScoresPerCubeExplode : r.ScoresPerUncommonCube;
  AddScore(Clamp32(factor * each));
  if (display_) display_->SetScoreLabel(counters_[kTotalScore]);
}

void GStatistics::OnCellBurned(GCube*, GCell*, int16_t burned, int32_t) {
  if (!burned) return;
  ++counters_[kTargetsBurned];
  ++counters_[kTargetsBurnedInLevel];
  const GLevelRecord& r = Record();
  AddScore(r.ScoresPerTargetCell);
  // Without a grid, left is 0, so every target still counted is taken as burnt by this event.
  const int32_t left = grid_ ? grid_->CountTargets() : 0;
  const int64_t fell = static_cast<int64_t>(counters_[kTargetsLeft]) - left;
  counters_[kTargetsLeft] = left;
  if (fell > 0 && r.GiveTimeForOneRune > 0 && mode_ != kRelaxed) {
    const int64_t cap = static_cast<int64_t>(r.LevelTime) * 1000;
    // Each target that fell adds GiveTimeForOneRune seconds: two targets at 4 seconds add 8000 ms.
    // The result is capped at LevelTime × 1000, which is one second below the starting value that
    // ResetRemaining gives.
    int64_t remaining = counters_[kRemainingMs] + static_cast<int64_t>(r.GiveTimeForOneRune) * fell * 1000;
    if (remaining > cap) remaining = cap;
    counters_[kRemainingMs] = Clamp32(remaining);
  }
  if (display_) display_->SetScoreLabel(counters_[kTotalScore]);
}

void GStatistics::OnCubeReturned(GCube*, int16_t taken) {
  if (taken) ++counters_[kCubesReturned];
}

void GStatistics::OnCubeHitCube(GCube*, GCube*, GCell*, GCell*, int16_t ok) {
  if (ok) ++counters_[kCubeHits];
}

void GStatistics::OnCubeMoved(GCube*, GCell*, GCell*, int16_t ok) {
  if (ok) ++counters_[kCubeMoves];
}

void GStatistics::OnShot(GCell*, GCube*, int16_t ok) {
  if (ok) ++counters_[kShots];
}

void GStatistics::OnGunRecharged(GCube*, GCube*, int16_t ok) {
  if (ok) ++counters_[kGunSwaps];
}

void GStatistics::OnColorDropped(int32_t, int16_t ok) {
  if (ok) ++counters_[kColoursDropped];
}

void GStatistics::OnPraise(int32_t combo, int16_t) {
  if (display_ == nullptr || combo < 2) return;
  display_->ShowMessage(WString(combo == 2 ? "GREAT!" : combo == 3 ? "SUPER!" : "EXCELLENT!"), 100);
}

void GStatistics::CopyBack() {
  if (options_ == nullptr) return;
  if (int32_t* progress = options_->GetProgress()) std::memcpy(progress, counters_, sizeof counters_);
}

void GStatistics::OnLevelWon(int16_t flag) {
  if (flag) CopyBack();
}

// A lost level copies the counters back whatever the flag, but a won level copies them only when
// its flag is set.
void GStatistics::OnLevelLost(int16_t) { CopyBack(); }

void GStatistics::OnGameMode(int32_t) {
  // A negative budget is replaced by the level's MaxTimedTime in milliseconds, and budgetOut_ is
  // cleared so that Countdown drains the budget again.
  if (options_ && options_->GetTimedBudget() < 0)
    options_->SetTimedBudget(Clamp32(static_cast<int64_t>(Record().MaxTimedTime) * 1000));
  budgetOut_ = 0;
}

void GStatistics::ShowDeveloperInformation() {
  const GLevelRecord& r = Record();
  // Shown only when the level record enables DebugKeys and a display is attached.
  if (!r.DebugKeys || display_ == nullptr) return;
  const int32_t ms = counters_[kLevelTimeMs];
  char text[512];
  // The level time splits into hours, minutes and seconds: 3725000 ms prints as 01:02:05.
  std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d\\nLevel: %d\\nFile: %s", ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, counters_[kLevel], r.mapFile.c_str());
  display_->SetDeveloperText(WString(text));
}
