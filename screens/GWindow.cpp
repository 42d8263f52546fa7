#include "screens/GWindow.h"

#include <new>

#include "app/AppMain.h"

OWindow* CreateMainWindow() { return new (std::nothrow) GWindow; }

int GWindow::Init() {
  SetFrameMeter(0);
  SetFrameInterval(30);
  return 1;
}

void GWindow::Shutdown() {}

void GWindow::OnFrame(uint32_t) {}

void GWindow::OnKeyDown(uint32_t) {}
