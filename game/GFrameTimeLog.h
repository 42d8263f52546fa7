#pragma once
// A developer's frame-time log: the main window's averaged frame time and a
// status line per call, written into an HTML log of its own. Nothing in the
// game makes or calls it; a developer hooks it in while measuring.
#include <memory>

class OLogFile;
class OWindow;

class GFrameTimeLog {
 public:
  // Made on first use.
  static GFrameTimeLog* Instance();
  static void Destroy();

  ~GFrameTimeLog();
  GFrameTimeLog(const GFrameTimeLog&) = delete;
  GFrameTimeLog& operator=(const GFrameTimeLog&) = delete;

  // Opens the log file and keeps the window whose frame time it reads.
  void Init(const char* fileName, OWindow* window);
  // Takes the window's averaged frame time (milliseconds).
  void Sample();
  double GetLastFrameMs() const { return lastMs_; }
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // One status line: the level for the game form "MainForm", else the top
  // dialog's name. Alerts when the log or the window is missing.
  void WriteStatus(const char* dialogName, int level, int particlesOn, int clipsInParticles);

 private:
  GFrameTimeLog() = default;

  std::unique_ptr<OLogFile> log_;
  OWindow* window_ = nullptr;
  double lastMs_ = 0;
};
