// A clean start over the sample data, as a player meets it: the logo, the
// main menu (with the new-user screen on top at the very first start), then
// the window closes. The engine log counts no error: every picture, effect
// and language resource the start-up asks for is there.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "GameWindowFixture.h"

namespace {

class CleanStart : public GameWindowTest {
 protected:
  std::string Log() const {
    std::ifstream in(ProfileFolder() / "LanternDusk.html", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(CleanStart, TheFirstStartAndAReturningPlayersStartLogNoError) {
  for (const bool returning : {false, true}) {
    SCOPED_TRACE(returning ? "returning player" : "first start");
    if (returning) SavePlayer();
    window_ = std::make_unique<GWindow>();
    ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    window_->Show();
    ASSERT_TRUE(RunUntilTop(returning ? "MainMenu" : "NewUser")) << TopName();
    EXPECT_NE(window_->FindDialog("MainMenu"), nullptr);
    Quit();
    const std::string log = Log();
    EXPECT_NE(log.find("Total Errors = 0"), std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(log.find("Error!"), std::string::npos);
    std::filesystem::remove_all(ProfileFolder());
  }
}

}  // namespace
