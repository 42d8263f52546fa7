/*
 * Checks how GSliderBar maps between pointer, value and thumb, first against a stub look and then
 * with GStSliderBarAnimator over pictures in the store. TrackAnimator gives a horizontal track
 * from x 20 to 220 and records each state and thumb move instead of drawing. Slider pairs a slider
 * with one and uses Events to count value changes through OnControlEvent2. The cases show a
 * default range of 0 to 100, so each unit is 2 pixels and x = 20 + 2 * value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OldControlsTestSupport.h"
#include "app/KeyCodes.h"
#include "controls/GSliderBar.h"

namespace {

// A horizontal track from 20 to 220 on a 200-pixel-wide rectangle.
class TrackAnimator : public GBaseSliderBarAnimator {
 public:
  // Sets the base animator's track ends and a rectangle over them, rows 0 to 20, which decides
  // whether a point is on the slider.
  TrackAnimator(int start = 20, int end = 220) {
    trackStart_ = static_cast<int16_t>(start);
    trackEnd_ = static_cast<int16_t>(end);
    rect_.Set(start, 0, end, 20);
  }
  // Stores the state as the base field and keeps a copy for the tests.
  void SetState(int16_t state) override {
    state_ = state;
    lastState = state;
  }
  // Records the last move, including its flag, without clamping.
  void MoveThumbTo(int x, int y, int flag) override {
    thumbX = x;
    thumbY = y;
    moveFlag = flag;
  }
  int16_t lastState = 0;
  int thumbX = -1;
  int thumbY = -1;
  int moveFlag = -1;
};

struct Events : GControlListener {
  int OnControlEvent(GBaseControl*) override { return 0; }
  int OnControlEvent2(GBaseControl*) override { return ++changes; }
  int changes = 0;
};

struct Slider {
  Slider() {
    // The slider is given the heap animator; the test keeps the raw pointer to read what it
    // recorded.
    slider.SetAnimator(animator);
    slider.SetOwnerListener(&events);
    slider.SetNormal();
  }
  GSliderBar slider;
  TrackAnimator* animator = new TrackAnimator;
  Events events;
};

}  // namespace

TEST(SliderBarTest, PointToValueRoundsByHalfAUnit) {
  struct Case {
    int x;
    int value;
  } cases[] = {{120, 50}, {121, 50}, {122, 51}, {20, 0}, {5, 0}, {220, 100}, {400, 100}, {219, 99}};
  // x 121 is 50.5 units along and gives 50, 122 gives 51, and 219 (99.5) gives 99; points before
  // 20 or past 220 clamp to 0 and 100.
  for (const Case& c : cases) {
    Slider s;
    EXPECT_EQ(s.slider.PointToValue(c.x, 5), c.value) << c.x;
  }
}

TEST(SliderBarTest, DragFollowsThePointerAndEndsOnRelease) {
  Slider s;
  // x 500 is outside the rectangle, so no drag starts.
  EXPECT_EQ(s.slider.OnLButtonDown(500, 5), 0);  // outside
  EXPECT_EQ(s.slider.OnLButtonDown(120, 5), 1);
  EXPECT_EQ(s.slider.IsPressed(), 1);
  EXPECT_EQ(s.animator->thumbX, 120);
  EXPECT_EQ(s.slider.GetPosition(), 50);
  s.slider.OnMouseMove(900, 5);
  EXPECT_EQ(s.slider.GetPosition(), 100);
  s.slider.OnMouseMove(-50, 5);
  EXPECT_EQ(s.slider.GetPosition(), 0);
  // Three changes: the press at 50, then 100 and 0 while dragging.
  EXPECT_EQ(s.events.changes, 3);
  // Releasing outside still ends the drag and reports the released state.
  EXPECT_EQ(s.slider.OnLButtonUp(-50, 5), 1);
  EXPECT_EQ(s.slider.IsNormal(), 1);
  EXPECT_EQ(s.animator->lastState, kSliderReleased);
}

// A range that does not start at 0: the track's start is the minimum, its
// middle the middle of the range, whichever way the value is read.
TEST(SliderBarTest, DraggingOverARangeFromTenToFiftyCountsFromTheMinimum) {
  struct Step {
    int x;
    int value;
    int thumb;
  } steps[] = {{120, 30, 120}, {70, 20, 70}, {170, 40, 170}, {20, 10, 20}, {221, 50, 220}, {121, 30, 120}};
  // The range 10 to 50 over 200 pixels is 5 pixels a unit. x 70 is 50 pixels along, 10 units, so
  // 20. x 221 clamps to 50 with the thumb at 220. x 121 is 30.2, so 30, with the thumb snapped to
  // 120.
  Slider s;
  s.slider.SetRange(10, 50);
  s.slider.SetTrackBarStyle(1);  // the thumb goes where the value is
  ASSERT_EQ(s.slider.OnLButtonDown(steps[0].x, 5), 1);
  for (const Step& step : steps) {
    s.slider.OnMouseMove(step.x, 5);
    EXPECT_EQ(s.slider.GetPosition(), step.value) << step.x;
    EXPECT_EQ(s.animator->thumbX, step.thumb) << step.x;
  }
  EXPECT_EQ(s.slider.OnLButtonUp(121, 5), 1);
}

TEST(SliderBarTest, FixedPositionSnapsTheThumbOnRelease) {
  Slider s;
  s.slider.SetFixedPosition(1);
  s.slider.OnLButtonDown(20, 5);
  s.slider.OnMouseMove(121, 5);  // value 50, thumb at the pointer
  EXPECT_EQ(s.animator->thumbX, 121);
  // On release the thumb snaps to where 50 sits, x 120.
  s.slider.OnLButtonUp(121, 5);
  EXPECT_EQ(s.animator->thumbX, 120);
  EXPECT_EQ(s.slider.GetPosition(), 50);
}

TEST(SliderBarTest, TrackBarStyleSnapsWhileDragging) {
  Slider s;
  s.slider.SetTrackBarStyle(1);
  s.slider.OnLButtonDown(20, 5);
  // In track-bar style the thumb snaps to the value during the drag, not only on release.
  s.slider.OnMouseMove(121, 5);
  EXPECT_EQ(s.animator->thumbX, 120);
}

TEST(SliderBarTest, KeysStepByStepAndBigStep) {
  struct Case {
    uint32_t key;
    int from;
    int to;
    int answer;
  } cases[] = {{vk::Prior, 95, 100, 1}, {vk::Next, 5, 0, 1},  {vk::Left, 10, 9, 1},
               {vk::Up, 10, 9, 1},      {vk::Right, 10, 11, 1}, {vk::Down, 10, 11, 1},
               {vk::Space, 10, 10, 0}};
  // Prior and Next move by the big step and clamp at 100 and 0; Left and Up step down by 1, Right
  // and Down up by 1; Space is not handled and returns 0.
  for (const Case& c : cases) {
    Slider s;
    s.slider.SetPosition(c.from);
    EXPECT_EQ(s.slider.OnKeyDown(static_cast<int>(c.key)), c.answer) << c.key;
    EXPECT_EQ(s.slider.GetPosition(), c.to) << c.key;
  }
  Slider s;
  // A disabled slider takes no keys.
  s.slider.Disable();
  EXPECT_EQ(s.slider.OnKeyDown(static_cast<int>(vk::Right)), 0);
}

TEST(SliderBarTest, EmptyRangeDisablesOnNormal) {
  Slider s;
  // An empty range makes SetNormal disable the slider, and every point maps to the minimum, 5.
  s.slider.SetRange(5, 5);
  s.slider.SetNormal();
  EXPECT_EQ(s.slider.IsDisabled(), 1);
  EXPECT_EQ(s.animator->lastState, kSliderDisabled);
  EXPECT_EQ(s.slider.PointToValue(120, 5), 5);
  s.slider.SetRange(0, 10);
  s.slider.SetNormal();
  EXPECT_EQ(s.slider.IsDisabled(), 0);
}

TEST(SliderBarTest, ValueToPointScalesOnTheTrack) {
  Slider s;
  // x = 20 + value * 2; for example 25 gives 70.
  EXPECT_EQ(s.slider.ValueToPoint(0).x, 20);
  EXPECT_EQ(s.slider.ValueToPoint(100).x, 220);
  EXPECT_EQ(s.slider.ValueToPoint(50).x, 120);
  EXPECT_EQ(s.slider.ValueToPoint(25).x, 70);
}

TEST(SliderBarTest, NarrowTrackWithAWideRangeDoesNotDivideByZero) {
  // A 10-pixel track for 30000 units is under one pixel a unit; x 5, half way along, must still
  // give 15000.
  Slider s;
  s.slider.SetAnimator(new TrackAnimator(0, 10));
  s.slider.SetRange(0, 30000);
  EXPECT_EQ(s.slider.PointToValue(5, 0), 15000);
}

TEST(SliderBarTest, HoverAndActiveLooks) {
  Slider s;
  s.slider.OnMouseMove(100, 5);
  EXPECT_EQ(s.slider.GetHover(), 1);
  EXPECT_EQ(s.animator->lastState, kSliderHovered);
  // y 500 is outside, so hover clears and the look gets the leave state.
  s.slider.OnMouseMove(100, 500);
  EXPECT_EQ(s.slider.GetHover(), 0);
  EXPECT_EQ(s.animator->lastState, kSliderLeft);
  s.slider.OnLButtonDown(100, 5);
  // Dropping active while pressed ends the press.
  s.slider.SetActive(1);
  s.slider.SetActive(0);
  EXPECT_EQ(s.slider.IsPressed(), 0);
}

TEST(SliderBarTest, StandardAnimatorNeverFinishesAppearing) {
  // The stub look never completes its appear or disappear, so neither reports done.
  Slider s;
  s.slider.Appear();
  EXPECT_EQ(s.slider.IsAppearDone(), 0);
  s.slider.Disappear();
  EXPECT_EQ(s.slider.IsDisappearDone(), 0);
}

TEST(SliderBarTest, CfgKeysSetRangeAndSteps) {
  CfgNode node;
  std::string text = "Name = vol\nMin = 10\nMax = 50\nStep = 5\nBigStep = 20\nTrackBarStyle = 1\nFixedPosition = 1\n";
  ASSERT_TRUE(node.ParseBuffer(text.data(), text.size()));
  // Position starts at the minimum, 10; Step, BigStep and both flags are read as given.
  std::unique_ptr<GBaseControl> made(GSliderBar::CreateFromCfg(&node, nullptr));
  auto* s = static_cast<GSliderBar*>(made.get());
  EXPECT_EQ(s->GetName(), "vol");
  EXPECT_EQ(s->GetMinimum(), 10);
  EXPECT_EQ(s->GetMaximum(), 50);
  EXPECT_EQ(s->GetPosition(), 10);
  EXPECT_EQ(s->GetStep(), 5);
  EXPECT_EQ(s->GetBigStep(), 20);
  EXPECT_EQ(s->GetTrackBarStyle(), 1);
  EXPECT_EQ(s->GetFixedPosition(), 1);
  EXPECT_EQ(s->AcceptsInput(), 1);
}

using SliderAnimatorWorld = ControlWorld;

TEST_F(SliderAnimatorWorld, AnimatorLaysTheTrackOverItsBackground) {
  // A 200 x 10 background and a 16 x 20 thumb, named to match the ID list.
  AddPicture(200, 10, 0x808080, "SLBG");
  AddPicture(16, 20, 0xFFFFFF, "SLTHUMB");
  CfgNode node;
  std::string text = "ID = 'SLBG,SLTHUMB'\npos_x = 100\npos_y = 50\nDoubleBackground = 1\n";
  ASSERT_TRUE(node.ParseBuffer(text.data(), text.size()));
  std::unique_ptr<GCAnimator> made(GStSliderBarAnimator::Create(&node, globals, nullptr));
  auto* a = static_cast<GStSliderBarAnimator*>(made.get());
  EXPECT_EQ(a->GetTrackStart(), 108);  // both deltas: half the thumb
  // The track ends 8 before the background's right end at 300. The rectangle runs from 45 to 65,
  // which centres the 20-high thumb on the background's middle row, 55.
  EXPECT_EQ(a->GetTrackEnd(), 292);
  EXPECT_EQ(a->GetRect(), ORect(100, 45, 300, 65));
  EXPECT_EQ(a->GetBackgroundClip().x, 100 * 256);
  ASSERT_NE(a->GetSecondBackgroundClip(), nullptr);
  // x 500 clamps to the track end, 292, and y is the middle row, 55, whatever is passed.
  a->MoveThumbTo(500, 0, 1);
  EXPECT_EQ(a->GetThumbPoint().x, 292);
  EXPECT_EQ(a->GetThumbPoint().y, 55);
  EXPECT_EQ(a->GetThumbClip().x, 292 * 256);
  a->SetState(kSliderHovered);
  EXPECT_EQ(a->GetSecondBackgroundClip()->visible, 1);
  // Hovered, the second background in its own slot shows up to the thumb, 192 columns past x 100,
  // so column 191 is opaque and column 193 clear.
  const OBitmap* second = Store()->GetSlotTable()->GetSlot(a->GetSecondSlot());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetAlpha()[191], 255);
  EXPECT_EQ(second->GetAlpha()[193], 0);
  // Dragged back while hovered: the filled part follows the thumb and stays on show.
  for (const int flag : {1, 0}) {
    // Flag 1 moves the thumb to 160 and flag 0 to 150, putting the boundary at columns 60 and 50;
    // with either flag the filled part tracks the thumb.
    a->MoveThumbTo(150 + 10 * flag, 0, flag);
    EXPECT_EQ(a->GetSecondBackgroundClip()->visible, 1) << flag;
    EXPECT_EQ(second->GetAlpha()[49 + 10 * flag], 255) << flag;
    EXPECT_EQ(second->GetAlpha()[51 + 10 * flag], 0) << flag;
  }
  a->SetState(kSliderLeft);
  EXPECT_EQ(a->GetSecondBackgroundClip()->visible, 0);
  EXPECT_EQ(second->GetAlpha()[0], 0);
  const int slot = a->GetSecondSlot();
  // Destroying the animator frees its slot in the store.
  made.reset();
  EXPECT_EQ(Store()->GetSlotTable()->GetSlot(slot), nullptr);
}

TEST_F(SliderAnimatorWorld, ThumbMovesWithTheSliderAndKeepsItsPlaceOnTheTrack) {
  AddPicture(200, 10, 0x808080, "SLBG");
  AddPicture(16, 20, 0xFFFFFF, "SLTHUMB");
  CfgNode node;
  std::string text = "ID = 'SLBG,SLTHUMB'\npos_x = 300\npos_y = 50\n";
  ASSERT_TRUE(node.ParseBuffer(text.data(), text.size()));
  std::unique_ptr<GCAnimator> made(GStSliderBarAnimator::Create(&node, globals, nullptr));
  auto* a = static_cast<GStSliderBarAnimator*>(made.get());
  ASSERT_EQ(a->GetTrackStart(), 308);
  // Loaded away from the origin, the thumb sits on the track, not where the track began before.
  EXPECT_EQ(a->GetThumbClip().x, 308 * 256);
  // The thumb is 50 past the track start; after SetPos to x 100 it stays 50 along: 108 + 50 = 158.
  a->MoveThumbTo(358, 0, 1);
  a->SetPos(100, 50);
  EXPECT_EQ(a->GetTrackStart(), 108);
  EXPECT_EQ(a->GetThumbClip().x, 158 * 256);
  EXPECT_EQ(a->GetThumbPoint().x, 158);
}
