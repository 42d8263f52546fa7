#pragma once
// The common ground of the standard looks that draw with one clip of their
// own (a button's, a label's, a background's): the clip goes into and out of
// a dialog's engine with the look and follows the look's position. Each look
// keeps its own base class (the registry and the controls cast to it), so the
// shared part sits between that base and the look.
#include <cstdint>

#include "engine/OClip.h"
#include "engine/OEngine.h"
#include "gui/GCAnimator.h"

// The looks a passive control (a label, a background) asks of its look.
enum : int16_t {
  kPassiveLookBind = 0,
  kPassiveLookShow = 1,
  kPassiveLookHide = 2,
  kPassiveLookDisabled = 3,
  kPassiveLookEnabled = 4,
  kPassiveLookShowToo = 5,
};

template <class Base>
class GOneClipAnimator : public Base {
 public:
  void AddClips(OEngine* engine) override {
    if (engine) engine->AddClip(&clip_);
  }
  void RemoveClips(OEngine* engine) override {
    if (engine) engine->RemoveClip(&clip_);
  }
  // The clip's top left goes to (x, y). Positions are 16-bit, as the
  // animator keeps them.
  void SetPos(int x, int y) override {
    x = static_cast<int16_t>(x);
    y = static_cast<int16_t>(y);
    PlaceClip(x, y);
    this->GCAnimator::SetPos(x, y);
  }
  // The clip is centred on (x, y) by the size of the look's rectangle.
  void SetCenterPos(int x, int y) override {
    x = static_cast<int16_t>(x);
    y = static_cast<int16_t>(y);
    const int16_t w = this->rect_.Width();
    const int16_t h = this->rect_.Height();
    PlaceClip(x - w / 2, y - h / 2);
    this->GCAnimator::SetCenterPos(x, y);
  }

 protected:
  // Shows a passive look on the clip: bound or hidden, shown (when there is
  // something to show), faded to half for disabled, whole again for enabled.
  void ShowPassiveLook(int16_t look, bool showable) {
    switch (look) {
      case kPassiveLookBind:
      case kPassiveLookHide:
        clip_.visible = 0;
        break;
      case kPassiveLookShow:
      case kPassiveLookShowToo:
        clip_.visible = showable ? 1 : 0;
        break;
      case kPassiveLookDisabled:
        clip_.opacity = 128;
        break;
      case kPassiveLookEnabled:
        clip_.opacity = 255;
        break;
      default:
        break;
    }
  }

  // The clip's 8.8 position for the whole point (x, y).
  void PlaceClip(int x, int y) {
    clip_.x = x * 256;
    clip_.y = y * 256;
  }

  OClip clip_;
};
