/*
 * Checks the progress bar built from config text through the class registry, with its look read
 * back as a GStProgressBarAnimator. SetUp adds four one-colour pictures that the animator's ID
 * list names: a 210-wide front, the 200-wide bar and two caps. The look draws from its own copy of
 * the bar picture, so most tests read that copy's alpha column by column. Columns the value
 * reaches read 0, and the rest read the passed alpha, which is 255 unless passed_alpha sets it.
 * SetProgress and SetRange only store values, and Update draws them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "OldControlsTestSupport.h"
#include "app/Alert.h"
#include "controls/ControlRegistrations.h"
#include "controls/GProgressBar.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GClassRegistry.h"
#include "gui/GDialog.h"

namespace {

class ProgressBarTest : public ControlWorld {
 protected:
  void SetUp() override {
    ControlWorld::SetUp();
    RegisterControlClasses();
    // Alerts go into a list instead of being shown, so MissingBaseFailsWithTheAlert can read the
    // last one; TearDown clears the hook again.
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    front = AddPicture(210, 20, 0x0000FF, "BAR_FRONT");
    bar = AddPicture(200, 20, 0x00FF00, "BAR_FILL");
    left = AddPicture(6, 20, 0xFF0000, "BAR_LEFT");
    right = AddPicture(4, 20, 0xFF0000, "BAR_RIGHT");
  }
  void TearDown() override {
    SetAlertHook(nullptr);
    ControlWorld::TearDown();
  }
  // Wraps the given animator keys in a PROGRESS BAR control; the result can be null, and Look
  // passes that on as null.
  std::unique_ptr<GBaseControl> Make(const std::string& animator) {
    CfgNode node;
    EXPECT_TRUE(Parse(node, "Type = \"PROGRESS BAR\"\nName = bar\nanimator = {\n" + animator + "}\n"));
    return std::unique_ptr<GBaseControl>(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
  }
  static GStProgressBarAnimator* Look(const std::unique_ptr<GBaseControl>& c) {
    return c ? dynamic_cast<GStProgressBarAnimator*>(c->GetAnimator()) : nullptr;
  }
  // The alpha of the bar bitmap in row 0.
  static int AlphaAt(const GStProgressBarAnimator* look, int x, int y = 0) {
    // Row-major index, y * width + x, into the bar's copy rather than the stored BAR_FILL.
    const OBitmap* b = look->GetBarBitmap();
    return b->GetAlpha()[y * b->width + x];
  }

  std::vector<std::string> alerts;
  int front = 0, bar = 0, left = 0, right = 0;
};

// The second name is the bar itself; with one name, or an unknown second, the look fails (see
// MissingBaseFailsWithTheAlert).
const char kFourNames[] = " ID = \"BAR_FRONT,BAR_FILL,BAR_LEFT,BAR_RIGHT\"\n";

TEST_F(ProgressBarTest, FourNamesGiveFrontBarAndCaps) {
  auto control = Make(std::string(kFourNames) +
                      " pos_x = 100\n pos_y = 50\n region_x1 = 95\n region_y1 = 48\n region_x2 = 300\n region_y2 = 60\n"
                      " mix = 0\n max = 100\n progress = 50\n passed_alpha = 200\n");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetClassId(), WString("GProgressBar"));
  auto* look = Look(control);
  ASSERT_NE(look, nullptr);
  // Part 0 has no picture and stays hidden, part 4 is the front, 2 and 3 are the caps, and there
  // is no part 5.
  EXPECT_EQ(look->GetPicture(0), -1);
  EXPECT_EQ(look->GetPicture(4), front);
  EXPECT_EQ(look->GetPicture(2), left);
  EXPECT_EQ(look->GetPicture(3), right);
  EXPECT_NE(look->GetPicture(1), bar);  // the bar draws its own copy
  EXPECT_EQ(look->GetPart(0)->visible, 0);
  EXPECT_EQ(look->GetPart(4)->visible, 1);
  EXPECT_EQ(look->GetPart(5), nullptr);
  // Half of 200 columns hidden, the rest at the passed alpha.
  EXPECT_EQ(AlphaAt(look, 0), 0);
  EXPECT_EQ(AlphaAt(look, 99), 0);
  EXPECT_EQ(AlphaAt(look, 100), 200);
  EXPECT_EQ(AlphaAt(look, 199, 19), 200);
  // The right cap follows the boundary, pos_x 100 plus the 100 columns shown, times 256; the left
  // cap sits 5 left of pos_x.
  EXPECT_EQ(look->GetPart(3)->x, (100 + 100) * 256);
  EXPECT_EQ(look->GetPart(2)->x, (100 - 5) * 256);
  // The stored picture keeps its own alpha.
  EXPECT_EQ(Store()->GetBitmap(bar)->GetAlpha()[0], 0);
  EXPECT_EQ(Store()->GetBitmap(bar)->GetAlpha()[150], 0);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(ProgressBarTest, BoundaryUsesTheValueNotItsDistanceFromTheMinimum) {
  auto control = Make(std::string(kFourNames) + " mix = 10\n max = 110\n progress = 60\n");
  auto* look = Look(control);
  ASSERT_NE(look, nullptr);
  // The range 10 to 110 is 100 wide, and the value 60 spans 60 * 200 / 100 = 120 columns; 60 - 10
  // would stop at 100.
  EXPECT_EQ(AlphaAt(look, 119), 0);
  EXPECT_EQ(AlphaAt(look, 120), 255);
}

TEST_F(ProgressBarTest, UpdateRedrawsOnlyWhenTheValueChanges) {
  auto control = Make(std::string(kFourNames) + " max = 100\n progress = 10\n");
  auto* bar = dynamic_cast<GProgressBar*>(control.get());
  auto* look = Look(control);
  ASSERT_NE(look, nullptr);
  // Column 100 still shows the starting 10 of 100, which reached only 20 columns.
  bar->SetProgress(75);
  EXPECT_EQ(AlphaAt(look, 100), 255);  // not drawn before the next update
  bar->Update();
  // After Update, 75 of 100 reaches 150 columns, so column 100 reads 0 and column 150 reads the
  // passed 255.
  EXPECT_EQ(AlphaAt(look, 100), 0);
  EXPECT_EQ(AlphaAt(look, 150), 255);
  EXPECT_EQ(bar->GetProgress(), 75);
  EXPECT_EQ(bar->GetMaximum(), 100);
  // With min equal to max there is no width to divide by; column 0 takes the passed alpha.
  bar->SetRange(0, 0);  // no range: the whole bar is filled
  bar->Update();
  EXPECT_EQ(AlphaAt(look, 0), 255);
  // A default-built bar reports progress -1, and SetProgress on it must not fail.
  GProgressBar none;
  EXPECT_EQ(none.GetProgress(), -1);
  none.SetProgress(3);
}

TEST_F(ProgressBarTest, FlippedAndVerticalBars) {
  struct Case {
    const char* keys;
    int filledX, emptyX, filledY, emptyY;
  } cases[] = {
      {" flip = 1\n", 10, 150, 0, 0},
      {" vertical = 1\n", 0, 0, 15, 5},
      {" vertical = 1\n flip = 1\n", 0, 0, 5, 15},
  };
  // 50 of 100 splits the 200 x 20 bar: flip puts the 0-alpha half on the right, vertical puts it
  // in the top rows (y 5 reads 0, y 15 reads 255), and vertical with flip swaps those rows.
  for (const Case& c : cases) {
    auto control = Make(std::string(kFourNames) + " max = 100\n progress = 50\n" + c.keys);
    auto* look = Look(control);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(AlphaAt(look, c.filledX, c.filledY), 255) << c.keys;
    EXPECT_EQ(AlphaAt(look, c.emptyX, c.emptyY), 0) << c.keys;
  }
}

// A bar with nothing passed shows whole, whatever it showed before: a full
// bar after an empty one (a level started again), a flipped one at 0.
TEST_F(ProgressBarTest, NothingPassedShowsTheWholeBarNotTheLastDrawing) {
  for (const char* keys : {" flip = 1\n", ""}) {
    SCOPED_TRACE(keys);
    auto control = Make(std::string(kFourNames) + " max = 100\n progress = 0\n" + keys);
    auto* bar = dynamic_cast<GProgressBar*>(control.get());
    auto* look = Look(control);
    ASSERT_NE(look, nullptr);
    bar->SetProgress(50);
    bar->Update();
    // keys is non-empty only in the flipped case, which goes back to 0; the plain bar goes to its
    // maximum, 100. Both start from a half-drawn 50.
    bar->SetProgress(*keys ? 0 : 100);
    bar->Update();
    for (int x : {0, 10, 150, 199}) EXPECT_EQ(AlphaAt(look, x), 0) << x;
    EXPECT_EQ(look->GetPart(3)->x, 200 * 256);  // the end cap at the bar's end
  }
}

// A part of a pixel left counts as a pixel: one second of 360 on a 200-pixel
// bar shows one column, not none.
TEST_F(ProgressBarTest, AnythingLeftShowsAtLeastAColumn) {
  struct Case {
    int value, maximum, shown;
  } cases[] = {{1, 360, 1}, {2, 360, 2}, {50, 100, 100}, {359, 360, 200}, {0, 360, 0}};
  for (const Case& c : cases) {
    auto control = Make(std::string(kFourNames) + " max = " + std::to_string(c.maximum) +
                        "\n progress = " + std::to_string(c.value) + "\n");
    auto* look = Look(control);
    ASSERT_NE(look, nullptr);
    int shown = 0;
    for (int x = 0; x < 200; ++x) shown += AlphaAt(look, x) == 0;
    EXPECT_EQ(shown, c.shown) << c.value << " of " << c.maximum;
  }
}

TEST_F(ProgressBarTest, MissingBaseFailsWithTheAlert) {
  // One name leaves the bar out, and an unknown second name is not found; either way the control
  // exists but has no look.
  for (const char* ids : {" ID = BAR_FRONT\n", " ID = \"BAR_FRONT,NO_SUCH\"\n"}) {
    alerts.clear();
    auto control = Make(ids);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetAnimator(), nullptr);
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back(), "Failed to initialize Progress Bar control!\nReason: Invalid frame value of base clip.");
  }
}

TEST_F(ProgressBarTest, LooksAndDrawing) {
  auto control = Make(std::string(kFourNames) + " pos_x = 20\n pos_y = 30\n max = 10\n progress = 5\n");
  auto* look = Look(control);
  ASSERT_NE(look, nullptr);
  control->Hide();
  EXPECT_EQ(look->GetPart(1)->visible, 0);
  control->SetNormal();
  EXPECT_TRUE(control->IsNormal());
  EXPECT_EQ(look->GetPart(1)->visible, 1);
  EXPECT_EQ(look->GetPart(0)->visible, 0);
  // Disabling dims the front to 128, and enabling restores 255; Appear completes at once.
  control->Disable();
  EXPECT_EQ(look->GetPart(4)->opacity, 128);
  control->SetEnabled(1);
  EXPECT_EQ(look->GetPart(4)->opacity, 255);
  control->Appear();
  EXPECT_TRUE(control->IsAppearDone());
  // A throwaway dialog takes the clips so that DrawDirty draws them; the dirty rect must reach
  // pos_x 20 or less, and the clips are removed before the dialog is freed.
  std::unique_ptr<GDialog> dialog(MakeDialog("test"));
  look->AddClips(dialog.get());
  ORect dirty;
  ASSERT_EQ(dialog->DrawDirty(dirty, 0, 0), 1);
  EXPECT_LE(dirty.left, 20);
  look->RemoveClips(dialog.get());
}

}  // namespace
