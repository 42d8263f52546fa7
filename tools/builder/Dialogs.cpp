// The sample dialog files: cfg tree texts scrambled as the game stores them.
// The start-up opens "../logo.cfg" relative to the interface folder.
#include <filesystem>
#include <string>

#include "tools/builder/Builders.h"
#include "tools/builder/StoreWriter.h"

namespace {

// The dialog's start key of the data-file scrambler.
constexpr int kDialogKey = 0xC5;

// The first screen: the dusk backdrop from resource pack 0, full screen; its
// normal state loads the picture groups and opens the main menu. Escape
// closes the game.
const char kLogoDialog[] =
    "# The first screen the game shows.\r\n"
    "Dialog {\r\n"
    "  Name = LogoForm\r\n"
    "  AutoHide = 0\r\n"
    "  EscCommand = cmClose\r\n"
    "  StateAppear = GDialogStandardAppear\r\n"
    "  StateNormal = GLogoDialog\r\n"
    "  control0 {\r\n"
    "    Type = BACKGROUND\r\n"
    "    Name = Backdrop\r\n"
    "    animator {\r\n"
    "      class = GStBackgroundAnimator\r\n"
    "      ID = 0\r\n"
    "      pos_x = 0\r\n"
    "      pos_y = 0\r\n"
    "    }\r\n"
    "  }\r\n"
    "}\r\n";

// A screen over the framework's own states only: the backdrop, and Escape
// closes the game. Tests of the dialog framework open it.
const char kBackdropDialog[] =
    "# A plain screen with the backdrop.\r\n"
    "Dialog {\r\n"
    "  Name = Backdrop\r\n"
    "  AutoHide = 0\r\n"
    "  EscCommand = cmClose\r\n"
    "  StateAppear = GDialogStandardAppear\r\n"
    "  StateNormal = GDialogNormalState\r\n"
    "  control0 {\r\n"
    "    Type = BACKGROUND\r\n"
    "    Name = Backdrop\r\n"
    "    animator {\r\n"
    "      class = GStBackgroundAnimator\r\n"
    "      ID = 0\r\n"
    "      pos_x = 0\r\n"
    "      pos_y = 0\r\n"
    "    }\r\n"
    "  }\r\n"
    "}\r\n";

bool WriteDialog(const std::string& path, const std::string& text) {
  return WriteScrambledFile(path, text, kDialogKey);
}

}  // namespace

bool BuildDialogs(const std::string& dataFolder) {
  const std::string pictures = dataFolder + "/800x600";
  std::error_code ec;
  // The interface folder dialog names are relative to.
  std::filesystem::create_directories(pictures + "/INTERFACE", ec);
  if (ec) return false;
  return WriteDialog(pictures + "/logo.cfg", kLogoDialog) && WriteDialog(pictures + "/backdrop.cfg", kBackdropDialog);
}
