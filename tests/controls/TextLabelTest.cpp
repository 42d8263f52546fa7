/*
 * Tests for the text label control and its two looks, an old-font bitmap look and a bitmap-font
 * string look. The fixture adds one old font and makes it current, then builds each control from
 * config text through the class registry. The control tests check that the label ignores input and
 * passes visibility and enablement to its look. The look tests cover bitmap sizing, states,
 * drawing on a dialog, reading keys, defaults and failures, and a save that reloads through the
 * data-set loader.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FontControlTestSupport.h"
#include "app/Alert.h"
#include "controls/GTextLabel.h"
#include "engine/GBmpFont.h"
#include "engine/GOldFont.h"
#include "engine/GString.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GDialog.h"
#include "gui/GOldFontManager.h"

namespace {

class TextLabelTest : public FontControlWorld {
 protected:
  void SetUp() override {
    FontControlWorld::SetUp();
    GOldFontManager* fonts = globals->GetOldFontManager();
    ASSERT_EQ(fonts->AddFont(CString("ArialBlack20"), "ArialBlack20", 10, 127, 32), 1);
    // The font just added has index GetCount() - 1, so OldFont() returns it and every expected
    // width below is measured with the same font the look used.
    fonts->SetCurrentFont(fonts->GetCount() - 1);
  }
  std::unique_ptr<GBaseControl> Make(const std::string& text) {
    auto node = Cfg(text);
    // The parsed node is held in `node` until the registry has built the control from it; the
    // caller owns the returned control.
    return std::unique_ptr<GBaseControl>(GClassRegistry::Instance().CreateControlFromCfg(node.get(), nullptr));
  }
  GOldFont* OldFont() { return globals->GetOldFontManager()->GetCurrentFont(); }
};

TEST_F(TextLabelTest, ControlTakesNoInputAndForwardsItsLooks) {
  auto control = Make("Type = \"TEXT LABEL\"\nName = title\nanimator = {\n Caption = Hello\n pos_x = 5\n}\n");
  ASSERT_NE(control, nullptr);
  auto* label = dynamic_cast<GTextLabel*>(control.get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetClassId(), WString("GTextLabel"));
  EXPECT_EQ(label->GetName(), WString("title"));
  EXPECT_EQ(label->AcceptsInput(), 0);
  ASSERT_NE(dynamic_cast<GStTextLabelAnimator*>(label->GetAnimator()), nullptr);  // the default look
  EXPECT_EQ(Utf8(label->GetText()), "Hello");
  label->SetNormal();
  EXPECT_TRUE(label->IsNormal());
  // The look is first put into the "show too" state, so the Show state expected next can only come
  // from SetVisible.
  label->SetAnimatorState(kPassiveLookShowToo);
  label->SetVisible(1);  // already visible: the look is still told
  EXPECT_EQ(label->GetAnimator()->GetState(), kPassiveLookShow);
  label->Disable();
  EXPECT_EQ(label->GetAnimator()->GetState(), kPassiveLookDisabled);
  // Press and SetState do nothing on a label: it stays unpressed and its own state stays -1.
  label->Press();
  label->SetState(2);
  EXPECT_EQ(label->IsPressed(), 0);
  EXPECT_EQ(label->GetState(), -1);
  EXPECT_EQ(label->IsAppearDone(), 0);  // the standard looks always have a frame left
}

TEST_F(TextLabelTest, OldFontBitmapOnlyGrows) {
  auto control = Make("Type = \"TEXT LABEL\"\nanimator = {\n Caption = Hi\n pos_x = 7\n pos_y = 8\n}\n");
  auto* look = dynamic_cast<GStTextLabelAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetBitmapWidth(), OldFont()->GetTextWidth("Hi"));
  EXPECT_EQ(look->GetBitmapHeight(), OldFont()->GetLineHeight());
  // Positions are kept in 1/256 units: pos_x 7 becomes 7 * 256 = 1792.
  EXPECT_EQ(look->GetClip()->x, 7 * 256);
  const int wide = OldFont()->GetTextWidth("Hello there");
  look->SetText(WString("Hello there"));
  EXPECT_EQ(look->GetBitmapWidth(), wide);
  // A shorter text keeps the wider bitmap, so the width stays at the "Hello there" measure.
  look->SetText(WString("Hi"));
  EXPECT_EQ(look->GetBitmapWidth(), wide);
  EXPECT_EQ(Utf8(look->GetText()), "Hi");
  const OBitmap* bitmap = globals->GetGraphicsResources()->GetBitmap(look->GetClip()->FrameIndex());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->width, wide);
  // The right part, where the longer text was, is cleared to transparent.
  const uint8_t* mask = bitmap->GetAlpha();
  ASSERT_NE(mask, nullptr);
  // The mask is row-major, so row y's last pixel sits at y * width + wide - 1.
  for (int y = 0; y < bitmap->height; ++y) EXPECT_EQ(mask[y * bitmap->width + wide - 1], 255);
}

// A region in the config fixes the bitmap box and its place in place of the text's measure and
// pos_x.
TEST_F(TextLabelTest, FixedBoxSizesAndPlacesTheBitmap) {
  struct Case {
    const char* region;
    int width, height, x;
  } cases[] = {
      {" region_x1 = 10\n region_y1 = 10\n region_x2 = 129\n region_y2 = 39\n", 120, 30, 10},
      {" region_x1 = 10\n region_y1 = 10\n region_x2 = 10\n region_y2 = 39\n", -1, -1, 3},
  };
  for (const Case& c : cases) {
    auto control =
        Make(std::string("Type = \"TEXT LABEL\"\nanimator = {\n Caption = Hi\n pos_x = 3\n") + c.region + "}\n");
    auto* look = dynamic_cast<GStTextLabelAnimator*>(control->GetAnimator());
    ASSERT_NE(look, nullptr);
    const int width = c.width < 0 ? OldFont()->GetTextWidth("Hi") : c.width;
    const int height = c.height < 0 ? OldFont()->GetLineHeight() : c.height;
    EXPECT_EQ(look->GetBitmapWidth(), width);
    EXPECT_EQ(look->GetBitmapHeight(), height);
    EXPECT_EQ(look->GetClip()->x, c.x * 256);
  }
}

TEST_F(TextLabelTest, OldFontLookStatesAndSaveRefusal) {
  auto control = Make("Type = \"TEXT LABEL\"\nanimator = {\n Caption = Hi\n}\n");
  auto* look = dynamic_cast<GStTextLabelAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetClip()->visible, 0);
  look->SetState(kPassiveLookShow);
  EXPECT_EQ(look->GetClip()->visible, 1);
  look->SetState(kPassiveLookDisabled);
  // Disabled draws the clip at half opacity (128). Enabled restores it to 255.
  EXPECT_EQ(look->GetClip()->opacity, 128);
  look->SetState(kPassiveLookEnabled);
  EXPECT_EQ(look->GetClip()->opacity, 255);
  look->SetState(kPassiveLookHide);
  EXPECT_EQ(look->GetClip()->visible, 0);
  std::vector<std::string> alerts;
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  EXPECT_EQ(look->Save(nullptr), 0);
  // The hook captures `alerts` by reference, so it is cleared before any ASSERT can return and
  // leave it pointing at a dead vector.
  SetAlertHook(nullptr);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("GStTextLabelAnimator"), std::string::npos);
}

TEST_F(TextLabelTest, OldFontLookDrawsOnTheDialogEngine) {
  std::unique_ptr<GDialog> dialog(MakeDialog("test"));
  auto control = Make("Type = \"TEXT LABEL\"\nanimator = {\n Caption = Hi\n pos_x = 30\n pos_y = 40\n}\n");
  control->GetAnimator()->AddClips(dialog.get());
  control->SetNormal();
  ORect dirty;
  // DrawDirty reports a redraw, and the dirty rectangle must cover the label placed at (30, 40).
  ASSERT_EQ(dialog->DrawDirty(dirty, 0, 0), 1);
  EXPECT_LE(dirty.left, 30);
  EXPECT_GE(dirty.bottom, 41);
  auto* label = dynamic_cast<GTextLabel*>(control.get());
  label->SetText(WString("Hi"));  // same size, new pixels: still redrawn
  ORect again;
  EXPECT_EQ(dialog->DrawDirty(again, 0, 0), 1);
  // The clips are taken off the dialog while both objects still exist.
  control->GetAnimator()->RemoveClips(dialog.get());
}

TEST_F(TextLabelTest, BitmapFontLookReadsItsKeys) {
  auto control = Make(
      "Type = \"TEXT LABEL\"\nanimator = {\n class = GStBmpTextLabelAnimator\n Fontname = Title24\n"
      " Caption = \"~Play\"\n pos_x = 10\n pos_y = 20\n width = 100\n height = 30\n Color0 = 255\n"
      " Distance = 4\n MaxTextLength = 12\n}\n");
  ASSERT_NE(control, nullptr);
  auto* look = dynamic_cast<GStBmpTextLabelAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetFont(), Font("Title24"));
  // The caption's leading '~' does not reach the stored text.
  EXPECT_EQ(Utf8(look->GetText()), "Play");
  EXPECT_EQ(look->GetRect().left, 10);
  // bottom = pos_y + height - 1 = 20 + 30 - 1 = 49.
  EXPECT_EQ(look->GetRect().bottom, 49);
  GString* s = look->GetString();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetColor(), 255u);
  EXPECT_EQ(s->GetLayout().distance, 4);
  EXPECT_EQ(s->GetLayout().spaceSize, 10);
  // MaxTextLength sets how many glyphs the string can hold.
  EXPECT_EQ(s->GetGlyphCapacity(), 12);
  EXPECT_EQ(s->GetPosition().x, 10 * 256);
  // Translation with the label's own flag.
  auto* label = dynamic_cast<GTextLabel*>(control.get());
  label->SetText(WString("Play"));
  // With translation on, which is the default here, SetText stores the translated caption.
  EXPECT_EQ(Utf8(label->GetText()), "Spielen");
  look->SetTranslate(0);
  label->SetText(WString("Play"));
  EXPECT_EQ(Utf8(label->GetText()), "Play");
  // Centring moves neither the text nor the rectangle.
  look->SetCenterPos(300, 300);
  EXPECT_EQ(s->GetPosition().x, 10 * 256);
  EXPECT_EQ(look->GetRect().left, 10);
  // Looks 0/2 hide, 1/5 show, 3/4 change nothing.
  look->SetState(kPassiveLookShowToo);
  EXPECT_TRUE(s->IsVisible());
  look->SetState(kPassiveLookDisabled);
  EXPECT_TRUE(s->IsVisible());
  look->SetState(kPassiveLookHide);
  EXPECT_FALSE(s->IsVisible());
}

TEST_F(TextLabelTest, BitmapFontLookDefaultsAndFailures) {
  auto node = Cfg("Caption = Hello\n");
  GStBmpTextLabelAnimator look;
  // With no Fontname or MaxTextLength, the look takes the manager's current font and a capacity of
  // 30 glyphs.
  ASSERT_EQ(look.LoadCfg(node.get(), globals, globals->GetBmpFontManager(), nullptr), 1);
  EXPECT_EQ(look.GetFont(), CurrentFont());
  EXPECT_EQ(look.GetString()->GetGlyphCapacity(), 30);
  EXPECT_EQ(look.GetRect().right, 0);  // no size given
  GStBmpTextLabelAnimator without;
  // Loading fails without a font manager, and no string is made.
  EXPECT_EQ(without.LoadCfg(node.get(), globals, nullptr, nullptr), 0);
  EXPECT_EQ(without.GetString(), nullptr);
  GBmpFontManager empty(globals->GetGraphicsResources());
  // A manager with no fonts also makes the load fail.
  EXPECT_EQ(without.LoadCfg(node.get(), globals, &empty, nullptr), 0);
  // A handed-over font wins over "Fontname".
  auto named = Cfg("Fontname = Title24\nCaption = x\n");
  GStBmpTextLabelAnimator column;
  ASSERT_EQ(column.LoadCfg(named.get(), globals, globals->GetBmpFontManager(), Font("Score20")), 1);
  EXPECT_EQ(column.GetFont(), Font("Score20"));
}

TEST_F(TextLabelTest, BitmapFontLookSavesItsKeys) {
  auto node = Cfg("Fontname = Score20\nCaption = 12\npos_x = 4\nColor0 = 0xABC\nWChar = 9\n");
  GStBmpTextLabelAnimator look;
  ASSERT_EQ(look.LoadCfg(node.get(), globals, globals->GetBmpFontManager(), nullptr), 1);
  OXmlDataset out;
  // 7 is the length of "<Root/>".
  ASSERT_TRUE(out.LoadFromMemory("<Root/>", 7, 0));
  OBaseDataset* saved = static_cast<OXmlDataset*>(out.GetFirstChild("Root"))->AddChild("Animator");
  ASSERT_EQ(look.Save(saved), 1);
  EXPECT_EQ(Utf8(saved->GetS("Class", "")), "GStBmpTextLabelAnimator");
  EXPECT_EQ(Utf8(saved->GetS("Fontname", "")), "Score20");
  // Color0 is read from the config but saved under "Color", keeping its hexadecimal text.
  EXPECT_EQ(Utf8(saved->GetS("Color", "")), "0xABC");
  EXPECT_EQ(Utf8(saved->GetS("Caption", "")), "12");
  EXPECT_EQ(saved->GetI("WChar", 0), 9);
  // pos_x is saved under the key "Pos_x".
  EXPECT_EQ(saved->GetI("Pos_x", 0), 4);
  // The data-set family reads it back.
  GStBmpTextLabelAnimator again;
  ASSERT_EQ(again.LoadDataSet(saved, globals), 1);
  EXPECT_EQ(again.GetFont(), Font("Score20"));
  EXPECT_EQ(again.GetString()->GetColor(), 0xABCu);
  // The saved WChar comes back as the layout's character width.
  EXPECT_EQ(again.GetString()->GetLayout().charWidth, 9);
}

}  // namespace
