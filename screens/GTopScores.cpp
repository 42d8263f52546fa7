/*
 * Holds three modes of ten entries and moves them to and from the 1080-byte file image, mode by
 * mode and rank by rank. Load reads the file through LoadBinFile with RepairImage as its mender,
 * and CheckImage runs that mender on a copy. AddResult fills an empty slot or replaces the lowest
 * score, then Reorder restores descending order, so the table stays sorted after each taken
 * result.
 */
#include "screens/GTopScores.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "app/FileUtils.h"
#include "screens/ByteRecord.h"

namespace {
// The name takes 15 characters of 2 bytes, which is bytes 0 to 29. A 16-bit padding slot follows
// at byte 30, so the score starts at 32 and ends at 36.
constexpr uint32_t kScoreOffset = 32;
static_assert(GTopScores::kModes * GTopScores::kRanks * GTopScoreEntry::kSize == GTopScores::kFileSize);

// The unsigned cast turns a negative mode into a huge value, so one comparison rejects both ends.
bool ValidMode(int mode) { return static_cast<unsigned>(mode) < static_cast<unsigned>(GTopScores::kModes); }
}  // namespace

WString GTopScoreEntry::GetName() const {
  WString text;
  // The scan stops at 15 characters, because a full field holds no terminating zero.
  for (int i = 0; i < kNameChars && name_[i]; ++i) text += name_[i];
  return text;
}

void GTopScoreEntry::SetName(const WString& text) {
  std::fill(std::begin(name_), std::end(name_), u'\0');
  const int n = std::min(text.GetLength(), kNameChars);
  for (int i = 0; i < n; ++i) name_[i] = text[i];
}

void GTopScoreEntry::Clear() {
  std::fill(std::begin(name_), std::end(name_), u'\0');
  score_ = 0;
}

void GTopScoreEntry::Write(uint8_t* out) const {
  // Zeroing first leaves the padding at bytes 30 and 31 zero, which RepairImage checks on load.
  std::memset(out, 0, kSize);
  for (int i = 0; i < kNameChars; ++i) bytes::PutU16(out + 2 * i, name_[i]);
  bytes::PutU32(out + kScoreOffset, score_);
}

void GTopScoreEntry::Read(const uint8_t* in) {
  for (int i = 0; i < kNameChars; ++i) name_[i] = bytes::GetU16(in + 2 * i);
  score_ = bytes::GetU32(in + kScoreOffset);
}

bool GTopScores::Load(const char* folder) {
  std::vector<uint8_t> image(kFileSize);
  const bool ok = LoadBinFile(kFileNumber, image.data(), kFileSize, folder,
                              [](uint8_t* in, uint32_t) { return RepairImage(in); });
  if (ok) Read(image.data());
  // An empty file holds nothing to keep: once told, the table takes its place,
  // so that the next start does not tell it again.
  if (!ok && IsEmptyBinFile(kFileNumber, folder)) Save(folder);
  return ok;
}

BinFileVerdict GTopScores::RepairImage(uint8_t* in) {
  std::vector<const char*> reset;
  // Each message is kept once, compared by pointer, in the order first met.
  const auto note = [&reset](const char* what) {
    if (std::find(reset.begin(), reset.end(), what) == reset.end()) reset.push_back(what);
  };
  for (int m = 0; m < kModes; ++m) {
    bool ordered = true;
    for (int r = 0; r < kRanks; ++r) {
      uint8_t* entry = in + (m * kRanks + r) * GTopScoreEntry::kSize;
      if (const char* problem = bytes::NameFieldProblem(entry, GTopScoreEntry::kNameChars, false)) {
        note(problem);
        // A control character ends the name; nothing may follow its end.
        int end = 0;
        while (end < GTopScoreEntry::kNameChars && bytes::GetU16(entry + 2 * end) >= 0x20) ++end;
        for (int i = end; i < GTopScoreEntry::kNameChars; ++i) bytes::PutU16(entry + 2 * i, u'\0');
      }
      if (bytes::GetU16(entry + 2 * GTopScoreEntry::kNameChars)) {
        bytes::PutU16(entry + 2 * GTopScoreEntry::kNameChars, u'\0');
        note("an entry's padding is not zero");
      }
      // Each score is compared with the one above it. A score of 50 under a score of 40 marks the
      // mode as unsorted.
      if (r > 0 && bytes::GetU32(entry + kScoreOffset) > bytes::GetU32(entry - GTopScoreEntry::kSize + kScoreOffset))
        ordered = false;
    }
    if (ordered) continue;
    // Sorting keeps every result; only their places were wrong.
    GTopScores table;
    table.Read(in);
    table.Reorder(m);
    table.Write(in);
    note("the scores are out of order");
  }
  BinFileVerdict verdict;
  // The messages are joined with "; ". When nothing was mended the reset text stays empty.
  for (const char* what : reset) verdict.reset += (verdict.reset.empty() ? "" : "; ") + std::string(what);
  return verdict;
}

std::string GTopScores::CheckImage(const uint8_t* in) {
  // Works on a copy, so the caller's image is left unchanged.
  std::vector<uint8_t> copy(in, in + kFileSize);
  return RepairImage(copy.data()).reset;
}

bool GTopScores::Save(const char* folder) const {
  std::vector<uint8_t> image(kFileSize);
  Write(image.data());
  return SaveBinFile(kFileNumber, image.data(), kFileSize, folder);
}

GTopScoreEntry* GTopScores::GetEntry(int mode, int rank) {
  if (!ValidMode(mode) || static_cast<unsigned>(rank) >= static_cast<unsigned>(kRanks)) return nullptr;
  return &entries_[mode][rank];
}

const GTopScoreEntry* GTopScores::GetEntry(int mode, int rank) const {
  // Reuses the non-const overload, which only looks the entry up.
  return const_cast<GTopScores*>(this)->GetEntry(mode, rank);
}

bool GTopScores::AddResult(int mode, uint32_t score, const WString& name) {
  if (!ValidMode(mode)) return false;
  GTopScoreEntry fresh;
  fresh.SetName(name);
  fresh.SetScore(score);
  GTopScoreEntry* row = entries_[mode];
  int slot = -1;
  for (int r = 0; r < kRanks && slot < 0; ++r)
    if (row[r].IsEmpty()) slot = r;
  if (slot < 0) {
    bool beats = false;
    // A full row takes the result only when it strictly beats some score, so a tie with the lowest
    // score is refused.
    for (int r = 0; r < kRanks && !beats; ++r) beats = row[r].GetScore() < score;
    if (!beats) return false;
    // The lowest result leaves (the last of equal lowest ones), never a better one.
    slot = 0;
    for (int r = 1; r < kRanks; ++r)
      if (row[r].GetScore() <= row[slot].GetScore()) slot = r;
  }
  // A result with score 0 is stored like an empty entry, so the next result may overwrite it.
  row[slot] = fresh;
  Reorder(mode);
  return true;
}

void GTopScores::Reorder(int mode) {
  if (!ValidMode(mode)) return;
  GTopScoreEntry* row = entries_[mode];
  // When a pair is out of order, the larger score is swapped up past every smaller one above it.
  // Strict comparisons never swap equal scores. For 50, 70, 60: i=0 gives 70, 50, 60, and i=1
  // gives 70, 60, 50.
  for (int i = 0; i + 1 < kRanks; ++i) {
    if (row[i].GetScore() >= row[i + 1].GetScore()) continue;
    std::swap(row[i], row[i + 1]);
    for (int j = i; j >= 1 && row[j].GetScore() > row[j - 1].GetScore(); --j) std::swap(row[j], row[j - 1]);
  }
}

void GTopScores::Write(uint8_t* out) const {
  // The layout is mode-major: mode m, rank r starts at (m×10+r)×36, so mode 1, rank 2 starts at
  // byte 432.
  for (int m = 0; m < kModes; ++m)
    for (int r = 0; r < kRanks; ++r) entries_[m][r].Write(out + (m * kRanks + r) * GTopScoreEntry::kSize);
}

void GTopScores::Read(const uint8_t* in) {
  for (int m = 0; m < kModes; ++m)
    for (int r = 0; r < kRanks; ++r) entries_[m][r].Read(in + (m * kRanks + r) * GTopScoreEntry::kSize);
}
