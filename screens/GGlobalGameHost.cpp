/*
 * Answers the running game's host interface from the application's globals. Each query reaches the
 * active profile, the options, the level list, the top scores or the shared game resources through
 * the globals pointer. When that pointer, the options or the profile is missing, it returns a
 * neutral value: 0, -1, null or empty text. Top scores and won levels are saved to the profiles
 * folder as soon as they are recorded. A destroyed game is unhooked from both the globals and the
 * game resources.
 */
#include "screens/GGlobalGameHost.h"

#include <algorithm>

#include "app/WDictionary.h"
#include "audio/GMusicManager.h"
#include "audio/GSoundManager.h"
#include "game/GGameResources.h"
#include "game/GLevelLoader.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"

namespace {
// The highest level index a profile can hold; winning it keeps it as the current level instead of
// moving past the end.
constexpr int kLastLevel = GProfile::kMaxLevels - 1;
constexpr const char* kSoundTable = "SOUNDS\\sound.csv";
}  // namespace

GGlobalGameHost::GGlobalGameHost(GGlobal* globals) : globals_(globals) {}

// The options' active profile, or null when there are no globals or no options.
GProfile* GGlobalGameHost::Profile() const {
  GOptions* options = globals_ ? globals_->GetOptions() : nullptr;
  return options ? options->GetActiveProfile() : nullptr;
}

void GGlobalGameHost::SetHelpObject(int32_t cubeKind, int32_t cellKind) {
  if (!globals_) return;
  globals_->helpCubeKind = static_cast<int16_t>(cubeKind);
  globals_->helpCellKind = static_cast<int16_t>(cellKind);
  // The help index is looked up in the resources for the pair; all three values are narrowed to 16
  // bits to fit the globals' fields.
  globals_->helpIndex = static_cast<int16_t>(GGameResources::GetHelpIndex(cubeKind, cellKind));
}

void GGlobalGameHost::PostCommand(const char* name, const char* parameter) {
  // A null parameter is passed on as an empty string; a null name posts nothing.
  if (globals_ && name) globals_->PostCommand(name, parameter ? parameter : "");
}

int32_t* GGlobalGameHost::GetProgress() {
  GOptions* options = globals_ ? globals_->GetOptions() : nullptr;
  return options ? options->GetCurrentPlayerState()->progress : nullptr;
}

int32_t GGlobalGameHost::GetGameMode() {
  const GProfile* profile = Profile();
  return profile ? profile->gameMode : 0;
}

int32_t GGlobalGameHost::GetTimedBudget() {
  GOptions* options = globals_ ? globals_->GetOptions() : nullptr;
  // -1 stands for no budget when there are no options.
  return options ? options->GetTimedTimeLeft() : -1;
}

void GGlobalGameHost::SetTimedBudget(int32_t ms) {
  if (GOptions* options = globals_ ? globals_->GetOptions() : nullptr) options->SetTimedTimeLeft(ms);
}

int32_t GGlobalGameHost::GetCampaignLevelCount() const {
  // The campaign's size is the level list's last row; 0 without globals.
  return globals_ ? globals_->GetLevelList()->GetLastRow() : 0;
}

void GGlobalGameHost::RecordTopScore(int32_t mode, int32_t score) {
  GProfile* profile = Profile();
  if (!globals_ || !profile) return;
  GTopScores* scores = globals_->GetTopScores();
  // A negative score enters the table as 0, while the profile's last score keeps the signed value.
  scores->AddResult(mode, static_cast<uint32_t>(std::max(score, 0)), profile->GetName());
  profile->lastScore = score;
  scores->Save(globals_->GetProfilesFolder());
}

void GGlobalGameHost::RecordLevelWon(int32_t levelIndex) {
  GProfile* profile = Profile();
  // A mode outside 0..kModes-1 records nothing.
  if (!profile || profile->gameMode < 0 || profile->gameMode >= GProfile::kModes) return;
  profile->UpdateReachedLevel(levelIndex);
  // For example, with ten levels (kLastLevel 9), winning 4 makes 5 current, and winning 9 leaves 9
  // current.
  profile->SetCurrentLevel(levelIndex >= kLastLevel ? levelIndex : levelIndex + 1);
  // Progress is saved as soon as it is made: a crash must not cost the level.
  globals_->GetOptions()->Save(globals_->GetProfilesFolder());
}

void GGlobalGameHost::PresentLevelObject(int32_t levelIndex) {
  if (!globals_) return;
  GGameResources* resources = GGameResources::Instance();
  GLevelLoader* loader = resources->GetLevelLoader();
  if (!loader) return;
  const uint16_t type = loader->GetLevelObjectType(levelIndex, false);
  if (type == GLevelLoader::kNoObjectType) return;
  GOptions* options = globals_->GetOptions();
  // An object type already presented to the current player (nonzero flag) gets no hint again; a
  // level without an object, or a type with no help object, shows nothing.
  if (!options || options->GetCurrentPlayerState()->GetPresentedFlag(type) != 0) return;
  int cube = 0;
  int cell = 0;
  if (!GGameResources::GetHelpObject(type, cube, cell)) return;
  globals_->helpCubeKind = static_cast<int16_t>(cube);
  globals_->helpCellKind = static_cast<int16_t>(cell);
  // Unlike SetHelpObject, this sets the help index to the object type itself.
  globals_->helpIndex = static_cast<int16_t>(type);
  globals_->PostCommand("cmShowDialog", "hint_object_level.cfg");
}

bool GGlobalGameHost::IsKindShown(int32_t kind) const {
  GOptions* options = globals_ ? globals_->GetOptions() : nullptr;
  const int type = GGameResources::GetHelpIndex(kind, -1);
  // Only a positive presented flag counts as shown; a kind with no help index is never shown.
  return options && type >= 0 && options->GetCurrentPlayerState()->GetPresentedFlag(type) > 0;
}

WString GGlobalGameHost::Translate(const char* key) const {
  WDictionary* dictionary = globals_ ? globals_->GetDictionary() : nullptr;
  if (!dictionary || !key) return WString();
  const WString wanted(key);
  const WString text = dictionary->GetText(wanted);
  // When the dictionary answers with the key itself it has no text for it, so empty text is
  // returned.
  return text == wanted ? WString() : text;
}

GSoundManager* GGlobalGameHost::GetSoundManager() const { return globals_ ? globals_->GetSoundManager() : nullptr; }

GMusicManager* GGlobalGameHost::GetMusicManager() const { return globals_ ? globals_->GetMusicManager() : nullptr; }

void GGlobalGameHost::PlayMusicTrack(int track) {
  if (GMusicManager* music = GetMusicManager()) music->PlayTrack(track);
}

void GGlobalGameHost::PrepareLevelLoader(GLevelLoader* loader) {
  // The command-line level is handed over as UTF-8.
  if (loader && globals_) loader->SetCommandLineLevel(globals_->commandLineLevel.ToUTF8());
}

GParticleDepot* GGlobalGameHost::GetGameParticles() const { return globals_ ? globals_->GetGameParticles() : nullptr; }
GParticleDepot* GGlobalGameHost::GetInterfaceParticles() const {
  return globals_ ? globals_->GetInterfaceParticles() : nullptr;
}

void GGlobalGameHost::ReloadSoundTable() {
  // Re-initialises the sound manager from the fixed sound table with the current options and sound
  // bank.
  if (GSoundManager* sounds = GetSoundManager()) sounds->Init(globals_->GetOptions(), globals_->GetSoundBank(), kSoundTable);
}

bool GGlobalGameHost::ReloadStartUpOptions() {
  if (!globals_ || !globals_->LoadStartUpOptions()) return false;
  // The text particles are reloaded only after the start-up options have been read again.
  globals_->LoadTextParticles();
  return true;
}

void GGlobalGameHost::OnGameDestroyed(GGame* game) {
  // Only the game the globals hold as running is unhooked; any other game is ignored.
  if (!globals_ || globals_->GetGame() != game) return;
  globals_->SetGame(nullptr, nullptr);
  // The resources must not keep the level loader of a game that is gone.
  GGameResources* resources = GGameResources::Instance();
  // The loaders are compared before anything changes; on a match the resources are re-initialised
  // with no loader, keeping their other parts.
  if (resources->GetLevelLoader() == game->GetLevelLoader())
    resources->Init(resources->GetFramework(), resources->GetLibrary(), nullptr, resources->GetSoundManager(),
                    resources->GetOptions());
}
