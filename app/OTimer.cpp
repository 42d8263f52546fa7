/*
 * Takes readings in milliseconds from the high-resolution counter scaled per tick, or from the
 * tick counter; laps add into a total until Reset.
 */
#include "app/OTimer.h"

#include "platform/Platform.h"

OTimer::OTimer(bool highResolution) {
  const uint64_t frequency = highResolution ? platform::HighResFrequency() : 0;
  highResolution_ = frequency != 0;
  // A frequency of 10,000,000 ticks per second gives 0.0001 ms per tick; a frequency of 0 selects
  // the tick counter.
  if (highResolution_) msPerTick_ = 1000.0 / static_cast<double>(frequency);
  startTime_ = lastReading_ = Now();
}

double OTimer::Now() {
  if (highResolution_) {
    lastReading_ = static_cast<double>(platform::HighResCounter()) * msPerTick_;
  } else {
    lastReading_ = static_cast<double>(platform::TickCountMs());
  }
  return lastReading_;
}

void OTimer::Reset() {
  lapCount_ = 0;
  total_ = 0;
}

double OTimer::BeginLap() {
  lapStart_ = Now();
  return total_;
}

double OTimer::EndLap() {
  ++lapCount_;
  total_ += Now() - lapStart_;
  return total_;
}
