#pragma once
// The game's main window. For now it only opens the picture and keeps the
// frame loop running; the screens plug in here.
#include "app/OWindow.h"

class GWindow : public OWindow {
 public:
  GWindow() = default;
  ~GWindow() override = default;

  int Init() override;
  void Shutdown() override;
  void OnFrame(uint32_t elapsedMs) override;
  void OnKeyDown(uint32_t key) override;
};
