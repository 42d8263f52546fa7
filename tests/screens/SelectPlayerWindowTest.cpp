// The select-player screen as a player meets it, through the window's own
// event path over the sample data: the list of names with the current one
// marked, a row chosen with the mouse, a second player made from it, a
// player deleted only after the question, the way back to the menu, and the
// notice of a name that is taken, and the lamplighters who walk in beside
// the screen and away again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "app/OLogFile.h"
#include "controls/GAniStaticLabelAnimator.h"
#include "controls/GListBox.h"
#include "controls/GStBmpFontButtonAnimator.h"
#include "controls/GTextColumn.h"
#include "controls/GTextEdit.h"
#include "controls/GTextLabel.h"
#include "engine/GString.h"

namespace {

class SelectPlayerWindow : public GameWindowTest {
 protected:
  // Players saved by an earlier run, the given one current.
  void SavePlayers(const std::vector<const char*>& names, int current) {
    GOptions saved;
    std::filesystem::create_directories(ProfileFolder());
    for (const char* name : names) ASSERT_TRUE(saved.AddProfile(WString(name)));
    ASSERT_TRUE(saved.SelectProfile(current));
    ASSERT_TRUE(saved.Save(ProfileFolder().c_str()));
  }
  // The names the saved profile file holds, and its current one.
  std::vector<std::string> SavedNames(int* current = nullptr) const {
    GOptions saved;
    std::vector<std::string> names;
    if (!saved.Load(ProfileFolder().c_str())) return names;
    for (int i = 0; i < saved.GetProfileCount(); ++i) names.push_back(saved.GetProfile(i)->GetName().ToUTF8());
    if (current) *current = saved.GetActiveProfileIndex();
    return names;
  }

  GBaseTextColumn* Names() const {
    auto* list = dynamic_cast<GListBox*>(Control("lstPlayers"));
    return list ? list->GetColumn(0) : nullptr;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    GBaseTextColumn* names = Names();
    for (int16_t i = 0; names && i < names->GetItemCount(); ++i) rows.push_back(names->GetItem(i).ToUTF8());
    return rows;
  }
  // The row the list draws its selection bar behind; -1 for none.
  int MarkedRow() const {
    GBaseTextColumn* names = Names();
    auto* look = names ? dynamic_cast<GStBmpTextColumnAnimator*>(names->GetAnimator()) : nullptr;
    return look ? look->GetSelectedRow() : -2;
  }
  void ClickRow(int row) {
    GBaseTextColumn* names = Names();
    ASSERT_NE(names, nullptr);
    auto* look = dynamic_cast<GStBmpTextColumnAnimator*>(names->GetAnimator());
    ASSERT_NE(look, nullptr);
    const ORect r = look->GetRect();
    Click((r.left + r.right) / 2, r.top + look->GetItemHeight() * row + look->GetItemHeight() / 2);
  }
  // What the control shows: a button's caption or a label's text.
  std::string Shown(const char* name) const {
    GBaseControl* c = Control(name);
    if (auto* button = c ? dynamic_cast<GStBmpFontButtonAnimator*>(c->GetAnimator()) : nullptr)
      return button->GetCaptionText().ToUTF8();
    auto* label = dynamic_cast<GTextLabel*>(c);
    return label ? label->GetText().ToUTF8() : std::string("(none)");
  }
  std::string Welcome() const {
    GDialog* menu = window_->FindDialog("MainMenu");
    auto* label = menu ? dynamic_cast<GTextLabel*>(menu->GetContext()->FindControl("lblWelcome")) : nullptr;
    return label ? label->GetText().ToUTF8() : std::string("(none)");
  }
  void OpenSelectPlayer() {
    ASSERT_TRUE(ClickControl("btnProfile"));
    ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
  }
  // From the select-player screen: a new player of that name.
  void MakePlayer(const char* name) {
    ASSERT_TRUE(ClickControl("btnNew"));
    ASSERT_TRUE(RunUntilTop("NewUser")) << TopName();
    Type(name);
    Key(vk::Return, 0x0D);
  }
  // Delete, and the question that comes.
  void AskToDelete() {
    ASSERT_TRUE(ClickControl("btnDelete"));
    ASSERT_TRUE(RunUntilTop("ConfirmDelete")) << TopName();
  }
};

TEST_F(SelectPlayerWindow, BothPlayersAreListedTheCurrentMarkedAndAChosenRowBecomesCurrent) {
  SavePlayers({"Ann"}, 0);
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  ASSERT_NO_FATAL_FAILURE(OpenSelectPlayer());
  // The screen's texts come from the dictionary.
  EXPECT_EQ(Shown("lblTitle"), "Choose your player");
  EXPECT_EQ(Shown("btnNew"), "New player");
  EXPECT_EQ(Shown("btnDelete"), "Delete");
  EXPECT_EQ(Shown("btnBack"), "Back");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(MarkedRow(), 0);

  ASSERT_NO_FATAL_FAILURE(MakePlayer("Bo"));
  ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann", "Bo"}));
  ASSERT_NE(Names(), nullptr);
  EXPECT_EQ(Names()->GetItemIndex(), 1);
  EXPECT_EQ(MarkedRow(), 1);

  ClickRow(0);
  RunFor(100);
  EXPECT_EQ(Globals()->GetOptions()->GetActiveProfileIndex(), 0);
  EXPECT_EQ(MarkedRow(), 0);
  ASSERT_TRUE(ClickControl("btnBack"));
  ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  EXPECT_EQ(Welcome(), "Welcome, Ann!");

  // And back to the second.
  ASSERT_NO_FATAL_FAILURE(OpenSelectPlayer());
  EXPECT_EQ(MarkedRow(), 0);
  ClickRow(1);
  Key(vk::Return, 0x0D);
  ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  EXPECT_EQ(Welcome(), "Welcome, Bo!");

  Quit();
  int current = -1;
  EXPECT_EQ(SavedNames(&current), (std::vector<std::string>{"Ann", "Bo"}));
  EXPECT_EQ(current, 1);
}

TEST_F(SelectPlayerWindow, EveryWayBackLeadsToTheMenu) {
  SavePlayers({"Ann", "Bo"}, 1);
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  for (const char* way : {"Escape", "Enter", "Back"}) {
    SCOPED_TRACE(way);
    ASSERT_NO_FATAL_FAILURE(OpenSelectPlayer());
    if (way == std::string("Escape")) Key(vk::Escape, 0x1B);
    if (way == std::string("Enter")) Key(vk::Return, 0x0D);
    if (way == std::string("Back")) {
      ASSERT_TRUE(ClickControl("btnBack"));
    }
    ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
    EXPECT_EQ(window_->FindDialog("SelectPlayer"), nullptr);
    EXPECT_EQ(Globals()->GetOptions()->GetActiveProfileIndex(), 1);
    // The next click on the same button must not come as a double click.
    RunFor(1000);
  }
}

TEST_F(SelectPlayerWindow, DeleteAsksFirstNoKeepsThePlayerAndYesDeletesIt) {
  SavePlayers({"Ann", "Bo"}, 0);
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  ASSERT_NO_FATAL_FAILURE(OpenSelectPlayer());
  ASSERT_NO_FATAL_FAILURE(AskToDelete());
  EXPECT_EQ(Shown("lblTitle"), "Delete the player?");
  EXPECT_EQ(Shown("btnOk"), "Yes");
  EXPECT_EQ(Shown("btnCancel"), "No");
  EXPECT_EQ(Globals()->GetOptions()->GetProfileCount(), 2);
  // No, and Escape, keep the player.
  ASSERT_TRUE(ClickControl("btnCancel"));
  ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann", "Bo"}));
  ASSERT_NO_FATAL_FAILURE(AskToDelete());
  Key(vk::Escape, 0x1B);
  ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann", "Bo"}));

  // Yes deletes the current player; the next one takes her place.
  ASSERT_NO_FATAL_FAILURE(AskToDelete());
  ASSERT_TRUE(ClickControl("btnOk"));
  ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bo"}));
  EXPECT_EQ(MarkedRow(), 0);
  Key(vk::Escape, 0x1B);
  ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  EXPECT_EQ(Welcome(), "Welcome, Bo!");
  Quit();
  int current = -1;
  EXPECT_EQ(SavedNames(&current), (std::vector<std::string>{"Bo"}));
  EXPECT_EQ(current, 0);
}

TEST_F(SelectPlayerWindow, DeletingTheLastPlayerAsksForANewOne) {
  SavePlayers({"Ann"}, 0);
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  ASSERT_NO_FATAL_FAILURE(OpenSelectPlayer());
  ASSERT_NO_FATAL_FAILURE(AskToDelete());
  ASSERT_TRUE(ClickControl("btnOk"));
  ASSERT_TRUE(RunUntilTop("NewUser")) << TopName();
  // The question goes once the new-user screen has come.
  RunFor(300);
  EXPECT_EQ(window_->FindDialog("ConfirmDelete"), nullptr);
  EXPECT_EQ(Globals()->GetOptions()->GetProfileCount(), 0);
  // No way out without a player.
  EXPECT_TRUE(Control("btnCancel")->IsDisabled());
  Type("Cy");
  Key(vk::Return, 0x0D);
  ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Cy"}));
  EXPECT_EQ(MarkedRow(), 0);
}

TEST_F(SelectPlayerWindow, ATakenNameOpensItsNoticeAndTheNameFieldComesBackEmpty) {
  SavePlayers({"Ann"}, 0);
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  ASSERT_NO_FATAL_FAILURE(OpenSelectPlayer());
  ASSERT_NO_FATAL_FAILURE(MakePlayer("Ann"));
  ASSERT_TRUE(RunUntilTop("UserExist")) << TopName();
  EXPECT_EQ(Shown("lblTitle"), "That name is taken");
  EXPECT_EQ(Shown("btnOk"), "OK");
  EXPECT_EQ(Globals()->GetOptions()->GetProfileCount(), 1);
  Key(vk::Return, 0x0D);
  ASSERT_TRUE(RunUntilTop("NewUser")) << TopName();
  RunFor(1000);
  auto* edit = dynamic_cast<GTextEdit*>(Control("edName"));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->GetText().IsEmpty());
  // The screen's controls have come back fully.
  auto* look = dynamic_cast<GStBMPTextEditAnimator*>(edit->GetAnimator());
  ASSERT_TRUE(look && look->GetCaption());
  EXPECT_EQ(look->GetCaption()->GetOpacity(), 255);
  auto* cancel = dynamic_cast<GStBmpFontButtonAnimator*>(Control("btnCancel")->GetAnimator());
  ASSERT_TRUE(cancel && cancel->GetCaption());
  EXPECT_EQ(cancel->GetCaption()->GetOpacity(), 255);
  // A name differing in case is another player's.
  Type("ann");
  Key(vk::Return, 0x0D);
  ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann", "ann"}));
}

TEST_F(SelectPlayerWindow, TenPlayersAllShowAndLeaveNoRoomForANewOne) {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back(std::string("Player ") + static_cast<char>('A' + i));
  names.back() = "Jorunnbjornsdot";  // a full fifteen letters
  std::vector<const char*> saved;
  for (const std::string& n : names) saved.push_back(n.c_str());
  SavePlayers(saved, 9);
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  ASSERT_NO_FATAL_FAILURE(OpenSelectPlayer());
  EXPECT_EQ(Rows(), names);
  EXPECT_EQ(MarkedRow(), 9);
  // Every name is on the screen, the last one whole.
  auto* column = dynamic_cast<GStBmpTextColumn*>(Names());
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetTopIndex(), 0);
  EXPECT_EQ(column->GetLastVisible(), 9);
  auto* look = dynamic_cast<GStBmpTextColumnAnimator*>(column->GetAnimator());
  ASSERT_TRUE(look && look->GetString());
  size_t letters = 0;
  for (const std::string& n : names) letters += n.size();
  EXPECT_EQ(static_cast<size_t>(look->GetString()->GetGlyphsUsed()), letters) << "a glyph for every character of the names";
  EXPECT_TRUE(Control("btnNew")->IsDisabled());
  EXPECT_FALSE(Control("btnDelete")->IsDisabled());
  ASSERT_TRUE(ClickControl("btnNew"));
  RunFor(1000);
  EXPECT_EQ(TopName(), "SelectPlayer");
}

// What a lamplighter beside the screen showed at the last drawing.
struct FigureSight {
  int x = 0;
  int opacity = 0;
  bool drawn = false;
  bool walking = false;
};

// The lamplighters walk in from the screen's edges as the screen comes, and
// the screen takes the player's clicks only once they stand beside it; they
// walk away before the new-player screen opens over it and come back after
// it; when the player leaves, the screen goes only once they have walked out
// of sight, not cut off where they stood.
TEST_F(SelectPlayerWindow, TheLamplightersWalkInBesideTheScreenAndOutWhole) {
  SavePlayers({"Ann", "Bo"}, 0);
  auto* window = new WatchedWindow;
  window_.reset(window);
  ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  window_->Show();
  ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  const uint32_t errorsBefore = Globals()->GetLog()->GetErrorCount();
  // Every frame: how the screen stands and where its figures were drawn.
  struct Frame {
    bool present = false, appearing = false, normal = false, waiting = false;
    FigureSight figures[2];
  };
  std::vector<Frame> frames;
  window->watch = [&] {
    Frame f;
    if (GDialog* d = window_->FindDialog("SelectPlayer")) {
      f.present = true;
      f.appearing = d->IsAppearing();
      f.normal = d->IsNormal() && window_->GetTop() == d;
      f.waiting = d->IsWaiting();
      int i = 0;
      for (const char* name : {"figLeft", "figRight"}) {
        auto* look = dynamic_cast<GAniStaticLabelAnimator*>(d->GetContext()->FindControl(name)->GetAnimator());
        if (!look) continue;
        const OClip* clip = look->GetClip();
        f.figures[i++] = {clip->x / 256, clip->opacity, clip->visible && clip->shownAtLastDraw && clip->opacity > 0,
                          look->GetFramesLeft() == 0};
      }
    }
    frames.push_back(f);
  };
  const auto offScreen = [](const FigureSight& f) { return !f.drawn || f.x + 80 <= 0 || f.x >= 800; };

  ASSERT_TRUE(ClickControl("btnProfile"));
  ASSERT_TRUE(RunUntilTop("SelectPlayer")) << TopName();
  // They came from beyond the edges, and the screen was not up before they stood.
  size_t firstNormal = 0;
  while (firstNormal < frames.size() && !frames[firstNormal].normal) ++firstNormal;
  ASSERT_LT(firstNormal, frames.size());
  const Frame& arrived = frames[firstNormal];
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(arrived.figures[i].drawn);
    EXPECT_FALSE(arrived.figures[i].walking);
    EXPECT_EQ(arrived.figures[i].opacity, 255);
    bool cameFromEdge = false;
    for (size_t k = 0; k < firstNormal; ++k)
      cameFromEdge = cameFromEdge || frames[k].figures[i].x + 80 <= 0 || frames[k].figures[i].x >= 800;
    EXPECT_TRUE(cameFromEdge);
  }
  EXPECT_LT(arrived.figures[0].x, 140);  // beside the panel, not over it
  EXPECT_GE(arrived.figures[1].x, 660);

  // The screen takes a click on a row.
  ClickRow(1);
  RunFor(100);
  EXPECT_EQ(MarkedRow(), 1);

  // New: they walk away first, then the new-player screen comes; cancelled,
  // they come back.
  frames.clear();
  ASSERT_TRUE(ClickControl("btnNew"));
  ASSERT_TRUE(RunUntilTop("NewUser")) << TopName();
  bool walkedAway = false;
  for (const Frame& f : frames) walkedAway = walkedAway || (f.waiting && f.figures[0].walking);
  EXPECT_TRUE(walkedAway);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(offScreen(frames.back().figures[i])) << i;
  ASSERT_TRUE(ClickControl("btnCancel"));
  frames.clear();
  bool back = false;
  for (int t = 0; t < 40 && !back; ++t) {
    RunFor(100);
    back = !frames.empty() && frames.back().normal && !frames.back().figures[0].walking &&
           !frames.back().figures[1].walking && frames.back().figures[0].drawn && frames.back().figures[1].drawn;
  }
  EXPECT_TRUE(back);
  ClickRow(0);
  RunFor(100);
  EXPECT_EQ(MarkedRow(), 0);

  // Back: the screen goes once they are out of sight.
  frames.clear();
  ASSERT_TRUE(ClickControl("btnBack"));
  ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  size_t last = 0, walkingFrames = 0;
  for (size_t k = 0; k < frames.size(); ++k)
    if (frames[k].present) {
      last = k;
      walkingFrames += frames[k].figures[0].walking;
    }
  ASSERT_TRUE(frames[last].present);
  EXPECT_GT(walkingFrames, 10u);
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(offScreen(frames[last].figures[i])) << i << " at " << frames[last].figures[i].x;
  window->watch = nullptr;
  EXPECT_EQ(Globals()->GetLog()->GetErrorCount(), errorsBefore);
}

}  // namespace
