#pragma once
// Gives every button and text edit of every screen its interface sounds: the
// class registry hands this listener each control it makes.
#include "gui/GExtensionsUserControlListener.h"

class GSoundManager;

class GSoundListener : public GExtensionsUserControlListener {
 public:
  // Sound events of the interface.
  static constexpr int kButtonHover = 34;   // "MenuBtnSel"
  static constexpr int kButtonClick = 35;   // "MenuBtnPress"
  static constexpr int kEditFire = 42;      // "EditCharAdd"

  // The sound-event table the sounds go to; none plays nothing.
  explicit GSoundListener(GSoundManager* sounds = nullptr) : sounds_(sounds) {}
  void SetSoundManager(GSoundManager* sounds) { sounds_ = sounds; }
  GSoundManager* GetSoundManager() const { return sounds_; }

  int OnFire(GBaseControl* control) override;
  int OnActivate(GBaseControl* control) override;
  int OnRelease(GBaseControl* control) override;

 private:
  void Play(int eventId);

  GSoundManager* sounds_ = nullptr;
};
