// The menu road's sample new-user screen (a name edit with ok and cancel), in
// the language's screen folder, scrambled as the game stores them.
#include <filesystem>
#include <string>

#include "tools/builder/Builders.h"
#include "tools/builder/StoreWriter.h"

namespace {

constexpr int kScreenKey = 0xC5;

// The figures walk in as the screen fades in and out as it fades away. A
// dark panel and a framed field make the name readable over the menu.
const char kNewUser[] =
    "# Asks the new player's name.\r\n"
    "Dialog {\r\n"
    "  Name = NewUser\r\n"
    "  AutoHide = 0\r\n"
    "  DefaultControlName = edName\r\n"
    "  StateAppear = GWaitAnimationAppearState\r\n"
    "  StateNormal = GNewUserWndNormalState\r\n"
    "  StateDisappear = GWaitAnimationDisappearState\r\n"
    "  StateWait = GWaitAnimationWaitState\r\n"
    "  Listeners {\r\n"
    "    listener0 = GNewUserWndControlListener\r\n"
    "  }\r\n"
    "  control0 {\r\n"
    "    Type = 'STATIC LABEL'\r\n"
    "    Name = Panel\r\n"
    "    animator {\r\n"
    "      class = GStStaticLabelAnimator\r\n"
    "      ID = PANEL\r\n"
    "      cpos_x = 400\r\n"
    "      cpos_y = 260\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control1 {\r\n"
    "    Type = 'STATIC LABEL'\r\n"
    "    Name = EditFrame\r\n"
    "    animator {\r\n"
    "      class = GStStaticLabelAnimator\r\n"
    "      ID = EDIT_FRAME\r\n"
    "      cpos_x = 400\r\n"
    "      cpos_y = 261\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control2 {\r\n"
    "    Type = \"TEXT LABEL\"\r\n"
    "    Name = Background\r\n"
    "    animator {\r\n"
    "      class = GStBmpTextLabelAnimator\r\n"
    "      pos_x = 400\r\n"
    "      pos_y = 150\r\n"
    "      Fontname = Normal16\r\n"
    "      Align = 1\r\n"
    "      Caption = NEW_PLAYER\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control3 {\r\n"
    "    Type = TEXTEDIT\r\n"
    "    Name = edName\r\n"
    "    MaxTextLength = 15\r\n"
    "    animator {\r\n"
    "      class = GStBMPTextEditAnimator\r\n"
    "      pos_x = 250\r\n"
    "      pos_y = 250\r\n"
    "      Width = 300\r\n"
    "      Height = 24\r\n"
    "      Fontname = Normal16\r\n"
    // The caret in the field's rim colour, light on the dark field.
    "      CursorColor = 0xF0D8A0\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control4 {\r\n"
    "    Type = BUTTON\r\n"
    "    Name = btnOk\r\n"
    "    animator {\r\n"
    "      class = GStBmpFontButtonAnimator\r\n"
    "      ID = BTN_BLANK\r\n"
    "      pos_x = 280\r\n"
    "      pos_y = 320\r\n"
    "      Fontname = Normal16\r\n"
    "      Caption = OK\r\n"
    "      text_x = 48\r\n"
    "      text_y = 11\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control5 {\r\n"
    "    Type = BUTTON\r\n"
    "    Name = btnCancel\r\n"
    "    OnClick = cmDisappearDialog\r\n"
    "    animator {\r\n"
    "      class = GStBmpFontButtonAnimator\r\n"
    "      ID = BTN_BLANK\r\n"
    "      pos_x = 440\r\n"
    "      pos_y = 320\r\n"
    "      Fontname = Normal16\r\n"
    "      Caption = CANCEL\r\n"
    "      text_x = 22\r\n"
    "      text_y = 11\r\n"
    "    }\r\n"
    "  }\r\n"
    "}\r\n";

bool WriteScreen(const std::string& path, const char* text) {
  return WriteScrambledFile(path, text, kScreenKey);
}

}  // namespace

bool BuildMenuScreens(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/800x600/INTERFACE/ENGLISH";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  return WriteScreen(folder + "/new_user.cfg", kNewUser);
}
