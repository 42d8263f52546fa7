#include "screens/GLevelList.h"

#include "app/Alert.h"
#include "app/OCSVDataset.h"
#include "app/RangedNumbers.h"

namespace {
constexpr uint8_t kDataKey = 0xC5;
}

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
  for (OBaseDataset* row = csv.GetFirstChild(nullptr); row && i < kMaxLevels;
       row = csv.GetNextChild(row, nullptr), ++i) {
    // 1 or more starts a stage; a number past 32 bits is no stage mark.
    if (GetRangedI(csv, kFileName, "AreStageLevel", -1, INT32_MIN, INT32_MAX, log) >= 1) ++stage;
    GLevelListRecord& record = records_[i];
    if (static_cast<unsigned>(stage) < static_cast<unsigned>(kMaxStages))
      record.stage = stage;
    else {
      ShowAlert("Error: incorrect stage num!");
      damaged_ = true;
    }
    record.reserved = 0;
    record.levelIndex = i;
    lastRow_ = i;
  }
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
