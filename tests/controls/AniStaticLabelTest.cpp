#include <gtest/gtest.h>

#include "../gui/DialogTestSupport.h"
#include "ControlsTestSupport.h"
#include "app/Scrambler.h"
#include "controls/ControlRegistrations.h"
#include "controls/ControlRegistrationsK.h"
#include "controls/GAniStaticLabelAnimator.h"
#include "engine/OGraphicsResources.h"
#include "gui/GClassRegistry.h"

namespace {

constexpr char kSampleFile[] = "800x600/INTERFACE/ANIMATIONS/label_fade.xml";

class AniStaticLabelTest : public GuiWorld {
 protected:
  // Writes an animation file scrambled as the game stores them; returns its path.
  std::string WriteAnimation(const std::string& xml) {
    dir.Write("anim.xml", ScrambleDialogText(xml));
    return dir / "anim.xml";
  }
  int Picture() { return globals->GetGraphicsResources()->FindBitmap("CURSOR", 0, -1); }
  // Ticks until the stretch ends; the number of ticks, or -1 after 100.
  static int TicksToEnd(GAniStaticLabelAnimator& look) {
    for (int i = 1; i <= 100; ++i) {
      look.Refresh();
      if (look.GetFramesLeft() == 1) return i;
    }
    return -1;
  }
};

}  // namespace

TEST_F(AniStaticLabelTest, EachLookPlaysItsStretchUntilItsEndLabel) {
  GAniStaticLabelAnimator look;
  look.SetXmlFile(WString(kSampleFile));
  ASSERT_EQ(look.LoadAnimation(globals, Picture(), 100), 1);
  EXPECT_EQ(look.GetFramesLeft(), 1);
  EXPECT_EQ(look.GetClip()->kind, 3);
  for (int16_t state = 1; state <= 5; ++state) {
    look.SetState(state);
    EXPECT_EQ(look.GetFramesLeft(), 0) << state;
    EXPECT_EQ(TicksToEnd(look), 8) << state;
  }
  // The disabled stretch ends at half opacity on the label's picture.
  look.SetState(3);
  TicksToEnd(look);
  EXPECT_EQ(look.GetClip()->opacity, 128);
  EXPECT_EQ(look.GetClip()->frame, Picture() * 256);
  EXPECT_EQ(look.GetClip()->visible, 1);
}

TEST_F(AniStaticLabelTest, StateZeroHidesAtOnceAndStops) {
  GAniStaticLabelAnimator look;
  look.SetXmlFile(WString(kSampleFile));
  ASSERT_EQ(look.LoadAnimation(globals, Picture(), 100), 1);
  look.SetState(1);
  look.Refresh();
  EXPECT_EQ(look.GetClip()->visible, 1);
  look.SetState(0);
  EXPECT_EQ(look.GetClip()->visible, 0);
  EXPECT_EQ(look.GetAnimation().GetState(), kAnimStopped);
  EXPECT_EQ(look.GetFramesLeft(), 0);  // running is left as it was
}

TEST_F(AniStaticLabelTest, ALabelSpelledDifferentlyLeavesTheAnimationWhereItStands) {
  const std::string path = WriteAnimation(
      "<Frames Speed=\"100\">\n"
      " <Frame KeyFrame=\"stNormal\" Bitmap=\"0\" Alpha=\"10\" Mask=\"3\"/>\n"
      " <Frame KeyFrame=\"stNormalEnd\" Alpha=\"20\" Action=\"acStop\"/>\n"
      " <Frame KeyFrame=\"stDisabled\" Alpha=\"30\"/>\n"
      " <Frame KeyFrame=\"stDisabledEnd\" Alpha=\"40\" Action=\"acStop\"/>\n"
      "</Frames>\n");
  GAniStaticLabelAnimator look;
  look.SetXmlFile(WString(path.c_str()));
  ASSERT_EQ(look.LoadAnimation(globals, Picture(), 100), 1);
  look.SetState(3);  // "stDissabled" is not there: play on from frame 0
  look.Refresh();
  EXPECT_EQ(look.GetClip()->opacity, 10);
  look.Refresh();
  EXPECT_EQ(look.GetFramesLeft(), 1);  // "stNormalEnd" still ends the stretch
}

TEST_F(AniStaticLabelTest, EndEventOfAnotherAnimatorIsIgnored) {
  GAniStaticLabelAnimator look;
  look.SetXmlFile(WString(kSampleFile));
  ASSERT_EQ(look.LoadAnimation(globals, Picture(), 100), 1);
  look.SetState(1);
  GAnimator other;
  GKeyFrame end;
  end.SetLabel("stAppearEnd");
  look.OnAnimatorEvent(&other, end, 0);
  EXPECT_EQ(look.GetFramesLeft(), 0);
  look.OnAnimatorEvent(&look.GetAnimation(), end, 0);
  EXPECT_EQ(look.GetFramesLeft(), 1);
}

TEST_F(AniStaticLabelTest, SpeedBeyondAHundredCountsAsAHundred) {
  struct Case {
    int speed;
    int step;
  };
  for (const Case& c : {Case{250, 256}, Case{100, 256}, Case{50, 128}, Case{-300, -256}}) {
    GAniStaticLabelAnimator look;
    look.SetXmlFile(WString(kSampleFile));
    ASSERT_EQ(look.LoadAnimation(globals, Picture(), c.speed), 1);
    EXPECT_EQ(look.GetAnimation().GetStep(), c.step) << c.speed;
  }
}

// A figure whose animation is missing, garbled, or has looks that cannot
// reach an end label (none there, or a loop or the last frame before it) says
// so in the log, naming its file, and those looks end at once: a screen that
// waits for the figure's walk takes input. The other looks still play. Without
// an animation the figure stands on its picture until it leaves.
TEST_F(AniStaticLabelTest, AnAnimationThatCannotEndIsNamedAndItsLooksEndAtOnce) {
  struct Case {
    const char* file;
    std::string bytes;  // empty: no file
    bool stands;        // no animation at all: the picture shows as it is
    const char* playing = "";  // the looks (states 1 to 5) that still play their stretch
  };
  const Case cases[] = {
      {"figure_missing.xml", "", true},
      {"figure_garbled.xml", std::string("\x9c\x01<Fr\xff" "ames>>\x7f garbage"), true},
      {"figure_endless.xml",
       ScrambleDialogText("<Frames Speed=\"100\">\n <Frame KeyFrame=\"stAppear\" Bitmap=\"0\" Alpha=\"10\" Mask=\"3\"/>\n"
                          " <Frame Alpha=\"20\" Action=\"acStop\"/>\n</Frames>\n"),
       false},
      // The normal look goes round for ever; the last look plays off the end.
      {"figure_one_end_missing.xml",
       ScrambleDialogText("<Frames Speed=\"100\">\n"
                          " <Frame KeyFrame=\"stAppear\" Alpha=\"10\" Mask=\"3\"/>\n"
                          " <Frame KeyFrame=\"stAppearEnd\" Alpha=\"20\" Action=\"acStop\"/>\n"
                          " <Frame KeyFrame=\"stDissabled\" Alpha=\"30\"/>\n"
                          " <Frame KeyFrame=\"stDissabledEnd\" Alpha=\"40\" Action=\"acStop\"/>\n"
                          " <Frame KeyFrame=\"stEnabled\" Alpha=\"50\"/>\n"
                          " <Frame KeyFrame=\"stEnabledEnd\" Alpha=\"60\" Action=\"acStop\"/>\n"
                          " <Frame KeyFrame=\"stNormal\" Alpha=\"70\"/>\n"
                          " <Frame KeyFrame=\"stNormalLoop\" Action=\"acMoveToKeyFrame\" Param1=\"stNormal\"/>\n"
                          " <Frame KeyFrame=\"stDisappear\" Alpha=\"80\"/>\n"
                          " <Frame Alpha=\"90\" Action=\"acStop\"/>\n</Frames>\n"),
       false, "134"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.bytes.empty()) dir.Write(c.file, c.bytes);
    const std::string path = dir / c.file;
    GAniStaticLabelAnimator look;
    look.SetXmlFile(WString(path.c_str()));
    look.LoadAnimation(globals, Picture(), 100);
    EXPECT_NE(LogText().find(path), std::string::npos) << "the log does not name the file";
    for (int16_t state : {1, 3, 4, 5, 2}) {
      const bool plays = std::string(c.playing).find(static_cast<char>('0' + state)) != std::string::npos;
      look.SetState(state);
      EXPECT_EQ(look.GetFramesLeft(), plays ? 0 : 1) << state;
      if (plays) {
        EXPECT_GT(TicksToEnd(look), 0) << state;
        continue;
      }
      look.Refresh();
      EXPECT_EQ(look.GetFramesLeft(), 1) << state;
      if (c.stands) {
        EXPECT_EQ(look.GetClip()->visible, state == 2 ? 0 : 1) << state;
        EXPECT_EQ(look.GetClip()->frame, Picture() * 256);
      }
    }
  }
}

TEST_F(AniStaticLabelTest, SetFrameMovesTheAnimationsBaseFrame) {
  GAniStaticLabelAnimator look;
  look.SetXmlFile(WString(kSampleFile));
  ASSERT_EQ(look.LoadAnimation(globals, Picture(), 100), 1);
  look.SetFrame(Picture() + 1);
  look.SetState(5);
  look.Refresh();
  EXPECT_EQ(look.GetClip()->frame, (Picture() + 1) * 256);
}

TEST_F(AniStaticLabelTest, RegistryBuildsTheLookFromTheLabelsCfg) {
  RegisterControlClasses();
  RegisterControlClassesK();
  CfgNode node;
  ASSERT_TRUE(ParseCfg(node, std::string("Type = 'STATIC LABEL'\nanimator = {\n class = GAniStaticLabelAnimator\n"
                                         " ID = CURSOR\n XmlFile = '") +
                                 kSampleFile + "'\n Speed = 50\n pos_x = 30\n pos_y = 40\n}\n"));
  std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
  ASSERT_NE(control, nullptr);
  auto* look = dynamic_cast<GAniStaticLabelAnimator*>(control->GetAnimator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetAnimation().GetStep(), 128);
  EXPECT_EQ(look->GetClip()->x, 30 * 256);
  control->Appear();
  EXPECT_EQ(look->GetFramesLeft(), 0);
  for (int i = 0; i < 16; ++i) control->Update();
  EXPECT_EQ(look->GetFramesLeft(), 1);
}
