// The sample dialog files: cfg tree texts scrambled as the game stores them.
// The start-up opens "../logo.cfg" relative to the interface folder.
#include <filesystem>
#include <string>

#include "tools/builder/Builders.h"
#include "tools/builder/StoreWriter.h"

namespace {

// The dialog's start key of the data-file scrambler.
constexpr int kDialogKey = 0xC5;

// A picture of the first store, centred on a point.
std::string Picture(int n, const char* name, const char* picture, int cx, int cy) {
  return "  control" + std::to_string(n) + " {\r\n    Type = \"STATIC LABEL\"\r\n    Name = " + name +
         "\r\n    animator {\r\n      class = GStStaticLabelAnimator\r\n      ID = " + picture +
         "\r\n      cpos_x = " + std::to_string(cx) + "\r\n      cpos_y = " + std::to_string(cy) + "\r\n    }\r\n  }\r\n";
}

// A screen of the first store's pictures: the dusk backdrop from resource
// pack 0, full screen, then the given controls; Escape closes the game.
std::string Screen(const char* comment, const char* name, const char* state, const std::string& controls) {
  return std::string("# ") + comment + "\r\n"
         "Dialog {\r\n"
         "  Name = " + name + "\r\n"
         "  AutoHide = 0\r\n"
         "  EscCommand = cmClose\r\n"
         "  StateAppear = GDialogStandardAppear\r\n"
         "  StateNormal = " + state + "\r\n"
         "  control0 {\r\n"
         "    Type = BACKGROUND\r\n"
         "    Name = Backdrop\r\n"
         LD_BACKDROP_ANIMATOR
         "  }\r\n" + controls + "}\r\n";
}

// The first screen: the backdrop, the game's title (the logo's sparks play
// about its lantern and words) and the loading bar filling with lantern
// light; its normal state loads the picture groups and opens the main menu.
std::string LogoDialog() {
  return Screen("The first screen the game shows.", "LogoForm", "GLogoDialog",
                Picture(1, "Title", "LOGO_TITLE", 400, 230) + Picture(2, "bgProgressBar", "INTRO_P_BAR_BG", 400, 440) +
                    Picture(3, "progressbar", "INTRO_PROGRESS_BAR", 400, 440));
}

// A screen over the framework's own states only: the backdrop alone. Tests
// of the dialog framework open it.
std::string BackdropDialog() { return Screen("A plain screen with the backdrop.", "Backdrop", "GDialogNormalState", ""); }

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
  return WriteDialog(pictures + "/logo.cfg", LogoDialog()) && WriteDialog(pictures + "/backdrop.cfg", BackdropDialog());
}
