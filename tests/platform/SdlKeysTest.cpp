// SDL keys as Windows virtual-key codes (no display needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Backend.h"

namespace {

struct KeyCase {
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  bool numLock;
  uint32_t vk;
};

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, BecomeWindowsVirtualKeys) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(platform::detail::SdlVirtualKey(c.scancode, c.keycode, c.numLock), c.vk);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeys,
    ::testing::Values(KeyCase{SDL_SCANCODE_A, SDLK_a, false, 0x41},
                      // A French layout's A key sits where Q is; the letter counts.
                      KeyCase{SDL_SCANCODE_Q, SDLK_a, false, 0x41}, KeyCase{SDL_SCANCODE_0, SDLK_0, false, 0x30},
                      KeyCase{SDL_SCANCODE_KP_7, SDLK_KP_7, true, 0x67},
                      KeyCase{SDL_SCANCODE_KP_7, SDLK_KP_7, false, 0x24},   // Home
                      KeyCase{SDL_SCANCODE_KP_1, SDLK_KP_1, false, 0x23},   // End
                      KeyCase{SDL_SCANCODE_KP_5, SDLK_KP_5, false, 0x0C},   // Clear
                      KeyCase{SDL_SCANCODE_KP_0, SDLK_KP_0, false, 0x2D},   // Insert
                      KeyCase{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false, 0x2E},
                      KeyCase{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, 0x0D},
                      KeyCase{SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, 0x11},
                      KeyCase{SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false, 0x10},
                      KeyCase{SDL_SCANCODE_RALT, SDLK_RALT, false, 0x12},
                      KeyCase{SDL_SCANCODE_INSERT, SDLK_INSERT, false, 0x2D},
                      KeyCase{SDL_SCANCODE_F1, SDLK_F1, false, 0x70},
                      KeyCase{SDL_SCANCODE_F12, SDLK_F12, false, 0x7B},
                      KeyCase{SDL_SCANCODE_SPACE, SDLK_SPACE, false, 0x20},
                      KeyCase{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, 0x1B},
                      KeyCase{SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, false, 0xBA},
                      KeyCase{SDL_SCANCODE_F24, SDLK_F24, false, 0}));

}  // namespace
