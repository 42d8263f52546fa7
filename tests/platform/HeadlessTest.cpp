// The headless back end and the rules shared by both back ends.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Headless.h"
#include "tests/ParamNames.h"

namespace hl = platform::headless;
using platform::Event;
using platform::EventType;
using platform::MouseButton;

namespace {

// Each test starts with SetUp calling hl::Reset. The first test expects TickCountMs to read 0, and
// the later tests count on a fresh queue, window and answers, so they rely on this reset running
// before every test.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override { hl::Reset(); }

  // Polls until nothing more is due and returns the event types in the order they were taken.
  // Events due later than the current virtual time stay queued, as the next test shows.
  std::vector<EventType> Drain() {
    std::vector<EventType> types;
    Event e;
    while (platform::PollEvent(e)) types.push_back(e.type);
    return types;
  }
};

TEST_F(Headless, IsSelectedAndRunsOnAVirtualClock) {
  EXPECT_EQ(platform::CurrentBackend(), platform::BackendKind::Headless);
  EXPECT_EQ(platform::TickCountMs(), 0u);
  hl::AdvanceClockMs(1500);
  EXPECT_EQ(platform::TickCountMs(), 1500u);
  // HighResFrequency()/1000 is counter ticks per millisecond, so dividing the counter by it turns
  // 1500 ms of virtual time back into 1500. The division is integer, so any remainder is dropped.
  EXPECT_EQ(platform::HighResCounter() / (platform::HighResFrequency() / 1000), 1500u);
}

TEST_F(Headless, EventsComeOutWhenDueAndWaitingMovesTheClock) {
  // Pushed out of order: this event is due at 10 ms and the next one at 5 ms.
  hl::PushEventAt(hl::SimpleEvent(EventType::Deactivate), 10);
  hl::PushEventAt(hl::SimpleEvent(EventType::Activate), 5);
  Event e;
  EXPECT_FALSE(platform::PollEvent(e));
  // With nothing due within the timeout, WaitEvent moves the clock by the whole timeout, from 0 to
  // 1.
  platform::WaitEvent(1);
  EXPECT_EQ(hl::NowMs(), 1u);
  platform::WaitEvent(100);  // stops at the first due event
  EXPECT_EQ(hl::NowMs(), 5u);
  ASSERT_TRUE(platform::PollEvent(e));
  // The event due at 5 comes out first although it was pushed second, so the queue goes by due
  // time, not by push order.
  EXPECT_EQ(e.type, EventType::Activate);
  // From 5 ms the wait stops at 10 ms, where Deactivate falls due.
  platform::WaitEvent(100);
  EXPECT_EQ(hl::NowMs(), 10u);
  EXPECT_EQ(Drain(), std::vector<EventType>{EventType::Deactivate});
}

TEST_F(Headless, AMinimisedWindowIsRestoredLaterAsAWindowManagerDoes) {
  ASSERT_EQ(platform::CreateWindow("w", 8, 8), platform::CreateResult::Ok);
  platform::ShowWindow();
  platform::MinimizeWindow();
  EXPECT_TRUE(hl::WindowMinimized());
  EXPECT_EQ(Drain(), std::vector<EventType>{EventType::Minimize});
  // One millisecond short of the restore time, nothing is due and the window stays minimised.
  hl::AdvanceClockMs(hl::kRestoreAfterMs - 1);
  EXPECT_TRUE(Drain().empty());
  EXPECT_TRUE(hl::WindowMinimized());
  // The last millisecond makes the Restore due, and taking it clears the minimised state.
  hl::AdvanceClockMs(1);
  EXPECT_EQ(Drain(), std::vector<EventType>{EventType::Restore});
  EXPECT_FALSE(hl::WindowMinimized());
}

TEST_F(Headless, QuitComesAfterTheEventsAlreadyWaiting) {
  hl::PushEvent(hl::SimpleEvent(EventType::Activate));
  // Quit joins the back of the queue, so the Activate pushed earlier still comes out first.
  platform::PostQuit(3);
  EXPECT_EQ(Drain(), (std::vector<EventType>{EventType::Activate, EventType::Quit}));
}

// As on a desktop, the pointer stands where the last mouse event taken put it;
// a wheel turn and a key leave it there.
TEST_F(Headless, ThePointerFollowsTheMouseEventsTaken) {
  // Sets the pointer directly. Queued mouse events move it only when PollEvent takes them, not
  // when they are pushed.
  hl::SetMousePosition(5, 6);
  hl::PushEvent(hl::MouseEvent(EventType::MouseMove, 120, 80));
  hl::PushEvent(hl::MouseEvent(EventType::MouseDown, 130, 90));
  int x = 0, y = 0;
  platform::GetMousePos(x, y);
  EXPECT_EQ(x, 5);  // nothing taken yet
  EXPECT_EQ(y, 6);
  Event e;
  ASSERT_TRUE(platform::PollEvent(e));
  platform::GetMousePos(x, y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 80);
  ASSERT_TRUE(platform::PollEvent(e));
  platform::GetMousePos(x, y);
  EXPECT_EQ(x, 130);
  EXPECT_EQ(y, 90);
  hl::PushEvent(hl::KeyEvent(EventType::KeyDown, 0x41));
  ASSERT_TRUE(platform::PollEvent(e));
  platform::GetMousePos(x, y);
  EXPECT_EQ(x, 130);
  EXPECT_EQ(y, 90);
}

// gapMs is how long after the first press and release the second press falls. dx and dy offset it
// from (100, 100), second is its button, and expected is the type it should come out as.
struct ClickCase {
  const char* name;
  uint32_t gapMs;
  int dx, dy;
  MouseButton second;
  EventType expected;
};

// Deriving from Headless gives each parameter the same reset before it runs.
class DoubleClick : public Headless, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClick, SecondPressFollowsTheWindowsRule) {
  const ClickCase& c = GetParam();
  hl::PushEventAt(hl::MouseEvent(EventType::MouseDown, 100, 100), 1000);
  hl::PushEventAt(hl::MouseEvent(EventType::MouseUp, 100, 100), 1000);
  hl::PushEventAt(hl::MouseEvent(EventType::MouseDown, 100 + c.dx, 100 + c.dy, c.second), 1000 + c.gapMs);
  // At 1000 ms the first press and its release are both due. The second press waits a further
  // gapMs.
  hl::AdvanceClockMs(1000);
  Event e;
  ASSERT_TRUE(platform::PollEvent(e));
  EXPECT_EQ(e.type, EventType::MouseDown);
  ASSERT_TRUE(platform::PollEvent(e));
  hl::AdvanceClockMs(c.gapMs);
  ASSERT_TRUE(platform::PollEvent(e));
  EXPECT_EQ(e.type, c.expected);
  // The button is kept whether or not the press becomes a double click.
  EXPECT_EQ(e.button, c.second);
}

// The cases pin the limits: a gap of 500 ms still pairs and 501 does not. An offset of 2 on each
// axis stays inside the box and 3 falls outside. A Right or Middle press after a Left one starts
// afresh.
INSTANTIATE_TEST_SUITE_P(
    Presses, DoubleClick,
    ::testing::Values(ClickCase{"Quick", 100, 0, 0, MouseButton::Left, EventType::MouseDoubleClick},
                      ClickCase{"AtTheTimeLimit", 500, 0, 0, MouseButton::Left, EventType::MouseDoubleClick},
                      ClickCase{"TooSlow", 501, 0, 0, MouseButton::Left, EventType::MouseDown},
                      ClickCase{"InsideTheBox", 100, 2, -2, MouseButton::Left, EventType::MouseDoubleClick},
                      ClickCase{"OutsideTheBox", 100, 3, 0, MouseButton::Left, EventType::MouseDown},
                      ClickCase{"OtherButton", 100, 0, 0, MouseButton::Right, EventType::MouseDown},
                      ClickCase{"Middle", 100, 0, 0, MouseButton::Middle, EventType::MouseDown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Headless, AThirdPressStartsOver) {
  // Four Right presses at one place and instant. The third starts a new pair instead of making a
  // second double click, so the presses pair up two by two.
  for (int i = 0; i < 4; ++i) hl::PushEvent(hl::MouseEvent(EventType::MouseDown, 5, 5, MouseButton::Right));
  EXPECT_EQ(Drain(), (std::vector<EventType>{EventType::MouseDown, EventType::MouseDoubleClick,
                                             EventType::MouseDown, EventType::MouseDoubleClick}));
}

TEST_F(Headless, PresentClipsToTheWindowAndKeepsThePicture) {
  ASSERT_EQ(platform::CreateWindow("t", 4, 3), platform::CreateResult::Ok);
  // Three bytes per pixel: a stride of 12 bytes holds 4 pixels, so pixel (3, 1) starts at byte
  // 1*12 + 3*3.
  std::vector<uint8_t> pic(12 * 4, 0);  // stride 12, one spare row
  pic[1 * 12 + 3 * 3] = 9;              // pixel (3, 1), blue
  // Asks for columns -5 to 10 on row 1. The recorded rectangle is clipped to columns 0 to 3, the
  // last column of the 4-wide window, so right is inclusive.
  platform::Present(pic.data(), 12, -5, 1, 10, 1);
  const auto rects = hl::PresentedRects();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].left, 0);
  EXPECT_EQ(rects[0].right, 3);
  // The screen is 4 pixels wide at 3 bytes each, so (1*4+3)*3 is pixel (3, 1). It holds the 9
  // copied from the same place in the picture.
  EXPECT_EQ(hl::Screen()[(1 * 4 + 3) * 3], 9);
  // Column 4 is past the window's last column 3, so nothing is recorded and the count stays at
  // one.
  platform::Present(pic.data(), 12, 4, 0, 9, 2);  // wholly outside
  EXPECT_EQ(hl::PresentedRects().size(), 1u);
}

TEST_F(Headless, MessageBoxesAreLoggedAndAnsweredFromPresets) {
  // A queued answer is used once. The next YesNo box gets No until a default is set. An Ok box
  // still answers Ok while the default is Yes, and all four boxes are logged in order.
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  EXPECT_EQ(platform::ShowMessageBox("q", "c", platform::MessageBoxKind::YesNo), platform::MessageBoxAnswer::Yes);
  EXPECT_EQ(platform::ShowMessageBox("q", "c", platform::MessageBoxKind::YesNo), platform::MessageBoxAnswer::No);
  hl::SetDefaultAnswer(platform::MessageBoxAnswer::Yes);
  EXPECT_EQ(platform::ShowMessageBox("q", "c", platform::MessageBoxKind::YesNo), platform::MessageBoxAnswer::Yes);
  EXPECT_EQ(platform::ShowMessageBox("i", "Alert", platform::MessageBoxKind::Ok), platform::MessageBoxAnswer::Ok);
  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[3].caption, "Alert");
}

TEST_F(Headless, CreateCanBeMadeToFailOnce) {
  // The injected failure covers one call only. The next CreateWindow succeeds and sets the
  // caption.
  hl::FailNextCreate(platform::CreateResult::NoVideo);
  EXPECT_EQ(platform::CreateWindow("t", 8, 8), platform::CreateResult::NoVideo);
  EXPECT_EQ(platform::CreateWindow("t", 8, 8), platform::CreateResult::Ok);
  EXPECT_EQ(hl::Caption(), "t");
}

// Only non-empty and positive values are checked, because the actual values depend on the host.
TEST(SystemFacts, AreNotEmpty) {
  EXPECT_FALSE(platform::KernelDescription().empty());
  EXPECT_FALSE(platform::CpuDescription().empty());
  EXPECT_GT(platform::PhysicalMemoryBytes(), 0u);
}

}  // namespace

namespace {

struct ClipCase {
  const char* utf8;
  const char* cp1252;
};

class ClipboardCodePage : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipboardCodePage, ReadsUtf8AsWindows1252) {
  // No fixture here, so the test resets the headless state itself before setting the clipboard.
  hl::Reset();
  hl::SetClipboard(GetParam().utf8);
  std::string text;
  ASSERT_TRUE(platform::GetClipboardText(text));
  EXPECT_EQ(text, GetParam().cp1252);
}

// Characters the code page lacks and broken sequences become "?". A three-byte sequence cut short
// before "x" gives two question marks, one for each byte taken.
INSTANTIATE_TEST_SUITE_P(Texts, ClipboardCodePage,
                         ::testing::Values(ClipCase{"plain", "plain"}, ClipCase{"\xE2\x82\xAC", "\x80"},
                                           ClipCase{"\xC5\xB8", "\x9F"},          // Y with diaeresis
                                           ClipCase{"\xC3\xBF", "\xFF"},          // y with diaeresis
                                           ClipCase{"\xF0\x9F\x98\x80", "?"},     // outside the code page
                                           ClipCase{"\xED\xA0\x80", "?"},         // a lone surrogate
                                           ClipCase{"a\xC3", "a?"},               // cut short
                                           ClipCase{"\x80x", "?x"},               // stray continuation
                                           ClipCase{"\xE2\x82x", "??x"}),
                         ld_test::NameBy<&ClipCase::utf8>());

TEST(ClipboardCodePageWrite, Windows1252BecomesUtf8) {
  hl::Reset();
  // Five code-page bytes become UTF-8 sequences of 3, 2, 2, 2 and 2 bytes, 11 in all. The bytes
  // that also appear in the read cases map back to those same UTF-8 sequences.
  ASSERT_TRUE(platform::SetClipboardText("\x80\x81\x9F\xA0\xFF"));
  EXPECT_EQ(hl::Clipboard(), "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC2\xA0\xC3\xBF");
}

}  // namespace
