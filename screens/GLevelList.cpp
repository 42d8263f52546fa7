#include "screens/GLevelList.h"

#include "app/Alert.h"
#include "app/OCSVDataset.h"
#include "app/RangedNumbers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {
constexpr uint8_t kDataKey = 0xC5;

// "line 4", "lines 2 to 37", "lines 2, 5 to 9": rising line numbers in runs.
std::string LineRuns(const std::vector<int>& lines) {
  std::string out = lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size();) {
    size_t last = i;
    while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1) ++last;
    if (i > 0) out += ", ";
    out += std::to_string(lines[i]);
    if (last > i) out += " to " + std::to_string(lines[last]);
    i = last + 1;
  }
  return out;
}

}  // namespace

bool GLevelList::Load(OLogFile* log) {
  OCSVDataset csv;
  damaged_ = false;
  // A list broken off half-way would give the map a stage of half a level.
  csv.SetWholeRowsOnly(true);
  const bool ok = csv.Load(kFileName, kDataKey);
  loadError_ = csv.GetLoadError();
  if (!ok) return false;
  int stage = -1;
  int i = 0;
  std::vector<int> damagedLines;
  for (OBaseDataset* row = csv.GetFirstChild(nullptr); row && i < kMaxLevels;
       row = csv.GetNextChild(row, nullptr), ++i) {
    // 1 or more starts a stage; -1, the column's default, and the rest do not.
    if (GetRangedI(csv, kFileName, "AreStageLevel", -1, INT32_MIN, INT32_MAX, log) >= 1) ++stage;
    GLevelListRecord& record = records_[i];
    if (static_cast<unsigned>(stage) < static_cast<unsigned>(kMaxStages)) {
      record.stage = stage;
    } else {
      damagedLines.push_back(csv.GetRowLineNumber(static_cast<uint32_t>(i)));
      damaged_ = true;
    }
    record.reserved = 0;
    record.levelIndex = i;
    lastRow_ = i;
  }
  // A column damaged in many rows is told once.
  if (!damagedLines.empty())
    ShowAlert(std::string("Error: incorrect stage num!\n") + kFileName + ", " + LineRuns(damagedLines) + ".");
  return ok;
}

int GLevelList::GetFirstLevelOfStage(int stage) const {
  for (int i = 0; i < kMaxLevels; ++i)
    if (records_[i].stage == stage) return i;
  return -1;
}

int GLevelList::GetStageLevelCount(int stage) const {
  int count = 0;
  for (int i = 0; i < kMaxLevels; ++i) {
    if (records_[i].stage == stage)
      ++count;
    else if (count > 0)
      break;
  }
  return count;
}

int GLevelList::GetStageOfLevel(int level) const {
  if (static_cast<unsigned>(level) >= static_cast<unsigned>(kMaxLevels)) return -1;
  return records_[level].stage;
}

GLevelListRecord* GLevelList::GetRecord(int level) {
  if (static_cast<unsigned>(level) >= static_cast<unsigned>(kMaxLevels)) return nullptr;
  return &records_[level];
}
