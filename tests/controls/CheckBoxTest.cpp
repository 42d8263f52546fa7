/*
 * Tests the check box control together with its standard look, which turns the box's state into
 * one of six picture frames, a visibility flag and an opacity. The fixture connects a box to a
 * look, an owner listener and a hooks listener, so each test can check the control state, the
 * frame shown and which notifications went out. Toggling happens only on a release that follows a
 * press, so the mouse and key tests always drive a press and then a release. The last tests build
 * boxes from cfg text through the class registry and check how pictures, position and region are
 * read.
 */
#include <gtest/gtest.h>

#include "../gui/DialogTestSupport.h"
#include "ControlsTestSupport.h"
#include "app/KeyCodes.h"
#include "controls/ControlRegistrationsK.h"
#include "controls/GCheckBox.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GClassRegistry.h"

namespace {

// A box over the standard look, frames 10..15, a 20 x 20 rectangle at the origin.
class CheckBoxTest : public ::testing::Test {
 protected:
  // The look gets its frames and rectangle before it is attached, and SetNormal runs last, so
  // every test starts with an unchecked box that is visible and in its normal look.
  void SetUp() override {
    look = new GStCheckBoxAnimator;
    // Frames 10 to 15 all differ from 0, so each check of Frame() shows which of the six slots was
    // chosen. The tests below show unchecked 10, mouse-over 11, unchecked pressed 12, checked 13,
    // checked and active 14, and checked pressed 15.
    look->SetClipFrames(nullptr, 10, 11, 12, 13, 14, 15);
    look->SetRect(ORect(0, 0, 19, 19));
    box.SetAnimator(look);
    box.SetOwnerListener(&owner);
    box.AddListener(&hooks);
    box.SetNormal();
  }
  // The clip stores its frame scaled by 256, as the look test's expected values show, so 13 * 256
  // divided here gives 13.
  int Frame() const { return look->GetClip().frame / 256; }
  // The default point (5, 5) lies inside the 20 x 20 rectangle set in SetUp.
  void Click(int x = 5, int y = 5) {
    box.OnLButtonDown(x, y);
    box.OnLButtonUp(x, y);
  }

  GCheckBox box;
  GStCheckBoxAnimator* look = nullptr;
  RecordingOwner owner;
  RecordingHooks hooks;
};

}  // namespace

// A press only moves the box to its pressed state and notifies no one. The release toggles it and
// sends one owner event naming the box and one fire hook. Pressing the checked box shows frame 15,
// and its release unchecks the box and sends a second owner event.
TEST_F(CheckBoxTest, ClickTogglesOnReleaseAndFiresOnce) {
  ASSERT_EQ(box.GetState(), kCheckBoxUnchecked);
  EXPECT_EQ(look->GetClip().visible, 1);
  EXPECT_EQ(box.OnLButtonDown(5, 5), 1);
  EXPECT_EQ(box.GetState(), kCheckBoxUncheckedPressed);
  EXPECT_EQ(Frame(), 12);
  EXPECT_TRUE(owner.events.empty());
  EXPECT_TRUE(hooks.hooks.empty());  // no hook on a press
  EXPECT_EQ(box.OnLButtonUp(5, 5), 1);
  EXPECT_EQ(box.GetState(), kCheckBoxChecked);
  EXPECT_EQ(box.IsChecked(), 1);
  EXPECT_EQ(Frame(), 13);
  EXPECT_EQ(owner.events, std::vector<std::string>{"event"});
  EXPECT_EQ(owner.last, &box);
  EXPECT_EQ(hooks.hooks, std::vector<std::string>{"fire"});

  box.OnLButtonDown(5, 5);
  EXPECT_EQ(box.GetState(), kCheckBoxCheckedPressed);
  EXPECT_EQ(Frame(), 15);
  box.OnLButtonUp(5, 5);
  EXPECT_EQ(box.GetState(), kCheckBoxUnchecked);
  EXPECT_EQ(owner.events.size(), 2u);
}

// After a press, a release outside the rectangle returns 0 and keeps the pressed state. A later
// release at (5, 5) therefore still completes the toggle.
TEST_F(CheckBoxTest, PressReleasedElsewhereStaysPressedUntilAReleaseOverTheBox) {
  box.OnLButtonDown(5, 5);
  EXPECT_EQ(box.OnLButtonUp(50, 50), 0);
  EXPECT_EQ(box.GetState(), kCheckBoxUncheckedPressed);
  EXPECT_TRUE(owner.events.empty());
  EXPECT_EQ(box.OnLButtonUp(5, 5), 1);
  EXPECT_EQ(box.GetState(), kCheckBoxChecked);
  EXPECT_EQ(owner.events.size(), 1u);
  // A release without a press over the box does nothing.
  EXPECT_EQ(box.OnLButtonUp(5, 5), 0);
}

// A box that is disabled, or one that is hidden, refuses presses and moves by returning 0, and its
// state stays unchecked.
TEST_F(CheckBoxTest, MouseNeedsAnEnabledVisibleBox) {
  box.SetEnabled(0);
  EXPECT_EQ(box.OnLButtonDown(5, 5), 0);
  EXPECT_EQ(box.OnMouseMove(5, 5), 0);
  box.SetEnabled(1);
  box.SetVisible(0);
  EXPECT_EQ(box.OnLButtonDown(5, 5), 0);
  EXPECT_EQ(box.GetState(), kCheckBoxUnchecked);
}

// Keys act only after Activate. 'A' is ignored, while Return and Space both press on key down and
// toggle on key up. A key up with no key down before it returns 0.
TEST_F(CheckBoxTest, KeyboardTogglesOnlyTheActiveBox) {
  EXPECT_EQ(box.OnKeyDown(vk::Space), 0);
  EXPECT_EQ(box.GetState(), kCheckBoxUnchecked);
  box.Activate();
  EXPECT_EQ(hooks.hooks, std::vector<std::string>{"activate"});
  EXPECT_EQ(Frame(), 11);  // the mouse-over look
  EXPECT_EQ(box.OnKeyDown('A'), 0);
  EXPECT_EQ(box.OnKeyDown(vk::Return), 1);
  EXPECT_EQ(box.GetState(), kCheckBoxUncheckedPressed);
  EXPECT_EQ(box.OnKeyUp(vk::Return), 1);
  EXPECT_EQ(box.GetState(), kCheckBoxChecked);
  EXPECT_EQ(Frame(), 14);  // checked and still active
  EXPECT_EQ(owner.events.size(), 1u);
  // The enabled flag does not matter for keys, the active one does.
  box.SetEnabled(0);
  EXPECT_EQ(box.OnKeyDown(vk::Space), 1);
  EXPECT_EQ(box.OnKeyUp(vk::Space), 1);
  EXPECT_EQ(box.GetState(), kCheckBoxUnchecked);
  EXPECT_EQ(box.OnKeyUp(vk::Space), 0);
}

// SetChecked sets the state directly and never notifies anyone, even when the value repeats. The
// look state for unchecked is the checked one plus 10.
TEST_F(CheckBoxTest, SetCheckedNeverFires) {
  box.SetChecked(1);
  EXPECT_EQ(box.GetState(), kCheckBoxChecked);
  EXPECT_EQ(look->GetState(), kCheckVisualNormal);
  box.SetChecked(1);
  EXPECT_TRUE(owner.events.empty());
  EXPECT_TRUE(hooks.hooks.empty());
  box.SetChecked(0);
  EXPECT_EQ(box.GetState(), kCheckBoxUnchecked);
  EXPECT_EQ(look->GetState(), kCheckVisualNormal + 10);
}

// Disable sets opacity to 128 but keeps the checked frame 13. SetNormal sets opacity back to 255
// and clears the disabled flag.
TEST_F(CheckBoxTest, DisablingACheckedBoxDimsItAndKeepsItsFrame) {
  box.SetChecked(1);
  box.Disable();
  EXPECT_EQ(look->GetState(), kCheckVisualDisabled);
  EXPECT_EQ(look->GetClip().opacity, 128);
  EXPECT_EQ(Frame(), 13);
  box.SetNormal();
  EXPECT_EQ(look->GetClip().opacity, 255);
  EXPECT_EQ(box.IsDisabled(), 0);
}

// While the box is active, hover starts and ends without changing its look. Only SetActive(0)
// switches to the leave look and frame 10, and it sends the deactivate hook.
TEST_F(CheckBoxTest, LeavingAnActiveBoxKeepsItsLook) {
  box.Activate();
  box.OnMouseMove(5, 5);
  EXPECT_EQ(box.IsHover(), 1);
  EXPECT_EQ(look->GetState(), kCheckVisualEnter + 10);
  box.OnMouseMove(50, 50);
  EXPECT_EQ(box.IsHover(), 0);
  EXPECT_EQ(look->GetState(), kCheckVisualEnter + 10);
  EXPECT_EQ(Frame(), 11);
  box.SetActive(0);
  EXPECT_EQ(look->GetState(), kCheckVisualLeave + 10);
  EXPECT_EQ(Frame(), 10);
  EXPECT_EQ(hooks.hooks, (std::vector<std::string>{"activate", "deactivate"}));
}

TEST_F(CheckBoxTest, AppearAndDisappearLooks) {
  struct Case {
    bool checked;
    bool appear;
    int16_t look;
    uint8_t visible;
  };
  // Each row gives the look state expected after Appear or Disappear. A checked box uses 1 and 2,
  // an unchecked one the same plus 10, and only Appear leaves the clip visible. All rows run on
  // the same box, so each one sets its checked flag first.
  for (const Case& c : {Case{true, true, 1, 1}, Case{true, false, 2, 0}, Case{false, true, 11, 1},
                        Case{false, false, 12, 0}}) {
    box.SetChecked(c.checked);
    if (c.appear) {
      box.Appear();
    } else {
      box.Disappear();
    }
    EXPECT_EQ(look->GetState(), c.look);
    EXPECT_EQ(look->GetClip().visible, c.visible);
    // The standard look always has a frame left, so it is never done.
    EXPECT_EQ(box.IsAppearDone(), 0);
    EXPECT_EQ(box.IsDisappearDone(), 0);
  }
}

// Each row first sets the frame to 99, so a state that left the frame alone would show up. With
// frames 0 to 5, the expected value is the slot that the state selects. Past the table, state 21
// is only stored, and 19 and 20 change the opacity.
TEST(CheckBoxLook, StatesTableAndHigherNumbersOnlyStore) {
  GStCheckBoxAnimator look;
  look.SetClipFrames(nullptr, 0, 1, 2, 3, 4, 5);
  struct Case {
    int16_t state;
    int frame;
  };
  for (const Case& c : {Case{3, 5}, Case{4, 3}, Case{5, 4}, Case{6, 4}, Case{7, 3}, Case{8, 3}, Case{13, 2},
                        Case{14, 0}, Case{15, 1}, Case{16, 1}, Case{17, 0}, Case{18, 0}}) {
    look.GetClip().frame = 99 * 256;
    look.SetState(c.state);
    EXPECT_EQ(look.GetClip().frame, c.frame * 256) << c.state;
  }
  look.SetState(21);
  EXPECT_EQ(look.GetState(), 21);
  EXPECT_EQ(look.GetClip().frame, 0);
  look.SetState(19);
  EXPECT_EQ(look.GetClip().opacity, 128);
  look.SetState(20);
  EXPECT_EQ(look.GetClip().opacity, 255);
}

// Once the look names the box as its owner, SetState on the box is refused and the earlier state
// remains.
TEST(CheckBoxLook, OwnerWordBlocksStateChanges) {
  GCheckBox box;
  auto* look = new FakeAnimator;
  box.SetAnimator(look);
  box.SetState(kCheckBoxUnchecked);
  look->SetOwnerForTest(&box);
  box.SetState(kCheckBoxChecked);
  EXPECT_EQ(box.GetState(), kCheckBoxUnchecked);
}

class CheckBoxCfg : public GuiWorld {};

// The six frames are consecutive pictures starting at the index found for the ID. The rectangle
// starts at pos_x and is as wide as picture n + 4. The clip starts hidden, with its position
// scaled by 256, so pos_x 40 gives 10240.
TEST_F(CheckBoxCfg, RegistryBuildsABoxOverSixConsecutivePictures) {
  RegisterControlClassesK();
  CfgNode node;
  ASSERT_TRUE(ParseCfg(node,
                       "Type = CHECKBOX\nName = music\nGroup = 3\nOnClick = cmToggle\n"
                       "animator = {\n ID = CURSOR\n pos_x = 40\n pos_y = 50\n}\n"));
  std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetClassId(), WString("GCheckBox"));
  EXPECT_EQ(control->GetName(), WString("music"));
  EXPECT_EQ(control->GetGroupIndex(), 3);
  EXPECT_EQ(control->GetCommand(), WString("cmToggle"));
  EXPECT_EQ(control->GetState(), 0);
  EXPECT_EQ(control->AcceptsInput(), 1);
  auto* look = dynamic_cast<GStCheckBoxAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  OGraphicsResources* store = globals->GetGraphicsResources();
  const int n = store->FindBitmap("CURSOR", 0, -1);
  ASSERT_GE(n, 0);
  EXPECT_EQ(look->GetFrames()[0], n);
  EXPECT_EQ(look->GetFrames()[5], n + 5);
  EXPECT_EQ(look->GetClip().kind, 3);
  EXPECT_EQ(look->GetClip().visible, 0);
  const OBitmap* over = store->GetBitmap(n + 4);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(look->GetRect().left, 40);
  EXPECT_EQ(look->GetRect().right, 40 + over->width);
  EXPECT_EQ(look->GetClip().x, 40 * 256);
  EXPECT_EQ(look->GetClip().y, 50 * 256);
}

// A region overrides the picture size and is shifted to the origin. (1, 2)-(30, 12) gives right 30
// - 1 = 29 and bottom 12 - 2 = 10.
TEST_F(CheckBoxCfg, RegionReplacesThePictureRectangle) {
  RegisterControlClassesK();
  CfgNode node;
  ASSERT_TRUE(ParseCfg(node,
                       "Type = CHECKBOX\nanimator = {\n ID = CURSOR\n region_x1 = 1\n region_y1 = 2\n"
                       " region_x2 = 30\n region_y2 = 12\n}\n"));
  std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
  ASSERT_NE(control, nullptr);
  const ORect r = control->GetAnimator()->GetRect();
  EXPECT_EQ(r.left, 0);  // moved to the position (0, 0), size kept
  EXPECT_EQ(r.right, 29);
  EXPECT_EQ(r.bottom, 10);
}
