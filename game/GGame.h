#pragma once
// The in-game screen: one whole game from its first level to its end. It owns
// the rules engine, the board's visual layer, the level loader with the
// current level's record and the board mouse controller, starts levels, runs
// the per-frame order, decides what follows a finished level and routes the
// mouse to the controller. It answers the rules engine's scene and session.
#include <cstdint>
#include <vector>

#include "app/WString.h"
#include "game/GGameController.h"
#include "game/GLevelLoader.h"
#include "game/GLevelRecord.h"
#include "game/GLogicalSpace.h"
#include "game/GStatistics.h"
#include "game/GVIndicators.h"
#include "game/GVisualSpace.h"
#include "gui/GDialog.h"

class GBaseControl;
class GMusicManager;
class GGame;
class GParticleDepot;
class GSoundManager;
class GSoundPlayer;

// What the game needs of the application globals and the current profile.
// The globals live above the game library, so they answer through this. The
// statistics options give the current player state (its 147 words), the
// profile's game mode and the timed game's budget.
class GGameHost : public GGameControllerHost, public GStatisticsOptions {
 public:
  // The campaign's level count.
  virtual int32_t GetCampaignLevelCount() const = 0;
  // Enters a finished game's score into the top-score table of the mode,
  // stores it as the profile's last result and saves the table.
  virtual void RecordTopScore(int32_t mode, int32_t score) = 0;
  // The profile's reached and current levels after a won level.
  virtual void RecordLevelWon(int32_t levelIndex) = 0;
  // Shows the object introduced at this level once per player.
  virtual void PresentLevelObject(int32_t levelIndex) = 0;
  virtual bool IsKindShown(int32_t kind) const = 0;
  // The dictionary text of the key; empty when the dictionary lacks it.
  virtual WString Translate(const char* key) const = 0;
  virtual GSoundManager* GetSoundManager() const = 0;
  virtual GMusicManager* GetMusicManager() const = 0;
  virtual void PlayMusicTrack(int track) = 0;
  // The level file named on the command line and the object types of the
  // help objects go into the game's level loader.
  virtual void PrepareLevelLoader(GLevelLoader* /*loader*/) {}
  // The particle depots of the board and of the interface; none: no effects.
  virtual GParticleDepot* GetGameParticles() const { return nullptr; }
  virtual GParticleDepot* GetInterfaceParticles() const { return nullptr; }
  // Developer reloads: the sound table, and the start-up options with the
  // language's text-effect pictures (false when the options cannot be read).
  virtual void ReloadSoundTable() {}
  virtual bool ReloadStartUpOptions() { return true; }
  // The game form is going away.
  virtual void OnGameDestroyed(GGame* /*game*/) {}
};

// Level-flow statuses.
enum GGameStatus : int32_t {
  kStatusNone = -1,
  kStatusPlaying = 5,
  kStatusCompleted = 6,
  kStatusFailed = 7,
  kStatusGameOver = 8,
  kStatusReplay = 9,
};

// Outcomes of the last finished level.
enum GGameResult : int32_t {
  kResultNone = 0,
  kResultNextLevel = 1,
  kResultReplay = 2,
  kResultGameOver = 3,
  kResultCampaignWon = 4,
};

class GGame : public GDialog, public GGameScene, public GGameSession {
 public:
  static constexpr int32_t kMaxCampaignLevels = 150;

  GGame();
  ~GGame() override;
  GGame(const GGame&) = delete;
  GGame& operator=(const GGame&) = delete;

  // The dialog's own Init stays reachable beside the game's.
  using GDialog::Init;
  // Nonzero when the form, the level list and the level options loaded.
  virtual int Init(GGlobalBase* globals, GGameHost* host);
  // The dialog's own initialisation (GDialog::Create) with the host given
  // before through SetHost.
  int Init(GGlobalBase* globals) override { return Init(globals, host_); }
  void SetHost(GGameHost* host) { host_ = host; }
  GGameHost* GetHost() const { return host_; }
  // 1 on success; 0 keeps the status and result. With a name the level is
  // looked up by its name.
  int StartLevel(int16_t index, const char* name = nullptr);
  void SetLevelStatus(int32_t status);
  void RecordResult();
  void CheckLevelEnd();

  int32_t GetStatus() const { return status_; }
  int32_t GetResult() const { return result_; }
  void SetResult(int32_t result) { result_ = result; }
  int16_t GetLevelIndex() const { return record_.levelIndex; }
  int32_t GetOnline() const { return online_; }
  void SetOnline(int32_t online) { online_ = online; }
  GLogicalSpace* GetLogicalSpace() { return &engine_; }
  GVisualSpace* GetVisualSpace() { return &visual_; }
  GLevelLoader* GetLevelLoader() { return &loader_; }
  GGameController* GetController() { return &controller_; }
  GVIndicators* GetIndicators() { return &indicators_; }
  GLevelRecord& GetLevelRecord() { return record_; }
  // The statistics of the running level (the rules engine owns them).
  GStatistics* GetStatistics() const { return statistics_; }

  int UpdateChildren() override;
  int OnKeyDown(int vk) override;
  int OnLButtonDown(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  int OnRButtonDown(int x, int y) override;
  void SetNormalState() override;
  void RemoveClips(OEngine* engine) override;

  // The scene.
  void PrepareFactory(GObjectFactory& factory) override;
  void SetCubeMoveSpeed(int32_t speed) override { visual_.SetCubeMoveSpeed(speed); }
  GGunVisual* MakeGunVisual() override;
  bool IsGunOverBoard() const override;
  void PlayEffect(int effect, GCell* cell) override { visual_.StartCellEffect(cell, effect); }
  void ShowScorePopup(int32_t points, float x, float y, float riseFrom, float riseTo, int frames) override;
  void SetFaceMood(int mood) override { visual_.SetFaceMood(mood); }
  int GetFaceMood() const override { return visual_.GetFaceMood(); }
  void ShowPharaohFace(int mood) override { visual_.ShowPharaohFace(mood); }
  void HidePharaohFace() override { visual_.HidePharaohFace(0); }
  void FinishPharaohFace() override { visual_.FinishPharaohFace(); }
  void StopFaceEffect() override { visual_.StopFaceEffect(); }
  bool IsFaceEffectEmpty() const override { return visual_.IsFaceEffectEmpty(); }
  bool IsFaceEffectDone() const override { return visual_.IsFaceEffectDone(); }
  bool IsFaceAtEnd() const override { return visual_.IsFaceAtEnd(); }
  bool IsGameContinuing() const override { return true; }
  void WarnTime(int flag) override { indicators_.WarnTime(flag); }
  void BlinkBudget(int flag) override { indicators_.BlinkBudget(flag); }
  void SetTimedBudget(int32_t seconds) override { indicators_.SetTimedBudget(seconds); }
  void ShowMessage(const WString& text, int32_t value) override { indicators_.ShowMessage(text, value); }
  void SetTargets(int32_t count) override { indicators_.SetTargets(count); }
  void SetLives(int32_t lives) override;

  // The session.
  int32_t GetGameMode() const override { return host_ ? host_->GetGameMode() : 0; }
  int32_t GetLives() const override;
  int32_t RemainingLevelTimeMs() const override { return statistics_ ? statistics_->GetRemainingMs() : 0; }
  int32_t RemainingTimedGameMs() const override { return host_ ? host_->GetTimedBudget() : 0; }
  bool IsLevelTimeUp() const override { return statistics_ && statistics_->IsTimeOut(); }
  bool IsTimedGameUp() const override { return statistics_ && statistics_->IsBudgetOut(); }
  int32_t ScoreCube(GCube* cube, int32_t combo) override;
  void AddScore(int32_t points) override;
  void RecordLevelWon(int32_t levelIndex) override;
  void PresentLevelObject(int32_t levelIndex) override;
  bool IsKindShown(int32_t kind) const override { return host_ && host_->IsKindShown(kind); }
  WString Translate(const char* key) const override { return host_ ? host_->Translate(key) : WString(); }
  void PostCommand(const char* name, const char* parameter) override;
  void PlaySound(int event) override;
  void PlayMusicTrack(int track) override;
  std::vector<GGameListener*> CreateListeners() override;

 private:
  void ResetLevel();
  void BindIndicators();
  GBaseControl* FindFormControl(const char* name);
  void ShowLevelBackground();
  // The form's "BG_Obj1" to "BG_Obj6" take the level's background variant.
  void BindBackgroundObjects();
  // F3: the sound table and the level options read again and handed on.
  void ReloadLevelOptions();
  int32_t CurrentScore() const;
  // Ends the playing level and starts another; the playing one again when
  // that fails.
  void SwitchLevel(int16_t index);

  GLogicalSpace engine_;
  GVisualSpace visual_;
  GLevelLoader loader_;
  GLevelRecord record_;
  GGameController controller_;
  GVIndicators indicators_;
  GGameHost* host_ = nullptr;
  int32_t online_ = 0;
  int32_t status_ = kStatusNone;
  GBaseControl* panel_ = nullptr;
  int32_t result_ = kResultNone;
  int32_t hoverThreshold_ = 40;
  int pointerX_ = 0;
  int pointerY_ = 0;
  GSoundPlayer* soundPlayer_ = nullptr;
  GStatistics* statistics_ = nullptr;
};
