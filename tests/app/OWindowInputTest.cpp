// The window's click and key filters, painting, cursor and clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/KeyCodes.h"
#include "app/OWindow.h"
#include "platform/Headless.h"

namespace hl = platform::headless;
using platform::EventType;
using platform::MouseButton;

namespace {

// Test window that records each mouse callback as "Name(x,y)" and each key-down and character
// code, so tests can see what the window's filters passed on.
class InputWindow : public OWindow {
 public:
  // Returning 1 lets Create succeed.
  int Init() override { return 1; }
  void OnLButtonDown(int16_t x, int16_t y) override { Log("LDown", x, y); }
  void OnLButtonUp(int16_t x, int16_t y) override { Log("LUp", x, y); }
  void OnLButtonDblClk(int16_t x, int16_t y) override { Log("LDbl", x, y); }
  void OnRButtonDown(int16_t x, int16_t y) override { Log("RDown", x, y); }
  void OnRButtonDblClk(int16_t x, int16_t y) override { Log("RDbl", x, y); }
  void OnMouseDrag(int16_t x, int16_t y) override { Log("Drag", x, y); }
  void OnMouseMove(int16_t x, int16_t y) override { Log("Move", x, y); }
  void OnKeyDown(uint32_t key) override { keys.push_back(key); }
  void OnChar(uint32_t c) override { chars.push_back(c); }
  void Log(const char* what, int x, int y) {
    calls.push_back(std::string(what) + "(" + std::to_string(x) + "," + std::to_string(y) + ")");
  }
  std::vector<std::string> calls;
  std::vector<uint32_t> keys;
  std::vector<uint32_t> chars;
};

// Resets the headless back end and creates an 800×600 window before each test. Mouse and Key build
// events and hand them straight to DispatchEvent, without going through the event queue.
class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Reset();
    ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  }
  void Mouse(EventType type, int x, int y, MouseButton b = MouseButton::Left) {
    window.DispatchEvent(hl::MouseEvent(type, x, y, b));
  }
  void Key(EventType type, uint32_t key) { window.DispatchEvent(hl::KeyEvent(type, key)); }
  InputWindow window;
};

// ---- Click filter ----

struct ClickCase {
  const char* name;
  // Row used for both the press and the release; x is always 100.
  int y;
  MouseButton button;
  // Callbacks expected, in order.
  std::vector<std::string> expected;
};

class ClickFilter : public WindowInput, public ::testing::WithParamInterface<ClickCase> {};

// With no exclusion rectangles, a left press in rows 0 to 6, or above the client area, is dropped
// together with its release; row 7 is delivered. The right button is not filtered, and InputWindow
// records no right release, so only RDown appears.
TEST_P(ClickFilter, TopStripSwallowsLeftPressWithItsRelease) {
  const ClickCase& c = GetParam();
  Mouse(EventType::MouseDown, 100, c.y, c.button);
  Mouse(EventType::MouseUp, 100, c.y, c.button);
  EXPECT_EQ(window.calls, c.expected);
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Presses, ClickFilter,
    ::testing::Values(ClickCase{"LeftAtRow0", 0, MouseButton::Left, {}},
                      ClickCase{"LeftAtRow6", 6, MouseButton::Left, {}},
                      ClickCase{"LeftAtRow7", 7, MouseButton::Left, {"LDown(100,7)", "LUp(100,7)"}},
                      ClickCase{"LeftAbove", -5, MouseButton::Left, {}},
                      ClickCase{"RightAtRow0", 0, MouseButton::Right, {"RDown(100,0)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowInput, ExclusionRectanglesReplaceTheTopStrip) {
  // Any rectangle turns off the top-strip rule. Row 0 is then delivered, and a press inside the
  // rectangle, edges included, is dropped with its release.
  ASSERT_EQ(window.AddClickExclusion(ORect(200, 200, 299, 299)), 1);
  Mouse(EventType::MouseDown, 10, 0);  // outside: delivered
  Mouse(EventType::MouseUp, 10, 0);
  Mouse(EventType::MouseDown, 200, 299);  // inside, on the inclusive edge
  Mouse(EventType::MouseUp, 200, 299);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"LDown(10,0)", "LUp(10,0)"}));
}

TEST_F(WindowInput, ExclusionSlotsAreTen) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(window.AddClickExclusion(ORect(i, i, i, i)), 1);
  // There are ten slots, so the eleventh add returns 0.
  EXPECT_EQ(window.AddClickExclusion(ORect(50, 50, 60, 60)), 0);
  window.ClearClickExclusions();
  // Clearing every exclusion brings back the top-strip rule, so a press at row 0 is swallowed
  // again.
  Mouse(EventType::MouseDown, 0, 0);
  EXPECT_TRUE(window.calls.empty());  // the top strip rule is back
}

TEST_F(WindowInput, DragReportsMovesWhileTheLeftButtonIsHeld) {
  Mouse(EventType::MouseMove, 1, 100);
  Mouse(EventType::MouseDown, 1, 100);
  Mouse(EventType::MouseMove, 2, 100);
  Mouse(EventType::MouseUp, 2, 100);
  Mouse(EventType::MouseMove, 3, 100);
  // A move while the left button is held is reported as Drag and then Move. Moves before the press
  // and after the release are reported only as Move.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"Move(1,100)", "LDown(1,100)", "Drag(2,100)", "Move(2,100)",
                                                    "LUp(2,100)", "Move(3,100)"}));
}

TEST_F(WindowInput, DoubleClicksFromTheBackEndReachTheirSlots) {
  const EventType seq[] = {EventType::MouseDown, EventType::MouseUp, EventType::MouseDown, EventType::MouseUp};
  // Events go through the back end's queue and are polled. The back end reports the second left
  // press at the same spot as a double click, and the second right press as one too, even though
  // it is one pixel away.
  for (EventType t : seq) hl::PushEvent(hl::MouseEvent(t, 50, 50));
  hl::PushEvent(hl::MouseEvent(EventType::MouseDown, 60, 60, MouseButton::Right));
  hl::PushEvent(hl::MouseEvent(EventType::MouseDown, 61, 61, MouseButton::Right));
  platform::Event e;
  while (platform::PollEvent(e)) window.DispatchEvent(e);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"LDown(50,50)", "LUp(50,50)", "LDbl(50,50)", "LUp(50,50)",
                                                    "RDown(60,60)", "RDbl(61,61)"}));
}

// ---- Key filter ----

struct KeyCase {
  const char* name;
  std::vector<uint32_t> held;  // modifiers pressed first
  // Num Lock state set on the back end before any key is sent.
  bool numLock;
  uint32_t key;
  std::vector<uint32_t> delivered;  // after the modifiers' own key-downs
};

class KeyFilter : public WindowInput, public ::testing::WithParamInterface<KeyCase> {};

// Modifiers are pressed first and their key-downs cleared. Ctrl maps C or Insert to copy, V to
// paste and X to cut. Shift maps Insert to paste and Delete to cut. With both held, Ctrl wins.
// Other keys pass unchanged, and with Num Lock on, keypad digit key-downs are dropped.
TEST_P(KeyFilter, MapsClipboardShortcutsAndDropsKeypadDigitsUnderNumLock) {
  const KeyCase& c = GetParam();
  hl::SetNumLock(c.numLock);
  for (uint32_t m : c.held) Key(EventType::KeyDown, m);
  window.keys.clear();
  Key(EventType::KeyDown, c.key);
  EXPECT_EQ(window.keys, c.delivered);
  // The last key code is the raw key, not the mapped one.
  EXPECT_EQ(window.GetLastKeyCode(), c.key);  // recorded even when dropped
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFilter,
    ::testing::Values(KeyCase{"CtrlC", {vk::Control}, false, 'C', {kKeyCopy}},
                      KeyCase{"CtrlInsert", {vk::Control}, false, vk::Insert, {kKeyCopy}},
                      KeyCase{"CtrlV", {vk::Control}, false, 'V', {kKeyPaste}},
                      KeyCase{"CtrlX", {vk::Control}, false, 'X', {kKeyCut}},
                      KeyCase{"CtrlA", {vk::Control}, false, 'A', {'A'}},
                      KeyCase{"ShiftInsert", {vk::Shift}, false, vk::Insert, {kKeyPaste}},
                      KeyCase{"ShiftDelete", {vk::Shift}, false, vk::Delete, {kKeyCut}},
                      KeyCase{"ShiftV", {vk::Shift}, false, 'V', {'V'}},
                      KeyCase{"CtrlShiftInsert", {vk::Control, vk::Shift}, false, vk::Insert, {kKeyCopy}},
                      KeyCase{"PlainV", {}, false, 'V', {'V'}},
                      KeyCase{"KeypadDigitNumLockOn", {}, true, vk::Numpad5, {}},
                      KeyCase{"KeypadDigitNumLockOff", {}, false, vk::Numpad5, {vk::Numpad5}},
                      KeyCase{"OtherKeyNumLockOn", {}, true, vk::Up, {vk::Up}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the keypad digit's key-down is dropped; the character event for it still arrives.
TEST_F(WindowInput, KeypadCharacterStillArrivesUnderNumLock) {
  hl::SetNumLock(true);
  Key(EventType::KeyDown, vk::Numpad7);
  window.DispatchEvent(hl::CharEvent(u'7'));
  EXPECT_TRUE(window.keys.empty());
  EXPECT_EQ(window.chars, (std::vector<uint32_t>{'7'}));
}

TEST_F(WindowInput, ModifiersAreReleasedByKeyUp) {
  Key(EventType::KeyDown, vk::Control);
  Key(EventType::KeyUp, vk::Control);
  window.keys.clear();
  Key(EventType::KeyDown, 'V');
  // The Control key-up cleared Ctrl, so V is delivered plain instead of as paste.
  EXPECT_EQ(window.keys, (std::vector<uint32_t>{'V'}));
}

struct AwayCase {
  const char* name;
  // Event sent while the modifier is held.
  EventType away;
  // Modifier key pressed first; Alt is vk::Menu.
  uint32_t modifier;
};

class ModifiersWhileAway : public WindowInput, public ::testing::WithParamInterface<AwayCase> {};

// A modifier held when the window loses focus or is minimised sends no key-up. Deactivating or
// minimising must clear all three flags, so after activation V and Insert arrive unmapped.
TEST_P(ModifiersWhileAway, AreReleasedSoALaterPlainKeyStaysPlain) {
  Key(EventType::KeyDown, GetParam().modifier);
  window.DispatchEvent(hl::SimpleEvent(GetParam().away));  // its key-up never comes
  window.DispatchEvent(hl::SimpleEvent(EventType::Activate));
  EXPECT_EQ(window.IsCtrlDown(), 0);
  EXPECT_EQ(window.IsShiftDown(), 0);
  EXPECT_EQ(window.IsAltDown(), 0);
  window.keys.clear();
  Key(EventType::KeyDown, 'V');
  Key(EventType::KeyDown, vk::Insert);
  EXPECT_EQ(window.keys, (std::vector<uint32_t>{'V', vk::Insert}));
}

INSTANTIATE_TEST_SUITE_P(Away, ModifiersWhileAway,
                         ::testing::Values(AwayCase{"CtrlDeactivated", EventType::Deactivate, vk::Control},
                                           AwayCase{"ShiftDeactivated", EventType::Deactivate, vk::Shift},
                                           AwayCase{"AltDeactivated", EventType::Deactivate, vk::Menu},
                                           AwayCase{"CtrlMinimised", EventType::Minimize, vk::Control}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowInput, LastKeyCharFollowsShiftAndCapsLock) {
  Key(EventType::KeyDown, 'Q');
  // The last key's character follows the back end's current Shift and Caps Lock state: Q alone
  // gives q, with Shift it gives Q, and with Shift and Caps Lock together it gives q again.
  EXPECT_EQ(window.GetLastKeyChar(), u'q');
  hl::SetShift(true);
  EXPECT_EQ(window.GetLastKeyChar(), u'Q');
  hl::SetCapsLock(true);
  EXPECT_EQ(window.GetLastKeyChar(), u'q');
  // F1 has no character and gives 0.
  EXPECT_EQ(window.KeyToChar(vk::F1, 0), 0);
}

// ---- Painting ----

TEST_F(WindowInput, BackBufferRowsArePaddedWithASpareRow) {
  struct Odd : OWindow {
    int Init() override { return 1; }
  } odd;
  ASSERT_EQ(odd.Create("x", "x", 3, 2, 0), 1);
  // At 3 bytes per pixel, 3 pixels take 9 bytes, rounded up to a multiple of 4.
  EXPECT_EQ(odd.GetBackBufferStride(), 12);  // 9 bytes rounded up to 12
  // The spare row below the last one is writable.
  std::memset(odd.GetBackBufferBits(), 0x7F, 12 * 3);
  // 800 × 3 = 2400 is already a multiple of 4, so no padding is added.
  EXPECT_EQ(window.GetBackBufferStride(), 2400);
}

TEST_F(WindowInput, PaintPresentsTheBackBufferPixels) {
  uint8_t* bits = window.GetBackBufferBits();
  const int stride = window.GetBackBufferStride();
  // Pixels take 3 bytes, blue first and red third.
  bits[10 * stride + 20 * 3 + 0] = 1;  // blue
  bits[10 * stride + 20 * 3 + 2] = 3;  // red
  // Rectangles are inclusive, so left = right and top = bottom cover one pixel.
  ORect r(20, 10, 20, 10);
  window.Paint(&r);
  const std::vector<uint8_t> screen = hl::Screen();
  // The headless screen is 800 pixels wide at 3 bytes per pixel with no row padding, and holds the
  // same bytes at the same pixel.
  EXPECT_EQ(screen[(10 * 800 + 20) * 3 + 0], 1);
  EXPECT_EQ(screen[(10 * 800 + 20) * 3 + 2], 3);
}

struct PaintCase {
  const char* name;
  ORect rect;
  // Whether the hole (100,100)–(199,149) is set before painting.
  bool hole;
  // Inclusive rectangles the back end received, in order.
  std::vector<std::vector<int>> presented;
};

class PaintRects : public WindowInput, public ::testing::WithParamInterface<PaintCase> {};

// Paint clamps the rectangle to 0..799 by 0..599 and drops empty or inverted ones. With a hole
// set, it presents up to four bands: the rows above the hole, the parts left and right of it
// across its rows, and the rows below.
TEST_P(PaintRects, AreClampedAndSplitAroundTheHole) {
  const PaintCase& c = GetParam();
  if (c.hole) {
    ORect hole(100, 100, 199, 149);
    window.SetPaintHole(&hole);
  }
  hl::ClearPresented();
  window.Paint(&c.rect);
  std::vector<std::vector<int>> got;
  for (const auto& p : hl::PresentedRects()) got.push_back({p.left, p.top, p.right, p.bottom});
  EXPECT_EQ(got, c.presented);
}

// In LeftOfHole, rows 120 to 130 lie within the hole's rows, and x 150 ends before the hole's
// right edge, so only columns 50 to 99 remain.
INSTANTIATE_TEST_SUITE_P(
    Rects, PaintRects,
    ::testing::Values(
        PaintCase{"Inside", ORect(1, 2, 3, 4), false, {{1, 2, 3, 4}}},
        PaintCase{"ClampedToBuffer", ORect(-10, -5, 900, 700), false, {{0, 0, 799, 599}}},
        PaintCase{"OutsideEntirely", ORect(800, 0, 900, 10), false, {}},
        PaintCase{"Inverted", ORect(10, 10, 5, 5), false, {}},
        PaintCase{"AroundHole", ORect(0, 0, 799, 599), true,
                  {{0, 0, 799, 99}, {0, 100, 99, 149}, {200, 100, 799, 149}, {0, 150, 799, 599}}},
        PaintCase{"InsideHole", ORect(120, 110, 130, 120), true, {}},
        PaintCase{"LeftOfHole", ORect(50, 120, 150, 130), true, {{50, 120, 99, 130}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowInput, RepaintRequestWithExclusiveEdgesPaintsInclusiveClamped) {
  hl::ClearPresented();
  // Expose events give exclusive right and bottom edges: (10,20)–(30,40) is painted as
  // (10,20)–(29,39). The second event is clamped to (0,590)–(799,599).
  platform::Event e = hl::SimpleEvent(EventType::Expose);
  e.x = 10;
  e.y = 20;
  e.x2 = 30;  // exclusive
  e.y2 = 40;
  window.DispatchEvent(e);
  e.x = -4;
  e.y = 590;
  e.x2 = 1000;
  e.y2 = 1000;
  window.DispatchEvent(e);
  std::vector<std::vector<int>> got;
  for (const auto& p : hl::PresentedRects()) got.push_back({p.left, p.top, p.right, p.bottom});
  EXPECT_EQ(got, (std::vector<std::vector<int>>{{10, 20, 29, 39}, {0, 590, 799, 599}}));
}

TEST(InclusiveClampedTest, EmptyAreaGivesNothing) {
  ORect r;
  // A zero width (x from 5 to 5) gives false. The full exclusive 800×600 area becomes
  // (0,0)–(799,599).
  EXPECT_FALSE(InclusiveClamped(5, 5, 5, 10, 800, 600, r));
  EXPECT_TRUE(InclusiveClamped(0, 0, 800, 600, 800, 600, r));
  EXPECT_EQ(r, ORect(0, 0, 799, 599));
}

// ---- Cursor, mouse position, full screen ----

TEST_F(WindowInput, CursorStateCountsLikeTheSystemAndClipsOnlyWindowed) {
  // The arguments are shown, then confined. The back end keeps a show counter like the system's,
  // and hiding takes it from 0 to -1. Confinement applies only in a window, so in full screen a
  // requested clip leaves the cursor free.
  window.SetCursorState(0, 1);
  EXPECT_EQ(hl::CursorCounter(), -1);
  EXPECT_TRUE(hl::Confined());
  window.SetCursorState(1, 0);
  EXPECT_EQ(hl::CursorCounter(), 0);
  EXPECT_FALSE(hl::Confined());
  window.SetFullScreen(true);
  window.SetCursorState(1, 1);
  EXPECT_FALSE(hl::Confined());
}

// Every activation applies the stored cursor state again; focus changes
// must not drift the system's show count, or the cursor stays hidden (or
// shown) against the window's wish.
class CursorAfterFocusChanges : public WindowInput, public ::testing::WithParamInterface<int> {};

// After four deactivate and activate pairs, the counter's sign still matches the requested state
// (0 or more means shown). Flipping the state then flips it, which shows the focus changes left no
// hides or shows stacked up.
TEST_P(CursorAfterFocusChanges, FollowsTheStateTheWindowAsksFor) {
  const int shown = GetParam();
  window.SetCursorState(shown, 0);
  for (int i = 0; i < 4; ++i) {
    window.DispatchEvent(hl::SimpleEvent(EventType::Deactivate));
    window.DispatchEvent(hl::SimpleEvent(EventType::Activate));
  }
  EXPECT_EQ(hl::CursorCounter() >= 0, shown != 0);
  window.SetCursorState(!shown, 0);
  EXPECT_EQ(hl::CursorCounter() >= 0, shown == 0);
}

INSTANTIATE_TEST_SUITE_P(Cursor, CursorAfterFocusChanges, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param ? "Shown" : "Hidden"); });

TEST_F(WindowInput, DeactivationReleasesTheClip) {
  window.SetCursorState(1, 1);
  // Deactivation frees the confined cursor and pauses the window.
  window.DispatchEvent(hl::SimpleEvent(EventType::Deactivate));
  EXPECT_FALSE(hl::Confined());
  EXPECT_TRUE(window.IsPaused());
}

TEST_F(WindowInput, MousePositionMayBeNegativeAboveTheClientArea) {
  // A position above the client area is kept as a negative y instead of being clamped.
  hl::SetMousePosition(15, -12);
  int16_t x = 0, y = 0;
  window.GetMousePos(x, y);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, -12);
}

TEST_F(WindowInput, FullScreenTwiceDoesNothingTheSecondTime) {
  window.SetFullScreen(true);
  EXPECT_TRUE(window.IsFullScreen());
  hl::ClearPresented();
  // A second request for full screen presents nothing, because the window is already in full
  // screen.
  window.SetFullScreen(true);
  EXPECT_TRUE(hl::PresentedRects().empty());
  window.SetFullScreen(false);
  EXPECT_FALSE(window.IsFullScreen());
}

TEST_F(WindowInput, MinimizeAndRestoreSetThePause) {
  // Minimize(0) minimises and pauses; Minimize(1) restores and resumes.
  window.Minimize(0);
  EXPECT_TRUE(hl::WindowMinimized());
  EXPECT_TRUE(window.IsPaused());
  window.Minimize(1);
  EXPECT_FALSE(hl::WindowMinimized());
  EXPECT_FALSE(window.IsPaused());
}

// ---- Clipboard ----

TEST_F(WindowInput, ClipboardCopyStopsOneShortOfTheCapacity) {
  hl::SetClipboard("abcdef");
  char buf[3];
  // A capacity of 3 holds two characters and the terminator, and the return counts only the
  // characters. A capacity of 0 or a null buffer gives 0.
  EXPECT_EQ(window.GetClipboardText(buf, 3), 2);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(window.GetClipboardText(buf, 0), 0);
  EXPECT_EQ(window.GetClipboardText(nullptr, 3), 0);
}

TEST_F(WindowInput, LongClipboardTextFitsA2048ByteBuffer) {
  hl::SetClipboard(std::string(5000, 'z'));
  std::vector<char> buf(2048, 1);
  // From 5000 characters, 2047 are copied and index 2047 holds the terminator, overwriting the
  // buffer's fill of 1.
  EXPECT_EQ(window.GetClipboardText(buf.data(), 2048), 2047);
  EXPECT_EQ(buf[2047], 0);
}

TEST_F(WindowInput, ClipboardTextIsWindows1252) {
  // The text is stored on the clipboard as UTF-8 and converted back on reading. Both calls return
  // the length in the 1252 bytes, 6, not the UTF-8 length.
  EXPECT_EQ(SetClipboardText("\x80 caf\xE9", 0), 6);
  EXPECT_EQ(hl::Clipboard(), "\xE2\x82\xAC caf\xC3\xA9");
  char buf[16];
  EXPECT_EQ(window.GetClipboardText(buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "\x80 caf\xE9");
  hl::SetClipboard("\xE4\xB8\xAD!");  // a character 1252 lacks
  // The three-byte UTF-8 character becomes a single '?', so the result is 2 bytes long.
  EXPECT_EQ(window.GetClipboardText(buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "?!");
}

TEST(SetClipboardTextTest, LengthBelowOneMeansTheWholeText) {
  hl::Reset();
  // A length of 0 copies the whole text, 3 copies the first three characters, and a null text
  // gives 0.
  EXPECT_EQ(SetClipboardText("hello", 0), 5);
  EXPECT_EQ(hl::Clipboard(), "hello");
  EXPECT_EQ(SetClipboardText("hello", 3), 3);
  EXPECT_EQ(hl::Clipboard(), "hel");
  EXPECT_EQ(SetClipboardText(nullptr, 3), 0);
}

}  // namespace
