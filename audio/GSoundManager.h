#pragma once
// Named game and menu events played as sound effects: a table binds each
// event to one or more sounds, a volume range and a frequency range, and each
// play picks a variant, a volume and a frequency at random.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/OVArrayEx.h"
#include "audio/OWordArray.h"

class GOptions;
class OCSVDataset;
class OSoundBank;

struct GSoundEntry {
  int32_t eventId = 0;
  OWordArray variants;  // bank ids
  int16_t soundCount = 0;
  float volumeMin = 0.0f;
  float volumeMax = 0.0f;
  float freqMin = 0.0f;
  float freqMax = 0.0f;
};

class GSoundManager {
 public:
  static constexpr int kEventCount = 49;

  GSoundManager();
  ~GSoundManager();
  GSoundManager(const GSoundManager&) = delete;
  GSoundManager& operator=(const GSoundManager&) = delete;

  // 0 when any argument is null; else the result of LoadSounds.
  int Init(GOptions* options, OSoundBank* bank, const char* path);
  // Rebuilds the entries from the scrambled table and loads every sound it
  // names into the bank; 1 when the file had at least one row.
  int LoadSounds(const char* path);
  // The same over the bytes of a scrambled table in memory.
  int LoadSoundsFromMemory(const char* data, size_t size);
  // The event number of an alias, -1 when unknown.
  static int GetEventId(const char* alias);
  // 1 when a sound was started.
  int PlaySound(uint32_t eventId);
  // The bank id of a random variant of the event, -1 when none.
  int GetSoundIndex(uint32_t eventId);
  // Asks the bank about a bank id (not an event number).
  int IsPlaying(int bankId) const;
  void SetEnabled(int value);
  int IsEnabled() const { return enabled_; }

  // Files the loading or playing could not use, one line each for the owner's
  // log (the tables load before the log exists); taking them empties the list.
  std::vector<std::string> TakeProblems() { return std::exchange(problems_, {}); }

  uint32_t GetRandomState() const { return random_; }
  void SetRandomState(uint32_t state) { random_ = state; }
  uint32_t GetEntryCount() const { return entries_.GetCount(); }
  const GSoundEntry* GetEntry(uint32_t index) const { return index < entries_.GetCount() ? entries_[index] : nullptr; }

 private:
  void FreeEntries();
  // table: the file's name for the problem lines.
  int BuildEntries(OCSVDataset& csv, const char* table);
  // The first entry of the event with at least one variant.
  const GSoundEntry* FindPlayable(uint32_t eventId) const;
  int NextRandom();

  OSoundBank* bank_ = nullptr;
  GOptions* options_ = nullptr;
  OVArrayEx<GSoundEntry*> entries_;
  int32_t enabled_ = 1;
  uint32_t random_ = 0;
  std::vector<std::string> problems_;
};
