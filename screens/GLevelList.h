#pragma once
// The campaign's level list: which stage of the map each of at most 150
// levels belongs to, read from the "AreStageLevel" column of the level list.
#include <cstdint>
#include <string>

class OLogFile;

struct GLevelListRecord {
  int32_t reserved = -1;
  int32_t stage = -1;       // 0..14, -1 when the level has none
  int32_t levelIndex = -1;  // the row number in the list
  int32_t done = 0;
};

class GLevelList {
 public:
  static constexpr int kMaxLevels = 150;
  static constexpr int kMaxStages = 15;
  static constexpr const char* kFileName = "LEVELS/levellist.csv";

  // Reads the list; the result is the file's load result. Records beyond the
  // file's rows keep their values. A stage mark that no number starts, or
  // with text after its number, is logged when a log is given; rows left
  // without a stage are told in one alert naming the file and their lines.
  bool Load(OLogFile* log = nullptr);

  // -1 when no record has that stage.
  int GetFirstLevelOfStage(int stage) const;
  // The length of the first unbroken run of records of that stage.
  int GetStageLevelCount(int stage) const;
  // -1 outside 0..149.
  int GetStageOfLevel(int level) const;
  // Null outside 0..149.
  GLevelListRecord* GetRecord(int level);
  int GetLastRow() const { return lastRow_; }
  // Whether the last load met a line with no valid stage.
  bool IsDamaged() const { return damaged_; }
  // Why the last load failed, naming the file and the line; empty after a good one.
  const std::string& GetLoadError() const { return loadError_; }

 private:
  GLevelListRecord records_[kMaxLevels];
  int32_t lastRow_ = 0;
  bool damaged_ = false;
  std::string loadError_;
};
