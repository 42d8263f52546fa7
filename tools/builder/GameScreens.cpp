// The sample screens around the game, in the language's screen folder:
// select player with its delete question and the taken-name notice,
// options, select game, confirm new game, statistics, top scores (also after
// a game over), the map, the story pages, game over, the outro (the won
// game's page), the two micro-help forms and how to play; and the English
// texts they show.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CfgNode.h"
#include "tools/builder/Builders.h"
#include "tools/builder/Stages.h"
#include "tools/builder/StoreWriter.h"

namespace {

constexpr int kScreenKey = 0xC5;

std::string N(int v) { return std::to_string(v); }

// One cfg object "controlN" of a type, its own keys and its animator's.
struct Control {
  std::string type, name, extra, animatorClass, animator;
};

std::string Write(int n, const Control& c) {
  std::string s = "  control" + N(n) + " {\r\n    Type = \"" + c.type + "\"\r\n    Name = " + c.name + "\r\n" + c.extra;
  s += "    animator {\r\n      class = " + c.animatorClass + "\r\n" + c.animator + "    }\r\n  }\r\n";
  return s;
}

// A value the cfg reader cannot take bare ("~<", an empty caption) is quoted.
std::string Key(const char* k, const std::string& v) {
  const bool quoted = v.size() >= 2 && v.front() == '"' && v.back() == '"';
  const std::string value = quoted || CfgIsBareToken(v.c_str()) ? v : "\"" + v + "\"";
  return std::string("      ") + k + " = " + value + "\r\n";
}
std::string Own(const char* k, const std::string& v) { return std::string("    ") + k + " = " + v + "\r\n"; }
std::string Quoted(const std::string& v) { return "\"" + v + "\""; }

Control Panel(int x, int y, const char* picture = "SCR_PANEL") {
  return {"STATIC LABEL", "Background", "", "GStStaticLabelAnimator",
          Key("ID", picture) + Key("pos_x", N(x)) + Key("pos_y", N(y))};
}

Control Backdrop(int pack) {
  return {"BACKGROUND", "Background", "", "GStBackgroundAnimator",
          Key("ID", N(pack)) + Key("pos_x", "0") + Key("pos_y", "0")};
}

// A text label in one of the bitmap fonts; the caption is a dictionary key.
Control Label(const std::string& name, const std::string& caption, int x, int y, const char* font = "Normal16",
              int width = 0, int align = 0) {
  std::string a = Key("pos_x", N(x)) + Key("pos_y", N(y)) + Key("Fontname", font) + Key("MaxTextLength", "300");
  if (align) a += Key("Align", N(align));
  if (width) a += Key("width", N(width)) + Key("height", "300");
  if (!caption.empty()) a += Key("Caption", Quoted(caption));
  return {"TEXT LABEL", name, "", "GStBmpTextLabelAnimator", a};
}

// A title centred over the screen's middle.
Control Title(const std::string& caption, int y) { return Label("lblTitle", caption, 400, y + 14, "Title24", 0, 1); }

// The plain button: three looks, a caption in the bitmap font.
Control Button(const std::string& name, const std::string& command, const std::string& caption, int x, int y,
               const char* picture = "SCR_BTN") {
  return {"BUTTON", name, command.empty() ? "" : Own("OnClick", Quoted(command)), "GStBmpFontButtonAnimator",
          Key("ID", picture) + Key("pos_x", N(x)) + Key("pos_y", N(y)) + Key("Fontname", "Normal16") +
              Key("text_x", std::string(picture) == "SCR_ARROW" ? "22" : "90") + Key("text_y", "20") + Key("Align", "1") + Key("Caption", Quoted(caption)) + Key("MaxTextLength", "24")};
}

Control Check(const std::string& name, int x, int y) {
  return {"CHECKBOX", name, "", "GStCheckBoxAnimator", Key("ID", "SCR_CHECK") + Key("pos_x", N(x)) + Key("pos_y", N(y))};
}

Control Slider(const std::string& name, int x, int y) {
  return {"SLIDER", name, Own("Min", "0") + Own("Max", "100") + Own("Step", "1") + Own("BigStep", "10"),
          "GStSliderBarAnimator",
          Key("ID", Quoted("SCR_TRACK,SCR_THUMB,SCR_TRACK_HOVER,SCR_THUMB_HOVER")) + Key("pos_x", N(x)) +
              Key("pos_y", N(y)) + Key("region_x1", N(x)) + Key("region_y1", N(y)) + Key("region_x2", N(x + 239)) +
              Key("region_y2", N(y + 27))};
}

Control Picture(const std::string& name, const std::string& picture, int x, int y, const char* cls = "GStStaticLabelAnimator",
                const std::string& more = "") {
  return {"STATIC LABEL", name, "", cls, Key("ID", picture) + Key("pos_x", N(x)) + Key("pos_y", N(y)) + more};
}

// A list's rows: the bars under them (the top-score panel's stripes, the
// selection's) are as tall as the text's lines are apart (the font's line and
// the gap below it), so every row's words stand on their own bar.
constexpr int kListRowH = kTopRowH;
std::string RowGap() { return "        UnderlineDistance = " + N(kListRowH - NormalFontLineHeight()) + "\r\n"; }

// The selection bar of a column runs from frameX past its x, frameWidth wide
// (by default just under the column's text).
std::string Column(int n, const std::string& name, int x, int y, int width, const std::string& more = "",
                   int frameX = 0, int frameWidth = 0) {
  return "    control" + N(n) + " {\r\n      Type = \"BMP TEXT COLUMN\"\r\n      Name = " + name +
         "\r\n      animator {\r\n        class = GStBmpTextColumnAnimator\r\n        pos_x = " + N(x) +
         "\r\n        pos_y = " + N(y) + "\r\n        width = " + N(width) +
         "\r\n        height = " + N(10 * kListRowH) + "\r\n        ItemWidth = " + N(frameWidth ? frameWidth : width) +
         (frameX ? "\r\n        FrameX = " + N(frameX) : std::string()) +
         "\r\n        ItemHeight = " + N(kListRowH) + "\r\n        Fontname = Normal16\r\n" + RowGap() +
         // No frame picture: each column fills its own bar of its own width,
         // drawn under the text (a shared picture is copied whole, key colour and all).
         "        Color0 = 0x34406E\r\n" +
         more + "      }\r\n    }\r\n";
}

// The players' names: one column, tall enough for all ten profiles, each
// name on its row's bar, and room for the glyphs of ten full names with their
// line breaks.
Control PlayerList(int x, int y) {
  return {"LIST BOX", "lstPlayers",
          Column(0, "colName", x, y, 260, "        Distance = 2\r\n        MaxChar = 170\r\n"),
          "GBaseGroupControlAnimator", ""};
}

// The top-score list over the table its panel draws, and the column titles
// on the table's heading band. The mark of a row spans the row's stripe, the
// columns' bars leaving the rules between them in sight.
Control ScoreList() {
  const int x = kTopTableX, y = kTopTableY, w0 = kTopColumnW[0], w1 = kTopColumnW[1], w2 = kTopColumnW[2];
  const int m = kTopStripeMargin, inset = kTopRuleInset;
  return {"LIST BOX", "lstTopScores",
          // Glyphs for ten rows: ranks to "10.", names of 15 letters, scores
          // of ten digits, with the rows' breaks.
          Column(0, "colRank", x, y, w0, "        MaxChar = 40\r\n", -m, m + w0 - inset) +
              Column(1, "colName", x + w0, y, w1, "        MaxChar = 170\r\n", 1 - inset, w1 - 1) +
              Column(2, "colScore", x + w0 + w1, y, w2, "        MaxChar = 120\r\n", 1 - inset, inset - 1 + w2 + m),
          "GBaseGroupControlAnimator", ""};
}

std::vector<Control> ScoreColumnTitles() {
  const char* const keys[3][2] = {{"lblRankTitle", "TOP_RANK"}, {"lblNameTitle", "TOP_NAME"}, {"lblScoreTitle", "TOP_SCORE"}};
  std::vector<Control> titles;
  for (int i = 0, x = kTopTableX; i < 3; x += kTopColumnW[i++])
    titles.push_back(Label(keys[i][0], keys[i][1], x, kTopTableY - kTopHeadH + 4, "Normal16"));
  return titles;
}

struct Screen {
  std::string file, name, states, listeners, userData;
  std::vector<Control> controls;
  std::string extra;
};

std::string Compose(const Screen& s) {
  std::string t = "# " + s.file + "\r\nDialog {\r\n  Name = " + s.name + "\r\n  AutoHide = 0\r\n" + s.states + s.extra;
  if (!s.listeners.empty()) t += "  Listeners {\r\n    listener0 = " + s.listeners + "\r\n  }\r\n";
  if (!s.userData.empty()) t += "  UserData {\r\n" + s.userData + "  }\r\n";
  for (size_t i = 0; i < s.controls.size(); ++i) t += Write(static_cast<int>(i), s.controls[i]);
  return t + "}\r\n";
}

std::string States(const char* appear, const char* normal, const char* disappear, const char* wait = nullptr) {
  std::string s = std::string("  StateAppear = ") + appear + "\r\n  StateNormal = " + normal + "\r\n  StateDisappear = " +
                  disappear + "\r\n";
  if (wait) s += std::string("  StateWait = ") + wait + "\r\n";
  return s;
}

const char* const kFade[] = {"GWaitAnimationAppearState", "GWaitAnimationDisappearState", "GWaitAnimationWaitState"};

// The map's three polygons a stage: the stage's own (its lamp post, where a
// finished stage's story opens), the staff and its glow; each stage's points
// in objects "Stage%d", "Staff%d", "StaffGlow%d". Points run clockwise on
// screen (top left, top right, bottom right, bottom left), so a point inside
// gives a negative cross product on every edge. The stage's polygon stops
// short of the seal, whose click asks for a new game from the stage: one
// click, one answer. Its fifth point is twice the seal's middle: the sparkle
// flies from the seal up to the lamp.
std::string Polygon(const std::string& name, int left, int top, int width, int height, int x5, int y5) {
  const int points[5][2] = {{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}, {x5, y5}};
  std::string d = "    " + name + " {\r\n";
  for (int p = 0; p < 5; ++p)
    d += "      x" + N(p + 1) + " = " + N(points[p][0]) + "\r\n      y" + N(p + 1) + " = " + N(points[p][1]) + "\r\n";
  return d + "    }\r\n";
}

std::string MapUserData() {
  std::string d = "    class = GMapUserData\r\n    GameOverDelay = 40\r\n";
  for (int st = 0; st < kStageCount; ++st) {
    const int staffX = StaffLeft(st) + kStaffW / 2, staffY = StaffTop(st) + kStaffH / 2;
    const int postLeft = std::max(StaffLeft(st), SealLeft(st) + kSealSize);
    d += Polygon("Stage" + N(st), postLeft, StaffTop(st), StaffLeft(st) + kStaffW - postLeft, kStaffH,
                 2 * kStageSpots[st].x, 2 * kStageSpots[st].y);
    d += Polygon("Staff" + N(st), StaffLeft(st), StaffTop(st), kStaffW, kStaffH, staffX, staffY);
    d += Polygon("StaffGlow" + N(st), StaffGlowLeft(st), StaffGlowTop(st), kStaffGlowW, kStaffGlowH, staffX, staffY);
  }
  return d;
}

// A lamplighter beside the panel: an animated label that walks in and out.
Control Lamplighter(const char* name, bool left) {
  return Picture(name, "LAMPLIGHTER_R0", left ? kLampWalkerLeftX : kLampWalkerRightX, kLampWalkerY,
                 "GAniStaticLabelAnimator", Key("XmlFile", left ? kLampWalkerLeftFile : kLampWalkerRightFile));
}

std::vector<Screen> Screens() {
  std::vector<Screen> out;
  // Options: check boxes and sliders over the player's settings.
  out.push_back({"options.cfg", "Options", States("GOptionsWndAppearState", "GDialogNormalState", kFade[1], kFade[2]),
                 "GOptionsWndControlListener", "",
                 {Panel(140, 90), Title("OPTIONS_TITLE", 120),
                  Check("cbMusic", 200, 190), Label("lblMusic", "OPT_MUSIC", 240, 194), Slider("slMusic", 380, 190),
                  Check("cbSound", 200, 250), Label("lblSound", "OPT_SOUND", 240, 254), Slider("slSound", 380, 250),
                  Check("cbFullscreen", 200, 310), Label("lblFullscreen", "OPT_FULLSCREEN", 240, 314),
                  Button("btnBack", "cmSaveOptions;cmDisappearDialog", "BACK", 440, 430)},
                 "  EscCommand = \"cmSaveOptions;cmDisappearDialog\"\r\n"});
  // Select game: the three modes, each with a line beside it on what it means.
  out.push_back({"select_game.cfg", "SelectGame", States("GSelectGameWndAppearState", "GSelectGameWndNormalState", kFade[1], kFade[2]),
                 "GSelectGameWndControlListener", "",
                 {Panel(140, 90), Title("SELECT_GAME_TITLE", 120),
                  Button("btnNormalMode", "", "btnNormalMode", 170, 190), Label("lblNormalMode", "SELECT_NORMAL", 370, 190, "Normal16", 270),
                  Button("btnRelaxMode", "", "btnRelaxMode", 170, 260), Label("lblRelaxMode", "SELECT_RELAXED", 370, 260, "Normal16", 270),
                  Button("btnTimedMode", "", "btnTimedMode", 170, 330), Label("lblTimedMode", "SELECT_TIMED", 370, 330, "Normal16", 270),
                  Button("btnBack", "cmDisappearDialog", "BACK", 310, 420)},
                 "  EscCommand = cmDisappearDialog\r\n"});
  out.push_back({"confirm_newgame.cfg", "ConfirmNewGame", States(kFade[0], "GConfirmNewGameWndNormalState", kFade[1], kFade[2]),
                 "GConfirmNewGameWndControlListener", "",
                 {Panel(140, 90), Label("lblText", "CONFIRM_NEW_GAME", 200, 200, "Normal16", 400),
                  Button("btnOk", "", "OK", 200, 400), Button("btnCancel", "cmDisappearDialog", "CANCEL", 420, 400)},
                 "  EscCommand = cmDisappearDialog\r\n"});
  // Select player: the names, and the buttons to add or remove one. New and
  // Delete fade this screen's controls and send its lamplighters away before
  // the screen they open comes, and they come back after it; Back, Enter and
  // Escape take the chosen player.
  out.push_back({"select_player.cfg", "SelectPlayer", States(kFade[0], "GSelectPlayerWndNormalState", kFade[1], kFade[2]),
                 "GSelectPlayerWndControlListener", "",
                 {Panel(140, 90), Title("SELECT_PLAYER", 120), Picture("Well", "LIST_WELL", 162, 160),
                  PlayerList(172, 170),
                  Button("btnNew", "cmGodsComeOut;cmShowDialog(new_user.cfg)", "NEW", 460, 170),
                  Button("btnDelete", "cmGodsComeOut;cmShowDialog(confirm_delete.cfg)", "DELETE", 460, 230),
                  Button("btnBack", "", "BACK", 460, 390), Lamplighter("figLeft", true), Lamplighter("figRight", false)},
                 ""});
  // The question before a player and their progress are deleted: only Yes
  // deletes; Escape is No. (A caption of two letters is shown as it stands,
  // so the answers have keys of their own.)
  out.push_back({"confirm_delete.cfg", "ConfirmDelete", States(kFade[0], "GDialogNormalState", kFade[1], kFade[2]),
                 "GConfirmDeleteWndCL", "",
                 {Panel(140, 90), Title("CONFIRM_DELETE_TITLE", 120),
                  Label("lblText", "CONFIRM_DELETE", 200, 200, "Normal16", 400), Button("btnOk", "", "ANSWER_YES", 200, 400),
                  Button("btnCancel", "cmDisappearDialog", "ANSWER_NO", 420, 400)},
                 "  EscCommand = cmDisappearDialog\r\n"});
  // The new-user screen opens this on a name that is taken.
  out.push_back({"user_exist.cfg", "UserExist", States(kFade[0], "GDialogNormalState", kFade[1], kFade[2]), "", "",
                 {Panel(140, 90), Title("USER_EXIST_TITLE", 120),
                  Label("lblText", "USER_EXIST", 200, 200, "Normal16", 400),
                  Button("btnOk", "cmDisappearDialog", "OK", 310, 400)},
                 "  EscCommand = cmDisappearDialog\r\n  OkCommand = cmDisappearDialog\r\n"});
  // Statistics after a level: counted up, then "next".
  {
    Screen s{"level_completed.cfg", "LevelCompleted", States("GStatWaitAnimationAppearState", "GStatWndNormalState", kFade[1], kFade[2]),
             "", "", {Panel(140, 90), Title("STAT_TITLE", 120)}, ""};
    const char* rows[4][2] = {{"lblLevelScore", "STAT_LEVEL_SCORE"}, {"lblTime", "STAT_TIME"}, {"lblSign", "STAT_SIGNS"},
                              {"lblScore", "STAT_SCORE"}};
    for (int i = 0; i < 4; ++i) {
      s.controls.push_back(Label(std::string(rows[i][0]) + "Caption", rows[i][1], 200, 190 + 50 * i));
      s.controls.push_back(Label(rows[i][0], "", 460, 190 + 50 * i, "Score20"));
      s.controls.push_back(Label(std::string(rows[i][0]) + "Flash", "", 460, 190 + 50 * i, "Score20"));
    }
    s.controls.push_back(Button("btnNext", "cmDisappearDialog;cmShowDialog(Map.cfg)", "NEXT", 310, 420));
    out.push_back(s);
  }
  // Top scores: the table of a mode, browsed with the arrows.
  for (const char* file : {"top_scores.cfg", "top_over.cfg"}) {
    const bool over = std::string(file) == "top_over.cfg";
    Screen s{file, over ? "TopOver" : "TopScores",
             States("GTopWndAppearState", "GTopWndNormalState", kFade[1], kFade[2]), "GTopWndControlListener", "",
             {Panel(kTopPanelX, kTopPanelY, "TOP_PANEL"), Title("TOP_TITLE", kTopPanelY + 16),
              Button("btnPrev", "", "<", 180, 84, "SCR_ARROW"), Button("btnMode", "", "btnNormalMode", 310, 84),
              Button("btnNext", "", ">", 576, 84, "SCR_ARROW")},
             "  EscCommand = cmDisappearDialog\r\n"};
    for (const Control& title : ScoreColumnTitles()) s.controls.push_back(title);
    const int below = kTopTableY + kTopRows * kTopRowH;
    s.controls.push_back(ScoreList());
    s.controls.push_back(Label("lblLastResult", "", kTopTableX, below + 20));
    s.controls.push_back(Button("btnBack", over ? "cmDisappearDialog;cmCloseDialog(Map);cmCloseDialog(MainForm)" : "cmDisappearDialog",
                                "BACK", 310, below + 64));
    out.push_back(s);
  }
  // The map: fifteen stages, their staffs and glows, the stage's name.
  {
    Screen s{"Map.cfg", "Map", States("GAppearStateAlpha", "GMapWndNormalState", "GDisappearStateAlpha"), "", MapUserData(),
             {Backdrop(6), Label("lblLevelName", "", 400, 16, "Title24", 0, 1)}, ""};
    // The glows first, so that a staff and its seal stand in their light.
    for (int st = 0; st < kStageCount; ++st)
      s.controls.push_back(Picture("slbStaffGlow" + N(st + 1), "MAP_STAFF_GLOW_" + N(st + 1), StaffGlowLeft(st), StaffGlowTop(st)));
    for (int st = 0; st < kStageCount; ++st) {
      s.controls.push_back(Picture("slbStaff" + N(st + 1), "MAP_STAFF_" + N(st + 1), StaffLeft(st), StaffTop(st)));
      s.controls.push_back({"BUTTON", "btnStage" + N(st + 1), "", st % 2 ? "GMapButtonAnimator1" : "GMapButtonAnimator",
                            Key("ID", "MAP_STAGE_" + N(st + 1)) + Key("pos_x", N(SealLeft(st))) + Key("pos_y", N(SealTop(st)))});
    }
    s.controls.push_back(Button("btnContinue", "cmUnlockMusic;cmCloseDialog;cmPlay", "CONTINUE", 600, 548));
    s.controls.push_back(Button("btnNewGame", "", "NEW_GAME", 400, 548));
    s.controls.push_back(Button("btnMenu", "cmCloseDialog(MainForm);cmCloseDialog", "MENU", 20, 548));
    out.push_back(s);
  }
  // The story pages and the other click-through pages.
  // The last story page leads to "game_win.cfg": the outro, which ends the
  // program, so its dialog carries the name the program knows it by.
  const struct {
    const char* file;
    const char* name;
    const char* state;
    const char* title;
    const char* caption;
    const char* hint;
  } pages[] = {{"story.cfg", "Story", "GStoryWnd", "STORY_TITLE", "", "CLICK_TO_GO_ON"},
               {"pstory.cfg", "PreStory", "GPreStoryWnd", "PRE_STORY_TITLE", "PRE_STORY", "CLICK_TO_GO_ON"},
               {"game_over.cfg", "GameOver", "GGameOverWnd", "GAME_OVER_TITLE", "GAME_OVER_TEXT", "CLICK_TO_GO_ON"},
               {"game_win.cfg", "Outro", "GOutroWnd", "GAME_WIN_TITLE", "GAME_WIN_TEXT", "CLICK_TO_LEAVE"}};
  for (const auto& p : pages) {
    out.push_back({p.file, p.name, States("GAppearStateAlpha", p.state, "GDisappearStateAlpha"), "", "",
                   {Backdrop(7), Title(p.title, 100), Label("lblText", p.caption, 140, 170, "Normal16", 520),
                    Label("lblHint", p.hint, 400, 490, "Normal16", 0, 1)},
                   ""});
  }
  // The micro-help forms: the level-start hint has the "don't show" box.
  for (const char* file : {"hint_object_level.cfg", "hint_object.cfg"}) {
    const bool level = std::string(file) == "hint_object_level.cfg";
    Screen s{file, "Hint", States("GDialogStandardAppear", "GMicroHelpWnd", "GDialogStandardDisappear"), "", "",
             // The picture binds a help picture, so that every help picture draws as it does.
             {Panel(140, 90), Picture("lblHintImage", "HELP_GENERIC", 180, 130),
              Label("lblHintCaption", "", 300, 160, "Title24"), Label("lblHintText", "", 180, 250, "Normal16", 440),
              Label("lblGoOn", "CLICK_TO_GO_ON", 400, 470, "Normal16", 0, 1)},
             ""};
    if (level) {
      s.controls.push_back(Check("cbDontShow", 180, 410));
      s.controls.push_back(Label("lblDontShow", "DONT_SHOW", 220, 414));
    }
    out.push_back(s);
  }
  // How to play: the scene area, its shades, the clip storages and the time bar.
  {
    Screen s{"how_to_play.cfg", "HowToPlay", States("GAppearStateAlpha", "GHowToPlayWnd", "GDisappearStateAlpha"), "",
             "    class = GHowToPlayUserData\r\n    Scene1 {\r\n      BeginEnd = 10\r\n    }\r\n"
             "    Scene5 {\r\n      Failed = 60\r\n    }\r\n",
             {Panel(kTutorialPanelX, kTutorialPanelY, "HTP_PANEL"), Title("HOW_TO_PLAY_TITLE", kTutorialPanelY + 4)},
             "  EscCommand = cmDisappearDialog\r\n"};
    // Drawn in this order: the boards and the shadows on them, the cubes, the
    // launcher's shadows and cubes, then the cursor and the mouse on top.
    const struct {
      const char* name;
      int clips;
    } storages[] = {{"objShdClips", 60}, {"objClips", 24}, {"objShdGunClips", 8}, {"objGunClips", 8}, {"objTopClips", 8}};
    for (const auto& st : storages)
      s.controls.push_back({"CLIP STORAGE", st.name, "", "GClipStorageAnimator",
                            Key("ClipCount", N(st.clips)) + Key("TypeClip", "0")});
    // Each scene's text beside its figures (the fifth's above its bar); the
    // third's sign flies to the text about the signs.
    for (int k = 1; k <= 4; ++k)
      s.controls.push_back(Label("lblScene" + N(k) + "Text", "HTP_SCENE" + N(k), 420, 130, "Normal16", 330));
    s.controls.push_back(Label("lblScene5Text", "HTP_SCENE5", 150, 160, "Normal16", 500));
    s.controls.push_back(Label("lblTargetsText", "HTP_TARGETS", 420, 300, "Title24", 330));
    s.controls.push_back({"PROGRESS BAR", "pbTime", Own("Min", "0") + Own("Max", "100"), "GFlashProgressBarAnimator",
                          Key("ID", Quoted("HTP_BAR_FRAME,HTP_BAR")) + Key("ID_FLASH", "HTP_BAR_FLASH") + Key("pos_x", "250") +
                              Key("pos_y", "330") + Key("region_x1", "248") + Key("region_y1", "328") +
                              Key("region_x2", "549") + Key("region_y2", "328") + Key("max", "100") + Key("progress", "100") +
                              Key("alpha_step", "50")});
    for (int k = 1; k <= 5; ++k)
      s.controls.push_back(Picture("shdScene" + N(k), "HTP_SHADE", kTutorialShadeX, kTutorialShadeY));
    s.controls.push_back(Button("btnPlay", "cmDisappearDialog;cmCloseDialog(LogoForm);cmPlayNewGame", "PLAY", 200, 470));
    s.controls.push_back(Button("btnBack", "cmDisappearDialog", "BACK", 420, 470));
    out.push_back(s);
  }
  return out;
}

}  // namespace

std::string GameScreenDictionaryRows() {
  static const char* const kRows[][2] = {
      {"lblWelcome", "Welcome, "}, {"lbl!", "!"}, {"OPTIONS_TITLE", "Options"}, {"OPT_MUSIC", "Music"}, {"OPT_SOUND", "Sound"}, {"OPT_FULLSCREEN", "Full screen"},
      {"BACK", "Back"}, {"OK", "OK"}, {"CANCEL", "Cancel"}, {"NEXT", "Next"}, {"PLAY", "Play"}, {"MENU", "Menu"},
      {"CONTINUE", "Continue"}, {"NEW_GAME", "New game"}, {"SELECT_GAME_TITLE", "Choose your game"},
      {"btnNormalMode", "Normal"}, {"btnRelaxMode", "Relaxed"}, {"btnTimedMode", "Timed"},
      {"SELECT_NORMAL", "Levels are timed: watch&#13;&#10;the bar. Three lives."},
      {"SELECT_RELAXED", "No clock: take all the&#13;&#10;time you need."},
      {"SELECT_TIMED", "Levels are timed, and&#13;&#10;so is the whole game."},
      {"CONFIRM_NEW_GAME", "Start a new game from this stage?&#13;&#10;Your progress on the map&#13;&#10;will be replaced."},
      {"STAT_TITLE", "Level complete"}, {"STAT_LEVEL_SCORE", "Level score"}, {"STAT_TIME", "Time"},
      {"STAT_SIGNS", "Signs burnt"}, {"STAT_SCORE", "Total score"}, {"TOP_TITLE", "Top scores"},
      {"TOP_RANK", "Rank"}, {"TOP_NAME", "Name"}, {"TOP_SCORE", "Score"},
      {"lblLastResult", "Your last result: "}, {"STORY_TITLE", "The road goes on"}, {"PRE_STORY_TITLE", "The long dusk"},
      {"GAME_OVER_TITLE", "The lights go out"}, {"GAME_WIN_TITLE", "The valley shines"},
      {"PRE_STORY", "Long ago the lanterns of the valley went dark,&#13;&#10;"
                    "one by one, from the river to the hills.&#13;&#10;"
                    "A long dusk fell over the roads, and the&#13;&#10;"
                    "people of the valley wait for a lamplighter.&#13;&#10;"
                    "&#13;&#10;"
                    "You are that lamplighter. Light the lanterns&#13;&#10;"
                    "again, stage by stage, all the way up the&#13;&#10;"
                    "valley to the Great Lantern."},
      {"GAME_OVER_TEXT", "Your last lantern flickers and goes out,&#13;&#10;"
                         "and the dusk creeps back over the road.&#13;&#10;"
                         "&#13;&#10;"
                         "Rest a while, lamplighter. The valley&#13;&#10;"
                         "will wait for you to try again."},
      {"GAME_WIN_TEXT", "Every lantern of the valley shines again.&#13;&#10;"
                        "From Ferryman's Landing to the Great Lantern&#13;&#10;"
                        "the road is bright, and the people come out&#13;&#10;"
                        "to walk it by night.&#13;&#10;"
                        "&#13;&#10;"
                        "You won! Thank you for playing Lantern Dusk."},
      {"CLICK_TO_GO_ON", "Click to go on"}, {"CLICK_TO_LEAVE", "Click to leave the valley"}, {"DONT_SHOW", "Don't show this again"},
      {"SELECT_PLAYER", "Choose your player"}, {"NEW", "New player"}, {"DELETE", "Delete"}, {"ANSWER_YES", "Yes"}, {"ANSWER_NO", "No"},
      {"CONFIRM_DELETE_TITLE", "Delete the player?"},
      {"CONFIRM_DELETE", "The chosen player and all of their&#13;&#10;progress on the map will be lost."},
      {"USER_EXIST_TITLE", "That name is taken"},
      {"USER_EXIST", "A player of that name exists already.&#13;&#10;Please choose another name."},
      {"HOW_TO_PLAY_TITLE", "How to play"}, {"HTP_TARGETS", "Burn every sign&#13;&#10;"
                   "to win the level!"},
      {"HTP_SCENE1", "Move the mouse: the launcher&#13;&#10;"
                   "follows it round the board.&#13;&#10;"
                   "Click to shoot its cube.&#13;&#10;"
                   "&#13;&#10;"
                   "A cube slides until something&#13;&#10;"
                   "stops it: a target cell, a&#13;&#10;"
                   "block or another cube.&#13;&#10;"
                   "A cube that crosses the whole&#13;&#10;"
                   "board comes back to you."},
      {"HTP_SCENE2", "Three or more cubes of one&#13;&#10;"
                   "colour side by side make a&#13;&#10;"
                   "group, and the group burns&#13;&#10;"
                   "away.&#13;&#10;"
                   "&#13;&#10;"
                   "Shoot your cubes to build&#13;&#10;"
                   "groups."},
      {"HTP_SCENE3", "A group that burns on a&#13;&#10;"
                   "target cell of its own colour&#13;&#10;"
                   "burns the cell's sign with it.&#13;&#10;"
                   "A group of another colour&#13;&#10;"
                   "leaves the sign."},
      {"HTP_SCENE4", "Click the right button to&#13;&#10;"
                   "swap the launcher's two&#13;&#10;"
                   "cubes, then shoot the&#13;&#10;"
                   "colour you need."},
      {"HTP_SCENE5", "In the normal game and the timed game each&#13;&#10;"
                   "level has a time, shown by the bar. The bar&#13;&#10;"
                   "flashes in the last minute; when it runs out,&#13;&#10;"
                   "the level is lost: build your groups quickly!"},
      {"lblHint0", "Hint: group three cubes of a colour to clear them."},
      {"lblHint1", "Hint: the right button swaps the launcher's cubes."},
      {"lblHint2", "Hint: only a group of a target's colour burns its sign."},
      {"lblHint3", "Hint: a bomb clears its neighbours."}, {"lblHint4", "Hint: the bar shows the level's time left."},
      {"HUD_TARGETS", "Targets"}, {"HUD_SCORE", "Score"}, {"HUD_LIVES", "Lives"}, {"HUD_GAME_TIME", "Game time"},
      {"HUD_SECONDS", "s"},
      {"PAUSED", "Paused"}, {"RESTART_FOR_LIFE", "Restart for a life?"},
  };
  std::string rows;
  for (const auto& r : kRows) rows += std::string("  <Row Key=\"") + r[0] + "\" Value=\"" + r[1] + "\" />\n";
  return rows + StoryDictionaryRows();
}

bool BuildGameScreens(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/800x600/INTERFACE/ENGLISH";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  for (const Screen& s : Screens())
    if (!WriteScrambledFile(folder + "/" + s.file, Compose(s), kScreenKey)) return false;
  // The interface pictures load after the game's, from 1100 on.
  StoreWriter store;
  AddGameScreenPictures(store);
  AddLampWalkerPictures(store);
  AddMenuButtonPictures(store);
  // The screens' backgrounds load from the interface folder, as their pictures do.
  return store.Write(dataFolder + "/800x600/INTERFACE") && BuildScreenPacks(dataFolder + "/800x600/INTERFACE");
}
