/*
 * Drives an optional outside score library through entry points looked up by name, with a small
 * state machine (none, game open, level announced, level running) so calls reach the library only
 * in the order it accepts. Resolve fills the entry table from the attached module; every operation
 * then checks resolved_ and the state before casting an entry to its calling form. StartGame opens
 * a game, StartLevel announces a level, RunLevel starts it, AddScore counts only while a level
 * runs, and EndGame and Close step back to the open and closed states.
 */
#include "game/HScoreInterface.h"

#include <dlfcn.h>

#include <string>


namespace {

// Indices into entries_: their order must match kEntryNames, since Resolve fills entry i from name
// i.
enum : int {
  kInit, kFInit, kSendLookIsPresent, kSend, kLook, kClear, kHScoreNumbGet, kComplNumbGet, kValGet, kNameGet,
  kNameSet, kLastNameGet, kGameNew3, kLvlNew, kGameLifesGet, kGameLifesAdd, kGameScoreAdd, kGameLifesSet,
  kGameScoreSet, kGameScoreGet, kGameSave, kGameLoad, kGameEndOk,
};

// The library's calling forms, as far as this game uses them.
using InitFn = int (*)(int, int, const char*);
using VoidFn = int (*)();
using IntFn = int (*)(int);
using NameSetFn = int (*)(int, int, const char*);
using GameNewFn = int (*)(const char*, int, int);
using LoadFn = int (*)(int, int);

// A name in the game's 8-bit code page; the conversion cannot fail here.
std::string Narrow(const WString* name) { return name ? std::string(name->GetChars()) : std::string(); }

}  // namespace

const char* const HScoreInterface::kEntryNames[kEntryCount] = {
    "QvxScoreInit",         "QvxScoreFInit",        "QvxScoreSendLookIsPresent", "QvxScoreSend",
    "QvxScoreLook",         "QvxScoreClear",        "QvxScoreHScoreNumbGet",     "QvxScoreComplNumbGet",
    "QvxScoreValGet",       "QvxScoreNameGet",      "QvxScoreNameSet",           "QvxScoreLastNameGet",
    "QvxScoreGameNew3",     "QvxScoreLvlNew",       "QvxScoreGameLifesGet",      "QvxScoreGameLifesAdd",
    "QvxScoreGameScoreAdd", "QvxScoreGameLifesSet", "QvxScoreGameScoreSet",      "QvxScoreGameScoreGet",
    "QvxScoreGameSave",     "QvxScoreGameLoad",     "QvxScoreGameEndOk",
};

HScoreInterface& HScoreInterface::Instance() {
  // Nothing loads the service's library, so there is no module to resolve.
  static HScoreInterface binding;
  return binding;
}

int HScoreInterface::Resolve() {
  // resolved_ drops to 0 first, so a lookup failing partway leaves the binding unusable even
  // though earlier entries stay filled.
  resolved_ = 0;
  if (module_ == nullptr) return 0;
  for (int i = 0; i < kEntryCount; ++i) {
    entries_[i] = dlsym(module_, kEntryNames[i]);
    if (entries_[i] == nullptr) return 0;
  }
  resolved_ = 1;
  return 1;
}

int HScoreInterface::AttachModule(void* module) {
  // A different handle replaces the held one, which is closed first; the same handle is only
  // resolved again, and a null one leaves the binding unresolved.
  if (module_ && module_ != module) dlclose(module_);
  module_ = module;
  return Resolve();
}

void HScoreInterface::Release() {
  delete name_;
  name_ = nullptr;
  if (module_) dlclose(module_);
  module_ = nullptr;
  resolved_ = 0;
}

void HScoreInterface::StartGame(const WString* playerName) {
  if (!resolved_ || state_ != kNone) return;
  state_ = kGameOpen;
  const std::string name = Narrow(playerName);
  // A null player name reaches the library as a null pointer, not as the empty string Narrow would
  // give.
  reinterpret_cast<InitFn>(Entry(kInit))(1, 3, playerName ? name.c_str() : nullptr);
}

void HScoreInterface::StartLevel(const WString* name, int32_t mode) {
  if (!resolved_) return;
  // Without a name the stored one is reused: a closed state ignores the call, and an announced or
  // running level is first ended unsaved, leaving the game open.
  if (name == nullptr) {
    if (state_ == kNone) return;
    if (state_ == kLevelAnnounced || state_ == kLevelRunning) EndGame(0);
  }
  mode_ = mode;
  // mode_ is kept even outside 0 to 2, but such a mode announces nothing.
  if (mode < 0 || mode > 2) return;
  if (name) {
    // The name may be the stored one (a level run from the open game): copy
    // before letting the old one go.
    WString* copy = new WString(*name);
    delete name_;
    name_ = copy;
  }
  state_ = kLevelAnnounced;
  reinterpret_cast<GameNewFn>(Entry(kGameNew3))("LanternDusk", 1, mode);
}

void HScoreInterface::RunLevel(int32_t level) {
  if (!resolved_ || state_ == kNone) return;
  // From an open game the level is announced first with the stored name and mode; an announced or
  // running level is started directly.
  const bool fromOpen = state_ == kGameOpen;
  if (fromOpen) StartLevel(name_, mode_);
  state_ = kLevelRunning;
  reinterpret_cast<IntFn>(Entry(kLvlNew))(level);
  if (fromOpen && pendingScore_ > 0) {
    reinterpret_cast<IntFn>(Entry(kGameScoreAdd))(pendingScore_);
    pendingScore_ = 0;
  }
}

void HScoreInterface::AddScore(int32_t points) {
  // Points outside a running level are dropped, not queued.
  if (resolved_ && state_ == kLevelRunning) reinterpret_cast<IntFn>(Entry(kGameScoreAdd))(points);
}

void HScoreInterface::EndGame(int32_t save) {
  if (!resolved_ || state_ == kNone || state_ == kGameOpen) return;
  state_ = kGameOpen;
  if (!save) return;
  // The library's result is the record id to name; -1 or no stored name skips naming and saving.
  const int id = reinterpret_cast<VoidFn>(Entry(kGameEndOk))();
  if (id == -1 || name_ == nullptr) return;
  const std::string name = Narrow(name_);
  reinterpret_cast<NameSetFn>(Entry(kNameSet))(id, 0, name.c_str());
  reinterpret_cast<IntFn>(Entry(kGameSave))(0);
}

void HScoreInterface::Close() {
  // Any level still open is ended unsaved before the library is shut down.
  if (!resolved_ || state_ == kNone) return;
  if (state_ == kLevelAnnounced || state_ == kLevelRunning) EndGame(0);
  state_ = kNone;
  reinterpret_cast<VoidFn>(Entry(kFInit))();
}

// Unresolved, these return 0 without calling the library; the uint8_t forms keep only the low byte
// of its int.
int32_t HScoreInterface::Send() { return resolved_ ? reinterpret_cast<VoidFn>(Entry(kSend))() : 0; }

uint8_t HScoreInterface::SendLookIsPresent() {
  return resolved_ ? static_cast<uint8_t>(reinterpret_cast<VoidFn>(Entry(kSendLookIsPresent))()) : 0;
}

int32_t HScoreInterface::Look() { return resolved_ ? reinterpret_cast<VoidFn>(Entry(kLook))() : 0; }

uint8_t HScoreInterface::GameLoad(int32_t value) {
  return resolved_ ? static_cast<uint8_t>(reinterpret_cast<LoadFn>(Entry(kGameLoad))(value, 0)) : 0;
}
