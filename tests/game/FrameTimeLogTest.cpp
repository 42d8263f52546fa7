// The developer's frame-time log: its status lines, and the alert when it was
// never given its log and window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/OWindow.h"
#include "game/GFrameTimeLog.h"
#include "platform/Headless.h"

namespace {

// Before Init, WriteStatus raises exactly one alert and writes nothing. After Init, the line for
// "MainForm" shows the level, while other names show "Dialog name:".
TEST(FrameTimeLog, StatusLinesNameTheDialogOrTheLevel) {
  platform::headless::Reset();
  std::vector<std::string> alerts;
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  GFrameTimeLog::Instance()->WriteStatus("Menu", 0, 1, 0);
  EXPECT_EQ(alerts, std::vector<std::string>{"Statistic Object not initializing!"});

  const std::filesystem::path file = std::filesystem::temp_directory_path() / "ld_frame_time_log.html";
  // Any file left from an earlier run is removed, so the searches can only match lines written
  // here. The file is read only after Destroy ends the single instance.
  std::filesystem::remove(file);
  OWindow window;
  GFrameTimeLog::Instance()->Init(file.c_str(), &window);
  GFrameTimeLog::Instance()->WriteStatus("MenuScreen", 4, 1, 37);
  GFrameTimeLog::Instance()->WriteStatus("MainForm", 4, 0, 12);
  GFrameTimeLog::Destroy();
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("FPSinfo: 0.00 ms   Dialog name: MenuScreen  ParticleOn: 1  Clips in particles: 37"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("FPSinfo: 0.00 ms   Level: 4  ParticleOn: 0  Clips in particles: 12"), std::string::npos);
  // Writing after Init added no further alerts.
  EXPECT_EQ(alerts.size(), 1u);
  SetAlertHook(nullptr);
  std::filesystem::remove(file);
}

}  // namespace
