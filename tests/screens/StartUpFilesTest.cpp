// Damaged or missing files at start-up, through the real window on the
// headless back end: a screen the start-up needs ends the game with a message
// naming its file and a non-zero status; optional tables leave a log line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "platform/Headless.h"
#include "screens/GWindow.h"

namespace hl = platform::headless;
namespace fs = std::filesystem;

namespace {

// A copy of the sample data and a profile folder of its own, per test.
class StartUpFiles : public ::testing::Test {
 protected:
  // Each test gets its own copy of the sample data, in a folder named by the process id, and
  // XDG_DATA_HOME points at its own "home", so the profiles and the log land there. The working
  // directory moves into the copy because the game reads its data from the current folder.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ld_startfiles_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    fs::copy(LD_BINARY_DIR "/data", root_ / "data", fs::copy_options::recursive);
    setenv("XDG_DATA_HOME", (root_ / "home").c_str(), 1);
    ASSERT_EQ(chdir((root_ / "data").c_str()), 0);
    hl::Reset();
    // Alerts and exit requests are collected in alerts_ and codes_ so that each test can check the
    // message and the status.
    SetAlertHook([this](const std::string& text) { alerts_.push_back(text); });
    SetExitHook([this](int code) { codes_.push_back(code); });
  }
  // The tests go back to the shared data folder before the copy is removed, so the working
  // directory is never left inside a deleted folder.
  void TearDown() override {
    SetAlertHook(nullptr);
    SetExitHook(nullptr);
    ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(root_);
  }
  fs::path Data(const std::string& name) const { return root_ / "data" / name; }
  // A missing log reads as an empty string, so any find on it fails instead of throwing.
  std::string Log() const {
    std::ifstream in(root_ / "home" / "Tarnwhistle" / "LanternDusk" / "LanternDusk.html");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A substring match lets the message carry more text around the file name.
  bool Told(const std::string& words) const {
    for (const std::string& a : alerts_)
      if (a.find(words) != std::string::npos) return true;
    return false;
  }

  fs::path root_;
  std::vector<std::string> alerts_;
  std::vector<int> codes_;
};

// Both an empty logo file and one cut off inside its first control must make Create itself return
// 0.
TEST_F(StartUpFiles, ADamagedFirstScreenEndsTheStartWithItsName) {
  for (const char* content : {"", "Dialog {\r\n  control0 {\r\n"}) {
    SCOPED_TRACE(content);
    alerts_.clear();
    codes_.clear();
    // SetUp makes a fresh copy for each test, so the damaged file is never restored here.
    std::ofstream(Data("800x600/logo.cfg"), std::ios::binary) << content;
    GWindow window;
    EXPECT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 0);
    EXPECT_TRUE(Told("800x600/logo.cfg is damaged or missing")) << (alerts_.empty() ? "" : alerts_[0]);
    ASSERT_FALSE(codes_.empty());
    EXPECT_NE(codes_[0], 0);
  }
}

// These screens are read after the window is shown, so Create succeeds and the failure comes
// during Run.
TEST_F(StartUpFiles, ADamagedMenuScreenEndsTheGameWithItsName) {
  for (const char* file : {"main_menu.cfg", "new_user.cfg"}) {
    SCOPED_TRACE(file);
    alerts_.clear();
    codes_.clear();
    const fs::path path = Data(std::string("800x600/INTERFACE/ENGLISH/") + file);
    // The original bytes are kept and written back after each pass, so only one screen is damaged
    // at a time.
    const std::string kept = [&] {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "";
    {
      GWindow window;
      ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
      window.Show();
      // A close request five seconds into the clock ends Run if the damaged screen has not ended
      // the game first.
      hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), hl::NowMs() + 5000);
      window.Run();
    }
    EXPECT_TRUE(Told(std::string(file) + " is damaged or missing")) << (alerts_.empty() ? "" : alerts_[0]);
    ASSERT_FALSE(codes_.empty());
    EXPECT_NE(codes_[0], 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << kept;
  }
}

TEST_F(StartUpFiles, MissingOptionalTablesAreNamedInTheLog) {
  for (const char* file : {"SOUNDS/sound.csv", "MUSIC/music.ini", "LEVELS/levellist.csv"}) fs::remove(Data(file));
  {
    GWindow window;
    ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  }
  const std::string log = Log();
  // The log gives these paths with back slashes but the level list with forward ones.
  EXPECT_NE(log.find("SOUNDS\\sound.csv"), std::string::npos);
  EXPECT_NE(log.find("MUSIC\\music.ini"), std::string::npos);
  EXPECT_NE(log.find("LEVELS/levellist.csv"), std::string::npos);
  // Missing optional tables must not lead to any exit request.
  EXPECT_TRUE(codes_.empty());
}

}  // namespace
