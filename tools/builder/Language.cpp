// The start-up options (the language list and the current language), the
// English dictionary with the game objects' texts (the wooden crate, new in
// the sixth level, is presented when that level starts), and the main menu
// the logo screen opens.
#include <filesystem>
#include <string>

#include "tools/builder/Builders.h"
#include "tools/builder/StoreWriter.h"

namespace {

// Key handed to WriteScrambledFile for every file this builder writes. LevelList.cpp scrambles its
// tables with the same literal through ScrambleBytes, so changing the key here changes these three
// files only.
constexpr int kDataKey = 0xC5;

// Holds two top-level elements. The Game element's Lang row names the current language, and the
// Lang table maps that key to a folder and a dictionary file. Folder ENGLISH and Dict
// dictionary.xml must agree with the path BuildLanguage writes, LANG/ENGLISH/dictionary.xml under
// 800x600. Another language needs a Row here as well as its own folder.
const char kStartUpOptions[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<Game>\n"
    "  <Lang Key=\"English\" />\n"
    "</Game>\n"
    "<Lang>\n"
    "  <Row Key=\"English\" Folder=\"ENGLISH\" Dict=\"dictionary.xml\" />\n"
    "</Lang>\n";

// The object hints: each kind of cube and cell, its name (the description) and a
// line about it; the presentation and the hint read the same rows. Lines
// are broken to fit the help window's panel.
#define LD_OBJECT_ROWS \
    "    <Row ObjType=\"0\" Text=\"Three or more cubes of a colour&#13;&#10;side by side burn away.\" ObjDescription=\"Cube\" />\n" \
    "    <Row ObjType=\"1\" Text=\"A ball rolls on past&#13;&#10;the cubes it meets.\" ObjDescription=\"Ball\" />\n" \
    "    <Row ObjType=\"2\" Text=\"It paints the cube it strikes&#13;&#10;in its own colour.\" ObjDescription=\"Painter cube\" />\n" \
    "    <Row ObjType=\"3\" Text=\"It stops and holds fast&#13;&#10;on the first cube it touches.\" ObjDescription=\"Sticky cube\" />\n" \
    "    <Row ObjType=\"4\" Text=\"Glass breaks when a cube strikes it.\" ObjDescription=\"Glass cube\" />\n" \
    "    <Row ObjType=\"5\" Text=\"A stone cube never moves.\" ObjDescription=\"Stone cube\" />\n" \
    "    <Row ObjType=\"6\" LevelNumber=\"5\" Text=\"A crate burns when cubes&#13;&#10;burn beside it.\" ObjDescription=\"Wooden crate\" />\n" \
    "    <Row ObjType=\"7\" Text=\"A bomb bursts and clears&#13;&#10;the cubes around it.\" ObjDescription=\"Bomb\" />\n" \
    "    <Row ObjType=\"8\" Text=\"Glued cubes move only together.\" ObjDescription=\"Glued cube\" />\n" \
    "    <Row ObjType=\"9\" Text=\"Burn it to win extra points.\" ObjDescription=\"Bonus cube\" />\n" \
    "    <Row ObjType=\"10\" Text=\"Nothing breaks a steel block;&#13;&#10;cubes stop on it.\" ObjDescription=\"Steel block\" />\n" \
    "    <Row ObjType=\"11\" Text=\"An empty cell a cube may cross&#13;&#10;or stop on.\" ObjDescription=\"Field\" />\n" \
    "    <Row ObjType=\"12\" Text=\"An arrow turns a cube&#13;&#10;that passes over it.\" ObjDescription=\"Arrow\" />\n" \
    "    <Row ObjType=\"13\" Text=\"A fire cell gives a bonus cube&#13;&#10;when a group burns on it.\" ObjDescription=\"Fire cell\" />\n" \
    "    <Row ObjType=\"14\" Text=\"Burn a group of each target's&#13;&#10;colour on it to finish the level.\" ObjDescription=\"Target\" />\n" \
    "    <Row ObjType=\"15\" Text=\"No cube goes there.\" ObjDescription=\"Dark cell\" />\n" \
    "    <Row ObjType=\"16\" Text=\"A cube that rolls into the hole&#13;&#10;is lost.\" ObjDescription=\"Hole\" />\n"

// Key and Value rows for the interface texts: MENU_TITLE is the ID of the main menu's Title label,
// and NEW_PLAYER is the caption on the new-user screen. LD_OBJECT_ROWS is pasted into both
// BonusPresentation and BonusHint, so the two sections hold the same seventeen rows and one edit
// to the macro changes both. Only the wooden crate carries LevelNumber 5, which matches
// CampaignLevel in LevelList.cpp: it first places kWoody at index 5, written as level06.map. The
// pair &#13;&#10; is a carriage return and line feed inside a Text value.
const char kDictionary[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<Dictionary>\n"
    "  <Row Key=\"MENU_TITLE\" Value=\"Lantern Dusk\" />\n"
    "  <Row Key=\"MENU_PLAY\" Value=\"Play\" />\n"
    "  <Row Key=\"MENU_QUIT\" Value=\"Quit\" />\n"
    "  <Row Key=\"LOADING\" Value=\"Loading...\" />\n"
    "  <Row Key=\"NEW_PLAYER\" Value=\"Enter your name\" />\n"
    "  <BonusPresentation>\n"
    LD_OBJECT_ROWS
    "  </BonusPresentation>\n"
    "  <BonusHint>\n"
    LD_OBJECT_ROWS
    "  </BonusHint>\n"
    "</Dictionary>\n";

// The main menu, in the language's screen folder: the dusk backdrop, the
// game's title, the welcome line, four sky lanterns rising through the
// dusk that flare in turn (the "Jewel" labels), and
// the buttons to play (through the choice of game), set the options, choose
// the player, see the top scores and quit (as Escape does).
const char kMainMenu[] =
    "# The main menu.\r\n"
    "Dialog {\r\n"
    "  Name = MainMenu\r\n"
    "  AutoHide = 0\r\n"
    "  EscCommand = cmClose\r\n"
    "  StateAppear = GDialogStandardAppear\r\n"
    "  StateNormal = GMainMenuWndNormalState\r\n"
    "  control0 {\r\n"
    "    Type = BACKGROUND\r\n"
    "    Name = Backdrop\r\n"
    LD_BACKDROP_ANIMATOR
    "  }\r\n"
    "  control1 {\r\n"
    "    Type = 'STATIC LABEL'\r\n"
    "    Name = Title\r\n"
    "    animator {\r\n"
    "      class = GStStaticLabelAnimator\r\n"
    "      ID = MENU_TITLE\r\n"
    "      cpos_x = 400\r\n"
    "      cpos_y = 120\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control2 {\r\n"
    "    Type = BUTTON\r\n"
    "    Name = btnPlay\r\n"
    "    OnClick = \"cmShowDialog(select_game.cfg)\"\r\n"
    "    animator {\r\n"
    "      class = GStButtonAnimator\r\n"
    "      ID = BTN_PLAY\r\n"
    "      cpos_x = 400\r\n"
    "      cpos_y = 250\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control3 {\r\n"
    "    Type = BUTTON\r\n"
    "    Name = btnOptions\r\n"
    "    OnClick = \"cmShowDialog(options.cfg)\"\r\n"
    "    animator {\r\n"
    "      class = GStButtonAnimator\r\n"
    "      ID = BTN_OPTIONS\r\n"
    "      cpos_x = 400\r\n"
    "      cpos_y = 305\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control4 {\r\n"
    "    Type = BUTTON\r\n"
    "    Name = btnProfile\r\n"
    "    OnClick = \"cmShowDialog(select_player.cfg)\"\r\n"
    "    animator {\r\n"
    "      class = GStButtonAnimator\r\n"
    "      ID = BTN_PLAYER\r\n"
    "      cpos_x = 400\r\n"
    "      cpos_y = 360\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control5 {\r\n"
    "    Type = BUTTON\r\n"
    "    Name = btnTopScores\r\n"
    "    OnClick = \"cmShowDialog(top_scores.cfg)\"\r\n"
    "    animator {\r\n"
    "      class = GStButtonAnimator\r\n"
    "      ID = BTN_SCORES\r\n"
    "      cpos_x = 400\r\n"
    "      cpos_y = 415\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control6 {\r\n"
    "    Type = BUTTON\r\n"
    "    Name = btnQuit\r\n"
    "    OnClick = cmClose\r\n"
    "    animator {\r\n"
    "      class = GStButtonAnimator\r\n"
    "      ID = BTN_QUIT\r\n"
    "      cpos_x = 400\r\n"
    "      cpos_y = 470\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control7 {\r\n"
    "    Type = \"TEXT LABEL\"\r\n"
    "    Name = lblWelcome\r\n"
    "    animator {\r\n"
    "      class = GStBmpTextLabelAnimator\r\n"
    "      pos_x = 400\r\n"
    "      pos_y = 190\r\n"
    "      Fontname = Normal16\r\n"
    "      Align = 1\r\n"
    "      MaxTextLength = 60\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control8 {\r\n"
    "    Type = \"STATIC LABEL\"\r\n"
    "    Name = Jewel0\r\n"
    "    animator {\r\n"
    "      class = GFlashStaticLabelAnimator\r\n"
    "      ID = JEWEL_0\r\n"
    "      ID_FLASH = JEWEL_LIT_0\r\n"
    "      cpos_x = 230\r\n"
    "      cpos_y = 120\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control9 {\r\n"
    "    Type = \"STATIC LABEL\"\r\n"
    "    Name = Jewel1\r\n"
    "    animator {\r\n"
    "      class = GFlashStaticLabelAnimator\r\n"
    "      ID = JEWEL_1\r\n"
    "      ID_FLASH = JEWEL_LIT_1\r\n"
    "      cpos_x = 570\r\n"
    "      cpos_y = 120\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control10 {\r\n"
    "    Type = \"STATIC LABEL\"\r\n"
    "    Name = Jewel2\r\n"
    "    animator {\r\n"
    "      class = GFlashStaticLabelAnimator\r\n"
    "      ID = JEWEL_2\r\n"
    "      ID_FLASH = JEWEL_LIT_2\r\n"
    "      cpos_x = 160\r\n"
    "      cpos_y = 250\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control11 {\r\n"
    "    Type = \"STATIC LABEL\"\r\n"
    "    Name = Jewel3\r\n"
    "    animator {\r\n"
    "      class = GFlashStaticLabelAnimator\r\n"
    "      ID = JEWEL_3\r\n"
    "      ID_FLASH = JEWEL_LIT_3\r\n"
    "      cpos_x = 640\r\n"
    "      cpos_y = 250\r\n"
    "    }\r\n"
    "  }\r\n"
    "}\r\n";

// Wraps WriteScrambledFile with kDataKey and passes its success flag back, which lets
// BuildLanguage chain the writes with &&.
bool WriteScrambled(const std::string& path, const std::string& text) {
  return WriteScrambledFile(path, text, kDataKey);
}

// The screens around the game bring their own texts.
std::string WithScreenTexts(const std::string& dictionary) {
  std::string out = dictionary;
  // kDictionary ends with this tag, so rfind finds it. On text without the tag, rfind would give
  // npos and insert would throw std::out_of_range.
  out.insert(out.rfind("</Dictionary>"), GameScreenDictionaryRows());
  return out;
}

}  // namespace

// Makes the language and interface folders under 800x600, then writes the start-up options, the
// dictionary and the main menu, all scrambled. Returns false when the folder step reports an error
// or any write fails.
bool BuildLanguage(const std::string& dataFolder) {
  const std::string language = dataFolder + "/800x600/LANG/ENGLISH";
  std::error_code ec;
  std::filesystem::create_directories(language, ec);
  // The main menu goes to INTERFACE/ENGLISH, the same folder BuildMenuScreens writes new_user.cfg
  // into. The menu's buttons open select_game.cfg, options.cfg, select_player.cfg and
  // top_scores.cfg by bare file name.
  std::filesystem::create_directories(dataFolder + "/800x600/INTERFACE/ENGLISH", ec);
  if (ec) return false;
  // The && chain writes in this order and stops at the first failed write. A failed dictionary
  // therefore leaves main_menu.cfg unwritten, while start_up_options.xml, which sits at the data
  // folder's root rather than under 800x600, is already on disk.
  return WriteScrambled(dataFolder + "/start_up_options.xml", kStartUpOptions) &&
         WriteScrambled(language + "/dictionary.xml", WithScreenTexts(kDictionary)) &&
         WriteScrambled(dataFolder + "/800x600/INTERFACE/ENGLISH/main_menu.cfg", kMainMenu);
}
