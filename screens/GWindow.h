#pragma once
// The game's main window: the window manager with the game's start-up, its own
// cursor drawn as two clips over the top dialog, and the backdrop picture of
// the sample data beneath every dialog until the real screens draw their own.
#include <cstdint>
#include <memory>

#include "gui/GWndManager.h"

class GDialog;
class GGlobal;
class OClip;

class GWindow : public GWndManager {
 public:
  GWindow();
  ~GWindow() override;

  int Init() override;
  void Shutdown() override;
  void OnFrame(uint32_t elapsedMs) override;
  void OnKeyDown(uint32_t key) override;
  void OnPushed(GDialog* previous, GDialog* dialog) override;

  // The two cursor clips (null before Init).
  OClip* GetCursorClip() const { return cursor_.get(); }
  OClip* GetCursorShadowClip() const { return cursorShadow_.get(); }
  OClip* GetBackdropClip() const { return backdrop_.get(); }

 private:
  void LoadBackdrop();
  void FollowMouse();

  GGlobal* global_ = nullptr;
  std::unique_ptr<OClip> backdrop_;
  std::unique_ptr<OClip> cursorShadow_;
  std::unique_ptr<OClip> cursor_;
};
