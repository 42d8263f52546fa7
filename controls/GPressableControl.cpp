/*
 * Presses a control with Space, Enter or the mouse, reports activation to the extension listeners,
 * and fires the control first to the owner listener and then to each listener.
 */
#include "controls/GPressableControl.h"

#include "app/KeyCodes.h"
#include "gui/GCAnimator.h"
#include "gui/GControlListener.h"
#include "gui/GExtensionsUserControlListener.h"

namespace {
// Key identifiers as TranslateKeyCode gives them, not raw key codes.
constexpr int kKeyIdSpace = 9;
constexpr int kKeyIdEnter = 10;
}  // namespace

bool GPressableControl::IsPressKey(int key) {
  const int id = TranslateKeyCode(static_cast<uint32_t>(key));
  return id == kKeyIdSpace || id == kKeyIdEnter;
}

// Without an animator, or when the animator reports no owner, nothing blocks.
bool GPressableControl::OwnerBlocks() const { return animator_ && animator_->GetOwner() != nullptr; }

void GPressableControl::NotifyActivation(int flag) {
  for (int16_t i = 0; i < GetListenerCount(); ++i) {
    if (flag) {
      GetListener(i)->OnActivate(this);
    } else {
      GetListener(i)->OnDeactivate(this);
    }
  }
}

void GPressableControl::Fire() {
  // The owner listener hears of the press before any extension listener.
  if (GControlListener* owner = GetOwnerListener()) owner->OnControlEvent(this);
  for (int16_t i = 0; i < GetListenerCount(); ++i) GetListener(i)->OnFire(this);
}
