#pragma once
// Player options and the profiles of up to ten players. The whole block is
// saved as numbered file 0 in the profile folder; its byte layout is fixed, so
// it is written and read field by field (little-endian), never as raw memory.
#include <cstdint>
#include <string>

#include "app/FileUtils.h"
#include "app/WString.h"

// One player's state: the options, the game's progress counters and which
// help objects were already shown.
struct GPlayerState {
  static constexpr uint32_t kSize = 656;
  static constexpr int kProgressWords = 147;
  static constexpr int kPresentedFlags = 20;
  // Words of the progress block the game names.
  static constexpr int kProgressScore = 130;
  static constexpr int kProgressLives = 133;

  uint8_t soundOn = 0;
  uint8_t musicOn = 0;
  int32_t musicVolume = 0;  // 0..10000; the music plays only while it is not 0
  int32_t soundVolume = 0;  // 0..10000
  uint8_t reserved12 = 0;
  uint8_t reserved13 = 0;
  int32_t reserved16[6] = {};
  int32_t fullScreen = 0;  // only the low byte counts
  int32_t progress[kProgressWords] = {};
  int32_t autoHelp = 0;
  uint8_t presented[kPresentedFlags] = {};

  // The option defaults; the lives word of the progress block becomes 3, the
  // rest of the progress block is left alone.
  void SetDefaults();
  // Options, automatic help and presented flags; not the progress block.
  void CopyOptions(const GPlayerState& from);
  void SetPresentedFlag(int index, uint8_t value);
  // The flag byte, or -1 outside 0..19.
  int GetPresentedFlag(int index) const;
  bool IsFullScreen() const { return (fullScreen & 0xFF) != 0; }

  void Write(uint8_t* out) const;   // kSize bytes
  void Read(const uint8_t* in);     // kSize bytes
};

struct GProfile {
  static constexpr uint32_t kSize = 748;
  static constexpr int kNameChars = 15;
  static constexpr int kModes = 3;       // normal, relax, timed
  static constexpr int kMaxLevels = 150;

  char16_t name[kNameChars + 1] = {};
  GPlayerState state;
  int32_t number = -1;
  int32_t currentLevel[kModes] = {};
  int32_t reserved[kModes] = {};
  int32_t lastScore = 0;
  int32_t gameMode = 0;
  int32_t highestLevel[kModes] = {-1, -1, -1};
  int32_t stageIntro[kModes] = {};

  GProfile();
  // Everything but the player state back to an unused profile.
  void Reset();
  // False for a level outside 0..149 or a game mode outside 0..2.
  bool SetCurrentLevel(int level);
  // Raises the highest level of the current game mode; -1 resets it (false).
  bool UpdateReachedLevel(int level);
  void SetStageIntroFlag(int mode);
  void ClearStageIntroFlag(int mode);
  bool IsStageIntroPending(int mode) const;
  // The characters up to the first zero, at most 15.
  WString GetName() const;
  // The first 15 characters, the rest of the field zero.
  void SetName(const WString& text);

  void Write(uint8_t* out) const;
  void Read(const uint8_t* in);
};

class GOptions {
 public:
  static constexpr uint32_t kFileSize = 8160;
  static constexpr int kFileNumber = 0;
  static constexpr int kMaxProfiles = 10;

  GOptions();
  GOptions(const GOptions&) = delete;
  GOptions& operator=(const GOptions&) = delete;

  void SetDefaults();
  // Creates the folder when missing and writes the whole block as file 0.
  bool Save(const char* folder);
  // Reads file 0 over the block. A missing or empty file leaves the block as it
  // was; a short or long one is taken as far as it goes (the reader warns).
  // Fields the game cannot have written are set back to their defaults by
  // RepairImage and the rest is loaded; the damaged file is kept beside as
  // ".bad" and told. Only a file that holds no player behind a count out of
  // range, or cut before the count, is refused; the block then stays as it was.
  bool Load(const char* folder);
  // Mends a file image (kFileSize bytes, of which the file gave length; the
  // rest reads as zeros) in place: each field out of the range the game writes
  // (current player, names, player numbers, game modes, levels, flags,
  // volumes, switches) takes its default; a name that is missing or repeats an
  // earlier player's becomes "Player N", unused by any player. A count that is
  // lost, out of range, or does not match the records is mended to the players
  // the records hold: the records within a count in range that are neither
  // empty nor free (numbered -1, or a cleared record but for a number no
  // player is given, outside 1 to kMaxProfiles), and every whole record past
  // it with a player's number (1 or more) and a name the game could have
  // written that no earlier record names; the current player follows its
  // record.
  static BinFileVerdict RepairImage(uint8_t* in, uint32_t length = kFileSize);
  // What is wrong with a file image, empty when nothing is: what RepairImage
  // would reset or why it would refuse the image.
  static std::string CheckImage(const uint8_t* in);

  GProfile* GetActiveProfile();
  int GetActiveProfileIndex() const { return current_; }
  GPlayerState* GetCurrentPlayerState();
  GPlayerState* GetOptionsState() { return &options_; }
  GProfile* GetProfile(int index);
  int GetProfileCount() const { return count_; }
  bool SelectProfile(int index);
  bool AddProfile(const WString& name);
  // Moves the later profiles down; the record left free is cleared.
  bool DeleteProfile(int index);
  bool HasProfileName(const WString& name) const;

  const GOptions* GetOwner() const { return owner_; }
  int32_t GetTimedTimeLeft() const { return timedTimeLeft_; }
  void SetTimedTimeLeft(int32_t ms) { timedTimeLeft_ = ms; }
  int32_t GetSetWord() const { return setWord_; }

  // The file image: kFileSize bytes.
  void Write(uint8_t* out) const;
  // Takes a file image; the owner word becomes this block's own address and
  // the records past the count become unused.
  void Read(const uint8_t* in);

 private:
  GProfile profiles_[kMaxProfiles];
  int32_t count_ = 0;
  int32_t current_ = -1;
  const GOptions* owner_ = nullptr;
  int32_t reserved_ = 0;
  int32_t setWord_ = 0;
  int32_t timedTimeLeft_ = 0;
  GPlayerState options_;
};
