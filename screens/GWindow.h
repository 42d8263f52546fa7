#pragma once
// The game's main window: the window manager with the game's start-up, the
// options saved at shut-down, its own cursor drawn as two clips over the top
// dialog, the music that follows the top dialog, the interface particles
// handed to each new top, and the backdrop picture of the sample data beneath
// every dialog until the real screens draw their own.
#include <cstdint>
#include <memory>

#include "gui/GWndManager.h"

class GDialog;
class GGlobal;
class OClip;

class GWindow : public GWndManager {
 public:
  // Music tracks of the playlist.
  static constexpr int kTrackGame = 0;
  static constexpr int kTrackMenu = 1;
  static constexpr int kTrackGameEnd = 2;
  static constexpr int kTrackGameTimed = 3;

  GWindow();
  ~GWindow() override;

  int Init() override;
  void Shutdown() override;
  void OnFrame(uint32_t elapsedMs) override;
  void OnKeyDown(uint32_t key) override;
  void PushDialog(GDialog* dialog) override;
  void PopTop() override;
  void OnPushed(GDialog* previous, GDialog* dialog) override;
  void OnTopChanged(GDialog* top) override;

  // The cursor clips take the pictures "CURSOR" and "CURSOR_SHADOW" when they exist.
  void SetCursorPictures();

  GGlobal* GetGlobal() const { return global_; }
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
