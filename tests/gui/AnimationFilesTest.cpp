/*
 * Checks the two animation loaders against small inline texts. GCFGAnimation turns a parsed cfg
 * object's key frames and interpolations into frames and logs each refusal to an HTML file, while
 * GAnimationBuilder reads frames from an XML data set. The CfgAnimationTest fixture points the log
 * at a temp file for each test in SetUp. Its Load parses the text, runs LoadCfg on the first
 * Animation object and reads the log back. Further tests cover the word parsers, IsSameKey and the
 * sample data files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CfgNode.h"
#include "app/OXmlDataset.h"
#include "gui/GCFGAnimation.h"
#include "gui/GClassKey.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Loads the cfg text, builds the first "Animation" object and keeps the log text.
class CfgAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log name includes the test's name, so no two tests share a file.
    logPath_ = (std::filesystem::temp_directory_path() /
                ("wavec_anim_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".html"))
                   .string();
    GCFGAnimation::SetLogFileName(logPath_.c_str());
  }
  // The log name is cleared before the file is removed.
  void TearDown() override {
    GCFGAnimation::SetLogFileName(nullptr);
    std::filesystem::remove(logPath_);
  }
  int Load(const std::string& text) {
    std::string buffer = text;
    CfgNode root;
    EXPECT_TRUE(root.ParseBuffer(buffer.data(), buffer.size()));
    const int result = anim.LoadCfg(root.FindObject("Animation"), 0, nullptr);
    // The log is read only after LoadCfg returns, so it holds this load's messages.
    log = ReadAll(logPath_);
    return result;
  }
  std::vector<int> Alphas() const {
    std::vector<int> v;
    for (int i = 0; i < anim.GetFrameCount(); ++i) v.push_back(anim.GetFrame(i)->alpha);
    return v;
  }

  GCFGAnimation anim;
  std::string log;
  std::string logPath_;
};

// Eleven frames with key frames on 0 and 10. Only the second key frame sets an action and a
// channel mask.
const char* const kTwoKeys =
    "Animation = {\n TotalFrames = 11\n"
    " KeyFrame = { OnFrame = 0\n Label = begin\n }\n"
    " KeyFrame = { OnFrame = 10\n Label = end\n Action = Stop\n ChannelMask = 3\n }\n";

TEST_F(CfgAnimationTest, LinearAlphaInterpolation) {
  ASSERT_EQ(Load(std::string(kTwoKeys) +
                 " Interpolation = { Channel = Alpha\n From = 0\n To = 255\n FromKey = begin\n ToKey = end\n"
                 " Type = Linear\n }\n}\n"),
            1);
  // Alpha climbs from 0 to 255 over ten steps with the fraction dropped. Frame 1 is 25.5 and is
  // kept as 25, and frame 3 is 76.5 and is kept as 76.
  EXPECT_EQ(Alphas(), (std::vector<int>{0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255}));
  EXPECT_EQ(anim.GetKeyFrameCount(), 2);
  EXPECT_EQ(anim.GetFrame(0)->keyFrame, 0);
  EXPECT_EQ(anim.GetFrame(10)->keyFrame, 1);
  EXPECT_EQ(anim.GetKeyFrame(1)->action, kActionStop);
  EXPECT_EQ(anim.GetKeyFrame(1)->channelMask, 3);
  // A key frame with no ChannelMask field gets 255.
  EXPECT_EQ(anim.GetKeyFrame(0)->channelMask, 255);
  EXPECT_NE(log.find("Total Errors = 0"), std::string::npos);
}

TEST_F(CfgAnimationTest, SizeGivesTheEndValueAndAMissingTypeBuildsNothing) {
  // The last bitmap is From plus Size minus one, so 10 and 5 give 14 and 10 and 1 give 10. With no
  // Type nothing is interpolated, and frame 10 keeps bitmap 0.
  const struct {
    const char* fields;
    int lastBitmap;
  } cases[] = {
      {"From = 10\n Size = 5\n Type = Linear\n", 14},
      {"From = 10\n Size = 1\n Type = Linear\n", 10},
      {"From = 10\n To = 20\n", 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(std::string(kTwoKeys) + " Interpolation = { Channel = Bitmap\n FromKey = begin\n ToKey = end\n" +
                   c.fields + " }\n}\n"),
              1);
    EXPECT_EQ(anim.GetFrame(10)->bitmap, c.lastBitmap) << c.fields;
  }
}

TEST_F(CfgAnimationTest, RefusalsAreLogged) {
  // Each case must log its message and exactly one error. The first two cases and the last give 0
  // and leave no frames or key frames, while the rest still give 1. A Channel of Size is reported
  // as no channel.
  const struct {
    const char* text;
    int result;
    const char* message;
  } cases[] = {
      {"Animation = { TotalFrames = 3\n }\n", 0, "No key frames found!"},
      {"Animation = { TotalFrames = 3\n KeyFrame = { OnFrame = 0\n Label = a\n }\n }\n", 0,
       "Animation must have at least two key frames!"},
      {"Animation = { KeyFrame = { Label = a\n }\n KeyFrame = { OnFrame = 1\n Label = b\n }\n"
       " KeyFrame = { OnFrame = 2\n Label = c\n }\n }\n",
       1, "Key frames with empty OnFrame are not accepted!"},
      {"Animation = { KeyFrame = { OnFrame = 1\n }\n KeyFrame = { OnFrame = 1\n Label = b\n }\n"
       " KeyFrame = { OnFrame = 2\n Label = c\n }\n }\n",
       1, "Key frames with empty label are not accepted!"},
      {"Animation = { KeyFrame = { OnFrame = 0\n Label = a\n }\n KeyFrame = { OnFrame = 1\n Label = b\n }\n"
       " Interpolation = { Channel = Size\n From = 1\n FromKey = a\n ToKey = b\n }\n }\n",
       1, "Interpolation with no channel are not accepted!"},
      {"Animation = { KeyFrame = { OnFrame = 0\n Label = a\n }\n KeyFrame = { OnFrame = 1\n Label = b\n }\n"
       " Interpolation = { Channel = X\n FromKey = a\n ToKey = b\n }\n }\n",
       1, "Interpolation without From field are not accepted!"},
      {"Animation = { KeyFrame = { OnFrame = 0\n Label = a\n }\n KeyFrame = { OnFrame = 1\n Label = b\n }\n"
       " Interpolation = { Channel = X\n From = 0\n FromKey = a\n }\n }\n",
       1, "Interpolation without FromKey or ToKey are not accepted!"},
      {"Animation = { KeyFrame = { OnFrame = 0\n Label = a\n }\n KeyFrame = { OnFrame = 1\n Label = b\n }\n"
       " Interpolation = { Channel = X\n From = 0\n FromKey = a\n ToKey = zz\n }\n }\n",
       1, "Keyframe zz not found!"},
      {"Animation = { TotalFrames = 70000\n }\n", 0, "TotalFrames 70000 is more than 65535!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.text), c.result) << c.message;
    EXPECT_NE(log.find(c.message), std::string::npos) << c.message;
    EXPECT_NE(log.find("Total Errors = 1"), std::string::npos) << c.message;
    if (c.result == 0) {
      EXPECT_EQ(anim.GetFrameCount(), 0);
      EXPECT_EQ(anim.GetKeyFrameCount(), 0);
    }
  }
}

TEST_F(CfgAnimationTest, KeyFrameBeyondTheFramesIsKeptUnlinked) {
  // The key frame on 12 lies past the ten frames. It is kept with frame 12, but no frame links to
  // it, and frame 6 gets 30*6/12 = 15.
  ASSERT_EQ(Load("Animation = { TotalFrames = 10\n KeyFrame = { OnFrame = 0\n Label = a\n }\n"
                 " KeyFrame = { OnFrame = 12\n Label = b\n }\n"
                 " Interpolation = { Channel = Y\n From = 0\n To = 30\n FromKey = a\n ToKey = b\n Type = Linear\n }\n"
                 "}\n"),
            1);
  EXPECT_EQ(anim.GetKeyFrameCount(), 2);
  EXPECT_EQ(anim.GetKeyFrame(1)->frame, 12);
  for (int i = 0; i < 10; ++i) EXPECT_NE(anim.GetFrame(i)->keyFrame, 1);
  // Frames 0..9 of a 0..12 ramp, then the table's last frame gets the end value.
  EXPECT_EQ(anim.GetFrame(6)->y, 15 * 256);
  EXPECT_EQ(anim.GetFrame(9)->y, 30 * 256);
}

TEST_F(CfgAnimationTest, MissingObjectGivesZero) {
  CfgNode root;
  // An empty root has no Animation object. For a text with one such object, the arguments 1 and -1
  // also give 0.
  EXPECT_EQ(anim.LoadCfg(root.FindObject("Animation"), 0, nullptr), 0);
  std::string text = "Animation = { TotalFrames = 1\n }\n";
  root.ParseBuffer(text.data(), text.size());
  EXPECT_EQ(anim.LoadCfg(root.FindObject("Animation"), 1, nullptr), 0);
  EXPECT_EQ(anim.LoadCfg(root.FindObject("Animation"), -1, nullptr), 0);
}

TEST(CfgFramesTest, ListsBuildFramesAndShortListsGiveZero) {
  // The lists differ in length. The frame count follows the longest list, f, frames past the end
  // of a shorter list get 0, and x and y are scaled by 256.
  std::string text = "Anim = { Frames = { f = [1, 2, 3]\n a = [10, 20, 30]\n x = [4, 5]\n y = [7]\n }\n }\n";
  CfgNode root;
  ASSERT_TRUE(root.ParseBuffer(text.data(), text.size()));
  GCFGAnimation anim;
  EXPECT_EQ(anim.LoadFrames(GetCfgObject(root.FindObject("Anim"), 0)), 1);
  ASSERT_EQ(anim.GetFrameCount(), 3);
  EXPECT_EQ(anim.GetFrame(2)->bitmap, 3);
  EXPECT_EQ(anim.GetFrame(2)->alpha, 30);
  EXPECT_EQ(anim.GetFrame(1)->x, 5 * 256);
  EXPECT_EQ(anim.GetFrame(2)->x, 0);
  EXPECT_EQ(anim.GetFrame(0)->y, 7 * 256);
  EXPECT_EQ(anim.GetFrame(1)->y, 0);
}

TEST(DatasetAnimationTest, FramesKeyFramesAndLabelTargets) {
  // Attributes a frame leaves out carry over from the frame before. Frame 1 keeps alpha 200 and x
  // 2 while taking bitmap 2. Speed 50 is expected as a step of 128.
  const std::string xml =
      "<Frames BaseBitmap=\"7\" Speed=\"50\">\n"
      " <Frame KeyFrame=\"loop\" Alpha=\"200\" Bitmap=\"1\" X=\"2\" Y=\"3\" Action=\"acWait\" Param1=\"4\" Mask=\"3\"/>\n"
      " <Frame Bitmap=\"2\"/>\n"
      " <Frame KeyFrame=\"back\" Action=\"acMoveToKeyFrame\" Param1=\"loop\"/>\n"
      " <Frame KeyFrame=\"lost\" Action=\"acMoveToKeyFrame\" Param1=\"nowhere\"/>\n"
      " <Frame KeyFrame=\"odd\" Action=\"Stop\"/>\n"
      "</Frames>\n";
  OXmlDataset data;
  ASSERT_TRUE(data.LoadFromMemory(xml.data(), xml.size(), 0));
  GAnimationBuilder anim;
  anim.LoadFromFile(&data);
  EXPECT_EQ(anim.GetBaseBitmap(), 7);
  EXPECT_EQ(anim.GetStep(), 128);
  ASSERT_EQ(anim.GetFrameCount(), 5);
  EXPECT_EQ(anim.GetFrame(1)->alpha, 200);
  EXPECT_EQ(anim.GetFrame(1)->bitmap, 2);
  EXPECT_EQ(anim.GetFrame(1)->x, 2 * 256);
  EXPECT_EQ(anim.GetFrame(1)->keyFrame, -1);
  // Four of the five frames name a key frame, and frame 2 links to key frame 1.
  ASSERT_EQ(anim.GetKeyFrameCount(), 4);
  EXPECT_EQ(anim.GetFrame(2)->keyFrame, 1);
  EXPECT_EQ(anim.GetKeyFrame(0)->action, kActionWait);
  EXPECT_EQ(anim.GetKeyFrame(0)->param1, 4);
  EXPECT_EQ(anim.GetKeyFrame(0)->channelMask, 3);
  // A Param1 label becomes the index of its key frame, so loop gives 0, and the unknown label
  // nowhere gives 65535.
  EXPECT_EQ(anim.GetKeyFrame(1)->param1, 0);
  EXPECT_EQ(anim.GetKeyFrame(1)->frame, 2);
  EXPECT_EQ(anim.GetKeyFrame(2)->param1, 65535);
  // Action words need the ac prefix here, so a plain Stop gives kActionNone, and a missing Mask
  // gives 255.
  EXPECT_EQ(anim.GetKeyFrame(3)->action, kActionNone);
  EXPECT_EQ(anim.GetKeyFrame(3)->channelMask, 255);
}

TEST(AnimationVocabularyTest, Words) {
  GAnimationBuilder b;
  // Lowercase stop and the empty word both give 5, the value the data set parser gives for acNone.
  // Channel and type words depend on case: Linear gives 1 but linear gives 0.
  EXPECT_EQ(b.ParseAction("MoveToKeyFrame"), 0);
  EXPECT_EQ(b.ParseAction("SetMirror"), 4);
  EXPECT_EQ(b.ParseAction("stop"), 5);
  EXPECT_EQ(b.ParseAction(""), 5);
  EXPECT_EQ(GAnimationBuilder::ParseDatasetAction("acNone"), 5);
  EXPECT_EQ(GAnimationBuilder::ParseDatasetAction("acSetSpeed"), 1);
  EXPECT_EQ(b.ParseChannel("Y"), 4);
  EXPECT_EQ(b.ParseChannel("x"), 0);
  EXPECT_EQ(b.ParseInterpolationType("Linear"), 1);
  EXPECT_EQ(b.ParseInterpolationType("linear"), 0);
  // AddByType with type 2 returns 0.
  EXPECT_EQ(b.AddByType(2, 0, 1, 0, 1, 1), 0);
}

TEST(ClassKeyTest, SameKey) {
  // Two keys that both have names match by name alone. When either name is null, they match by
  // number, and two null names with different numbers don't match.
  EXPECT_TRUE(IsSameKey({"a", 1}, {"a", 2}));
  EXPECT_TRUE(IsSameKey({nullptr, 3}, {"b", 3}));
  EXPECT_FALSE(IsSameKey({"a", 3}, {"b", 3}));
  EXPECT_FALSE(IsSameKey({nullptr, 3}, {nullptr, 4}));
}

}  // namespace

namespace {

// The sample data set carries one animation of each form.
TEST(SampleAnimationTest, BothFormsLoadAndPlay) {
  // The sample files are found under the build folder given by LD_BINARY_DIR.
  const std::string folder = std::string(LD_BINARY_DIR) + "/data/800x600/GAME/ANIMATIONS/";
  OXmlDataset xml;
  ASSERT_TRUE(xml.Load((folder + "simple_cell.xml").c_str(), 0xC5));
  GAnimationBuilder pulse;
  ASSERT_TRUE(pulse.LoadFromFile(&xml));
  // The board's cell animation: each state runs to its end key frame and stops.
  ASSERT_GE(pulse.GetKeyFrameCount(), 2);
  EXPECT_TRUE(pulse.GetKeyFrame(0)->LabelEquals("stAppear"));
  EXPECT_TRUE(pulse.GetKeyFrame(1)->LabelEquals("stAppearEnd"));
  EXPECT_EQ(pulse.GetKeyFrame(1)->action, kActionStop);

  CfgNode root;
  ASSERT_TRUE(root.LoadFile((folder + "rise.cfg").c_str()));
  const std::string log = (std::filesystem::temp_directory_path() / "wavec_sample_anim.html").string();
  GCFGAnimation::SetLogFileName(log.c_str());
  GCFGAnimation rise;
  // Loading rise.cfg is expected to log no error. Its frames run from y 40 at frame 0 to y 0 with
  // alpha 255 at frame 15.
  EXPECT_EQ(rise.LoadCfg(root.FindObject("Animation"), 0, nullptr), 1);
  GCFGAnimation::SetLogFileName(nullptr);
  EXPECT_NE(ReadAll(log).find("Total Errors = 0"), std::string::npos);
  std::filesystem::remove(log);
  EXPECT_EQ(rise.GetFrame(0)->y, 40 * 256);
  EXPECT_EQ(rise.GetFrame(15)->alpha, 255);
  EXPECT_EQ(rise.GetFrame(15)->y, 0);
}

}  // namespace
