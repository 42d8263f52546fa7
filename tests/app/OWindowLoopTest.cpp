// The frame loop on the headless back end's virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/OWindow.h"
#include "platform/Headless.h"

namespace hl = platform::headless;
using platform::EventType;

namespace {

// One OnFrame call as seen from inside it: the virtual time it began, the elapsed value passed in,
// and the caption as it stood before this frame's cost could reach the meter.
struct Frame {
  uint32_t at;
  uint32_t elapsed;
  std::string captionBefore;
};

class LoopWindow : public OWindow {
 public:
  int Init() override { return 1; }
  void Shutdown() override { ++shutdowns; }
  void OnFrame(uint32_t elapsed) override {
    frames.push_back({hl::NowMs(), elapsed, hl::Caption()});
    // Advances the virtual clock by the simulated frame cost; at the default of zero a frame takes
    // no virtual time.
    hl::AdvanceClockUs(frameCostUs);
    // Zero never closes; otherwise the window closes from inside frame number closeAfter, after
    // that frame is recorded.
    if (closeAfter && frames.size() == closeAfter) Close();
  }
  std::vector<Frame> frames;
  uint64_t frameCostUs = 0;
  size_t closeAfter = 0;
  int shutdowns = 0;
};

class FrameLoop : public ::testing::Test {
 protected:
  // The window is made after the reset so that its frame timer reads the
  // virtual clock.
  void SetUp() override {
    hl::Reset();
    owned = std::make_unique<LoopWindow>();
    ASSERT_EQ(owned->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    owned->SetFrameMeter(0);
  }
  std::unique_ptr<LoopWindow> owned;
};

TEST_F(FrameLoop, FramesComeEveryIntervalUntilTheWindowCloses) {
  // Frames fall due every 30 ms, so those at 30 through 180 run and the request at 200 comes
  // before the one due at 210: six frames.
  hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), 200);
  EXPECT_EQ(owned->Run(), 0);
  ASSERT_EQ(owned->frames.size(), 6u);
  for (size_t i = 0; i < owned->frames.size(); ++i) {
    EXPECT_EQ(owned->frames[i].at, 30u * (i + 1));
    EXPECT_EQ(owned->frames[i].elapsed, 30u);
  }
  EXPECT_EQ(owned->shutdowns, 1);
  EXPECT_FALSE(hl::WindowExists());
}

TEST_F(FrameLoop, ALateFrameIsNotCaughtUp) {
  owned->frameCostUs = 45000;  // every frame takes 45 ms
  owned->closeAfter = 3;
  owned->Run();
  ASSERT_EQ(owned->frames.size(), 3u);
  // Frame 0 ends at 75 ms, past frame 1's due time of 60, so frame 1 gets the 45 ms since frame 0;
  // frame 2 falls due 30 ms after frame 1 began, but frame 1's cost runs past that, so frame 2
  // also gets about 45.
  EXPECT_EQ(owned->frames[0].elapsed, 30u);
  // One frame for the late time, receiving all of it, then the interval again
  // counted from that frame.
  EXPECT_GE(owned->frames[1].elapsed, 45u);
  EXPECT_GE(owned->frames[2].elapsed, 45u);
  EXPECT_LE(owned->frames[2].elapsed, 47u);
}

struct PauseCase {
  const char* name;
  EventType pause;
  EventType resume;
};

class PausedLoop : public FrameLoop, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PausedLoop, SkipsFramesAndResumesWithoutThePause) {
  // The frame at 30 runs before the pause at 50; those due at 60 through 180 are skipped, the
  // resume at 200 lets the one at 210 run, and the close at 260 comes before 270.
  hl::PushEventAt(hl::SimpleEvent(GetParam().pause), 50);
  hl::PushEventAt(hl::SimpleEvent(GetParam().resume), 200);
  hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), 260);
  owned->Run();
  std::vector<uint32_t> at;
  for (const Frame& f : owned->frames) at.push_back(f.at);
  EXPECT_EQ(at, (std::vector<uint32_t>{30, 210, 240}));
  // The first frame after the pause receives only the time since the last
  // skipped frame.
  EXPECT_EQ(owned->frames[1].elapsed, 30u);
}

INSTANTIATE_TEST_SUITE_P(Pauses, PausedLoop,
                         ::testing::Values(PauseCase{"Deactivated", EventType::Deactivate, EventType::Activate},
                                           PauseCase{"Minimised", EventType::Minimize, EventType::Restore}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoop, QuitEndsTheLoopEvenWithFramesDue) {
  // Frames are due at once, yet the quit posted before Run ends the loop before the first frame,
  // and Shutdown still runs once.
  owned->SetFrameInterval(0);
  platform::PostQuit(0x10007);
  EXPECT_EQ(owned->Run(), 7);  // the low 16 bits of the code
  EXPECT_TRUE(owned->frames.empty());
  EXPECT_EQ(owned->shutdowns, 1);
}

TEST_F(FrameLoop, RefusedCloseKeepsTheLoopRunning) {
  struct Stubborn : LoopWindow {
    // The first request sees 1, drops it to 0 and is refused by the 0 returned; the second sees 0
    // and is accepted.
    int OnClose() override { return refusals-- > 0 ? 0 : 1; }
    int refusals = 1;
  } stubborn;
  ASSERT_EQ(stubborn.Create("x", "x", 800, 600, 0), 1);
  stubborn.SetFrameMeter(0);
  hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), 40);
  hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), 100);
  stubborn.Run();
  EXPECT_EQ(stubborn.frames.size(), 3u);  // 30, 60, 90: the first request was refused
}

TEST_F(FrameLoop, MeterShowsZeroUntilElevenFramesHaveGathered) {
  owned->SetFrameMeter(1);
  // The meter averages the frames' own 2 ms cost, not the 30 ms between them.
  owned->frameCostUs = 2000;
  owned->closeAfter = 13;
  owned->Run();
  ASSERT_EQ(owned->frames.size(), 13u);
  EXPECT_EQ(owned->frames[1].captionBefore, "0.00 ms");
  EXPECT_EQ(owned->frames[10].captionBefore, "0.00 ms");
  EXPECT_EQ(owned->frames[11].captionBefore, "2.00 ms");  // after the 11th frame
  EXPECT_DOUBLE_EQ(owned->GetFrameAverage(), 2.0);
}

TEST_F(FrameLoop, MeterAveragesOnceMoreThan500MsHaveGathered) {
  owned->SetFrameMeter(1);
  // With 300 ms frames, 500 ms gather after two frames, long before eleven.
  owned->SetFrameInterval(1000);
  owned->frameCostUs = 300000;
  owned->closeAfter = 3;
  owned->Run();
  ASSERT_EQ(owned->frames.size(), 3u);
  EXPECT_EQ(owned->frames[1].captionBefore, "0.00 ms");    // 300 ms gathered
  EXPECT_EQ(owned->frames[2].captionBefore, "300.00 ms");  // 600 ms over two frames
}

TEST_F(FrameLoop, MeterOffLeavesTheCaption) {
  owned->closeAfter = 2;
  owned->Run();
  EXPECT_EQ(owned->frames[1].captionBefore, "LanternDusk");
}

}  // namespace
