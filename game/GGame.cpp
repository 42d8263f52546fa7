#include "game/GGame.h"

#include <algorithm>
#include <cmath>

#include "game/GCube.h"
#include "game/GGameResources.h"
#include "game/GSoundPlayer.h"
#include "game/GVGun.h"
#include "gui/GBaseControl.h"
#include "gui/GGlobalBase.h"
#include "controls/GProgressBar.h"
#include "controls/GTextLabel.h"

namespace {

constexpr int kKeyPageUp = 0x21;
constexpr int kKeyPageDown = 0x22;
constexpr int kKeyWin = 0x44;     // D
constexpr int kKeyScore = 0x45;   // E
constexpr int kKeyLose = 0x53;    // S
constexpr int kKeyByName = 0x71;  // F2
constexpr int32_t kDeveloperScore = 10000000;

}  // namespace

GGame::GGame() = default;

GGame::~GGame() {
  controller_.Init(nullptr, nullptr, nullptr);
  ResetLevel();
  visual_.RemoveClips();
}

int GGame::Init(GGlobalBase* globals, GGameHost* host) {
  host_ = host;
  const int dialog = GDialog::Init(globals);
  const int levels = loader_.Init(globals);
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
  visual_.AttachClips(this);
  return dialog && levels ? 1 : 0;
}

void GGame::ResetLevel() {
  visual_.Reset();
  visual_.SetGunVisual(nullptr);
  engine_.Reset();
  soundPlayer_ = nullptr;
  statistics_ = nullptr;
}

int GGame::StartLevel(int16_t index, const char* name) {
  ResetLevel();
  if (!loader_.LoadLevel(index, record_, name)) return 0;
  record_.online = online_;
  if (!engine_.BuildBoard(this, &record_, this)) return 0;
  if (!visual_.Build(engine_.GetGrid())) return 0;
  BindIndicators();
  // The menu opens during play; the face closes it while it shows.
  GBaseControl* menu = FindFormControl("btnMenu");
  visual_.SetMenuButton(menu);
  if (menu) menu->SetEnabled(1);
  engine_.SetState(kGameLevelStart);
  result_ = kResultNone;
  SetLevelStatus(kStatusPlaying);
  return 1;
}

GBaseControl* GGame::FindFormControl(const char* name) {
  GDialogContext* context = GetContext();
  if (GBaseControl* control = context->FindControl(name)) return control;
  for (GBaseControl* control : context->controls)
    if (control)
      if (GBaseControl* child = control->FindChild(name)) return child;
  return nullptr;
}

void GGame::BindIndicators() {
  GIndicatorBinding binding;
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
  if (statistics_) {
    indicators_.SetLives(statistics_->GetLives());
    indicators_.SetScore(statistics_->GetCounters()[GStatistics::kTotalScore]);
  }
}

void GGame::SetLevelStatus(int32_t status) {
  status_ = status;
  switch (status) {
    case kStatusFailed:
      engine_.SetState(kGameEnded);
      break;
    case kStatusGameOver:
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
  if (statistics_) return statistics_->GetCounters()[GStatistics::kTotalScore];
  int32_t* progress = host_ ? host_->GetProgress() : nullptr;
  return progress ? progress[GStatistics::kTotalScore] : 0;
}

void GGame::RecordResult() {
  if (!host_) return;
  const int32_t mode = host_->GetGameMode();
  if (mode < 0 || mode > 2) return;
  if (result_ != kResultGameOver && result_ != kResultCampaignWon) return;
  host_->RecordTopScore(mode, CurrentScore());
}

void GGame::CheckLevelEnd() {
  if (status_ == kStatusPlaying && engine_.GetState() == kGameCompleted) {
    SetLevelStatus(kStatusCompleted);
    const int32_t count = std::min(host_ ? host_->GetCampaignLevelCount() : 0, kMaxCampaignLevels);
    result_ = record_.levelIndex < count ? kResultNextLevel : kResultCampaignWon;
    RecordResult();
  } else if (status_ == kStatusPlaying && engine_.GetState() == kGameEnded) {
    if (GetLives() > 0) {
      result_ = kResultReplay;
      SetLevelStatus(kStatusReplay);
    } else {
      result_ = kResultGameOver;
      RecordResult();
      SetLevelStatus(kStatusGameOver);
    }
  } else if (status_ == kStatusReplay) {
    if (!StartLevel(record_.levelIndex)) return;
    engine_.SetState(kGameWaitShot);
    engine_.GetGrid()->SetState(kGridWaitShot);
    SetLevelStatus(kStatusPlaying);
  }
}

int GGame::UpdateChildren() {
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
        if (record_.levelIndex > 0) SwitchLevel(static_cast<int16_t>(record_.levelIndex - 1));
        else engine_.SetState(kGameEnded);
        break;
      case kKeyWin:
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
        engine_.SetState(kGameEnded);
        record_.byName = 1;
        StartLevel(index);
        record_.levelIndex = index;
        record_.byName = byName;
        break;
      }
      default:
        break;
    }
  }
  return GDialog::OnKeyDown(vk);
}

int GGame::OnLButtonDown(int x, int y) {
  controller_.OnClick(x, y);
  return GDialog::OnLButtonDown(x, y);
}

int GGame::OnLButtonUp(int x, int y) {
  controller_.OnRelease(x, y);
  engine_.Hurry();
  return GDialog::OnLButtonUp(x, y);
}

int GGame::OnMouseMove(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  if (GVGun* gun = visual_.GetGunVisual()) gun->MoveTo(static_cast<float>(x), static_cast<float>(y));
  controller_.OnMouseMove(x, y);
  if (engine_.GetState() == kGameWaitShot)
    if (GVGun* gun = visual_.GetGunVisual()) gun->SetHover(y > hoverThreshold_ ? 1 : 0);
  return GDialog::OnMouseMove(x, y);
}

int GGame::OnRButtonDown(int x, int y) {
  controller_.OnRightClick(x, y);
  return GDialog::OnRButtonDown(x, y);
}

void GGame::SetNormalState() {
  GDialog::SetNormalState();
  indicators_.SetGameMode(GetGameMode());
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
  visual_.LaunchScore(static_cast<int>(x), static_cast<int>(riseFrom), static_cast<int>(x), static_cast<int>(riseTo),
                      frames, points);
}

GGunVisual* GGame::MakeGunVisual() {
  auto* gun = new GVGun();
  OClip* hint = nullptr;
  OClip* marker = nullptr;
  visual_.TakeGunClips(hint, marker);
  gun->Setup(&visual_, hint, marker, [this](GCube* cube) { engine_.BroadcastCubeArrived(cube); });
  gun->MoveTo(static_cast<float>(pointerX_), static_cast<float>(pointerY_));
  visual_.SetGunVisual(gun);
  return gun;
}

bool GGame::IsGunOverBoard() const {
  const GVGun* gun = visual_.GetGunVisual();
  return gun && gun->IsOverBoard();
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
  const int64_t each =
      cube->GetKind() == kCubeGeneric ? record_.ScoresPerCubeExplode : record_.ScoresPerUncommonCube;
  // Damaged options may hold huge or NaN factors: saturate, never overflow.
  double factor = combo ? static_cast<double>(record_.NextGroupScoreMultiply) * combo : 1.0;
  if (!(factor == factor)) factor = 0;
  const double points = std::clamp(static_cast<double>(each) * std::trunc(factor), -2147483648.0, 2147483647.0);
  return static_cast<int32_t>(points);
}

void GGame::AddScore(int32_t points) {
  if (!statistics_) return;
  statistics_->AddScore(points);
  indicators_.SetScore(statistics_->GetCounters()[GStatistics::kTotalScore]);
}

void GGame::RecordLevelWon(int32_t levelIndex) {
  if (host_) host_->RecordLevelWon(levelIndex);
}

void GGame::PresentLevelObject(int32_t levelIndex) {
  if (host_) host_->PresentLevelObject(levelIndex);
}

void GGame::PostCommand(const char* name, const char* parameter) {
  if (host_) host_->PostCommand(name, parameter ? parameter : "");
}

void GGame::PlaySound(int event) {
  if (soundPlayer_) soundPlayer_->PlayEvent(event);
}

void GGame::PlayMusicTrack(int track) {
  if (host_) host_->PlayMusicTrack(track);
}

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
