/*
 * Tests GButton's input state machine and the GStButtonAnimator looks it drives: mouse press and
 * release, hover, keys, auto-repeat and the owner word. The fixture puts a ClaimableLook over the
 * rectangle 10..40 × 20..30, attaches an owner listener and a hook recorder, and starts the button
 * visible and normal. Each input first changes the button's state and then sets a matching look
 * state on the animator. A fire reaches the owner as an "event" entry, which Fires counts, and the
 * hooks record it after "press". The later tests build buttons from cfg and XML and draw them on a
 * dialog.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ControlsTestSupport.h"
#include "FontControlTestSupport.h"
#include "app/KeyCodes.h"
#include "app/OXmlDataset.h"
#include "controls/GButton.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GDialog.h"

namespace {

// A look that can claim the owner word, which blocks every state change.
class ClaimableLook : public GStButtonAnimator {
 public:
  // Setting the protected owner_ to any non-null control makes both the button and the look refuse
  // state changes.
  void Claim(GBaseControl* owner) { owner_ = owner; }
};

// A button over a 10..40 x 20..30 rectangle, normal and visible, with recorders.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    look = new ClaimableLook;
    // A 30 × 10 rectangle moved to (10, 20) covers 10..40 by 20..30.
    look->SetRect(ORect(0, 0, 30, 10));
    look->SetPos(10, 20);
    button.SetAnimator(look);
    button.SetOwnerListener(&owner);
    button.AddListener(&hooks);
    button.SetVisible(1);
    button.SetNormal();
  }
  // Counts only "event" entries, so other owner notifications are not counted as fires.
  int Fires() const {
    int n = 0;
    for (const auto& e : owner.events) n += e == "event";
    return n;
  }

  GButton button;
  ClaimableLook* look = nullptr;
  RecordingOwner owner;
  RecordingHooks hooks;
};

TEST_F(ButtonTest, ConstructionState) {
  GButton b;
  // A fresh button is kCreated and accepts input, while a fresh animator reports state -1 and a
  // maximum alpha of 255.
  EXPECT_EQ(b.GetState(), kButtonCreated);
  EXPECT_EQ(b.AcceptsInput(), 1);
  EXPECT_EQ(b.GetClassId(), WString("GButton"));
  EXPECT_EQ(b.IsClickWhenDown(), 0);
  GStButtonAnimator a;
  EXPECT_EQ(a.GetState(), -1);
  EXPECT_EQ(a.GetMaxAlpha(), 255);
  // No animator: mouse input is ignored.
  EXPECT_EQ(b.OnLButtonDown(0, 0), 0);
  EXPECT_EQ(b.OnMouseMove(0, 0), 0);
}

TEST_F(ButtonTest, PressAndReleaseInsideFiresOnceThroughOwnerThenHooks) {
  // The press inside makes both button and look pressed. The release inside returns to normal and
  // fires once: the owner receives the button itself, then the hooks record "press" then "fire".
  EXPECT_EQ(button.OnLButtonDown(15, 25), 1);
  EXPECT_TRUE(button.IsPressed());
  EXPECT_EQ(look->GetState(), kButtonLookPressed);
  EXPECT_EQ(button.OnLButtonUp(15, 25), 1);
  EXPECT_TRUE(button.IsNormal());
  EXPECT_EQ(Fires(), 1);
  EXPECT_EQ(owner.last, &button);
  ASSERT_EQ(hooks.hooks.size(), 2u);
  EXPECT_EQ(hooks.hooks[0], "press");
  EXPECT_EQ(hooks.hooks[1], "fire");
  // A second release without a press does nothing.
  EXPECT_EQ(button.OnLButtonUp(15, 25), 0);
  EXPECT_EQ(Fires(), 1);
}

TEST_F(ButtonTest, RectangleBoundsCountAsInside) {
  // Bounds are inclusive: the corner (40, 30) counts as a hit, and one pixel right of it is a
  // miss.
  EXPECT_EQ(button.OnLButtonDown(40, 30), 1);
  EXPECT_EQ(button.OnLButtonDown(41, 30), 0);
}

TEST_F(ButtonTest, LeavingWhileHeldCancelsThePressEvenWhenComingBack) {
  button.OnMouseMove(15, 25);
  EXPECT_EQ(look->GetState(), kButtonLookEnter);
  button.OnLButtonDown(15, 25);
  // Leaving while held turns the look to Cancel and drops the button to normal. A later release,
  // even back inside after re-entering, finds no press and fires nothing.
  button.OnMouseMove(100, 100);
  EXPECT_EQ(look->GetState(), kButtonLookCancel);
  EXPECT_TRUE(button.IsNormal());
  EXPECT_EQ(button.OnLButtonUp(100, 100), 0);
  button.OnMouseMove(15, 25);
  EXPECT_EQ(button.OnLButtonUp(15, 25), 0);
  EXPECT_EQ(Fires(), 0);
}

TEST_F(ButtonTest, HoverLooks) {
  button.OnMouseMove(15, 25);
  EXPECT_EQ(button.IsHover(), 1);
  // The hover look shows the hover picture, its index × 256.
  EXPECT_EQ(look->GetClip().frame, look->GetHoverFrame() * 256);
  button.OnMouseMove(0, 0);
  EXPECT_EQ(button.IsHover(), 0);
  EXPECT_EQ(look->GetState(), kButtonLookLeave);
}

TEST_F(ButtonTest, SpaceAndEnterFireOnceOtherKeysAreIgnored) {
  struct Case {
    uint32_t key;
    int fires;
  } cases[] = {{vk::Space, 1}, {vk::Return, 1}, {'A', 0}, {vk::Escape, 0}};
  for (const Case& c : cases) {
    owner.events.clear();
    // Space and Return each return 1 on both key down and key up and fire once. Other keys return
    // 0. A disabled button refuses Space.
    EXPECT_EQ(button.OnKeyDown(static_cast<int>(c.key)), c.fires);
    EXPECT_EQ(button.OnKeyUp(static_cast<int>(c.key)), c.fires);
    EXPECT_EQ(Fires(), c.fires) << c.key;
    EXPECT_TRUE(button.IsNormal());
  }
  button.Disable();
  EXPECT_EQ(button.OnKeyDown(vk::Space), 0);
}

TEST_F(ButtonTest, AutoRepeatFiresOnFirstFrameThenAfterTheDelaysAndNotOnRelease) {
  struct Case {
    int interval;
    int firstDelay;
    std::vector<int> fireFrames;  // 1-based update numbers within the first 31
  } cases[] = {
      {3, 20, {1, 22, 26, 30}},
      {-1, 20, {1, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
      {2, 0, {1, 2, 5, 8, 11, 14, 17, 20, 23, 26, 29}},
  };
  for (const Case& c : cases) {
    button.SetClickWhenDown(c.interval, c.firstDelay);
    EXPECT_EQ(button.IsClickWhenDown(), 1);
    owner.events.clear();
    button.OnLButtonDown(15, 25);
    std::vector<int> fired;
    for (int frame = 1; frame <= 31; ++frame) {
      const int before = Fires();
      button.Update();
      if (Fires() > before) fired.push_back(frame);
    }
    EXPECT_EQ(fired, c.fireFrames) << c.interval;
    const int before = Fires();
    // Releasing an auto-repeat button adds no extra fire.
    button.OnLButtonUp(15, 25);
    EXPECT_EQ(Fires(), before);
  }
}

TEST_F(ButtonTest, VisualStateTable) {
  struct Case {
    int16_t state;
    int visible;
    int frameOf;  // 0 normal, 1 hover, 2 pressed
    int opacity;
  } cases[] = {
      {kButtonLookShow, 1, 0, 255},  {kButtonLookEnter, 1, 1, 255},   {kButtonLookPressed, 1, 2, 255},
      {kButtonLookLeave, 1, 0, 255}, {kButtonLookPressed, 1, 2, 255}, {kButtonLookCancel, 1, 0, 255},
      {kButtonLookDisabled, 1, 0, 128}, {kButtonLookEnabled, 1, 0, 255}, {kButtonLookHide, 0, 0, 255},
      {kButtonLookBind, 0, 0, 255},  {42, 0, 0, 255},
  };
  GStButtonAnimator a;
  // Normal, hover and pressed pictures are 5, 6 and 7, so the expected frame is (5 + offset) ×
  // 256.
  a.SetClipFrames(nullptr, 5, 6, 7);
  // One animator runs through every row, so each row starts from the clip the previous row left.
  // Hide clears visibility, and neither Bind nor the unknown 42 sets it again, though 42 is still
  // stored as the state.
  for (const Case& c : cases) {
    a.SetState(c.state);
    EXPECT_EQ(a.GetState(), c.state);
    EXPECT_EQ(a.GetClip().visible, c.visible) << c.state;
    EXPECT_EQ(a.GetClip().frame, (5 + c.frameOf) * 256) << c.state;
    EXPECT_EQ(a.GetClip().opacity, c.opacity) << c.state;
  }
}

TEST_F(ButtonTest, AlphaNeverExceedsTheDisabledMaximum) {
  button.Disable();
  // Disabled caps opacity at 128: 200 is held to 128, while 90 goes through. Once enabled again,
  // 200 applies unchanged.
  look->SetAlpha(200);
  EXPECT_EQ(look->GetClip().opacity, 128);
  look->SetAlpha(90);
  EXPECT_EQ(look->GetClip().opacity, 90);
  button.SetEnabled(1);
  look->SetAlpha(200);
  EXPECT_EQ(look->GetClip().opacity, 200);
}

TEST_F(ButtonTest, OwnerWordBlocksStateAndLook) {
  // With owner_ claimed, the button stays normal when asked to press, and the look keeps its
  // previous state.
  look->Claim(&button);
  const int16_t lookBefore = look->GetState();
  button.SetState(kButtonPressed);
  EXPECT_TRUE(button.IsNormal());
  look->SetState(kButtonLookHide);
  EXPECT_EQ(look->GetState(), lookBefore);
}

TEST_F(ButtonTest, StandardLookNeverReportsAppearOrDisappearDone) {
  // Appear shows the look, but the standard look never reports appear or disappear done, so both
  // stay 0.
  button.Appear();
  EXPECT_EQ(look->GetState(), kButtonLookShow);
  EXPECT_EQ(button.IsAppearDone(), 0);
  button.Disappear();
  EXPECT_EQ(button.IsDisappearDone(), 0);
}

TEST_F(ButtonTest, ActivationSendsLooksAndHooksOnce) {
  // Activating twice records a single "activate" hook, and SetNormal deactivates with one
  // "deactivate".
  button.Activate();
  button.Activate();
  EXPECT_EQ(look->GetState(), kButtonLookEnter);
  button.SetNormal();
  EXPECT_FALSE(button.IsActive());
  ASSERT_EQ(hooks.hooks.size(), 2u);
  EXPECT_EQ(hooks.hooks[0], "activate");
  EXPECT_EQ(hooks.hooks[1], "deactivate");
}

class ButtonCfg : public FontControlWorld {};

TEST_F(ButtonCfg, RegistryBuildsAButtonOverThreeConsecutivePictures) {
  // ClickWhenDown = 4 becomes the repeat interval, and the rest of the cfg keys are read onto the
  // button.
  auto node = Cfg(
      "Type = BUTTON\nName = play\nGroup = 2\nDblClick = 1\nOnClick = \"cmClose;cmShowDialog(map.cfg)\"\n"
      "ClickWhenDown = 4\nInitClickWhenDown = 7\nanimator = {\n ID = CURSOR\n pos_x = 40\n pos_y = 50\n}\n");
  std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(node.get(), nullptr));
  ASSERT_NE(control, nullptr);
  auto* button = dynamic_cast<GButton*>(control.get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetName(), WString("play"));
  EXPECT_EQ(button->GetGroupIndex(), 2);
  EXPECT_EQ(button->GetDblClick(), 1);
  EXPECT_EQ(button->GetCommand(), WString("cmClose;cmShowDialog(map.cfg)"));
  EXPECT_EQ(button->GetClickWhenDownInterval(), 4);
  auto* look = dynamic_cast<GStButtonAnimator*>(button->GetAnimator());
  ASSERT_NE(look, nullptr);
  OGraphicsResources* store = globals->GetGraphicsResources();
  // The three looks use consecutive store pictures from the first "CURSOR" index: n, n + 1 and n +
  // 2.
  const int n = store->FindBitmap("CURSOR", 0, -1);
  ASSERT_GE(n, 0);
  EXPECT_EQ(look->GetNormalFrame(), n);
  EXPECT_EQ(look->GetHoverFrame(), n + 1);
  EXPECT_EQ(look->GetPressedFrame(), n + 2);
  EXPECT_EQ(look->GetName(), WString("CURSOR"));
  // The clip stays hidden until the button is shown, and the rectangle takes its width from the
  // hover picture.
  EXPECT_EQ(look->GetClip().visible, 0);
  const OBitmap* over = store->GetBitmap(n + 1);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(look->GetRect().left, 40);
  EXPECT_EQ(look->GetRect().right, 40 + over->width);
  EXPECT_EQ(look->GetClip().x, 40 * 256);
}

TEST_F(ButtonCfg, CentrePositionAndRegion) {
  // NoSuchPicture finds no picture, so size comes from the region 0..19 × 0..9, which is 20 × 10.
  // Centred at (100, 50), its top-left is (90, 45). With no ClickWhenDown key, auto-repeat stays
  // off.
  auto node = Cfg(
      "Type = BUTTON\nanimator = {\n ID = NoSuchPicture\n region_x1 = 0\n region_y1 = 0\n region_x2 = 19\n"
      " region_y2 = 9\n cpos_x = 100\n cpos_y = 50\n}\n");
  std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(node.get(), nullptr));
  ASSERT_NE(control, nullptr);
  auto* look = dynamic_cast<GStButtonAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetRect().left, 90);
  EXPECT_EQ(look->GetRect().top, 45);
  EXPECT_EQ(look->GetClip().x, 90 * 256);
  EXPECT_EQ(look->GetClip().y, 45 * 256);
  EXPECT_EQ(dynamic_cast<GButton*>(control.get())->IsClickWhenDown(), 0);
}

TEST_F(ButtonCfg, DataSetFamilyReadsCapitalisedKeysAndSaves) {
  // The XML reader uses capitalised keys. Reg_x2 = 9 from Pos_x = 5 gives right = 14, and Save
  // writes Class and Pos_x back.
  const std::string xml =
      "<Control Type=\"BUTTON\" Name=\"ok\" Group=\"1\" OnClick=\"cmClose\" ClickWhenDown=\"2\">"
      "<Animator Class=\"GStButtonAnimator\" Pos_x=\"5\" Pos_y=\"6\" Align=\"0\" Reg_x1=\"0\" Reg_y1=\"0\" "
      "Reg_x2=\"9\" Reg_y2=\"9\"/></Control>";
  OXmlDataset file;
  ASSERT_TRUE(file.LoadFromMemory(xml.data(), xml.size(), 0));
  OBaseDataset* node = file.GetFirstChild("Control");
  std::unique_ptr<GBaseControl> control(GButton::CreateFromXml(node, globals));
  EXPECT_EQ(control->GetName(), WString("ok"));
  EXPECT_EQ(control->GetCommand(), WString("cmClose"));
  EXPECT_EQ(control->GetAnimatorClass(), WString("GStButtonAnimator"));
  std::unique_ptr<GCAnimator> look(GStButtonAnimator::CreateFromXml(node->GetFirstChild("Animator"), globals,
                                                                      control.get()));
  EXPECT_EQ(look->GetRect().left, 5);
  EXPECT_EQ(look->GetRect().right, 14);
  OXmlDataset out;
  ASSERT_TRUE(out.LoadFromMemory("<Root/>", 7, 0));
  OBaseDataset* saved = static_cast<OXmlDataset*>(out.GetFirstChild("Root"))->AddChild("Animator");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(look->Save(saved), 1);
  EXPECT_EQ(saved->GetS("Class", "").ToUTF8(), "GStButtonAnimator");
  EXPECT_EQ(saved->GetI("Pos_x", 0), 5);
}

TEST_F(ButtonCfg, AnimatorDrawsOnTheDialogEngine) {
  std::unique_ptr<GDialog> dialog(MakeDialog("test"));
  auto node = Cfg("Type = BUTTON\nanimator = {\n ID = CURSOR\n pos_x = 40\n pos_y = 50\n}\n");
  std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(node.get(), nullptr));
  ASSERT_NE(control, nullptr);
  GCAnimator* look = control->GetAnimator();
  // The clips go onto the dialog first. After SetNormal, DrawDirty reports a dirty rectangle
  // covering x 40..41. Moving to (41, 51) hovers and dirties again, and the clips are removed
  // while both dialog and control still exist.
  look->AddClips(dialog.get());
  control->SetNormal();
  ORect dirty;
  ASSERT_EQ(dialog->DrawDirty(dirty, 0, 0), 1);
  EXPECT_LE(dirty.left, 40);
  EXPECT_GE(dirty.right, 41);
  control->OnMouseMove(41, 51);
  ORect again;
  EXPECT_EQ(dialog->DrawDirty(again, 0, 0), 1);  // the mouse-over picture is drawn
  look->RemoveClips(dialog.get());
}

}  // namespace

namespace {

// Positions keep the animator's 16-bit width, so the clip never overflows.
TEST(ButtonPosition, OutOfRangePositionWrapsToSixteenBits) {
  GStButtonAnimator look;
  // 70000 wraps to 4464 (70000 − 65536), and -70000 wraps to -4464. The clip then holds those
  // values × 256.
  look.SetPos(70000, -70000);
  EXPECT_EQ(look.GetPos().x, static_cast<int16_t>(70000));
  EXPECT_EQ(look.GetClip().x, static_cast<int16_t>(70000) * 256);
  EXPECT_EQ(look.GetClip().y, static_cast<int16_t>(-70000) * 256);
}

}  // namespace
