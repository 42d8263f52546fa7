/*
 * Keeps one lazily made frame-time logger: Sample copies the window's averaged frame time, and
 * Print and WriteStatus format lines into its own log file. Init must come first; before it Print
 * writes nothing and WriteStatus only raises an alert.
 */
#include "game/GFrameTimeLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/Alert.h"
#include "app/OLogFile.h"
#include "app/OWindow.h"

namespace {

GFrameTimeLog* instance = nullptr;

}  // namespace

GFrameTimeLog* GFrameTimeLog::Instance() {
  if (!instance) instance = new GFrameTimeLog();
  return instance;
}

void GFrameTimeLog::Destroy() {
  delete instance;
  instance = nullptr;
}

GFrameTimeLog::~GFrameTimeLog() = default;

void GFrameTimeLog::Init(const char* fileName, OWindow* window) {
  window_ = window;
  // A null file name leaves no log, so Print then returns at once.
  log_ = fileName ? std::make_unique<OLogFile>(fileName) : nullptr;
}

void GFrameTimeLog::Sample() {
  if (window_) lastMs_ = window_->GetFrameAverage();
}

void GFrameTimeLog::Print(const char* format, ...) {
  if (!log_ || !format) return;
  // Longer lines are cut at 1023 characters; passing the result through "%s" keeps percent signs
  // in it from being read as formats again.
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log_->Print("%s", line);
}

void GFrameTimeLog::WriteStatus(const char* dialogName, int level, int particlesOn, int clipsInParticles) {
  if (!log_ || !window_) {
    ShowAlert("Statistic Object not initializing!");
    return;
  }
  if (!dialogName) {
    ShowAlert("Statistic Object: unknown error!");
    return;
  }
  Sample();
  if (std::strcmp(dialogName, "MainForm") != 0) {
    log_->Print("FPSinfo: %.2f ms   Dialog name: %s  ParticleOn: %d  Clips in particles: %d", lastMs_, dialogName,
                particlesOn, clipsInParticles);
  } else {
    log_->Print("FPSinfo: %.2f ms   Level: %d  ParticleOn: %d  Clips in particles: %d", lastMs_, level, particlesOn,
                clipsInParticles);
  }
}
