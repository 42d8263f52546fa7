#pragma once
// The game's application-wide objects: the framework's shared objects plus
// the options and profiles, the audio, the two particle depots, the top
// scores, the campaign list, the language and the profiles folder. The main
// window makes one in two steps (Create, then StartUp) and the window manager
// deletes it after every dialog.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "app/FolderLock.h"
#include "app/OXmlDataset.h"
#include "app/WString.h"
#include "engine/OSinTable.h"
#include "gui/GGlobalBase.h"
#include "particles/GParticleDepot.h"
#include "screens/GLevelList.h"
#include "screens/GTopScores.h"

class GDialog;
class GGame;
class GGameHost;
class GMusicManager;
class GOptions;
class GSoundManager;
class GWndManager;
class OAudioManager;
class OAudioPlayer;
class OSoundBank;
class OWindow;

// The 24.8 form of a float at a resolution of 1/32 (values below 1024).
void FloatToFixed(int32_t* out, float value);
float FixedToFloat(int32_t value);
struct GTimeSplit {
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
};
void SplitMilliseconds(GTimeSplit* out, uint32_t ms);

class OGraphicsResources;
// The index of the first picture of that name, or -1 without a message box:
// the start-up's optional pictures report their absence in the log.
int FindPictureQuietly(OGraphicsResources* store, const char* name);

class GGlobal : public GGlobalBase {
 public:
  // The picture set every screen and folder is relative to.
  static constexpr const char* kPictureSet = "800x600";
  // The interface folder the dialog names are relative to.
  static constexpr const char* kInterfaceFolder = "800x600\\INTERFACE\\";
  static constexpr const char* kStartUpOptionsFile = "start_up_options.xml";
  static constexpr uint8_t kDataKey = 0xC5;
  static constexpr int kLanguageFolderSize = 30;

  GGlobal();
  ~GGlobal() override;

  // A screen the start-up needs (logo, main menu, new user) that cannot be
  // built ends the game with a message naming its file; others are only logged.
  void OnScreenFileFailed(const WString& path) override;
  void OnAnimationFailed(const std::string& file, const std::string& reason, bool essential) override;
  void OnPictureFailed(const std::string& file, const std::string& reason) override;

  // A new globals object with its options and audio made (CreateSystems);
  // none when another copy of the game holds the profile folder (the player
  // is told, and the process ends).
  static GGlobal* Create(GWndManager* window);
  // Options, audio and music; the result of the music playlist's set-up.
  bool CreateSystems(GWndManager* window);
  // The main start-up; the result of the framework's Init. Ends the process
  // (code 1) when the start-up options cannot be read.
  int StartUp(GWndManager* window);

  bool LoadStartUpOptions();
  const char* BuildProfilesFolder();
  // Takes the profile folder for this copy; false once the player has been
  // told that another copy plays on it.
  bool LockProfileFolder();
  const char* GetProfilesFolder() const { return profilesFolder_.c_str(); }
  // Writes to the log what the audio tables and the picture store could not
  // use since the last call, one line each.
  void LogLoadProblems();
  bool LoadIntroResources();
  bool LoadTextParticles();
  bool LoadInterfaceResources();
  void UpdateInterfaceParticles() { interfaceParticles_.Update(); }

  GParticleDepot* GetGameParticles() { return &gameParticles_; }
  GParticleDepot* GetInterfaceParticles() { return &interfaceParticles_; }
  const OSinTable& GetSinTable() const { return sinTable_; }
  GOptions* GetOptions() const { return options_; }
  GWndManager* GetWindow() const { return window_; }
  OAudioManager* GetAudioManager() const { return audio_; }
  OAudioPlayer* GetMusicPlayer() const { return musicPlayer_; }
  OSoundBank* GetSoundBank() const { return soundBank_; }
  GSoundManager* GetSoundManager() const { return soundManager_; }
  GMusicManager* GetMusicManager() const { return musicManager_; }
  GLevelList* GetLevelList() { return &levelList_; }
  GTopScores* GetTopScores() { return &topScores_; }
  GGame* GetGame() const { return game_; }
  // The running game and the dialog it is on the stack as.
  void SetGame(GGame* game, GDialog* dialog) {
    game_ = game;
    gameDialog_ = game ? dialog : nullptr;
  }
  GDialog* GetGameDialog() const { return gameDialog_; }
  // What the running game asks of the application; made once, owned here.
  GGameHost* GetGameHost();
  OXmlDataset* GetStartUpOptions() { return &startUpOptions_; }
  const WString& GetLanguageSourcePath() const { return languageSourcePath_; }
  const char* GetLanguageFolder() const { return languageFolder_; }

  int16_t helpCubeKind = -1;
  int16_t helpCellKind = -1;
  int16_t helpIndex = -1;
  WString commandLineLevel;
  int32_t firstGameSelection = 0;
  int32_t newGameStartLevel = -1;
  int32_t storyStage = 0;

 private:
  GParticleDepot gameParticles_;
  GParticleDepot interfaceParticles_;
  OSinTable sinTable_;
  GOptions* options_ = nullptr;
  GWndManager* window_ = nullptr;
  OAudioManager* audio_ = nullptr;
  OAudioPlayer* musicPlayer_ = nullptr;
  OSoundBank* soundBank_ = nullptr;
  GSoundManager* soundManager_ = nullptr;
  GMusicManager* musicManager_ = nullptr;
  GLevelList levelList_;
  GGame* game_ = nullptr;
  GDialog* gameDialog_ = nullptr;
  std::unique_ptr<GGameHost> gameHost_;
  GTopScores topScores_;
  // Whether the optional tables of the first set-up loaded; logged once the log exists.
  bool soundTableLoaded_ = false;
  bool musicListLoaded_ = false;
  int storeErrorsLogged_ = 0;
  OXmlDataset startUpOptions_;
  WString languageSourcePath_;
  char languageFolder_[kLanguageFolderSize] = {};
  std::string profilesFolder_;
  // The per-user folder that could not be made, when the profiles went to the
  // data folder instead; told once the log is open.
  std::string profilesNotMade_;
  void TellWhereProfilesAre();
  // Held while this copy plays: a second copy on the same profiles would save
  // over this one's and write over its log.
  FolderLock profilesLock_;
  FolderLock::Result profilesLocked_ = FolderLock::Result::Failed;
  // Animation files already reported: a cell reloads its animation often.
  std::set<std::string> animationProblems_;
  // Picture files already reported.
  std::set<std::string> pictureProblems_;
  // Whether the language's own picture store in the folder can be read; the
  // log says once why not.
  bool LanguageStoreReadable(const std::string& folder);
};
