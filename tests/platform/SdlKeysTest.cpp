// SDL keys as Windows virtual-key codes (no display needed).
#include <gtest/gtest.h>

#include "platform/Backend.h"
#include "tests/ParamNames.h"

namespace {

// Keys named as SDL names them.
struct KeyCase {
  const char* scancode;
  const char* key;
  bool numLock;
  uint32_t vk;
};

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, BecomeWindowsVirtualKeys) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(platform::detail::SdlVirtualKeyByName(c.scancode, c.key, c.numLock), c.vk) << c.scancode;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeys,
    ::testing::Values(
                      KeyCase{"A", "A", false, 0x41},
                      // A French layout's A key sits where Q is; the letter counts.
                      KeyCase{"Q", "A", false, 0x41},
                      KeyCase{"0", "0", false, 0x30},
                      KeyCase{"Keypad 7", "Keypad 7", true, 0x67},
                      KeyCase{"Keypad 7", "Keypad 7", false, 0x24},  // Home
                      KeyCase{"Keypad 1", "Keypad 1", false, 0x23},  // End
                      KeyCase{"Keypad 5", "Keypad 5", false, 0x0C},  // Clear
                      KeyCase{"Keypad 0", "Keypad 0", false, 0x2D},  // Insert
                      KeyCase{"Keypad .", "Keypad .", false, 0x2E},
                      KeyCase{"Keypad Enter", "Keypad Enter", true, 0x0D},
                      KeyCase{"Left Ctrl", "Left Ctrl", false, 0x11},
                      KeyCase{"Right Shift", "Right Shift", false, 0x10},
                      KeyCase{"Right Alt", "Right Alt", false, 0x12},
                      KeyCase{"Insert", "Insert", false, 0x2D},
                      KeyCase{"F1", "F1", false, 0x70},
                      KeyCase{"F12", "F12", false, 0x7B},
                      KeyCase{"Space", "Space", false, 0x20},
                      KeyCase{"Escape", "Escape", false, 0x1B},
                      KeyCase{";", ";", false, 0xBA},
                      KeyCase{"F24", "F24", false, 0}),
    ld_test::NameBy<&KeyCase::scancode>());

// Full screen scales the picture only to a window that really has another
// size, and only when SDL knows that size: otherwise the mouse and the drawn
// picture would no longer line up.
struct ScaleCase {
  const char* name;
  bool fullScreen;
  int realW, realH, sdlW, sdlH;
  bool scales;
};

class SdlScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(SdlScaling, FollowsTheWindowsRealSize) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(platform::detail::ScalesPicture(c.fullScreen, c.realW, c.realH, c.sdlW, c.sdlH, 800, 600), c.scales);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SdlScaling,
    ::testing::Values(ScaleCase{"Windowed", false, 800, 600, 800, 600, false},
                      ScaleCase{"FullDesktop", true, 1024, 768, 1024, 768, true},
                      // No window manager: SDL thinks the window fills the desktop, X kept it small.
                      ScaleCase{"NoWindowManager", true, 800, 600, 1024, 768, false},
                      ScaleCase{"DesktopOfPictureSize", true, 800, 600, 800, 600, false},
                      // A manager that has not resized it yet: unscaled until its size event.
                      ScaleCase{"ResizePending", true, 800, 600, 1920, 1080, false},
                      ScaleCase{"NoSize", true, 0, 0, 1024, 768, false}),
    ld_test::NameBy<&ScaleCase::name>());

}  // namespace
