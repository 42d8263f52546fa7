#pragma once
// What a player sends the window, queued on the headless back end as the SDL
// back end delivers it: clicks at screen points, keys and typed text.
#include <cstdint>

#include "game/GGame.h"
#include "game/GGrid.h"
#include "game/GLogicalSpace.h"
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

// A player who lets the level's clock run out, called after each frame of
// the game on top: while its board waits for a shot, nearly a second passes
// before the next frame (less than the second the clock sets aside as a
// stall), so a newcomer's clock of minutes runs out in a few hundred frames.
// Whatever the game counts in frames (the fades, the face) keeps its pace.
inline void WaitOnTheBoard(GGame& game) {
  GLogicalSpace* rules = game.GetLogicalSpace();
  if (game.GetStatus() == kStatusPlaying && rules->GetState() == kGameWaitShot &&
      rules->GetGrid()->GetState() == kGridWaitShot)
    platform::headless::AdvanceClockMs(900);
}
