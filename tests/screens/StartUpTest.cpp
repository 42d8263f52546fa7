// The game's start-up over the sample data on the headless back end: the
// globals and their systems, the start-up options and dictionary, the
// factories, the logo's way to the main menu, and the options saved at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/Scrambler.h"
#include "app/WDictionary.h"
#include "gui/GCommand.h"
#include "gui/GCommandInvoker.h"
#include "gui/GDialog.h"
#include "platform/Headless.h"
#include "screens/GCommandFactory.h"
#include "screens/GControlListenerFactory.h"
#include "screens/GDialogStateFactory.h"
#include "screens/GGlobal.h"
#include "screens/GLogoDialog.h"
#include "screens/GOptions.h"
#include "screens/GSoundListener.h"
#include "screens/GWindow.h"
#include "../gui/DialogTestSupport.h"
#include "FreshHome.h"

namespace hl = platform::headless;
namespace fs = std::filesystem;

namespace {

using StartUp = FreshHomeTest;

// Create builds the globals, and GetGlobal and GetGlobals must return the same object that points
// back to this window. The profile folder lies under home_, the fixture's own home for this test.
TEST_F(StartUp, MakesTheGlobalsTheirSystemsLanguageAndFactories) {
  GWindow window;
  ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  GGlobal* g = window.GetGlobal();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(window.GetGlobals(), g);
  EXPECT_EQ(g->GetWindow(), &window);
  EXPECT_EQ(g->firstGameSelection, 1);
  EXPECT_EQ(g->newGameStartLevel, -1);
  EXPECT_NE(g->GetOptions(), nullptr);
  EXPECT_NE(g->GetAudioManager(), nullptr);
  EXPECT_NE(g->GetSoundManager(), nullptr);
  EXPECT_NE(g->GetMusicManager(), nullptr);
  EXPECT_EQ(std::string(g->GetProfilesFolder()), (home_ / "Tarnwhistle" / "LanternDusk").string());
  EXPECT_TRUE(fs::exists(home_ / "Tarnwhistle" / "LanternDusk" / "LanternDusk.html"));
  EXPECT_STREQ(g->GetLanguageFolder(), "ENGLISH");
  // The source path keeps its doubled separators, and the comparison is exact.
  EXPECT_EQ(g->GetLanguageSourcePath(), WString("800x600//LANG//ENGLISH"));
  ASSERT_NE(g->GetDictionary(), nullptr);
  EXPECT_EQ(g->GetDictionary()->GetText(WString("MENU_PLAY")), WString("Play"));
  EXPECT_NE(dynamic_cast<GCommandFactory*>(g->GetCommandFactory()), nullptr);
  EXPECT_NE(dynamic_cast<GDialogStateFactory*>(g->GetDialogStateFactory()), nullptr);
  auto* listeners = dynamic_cast<GControlListenerFactory*>(g->GetControlListenerFactory());
  ASSERT_NE(listeners, nullptr);
  EXPECT_EQ(listeners->GetGlobal(), g);
  auto* sounds = dynamic_cast<GSoundListener*>(g->GetExtensionsUserControlListener());
  ASSERT_NE(sounds, nullptr);
  EXPECT_EQ(sounds->GetGlobals(), g);
  // Stage 0 of the sample level list holds four levels.
  EXPECT_EQ(g->GetLevelList()->GetStageLevelCount(0), 4);
  // A start that goes without trouble shows no message box.
  EXPECT_TRUE(hl::ShownBoxes().empty());
}

TEST_F(StartUp, LogoOpensTheMainMenuAndTheOptionsAreSavedAtTheEnd) {
  {
    GWindow window;
    ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    ASSERT_NE(window.GetTop(), nullptr);
    EXPECT_EQ(window.GetTop()->GetName(), WString("LogoForm"));
    window.Show();
    // The close request comes at 4500 on the virtual clock, after the logo has handed over; Run
    // then returns 0.
    hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), 4500);
    EXPECT_EQ(window.Run(), 0);
    // The logo stays at the bottom, the main menu above it, and without a
    // profile the new-user screen on top.
    ASSERT_GE(window.GetCount(), 3);
    // Index 0 is the bottom of the dialog stack.
    EXPECT_EQ(window.GetDialogAt(0)->GetName(), WString("LogoForm"));
    ASSERT_NE(window.FindDialog("MainMenu"), nullptr);
    EXPECT_EQ(window.GetTop()->GetName(), WString("NewUser"));
    GDialogContext* menu = window.FindDialog("MainMenu")->GetContext();
    EXPECT_NE(menu->FindControl("Title"), nullptr);
    EXPECT_NE(menu->FindControl("btnQuit"), nullptr);
    EXPECT_TRUE(hl::ShownBoxes().empty());
  }
  // The window's shut-down wrote the options block into the profile folder.
  EXPECT_FALSE(fs::is_empty(home_ / "Tarnwhistle" / "LanternDusk"));
  // Loading the block back checks that it was written whole, not merely that some file exists.
  GOptions saved;
  EXPECT_TRUE(saved.Load((home_ / "Tarnwhistle" / "LanternDusk").c_str()));
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log says where the profiles are kept; when the per-user folder cannot be
// made (a file in its way) the profiles go to "PROFILES" in the data folder
// and the log says why, and when that cannot be written either the player is
// told that nothing can be saved.
TEST_F(StartUp, TheLogSaysWhereTheProfilesAreKept) {
  // Three cases: nothing is in the way; a file stands where the per-user folder must go; and a
  // file also stands where "PROFILES" must go.
  enum class Block { Nothing, UserFolder, BothFolders };
  for (const Block block : {Block::Nothing, Block::UserFolder, Block::BothFolders}) {
    SCOPED_TRACE(static_cast<int>(block));
    // A data folder of links to the sample data, where "PROFILES" can be made.
    const fs::path data = home_ / "data";
    fs::remove_all(data);
    const fs::path pristine = LD_BINARY_DIR "/data";
    // Links keep the sample data untouched while "PROFILES" can still be made here. Directories
    // are made as real folders so that new entries can go into them.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(pristine)) {
      const fs::path to = data / e.path().lexically_relative(pristine);
      if (e.is_directory()) fs::create_directories(to);
      else fs::create_symlink(e.path(), to);
    }
    // Each pass starts without the folder or the profiles of the pass before it.
    fs::remove_all(home_ / "Tarnwhistle");
    if (block != Block::Nothing) std::ofstream(home_ / "Tarnwhistle") << "in the way";
    if (block == Block::BothFolders) std::ofstream(data / "PROFILES") << "in the way";
    ASSERT_EQ(chdir(data.c_str()), 0);
    // whole is the absolute data folder, in the form the messages use for the fallback path.
    const std::string whole = fs::current_path().string();
    std::vector<std::string> alerts;
    SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
    {
      GWindow window;
      EXPECT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    }
    SetAlertHook(nullptr);
    ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
    const std::string userFolder = (home_ / "Tarnwhistle" / "LanternDusk").string();
    switch (block) {
      case Block::Nothing:
        EXPECT_TRUE(alerts.empty()) << alerts[0];
        EXPECT_NE(ReadText(userFolder + "/LanternDusk.html").find("The profiles are kept in " + userFolder),
                  std::string::npos);
        break;
      case Block::UserFolder:
        EXPECT_TRUE(alerts.empty()) << alerts[0];
        // With the fallback, the log itself goes to PROFILES and names both the folder that failed
        // and the one that is used.
        EXPECT_NE(ReadText(data / "PROFILES" / "LanternDusk.html")
                      .find("Cannot make the profile folder " + (home_ / "Tarnwhistle").string() +
                            "; the profiles are kept in " + whole + "/PROFILES"),
                  std::string::npos);
        break;
      case Block::BothFolders:
        // Nothing more at the start: no file can be in a folder that is a file.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], "Neither the profile folder " + (home_ / "Tarnwhistle").string() + " nor " + whole +
                                 "/PROFILES can be written! The game goes on, but the players and their progress "
                                 "cannot be saved.");
        break;
    }
  }
}

// A per-user data folder with a name of a thousand characters or more: the log
// and the options go to the profile folder inside it, whole, and no file is
// written anywhere else.
TEST_F(StartUp, ALongDataFolderKeepsEveryFileInTheProfileFolder) {
  // These lengths put the path just under, at, and over a thousand characters.
  for (const size_t length : {size_t{999}, size_t{1000}, size_t{1120}}) {
    SCOPED_TRACE(length);
    std::string data = (home_ / "long").string();
    while (data.size() + 101 < length) data += "/" + std::string(100, 'f');
    data += "/" + std::string(length - data.size() - 1, 'g');
    ASSERT_EQ(data.size(), length);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    {
      GWindow window;
      ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
      window.Show();
      hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), 4500);
      EXPECT_EQ(window.Run(), 0);
    }
    const std::string profiles = data + "/Tarnwhistle/LanternDusk";
    EXPECT_NE(ReadText(profiles + "/LanternDusk.html").find("The profiles are kept in " + profiles), std::string::npos);
    GOptions saved;
    EXPECT_TRUE(saved.Load(profiles.c_str()));
    // Every file under home_ must start with the profile folder and a slash, so a cut path cannot
    // have put a file beside it.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(home_)) {
      if (e.is_directory()) continue;
      EXPECT_EQ(e.path().string().rfind(profiles + "/", 0), 0u) << e.path();
    }
    // Each length's files are removed and the back end reset, so nothing carries over to the next
    // length.
    fs::remove_all(home_ / "long");
    hl::Reset();
  }
}

// The commands queued so far, by name.
std::string QueuedNames(GCommandInvoker* invoker) {
  // The parameter texts are joined with ';' in queue order; an empty queue gives an empty string.
  std::string names;
  for (uint32_t i = 0; i < invoker->GetQueueCount(); ++i) {
    if (!names.empty()) names += ";";
    names += invoker->GetQueued(i)->GetParam().GetText();
  }
  return names;
}

TEST_F(StartUp, ConfirmDeleteAsksForANewPlayerWhenNoProfileIsLeft) {
  GWindow window;
  ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  GGlobal* g = window.GetGlobal();
  // The listener is made by its registered name with no dialog, and the test owns it.
  std::unique_ptr<GUserControlListener> confirm(
      g->GetControlListenerFactory()->CreateListener("GConfirmDeleteWndCL", nullptr));
  ASSERT_NE(confirm, nullptr);
  GCommandInvoker* invoker = g->GetCommandInvoker();
  // The loaded options are applied in the first frame; the logo has asked for the GAME pictures already.
  const std::string before = QueuedNames(invoker);
  EXPECT_EQ(before, "cmOptionsChanged;cmLoadResources");
  TestControl ok("btnOk");
  TestControl other("btnCancel");
  // A control other than btnOk is still handled (1 is returned) but queues nothing.
  EXPECT_EQ(confirm->OnControlEvent(nullptr, nullptr, &other, 0), 1);
  EXPECT_EQ(QueuedNames(invoker), before);
  ASSERT_EQ(g->GetOptions()->GetProfileCount(), 0);
  // The queue is never run in this test, so every call appends to it and the profile count changes
  // only through AddProfile below. With no profile at all, btnOk queues the same four commands it
  // queues for one profile.
  EXPECT_EQ(confirm->OnControlEvent(nullptr, nullptr, &ok, 0), 1);
  EXPECT_EQ(QueuedNames(invoker), before + ";cmDeleteProfile;cmGodsComeOut;cmShowDialog;cmCloseDialog");
  // With exactly one profile the deletion leaves none: a new player is asked for.
  const std::string askNew = ";cmDeleteProfile;cmGodsComeOut;cmShowDialog;cmCloseDialog";
  g->GetOptions()->AddProfile(WString("Ann"));
  ASSERT_EQ(g->GetOptions()->GetProfileCount(), 1);
  EXPECT_EQ(confirm->OnControlEvent(nullptr, nullptr, &ok, 0), 1);
  EXPECT_EQ(QueuedNames(invoker), before + askNew + askNew);
  // With two, one is left and only the question closes.
  g->GetOptions()->AddProfile(WString("Bo"));
  ASSERT_EQ(g->GetOptions()->GetProfileCount(), 2);
  EXPECT_EQ(confirm->OnControlEvent(nullptr, nullptr, &ok, 0), 1);
  // Only with two profiles does the listener queue the deletion and close just the question.
  EXPECT_EQ(QueuedNames(invoker), before + askNew + askNew + ";cmDeleteProfile;cmDisappearDialog");
}

// Writes a start-up options file (scrambled as the game stores it) into the
// current folder.
void WriteStartUpOptions(const std::string& text) {
  // The text is scrambled with the same call and argument the game uses to store this file.
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), 0xC5);
  // The file is written into the current folder, so callers must chdir first.
  std::ofstream(GGlobal::kStartUpOptionsFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each case must fail to load. The expected alerts name, in order, the Game element, the Lang
// inside Game, its Key, and the Lang table. An empty Lang table, or a row whose key differs only
// in case, fails without any alert. The last case finds its row, but the dictionary at
// 800x600/LANG/E/d.xml is missing.
TEST_F(StartUp, StartUpOptionsFileFaults) {
  const fs::path folder = home_ / "data";
  fs::create_directories(folder);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  struct Case {
    const char* text;
    const char* alert;  // empty: none
  } cases[] = {
      {"<Lang/>", "Invalid file start_up_options.xml! Attribute: Game"},
      {"<Game/><Lang/>", "Invalid file start_up_options.xml! Attribute: (Game)Lang"},
      {"<Game><Lang/></Game><Lang/>", "Invalid file start_up_options.xml! Attribute: (Lang) Key"},
      {"<Game><Lang Key=\"English\"/></Game>", "Invalid file start_up_options.xml! Attribute: Lang"},
      {"<Game><Lang Key=\"English\"/></Game><Lang/>", ""},
      {"<Game><Lang Key=\"English\"/></Game><Lang><Row Key=\"english\" Folder=\"E\" Dict=\"d.xml\"/></Lang>", ""},
      {"<Game><Lang Key=\"English\"/></Game><Lang><Row Key=\"English\" Folder=\"E\" Dict=\"d.xml\"/></Lang>",
       "Can not load dictionary from current language! 800x600/LANG/E/d.xml"},
  };
  std::vector<std::string> alerts;
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    alerts.clear();
    WriteStartUpOptions(c.text);
    // A fresh GGlobal without a window, so only LoadStartUpOptions runs.
    GGlobal g;
    EXPECT_FALSE(g.LoadStartUpOptions());
    if (*c.alert) {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0], c.alert);
    } else {
      EXPECT_TRUE(alerts.empty());
    }
  }
  SetAlertHook(nullptr);
  ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
}

TEST_F(StartUp, AnUnknownLanguageEndsTheStartUpWithCodeOne) {
  const fs::path folder = home_ / "data";
  fs::copy(LD_BINARY_DIR "/data", folder, fs::copy_options::recursive);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // The game key has no row in the table, so Create returns 0, the exit code is 1, and the single
  // alert is the general one.
  WriteStartUpOptions("<Game><Lang Key=\"Klingon\"/></Game><Lang><Row Key=\"English\" Folder=\"ENGLISH\" "
                      "Dict=\"dictionary.xml\"/></Lang>");
  std::vector<std::string> alerts;
  int code = -1;
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  SetExitHook([&](int c) { code = c; });
  {
    GWindow window;
    EXPECT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 0);
  }
  SetAlertHook(nullptr);
  SetExitHook(nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(alerts, std::vector<std::string>{"Start up options loading error!"});
  ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
}

TEST_F(StartUp, ALongLanguageFolderIsCutInTheFolderButNotInThePath) {
  const fs::path folder = home_ / "data";
  // The first row has another key and is passed over. The folder name comes back cut to its first
  // 29 characters, while the source path keeps the whole name, so the dictionary is still found.
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // 36 characters
  fs::create_directories(folder / "800x600" / "LANG" / longName);
  fs::copy(LD_BINARY_DIR "/data/800x600/LANG/ENGLISH/dictionary.xml",
           folder / "800x600" / "LANG" / longName / "dictionary.xml");
  ASSERT_EQ(chdir(folder.c_str()), 0);
  WriteStartUpOptions("<Game><Lang Key=\"L\"/></Game><Lang><Row Key=\"X\" Folder=\"no\" Dict=\"no\"/>"
                      "<Row Key=\"L\" Folder=\"" + longName + "\" Dict=\"dictionary.xml\"/></Lang>");
  GGlobal g;
  EXPECT_TRUE(g.LoadStartUpOptions());
  EXPECT_EQ(std::string(g.GetLanguageFolder()), longName.substr(0, 29));
  EXPECT_EQ(g.GetLanguageSourcePath(), WString(("800x600//LANG//" + longName).c_str()));
  ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
}

TEST(StartUpNumbers, FixedPointAndTimeSplit) {
  struct {
    float value;
    int32_t fixed;
  } rows[] = {{1.5f, 384}, {0.01f, 0}, {-1.5f, -384}, {0.04f, 8}, {1023.0f, 1023 * 256}};
  // out starts at -7, so a call that writes nothing fails every row.
  for (const auto& r : rows) {
    int32_t out = -7;
    FloatToFixed(&out, r.value);
    EXPECT_EQ(out, r.fixed) << r.value;
  }
  EXPECT_FLOAT_EQ(FixedToFloat(384), 1.5f);
  GTimeSplit t;
  // 3725000 ms is 3725 s, which is 3600 + 120 + 5: one hour, two minutes and five seconds.
  SplitMilliseconds(&t, 3725000);
  EXPECT_EQ(t.hours, 1);
  EXPECT_EQ(t.minutes, 2);
  EXPECT_EQ(t.seconds, 5);
}

}  // namespace
