/*
 * Checks the looks that draw one picture: static labels, buttons, backgrounds and text labels,
 * built through the class registry or directly. Labels and buttons find their picture by name, and
 * the clip's frame holds its store index times 256. A background loads a numbered picture through
 * BindImage or SetImage into a run-time slot of a store, and its frame is that store's stored
 * count plus the slot. It gives that slot back when it is replaced or destroyed. Other tests check
 * ChooseImageNumber on ID text and what reaches the headless screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FontControlTestSupport.h"
#include "app/Alert.h"
#include "controls/GButton.h"
#include "platform/Headless.h"
#include "controls/GStaticLabel.h"
#include "controls/GTextLabel.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GDialog.h"

namespace {

class StaticLabelTest : public FontControlWorld {
 protected:
  // Builds a control from config text through the registry; the result may be null.
  std::unique_ptr<GBaseControl> Make(const std::string& text) {
    auto node = Cfg(text);
    return std::unique_ptr<GBaseControl>(GClassRegistry::Instance().CreateControlFromCfg(node.get(), nullptr));
  }
  OGraphicsResources* Store() { return globals->GetGraphicsResources(); }
};

TEST_F(StaticLabelTest, LabelBindsItsPictureAndFollowsItsStates) {
  // Group 4, with the CURSOR picture at 12, 14; a label takes no input.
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
  // The frame is the picture's store index times 256, found by the same name.
  EXPECT_EQ(look->GetClip()->frame, n * 256);
  EXPECT_EQ(look->GetName(), WString("CURSOR"));
  EXPECT_EQ(look->GetRect().left, 12);
  // right is left plus the full width here, not the width minus 1.
  EXPECT_EQ(look->GetRect().right, 12 + picture->width);
  EXPECT_EQ(look->GetClip()->x, 12 * 256);
  if (picture->GetAlpha()) {
    EXPECT_EQ(look->GetClip()->kind, kKindMaskedAlpha);  // blended
  }
  // Hidden until SetNormal; Disable halves the opacity to 128, and SetNormal restores 255.
  EXPECT_EQ(look->GetClip()->visible, 0);
  control->SetNormal();
  EXPECT_EQ(look->GetClip()->visible, 1);
  EXPECT_FALSE(control->IsDisabled());
  control->Disable();
  EXPECT_TRUE(control->IsDisabled());
  EXPECT_EQ(look->GetClip()->opacity, 128);
  control->SetNormal();
  EXPECT_EQ(look->GetClip()->opacity, 255);
  // A label ignores Press, and Disappear hides it without ever reporting done.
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
  // With cpos the clip sits on the centre point with a non-zero anchor, while the rect's left is
  // the centre minus half the inclusive width.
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
  // The first number in the list is taken, whether a comma or a semicolon follows; a number too
  // large clamps to 0x7fffffff, and null text gives 65535.
  for (const Case& c : cases) EXPECT_EQ(ChooseImageNumber(c.text, nullptr), c.number) << c.text;
  EXPECT_EQ(ChooseImageNumber(nullptr, nullptr), 65535);
  uint32_t state = 1;
  // With a state, the state becomes state * 1103515245 + 12345, and bits 16 to 30 of it, modulo
  // the count, pick the entry: even picks 5, odd picks 6.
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
  // Image 0 loads from a pack with a masked-alpha clip, 2 loads as a compact JPEG with the default
  // clip kind, and 77 does not load, which leaves slot 65535 and the problem text "missing".
  for (const Case& c : cases) {
    GStBackgroundAnimator look;
    look.SetPos(5, 6);
    EXPECT_EQ(look.BindImage(Store(), c.number, "800x600"), c.kind != kBackgroundNotLoaded);
    EXPECT_EQ(look.GetLoadKind(), c.kind) << c.number;
    EXPECT_EQ(look.GetClip()->kind, c.clipKind) << c.number;
    EXPECT_EQ(look.GetClip()->visible, 0);
    if (c.kind != kBackgroundNotLoaded) {
      // A loaded picture's rect starts at the look's x 5 and is 800 wide, so its inclusive right
      // is 804; the clip shows only after the show state.
      EXPECT_EQ(look.GetClip()->frame, (Store()->GetStoredCount() + look.GetSlot()) * 256);
      EXPECT_EQ(look.GetRect().left, 5);
      EXPECT_EQ(look.GetRect().right, 5 + 800 - 1);
      look.SetState(kPassiveLookShow);
      EXPECT_EQ(look.GetClip()->visible, 1);
    } else {
      EXPECT_EQ(look.GetSlot(), 65535);
      EXPECT_EQ(look.GetProblem(), "missing");
    }
  }
}

TEST_F(StaticLabelTest, BackgroundGivesItsSlotBack) {
  int slot = -1;
  {
    // The slot is taken on bind and must be free once the look is destroyed at the end of this
    // block.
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
  // A failed load keeps everything about the picture on show: slot, kind, frame and bitmap.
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

// A background bound to another store, or to none, gives its picture's slot
// back to the store that holds it, and leaves the other store's slots alone.
TEST_F(StaticLabelTest, BackgroundGivesItsSlotBackToTheStoreThatHoldsIt) {
  // Room for a slot of every number the sample store's slots take.
  std::unique_ptr<OGraphicsResources> other(
      CreateGraphicsResources("800x600/GAME", Store()->GetSlotTable()->GetCount(), 0));
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other->GetSlotTable(), nullptr);
  struct Case {
    const char* name;
    OGraphicsResources* store;
    bool loads;
  } cases[] = {{"another store", other.get(), true}, {"no store", nullptr, false}};
  // With the other store, the new picture gets a slot distinct from the kept one; with no store,
  // nothing loads.
  for (const Case& c : cases) {
    GStBackgroundAnimator look;
    ASSERT_TRUE(look.BindImage(Store(), 0, "800x600")) << c.name;
    const int slot = look.GetSlot();
    // The other store holds a picture of its own in the slot of that number.
    const uint16_t mine = other->GetSlotTable()->AddBitmap(1, 1, 0, kKindCopy, nullptr, nullptr, slot);
    // The last argument to AddBitmap asks for that slot number, which this assert confirms.
    ASSERT_EQ(mine, slot) << c.name;
    const OBitmap* kept = other->GetSlotTable()->GetSlot(mine);
    EXPECT_EQ(look.BindImage(c.store, 2, "800x600"), c.loads) << c.name;
    EXPECT_EQ(Store()->GetSlotTable()->GetSlot(slot), nullptr) << c.name;
    EXPECT_EQ(other->GetSlotTable()->GetSlot(mine), kept) << c.name;
    if (c.loads) {
      EXPECT_NE(look.GetSlot(), mine) << c.name;
      EXPECT_NE(other->GetSlotTable()->GetSlot(look.GetSlot()), nullptr) << c.name;
    } else {
      EXPECT_EQ(look.GetLoadKind(), kBackgroundNotLoaded) << c.name;
    }
    // Freed so the next case can take the same number again.
    other->GetSlotTable()->Free(mine);
  }
}

// A label or a button whose picture is not in the store says so, and draws
// nothing where it stands on the form: not the store's first picture either.
TEST_F(StaticLabelTest, ALookWithoutItsPictureDrawsNothing) {
  struct Case {
    const char* name;
    const char* type;
    const char* picture;
    int x, y;
    bool drawn;
  } cases[] = {
      {"label", "STATIC LABEL", "NO_SUCH_PICTURE", 100, 100, false},
      {"button", "BUTTON", "NO_SUCH_PICTURE", 300, 100, false},
      {"label with its picture", "STATIC LABEL", "CURSOR", 100, 300, true},
      {"button with its picture", "BUTTON", "CURSOR", 300, 300, true},
  };
  std::vector<std::string> alerts;
  // Alerts are caught while the four controls are made and then the hook is cleared; exactly the
  // two missing pictures must be reported.
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  GDialog* form = MakeDialog("Form");
  for (const Case& c : cases) {
    auto control = Make(std::string("Type = \"") + c.type + "\"\nName = c\nanimator = {\n ID = " + c.picture +
                         "\n pos_x = " + std::to_string(c.x) + "\n pos_y = " + std::to_string(c.y) + "\n}\n");
    ASSERT_NE(control, nullptr) << c.name;
    // The form's context takes the controls, released from their unique pointers.
    form->GetContext()->AddControl(control.release());
  }
  SetAlertHook(nullptr);
  EXPECT_EQ(alerts, (std::vector<std::string>{"Cannot find bitmap NO_SUCH_PICTURE", "Cannot find bitmap NO_SUCH_PICTURE"}));
  form->AddClips();
  // Twenty updates of 30 let the pushed form draw onto the 800 x 600 headless screen, 3 bytes a
  // pixel.
  manager->PushDialog(form);
  for (int i = 0; i < 20; ++i) manager->Update(30);
  const std::vector<uint8_t> screen = platform::headless::Screen();
  ASSERT_EQ(screen.size(), 800u * 600u * 3u);
  for (const Case& c : cases) {
    int lit = 0;
    // In a 32 x 32 square at each control, pixels that differ from the screen's first pixel are
    // counted; no control covers that first pixel. Only controls that have their picture may light
    // any.
    for (int y = c.y; y < c.y + 32; ++y)
      for (int x = c.x; x < c.x + 32; ++x) {
        const uint8_t* p = &screen[(static_cast<size_t>(y) * 800 + x) * 3];
        lit += p[0] != screen[0] || p[1] != screen[1] || p[2] != screen[2];
      }
    EXPECT_EQ(lit > 0, c.drawn) << c.name << ": " << lit << " pixels";
  }
}

TEST_F(StaticLabelTest, BackgroundWithoutIdLoadsNothingAndIsAlwaysDisabled) {
  // With no ID, the image is -1 and nothing loads, so the look stays hidden and the background is
  // disabled and ignores clicks.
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
  // Picture 0, the first in the ID list, loads through the resource path, and the dirty rect spans
  // the screen's width.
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
  // Sixteen-bit positions wrap: 70000 becomes 4464 and -70000 becomes -4464.
  const int16_t x = static_cast<int16_t>(70000), y = static_cast<int16_t>(-70000);
  for (const Case& c : cases) {
    std::unique_ptr<GCAnimator> look = c.make();
    // 10 x 20, so centring moves the position by 5 and 10.
    look->SetRect(ORect(0, 0, 9, 19));  // 10 x 20
    look->SetPos(70000, -70000);
    EXPECT_EQ(look->GetPos().x, x) << c.name;
    EXPECT_EQ(look->GetPos().y, y) << c.name;
    EXPECT_EQ(c.clip(look.get())->x, x * 256) << c.name;
    EXPECT_EQ(c.clip(look.get())->y, y * 256) << c.name;
    look->SetCenterPos(70000, -70000);
    EXPECT_EQ(look->GetPos().x, static_cast<int16_t>(x - 5)) << c.name;
    // A centre-anchored clip keeps the centre point itself; the other clips take the corner,
    // offset by half the size.
    EXPECT_EQ(c.clip(look.get())->x, (c.anchoredOnCentre ? x : x - 5) * 256) << c.name;
    EXPECT_EQ(c.clip(look.get())->y, (c.anchoredOnCentre ? y : y - 10) * 256) << c.name;
  }
}

}  // namespace
