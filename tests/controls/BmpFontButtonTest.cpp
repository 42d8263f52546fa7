/*
 * Tests a button animator that draws a bitmap-font caption over the store's "CURSOR" pictures.
 * SetUp loads the font config and registers the control classes, and each test then builds a
 * button from cfg text through the class registry. Top-level animator keys describe the normal
 * look, while ActivState and PressState blocks override it for mouse-over and pressed. Make leaves
 * the animator in look as a side effect, so tests assert look is non-null before touching Caption.
 * Positions are given in pixels, and caption and clip coordinates come back multiplied by 256.
 */
#include <gtest/gtest.h>

#include "../gui/DialogTestSupport.h"
#include "ControlsTestSupport.h"
#include "controls/ControlRegistrations.h"
#include "controls/ControlRegistrationsK.h"
#include "controls/GButton.h"
#include "controls/GStBmpFontButtonAnimator.h"
#include "engine/GString.h"
#include "gui/GBmpFontManager.h"
#include "gui/GClassRegistry.h"

namespace {

class BmpFontButtonTest : public GuiWorld {
 protected:
  void SetUp() override {
    GuiWorld::SetUp();
    // Fonts must be loaded before any control is built, because the cfg picks the caption's font
    // by Fontname.
    ASSERT_TRUE(globals->GetBmpFontManager()->LoadConfig(WString("fonts.xml"), globals,
                                                         WString("800x600/INTERFACE/")));
    RegisterControlClasses();
    RegisterControlClassesK();
  }
  // A button over the store's "CURSOR" pictures with the given animator keys.
  std::unique_ptr<GBaseControl> Make(const std::string& keys) {
    CfgNode node;
    EXPECT_TRUE(ParseCfg(node, "Type = BUTTON\nanimator = {\n class = GStBmpFontButtonAnimator\n ID = CURSOR\n" +
                                   keys + "}\n"));
    std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
    // This is nullptr when the registry builds nothing or the animator is another class.
    look = control ? dynamic_cast<GStBmpFontButtonAnimator*>(control->GetAnimator()) : nullptr;
    return control;
  }
  // Dereferences look, so it is valid only after the test checked look.
  GString* Caption() const { return look->GetCaption(); }
  GBmpFont* Font(const char* name) const { return globals->GetBmpFontManager()->GetFont(WString(name)); }

  GStBmpFontButtonAnimator* look = nullptr;
};

}  // namespace

TEST_F(BmpFontButtonTest, TopLevelBlockOnlyKeepsTheNormalLookEverywhere) {
  // Caption sits at (pos + text offset) × 256: x is (100 + 4) × 256 and y is (50 + 5) × 256.
  auto button = Make(" Fontname = Score20\n Color = 0x102030\n text_x = 4\n text_y = 5\n pos_x = 100\n pos_y = 50\n"
                     " Caption = 12\n");
  ASSERT_NE(look, nullptr);
  ASSERT_NE(Caption(), nullptr);
  EXPECT_EQ(Caption()->GetText(), WString("12"));
  EXPECT_EQ(Caption()->GetFont(), Font("Score20"));
  EXPECT_EQ(Caption()->GetPosition().x, (100 + 4) * 256);
  EXPECT_EQ(Caption()->GetPosition().y, (50 + 5) * 256);
  // Without ActivState or PressState blocks, the hover and pressed blocks hold no font, so those
  // looks keep the normal font and colour.
  EXPECT_EQ(look->GetBlock(1).font, nullptr);
  EXPECT_EQ(look->GetBlock(2).font, nullptr);
  button->SetNormal();
  EXPECT_EQ(Caption()->GetColor(), 0x102030u);  // the first look that applies a block sets the colour
  look->SetState(kButtonLookEnter);
  EXPECT_EQ(look->GetClip().frame, look->GetHoverFrame() * 256);
  look->SetState(kButtonLookPressed);
  EXPECT_EQ(look->GetClip().frame, look->GetPressedFrame() * 256);
  EXPECT_EQ(Caption()->GetFont(), Font("Score20"));
  EXPECT_EQ(Caption()->GetColor(), 0x102030u);
}

TEST_F(BmpFontButtonTest, MouseOverLookWithOnlyAColourChangesOnlyTheColour) {
  // With Translate = 1, the leading '~' is dropped from the shown text. The ActivState block gives
  // only a colour, so entering changes the colour but not the font, and leaving restores 0x111111.
  auto button = Make(" Fontname = Title24\n Color = 0x111111\n Caption = '~Play'\n Translate = 1\n"
                     " ActivState = {\n  Color = 0x222222\n }\n");
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(Caption()->GetText(), WString("Play"));
  look->SetState(kButtonLookEnter);
  EXPECT_EQ(Caption()->GetColor(), 0x222222u);
  EXPECT_EQ(Caption()->GetFont(), Font("Title24"));
  look->SetState(kButtonLookLeave);
  EXPECT_EQ(Caption()->GetColor(), 0x111111u);
}

TEST_F(BmpFontButtonTest, DisabledButtonRefusesBrighterAlpha) {
  auto button = Make(" Fontname = Normal16\n Caption = Go\n");
  ASSERT_NE(look, nullptr);
  // The disabled look caps opacity at 128 for both picture and caption. SetAlpha above the cap
  // keeps 128, and below it applies as given. Enabling returns both to 255.
  look->SetState(kButtonLookDisabled);
  EXPECT_EQ(look->GetClip().opacity, 128);
  EXPECT_EQ(Caption()->GetOpacity(), 128);
  look->SetAlpha(200);
  EXPECT_EQ(look->GetClip().opacity, 128);
  EXPECT_EQ(Caption()->GetOpacity(), 128);
  look->SetAlpha(90);
  EXPECT_EQ(look->GetClip().opacity, 90);
  EXPECT_EQ(Caption()->GetOpacity(), 90);
  look->SetState(kButtonLookEnabled);
  EXPECT_EQ(look->GetClip().opacity, 255);
  EXPECT_EQ(Caption()->GetOpacity(), 255);
}

TEST_F(BmpFontButtonTest, CentredButtonPlacesTheCaptionFromTheCentredCorner) {
  // cpos_x/cpos_y are taken as the centre. The picture's top-left ends up left of 200, and the
  // caption is offset from that corner.
  auto button = Make(" Fontname = Normal16\n Caption = Go\n text_x = 3\n cpos_x = 200\n cpos_y = 100\n");
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(Caption()->GetPosition().x, (look->GetPos().x + 3) * 256);
  EXPECT_EQ(Caption()->GetPosition().y, look->GetPos().y * 256);
  EXPECT_LT(look->GetPos().x, 200);
}

TEST_F(BmpFontButtonTest, MovingAPressedButtonUsesTheNormalOffset) {
  auto button = Make(" Fontname = Normal16\n Caption = Go\n text_x = 1\n PressState = {\n  text_x = 9\n }\n");
  ASSERT_NE(look, nullptr);
  // PressState's text_x = 9 puts the caption at 9 × 256 while the button is still at x 0. After
  // SetPos, the caption uses the top-level offset 1 even though the look is still pressed.
  look->SetState(kButtonLookPressed);
  EXPECT_EQ(Caption()->GetPosition().x, 9 * 256);
  look->SetPos(50, 60);
  EXPECT_EQ(Caption()->GetPosition().x, (50 + 1) * 256);
  EXPECT_EQ(Caption()->GetPosition().y, 60 * 256);
}

TEST_F(BmpFontButtonTest, CaptionKeepsItsCapacityAndHidesWithThePicture) {
  auto button = Make(" Fontname = Normal16\n Translate = 0\n Caption = 'fifteen letters'\n");
  ASSERT_NE(look, nullptr);
  // The caption holds 10 glyphs. The full 15-letter text stays in GetCaptionText while only 10
  // glyphs are used.
  EXPECT_EQ(Caption()->GetGlyphCapacity(), 10);
  EXPECT_EQ(look->GetCaptionText(), WString("fifteen letters"));
  EXPECT_EQ(Caption()->GetGlyphsUsed(), 10);
  look->SetState(kButtonLookShow);
  EXPECT_TRUE(Caption()->IsVisible());
  // Hide hides the caption together with the picture clip.
  look->SetState(kButtonLookHide);
  EXPECT_FALSE(Caption()->IsVisible());
  EXPECT_EQ(look->GetClip().visible, 0);
}
