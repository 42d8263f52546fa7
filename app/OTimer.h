#pragma once
// A small stopwatch in milliseconds over the high-resolution counter, or over
// the millisecond tick counter where there is none.
#include <cstdint>

class OTimer {
 public:
  explicit OTimer(bool highResolution);

  double Now();  // a reading in ms; also kept as the last reading
  void Reset();  // lap count and total to 0
  double BeginLap();  // returns the total
  double EndLap();    // adds the lap to the total and returns it
  double GetTotal() const { return total_; }
  uint32_t GetLapCount() const { return lapCount_; }
  bool IsHighResolution() const { return highResolution_; }

 private:
  bool highResolution_ = false;
  double msPerTick_ = 0;
  double startTime_ = 0;
  double lastReading_ = 0;
  uint32_t lapCount_ = 0;
  double total_ = 0;
  double lapStart_ = 0;
};
