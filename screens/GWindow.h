#pragma once
// The game's main window. Until the screens plug in here it draws the
// background picture of the sample data and the game's own cursor, through the
// drawing engine and its dirty rectangles.
#include <cstdint>
#include <memory>

#include "app/OWindow.h"

class OClip;
class OClipArray;
class OEngine;
class OGraphicsResources;
class ORectArray;

class GWindow : public OWindow {
 public:
  GWindow();
  ~GWindow() override;

  int Init() override;
  void Shutdown() override;
  void OnFrame(uint32_t elapsedMs) override;
  void OnKeyDown(uint32_t key) override;

  // The two cursor clips (null before Init).
  OClip* GetCursorClip() const { return cursor_.get(); }
  OClip* GetCursorShadowClip() const { return cursorShadow_.get(); }
  OEngine* GetEngine() const { return engine_.get(); }

 private:
  void LoadBackground();
  void FollowMouse();

  std::unique_ptr<OGraphicsResources> resources_;
  std::unique_ptr<OClipArray> clips_;
  std::unique_ptr<ORectArray> dirty_;
  std::unique_ptr<OEngine> engine_;
  std::unique_ptr<OClip> background_;
  std::unique_ptr<OClip> cursorShadow_;
  std::unique_ptr<OClip> cursor_;
  bool repaintAll_ = true;
};
