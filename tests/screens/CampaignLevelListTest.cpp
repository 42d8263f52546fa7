#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/OLogFile.h"
#include "app/Scrambler.h"
#include "screens/GLevelList.h"
#include "tests/app/TempDir.h"

namespace {

class CampaignLevelList : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    SetAlertHook(nullptr);
  }
  // The list as the game ships it: scrambled from the data key.
  void WriteList(const std::vector<std::string>& stageColumn) {
    std::string text = "LevelName;LevelTime;AreStageLevel\r\n";
    for (size_t i = 0; i < stageColumn.size(); ++i)
      text += "level" + std::to_string(i) + ".map;300;" + stageColumn[i] + "\r\n";
    ScrambleBytes(text.data(), nullptr, static_cast<uint32_t>(text.size()), 0xC5);
    dir.Write("LEVELS/levellist.csv", text);
  }

  TempDir dir;
  std::filesystem::path cwd;
  std::vector<std::string> alerts;
  GLevelList list;
};

TEST_F(CampaignLevelList, RowsGroupIntoStages) {
  WriteList({"1", "0", "0", "1", "0"});
  ASSERT_TRUE(list.Load());
  EXPECT_TRUE(alerts.empty());
  const int stages[] = {0, 0, 0, 1, 1, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(stages[i], list.GetStageOfLevel(i)) << i;
  EXPECT_EQ(3, list.GetFirstLevelOfStage(1));
  EXPECT_EQ(3, list.GetStageLevelCount(0));
  EXPECT_EQ(2, list.GetStageLevelCount(1));
  EXPECT_EQ(-1, list.GetFirstLevelOfStage(2));
  EXPECT_EQ(0, list.GetStageLevelCount(2));
  EXPECT_EQ(4, list.GetLastRow());
  EXPECT_EQ(4, list.GetRecord(4)->levelIndex);
  EXPECT_EQ(0, list.GetRecord(4)->reserved);
  EXPECT_EQ(-1, list.GetRecord(5)->levelIndex);  // beyond the file: as constructed
  EXPECT_EQ(-1, list.GetRecord(5)->reserved);
}

TEST_F(CampaignLevelList, AStageCountsOnlyItsFirstRun) {
  // The first row has no stage start; an empty cell is no start either.
  WriteList({"0", "2", "", "1", "0"});
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(1u, alerts.size());
  EXPECT_EQ("Error: incorrect stage num!\nLEVELS/levellist.csv, line 2.", alerts.at(0));
  EXPECT_EQ(-1, list.GetStageOfLevel(0));
  EXPECT_EQ(0, list.GetRecord(0)->levelIndex);
  EXPECT_EQ(1, list.GetStageLevelCount(-1));  // the row without a stage, then unused records
  EXPECT_EQ(2, list.GetStageLevelCount(0));
  EXPECT_EQ(3, list.GetFirstLevelOfStage(1));
}

TEST_F(CampaignLevelList, AtMostFifteenStagesAndOneHundredFiftyLevels) {
  std::vector<std::string> rows(160, "1");
  WriteList(rows);
  ASSERT_TRUE(list.Load());
  // Levels 15 to 149 start stages 16 and later: told once.
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ("Error: incorrect stage num!\nLEVELS/levellist.csv, lines 17 to 151.", alerts[0]);
  EXPECT_EQ(14, list.GetStageOfLevel(14));
  EXPECT_EQ(-1, list.GetStageOfLevel(15));
  EXPECT_EQ(149, list.GetRecord(149)->levelIndex);
  EXPECT_EQ(149, list.GetLastRow());
}

// A stage column damaged in every row leaves every level without a stage:
// one alert names the file and the lines, and the log names each value.
TEST_F(CampaignLevelList, AColumnDamagedInEveryRowIsToldOnce) {
  std::vector<std::string> rows(36, "x");
  WriteList(rows);
  OLogFile log("stages.html");
  ASSERT_TRUE(list.Load(&log));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ("Error: incorrect stage num!\nLEVELS/levellist.csv, lines 2 to 37.", alerts[0]);
  EXPECT_TRUE(list.IsDamaged());
  EXPECT_EQ(-1, list.GetStageOfLevel(35));
  const std::string text = dir.Read("stages.html");
  EXPECT_NE(std::string::npos,
            text.find("LEVELS/levellist.csv: AreStageLevel = \"x\" does not start with a whole number; the default -1"))
      << text;
}

// The stage column as a designer writes it, read as the list's own reader
// (StrToInt) reads it: 1 or more starts a stage, -1 (the column's default),
// 0 and the rest do not; none of these is logged. Text after the number is
// logged with the file, the key and that text.
TEST_F(CampaignLevelList, StageMarksReadAsTheListReadsThem) {
  struct Case {
    const char* text;
    bool starts;
    const char* told;  // the log's words after "LEVELS/levellist.csv: ", or null for none
  };
  const Case cases[] = {
      {"1", true, nullptr},
      {"3", true, nullptr},
      {"2147483647", true, nullptr},
      {"-1", false, nullptr},
      {"0", false, nullptr},
      {"-7", false, nullptr},
      {"+2", true, nullptr},
      {"2 # a new stage", true, nullptr},
      {"1.0", true, "AreStageLevel = \"1.0\": \".0\" after the number 1 is not read"},
      {"1st", true, "AreStageLevel = \"1st\": \"st\" after the number 1 is not read"},
      {"99999999999", true, "AreStageLevel = 99999999999 is outside -2147483648 to 2147483647"},
      // StrToInt stops at a blank before the number: none starts the text.
      {" 1", false, "AreStageLevel = \" 1\" does not start with a whole number"},
      {"yes", false, "AreStageLevel = \"yes\" does not start with a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A first row that starts stage 0, then the row of the case.
    WriteList({"1", c.text});
    const std::string logName = std::string("stages") + std::to_string(&c - cases) + ".html";
    OLogFile log(logName.c_str());
    ASSERT_TRUE(list.Load(&log));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(c.starts ? 1 : 0, list.GetStageOfLevel(1));
    EXPECT_EQ(c.told ? 1u : 0u, log.GetErrorCount());
    if (c.told) {
      const std::string line = std::string("LEVELS/levellist.csv: ") + c.told;
      EXPECT_NE(std::string::npos, dir.Read(logName).find(line)) << line;
    }
  }
}

TEST_F(CampaignLevelList, MissingFileAndBadIndexes) {
  EXPECT_FALSE(list.Load());
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(-1, list.GetStageOfLevel(0));
  EXPECT_EQ(0, list.GetFirstLevelOfStage(-1));
  for (int level : {-1, 150, 1 << 30}) {
    EXPECT_EQ(-1, list.GetStageOfLevel(level)) << level;
    EXPECT_EQ(nullptr, list.GetRecord(level)) << level;
  }
}

// The sample campaign fills the map: three stages of four levels, then
// twelve of two, the last level of the last stage being the campaign's last.
TEST(CampaignLevelListSample, SampleDataFillsTheMapsFifteenStages) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(LD_BINARY_DIR "/data");
  GLevelList list;
  const bool loaded = list.Load();
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(loaded);
  for (int stage = 0; stage < 15; ++stage) {
    const int first = stage < 3 ? 4 * stage : 12 + 2 * (stage - 3);
    EXPECT_EQ(first, list.GetFirstLevelOfStage(stage)) << stage;
    EXPECT_EQ(stage < 3 ? 4 : 2, list.GetStageLevelCount(stage)) << stage;
  }
  EXPECT_EQ(35, list.GetLastRow());
  EXPECT_EQ(14, list.GetStageOfLevel(35));
  EXPECT_EQ(-1, list.GetStageOfLevel(36));
}

}  // namespace
