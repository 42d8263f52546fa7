/*
 * Runs AppMain against the headless platform with window factories whose windows record each call
 * in a shared trace. It then checks the order of window calls, the result code and the alerts for
 * four cases: a normal run, a failed Init, a failed window creation and a factory that returns
 * nothing. For each test, g_trace points at the fixture's Trace, so the window's methods and its
 * destructor all write into that test's record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/AppMain.h"
#include "app/OWindow.h"
#include "platform/Headless.h"
#include "tests/ParamNames.h"

namespace hl = platform::headless;

namespace {

struct Trace {
  std::vector<std::string> steps;
  std::string captionAtFrame;
  bool shownAtFrame = false;
};
// TraceWindow's methods and destructor write through this pointer, so a window may only live while
// a test has set it.
Trace* g_trace = nullptr;

class TraceWindow : public OWindow {
 public:
  explicit TraceWindow(int initResult) : initResult_(initResult) {}
  ~TraceWindow() override { g_trace->steps.push_back("deleted"); }
  int Init() override {
    g_trace->steps.push_back("Init");
    return initResult_;
  }
  void OnCreated() override { g_trace->steps.push_back("OnCreated"); }
  void Shutdown() override { g_trace->steps.push_back("Shutdown"); }
  // The caption and the shown state are read while the loop runs. Close then ends the loop after
  // this first frame, so "OnFrame" appears exactly once.
  void OnFrame(uint32_t) override {
    g_trace->steps.push_back("OnFrame");
    g_trace->captionAtFrame = hl::Caption();
    g_trace->shownAtFrame = hl::WindowShown();
    Close();
  }

 private:
  int initResult_;
};

OWindow* MakeGood() { return new TraceWindow(1); }
OWindow* MakeFailingInit() { return new TraceWindow(0); }
OWindow* MakeNothing() { return nullptr; }

class AppMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from fresh headless state, so a failure injected by one test cannot reach
    // the next.
    hl::Reset();
    g_trace = &trace;
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
  }
  void TearDown() override {
    SetAlertHook(nullptr);
    // Clearing the factory keeps this test's factory away from tests that set none.
    SetMainWindowFactory(nullptr);
    g_trace = nullptr;
  }
  Trace trace;
  std::vector<std::string> alerts;
};

TEST_F(AppMainTest, NormalRunGivesZero) {
  SetMainWindowFactory(MakeGood);
  EXPECT_EQ(AppMain(), 0);
  // The expected order shows that Shutdown runs before the window object is deleted.
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"Init", "OnCreated", "OnFrame", "Shutdown", "deleted"}));
  EXPECT_EQ(trace.captionAtFrame, "LanternDusk");
  EXPECT_TRUE(trace.shownAtFrame);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(AppMainTest, FailedInitGivesOneAfterShutdown) {
  SetMainWindowFactory(MakeFailingInit);
  EXPECT_EQ(AppMain(), 1);
  // Init returning 0 skips OnCreated and OnFrame. Shutdown and deletion still follow, and the
  // result is 1.
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"Init", "Shutdown", "deleted"}));
  EXPECT_EQ(alerts, std::vector<std::string>{"Cannot initialize the application! Please reinstall."});
}

struct CreateFailure {
  platform::CreateResult result;
  const char* box;
};

class AppMainCreateFails : public AppMainTest, public ::testing::WithParamInterface<CreateFailure> {};

TEST_P(AppMainCreateFails, GivesOneWithTheWindowsOwnMessage) {
  SetMainWindowFactory(MakeGood);
  hl::FailNextCreate(GetParam().result);
  EXPECT_EQ(AppMain(), 1);
  // When creation fails, no window method runs and the object is only deleted. The platform shows
  // its own error box as well as the alert.
  EXPECT_EQ(trace.steps, std::vector<std::string>{"deleted"});
  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, GetParam().box);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(alerts, std::vector<std::string>{"Cannot initialize the application! Please reinstall."});
}

// NameBy turns each box text into the case name, e.g. index 0 with "Cannot register window class"
// gives "0_CannotRegisterWindowClass".
INSTANTIATE_TEST_SUITE_P(Failures, AppMainCreateFails,
                         ::testing::Values(CreateFailure{platform::CreateResult::NoVideo, "Cannot register window class"},
                                           CreateFailure{platform::CreateResult::NoWindow, "Cannot create window"}),
                         ld_test::NameBy<&CreateFailure::box>());

TEST_F(AppMainTest, NoWindowObjectGivesTwo) {
  SetMainWindowFactory(MakeNothing);
  EXPECT_EQ(AppMain(), 2);
  EXPECT_EQ(alerts, std::vector<std::string>{"Not enough memory!! Close some application then try again!"});
  // A null window object means no platform window is made at all, and the result is 2.
  EXPECT_FALSE(hl::WindowExists());
}

TEST(ProgramArguments, KeepEverythingAfterTheProgramName) {
  char prog[] = "LanternDusk";
  char level[] = "-level";
  char* argv[] = {prog, level, nullptr};
  // With a count of 2, argv[0] is dropped and only "-level" is kept. A count of 0 with null argv
  // then empties the list.
  SetProgramArguments(2, argv);
  EXPECT_EQ(ProgramArguments(), std::vector<std::string>{"-level"});
  SetProgramArguments(0, nullptr);
  EXPECT_TRUE(ProgramArguments().empty());
}

}  // namespace
