/*
 * Tests for the number slider, which is built from cfg text through the class registry and finds
 * its less button, more button and value label only as children named btnLess, btnMore and
 * lblValue. Make assembles that text around the keys each test passes and keeps the result in
 * `made`, so each new control replaces and destroys the one before it. Click sends a left-button
 * press and release at one point. The cases cover stepping with the buttons, clamping at the
 * maximum, default settings, a value near 32767, hit testing with and without UseRect, and a
 * slider with no value label.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OldControlsTestSupport.h"
#include "controls/ControlRegistrations.h"
#include "controls/ControlRegistrationsK.h"
#include "controls/GTextLabel.h"
#include "gui/GBmpFontManager.h"
#include "controls/ControlRegistrationsL.h"
#include "controls/GNumberSlider.h"
#include "gui/GClassRegistry.h"

namespace {

// Check boxes stand in for the buttons and the label: the slider knows its
// children only by name.
std::string Child(int n, const char* name, int x) {
  // One checkbox child whose animator uses the NUMPIC picture over a 20 by 20 region (0..19)
  // placed at pos_x; for example, Child(1, "btnMore", 100) covers x 100 to 119.
  return "control" + std::to_string(n) + " = {\n Type = CHECKBOX\n Name = " + name +
         "\n animator = {\n  ID = NUMPIC\n  region_x2 = 19\n  region_y2 = 19\n  pos_x = " + std::to_string(x) +
         "\n }\n}\n";
}

class NumberSliderWorld : public ControlWorld {
 protected:
  void SetUp() override {
    ControlWorld::SetUp();
    RegisterControlClassesK();
    RegisterControlClassesL();
    // Only the first picture is named NUMPIC, the ID that every child's animator looks up.
    for (int i = 0; i < 6; ++i) AddPicture(20, 20, 0x202020, i == 0 ? "NUMPIC" : "");
  }
  void TearDown() override {
    // The control is released first, while the world it was built in still exists.
    made.reset();
    ControlWorld::TearDown();
  }

  GNumberSlider* Make(const std::string& keys, bool withLabel = true) {
    std::string text = "Type = 'NUM SLIDER'\nName = n\n" + keys + Child(0, "btnLess", 0) + Child(1, "btnMore", 100) +
                       (withLabel ? Child(2, "lblValue", 50) : "");
    CfgNode node;
    EXPECT_TRUE(node.ParseBuffer(text.data(), text.size()));
    // Replacing `made` destroys the previous control, so any pointer an earlier Make returned is
    // no longer valid.
    made.reset(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
    // Null if the registry built something other than a GNumberSlider.
    return dynamic_cast<GNumberSlider*>(made.get());
  }

  static void Click(GBaseControl* c, int x) {
    c->OnLButtonDown(x, 5);
    c->OnLButtonUp(x, 5);
  }

  std::unique_ptr<GBaseControl> made;
};

}  // namespace

TEST_F(NumberSliderWorld, StartsAtItsValueWithTheLowerButtonDisabled) {
  GNumberSlider* s = Make("Min = 0\nMax = 100\nStep = 10\nValue = 0\n");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetValueText(), "0");
  s->SetNormal();
  EXPECT_EQ(s->GetLessButton()->IsDisabled(), 1);
  EXPECT_EQ(s->GetMoreButton()->IsDisabled(), 0);
  EXPECT_EQ(s->GetCaptionLabel(), nullptr);
  // x 105 falls on btnMore (100..119), so the value goes from 0 up one step of 10.
  Click(s, 105);
  EXPECT_EQ(s->GetValue(), 10);
  EXPECT_EQ(s->GetValueText(), "10");
  EXPECT_EQ(s->GetLessButton()->IsDisabled(), 0);
}

TEST_F(NumberSliderWorld, StepPastTheMaximumIsClamped) {
  GNumberSlider* s = Make("Min = 0\nMax = 100\nStep = 10\nValue = 95\n");
  s->SetNormal();
  // 95 + 10 = 105 is past Max, so the value is clamped to 100.
  Click(s, 105);
  EXPECT_EQ(s->GetValue(), 100);
  EXPECT_EQ(s->GetValueText(), "100");
  EXPECT_EQ(s->GetMoreButton()->IsDisabled(), 0);  // the clamping pass leaves the buttons
  s->UpdateButtons();
  EXPECT_EQ(s->GetMoreButton()->IsDisabled(), 1);
}

TEST_F(NumberSliderWorld, DefaultsAndEmptyRange) {
  // With no keys, the range and step fall back to 0, 100 and 10.
  GNumberSlider* s = Make("");
  EXPECT_EQ(s->GetMinimum(), 0);
  EXPECT_EQ(s->GetMaximum(), 100);
  EXPECT_EQ(s->GetStep(), 10);
  // This second Make destroys `s`; with Min and Max both 5, only the more button is disabled.
  GNumberSlider* flat = Make("Min = 5\nMax = 5\nValue = 5\n");
  flat->SetNormal();
  EXPECT_EQ(flat->GetMoreButton()->IsDisabled(), 1);
  EXPECT_EQ(flat->GetLessButton()->IsDisabled(), 0);
}

TEST_F(NumberSliderWorld, ValueNearTheTopOfSixteenBitsDoesNotWrap) {
  // 32760 + 100 = 32860 does not fit in 16 bits; the value must be clamped to Max instead of
  // wrapping around to a negative number.
  GNumberSlider* s = Make("Min = 0\nMax = 32767\nStep = 100\nValue = 32760\n");
  s->SetValue(s->GetValue() + 100);
  EXPECT_EQ(s->GetValue(), 32767);
}

TEST_F(NumberSliderWorld, UseRectHitsTheWholeRectangle) {
  GNumberSlider* children = Make("");
  // Without UseRect only the children count: x 75 lies past the label (50..69) and before btnMore,
  // so it misses, while x 5 is on btnLess.
  EXPECT_EQ(children->HitTest(75, 5), 0);
  EXPECT_EQ(children->HitTest(5, 5), 1);
  // With UseRect the region counts inclusively: (119, 19) is a hit and x 120 is one pixel outside.
  GNumberSlider* rect = Make("UseRect = 7\nregion_x1 = 0\nregion_y1 = 0\nregion_x2 = 119\nregion_y2 = 19\n");
  EXPECT_EQ(rect->HitTest(75, 5), 1);
  EXPECT_EQ(rect->HitTest(119, 19), 1);
  EXPECT_EQ(rect->HitTest(120, 5), 0);
}

TEST_F(NumberSliderWorld, WithoutAValueLabelTheValueIsOnlyStored) {
  // Without an lblValue child the value is still kept, but no text is shown.
  GNumberSlider* s = Make("Value = 30\n", false);
  EXPECT_EQ(s->GetValue(), 30);
  EXPECT_EQ(s->GetValueText(), "");
}

TEST_F(NumberSliderWorld, ValueLabelShowsTheNumber) {
  // The font config and the base control classes are needed so that the 'TEXT LABEL' type and the
  // Score20 font named below can be resolved.
  ASSERT_TRUE(globals->GetBmpFontManager()->LoadConfig(WString("fonts.xml"), globals, globals->GetResourcePath()));
  RegisterControlClasses();
  const std::string label =
      "control2 = {\n Type = 'TEXT LABEL'\n Name = lblValue\n animator = {\n  class = GStBmpTextLabelAnimator\n"
      "  Fontname = Score20\n }\n}\n";
  std::string text = "Type = 'NUM SLIDER'\nMin = 0\nMax = 50\nValue = 35\n" + Child(0, "btnLess", 0) +
                     Child(1, "btnMore", 100) + label;
  CfgNode node;
  ASSERT_TRUE(node.ParseBuffer(text.data(), text.size()));
  made.reset(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
  auto* s = dynamic_cast<GNumberSlider*>(made.get());
  ASSERT_NE(s, nullptr);
  auto* shown = dynamic_cast<GTextLabel*>(s->GetValueLabel());
  ASSERT_NE(shown, nullptr);
  // 40 lies inside 0..50, so the label shows it unchanged.
  s->SetValue(40);
  EXPECT_EQ(shown->GetText(), "40");
}
