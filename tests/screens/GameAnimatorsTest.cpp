// The game's own looks and user data, made by class id from cfg text over the
// pictures the running game has loaded: flashes, map buttons, particle looks,
// the jewels of the main menu, and the map's and tutorial's timings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/CfgNode.h"
#include "controls/GButton.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OGraphicsResources.h"
#include "gui/GClassRegistry.h"
#include "particles/GParticleDepot.h"
#include "screens/GGameAnimators.h"
#include "GameWindowFixture.h"

namespace {

// The cfg text is parsed into a node and the registry builds the animator named by classId; a
// parse failure or a refused creation gives nullptr, and the caller owns what comes back.
std::unique_ptr<GCAnimator> Make(const char* classId, std::string text) {
  CfgNode node;
  if (!node.ParseBuffer(text.data(), text.size())) return nullptr;
  return std::unique_ptr<GCAnimator>(GClassRegistry::Instance().CreateAnimatorFromCfg(classId, &node, nullptr));
}

// Unlike Make, no class id is passed: the registry picks the storage from the node's own "class"
// key.
std::unique_ptr<GBaseUserDataStorage> MakeData(std::string text) {
  CfgNode node;
  if (!node.ParseBuffer(text.data(), text.size())) return nullptr;
  return std::unique_ptr<GBaseUserDataStorage>(GClassRegistry::Instance().CreateUserDataStorageFromCfg(&node));
}

// The looks below find pictures such as JEWEL_0 or HTP_BAR_FRAME only because a saved player and
// the way to the main menu have loaded them first.
class GameAnimators : public GameWindowTest {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    SavePlayer();
    StartToMainMenu();
  }
};

TEST(FlashPulse, RisesToTheMaximumThenFallsToZeroOnce) {
  GFlashPulse pulse;
  pulse.maximum = 255;
  pulse.step = 50;
  pulse.Start(true);
  std::vector<int> seen;
  while (pulse.flashing) seen.push_back(pulse.Step());
  // With step 50 the value climbs 50 to 250, the next 300 is cut to the maximum 255, then it falls
  // by 50 (205 down to 5) and the last step is held at 0, which ends the flash: twelve values.
  EXPECT_EQ(seen, (std::vector<int>{50, 100, 150, 200, 250, 255, 205, 155, 105, 55, 5, 0}));
  EXPECT_EQ(pulse.Step(), 0);  // one flash per start
}

// Each look must come back with the very class id it was made by, so a registry entry wired to the
// wrong class shows up here.
TEST_F(GameAnimators, EverySevenLooksAndBothStoragesAreMadeByClassId) {
  const struct {
    const char* id;
    const char* cfg;
  } looks[] = {
      {"G_PRT_ButtonAnimator", "ID = SCR_BTN\npFX_ID = 3\nFontname = Normal16\nCaption = BACK\n"},
      {"GSt_P_FX_Animator", "pFX_ID = 0\npos_x = 100\npos_y = 120\n"},
      {"GFlashProgressBarAnimator",
       "ID = \"HTP_BAR_FRAME,HTP_BAR\"\nID_FLASH = HTP_BAR_FLASH\nregion_x1 = 10\nregion_y1 = 10\nregion_x2 = 309\nregion_y2 = 10\n"
       "max = 100\nprogress = 40\n"},
      {"GFlashStaticLabelAnimator", "ID = JEWEL_0\nID_FLASH = JEWEL_LIT_0\npos_x = 5\npos_y = 6\n"},
      {"GBrasquelClipStorageAnimator", "ClipCount = 2\nFoneId = \"1,2\"\nObjAnimID = \"0,3\"\nparticle_Fx = \"-1,0\"\n"},
      {"GMapButtonAnimator", "ID = MAP_STAGE_1\npos_x = 80\npos_y = 130\n"},
      {"GMapButtonAnimator1", "ID = MAP_STAGE_2\npos_x = 230\npos_y = 130\n"},
  };
  for (const auto& l : looks) {
    std::unique_ptr<GCAnimator> a = Make(l.id, l.cfg);
    ASSERT_NE(a, nullptr) << l.id;
    EXPECT_EQ(a->GetClassId(), WString(l.id));
  }
  // A dynamic_cast checks the concrete type, since the storages are returned through their base
  // class.
  std::unique_ptr<GBaseUserDataStorage> map = MakeData("class = GMapUserData\n");
  ASSERT_NE(dynamic_cast<GMapUserData*>(map.get()), nullptr);
  std::unique_ptr<GBaseUserDataStorage> help = MakeData("class = GHowToPlayUserData\n");
  ASSERT_NE(dynamic_cast<GHowToPlayUserData*>(help.get()), nullptr);
}

TEST_F(GameAnimators, AFlashedLabelLightsUpOnceAndReportsItsEnd) {
  // max_alpha 200 caps the flash, so the rise stops at 200 instead of the 255 a pulse would reach.
  std::unique_ptr<GCAnimator> a = Make("GFlashStaticLabelAnimator", "ID = JEWEL_0\nID_FLASH = JEWEL_LIT_0\nmax_alpha = 200\n");
  auto* label = dynamic_cast<GFlashStaticLabelAnimator*>(a.get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetFramesLeft(), 0);
  label->SetFlash(true);
  EXPECT_EQ(label->GetFlashClip()->visible, 1);
  std::vector<int> seen;
  // The bound of 20 keeps a flash that never ends from hanging the test; the expected run is 50,
  // 100, 150, 200, then down by 50 to 0, eight refreshes.
  for (int i = 0; i < 20 && label->IsFlashing(); ++i) {
    label->Refresh();
    seen.push_back(label->GetFlashClip()->opacity);
  }
  EXPECT_EQ(seen, (std::vector<int>{50, 100, 150, 200, 150, 100, 50, 0}));
  EXPECT_EQ(label->GetFlashClip()->visible, 0);
  EXPECT_EQ(label->GetFramesLeft(), 0);
}

// A flashing bar or label without its flash picture says why, and is not
// made: it would have nothing of its own to light up.
TEST_F(GameAnimators, AFlashLookWithoutItsFlashPictureIsNotMade) {
  // This bar has no ID_FLASH key at all; the cases below add one that is NONE or that names no
  // loaded picture.
  const std::string bar = "ID = \"HTP_BAR_FRAME,HTP_BAR\"\nmax = 100\nprogress = 40\n";
  const std::string barRefused =
      "Failed to initialize Flash Progress Bar control!\n                  Reason: Progress bar frame is incorrect.";
  const std::string labelRefused = "Failed to initialize GFlashStaticLabelAnimator!";
  const struct {
    const char* name;
    const char* id;
    std::string cfg;
    std::vector<std::string> alerts;
  } cases[] = {
      {"bar without a flash picture", "GFlashProgressBarAnimator", bar, {barRefused}},
      {"bar with the flash picture NONE", "GFlashProgressBarAnimator", bar + "ID_FLASH = NONE\n", {barRefused}},
      {"bar whose flash picture is missing", "GFlashProgressBarAnimator", bar + "ID_FLASH = NO_SUCH_PICTURE\n",
       {barRefused}},
      {"label whose picture is missing", "GFlashStaticLabelAnimator", "ID = NO_SUCH_PICTURE\npos_x = 5\n",
       {"Cannot find bitmap NO_SUCH_PICTURE", labelRefused}},
      {"label whose flash picture is missing", "GFlashStaticLabelAnimator",
       "ID = JEWEL_0\nID_FLASH = NO_SUCH_PICTURE\n", {labelRefused}},
  };
  // The hook's lambda holds the local vector by reference, so it is cleared before the vector goes
  // out of scope; a missing picture for a label also raises its own alert before the refusal.
  for (const auto& c : cases) {
    std::vector<std::string> alerts;
    SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
    EXPECT_EQ(Make(c.id, c.cfg), nullptr) << c.name;
    SetAlertHook(nullptr);
    EXPECT_EQ(alerts, c.alerts) << c.name;
  }
}

// The flashing bar takes a bitmap slot for its flash beside the one for its
// bar and gives both back; without a slot for the flash it is not made.
TEST_F(GameAnimators, AFlashBarTakesASlotForItsFlashAndGivesItBack) {
  OBitmapSlotTable* slots = Globals()->GetGraphicsResources()->GetSlotTable();
  ASSERT_NE(slots, nullptr);
  auto FreeSlots = [slots] {
    int n = 0;
    for (int i = 0; i < slots->GetCount(); ++i) n += slots->GetSlot(i) == nullptr;
    return n;
  };
  const char* cfg = "ID = \"HTP_BAR_FRAME,HTP_BAR\"\nID_FLASH = HTP_BAR_FLASH\nmax = 100\nprogress = 40\n";
  // Slots are counted as empty entries of the table, so the bar and its flash together must leave
  // two fewer.
  const int free = FreeSlots();
  {
    std::unique_ptr<GCAnimator> a = Make("GFlashProgressBarAnimator", cfg);
    auto* bar = dynamic_cast<GFlashProgressBarAnimator*>(a.get());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetFlashBitmap(), nullptr);
    EXPECT_EQ(FreeSlots(), free - 2);
    // The flash shows the bar's filled part only, as the bar does.
    const OBitmap* flash = bar->GetFlashBitmap();
    ASSERT_NE(flash->GetAlpha(), nullptr);
    // The first alpha row of the flash must match that of the bar over the flash's width, so the
    // flash lights only the filled part of the bar.
    EXPECT_EQ(std::vector<uint8_t>(flash->GetAlpha(), flash->GetAlpha() + flash->width),
              std::vector<uint8_t>(bar->GetBarBitmap()->GetAlpha(), bar->GetBarBitmap()->GetAlpha() + flash->width));
  }
  // Leaving the scope destroys the bar, which must hand both slots back.
  EXPECT_EQ(FreeSlots(), free);

  // Room for the bar alone.
  std::vector<int> taken;
  // Every empty slot is filled with a 1x1 bitmap and the last one is freed again, leaving exactly
  // one slot: enough for the bar, none for its flash.
  for (int i = 0; i < slots->GetCount(); ++i)
    if (!slots->GetSlot(i)) taken.push_back(slots->AddBitmap(1, 1, 0, kKindCopy, nullptr, nullptr, i));
  slots->Free(taken.back());
  std::vector<std::string> alerts;
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  EXPECT_EQ(Make("GFlashProgressBarAnimator", cfg), nullptr);
  SetAlertHook(nullptr);
  EXPECT_EQ(alerts, (std::vector<std::string>{
                        "Failed to initialize Flash Progress Bar control!\n                          Reason: Could not "
                        "allocate bitmap for progress bar."}));
  // The refused bar has given back the slot it took, so the single free slot remains.
  EXPECT_EQ(FreeSlots(), 1);
  // The fillers are freed so the table is left as it was found.
  for (int slot : taken) slots->Free(slot);
}

TEST_F(GameAnimators, AMarkedMapButtonShowsItsActiveLookAndIsHitOnlyOnItsPicture) {
  std::unique_ptr<GCAnimator> a = Make("GMapButtonAnimator", "ID = MAP_STAGE_1\npos_x = 80\npos_y = 130\n");
  auto* button = dynamic_cast<GMapButtonAnimator*>(a.get());
  ASSERT_NE(button, nullptr);
  // Show then Normal without the mark leaves the highlight hidden; only after SetCurrent does
  // Normal show it.
  button->SetState(kButtonLookShow);
  button->SetState(kButtonLookNormal);
  EXPECT_EQ(button->GetHighlight().visible, 0);
  button->SetCurrent(true);
  button->SetState(kButtonLookNormal);
  EXPECT_EQ(button->GetHighlight().visible, 1);
  // The highlight's frame is kept scaled by 256, as clip positions are, so the hover frame 3 would
  // read 768.
  EXPECT_EQ(button->GetHighlight().frame, button->GetHoverFrame() * 256);
  // The seal is round: its middle is hit, its corner is not.
  EXPECT_EQ(button->IsInRect(80 + 24, 130 + 24), 1);
  EXPECT_EQ(button->IsInRect(80 + 1, 130 + 1), 0);
  EXPECT_EQ(button->IsInRect(80 + 100, 130 + 24), 0);
}

TEST_F(GameAnimators, APulsingMapButtonRisesAndFallsByTwentyWhileMarked) {
  std::unique_ptr<GCAnimator> a = Make("GMapButtonAnimator1", "ID = MAP_STAGE_2\n");
  auto* button = dynamic_cast<GMapButtonAnimator1*>(a.get());
  ASSERT_NE(button, nullptr);
  button->SetCurrent(true);
  button->SetState(kButtonLookShow);
  std::vector<int> seen;
  for (int i = 0; i < 15; ++i) {
    button->Refresh();
    seen.push_back(button->GetPulseAlpha());
  }
  // Marked and shown, the pulse climbs by 20 a refresh: 20 at the first, 240 at the twelfth, the
  // thirteenth's 260 cut to 255, then down by 20 to 235.
  EXPECT_EQ(seen[0], 20);
  EXPECT_EQ(seen[12], 255);
  EXPECT_EQ(seen[13], 235);
}

TEST_F(GameAnimators, TheParticleLookStartsAndEndsItsEffect) {
  std::unique_ptr<GCAnimator> a = Make("GSt_P_FX_Animator", "pFX_ID = 0\npos_x = 100\npos_y = 120\n");
  auto* fx = dynamic_cast<GSt_P_FX_Animator*>(a.get());
  ASSERT_NE(fx, nullptr);
  fx->SetEffectActive(true);
  ASSERT_NE(fx->GetPerformer(), nullptr);
  EXPECT_TRUE(fx->IsEffectRunning());
  // The effect emits at the look's own pos_x of 100.
  EXPECT_EQ(fx->GetPerformer()->GetEmitX(), 100);
  fx->SetEffectActive(false);
  EXPECT_FALSE(fx->IsEffectRunning());
}

// Hovering a particle button runs its effect along the caption, centred on
// it; each button holds a performer only while its effect runs, so two buttons
// of one effect never steer or end each other's.
TEST_F(GameAnimators, ParticleButtonsRunTheirEffectUnderTheCaptionAndEachOnlyItsOwn) {
  // Both buttons share one cfg and so one effect id, which is what could let them steer each
  // other's effect.
  const char* cfg = "ID = SCR_BTN\npFX_ID = 3\nFontname = Normal16\nCaption = BACK\npos_x = 100\npos_y = 200\n";
  std::unique_ptr<GCAnimator> a = Make("G_PRT_ButtonAnimator", cfg);
  std::unique_ptr<GCAnimator> b = Make("G_PRT_ButtonAnimator", cfg);
  auto* first = dynamic_cast<G_PRT_ButtonAnimator*>(a.get());
  auto* second = dynamic_cast<G_PRT_ButtonAnimator*>(b.get());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // A performer is taken only on a hover, so none is held right after creation.
  EXPECT_EQ(first->GetPerformer(), nullptr);  // nothing held before a hover

  first->SetState(kButtonLookEnter);
  GParticlesPerformer* effect = first->GetPerformer();
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(first->GetCaption(), nullptr);
  const int w = first->GetCaption()->GetWidth();
  ASSERT_GT(w, 0);
  // The button's box must differ in width from its caption, or a centre on the box could not be
  // told from one on the caption; with a caption 60 wide the emit x is 100 + 30 + 10 = 140.
  ASSERT_NE(first->GetRect().right - first->GetRect().left + 1, w);
  EXPECT_EQ(effect->GetEmitX(), 100 + w / 2 + 10);
  EXPECT_TRUE(effect->IsEmitting());

  // The pointer moves on to the second button: the first lets its effect go.
  first->SetState(kButtonLookLeave);
  // Leaving gives the performer up at once rather than holding it until the next hover.
  EXPECT_EQ(first->GetPerformer(), nullptr);
  second->SetState(kButtonLookEnter);
  ASSERT_NE(second->GetPerformer(), nullptr);
  EXPECT_TRUE(second->GetPerformer()->IsEmitting());
  // Hiding and disabling the first button must not touch the performer the second now holds.
  first->SetState(kButtonLookHide);
  first->SetState(kButtonLookDisabled);
  EXPECT_TRUE(second->GetPerformer()->IsEmitting());
}

TEST_F(GameAnimators, AParticleLookThatEndedItsEffectNeverMovesTheNextUsersOne) {
  std::unique_ptr<GCAnimator> a = Make("GSt_P_FX_Animator", "pFX_ID = 0\npos_x = 100\npos_y = 120\n");
  std::unique_ptr<GCAnimator> b = Make("GSt_P_FX_Animator", "pFX_ID = 0\npos_x = 300\npos_y = 50\n");
  auto* first = dynamic_cast<GSt_P_FX_Animator*>(a.get());
  auto* second = dynamic_cast<GSt_P_FX_Animator*>(b.get());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The first look ends its effect before the second starts one, so a stale pointer in the first
  // would point at the second's performer.
  first->SetEffectActive(true);
  first->SetEffectActive(false);
  EXPECT_EQ(first->GetPerformer(), nullptr);
  second->SetEffectActive(true);
  ASSERT_NE(second->GetPerformer(), nullptr);
  first->SetEffectActive(true);
  // Started again, the first gets a performer of its own; the second's still emits at x 300 and
  // keeps running after the first ends again.
  EXPECT_NE(first->GetPerformer(), second->GetPerformer());
  EXPECT_EQ(second->GetPerformer()->GetEmitX(), 300);
  first->SetEffectActive(false);
  EXPECT_TRUE(second->IsEffectRunning());
}

// The key numbers count from 1: x2 sets point [1], x5 point [4], y1 point [0]; points no key names
// keep their defaults, 291 and 103 for stages and 0 for staffs.
TEST(MapUserData, StagePolygonsDefaultTo291And103AndReadTheirKeys) {
  CfgNode node;
  std::string text =
      "Stage3 {\n x2 = 40\n y2 = 50\n}\nStaff14 {\n x5 = 7\n}\nStaffGlow0 {\n y1 = 9\n}\nGameOverDelay = 33\n";
  ASSERT_TRUE(node.ParseBuffer(text.data(), text.size()));
  std::unique_ptr<GBaseUserDataStorage> data(GMapUserData::CreateFromCfg(&node));
  auto* map = dynamic_cast<GMapUserData*>(data.get());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Stage(0)[0].x, 291);
  EXPECT_EQ(map->Stage(0)[0].y, 103);
  EXPECT_EQ(map->Stage(3)[1].x, 40);
  EXPECT_EQ(map->Stage(3)[1].y, 50);
  EXPECT_EQ(map->Staff(14)[4].x, 7);
  EXPECT_EQ(map->Staff(2)[0].x, 0);
  EXPECT_EQ(map->StaffGlow(0)[0].y, 9);
  EXPECT_EQ(map->GetGameOverDelay(), 33);
  // Stage 15 is beyond the stages the data holds and gives nullptr.
  EXPECT_EQ(map->Stage(15), nullptr);
}

TEST(HowToPlayUserData, AnEmptyNodeGivesEveryDefaultAndKeysOverrideThem) {
  CfgNode empty;
  std::unique_ptr<GBaseUserDataStorage> data(GHowToPlayUserData::CreateFromCfg(&empty));
  auto* timings = dynamic_cast<GHowToPlayUserData*>(data.get());
  ASSERT_NE(timings, nullptr);
  const struct {
    const char* key;
    int value;
  } defaults[] = {{"Scene1.BeginEnd", 10},      {"Scene1.GunMoveEnd", 50},     {"Scene2.Explode", 80},
                  {"Scene3.BeginEnd", 80},      {"Scene3.ExplodeCellEnd", 100}, {"Scene4.Move2", 45},
                  {"Scene5.BeforeFail", 30},    {"Scene5.Failed", 100},        {"Scene5.BeforeGame", 20}};
  // An empty node yields every default shown; a name with no timing gives -1.
  for (const auto& d : defaults) EXPECT_EQ(timings->Get(d.key), d.value) << d.key;
  EXPECT_EQ(timings->Get("Scene6.Nothing"), -1);
  CfgNode node;
  // The nested block "Scene4 { Move2 }" is read as the key "Scene4.Move2".
  std::string text = "Scene4 {\n Move2 = 7\n}\n";
  ASSERT_TRUE(node.ParseBuffer(text.data(), text.size()));
  std::unique_ptr<GBaseUserDataStorage> read(GHowToPlayUserData::CreateFromCfg(&node));
  EXPECT_EQ(static_cast<GHowToPlayUserData*>(read.get())->Get("Scene4.Move2"), 7);
}

}  // namespace

// A background object plays its background's key-frame animation on its
// clip: it rests on "stNormal", whose value lets the objects take turns,
// drawn exactly in its picture's mode, and a hide fades the picture out,
// drawn alpha-blended so that the fade shows; a background without an
// animation file keeps a still picture that always rests.
TEST_F(GameAnimators, ABackgroundObjectRestsOnItsAnimationAndFadesOutWhenHidden) {
  CfgNode node;
  // The lists are comma-separated, one entry per variant: variant 0 is background 0 with animation
  // 1 at 706,110; variant 1 is background 7 with animation 2 at 300,200.
  std::string text =
      "FoneId = \"0,7\"\nClipGroup = \"1,1\"\nObjAnimID = \"1,2\"\nobj_pos_x = \"706,300\"\nobj_pos_y = \"110,200\"\n";
  ASSERT_TRUE(node.ParseBuffer(text.data(), text.size()));
  std::unique_ptr<GBrasquelClipStorageAnimator> look(
      static_cast<GBrasquelClipStorageAnimator*>(GBrasquelClipStorageAnimator::CreateFromCfg(&node, Globals(), nullptr)));
  ASSERT_NE(look, nullptr);
  const OClip& clip = look->GetObjectClip();

  look->SetVariant(0);
  look->Activate(true);
  ASSERT_GT(look->GetObjectAnimator().GetFrameCount(), 0) << "the first background's animation did not load";
  EXPECT_TRUE(look->IsAtRest());
  // Background 0 rests with key value 1; the still picture below reports 0.
  EXPECT_EQ(look->GetKeyValue(), 1);
  EXPECT_EQ(clip.visible, 1);
  EXPECT_EQ(clip.opacity, 255);
  EXPECT_EQ(clip.x, 706 * 256);
  // The frame is held at rest, so a refresh must neither advance it nor change the opacity.
  const int32_t restFrame = clip.frame;
  look->Refresh();
  EXPECT_EQ(clip.frame, restFrame);
  EXPECT_EQ(clip.opacity, 255) << "a resting object stands still";

  // Hiding leaves rest and lowers the opacity over the following refreshes, never rising, down to
  // 0 within twelve of them, while the frame stays at the rest frame.
  look->Activate(false);
  EXPECT_FALSE(look->IsAtRest());
  std::vector<int> alphas;
  for (int i = 0; i < 12; ++i) {
    look->Refresh();
    alphas.push_back(clip.opacity);
  }
  EXPECT_LT(alphas[0], 255);
  EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend())) << "the hide does not fade steadily";
  EXPECT_EQ(alphas.back(), 0);
  EXPECT_EQ(clip.frame, restFrame) << "the hide changed the picture";
  // The lantern is a colour-keyed picture: its blended variant honours the opacity.
  EXPECT_EQ(clip.kind, kKindColorKeyAlpha);

  // Shown again after a finished hide: whole, not left transparent.
  look->Activate(true);
  EXPECT_EQ(clip.opacity, 255);
  EXPECT_EQ(clip.kind, kDrawPictureKind);
  EXPECT_TRUE(look->IsAtRest());

  // Background 7 has no animation file: a still picture at its own place.
  look->SetVariant(1);
  // Background 7 has no animation file: no frames load, yet the object rests at its own x of 300
  // and is shown.
  look->Activate(true);
  EXPECT_EQ(look->GetObjectAnimator().GetFrameCount(), 0);
  EXPECT_TRUE(look->IsAtRest());
  EXPECT_EQ(look->GetKeyValue(), 0);
  EXPECT_EQ(clip.x, 300 * 256);
  EXPECT_EQ(clip.visible, 1);
}
