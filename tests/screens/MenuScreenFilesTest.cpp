// The sample new-user and select-player screen files open on the game's
// window with their controls, states and listeners.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/GCommandInvoker.h"
#include "gui/GDialog.h"
#include "platform/Headless.h"
#include "screens/GGlobal.h"
#include "screens/GMenuScreens.h"
#include "screens/GWindow.h"

namespace fs = std::filesystem;

namespace {

TEST(MenuScreenFiles, NewUserAndSelectPlayerOpenFromTheirFiles) {
  // A per-process folder keeps concurrent runs from sharing player data.
  const fs::path home = fs::temp_directory_path() / ("ld_menufiles_" + std::to_string(getpid()));
  fs::create_directories(home);
  // The data home points at the temporary folder, so whatever the game writes there is removed at
  // the end.
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  // The screen files are opened by relative name, so the working directory must be the data
  // folder.
  ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
  platform::headless::Reset();
  {
    GWindow window;
    ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    GGlobal* g = window.GetGlobal();
    // Let the logo load and open the main menu first.
    for (int i = 0; i < 300 && !window.FindDialog("MainMenu"); ++i) window.Update(30);
    for (const char* file : {"new_user.cfg", "select_player.cfg"}) {
      // Each screen file is opened by a posted command, and 30 updates of 30 each give it time to
      // appear.
      g->PostCommand("cmShowDialog", file);
      for (int i = 0; i < 30; ++i) window.Update(30);
    }
    GDialog* newUser = window.FindDialog("NewUser");
    ASSERT_NE(newUser, nullptr);
    EXPECT_NE(newUser->GetContext()->FindControl("edName"), nullptr);
    EXPECT_NE(newUser->GetContext()->FindControl("btnOk"), nullptr);
    // The new-user screen must come with exactly one listener from its file.
    EXPECT_EQ(newUser->GetListenerCount(), 1);
    GDialog* select = window.FindDialog("SelectPlayer");
    ASSERT_NE(select, nullptr);
    EXPECT_NE(select->GetContext()->FindControl("btnBack"), nullptr);
    // The cast checks that the select-player screen's first listener has the right concrete type,
    // not just that some listener exists.
    EXPECT_NE(dynamic_cast<GSelectPlayerWndControlListener*>(select->GetListener(0)), nullptr);
  }
  unsetenv("XDG_DATA_HOME");
  fs::remove_all(home);
}

}  // namespace
