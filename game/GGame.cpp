/*
 * Runs the in-game screen. Init wires the loader, controller and visual layer to the host and the
 * shared resources. StartLevel resets, loads the record, builds the board and binds the form's
 * controls. Each frame UpdateChildren advances engine, visuals and indicators, then CheckLevelEnd
 * turns the engine's state into a level status and result. Mouse input reaches the controller
 * before the dialog. The statistics and sound player made in CreateListeners are kept as plain
 * pointers that ResetLevel clears.
 */
#include "game/GGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/GBackgroundObject.h"
#include "game/GCube.h"
#include "game/GGameResources.h"
#include "game/GSoundPlayer.h"
#include "game/GVGun.h"
#include "gui/GBaseControl.h"
#include "gui/GGlobalBase.h"
#include "app/Alert.h"
#include "app/OLogFile.h"
#include "controls/GProgressBar.h"
#include "controls/GStaticLabel.h"
#include "controls/GTextLabel.h"
#include "gui/GBaseGroupControl.h"

namespace {

// Virtual-key codes acted on only while the level record's DebugKeys is set; letters use their
// upper-case codes.
constexpr int kKeyPageUp = 0x21;
constexpr int kKeyPageDown = 0x22;
constexpr int kKeyWin = 0x44;     // D
constexpr int kKeyScore = 0x45;   // E
constexpr int kKeyLose = 0x53;    // S
constexpr int kKeyByName = 0x71;  // F2
constexpr int kKeyReloadOptions = 0x72;  // F3
constexpr int kKeyReloadStartUp = 0x76;  // F7
// The points the developer score key adds in one press.
constexpr int32_t kDeveloperScore = 10000000;

}  // namespace

GGame::GGame() = default;

// The controller is detached first so it cannot reach the engine or visuals while they are reset;
// the host hears of the destruction last.
GGame::~GGame() {
  controller_.Init(nullptr, nullptr, nullptr);
  ResetLevel();
  visual_.RemoveClips();
  if (host_) host_->OnGameDestroyed(this);
}

// Returns the visual layer's zero at once when its Init fails; otherwise nonzero only when both
// the dialog and the level list initialised. The resources fall back to the globals' graphics
// store when their library has none.
int GGame::Init(GGlobalBase* globals, GGameHost* host) {
  host_ = host;
  const int dialog = GDialog::Init(globals);
  const int levels = loader_.Init(globals);
  loader_.SetObjectTypeResolver(&GGameResources::GetHelpIndex);
  if (host_) host_->PrepareLevelLoader(&loader_);
  controller_.Init(&engine_, &visual_, host_);
  panel_ = FindFormControl("cntPanel");
  GGameResources* resources = GGameResources::Instance();
  OGraphicsResources* store = resources->GetLibrary();
  if (!store && globals) store = globals->GetGraphicsResources();
  resources->Init(resources->GetFramework(), store, &loader_, host_ ? host_->GetSoundManager() : nullptr,
                  resources->GetOptions());
  // The board's visuals: the face and head, the particle depots, the score
  // labels' font and the display a landed rune refreshes.
  const int visuals = visual_.Init(store);
  if (!visuals) return visuals;
  visual_.SetParticleDepots(host_ ? host_->GetGameParticles() : nullptr,
                            host_ ? host_->GetInterfaceParticles() : nullptr);
  visual_.SetFontManager(globals ? globals->GetBmpFontManager() : nullptr);
  visual_.SetIndicators(&indicators_);
  visual_.SetRandom(globals ? globals->GetRandom() : nullptr);
  visual_.AttachClips(this);
  return dialog && levels ? 1 : 0;
}

void GGame::ResetLevel() {
  // A face left from the last level (the map shows it) goes before the next board.
  visual_.FinishPharaohFace();
  visual_.Reset();
  visual_.SetGunVisual(nullptr);
  engine_.Reset();
  soundPlayer_ = nullptr;
  statistics_ = nullptr;
}

int GGame::StartLevel(int16_t index, const char* name) {
  ResetLevel();
  if (!loader_.LoadLevel(index, record_, name)) return 0;
  // The loader fills the record anew, so the online flag is copied in after loading.
  record_.online = online_;
  if (!engine_.BuildBoard(this, &record_, this)) {
    // Nothing half built may stay reachable, the launcher visual least of all.
    ResetLevel();
    return 0;
  }
  ShowLevelBackground();
  if (!visual_.Build(engine_.GetGrid())) return 0;
  BindIndicators();
  BindBackgroundObjects();
  // The menu opens during play; the face closes it while it shows.
  GBaseControl* menu = FindFormControl("btnMenu");
  visual_.SetMenuButton(menu);
  if (menu) menu->SetEnabled(1);
  // The status becomes Playing only here, so CheckLevelEnd reads this board's engine state from
  // the next frame on.
  engine_.SetState(kGameLevelStart);
  result_ = kResultNone;
  SetLevelStatus(kStatusPlaying);
  return 1;
}

namespace {

// The head-up display nests its controls in containers inside containers.
GBaseControl* FindAtAnyDepth(GBaseControl* control, const WString& name, int depth) {
  if (!control) return nullptr;
  if (control->GetName() == name) return control;
  auto* group = dynamic_cast<GBaseGroupControl*>(control);
  // The depth cap of 32 bounds the recursion; children are searched in index order and the first
  // match wins.
  if (!group || depth > 32) return nullptr;
  for (uint16_t i = 0; i < group->GetChildCount(); ++i)
    if (GBaseControl* found = FindAtAnyDepth(group->GetChildAt(static_cast<int16_t>(i)), name, depth + 1))
      return found;
  return nullptr;
}

}  // namespace

GBaseControl* GGame::FindFormControl(const char* name) {
  if (!name) return nullptr;
  const WString wanted(name);
  // Top-level controls are tried in the context's order, so with duplicate names the earliest
  // found at any depth is returned.
  for (GBaseControl* control : GetContext()->controls)
    if (GBaseControl* found = FindAtAnyDepth(control, wanted, 0)) return found;
  return nullptr;
}

void GGame::BindBackgroundObjects() {
  GBackgroundObject* objects[GVisualSpace::kBackgroundObjects] = {};
  // Names BG_Obj1 upwards fill slots from 0; a missing control, or one whose animator is not a
  // background object, leaves its slot null.
  for (int n = 1; n <= GVisualSpace::kBackgroundObjects; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "BG_Obj%d", n);
    GBaseControl* control = FindFormControl(name);
    objects[n - 1] = control ? dynamic_cast<GBackgroundObject*>(control->GetAnimator()) : nullptr;
  }
  visual_.BindBackgroundObjects(objects, record_.Background);
}

void GGame::ShowLevelBackground() {
  GBaseControl* background = FindFormControl("Background");
  auto* look = background ? dynamic_cast<GBaseBackgroundAnimator*>(background->GetAnimator()) : nullptr;
  // Returns quietly without an animator or with a negative background index, and when SetImage
  // reports success; only a failed load reaches the log.
  if (!look || record_.Background < 0 || look->SetImage(record_.Background, "LEVELS")) return;
  // The board plays on over whatever shows behind it, but the pack is named.
  OLogFile* log = GetContext()->globals ? GetContext()->globals->GetLog() : nullptr;
  if (log)
    log->Error("Cannot load the level background LEVELS/Data%d.dat: %s", record_.Background,
               look->GetProblem().c_str());
}

void GGame::BindIndicators() {
  GIndicatorBinding binding;
  // Each cast yields null when the control is missing or of another type, and the indicators get
  // that null.
  binding.timeBar = dynamic_cast<GProgressBar*>(FindFormControl("pbTime"));
  binding.messageLabel = dynamic_cast<GTextLabel*>(FindFormControl("lblMessageText"));
  binding.targetsLabel = dynamic_cast<GTextLabel*>(FindFormControl("lblTargetsText"));
  binding.livesLabel = dynamic_cast<GTextLabel*>(FindFormControl("lblLifeText"));
  binding.scoreLabel = dynamic_cast<GTextLabel*>(FindFormControl("lblScoresText"));
  binding.debugLabel = dynamic_cast<GTextLabel*>(FindFormControl("lblDebugInfo"));
  binding.budgetLabel = dynamic_cast<GTextLabel*>(FindFormControl("lblAllTimeText"));
  binding.budgetContainer = FindFormControl("cntAllTime");
  binding.livesContainer = FindFormControl("cntLife");
  indicators_.Bind(&binding);
  indicators_.SetGameMode(GetGameMode());
  // Before the statistics exist the lives and score are not pushed to the indicators.
  if (statistics_) {
    indicators_.SetLives(statistics_->GetLives());
    indicators_.SetScore(statistics_->GetCounters()[GStatistics::kTotalScore]);
  }
}

void GGame::SetLevelStatus(int32_t status) {
  status_ = status;
  switch (status) {
    // Failed only stops the engine; Completed and Playing just store the status, and CheckLevelEnd
    // later picks replay or game over.
    case kStatusFailed:
      engine_.SetState(kGameEnded);
      break;
    case kStatusGameOver:
      // Outside mode 1 a game over clears the game and opens the map dialog.
      if (GetGameMode() != 1) {
        PostCommand("cmClearAsGameOver", "");
        PostCommand("cmShowDialog", "map.cfg");
        break;
      }
      // A relaxed game never ends: the level is played again.
      status_ = kStatusReplay;
      [[fallthrough]];
    case kStatusReplay:
      PostCommand("cmGotoReplayLevel", "");
      break;
    default:
      break;
  }
}

int32_t GGame::CurrentScore() const {
  // Without statistics the host's progress words give the total score; without either it is 0.
  if (statistics_) return statistics_->GetCounters()[GStatistics::kTotalScore];
  int32_t* progress = host_ ? host_->GetProgress() : nullptr;
  return progress ? progress[GStatistics::kTotalScore] : 0;
}

void GGame::RecordResult() {
  if (!host_) return;
  const int32_t mode = host_->GetGameMode();
  // Only modes 0 to 2 have top-score tables, and only a game over or a won campaign is recorded.
  if (mode < 0 || mode > 2) return;
  if (result_ != kResultGameOver && result_ != kResultCampaignWon) return;
  host_->RecordTopScore(mode, CurrentScore());
}

void GGame::CheckLevelEnd() {
  // Example: with a campaign count of 10, index 9 gives NextLevel and index 10 gives CampaignWon;
  // without a host the count is 0, so every completion is CampaignWon. The count never exceeds
  // 150.
  if (status_ == kStatusPlaying && engine_.GetState() == kGameCompleted) {
    SetLevelStatus(kStatusCompleted);
    const int32_t count = std::min(host_ ? host_->GetCampaignLevelCount() : 0, kMaxCampaignLevels);
    result_ = record_.levelIndex < count ? kResultNextLevel : kResultCampaignWon;
    RecordResult();
  } else if (status_ == kStatusPlaying && engine_.GetState() == kGameEnded) {
    // The result is set before RecordResult, which checks it.
    if (GetLives() > 0) {
      result_ = kResultReplay;
      SetLevelStatus(kStatusReplay);
    } else {
      result_ = kResultGameOver;
      RecordResult();
      SetLevelStatus(kStatusGameOver);
    }
  } else if (status_ == kStatusReplay) {
    // A replay is a fresh start of the level: targets, ready step and clock.
    StartLevel(record_.levelIndex);
  }
}

int GGame::UpdateChildren() {
  // Before the first successful start the status is None (-1), so neither the game nor the
  // dialog's children update.
  if (status_ < 0) return 0;
  engine_.Update();
  visual_.Update();
  indicators_.Update();
  CheckLevelEnd();
  return GDialog::UpdateChildren();
}

void GGame::SwitchLevel(int16_t index) {
  const int16_t playing = record_.levelIndex;
  engine_.SetState(kGameEnded);
  // A negative index or a failed load falls back to the index that was playing.
  if (index < 0 || !StartLevel(index)) StartLevel(playing);
}

int GGame::OnKeyDown(int vk) {
  if (record_.DebugKeys) {
    const int32_t state = engine_.GetState();
    switch (vk) {
      case kKeyPageUp:
        SwitchLevel(static_cast<int16_t>(record_.levelIndex + 1));
        break;
      case kKeyPageDown:
        // At the first level PageDown only ends the level.
        if (record_.levelIndex > 0) SwitchLevel(static_cast<int16_t>(record_.levelIndex - 1));
        else engine_.SetState(kGameEnded);
        break;
      case kKeyWin:
        // Forced only while the engine state is numbered below kGameWon.
        if (state < kGameWon) engine_.SetState(kGameWon);
        break;
      case kKeyScore:
        if (statistics_) statistics_->AddScore(kDeveloperScore);
        break;
      case kKeyLose:
        if (state < kGameWon) engine_.SetState(kGameFailed);
        break;
      case kKeyByName: {
        const int16_t index = record_.levelIndex;
        const int16_t byName = record_.byName;
        // The loader resets the record, so the level is asked for by its map
        // name: that sets the by-name flag for the start itself.
        const std::string map = record_.mapFile;
        engine_.SetState(kGameEnded);
        StartLevel(index, map.empty() ? nullptr : map.c_str());
        // The index and by-name flag saved before are written back over what the by-name load
        // left.
        record_.levelIndex = index;
        record_.byName = byName;
        break;
      }
      case kKeyReloadOptions:
        ReloadLevelOptions();
        break;
      case kKeyReloadStartUp:
        if (host_ && !host_->ReloadStartUpOptions()) {
          ShowAlert("Start up options loading error!");
          // A failed reload ends the application with code 1.
          AppExit(1);
        }
        break;
      default:
        break;
    }
  }
  return GDialog::OnKeyDown(vk);
}

void GGame::ReloadLevelOptions() {
  if (host_) host_->ReloadSoundTable();
  // Both reads must succeed; the delays and move speed then go to the grid, the engine and the
  // visuals without rebuilding the board.
  if (!loader_.ReloadOptions() || !loader_.LoadOptions(record_)) return;
  engine_.GetGrid()->SetDelays(record_.DelayRepaintBefore, record_.DelayRepaintAfter,
                               record_.DelayBeforeSphericalMove);
  engine_.SetBurnDelays(record_.DelayGroupRemove, record_.DelayRunenRemove, record_.DelayBeforeExplode);
  visual_.SetCubeMoveSpeed(record_.CubeMoveSpeed);
}

int GGame::OnLButtonDown(int x, int y) {
  // The controller takes the click before the dialog's controls; the indicators' mode look is
  // applied again after the dialog handled it.
  controller_.OnClick(x, y);
  const int used = GDialog::OnLButtonDown(x, y);
  indicators_.KeepModeLook(GetGameMode());
  return used;
}

int GGame::OnLButtonUp(int x, int y) {
  controller_.OnRelease(x, y);
  // A release also asks the engine to hurry its current step.
  engine_.Hurry();
  const int used = GDialog::OnLButtonUp(x, y);
  indicators_.KeepModeLook(GetGameMode());
  return used;
}

int GGame::OnMouseMove(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  if (GVGun* gun = visual_.GetGunVisual()) gun->MoveTo(static_cast<float>(x), static_cast<float>(y));
  controller_.OnMouseMove(x, y);
  // Hover is set only while waiting for a shot: with the threshold 40, y = 41 sets it and y = 40
  // clears it.
  if (engine_.GetState() == kGameWaitShot)
    if (GVGun* gun = visual_.GetGunVisual()) gun->SetHover(y > hoverThreshold_ ? 1 : 0);
  // The panel the pointer leaves is made normal with all it holds.
  const int used = GDialog::OnMouseMove(x, y);
  indicators_.KeepModeLook(GetGameMode());
  return used;
}

int GGame::OnRButtonDown(int x, int y) {
  controller_.OnRightClick(x, y);
  return GDialog::OnRButtonDown(x, y);
}

void GGame::SetNormalState() {
  GDialog::SetNormalState();
  indicators_.SetGameMode(GetGameMode());
  indicators_.HideSpentMessage();
}

void GGame::RemoveClips(OEngine* engine) {
  visual_.RemoveClips();
  GDialog::RemoveClips(engine);
}

void GGame::PrepareFactory(GObjectFactory& factory) {
  visual_.PrepareFactory(factory);
  factory.SetVisualSpace(&visual_);
}

void GGame::ShowScorePopup(int32_t points, float x, float, float riseFrom, float riseTo, int frames) {
  // The popup rises straight up at x from riseFrom to riseTo; the y argument is unused and floats
  // are truncated.
  visual_.LaunchScore(static_cast<int>(x), static_cast<int>(riseFrom), static_cast<int>(x), static_cast<int>(riseTo),
                      frames, points);
}

GGunVisual* GGame::MakeGunVisual() {
  auto* gun = new GVGun();
  OClip* hint = nullptr;
  OClip* marker = nullptr;
  visual_.TakeGunClips(hint, marker);
  // When a cube arrives, the listeners hear of it and the targets of its colour are highlighted.
  gun->Setup(&visual_, hint, marker, [this](GCube* cube) {
    engine_.BroadcastCubeArrived(cube);
    engine_.HighlightTargets(cube->GetColour());
  });
  // The new launcher starts at the last known pointer position rather than at the origin.
  gun->MoveTo(static_cast<float>(pointerX_), static_cast<float>(pointerY_));
  visual_.SetGunVisual(gun);
  return gun;
}

bool GGame::IsGunOverBoard() const {
  // The pointer below the top strip: a right-click anywhere over the board swaps.
  const GVGun* gun = visual_.GetGunVisual();
  return gun && gun->GetHover();
}

void GGame::SetLives(int32_t lives) {
  if (statistics_) statistics_->SetLives(lives);
  indicators_.SetLives(lives);
}

int32_t GGame::GetLives() const {
  if (statistics_) return statistics_->GetLives();
  int32_t* progress = host_ ? host_->GetProgress() : nullptr;
  return progress ? progress[GStatistics::kLives] : 0;
}

int32_t GGame::ScoreCube(GCube* cube, int32_t combo) {
  // The statistics add the points as the cube explodes; this is what the
  // popup shows for it.
  if (!cube) return 0;
  // Example: 10 points each, NextGroupScoreMultiply 2 and combo 3 give factor 6 and 60 points;
  // combo 0 gives factor 1, so just the 10.
  const int64_t each =
      cube->GetKind() == kCubeGeneric ? record_.ScoresPerCubeExplode : record_.ScoresPerUncommonCube;
  // Damaged options may hold huge or NaN factors: saturate, never overflow.
  double factor = combo ? static_cast<double>(record_.NextGroupScoreMultiply) * combo : 1.0;
  // NaN is the only value unequal to itself, and it scores nothing.
  if (!(factor == factor)) factor = 0;
  const double points = std::clamp(static_cast<double>(each) * std::trunc(factor), -2147483648.0, 2147483647.0);
  return static_cast<int32_t>(points);
}

void GGame::AddScore(int32_t points) {
  if (!statistics_) return;
  statistics_->AddScore(points);
  // The indicators show the statistics' total after the addition.
  indicators_.SetScore(statistics_->GetCounters()[GStatistics::kTotalScore]);
}

void GGame::RecordLevelWon(int32_t levelIndex) {
  if (host_) host_->RecordLevelWon(levelIndex);
}

void GGame::PresentLevelObject(int32_t levelIndex) {
  if (host_) host_->PresentLevelObject(levelIndex);
}

void GGame::PostCommand(const char* name, const char* parameter) {
  // A null parameter is passed on as an empty string.
  if (host_) host_->PostCommand(name, parameter ? parameter : "");
}

void GGame::PlaySound(int event) {
  if (soundPlayer_) soundPlayer_->PlayEvent(event);
}

void GGame::PlayMusicTrack(int track) {
  if (host_) host_->PlayMusicTrack(track);
}

// Each call makes a new sound player and new statistics; the game keeps plain pointers to them and
// hands both to the caller in the returned list.
std::vector<GGameListener*> GGame::CreateListeners() {
  auto* sounds = new GSoundPlayer();
  if (host_) {
    sounds->SetSoundManager(host_->GetSoundManager());
    sounds->SetMusicManager(host_->GetMusicManager());
  }
  auto* stats = new GStatistics();
  stats->SetOptions(host_);
  stats->SetIndicators(&indicators_);
  stats->SetLevelRecord(&record_);
  stats->SetGrid(engine_.GetGrid());
  soundPlayer_ = sounds;
  statistics_ = stats;
  return {sounds, stats};
}
