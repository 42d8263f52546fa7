#pragma once
// The parts of the sample data set. Each writes its files below the data folder;
// the same bytes on every run.
#include <string>

// The animator of a full-screen background showing the dusk backdrop (picture 0
// of the resource packs), for the screens that stand on it.
#define LD_BACKDROP_ANIMATOR \
  "    animator {\r\n      class = GStBackgroundAnimator\r\n      ID = 0\r\n      pos_x = 0\r\n      pos_y = 0\r\n    }\r\n"

class StoreWriter;

// The picture store "800x600" (bmst.bin, bmdt%d.bin), the GAME store below it and
// the background packs "Data%d.dat".
bool BuildPictures(const std::string& dataFolder);
// The title pictures into the first picture store: "LOGO_TITLE" (the logo
// screen's), "MENU_TITLE" (the main menu's), the loading bar's groove
// "INTRO_P_BAR_BG" and, right behind it, the English pictures with words.
void AddTitlePictures(StoreWriter& store);
// The language's picture store "800x600/LANG/ENGLISH": the text effects'
// shapes from "FX_NoMoveLevel" on, then the loading bar "INTRO_PROGRESS_BAR".
bool BuildLanguagePictures(const std::string& dataFolder);
// The sample dialog files: "800x600/logo.cfg", the first screen,
// "800x600/backdrop.cfg", a screen of the framework's states only, and the
// interface folder the dialog names are relative to.
bool BuildDialogs(const std::string& dataFolder);
// The bitmap fonts: "800x600/INTERFACE/fonts.xml" (scrambled) and their
// glyph-sheet packs in "800x600/INTERFACE/FONTS".
bool BuildFonts(const std::string& dataFolder);
// The size of "Normal16", and the height of one of its lines as the game lays
// text out (a list's rows are this plus the line gap apart).
constexpr double kNormalFontSize = 16;
int NormalFontLineHeight();
// Sample key-frame animations: "800x600/GAME/ANIMATIONS/simple_cell.xml" (XML
// data-set form, scrambled) and "800x600/GAME/ANIMATIONS/rise.cfg" (cfg form).
bool BuildAnimations(const std::string& dataFolder);
// The animated labels' sample "800x600/INTERFACE/ANIMATIONS/label_fade.xml"
// (scrambled): a fading stretch for each look, ending on its end label.
bool BuildLabelAnimations(const std::string& dataFolder);
// The sound effects "SOUNDS/<name>.ogg" and their scrambled event table
// "SOUNDS/sound.csv"; the tracker module "MUSIC/dusk.skm" and the scrambled
// music list "MUSIC/music.ini".
bool BuildSounds(const std::string& dataFolder);
// Sample particle effects "800x600/PARTICLES/ptclfx_0.prt" (a shimmer) and
// "ptclfx_3.prt" (a burst of embers), scrambled, drawn with the store's orb.
bool BuildParticles(const std::string& dataFolder);
// The sample campaign list "LEVELS/levellist.csv" (scrambled): twelve levels
// in three stages; the level options "LEVELS/options.ini" (scrambled) and the
// binary maps "LEVELS/level01.map" ... "level12.map".
bool BuildLevelList(const std::string& dataFolder);
// The background of each stage's levels, "LEVELS/Data%d.dat" with the
// stage's number (plain JPEG packs); the level list names them.
bool BuildLevelBackgrounds(const std::string& dataFolder);
// The start-up options "start_up_options.xml" (one language, English), its
// dictionary "800x600/LANG/ENGLISH/dictionary.xml" (both scrambled XML) and
// the main menu "800x600/INTERFACE/ENGLISH/main_menu.cfg".
bool BuildLanguage(const std::string& dataFolder);
// The XML animations of the board's cells and cubes in
// "800x600/GAME/ANIMATIONS" (scrambled): "simple_cell.xml", "arrow_cell.xml",
// "firebonus_cell.xml", "target_cell.xml", "target_cell_glow.xml" and one per
// cube kind ("simple_cube.xml", "bomb_cube.xml" ...). Runs after
// BuildAnimations, whose breathing "simple_cell.xml" it replaces with the full
// set of cell states.
bool BuildGameVisuals(const std::string& dataFolder);

// The new-user screen in "800x600/INTERFACE/ENGLISH".
bool BuildMenuScreens(const std::string& dataFolder);

class StoreWriter;
// The menu buttons' pictures, three looks each ("BTN_PLAY", "BTN_PLAY_HOVER",
// "BTN_PLAY_DOWN", ...), the small screens' panel "PANEL", the name field
// "EDIT_FRAME", the time bar "BAR_TIME", its frame "BAR_TIME_FRAME" with the
// hourglass and its flash "BAR_TIME_FLASH", the well under a list "LIST_WELL",
// into the interface store "800x600/INTERFACE".
void AddMenuButtonPictures(StoreWriter& store);
constexpr int kListWellW = 280, kListWellH = 280;
// The game form "main_form.cfg" with its nested head-up display, and the
// small game screens "local_menu.cfg" and
// "confirm_restart.cfg", in "800x600/INTERFACE/ENGLISH".
bool BuildGameForm(const std::string& dataFolder);
// The screens' pictures (plain buttons, check boxes, sliders, list frames,
// panels, the map's staffs and stage buttons, the tutorial's figures, the
// main menu's sky lanterns)
// into a store; BuildGameScreens writes them as the interface store
// "800x600/INTERFACE/bmst.bin".
void AddGameScreenPictures(StoreWriter& store);
// The tutorial's panel "HTP_PANEL" and the shade "HTP_SHADE" over its scene
// area, on the screen. The scenes play at fixed screen points (the mouse
// picture at 58, 297, the launcher from 199, 301): the panel is wide enough
// to hold them.
constexpr int kTutorialPanelX = 20, kTutorialPanelY = 50, kTutorialPanelW = 760, kTutorialPanelH = 480;
constexpr int kTutorialShadeX = 40, kTutorialShadeY = 100, kTutorialShadeW = 720, kTutorialShadeH = 340;
// The top-score screen's panel "TOP_PANEL": the table is drawn on it, a
// heading band over ten rows split into the list's three columns (rank,
// name, score), so that an empty table still reads as one.
constexpr int kTopPanelX = 140, kTopPanelY = 20, kTopPanelW = 520, kTopPanelH = 560;
constexpr int kTopTableX = 200, kTopTableY = 170, kTopRowH = 26, kTopRows = 10, kTopHeadH = 28;
constexpr int kTopColumnW[3] = {60, 220, 120};
// The rows' stripes reach past the table on both sides; the rules between the
// columns stand that far left of the next column's text.
constexpr int kTopStripeMargin = 6, kTopRuleInset = 9;
// The backgrounds of the map ("Data6.dat") and the story pages ("Data7.dat"),
// written into the interface folder the screens load them from.
bool BuildScreenPacks(const std::string& folder);
// The English texts of the screens around the game, as dictionary rows.
std::string GameScreenDictionaryRows();
// The screens around the game in "800x600/INTERFACE/ENGLISH", the interface
// picture store and the packs.
bool BuildGameScreens(const std::string& dataFolder);

// The lamplighters who walk in beside the select-player panel with their
// lanterns: ten pictures from "LAMPLIGHTER_R0" on (standing and four steps
// facing right, then "LAMPLIGHTER_L0" on facing left) into the interface
// store, and one walk per figure for the animated label.
constexpr int kLampWalkerW = 80, kLampWalkerH = 128;
constexpr int kLampWalkerLeftX = 34, kLampWalkerRightX = 800 - 34 - kLampWalkerW, kLampWalkerY = 420;
constexpr const char* kLampWalkerLeftFile = "800x600/INTERFACE/ANIMATIONS/lamplighter_left.xml";
constexpr const char* kLampWalkerRightFile = "800x600/INTERFACE/ANIMATIONS/lamplighter_right.xml";
void AddLampWalkerPictures(StoreWriter& store);
bool BuildLampWalkerAnimations(const std::string& dataFolder);
