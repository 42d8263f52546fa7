#pragma once
// What the running game asks of the application, answered from the globals:
// the current profile's progress and mode, the campaign list, the top scores,
// the hint screen of a newly met object, sound, music and the particles.
#include <cstdint>

#include "game/GGame.h"

class GGlobal;
struct GProfile;

class GGlobalGameHost : public GGameHost {
 public:
  explicit GGlobalGameHost(GGlobal* globals);

  // GGameControllerHost
  void SetHelpObject(int32_t cubeKind, int32_t cellKind) override;
  void PostCommand(const char* name, const char* parameter) override;
  // GStatisticsOptions
  int32_t* GetProgress() override;
  int32_t GetGameMode() override;
  int32_t GetTimedBudget() override;
  void SetTimedBudget(int32_t ms) override;
  // GGameHost
  int32_t GetCampaignLevelCount() const override;
  void RecordTopScore(int32_t mode, int32_t score) override;
  void RecordLevelWon(int32_t levelIndex) override;
  void PresentLevelObject(int32_t levelIndex) override;
  bool IsKindShown(int32_t kind) const override;
  WString Translate(const char* key) const override;
  GSoundManager* GetSoundManager() const override;
  GMusicManager* GetMusicManager() const override;
  void PlayMusicTrack(int track) override;
  void PrepareLevelLoader(GLevelLoader* loader) override;
  GParticleDepot* GetGameParticles() const override;
  GParticleDepot* GetInterfaceParticles() const override;
  void ReloadSoundTable() override;
  bool ReloadStartUpOptions() override;
  void OnGameDestroyed(GGame* game) override;

 private:
  GProfile* Profile() const;

  GGlobal* globals_ = nullptr;
};
