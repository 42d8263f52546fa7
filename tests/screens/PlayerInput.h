#pragma once
// What a player sends the window, queued on the headless back end as the SDL
// back end delivers it: clicks at screen points, keys and typed text.
#include <cstdint>

#include "platform/Headless.h"

// The pointer moves to the point, then the left button goes down and up there.
inline void Click(int x, int y) {
  namespace hl = platform::headless;
  hl::PushEvent(hl::MouseEvent(platform::EventType::MouseMove, x, y));
  hl::PushEvent(hl::MouseEvent(platform::EventType::MouseDown, x, y));
  hl::PushEvent(hl::MouseEvent(platform::EventType::MouseUp, x, y));
}

// The key down, the character it types (control characters included, as
// Windows sends them), the key up.
inline void Key(uint32_t key, char16_t typed = 0) {
  namespace hl = platform::headless;
  hl::PushEvent(hl::KeyEvent(platform::EventType::KeyDown, key));
  if (typed) hl::PushEvent(hl::CharEvent(typed));
  hl::PushEvent(hl::KeyEvent(platform::EventType::KeyUp, key));
}

// Each character on its own key: a letter on its capital's key code.
inline void Type(const char* text) {
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    const uint32_t key = c >= 'a' && c <= 'z' ? static_cast<uint32_t>(c - 'a' + 'A') : static_cast<uint32_t>(c);
    Key(key, static_cast<char16_t>(c));
  }
}
