// The main menu, new-user and select-player screens: their states, listeners
// and the profile commands, on the headless window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../gui/DialogTestSupport.h"
#include "WalkingFigure.h"
#include "app/KeyCodes.h"
#include "controls/GTextEdit.h"
#include "gui/GCommandInvoker.h"
#include "gui/GStandartCommandFactory.h"
#include "screens/GMenuScreens.h"
#include "screens/GOptions.h"
#include "screens/GProfileCommands.h"
#include "screens/GScreenStates.h"
#include "tests/Numbered.h"

namespace {

// The least edit look: keeps the text.
class PlainEditLook : public GTextEditBaseAnimator {
 public:
  void AddClips(OEngine*) override {}
  void RemoveClips(OEngine*) override {}
  void SetState(int16_t s) override { state_ = s; }
  void Refresh() override {}
  int GetFramesLeft() override { return 0; }
  void SetShownText(const WString&) override {}
  // Stores the text so GetText returns exactly what the edit last set, which the listeners read to
  // decide the button states.
  void SetText(const WString& t) override { text_ = t; }
  WString GetText() const override { return text_; }
  void SetFocused(int) override {}
  void SetCursor(int) override {}
  int GetCursor() const override { return 0; }
  void PlaceCursorAt(int, int) override {}

 private:
  WString text_;
};

// The framework's commands first, then the screens' own.
class ScreenCommandFactory : public GStandartCommandFactory {
 public:
  // Framework commands win; a name that is neither a framework command nor a screen command gives
  // null.
  GCommand* CreateCommand(const char* name, const char* params) override {
    if (GCommand* c = GStandartCommandFactory::CreateCommand(name, params)) return c;
    if (!IsScreenCommand(name)) return nullptr;
    return CreateScreenCommand(this, name, services);
  }
  // Every screen command is built with these services; SetUp fills them once the globals exist.
  GScreenServices services;
};

// A list of names that remembers its rows and the selected one.
struct FakePlayerList : TestControl {
  explicit FakePlayerList() : TestControl("lstPlayers") {}
  std::vector<WString> rows;
  // -1 stands for no selection, and FillFake sets it for an empty list.
  int selected = -1;
};
// The static_cast assumes that the screen's list control is a FakePlayerList, which holds for
// every test that registers these helpers.
void FillFake(GBaseControl* list, const std::vector<WString>& names, int selected) {
  auto* l = static_cast<FakePlayerList*>(list);
  l->rows = names;
  l->selected = names.empty() ? -1 : selected;
}
// The select-player code reads the chosen row through this, so tests choose a player by setting
// selected.
int ReadFake(GBaseControl* list) { return static_cast<FakePlayerList*>(list)->selected; }

class MenuScreensTest : public GuiWorld {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
    platform::headless::Reset();
    manager = std::make_unique<TestWndManager>();
    ASSERT_EQ(manager->Create("test", "test", 800, 600, 0), 1);
    // The globals are created with new and given to the manager as its context; the fixture does
    // not delete them itself.
    globals = new GGlobalBase;
    manager->SetContext(globals);
    logPath = dir / "gui.html";
    factory = new ScreenCommandFactory;
    ASSERT_EQ(globals->Init(manager.get(), factory, nullptr, nullptr, nullptr, logPath.c_str()), 1);
    // The factory is given its globals only after Init has succeeded with it.
    factory->SetGlobal(globals);
    // folder is kept as a member because the services below hold only its c_str pointer.
    folder = dir.Path();
    factory->services = {globals, &options, folder.c_str(), nullptr, nullptr, nullptr};
    // The menu screens reach the player list only through these two functions, so the fake list
    // stands in for a real one.
    SetPlayerListAccess(FillFake, ReadFake);
  }
  void TearDown() override {
    // Clearing the access functions keeps later tests from calling into a fake list they did not
    // create.
    SetPlayerListAccess(nullptr, nullptr);
    GuiWorld::TearDown();
  }

  // A hand-made screen whose normal state and listener are the given ones.
  GDialog* MakeScreen(const char* name, GDialogState* normal, GUserControlListener* listener) {
    GDialog* d = MakeDialog(name);
    GStDialogStateFactory f;
    GDialogContext* c = d->GetContext();
    // The normal state needs its owner before SetStates installs it; the factory-made states are
    // given d and c when they are created.
    normal->SetOwner(d, c);
    d->SetStates(f.CreateState("GDialogStandardAppear", d, c), normal, f.CreateState("GDialogStandardDisappear", d, c),
                 f.CreateState("GDialogStandardWait", d, c), f.CreateState("GDialogStandardCanDelete", d, c),
                 f.CreateState("GDialogStandardInvisible", d, c));
    // The listener gets the globals before it is attached, so it can post commands from its first
    // event.
    if (listener) {
      listener->SetData(globals);
      d->AddListener(listener);
    }
    return d;
  }
  // The new-user screen: name edit, ok and cancel buttons.
  GDialog* MakeNewUser() {
    GDialog* d = MakeScreen("NewUser", CreateMenuState("GNewUserWndNormalState", &options),
                            CreateMenuListener("GNewUserWndControlListener", &options));
    edit = new GTextEdit;
    edit->SetNameA("edName");
    edit->SetAnimator(new PlainEditLook);
    d->GetContext()->AddControl(edit);
    d->GetContext()->AddControl(new TestControl("btnOk"));
    auto* cancel = new TestControl("btnCancel");
    // Cancel carries cmDisappearDialog, the one command Escape queues when it is allowed to
    // cancel.
    cancel->SetCommandA("cmDisappearDialog");
    d->GetContext()->AddControl(cancel);
    return d;
  }
  void Type(GDialog* d, const char* name) {
    edit->SetText(WString(name));
    // Setting the text alone does not notify anyone; this event makes the listener re-check the
    // name, as a real keystroke would.
    d->GetListener(0)->OnControlEvent2(d, d->GetContext(), edit, 0);
  }
  int PressOk(GDialog* d) {
    // Returns the listener's answer: 1 when a profile was made, 0 when the name was refused.
    return d->GetListener(0)->OnControlEvent(d, d->GetContext(), d->GetContext()->FindControl("btnOk"), 0);
  }
  std::vector<std::string> Queued() {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < Invoker().GetQueueCount(); ++i) {
      auto* c = dynamic_cast<GInterfaceCommand*>(Invoker().GetQueued(i));
      // "?" marks a queued command that is not an interface command or that has no text, so a
      // mismatch still prints something readable.
      out.push_back(c && c->GetCommandText() ? c->GetCommandText() : "?");
    }
    return out;
  }
  void AddProfiles(int n) {
    // Profiles are named P0, P1 and so on, and the first one is made active; AddProfiles(0) adds
    // none.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(options.AddProfile(WString(("P" + std::to_string(i)).c_str())));
    options.SelectProfile(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) manager->Update(30);
  }
  // A key as the window delivers it: the virtual-key code through the window's event path.
  void Press(uint32_t key) { manager->DispatchEvent(platform::headless::KeyEvent(platform::EventType::KeyDown, key)); }

  GOptions options;
  std::string folder;
  ScreenCommandFactory* factory = nullptr;
  GTextEdit* edit = nullptr;
};

TEST_F(MenuScreensTest, FirstStartDisablesCancelAndANameEnablesOk) {
  // With no profiles yet, this is the first start, so both buttons begin disabled.
  GDialog* d = MakeNewUser();
  manager->PushDialog(d);
  GDialogContext* c = d->GetContext();
  EXPECT_TRUE(c->FindControl("btnOk")->IsDisabled());
  EXPECT_TRUE(c->FindControl("btnCancel")->IsDisabled());
  Type(d, "Ann");
  EXPECT_FALSE(c->FindControl("btnOk")->IsDisabled());
  Type(d, "");
  EXPECT_TRUE(c->FindControl("btnOk")->IsDisabled());
  // Escape cannot leave while cancel is disabled.
  Press(vk::Escape);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(MenuScreensTest, OkCreatesTheProfileAndKeepsTheCurrentPlayersSettings) {
  AddProfiles(1);
  // These settings must carry over to the new profile, which copies the active player's state.
  options.GetActiveProfile()->state.musicVolume = 1234;
  options.GetActiveProfile()->state.fullScreen = 1;
  GDialog* d = MakeNewUser();
  manager->PushDialog(d);
  EXPECT_FALSE(d->GetContext()->FindControl("btnCancel")->IsDisabled());
  Type(d, "Bea");
  EXPECT_EQ(PressOk(d), 1);
  ASSERT_EQ(options.GetProfileCount(), 2);
  EXPECT_EQ(options.GetActiveProfileIndex(), 1);
  EXPECT_TRUE(options.GetActiveProfile()->GetName() == "Bea");
  EXPECT_EQ(options.GetActiveProfile()->state.musicVolume, 1234);
  EXPECT_EQ(options.GetActiveProfile()->state.fullScreen, 1);
  // The options change is queued before the dialog goes away.
  EXPECT_EQ(Queued(), (std::vector<std::string>{"cmOptionsChanged", "cmDisappearDialog"}));
}

TEST_F(MenuScreensTest, EscapeCancelsOnlyWhileAPlayerExists) {
  AddProfiles(1);
  GDialog* d = MakeNewUser();
  manager->PushDialog(d);
  Press(vk::Escape);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"cmDisappearDialog"}));
}

TEST_F(MenuScreensTest, ExistingNameOpensTheWarningAndOnlyExactCaseCounts) {
  // AddProfiles(0) adds no profiles, so "Ann" is the only one.
  AddProfiles(0);
  ASSERT_TRUE(options.AddProfile(WString("Ann")));
  GDialog* d = MakeNewUser();
  manager->PushDialog(d);
  Type(d, "Ann");
  EXPECT_EQ(PressOk(d), 0);
  // A refused name clears the edit and queues the warning screen with the figures going out first.
  EXPECT_TRUE(edit->GetText().IsEmpty());
  EXPECT_EQ(options.GetProfileCount(), 1);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"cmGodsComeOut", "cmShowDialog"}));
  // Names are compared with case, so "ann" is a new profile.
  Type(d, "ann");
  EXPECT_EQ(PressOk(d), 1);
  EXPECT_EQ(options.GetProfileCount(), 2);
}

TEST_F(MenuScreensTest, EleventhPlayerReplacesTheFirst) {
  // Ten profiles are the limit: the eleventh drops P0, every other profile moves up one, and the
  // newcomer lands last, as index 9, and becomes active.
  AddProfiles(10);
  GDialog* d = MakeNewUser();
  manager->PushDialog(d);
  Type(d, "Newest");
  EXPECT_EQ(PressOk(d), 1);
  ASSERT_EQ(options.GetProfileCount(), 10);
  EXPECT_TRUE(options.GetProfile(0)->GetName() == "P1");
  EXPECT_TRUE(options.GetProfile(9)->GetName() == "Newest");
  EXPECT_EQ(options.GetActiveProfileIndex(), 9);
}

TEST_F(MenuScreensTest, MainMenuThenNewUserThenBackToTheMainMenu) {
  GDialog* menu = MakeScreen("MainMenu", CreateMenuState("GMainMenuWndNormalState", &options), nullptr);
  menu->GetContext()->AddControl(new TestControl("btnProfile"));
  manager->PushDialog(menu);
  EXPECT_TRUE(menu->IsNormal());
  GDialog* newUser = MakeNewUser();
  manager->PushDialog(newUser);
  EXPECT_EQ(manager->GetTop(), newUser);
  EXPECT_TRUE(menu->IsWaiting());
  Type(newUser, "Cid");
  // Return reaches the ok button through the listener; within three frames the new-user screen is
  // gone and the menu is back in its normal state.
  Press(vk::Return);  // Enter offers the ok button
  Frames(3);
  EXPECT_EQ(manager->GetTop(), menu);
  EXPECT_EQ(manager->GetCount(), 1);
  EXPECT_TRUE(menu->IsNormal());
  ASSERT_NE(options.GetActiveProfile(), nullptr);
  EXPECT_TRUE(options.GetActiveProfile()->GetName() == "Cid");
}

TEST_F(MenuScreensTest, SelectPlayerFillsTheListAndTakesTheSelectedProfile) {
  AddProfiles(3);
  options.SelectProfile(2);
  auto* list = new FakePlayerList;
  GDialog* d = MakeScreen("SelectPlayer", CreateMenuState("GSelectPlayerWndNormalState", &options),
                          CreateMenuListener("GSelectPlayerWndControlListener", &options));
  d->GetContext()->AddControl(list);
  d->GetContext()->AddControl(new TestControl("btnBack"));
  auto* del = new TestControl("btnDelete");
  del->Disable();
  d->GetContext()->AddControl(del);
  d->GetContext()->AddControl(new TestControl("btnNew"));
  manager->PushDialog(d);
  ASSERT_EQ(list->rows.size(), 3u);
  EXPECT_TRUE(list->rows[1] == "P1");
  // The list opens on the active profile, 2, and delete is enabled because a player exists.
  EXPECT_EQ(list->selected, 2);
  EXPECT_FALSE(del->IsDisabled());
  list->selected = 0;
  // A change event on the list makes the selected row the active profile at once.
  d->GetListener(0)->OnControlEvent2(d, d->GetContext(), list, 0);
  EXPECT_EQ(options.GetActiveProfileIndex(), 0);
  list->selected = 1;
  Press(vk::Escape);  // Escape acts as the back button
  EXPECT_EQ(options.GetActiveProfileIndex(), 1);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"cmDisappearDialog"}));
}

TEST_F(MenuScreensTest, SelectPlayerWithoutSelectionStaysAndButtonsFollowTheCount) {
  auto* list = new FakePlayerList;
  GDialog* d = MakeScreen("SelectPlayer", CreateMenuState("GSelectPlayerWndNormalState", &options),
                          CreateMenuListener("GSelectPlayerWndControlListener", &options));
  d->GetContext()->AddControl(list);
  d->GetContext()->AddControl(new TestControl("btnBack"));
  d->GetContext()->AddControl(new TestControl("btnDelete"));
  d->GetContext()->AddControl(new TestControl("btnNew"));
  manager->PushDialog(d);
  EXPECT_TRUE(d->GetContext()->FindControl("btnDelete")->IsDisabled());
  EXPECT_FALSE(d->GetContext()->FindControl("btnNew")->IsDisabled());
  // With no profile selected, Return queues nothing and the screen stays.
  Press(vk::Return);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(MenuScreensTest, DeleteProfileSelectsTheNextOrThePrevious) {
  struct Case {
    int count, current, expectCount, expectCurrent;
  };
  // Traces: with 3 profiles and the middle one deleted, index 1 stays current, now pointing at the
  // old third; deleting the last of 3 moves to index 1, the previous one; deleting the only
  // profile leaves none active.
  for (const Case& k : {Case{3, 1, 2, 1}, Case{3, 2, 2, 1}, Case{1, 0, 0, -1}}) {
    GOptions o;
    for (int i = 0; i < k.count; ++i) o.AddProfile(WString(ld_test::Numbered("Q", i).c_str()));
    o.SelectProfile(k.current);
    GScreenServices s{globals, &o, folder.c_str(), nullptr, nullptr, nullptr};
    std::unique_ptr<GCommand> c(CreateScreenCommand(factory, "cmDeleteProfile", s));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Execute(), 1);
    EXPECT_EQ(o.GetProfileCount(), k.expectCount);
    if (k.expectCurrent >= 0) EXPECT_EQ(o.GetActiveProfileIndex(), k.expectCurrent);
    else EXPECT_EQ(o.GetActiveProfile(), nullptr);
  }
}

TEST_F(MenuScreensTest, SafeDeleteOfTheOnlyProfileLeadsToTheNewUserScreen) {
  AddProfiles(1);
  globals->PostCommands("cmSafeDeleteProfile");
  ASSERT_EQ(Queued(), (std::vector<std::string>{"cmSafeDeleteProfile"}));
  // Running the queue deletes the only profile, and the safe delete then queues the new-user
  // screen with the figures going out and the close.
  Invoker().Execute(-1);
  EXPECT_EQ(options.GetProfileCount(), 0);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"cmGodsComeOut", "cmShowDialog", "cmCloseDialog"}));
}

TEST_F(MenuScreensTest, SaveThenLoadOptionsRoundTripsTheProfiles) {
  AddProfiles(2);
  globals->PostCommands("cmSaveOptions");
  Invoker().Execute(-1);
  // The deletion happens after saving, so the load must bring back both saved profiles from the
  // data folder.
  options.DeleteProfile(0);
  globals->PostCommands("cmLoadOptions");
  Invoker().Execute(-1);
  EXPECT_EQ(options.GetProfileCount(), 2);
}

TEST_F(MenuScreensTest, FactoryRefusesCommandsWithoutWhatTheyNeed) {
  GScreenServices none{globals, nullptr, nullptr, nullptr, nullptr, nullptr};
  // Each of these commands needs services that none lacks, so the factory refuses it with "Invalid
  // parameter".
  for (const char* name : {"cmDeleteProfile", "cmSafeDeleteProfile", "cmSaveOptions", "cmFullScreen", "cmClearTime"}) {
    EXPECT_EQ(CreateScreenCommand(factory, name, none), nullptr) << name;
    EXPECT_STREQ(factory->GetErrorText(), "Invalid parameter");
  }
  EXPECT_EQ(CreateScreenCommand(factory, "cmSetOnlineGameMode", none), nullptr);
  EXPECT_STREQ(factory->GetErrorText(), "Class not declared");
  // cmShowTutorial is built and runs even with empty services.
  std::unique_ptr<GCommand> tut(CreateScreenCommand(factory, "cmShowTutorial", none));
  ASSERT_NE(tut, nullptr);
  EXPECT_EQ(tut->Execute(), 1);
}

TEST_F(MenuScreensTest, FiguresComeInOnlyOnScreensThatAreSettled) {
  GDialog* logo = MakeScreen("LogoForm", new GDialogNormalState, nullptr);
  manager->PushDialog(logo);
  GScreenServices s{globals, &options, folder.c_str(), nullptr, nullptr, nullptr};
  std::unique_ptr<GCommand> in(CreateScreenCommand(factory, "cmGodsComeIn", s));
  // A screen with a plain normal state has no figures, so the command succeeds and the screen
  // stays normal.
  EXPECT_EQ(in->Execute(), 1);
  EXPECT_TRUE(logo->IsNormal());

  // A screen with the figures' wait state goes out and holds the queue until they have gone.
  GDialog* d = MakeDialog("Menu");
  GDialogContext* c = d->GetContext();
  GStDialogStateFactory f;
  auto* wait = new GWaitAnimationWaitState;
  wait->SetOwner(d, c);
  auto* appear = new GWaitAnimationAppearState;
  appear->SetOwner(d, c);
  d->SetStates(appear, f.CreateState("GDialogNormalState", d, c), f.CreateState("GDialogStandardDisappear", d, c), wait,
               f.CreateState("GDialogStandardCanDelete", d, c), f.CreateState("GDialogStandardInvisible", d, c));
  c->AddControl(new TestControl("Background"));
  GStaticLabel* figure = MakeWalkingFigure(globals, "God");
  c->AddControl(figure);
  manager->PushDialog(d);
  std::unique_ptr<GCommand> out(CreateScreenCommand(factory, "cmGodsComeOut", s));
  // The figures are not sent out while the screen is still appearing; the command answers 0 so it
  // can be tried again.
  EXPECT_EQ(out->Execute(), 0);  // still appearing
  for (int i = 0; i < 100 && d->IsAppearing(); ++i) d->GetState()->OnUpdate();
  ASSERT_TRUE(d->IsNormal());
  EXPECT_EQ(out->Execute(), 1);
  EXPECT_TRUE(d->IsWaiting());
  EXPECT_EQ(FigureLook(figure)->GetFramesLeft(), 0);  // walking out
  // While the figures walk out, the invoker holds a priority threshold so that queued commands
  // wait; the screen returns to normal and the threshold clears once more than 11 updates have
  // passed.
  EXPECT_TRUE(Invoker().HasPriorityThreshold());
  EXPECT_GT(UpdatesWhileTheFigureWalks(d, figure, [d] { return d->IsWaiting(); }), 11);
  EXPECT_TRUE(d->IsNormal());
  EXPECT_FALSE(Invoker().HasPriorityThreshold());
}

}  // namespace
