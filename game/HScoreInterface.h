#pragma once
// The binding to an optional online score service, an outside library whose
// entry points are looked up by name. Without the library the binding stays
// unresolved and every operation does nothing.
#include <cstdint>

#include "app/WString.h"

class HScoreInterface {
 public:
  static constexpr int kEntryCount = 23;
  static const char* const kEntryNames[kEntryCount];
  enum State : int16_t { kNone = 0, kGameOpen = 1, kLevelAnnounced = 2, kLevelRunning = 3 };

  // The single binding, made on first use.
  static HScoreInterface& Instance();

  HScoreInterface() = default;
  HScoreInterface(const HScoreInterface&) = delete;
  HScoreInterface& operator=(const HScoreInterface&) = delete;
  ~HScoreInterface() { Release(); }

  // 1 when every entry point is found in the module.
  int Resolve();
  // Takes a loaded library (released with the binding) and resolves it; the
  // game itself loads none.
  int AttachModule(void* module);
  void Release();
  void StartGame(const WString* playerName);
  void StartLevel(const WString* name, int32_t mode);
  void RunLevel(int32_t level);
  void AddScore(int32_t points);
  void EndGame(int32_t save);
  void Close();
  int32_t Send();
  uint8_t SendLookIsPresent();
  int32_t Look();
  uint8_t GameLoad(int32_t value);

  int16_t GetState() const { return state_; }
  int32_t IsResolved() const { return resolved_; }

 private:
  void* Entry(int index) const { return entries_[index]; }

  int16_t state_ = kNone;
  WString* name_ = nullptr;
  int32_t mode_ = 0;
  int32_t pendingScore_ = 0;
  int32_t resolved_ = 0;
  [[maybe_unused]] int32_t spare_ = 1;
  void* module_ = nullptr;
  void* entries_[kEntryCount] = {};
};
