#include "screens/GGlobal.h"

#include <cstring>
#include <new>

#include "app/Alert.h"
#include "app/CfgNode.h"
#include "app/AppMain.h"
#include "app/FileUtils.h"
#include "app/OLogFile.h"
#include "app/WDictionary.h"
#include "audio/GMusicManager.h"
#include "audio/GSoundManager.h"
#include "audio/OAudioManager.h"
#include "audio/OAudioPlayer.h"
#include "controls/ControlRegistrations.h"
#include "controls/ControlRegistrationsK.h"
#include "controls/ControlRegistrationsL.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBmpFontManager.h"
#include "platform/Platform.h"
#include "platform/ReadableFile.h"
#include "gui/GOldFontManager.h"
#include "gui/GWndManager.h"
#include "screens/GCommandFactory.h"
#include "screens/GControlListenerFactory.h"
#include "screens/GDialogStateFactory.h"
#include "screens/GGameAnimators.h"
#include "screens/GGlobalGameHost.h"
#include "game/GGame.h"
#include "game/GGameResources.h"
#include "screens/GOptions.h"
#include "screens/GSoundListener.h"

void FloatToFixed(int32_t* out, float value) {
  if (!out) return;
  const auto n = static_cast<int32_t>(value * 32.0f);
  *out = n * 8;
}

float FixedToFloat(int32_t value) { return static_cast<float>(value * (1.0 / 256.0)); }

void SplitMilliseconds(GTimeSplit* out, uint32_t ms) {
  if (!out) return;
  const uint32_t hours = ms / 3600000u;
  const uint32_t minutes = (ms - hours * 3600000u) / 60000u;
  const uint32_t seconds = (ms - (hours * 60u + minutes) * 60000u) / 1000u;
  out->hours = static_cast<int32_t>(hours);
  out->minutes = static_cast<int32_t>(minutes);
  out->seconds = static_cast<int32_t>(seconds);
}

int FindPictureQuietly(OGraphicsResources* store, const char* name) {
  if (!store || !name) return -1;
  for (int i = 0; i < store->GetTableSize(); ++i) {
    const OBitmap* b = store->GetBitmap(i);
    if (b && std::strncmp(b->name, name, sizeof b->name) == 0 && std::strlen(name) < sizeof b->name) return i;
  }
  return -1;
}


namespace {

constexpr const char* kSoundTableFile = "SOUNDS\\sound.csv";
constexpr const char* kMusicListFile = "MUSIC\\music.ini";

// The volume the music player is given: the options' own music volume.
int MusicVolumeOf(GOptions* options) {
  GPlayerState* state = options ? options->GetOptionsState() : nullptr;
  return state ? state->musicVolume : 10000;
}

}  // namespace

GGlobal::GGlobal() = default;

GGlobal::~GGlobal() {
  CfgNode::SetRangeReporter(nullptr);
  delete options_;
  options_ = nullptr;
  // The game resources live as long as the globals.
  GGameResources::Destroy();
  delete soundManager_;
  soundManager_ = nullptr;
  delete musicManager_;
  musicManager_ = nullptr;
  if (audio_) {
    audio_->Release();
    delete audio_;
    audio_ = nullptr;
  }
  musicPlayer_ = nullptr;
  soundBank_ = nullptr;
}

GGameHost* GGlobal::GetGameHost() {
  if (!gameHost_) gameHost_ = std::make_unique<GGlobalGameHost>(this);
  return gameHost_.get();
}

GGlobal* GGlobal::Create(GWndManager* window) {
  auto* g = new (std::nothrow) GGlobal;
  if (!g) return nullptr;
  // Before the sound starts: a second copy only says so and ends. Its message
  // box also forks, which is only safe while no other thread is running.
  if (!g->LockProfileFolder()) {
    delete g;
    return nullptr;
  }
  g->CreateSystems(window);
  return g;
}

bool GGlobal::CreateSystems(GWndManager* window) {
  window_ = window;
  firstGameSelection = 1;
  game_ = nullptr;
  options_ = new GOptions;
  options_->SetDefaults();
  audio_ = new OAudioManager(window);
  audio_->InitDirectSound();
  musicPlayer_ = audio_->CreateAudioPlayer("MUSIC\\");
  if (musicPlayer_) musicPlayer_->CreateSkaleInput();
  soundBank_ = audio_->CreateSoundBank(0, "SOUNDS\\");
  soundManager_ = new GSoundManager;
  soundTableLoaded_ = soundManager_->Init(options_, soundBank_, kSoundTableFile) != 0;
  musicManager_ = new GMusicManager;
  musicManager_->SetVolumeReader(&MusicVolumeOf);
  musicListLoaded_ = musicManager_->Init(options_, musicPlayer_, kMusicListFile) != 0;
  return musicListLoaded_;
}

void GGlobal::OnScreenFileFailed(const WString& path) {
  const std::string given = path.ToUTF8();
  const size_t slash = given.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? given : given.substr(slash + 1);
  if (base != "logo.cfg" && base != "main_menu.cfg" && base != "new_user.cfg") return;
  // The file as the player finds it in the data folder.
  std::string name = FullDataPath((GetResourcePath().ToUTF8() + given).c_str());
  for (char& c : name) c = c == '\\' ? '/' : c;
  for (size_t up; (up = name.find("/../")) != std::string::npos && up > 0;) {
    const size_t start = name.find_last_of('/', up - 1);
    name.erase(start == std::string::npos ? 0 : start + 1, up + 4 - (start == std::string::npos ? 0 : start + 1));
  }
  // Without these screens the game cannot go on: say which file it is and stop.
  ShowAlert("The screen file " + name + " is damaged or missing! Please reinstall.");
  AppExit(1);
}

void GGlobal::OnAnimationFailed(const std::string& file, const std::string& reason, bool essential) {
  if (!animationProblems_.insert(file).second) return;
  if (OLogFile* log = GetLog()) log->Error("Cannot load the animation %s: %s", file.c_str(), reason.c_str());
  if (!essential) return;
  // The game would wait for this animation for ever: say which file it is and
  // end the ordinary way, which saves the player's options.
  ShowAlert("The animation file " + file + " cannot be loaded (" + reason + ")! Please reinstall.");
  platform::PostQuit(1);
}

void GGlobal::OnPictureFailed(const std::string& file, const std::string& reason) {
  if (!pictureProblems_.insert(file).second) return;
  GGlobalBase::OnPictureFailed(file, reason);
  ShowAlert("The picture file " + file + " cannot be loaded (" + reason +
            ")! The game goes on without it. Please reinstall.");
}

const char* GGlobal::BuildProfilesFolder() {
  // The per-user data folder, or "PROFILES" in the data folder when it cannot be made.
  profilesFolder_ = ChooseProfileFolder(nullptr, &profilesNotMade_);
  return profilesFolder_.c_str();
}

void GGlobal::TellWhereProfilesAre() {
  const std::string whole = WholePath(profilesFolder_);
  if (OLogFile* log = GetLog()) {
    if (!profilesNotMade_.empty())
      log->Error("Cannot make the profile folder %s; the profiles are kept in %s", profilesNotMade_.c_str(),
                 whole.c_str());
    else
      log->Print("The profiles are kept in %s", whole.c_str());
  }
  if (IsWritableFolder(profilesFolder_)) return;
  // Without a folder to save in, every player's progress would be lost at the end.
  const std::string where = profilesNotMade_.empty()
                                ? "The profile folder " + whole + " cannot be written"
                                : "Neither the profile folder " + profilesNotMade_ + " nor " + whole + " can be written";
  ShowAlert(where + "! The game goes on, but the players and their progress cannot be saved.");
}

bool GGlobal::LockProfileFolder() {
  BuildProfilesFolder();
  // Before the log opens: the running copy's log stays its own.
  profilesLocked_ = profilesLock_.Acquire(profilesFolder_);
  if (profilesLocked_ != FolderLock::Result::Busy) return true;
  ShowAlert("LanternDusk is already running with the player profiles in " + profilesFolder_ +
            "! Only one copy can play at a time.");
  AppExit(1);
  return false;
}

int GGlobal::StartUp(GWndManager* window) {
  auto* commands = new GCommandFactory;
  commands->SetGlobal(this);
  auto* states = new GDialogStateFactory;
  auto* listeners = new GControlListenerFactory;
  listeners->SetGlobal(this);
  const std::string logName = profilesFolder_ + "/" + kAppLogName;
  const int result = Init(window, commands, states, listeners, nullptr, logName.c_str());
  if (!result) return result;
  TellWhereProfilesAre();
  // Once the log is open: a damaged file's message goes into it too.
  topScores_.Load(profilesFolder_.c_str());
  // A number too big for 32 bits in a cfg file is refused; the log names where.
  CfgNode::SetRangeReporter([this](const std::string& file, const char* key, const char* text) {
    if (OLogFile* log = GetLog())
      log->Error("%s: the number %s of %s is out of range; the default is used", file.c_str(), text, key);
  });
  // Dialogs name their controls by class id; the registry must know them before the first dialog.
  RegisterControlClasses();
  RegisterControlClassesK();
  RegisterControlClassesL();
  RegisterGameAnimatorClasses();
  SetResourcePath(kInterfaceFolder);
  // The game's resources know the picture store from the start; the running
  // game gives them its level loader later.
  GGameResources::Instance()->Init(GetRandom(), GetGraphicsResources(), game_ ? game_->GetLevelLoader() : nullptr,
                                   soundManager_, options_);
  GGameResources::Instance()->SetAnimationProblemHandler(
      [this](const std::string& file, const std::string& reason, bool essential) {
        OnAnimationFailed(file, reason, essential);
      });
  GGameResources::Instance()->SetPresentedQuery([](GOptions* options, int index) {
    GPlayerState* state = options->GetCurrentPlayerState();
    return state ? state->GetPresentedFlag(index) : -2;
  });
  gameParticles_.Init(GetGraphicsResources());
  interfaceParticles_.Init(GetGraphicsResources());
  gameParticles_.SetLog(GetLog());
  interfaceParticles_.SetLog(GetLog());
  if (!LoadStartUpOptions()) {
    ShowAlert("Start up options loading error!");
    AppExit(1);
    return 0;
  }
  // The screens of the language live in its folder below the interface folder.
  SetBaseFolder(languageFolder_);
  OLogFile* log = GetLog();
  if (!GetBmpFontManager()->LoadConfig(WString("fonts.xml"), this, GetResourcePath())) {
    if (log) log->Error("Cannot load the fonts from %sfonts.xml", GetResourcePath().ToUTF8().c_str());
    ShowAlert("Could't load fonts");
  }
  CreateBackgroundBitmap();
  // The game goes on without these; the log names what is missing.
  if (!levelList_.Load(log) && log)
    log->Error("Cannot load the level list %s: %s", GLevelList::kFileName, levelList_.GetLoadError().c_str());
  if (levelList_.IsDamaged() && log)
    log->Error("The level list %s has lines without a valid stage", GLevelList::kFileName);
  if (profilesLocked_ == FolderLock::Result::Failed && log)
    log->Error("Cannot lock the profile folder %s: %s", profilesFolder_.c_str(),
               platform::WritableFileProblem(profilesLock_.GetError()).c_str());
  if (!soundTableLoaded_ && log) log->Error("Cannot load the sound table %s", kSoundTableFile);
  if (!musicListLoaded_ && log) log->Error("Cannot load the music list %s", kMusicListFile);
  LogLoadProblems();
  auto* sounds = new GSoundListener(soundManager_);
  sounds->SetData(this);
  SetExtensionsUserControlListener(sounds);
  return result;
}

void GGlobal::LogLoadProblems() {
  OLogFile* log = GetLog();
  if (!log) return;
  if (soundManager_) {
    for (const std::string& line : soundManager_->TakeProblems()) log->Error("%s", line.c_str());
  }
  if (musicManager_) {
    for (const std::string& line : musicManager_->TakeProblems()) log->Error("%s", line.c_str());
  }
  // The store goes on over a picture it could not decode; the log keeps the last such damage.
  if (OGraphicsResources* store = GetGraphicsResources()) {
    if (store->GetErrorCount() > storeErrorsLogged_) {
      log->Error("%d damaged picture(s) in the picture store; the last: %s",
                 store->GetErrorCount() - storeErrorsLogged_, store->GetLastError().c_str());
      storeErrorsLogged_ = store->GetErrorCount();
    }
  }
}

bool GGlobal::LoadStartUpOptions() {
  startUpOptions_.Load(kStartUpOptionsFile, kDataKey);
  languageSourcePath_ = WString("");
  OBaseDataset* game = startUpOptions_.GetFirstChild("Game");
  if (!game) {
    ShowAlert("Invalid file start_up_options.xml! Attribute: Game");
    return false;
  }
  OBaseDataset* current = game->GetFirstChild("Lang");
  if (!current) {
    ShowAlert("Invalid file start_up_options.xml! Attribute: (Game)Lang");
    return false;
  }
  const WString key = current->GetS("Key", "");
  if (key.GetLength() == 0) {
    ShowAlert("Invalid file start_up_options.xml! Attribute: (Lang) Key");
    return false;
  }
  OBaseDataset* languages = startUpOptions_.GetFirstChild("Lang");
  if (!languages) {
    ShowAlert("Invalid file start_up_options.xml! Attribute: Lang");
    return false;
  }
  OBaseDataset* row = languages->GetFirstChild("Row");
  while (row && !(row->GetS("Key", "") == key)) row = languages->GetNextChild(row, "Row");
  if (!row) return false;

  const std::string folder = row->GetS("Folder", "").ToUTF8();
  std::memset(languageFolder_, 0, sizeof(languageFolder_));
  std::strncpy(languageFolder_, folder.c_str(), sizeof(languageFolder_) - 1);
  const std::string source = std::string(kPictureSet) + "//LANG//" + folder;
  languageSourcePath_ = WString(source.c_str());
  const std::string dictionary = source + "//" + row->GetS("Dict", "").ToUTF8();
  OXmlDataset* dataset = GetDictionaryDataset();
  if (!dataset->Load(dictionary.c_str(), kDataKey)) {
    // The player is told which file it is.
    std::string shown = dictionary;
    for (size_t p; (p = shown.find("//")) != std::string::npos;) shown.erase(p, 1);
    ShowAlert("Can not load dictionary from current language! " + shown);
    return false;
  }
  if (WDictionary* d = GetDictionary()) d->SetDataset(dataset->GetFirstChild("Dictionary"));
  // The bonus texts of the level loaders pointed into the tree just replaced.
  if (game_) game_->GetLevelLoader()->RefreshDescriptions();
  if (GLevelLoader* loader = GGameResources::Instance()->GetLevelLoader()) loader->RefreshDescriptions();
  return true;
}

bool GGlobal::LanguageStoreReadable(const std::string& folder) {
  const std::string problem = StoreDirectoryProblem(folder.c_str());
  if (problem.empty()) return true;
  // The main store's pictures with words stand in: the screens look as they should.
  const std::string file = StoreDirectoryPath(folder.c_str());
  if (pictureProblems_.insert(file).second && GetLog())
    GetLog()->Error("Cannot load the language's pictures %s: %s; the main store's pictures stand in", file.c_str(),
                    problem.c_str());
  return false;
}

bool GGlobal::LoadIntroResources() {
  OGraphicsResources* store = GetGraphicsResources();
  const int anchor = FindPictureQuietly(store, "INTRO_P_BAR_BG");
  if (anchor < 0) {
    if (GetLog()) GetLog()->Error("Error! Cannot find begin resource point from intro lang.resource!");
    return false;
  }
  if (languageSourcePath_.GetLength() == 0) {
    if (GetLog()) GetLog()->Error("Error! Language source path not initializing!");
    return false;
  }
  const std::string folder = languageSourcePath_.ToUTF8();
  if (!LanguageStoreReadable(folder)) return false;
  if (!store->ReloadRange(folder.c_str(), anchor + 1, anchor + 6)) {
    if (GetLog()) GetLog()->Error("Error! Cannot loading resource from intro lang.resource!");
    return false;
  }
  return true;
}

bool GGlobal::LoadTextParticles() {
  OGraphicsResources* store = GetGraphicsResources();
  const int anchor = FindPictureQuietly(store, "FX_NoMoveLevel");
  if (anchor < 0) {
    if (GetLog()) GetLog()->Error("Error! Cannot find begin resource point from text particles!");
    return false;
  }
  if (languageSourcePath_.GetLength() == 0) {
    if (GetLog()) GetLog()->Error("Error! Language source path not initializing!");
    return false;
  }
  const std::string folder = languageSourcePath_.ToUTF8();
  if (!LanguageStoreReadable(folder)) return false;
  store->FreeBitmaps(anchor, anchor + 4);
  if (!store->ReloadRange(folder.c_str(), anchor, anchor + 4)) {
    if (GetLog()) GetLog()->Error("Error! Cannot loading resource from text particles!");
    return false;
  }
  return true;
}

bool GGlobal::LoadInterfaceResources() {
  OGraphicsResources* store = GetGraphicsResources();
  const std::string folder = GetResourcePath().ToUTF8();
  // The interface pictures are needed: the store names a missing or damaged
  // file of the folder and ends the game.
  if (store) {
    // Both ranges are inclusive: the picture after the interface's stays.
    store->FreeBitmaps(1100, 2099);
    if (store->ReloadRange(folder.c_str(), 1100, 2099)) {
      if (GOldFontManager* fonts = GetOldFontManager()) {
        fonts->Clear();
        fonts->AddFont(CString("ArialBlack20"), "ArialBlack20", 10, 127, 32);
      }
      return true;
    }
  }
  if (GetLog()) GetLog()->Error("Error! Cannot loading resource from interface!");
  return false;
}
