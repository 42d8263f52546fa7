/*
 * Implements the dialog states and control listeners behind the game's screens: hints and level
 * names on appear, the options, select-game and confirm screens, the animated statistics tally,
 * the top-score tables, the story and outro pages, game over, the local menu and the looping help
 * picture. The states reach the globals through the dialog that owns them and change the profile
 * or the player state. Most of their effects come from posting command strings that the globals
 * run later, such as showing or closing dialogs. Two name tables at the end build a state or a
 * listener from the class name a screen's cfg gives.
 */
#include "screens/GGameScreens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/Alert.h"
#include "audio/GMusicManager.h"
#include "audio/GSoundManager.h"
#include "audio/OAudioPlayer.h"
#include "audio/OSoundBank.h"
#include "controls/GListBox.h"
#include "controls/GSliderBar.h"
#include "controls/GStBmpFontButtonAnimator.h"
#include "controls/GStaticLabel.h"
#include "controls/GTextColumn.h"
#include "game/GGame.h"
#include "game/GGameResources.h"
#include "game/GStatistics.h"
#include "gui/GBaseControl.h"
#include "gui/GDialog.h"
#include "gui/GWndManager.h"
#include "particles/GParticleDepot.h"
#include "screens/GGlobal.h"
#include "screens/GHowToPlay.h"
#include "screens/GMapScreen.h"
#include "screens/GMenuScreens.h"
#include "screens/GOptions.h"
#include "screens/GScreenSupport.h"
#include "screens/GTopScores.h"

using screen::Find;

namespace {

// Number of game modes kept per profile (normal, relax, timed); the top-scores screen cycles
// through them.
constexpr int kModes = 3;
// From this level index on, skip-level is disabled in the local menu.
constexpr int kLastLevel = 149;

// The dialog was read from this file of the language folder.
bool IsLanguageFile(const GDialog* dialog, const char* file) {
  GGlobal* g = screen::GlobalsOf(dialog);
  if (!g) return false;
  const std::string path = std::string(g->GetLanguageFolder()) + "/" + file;
  return dialog->GetSourceName() == WString(path.c_str());
}

GGlobalBase* GlobalsBase(const GDialog* dialog) { return dialog ? dialog->GetGlobals() : nullptr; }

void Post(const GDialog* dialog, const char* commands) {
  if (GGlobalBase* g = GlobalsBase(dialog)) g->PostCommands(commands);
}

// A dialog that is found but already deletable counts as closed, so a map on its way out is shown
// again.
bool DialogOpen(GGlobalBase* globals, const char* name) {
  GWndManager* manager = globals ? globals->GetWndManager() : nullptr;
  if (!manager) return false;
  GDialog* d = manager->FindDialog(name);
  return d && !d->CanDelete();
}

// Skip-level and restart follow the lives and the mode.
void ApplyLocalMenuRule(GDialogContext* context, GGlobalBase* globals) {
  // Example: normal mode with 0 lives disables both buttons; relax mode disables skip only,
  // whatever the lives; normal mode with lives left at level 149 disables skip.
  GProfile* p = screen::CurrentProfile(globals);
  if (!p) return;
  GBaseControl* skip = Find(context, "btnSkipLevel");
  GBaseControl* restart = Find(context, "btnRestart");
  const int lives = p->state.progress[GPlayerState::kProgressLives];
  if (p->gameMode == 0 && lives < 1) {
    if (skip) skip->Disable();
    if (restart) restart->Disable();
  }
  // A bad mode is clamped to 0 only for the array index; the skip test still uses the raw mode.
  const int mode = p->gameMode >= 0 && p->gameMode < kModes ? p->gameMode : 0;
  if (skip && (p->gameMode != 0 || p->currentLevel[mode] >= kLastLevel)) skip->Disable();
}

}  // namespace

// ---- appear states ----

int GStWtAnimAppearStateHintRND::OnBeginState() {
  GStatWaitAnimationAppearState::OnBeginState();
  GGlobal* g = screen::GlobalsOf(owner_);
  if (GBaseControl* hint = Find(context_, "lblHint")) {
    // Picks one of lblHint0 to lblHint9 at random and falls back to lblHint0 when the chosen key
    // has no text, so a language may define fewer than ten hints.
    const int r = g ? g->GetRandom()->Next() % 10 : 0;
    char key[24];
    std::snprintf(key, sizeof key, "lblHint%d", r);
    screen::SetLabelText(hint, screen::HasText(g, key) ? screen::Text(g, key) : screen::Text(g, "lblHint0"));
  }
  if (GBaseControl* name = Find(context_, "lblLevelName")) {
    const int level = g && g->GetGame() ? g->GetGame()->GetLevelIndex() : 0;
    char key[32];
    // Level names are numbered from 1, so level index 0 reads lblLevelName1.
    std::snprintf(key, sizeof key, "lblLevelName%d", level + 1);
    screen::SetLabelText(name, screen::Text(g, key));
  }
  return 0;
}

int GOptionsWndAppearState::OnBeginState() {
  GWaitAnimationAppearState::OnBeginState();
  GGlobal* g = screen::GlobalsOf(owner_);
  GPlayerState* s = g && g->GetOptions() ? g->GetOptions()->GetOptionsState() : nullptr;
  if (!s) return 0;
  // Saved volumes run from 0 to 10000 while the sliders show hundredths of that; for example 7500
  // becomes 75.
  if (auto* music = dynamic_cast<GSliderBar*>(Find(context_, "slMusic"))) music->SetPosition(s->musicVolume / 100);
  if (auto* sound = dynamic_cast<GSliderBar*>(Find(context_, "slSound"))) sound->SetPosition(s->soundVolume / 100);
  if (GBaseControl* c = Find(context_, "cbMusic")) c->SetChecked(s->musicOn);
  if (GBaseControl* c = Find(context_, "cbSound")) c->SetChecked(s->soundOn);
  if (GBaseControl* c = Find(context_, "cbFullscreen")) c->SetChecked(s->IsFullScreen() ? 1 : 0);
  return 0;
}

int GTopWndAppearState::OnBeginState() {
  GWaitAnimationAppearState::OnBeginState();
  // Only the game-over top form reports the mode, as dialog event 1; GTopWndControlListener
  // answers by switching the table to that mode.
  if (owner_ && IsLanguageFile(owner_, "top_over.cfg")) {
    GProfile* p = screen::CurrentProfile(owner_->GetGlobals());
    owner_->NotifyListeners(1, p ? p->gameMode : 0);
  }
  return 0;
}

int GLocalMenuWndAppearState::OnBeginState() {
  GWaitAnimationAppearState::OnBeginState();
  ApplyLocalMenuRule(context_, GlobalsBase(owner_));
  return 0;
}

// ---- select game and confirm new game ----

int GSelectGameWndNormalState::OnKeyDown(int vk) {
  // Enter acts as a click on the normal-mode button and is offered to the same listeners.
  if (screen::IsEnter(vk)) {
    OfferToListeners(owner_, Find(context_, "btnNormalMode"));
    return 1;
  }
  return GDialogNormalState::OnKeyDown(vk);
}

// Stores the chosen mode, then routes the player. A mode played before leads to the map; a new
// mode leads to how-to-play when auto-help is on, and otherwise straight to a new game. The first
// selection closes the logo form, and the last branch closes it in every case.
int GSelectGameWndControlListener::OnControlEvent(GDialog*, GDialogContext*, GBaseControl* control, int) {
  GGlobal* g = screen::GameGlobals(globals_);
  GProfile* p = screen::CurrentProfile(globals_);
  if (!control || !g || !p) return 1;
  const WString name = control->GetName();
  int mode = -1;
  if (name == "btnNormalMode") mode = 0;
  if (name == "btnRelaxMode") mode = 1;
  if (name == "btnTimedMode") mode = 2;
  if (mode < 0) return 1;
  p->gameMode = mode;
  // The timed mode always starts over: progress is cleared as at game over and the reached level
  // is reset.
  if (mode == 2) {
    g->PostCommands("cmClearAsGameOver");
    p->UpdateReachedLevel(-1);
  }
  g->PostCommands("cmClearTime");
  // A highestLevel below 0 marks a mode that was never played.
  const bool played = p->highestLevel[mode] >= 0;
  const bool autoHelp = g->GetOptions() && g->GetOptions()->GetCurrentPlayerState() &&
                        g->GetOptions()->GetCurrentPlayerState()->autoHelp != 0;
  const bool first = g->firstGameSelection != 0;
  g->firstGameSelection = 0;
  if (played) {
    g->PostCommands(first ? "cmCloseDialog(LogoForm);cmDisappearDialog" : "cmDisappearDialog");
    // The map is shown only when no live Map dialog exists, so a second copy is never opened.
    if (!DialogOpen(g, "Map")) g->PostCommands("cmShowDialog(Map.cfg)");
  } else if (autoHelp) {
    g->PostCommands(first ? "cmCloseDialog(LogoForm);cmDisappearDialog;cmShowDialog(how_to_play.cfg)"
                          : "cmDisappearDialog;cmShowDialog(how_to_play.cfg)");
  } else {
    g->PostCommands("cmCloseDialog(LogoForm);cmDisappearDialog;cmPlayNewGame");
  }
  return 1;
}

int GConfirmNewGameWndNormalState::OnKeyDown(int vk) {
  if (screen::IsEnter(vk)) {
    OfferToListeners(owner_, Find(context_, "btnOk"));
    return 1;
  }
  return GDialogNormalState::OnKeyDown(vk);
}

int GConfirmNewGameWndControlListener::OnControlEvent(GDialog*, GDialogContext*, GBaseControl* control, int) {
  GGlobal* g = screen::GameGlobals(globals_);
  if (!control || control->GetName() != "btnOk" || !g) return 1;
  // The start level is written at once; the posted commands run afterwards, and of those,
  // cmPlayNewGame sets the level from newGameStartLevel again.
  if (GProfile* p = screen::CurrentProfile(g)) p->SetCurrentLevel(g->newGameStartLevel < 0 ? 0 : g->newGameStartLevel);
  g->PostCommands("cmCloseDialog(Map);cmDisappearDialog;cmClearAsNewGame;cmPlayNewGame");
  return 1;
}

// ---- options ----

// The screen edits the live options, the ones "cmOptionsChanged" applies.
int GOptionsWndControlListener::OnControlEvent(GDialog*, GDialogContext* context, GBaseControl* control, int) {
  GGlobal* g = screen::GameGlobals(globals_);
  GPlayerState* s = g && g->GetOptions() ? g->GetOptions()->GetOptionsState() : nullptr;
  if (!control || !s) return 0;
  const WString name = control->GetName();
  // A checkbox click takes effect at once on its manager as well as in the stored options.
  if (name == "cbMusic") {
    s->musicOn = control->IsChecked() ? 1 : 0;
    if (g->GetMusicManager()) g->GetMusicManager()->SetEnabled(s->musicOn);
  } else if (name == "cbSound") {
    s->soundOn = control->IsChecked() ? 1 : 0;
    if (g->GetSoundManager()) g->GetSoundManager()->SetEnabled(s->soundOn);
  } else if (name == "slMusic" || name == "slSound") {
    SliderMoved(context, control);
  } else if (name == "btnBack") {
    if (GBaseControl* c = Find(context, "cbMusic")) s->musicOn = c->IsChecked() ? 1 : 0;
    if (GBaseControl* c = Find(context, "cbSound")) s->soundOn = c->IsChecked() ? 1 : 0;
    if (GBaseControl* c = Find(context, "cbFullscreen")) s->fullScreen = c->IsChecked() ? 1 : 0;
  }
  return 0;
}

// A dragged slider reports through the value change; the values the screen
// puts in while it appears are not the player's moves.
int GOptionsWndControlListener::OnControlEvent2(GDialog* dialog, GDialogContext* context, GBaseControl* control, int) {
  if (dialog && !dialog->IsNormal()) return 0;
  if (control && (control->GetName() == "slMusic" || control->GetName() == "slSound")) SliderMoved(context, control);
  return 0;
}

// Stores the slider's volume in the live options, applies it to the player or sound bank at once,
// and keeps the on/off option and its checkbox in step with a zero or non-zero volume.
void GOptionsWndControlListener::SliderMoved(GDialogContext* context, GBaseControl* control) {
  GGlobal* g = screen::GameGlobals(globals_);
  GPlayerState* s = g && g->GetOptions() ? g->GetOptions()->GetOptionsState() : nullptr;
  auto* slider = dynamic_cast<GSliderBar*>(control);
  if (!s || !slider) return;
  // The saved volume must stay within what a load accepts, whatever range the
  // screen gives its slider.
  const int v = std::clamp(static_cast<int>(slider->GetPosition()) * 100, 0, 10000);
  if (control->GetName() == "slMusic") {
    s->musicVolume = v;
    if (g->GetMusicPlayer()) g->GetMusicPlayer()->SetVolume(v);
    GMusicManager* music = g->GetMusicManager();
    const bool on = music && music->IsEnabled();
    // Raising the music from zero turns the manager on; dropping it to zero turns music off and
    // unticks cbMusic, so the box matches the volume.
    if (!on && v > 0) {
      if (music) music->SetEnabled(1);
    } else if (v == 0) {
      if (on) music->SetEnabled(0);
      s->musicOn = 0;
      if (GBaseControl* c = Find(context, "cbMusic")) c->SetChecked(0);
    }
  } else {
    s->soundVolume = v;
    if (g->GetSoundBank()) g->GetSoundBank()->SetVolume(v);
    GSoundManager* sound = g->GetSoundManager();
    // A zero sound volume leaves the sound manager enabled; only the option and the checkbox are
    // cleared.
    if (sound && !sound->IsEnabled() && v > 0) sound->SetEnabled(1);
    if (v == 0) {
      s->soundOn = 0;
      if (GBaseControl* c = Find(context, "cbSound")) c->SetChecked(0);
    }
  }
}

// ---- statistics ----

WString GStatWndNormalState::FormatTime(int32_t ms) {
  // Negative times show as 00:00. Example: 3,725,000 ms splits into 1 h 2 min 5 s and prints
  // 01:02:05; under an hour only minutes and seconds appear.
  GTimeSplit t;
  SplitMilliseconds(&t, static_cast<uint32_t>(ms < 0 ? 0 : ms));
  char text[48];
  if (t.hours == 0)
    std::snprintf(text, sizeof text, "%02d:%02d", t.minutes, t.seconds);
  else
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
  return WString(text);
}

WString GStatWndNormalState::Format(const Count& c, int32_t value) const {
  if (c.isTime) return FormatTime(value);
  char text[24];
  std::snprintf(text, sizeof text, "%d", value);
  return WString(text);
}

// Pairs each counted label with its flash twin, hides the flash twins and reads the four targets
// from the current player's progress words; without a player every target is 0.
int GStatWndNormalState::OnBeginState() {
  GDialogNormalState::OnBeginState();
  GGlobal* g = screen::GlobalsOf(owner_);
  const char* names[4][2] = {{"lblLevelScore", "lblLevelScoreFlash"},
                             {"lblTime", "lblTimeFlash"},
                             {"lblSign", "lblSignFlash"},
                             {"lblScore", "lblScoreFlash"}};
  GPlayerState* s = g && g->GetOptions() ? g->GetOptions()->GetCurrentPlayerState() : nullptr;
  const int words[4] = {GStatistics::kLevelScore, GStatistics::kLevelTimeMs, GStatistics::kTargetsBurnedInLevel,
                        GStatistics::kTotalScore};
  for (int i = 0; i < 4; ++i) {
    counts_[i] = Count();
    counts_[i].plain = Find(context_, names[i][0]);
    counts_[i].flash = Find(context_, names[i][1]);
    counts_[i].isTime = i == kTime;
    counts_[i].target = s ? s->progress[words[i]] : 0;
    if (counts_[i].flash) counts_[i].flash->Hide();
  }
  next_ = Find(context_, "btnNext");
  // Keeps the index of sound 44, so OnUpdate restarts the tick only when it is not already
  // playing; with -1 the tick is played on every update.
  tickSound_ = g && g->GetSoundManager() ? g->GetSoundManager()->GetSoundIndex(44) : -1;
  EnterPhase(0);
  return 1;
}

void GStatWndNormalState::StartCount(Count& c) {
  c.count = 0;
  // A count reaches its target in about 15 steps. Example: a target of 100 gives a step of 6, so
  // the 17th step passes 100 and is clamped; targets below 15 count up by 1.
  c.step = c.target / 15 < 1 ? 1 : c.target / 15;
}

bool GStatWndNormalState::StepCount(Count& c) {
  // The last step is clamped to the target, and a target of 0 or below finishes on the first call.
  if (c.count < c.target) c.count = c.count + c.step > c.target ? c.target : c.count + c.step;
  if (c.count >= c.target) {
    ShowFinal(c);
    return true;
  }
  if (c.plain) {
    screen::SetLabelText(c.plain, Format(c, c.count));
    c.plain->SetNormal();
  }
  return false;
}

// Replaces the counting label with its flash twin, which shows the final value.
void GStatWndNormalState::ShowFinal(Count& c) {
  c.count = c.target;
  if (c.plain) c.plain->Hide();
  if (c.flash) {
    screen::SetLabelText(c.flash, Format(c, c.target));
    c.flash->SetNormal();
  }
}

void GStatWndNormalState::Burst(GBaseControl* label) {
  GGlobal* g = screen::GlobalsOf(owner_);
  if (!g || !label || !label->GetAnimator()) return;
  const ORect r = label->GetAnimator()->GetRect();
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // A label whose centre x is below 1 gets neither the burst nor the sound.
  if (cx < 1) return;
  // Interface effect 7 is placed at the centre of the label's rectangle.
  if (GParticlesPerformer* p = g->GetInterfaceParticles()->CreatePerformer(7)) {
    p->SetPos(static_cast<int16_t>(cx), static_cast<int16_t>(cy));
    p->Start(1, 50);
  }
  screen::PlaySound(g, 47);
}

// Phase 0 hides Next. Phases 1 to 4 count the level score, the time, the targets and the total in
// turn, each with a burst on the label that has just finished. Phase 5 shows every final value,
// plays the end sound and shows Next.
void GStatWndNormalState::EnterPhase(int phase) {
  phase_ = phase;
  switch (phase) {
    case 0:
      if (next_) next_->Hide();
      break;
    case 1:
      StartCount(counts_[kLevelScore]);
      break;
    case 2:
      Burst(counts_[kLevelScore].plain);
      StartCount(counts_[kTime]);
      break;
    case 3:
      Burst(counts_[kTime].plain);
      StartCount(counts_[kSign]);
      break;
    case 4:
      Burst(counts_[kSign].plain);
      StartCount(counts_[kScore]);
      break;
    case 5:
      // Finishes all four counts, including those already done, so a skip in the middle leaves no
      // label still counting.
      for (Count& c : counts_) ShowFinal(c);
      screen::PlaySound(GlobalsBase(owner_), 38);
      if (next_) next_->SetNormal();
      Burst(counts_[kScore].plain);
      break;
    default:
      break;
  }
}

int GStatWndNormalState::OnUpdate() {
  GGlobal* g = screen::GlobalsOf(owner_);
  if (phase_ >= 1 && phase_ <= 4 && g && g->GetSoundManager() &&
      (tickSound_ < 0 || !g->GetSoundManager()->IsPlaying(tickSound_)))
    screen::PlaySound(g, 44);
  switch (phase_) {
    case 0:
      EnterPhase(1);
      break;
    case 1:
    case 2:
    case 3:
    case 4:
      // Phase p counts counts_[p-1]; this relies on kLevelScore, kTime, kSign and kScore being 0
      // to 3 in the order of the names table.
      if (StepCount(counts_[phase_ - 1])) EnterPhase(phase_ + 1);
      break;
    default:
      break;
  }
  return GDialogNormalState::OnUpdate();
}

int GStatWndNormalState::OnLButtonUp(int x, int y) {
  // A click while counting skips to the end; clicks in any other phase are passed on unchanged.
  if (phase_ >= 1 && phase_ <= 4) EnterPhase(5);
  return GDialogNormalState::OnLButtonUp(x, y);
}

// ---- top scores ----

bool FillTopScores(GGlobalBase* globals, GDialogContext* context, int mode) {
  GGlobal* g = screen::GameGlobals(globals);
  auto* list = dynamic_cast<GListBox*>(Find(context, "lstTopScores"));
  if (!g || !list) return false;
  // The table needs rank, name and score columns.
  if (list->GetColumnCount() != 3) {
    ShowAlert("GTopWndAppearState::OnBeginState() - List box have a size less then 3 colums!");
    return false;
  }
  list->ClearColumns();
  GProfile* p = screen::CurrentProfile(g);
  int own = -1;
  // At most ten rows; the first missing or empty entry ends the table.
  for (int row = 0; row < 10; ++row) {
    const GTopScoreEntry* e = g->GetTopScores()->GetEntry(mode, row);
    if (!e || e->IsEmpty()) break;
    char text[32];
    std::snprintf(text, sizeof text, "%d.", row + 1);
    list->GetColumn(0)->AddItem(WString(text));
    list->GetColumn(1)->AddItem(e->GetName());
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(e->GetScore()));
    list->GetColumn(2)->AddItem(WString(text));
    // The player's own last result is the row marked.
    if (own < 0 && p && p->lastScore > 0 && e->GetName() == p->GetName() &&
        static_cast<int64_t>(e->GetScore()) == p->lastScore)
      own = row;
  }
  // A column keeps its index when given none, so a table without the player
  // turns its mark off rather than leave it on another player's row.
  for (uint16_t c = 0; c < 3; ++c) {
    list->GetColumn(c)->SetSelection(own >= 0 ? 1 : 0);
    // The index is -1 when the player has no row in the table.
    list->GetColumn(c)->SetItemIndex(static_cast<int16_t>(own));
  }
  list->RefreshColumns();
  return true;
}

int GTopWndNormalState::OnBeginState() {
  GDialogNormalState::OnBeginState();
  GGlobalBase* g = GlobalsBase(owner_);
  GProfile* p = screen::CurrentProfile(g);
  if (GBaseControl* last = Find(context_, "lblLastResult")) {
    // A negative last score hides the label, while 0 is still shown.
    if (p && p->lastScore >= 0) {
      char number[24];
      std::snprintf(number, sizeof number, "%d", p->lastScore);
      WString text = screen::Text(g, "lblLastResult");
      text += WString(number);
      screen::SetLabelText(last, text);
      last->SetNormal();
    } else {
      last->Hide();
    }
  }
  const bool over = IsLanguageFile(owner_, "top_over.cfg");
  // Only the game-over form opens on the player's mode; every other form starts on mode 0.
  FillTopScores(g, context_, over && p ? p->gameMode : 0);
  return 1;
}

int GTopWndControlListener::OnDialogEvent(GDialog*, GDialogContext* context, int event, int value) {
  // Event 1 carries a mode: the button caption and the table follow it, and mode_ keeps it for
  // Prev and Next.
  if (event == 1 && value >= 0 && value < kModes) {
    mode_ = value;
    static const char* const kModeNames[kModes] = {"btnNormalMode", "btnRelaxMode", "btnTimedMode"};
    GBaseControl* button = Find(context, "btnMode");
    if (auto* look = button ? dynamic_cast<GStBmpFontButtonAnimator*>(button->GetAnimator()) : nullptr)
      look->SetCaptionText(screen::Text(globals_, kModeNames[value]));
    FillTopScores(globals_, context, value);
  }
  return 1;
}

int GTopWndControlListener::OnControlEvent(GDialog* dialog, GDialogContext* context, GBaseControl* control, int) {
  if (!control) return 1;
  const WString name = control->GetName();
  // Prev and Next stop at the first and last mode and do not wrap around.
  if (name == "btnPrev" && mode_ > 0) OnDialogEvent(dialog, context, 1, mode_ - 1);
  if (name == "btnNext" && mode_ < kModes - 1) OnDialogEvent(dialog, context, 1, mode_ + 1);
  return 1;
}

// ---- story pages, outro, game over ----

int GStoryWnd::OnBeginState() {
  // Page 14 is the last story page; reaching it clears progress as at game over.
  lastStory_ = 14;
  GDialogNormalState::OnBeginState();
  GGlobal* g = screen::GlobalsOf(owner_);
  story_ = static_cast<int16_t>(g ? g->storyStage : 0);
  char key[32];
  std::snprintf(key, sizeof key, "lblStoryText%d", story_);
  screen::SetLabelText(Find(context_, "lblText"), screen::Text(g, key));
  screen::PlaySound(g, 46);
  // Example: storyStage 14 shows lblStoryText14 and posts cmClearAsGameOver, and a click then
  // leads to game_win.cfg.
  if (story_ >= lastStory_) Post(owner_, "cmClearAsGameOver");
  return 1;
}

int GStoryWnd::OnLButtonDown(int, int) {
  if (story_ < lastStory_) {
    Post(owner_, "cmDisappearDialog");
  } else {
    // On the last page a click sets the current level to 0 and then shows the win screen.
    if (GProfile* p = screen::CurrentProfile(GlobalsBase(owner_))) p->SetCurrentLevel(0);
    Post(owner_, "cmDisappearDialog;cmShowDialog(game_win.cfg)");
  }
  return 1;
}

int GStoryWnd::OnKeyDown(int vk) {
  if (screen::IsEnter(vk) || screen::IsEscape(vk))
    Post(owner_, story_ < lastStory_ ? "cmDisappearDialog" : "cmDisappearDialog;cmShowDialog(game_win.cfg)");
  return 1;
}

int GPreStoryWnd::OnBeginState() {
  GDialogNormalState::OnBeginState();
  screen::PlaySound(GlobalsBase(owner_), 46);
  return 1;
}

int GPreStoryWnd::OnLButtonDown(int, int) {
  Post(owner_, "cmDisappearDialog");
  return 1;
}

int GPreStoryWnd::OnKeyDown(int vk) {
  if (screen::IsEnter(vk) || screen::IsEscape(vk)) Post(owner_, "cmDisappearDialog");
  return 1;
}

int GOutroWnd::OnLButtonDown(int, int) {
  Post(owner_, "cmClose");
  return 1;
}

int GOutroWnd::OnKeyDown(int vk) {
  if (screen::IsEnter(vk) || screen::IsEscape(vk)) Post(owner_, "cmClose");
  return 1;
}

int GOutroWnd::OnUpdate() {
  GDialogNormalState::OnUpdate();
  // Closes by itself after 300 updates; the pre-increment matches 300 only once.
  if (++frames_ == 300) Post(owner_, "cmClose");
  return 0;
}

// No separator after the last command: an empty name after it would be
// refused and logged as an error at every game over.
int GGameOverWnd::OnLButtonDown(int, int) {
  Post(owner_, "cmDisappearDialog;cmShowDialog(top_over.cfg)");
  return 1;
}

int GGameOverWnd::OnKeyDown(int vk) {
  if (screen::IsEnter(vk) || screen::IsEscape(vk)) Post(owner_, "cmDisappearDialog;cmShowDialog(top_over.cfg)");
  return 1;
}

// The same rule as on appear, applied again once the menu is in its normal state.
int GLocalMenuWndNormalState::OnBeginState() {
  GDialogNormalState::OnBeginState();
  ApplyLocalMenuRule(context_, GlobalsBase(owner_));
  return 1;
}

// ---- micro-help ----

int GMicroHelpWnd::OnBeginState() {
  // Two updates pass between frame changes and also at each end of the loop.
  delay_ = 2;
  delayCounter_ = 2;
  direction_ = 0;
  position_ = frames_;
  GDialogNormalState::OnBeginState();
  GGlobal* g = screen::GlobalsOf(owner_);
  image_ = Find(context_, "lblHintImage");
  GBaseControl* text = Find(context_, "lblHintText");
  GBaseControl* caption = Find(context_, "lblHintCaption");
  GGameResources* res = GGameResources::Instance();
  GLevelLoader* loader = g && g->GetGame() ? g->GetGame()->GetLevelLoader() : nullptr;
  const int cube = g ? g->helpCubeKind : -1, cell = g ? g->helpCellKind : -1;
  // The picture is found by the help cube and cell kinds kept in the globals; at least one frame
  // is assumed.
  first_ = res ? res->GetHelpPictureClip(cube, cell) : 0;
  frames_ = static_cast<int16_t>(GGameResources::GetHelpPictureFrameCount(cube, cell));
  if (frames_ < 1) frames_ = 1;
  if (auto* look = image_ ? dynamic_cast<GBaseStaticLabelAnimator*>(image_->GetAnimator()) : nullptr) {
    look->SetFrame(first_);
    shownFrame_ = first_;
  }
  const bool levelStart = IsLanguageFile(owner_, "hint_object_level.cfg");
  const int variant = levelStart ? 0 : 1;
  if (loader) {
    // The level-start form takes the hint texts, the help form the presentation.
    WString out;
    loader->GetObjectText(out, cube, cell, false, variant == 0);
    screen::SetLabelText(text, out);
    loader->GetObjectText(out, cube, cell, true, variant == 0);
    screen::SetLabelText(caption, out);
  }
  // Only the level-start form offers the "don't show again" box.
  dontShow_ = levelStart ? Find(context_, "cbDontShow") : nullptr;
  return 1;
}

void GMicroHelpWnd::Close() {
  GGlobal* g = screen::GlobalsOf(owner_);
  if (dontShow_ && dontShow_->IsChecked() && g && g->GetOptions()) {
    // Flags past the twentieth are refused by the player state.
    if (GPlayerState* s = g->GetOptions()->GetCurrentPlayerState()) s->SetPresentedFlag(g->helpIndex, 1);
  }
  // cmNormalMode sets the board back to waiting for a shot once the help closes.
  Post(owner_, "cmCloseDialog;cmNormalMode");
}

int GMicroHelpWnd::OnLButtonDown(int x, int y) {
  // A click on the checkbox goes on to tick it; any other click closes the help.
  if (dontShow_ && dontShow_->GetAnimator() && dontShow_->GetAnimator()->IsInRect(x, y))
    return GDialogNormalState::OnLButtonDown(x, y);
  Close();
  return 1;
}

int GMicroHelpWnd::OnKeyDown(int vk) {
  if (screen::IsEnter(vk) || screen::IsEscape(vk)) Close();
  return 1;
}

// Plays the help picture forward, then backward: each pass counts position_ down to 0, with a
// pause at each end. Example: 3 frames starting at frame 10 show 10, 11, 12, then after the flip
// 12, 11, 10.
int GMicroHelpWnd::OnUpdate() {
  GDialogNormalState::OnUpdate();
  if (delayCounter_ > 0) {
    --delayCounter_;
    return 0;
  }
  if (frames_ > 1) {
    --position_;
    if (position_ < 0) {
      position_ = frames_;
      delayCounter_ = delay_;
      direction_ = !direction_;
      return 0;
    }
    const int frame = direction_ == 1 ? first_ + position_ : first_ + (frames_ - 1 - position_);
    if (auto* look = image_ ? dynamic_cast<GBaseStaticLabelAnimator*>(image_->GetAnimator()) : nullptr) {
      look->SetFrame(frame);
      shownFrame_ = frame;
    }
  }
  delayCounter_ = delay_;
  return 0;
}

// ---- factories ----

GDialogState* CreateGameScreenStateByName(const char* className) {
  // Unknown names give null; the table is scanned in order with exact, case-sensitive matches.
  if (!className) return nullptr;
  struct Entry {
    const char* name;
    GDialogState* (*make)();
  };
  static const Entry kStates[] = {
      {"GOptionsWndAppearState", []() -> GDialogState* { return new (std::nothrow) GOptionsWndAppearState; }},
      {"GSelectGameWndNormalState", []() -> GDialogState* { return new (std::nothrow) GSelectGameWndNormalState; }},
      {"GStatWndNormalState", []() -> GDialogState* { return new (std::nothrow) GStatWndNormalState; }},
      {"GTopWndAppearState", []() -> GDialogState* { return new (std::nothrow) GTopWndAppearState; }},
      {"GTopWndNormalState", []() -> GDialogState* { return new (std::nothrow) GTopWndNormalState; }},
      {"GMicroHelpWnd", []() -> GDialogState* { return new (std::nothrow) GMicroHelpWnd; }},
      {"GOutroWnd", []() -> GDialogState* { return new (std::nothrow) GOutroWnd; }},
      {"GStoryWnd", []() -> GDialogState* { return new (std::nothrow) GStoryWnd; }},
      {"GPreStoryWnd", []() -> GDialogState* { return new (std::nothrow) GPreStoryWnd; }},
      {"GGameOverWnd", []() -> GDialogState* { return new (std::nothrow) GGameOverWnd; }},
      {"GStWtAnimAppearStateHintRND", []() -> GDialogState* { return new (std::nothrow) GStWtAnimAppearStateHintRND; }},
      {"GConfirmNewGameWndNormalState",
       []() -> GDialogState* { return new (std::nothrow) GConfirmNewGameWndNormalState; }},
      {"GLocalMenuWndAppearState", []() -> GDialogState* { return new (std::nothrow) GLocalMenuWndAppearState; }},
      {"GLocalMenuWndNormalState", []() -> GDialogState* { return new (std::nothrow) GLocalMenuWndNormalState; }},
      {"GSelectGameWndAppearState", []() -> GDialogState* { return new (std::nothrow) GSelectGameWndAppearState; }},
      {"GMapWndNormalState", []() -> GDialogState* { return new (std::nothrow) GMapWndNormalState; }},
      {"GHowToPlayWnd", []() -> GDialogState* { return new (std::nothrow) GHowToPlayWnd; }},
  };
  for (const Entry& e : kStates)
    if (std::strcmp(className, e.name) == 0) return e.make();
  return nullptr;
}

// Builds only these four listener classes; any other name, or a failed allocation, gives null.
GUserControlListener* CreateGameScreenListenerByName(const char* className) {
  if (!className) return nullptr;
  if (std::strcmp(className, "GOptionsWndControlListener") == 0) return new (std::nothrow) GOptionsWndControlListener;
  if (std::strcmp(className, "GSelectGameWndControlListener") == 0)
    return new (std::nothrow) GSelectGameWndControlListener;
  if (std::strcmp(className, "GTopWndControlListener") == 0) return new (std::nothrow) GTopWndControlListener;
  if (std::strcmp(className, "GConfirmNewGameWndControlListener") == 0)
    return new (std::nothrow) GConfirmNewGameWndControlListener;
  return nullptr;
}
