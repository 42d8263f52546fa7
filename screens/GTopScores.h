#pragma once
// The best results of each game mode: ten entries per mode, each a player
// name and a score, kept in descending order. Saved as numbered file 9999 in
// the profile folder, field by field in its fixed little-endian layout.
#include <cstdint>
#include <string>

#include "app/FileUtils.h"
#include "app/WString.h"

class GTopScoreEntry {
 public:
  static constexpr uint32_t kSize = 36;
  static constexpr int kNameChars = 15;

  // The characters up to the first zero, at most 15.
  WString GetName() const;
  // Stores at most 15 characters; the rest of the field is zero.
  void SetName(const WString& text);
  uint32_t GetScore() const { return score_; }
  void SetScore(uint32_t score) { score_ = score; }
  bool IsEmpty() const { return score_ == 0; }
  void Clear();

  void Write(uint8_t* out) const;  // kSize bytes
  void Read(const uint8_t* in);

 private:
  char16_t name_[kNameChars] = {};
  uint32_t score_ = 0;  // 0 marks an empty entry
};

class GTopScores {
 public:
  static constexpr uint32_t kFileSize = 1080;
  static constexpr int kFileNumber = 9999;
  static constexpr int kModes = 3;
  static constexpr int kRanks = 10;

  GTopScores() = default;

  // A missing or empty file leaves the table as it was; an empty one, once
  // told, is replaced by the table. Damaged entries are mended by RepairImage
  // and the rest is loaded; the damaged file is kept beside as ".bad" and told.
  bool Load(const char* folder);
  // Mends a file image (kFileSize bytes) in place: a name is cut at a control
  // character and cleared past its end, padding is zeroed, and a mode whose
  // scores are out of order is sorted.
  static BinFileVerdict RepairImage(uint8_t* in);
  // What is wrong with a file image, empty when nothing is: what RepairImage
  // would mend.
  static std::string CheckImage(const uint8_t* in);
  bool Save(const char* folder) const;

  // Null for a mode outside 0..2 or a rank outside 0..9.
  GTopScoreEntry* GetEntry(int mode, int rank);
  const GTopScoreEntry* GetEntry(int mode, int rank) const;

  // Offers a result to the mode's table; true when it was taken.
  bool AddResult(int mode, uint32_t score, const WString& name);
  // Sorts the mode's entries by descending score; equal scores keep their order.
  void Reorder(int mode);

  void Write(uint8_t* out) const;  // kFileSize bytes
  void Read(const uint8_t* in);

 private:
  GTopScoreEntry entries_[kModes][kRanks];
};
