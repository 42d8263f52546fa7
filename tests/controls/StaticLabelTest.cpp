#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FontControlTestSupport.h"
#include "controls/GStaticLabel.h"
#include "controls/GTextLabel.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GDialog.h"

namespace {

class StaticLabelTest : public FontControlWorld {
 protected:
  std::unique_ptr<GBaseControl> Make(const std::string& text) {
    auto node = Cfg(text);
    return std::unique_ptr<GBaseControl>(GClassRegistry::Instance().CreateControlFromCfg(node.get(), nullptr));
  }
  OGraphicsResources* Store() { return globals->GetGraphicsResources(); }
};

TEST_F(StaticLabelTest, LabelBindsItsPictureAndFollowsItsStates) {
  auto control = Make("Type = \"STATIC LABEL\"\nName = logo\nGroup = 4\nanimator = {\n ID = CURSOR\n pos_x = 12\n"
                      " pos_y = 14\n}\n");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetClassId(), WString("GStaticLabel"));
  EXPECT_EQ(control->GetGroupIndex(), 4);
  EXPECT_EQ(control->AcceptsInput(), 0);
  auto* look = dynamic_cast<GStStaticLabelAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  const int n = Store()->FindBitmap("CURSOR", 0, -1);
  const OBitmap* picture = Store()->GetBitmap(n);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(look->GetClip()->frame, n * 256);
  EXPECT_EQ(look->GetName(), WString("CURSOR"));
  EXPECT_EQ(look->GetRect().left, 12);
  EXPECT_EQ(look->GetRect().right, 12 + picture->width);
  EXPECT_EQ(look->GetClip()->x, 12 * 256);
  if (picture->GetAlpha()) {
    EXPECT_EQ(look->GetClip()->kind, kKindMaskedAlpha);  // blended
  }
  EXPECT_EQ(look->GetClip()->visible, 0);
  control->SetNormal();
  EXPECT_EQ(look->GetClip()->visible, 1);
  EXPECT_FALSE(control->IsDisabled());
  control->Disable();
  EXPECT_TRUE(control->IsDisabled());
  EXPECT_EQ(look->GetClip()->opacity, 128);
  control->SetNormal();
  EXPECT_EQ(look->GetClip()->opacity, 255);
  control->Press();
  EXPECT_EQ(control->IsPressed(), 0);
  control->Disappear();
  EXPECT_EQ(look->GetClip()->visible, 0);
  EXPECT_EQ(control->IsDisappearDone(), 0);
}

TEST_F(StaticLabelTest, LabelCentredPositionAnchorsTheClipAtItsCentre) {
  auto control = Make("Type = \"STATIC LABEL\"\nanimator = {\n ID = CURSOR\n cpos_x = 100\n cpos_y = 80\n}\n");
  auto* look = dynamic_cast<GStStaticLabelAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetClip()->x, 100 * 256);
  EXPECT_EQ(look->GetClip()->y, 80 * 256);
  EXPECT_NE(look->GetClip()->anchor, 0);
  const ORect r = look->GetRect();
  EXPECT_EQ(r.left, 100 - (r.right - r.left + 1) / 2);
}

TEST_F(StaticLabelTest, ImageNumberFromTheIdText) {
  struct Case {
    const char* text;
    int number;
  } cases[] = {{"3", 3}, {"4,2", 4}, {"-1", -1}, {"", -1}, {"12;7", 12}, {"99999999999", 0x7fffffff}};
  for (const Case& c : cases) EXPECT_EQ(ChooseImageNumber(c.text, nullptr), c.number) << c.text;
  EXPECT_EQ(ChooseImageNumber(nullptr, nullptr), 65535);
  uint32_t state = 1;
  const int picked = ChooseImageNumber("5,6", &state);
  EXPECT_EQ(state, 1u * 1103515245u + 12345u);
  EXPECT_EQ(picked, ((state >> 16) & 0x7fff) % 2 == 0 ? 5 : 6);
}

TEST_F(StaticLabelTest, BackgroundLoadsEachPackForm) {
  struct Case {
    int number;
    int16_t kind;
    uint8_t clipKind;
  } cases[] = {{0, kBackgroundFromPack, kKindMaskedAlpha},
               {2, kBackgroundFromCompactJpeg, OClip().kind},
               {77, kBackgroundNotLoaded, OClip().kind}};
  for (const Case& c : cases) {
    GStBackgroundAnimator look;
    look.SetPos(5, 6);
    EXPECT_EQ(look.BindImage(Store(), c.number, "800x600"), c.kind != kBackgroundNotLoaded);
    EXPECT_EQ(look.GetLoadKind(), c.kind) << c.number;
    EXPECT_EQ(look.GetClip()->kind, c.clipKind) << c.number;
    EXPECT_EQ(look.GetClip()->visible, 0);
    if (c.kind != kBackgroundNotLoaded) {
      EXPECT_EQ(look.GetClip()->frame, (Store()->GetStoredCount() + look.GetSlot()) * 256);
      EXPECT_EQ(look.GetRect().left, 5);
      EXPECT_EQ(look.GetRect().right, 5 + 800 - 1);
      look.SetState(kPassiveLookShow);
      EXPECT_EQ(look.GetClip()->visible, 1);
    } else {
      EXPECT_EQ(look.GetSlot(), 65535);
    }
  }
}

TEST_F(StaticLabelTest, BackgroundGivesItsSlotBack) {
  int slot = -1;
  {
    GStBackgroundAnimator look;
    ASSERT_TRUE(look.BindImage(Store(), 0, "800x600"));
    slot = look.GetSlot();
    ASSERT_NE(Store()->GetSlotTable()->GetSlot(slot), nullptr);
  }
  EXPECT_EQ(Store()->GetSlotTable()->GetSlot(slot), nullptr);
}

TEST_F(StaticLabelTest, BackgroundKeepsItsPictureUntilAnotherHasLoaded) {
  OBitmapSlotTable* slots = Store()->GetSlotTable();
  GStBackgroundAnimator look;
  ASSERT_TRUE(look.BindImage(Store(), 0, "800x600"));
  const int first = look.GetSlot();
  const int frame = look.GetClip()->frame;
  const OBitmap* shown = slots->GetSlot(first);
  ASSERT_NE(shown, nullptr);
  look.SetImage(77, "800x600");  // no such pack
  EXPECT_EQ(look.GetSlot(), first);
  EXPECT_EQ(look.GetLoadKind(), kBackgroundFromPack);
  EXPECT_EQ(look.GetClip()->frame, frame);
  EXPECT_EQ(slots->GetSlot(first), shown);
  // Another picture does not take the slot on show.
  GStBackgroundAnimator other;
  ASSERT_TRUE(other.BindImage(Store(), 2, "800x600"));
  EXPECT_NE(other.GetSlot(), first);
  EXPECT_EQ(slots->GetSlot(first), shown);
  // A picture that loads takes a new slot and gives the old one back.
  look.SetImage(2, "800x600");
  EXPECT_EQ(look.GetLoadKind(), kBackgroundFromCompactJpeg);
  EXPECT_NE(look.GetSlot(), first);
  EXPECT_EQ(look.GetClip()->frame, (Store()->GetStoredCount() + look.GetSlot()) * 256);
  EXPECT_NE(slots->GetSlot(look.GetSlot()), nullptr);
  EXPECT_EQ(slots->GetSlot(first), nullptr);
}

TEST_F(StaticLabelTest, BackgroundWithoutIdLoadsNothingAndIsAlwaysDisabled) {
  auto control = Make("Type = BACKGROUND\nName = back\nanimator = {\n pos_x = 0\n}\n");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetClassId(), WString("GBackground"));
  auto* look = dynamic_cast<GStBackgroundAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetImageNumber(), -1);
  EXPECT_EQ(look->GetLoadKind(), kBackgroundNotLoaded);
  control->SetNormal();
  EXPECT_EQ(look->GetClip()->visible, 0);
  EXPECT_EQ(control->IsDisabled(), 1);
  EXPECT_EQ(control->OnLButtonDown(1, 1), 0);
  EXPECT_EQ(control->IsPressed(), 0);
}

TEST_F(StaticLabelTest, BackgroundFromCfgUsesTheResourceFolderAndDraws) {
  globals->SetResourcePath("800x600/");
  auto control = Make("Type = BACKGROUND\nanimator = {\n ID = \"0,2\"\n}\n");
  auto* look = dynamic_cast<GStBackgroundAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetImageNumber(), 0);
  EXPECT_EQ(look->GetLoadKind(), kBackgroundFromPack);
  std::unique_ptr<GDialog> dialog(MakeDialog("test"));
  look->AddClips(dialog.get());
  control->SetNormal();
  ORect dirty;
  ASSERT_EQ(dialog->DrawDirty(dirty, 0, 0), 1);
  EXPECT_EQ(dirty.left, 0);
  EXPECT_GE(dirty.right, 799);
  look->RemoveClips(dialog.get());
}

// Every one-clip look keeps its clip where the look stands, in 8.8, with
// positions cut to the animator's 16 bits, placed by the corner or the centre.
TEST(OneClipLookPosition, ClipFollowsTheLookWithinSixteenBits) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<GCAnimator>()> make;
    std::function<const OClip*(GCAnimator*)> clip;
    bool anchoredOnCentre;  // the clip's own anchor is its centre, so it is not offset
  };
  const auto label = [](GCAnimator* a) { return static_cast<GStStaticLabelAnimator*>(a)->GetClip(); };
  const Case cases[] = {
      {"static label", [] { return std::make_unique<GStStaticLabelAnimator>(); }, label, true},
      {"background", [] { return std::make_unique<GStBackgroundAnimator>(); },
       [](GCAnimator* a) { return static_cast<GStBackgroundAnimator*>(a)->GetClip(); }, false},
      {"text label", [] { return std::make_unique<GStTextLabelAnimator>(); },
       [](GCAnimator* a) { return static_cast<GStTextLabelAnimator*>(a)->GetClip(); }, false},
  };
  const int16_t x = static_cast<int16_t>(70000), y = static_cast<int16_t>(-70000);
  for (const Case& c : cases) {
    std::unique_ptr<GCAnimator> look = c.make();
    look->SetRect(ORect(0, 0, 9, 19));  // 10 x 20
    look->SetPos(70000, -70000);
    EXPECT_EQ(look->GetPos().x, x) << c.name;
    EXPECT_EQ(look->GetPos().y, y) << c.name;
    EXPECT_EQ(c.clip(look.get())->x, x * 256) << c.name;
    EXPECT_EQ(c.clip(look.get())->y, y * 256) << c.name;
    look->SetCenterPos(70000, -70000);
    EXPECT_EQ(look->GetPos().x, static_cast<int16_t>(x - 5)) << c.name;
    EXPECT_EQ(c.clip(look.get())->x, (c.anchoredOnCentre ? x : x - 5) * 256) << c.name;
    EXPECT_EQ(c.clip(look.get())->y, (c.anchoredOnCentre ? y : y - 10) * 256) << c.name;
  }
}

}  // namespace
