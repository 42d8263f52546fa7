/*
 * Tests of the top-score table: three modes (0 to 2) of ten ranked results each, kept best first,
 * where a new result must beat the lowest to enter a full mode and ties go below earlier results.
 * Entries write to a fixed byte image, with the name in 16-bit units and then a little-endian
 * score. Save scrambles that image into file 9999 of a folder, and Load reads it back. Load
 * returns false without an alert for a missing file and with one alert for an empty one; a damaged
 * file gets one alert, a ".bad" copy and a mended rewrite. The fixture gathers alert texts through
 * the alert hook so tests can count them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/FileUtils.h"
#include "app/Scrambler.h"
#include "screens/GTopScores.h"
#include "tests/app/TempDir.h"

namespace {

class TopScoreTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook's lambda holds this fixture, so TearDown clears it; otherwise a later alert would
    // write into a destroyed vector.
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
  }
  void TearDown() override { SetAlertHook(nullptr); }

  // Reads every rank of one mode, best first. The mode must be valid: GetEntry gives null outside
  // 0 to 2, and this dereferences it.
  std::vector<uint32_t> Scores(int mode) const {
    std::vector<uint32_t> scores;
    for (int r = 0; r < GTopScores::kRanks; ++r) scores.push_back(table.GetEntry(mode, r)->GetScore());
    return scores;
  }
  // Adds the scores in order, naming them "A", "B" and so on by position, so a test can tell by
  // name where each result went. A failing add ends only this helper.
  void Fill(int mode, const std::vector<uint32_t>& scores) {
    for (size_t i = 0; i < scores.size(); ++i)
      ASSERT_TRUE(table.AddResult(mode, scores[i], WString(static_cast<char16_t>(u'A' + i))));
  }

  TempDir dir;
  GTopScores table;
  std::vector<std::string> alerts;
};

TEST_F(TopScoreTable, ResultsIntoAnEmptyModeAreSorted) {
  // Entered as 50 "A", 70 "B", 60 "C"; read back as 70 "B", 60 "C", 50 "A", with the seven other
  // ranks at 0.
  Fill(1, {50, 70, 60});
  EXPECT_EQ((std::vector<uint32_t>{70, 60, 50, 0, 0, 0, 0, 0, 0, 0}), Scores(1));
  EXPECT_EQ(WString(u"B"), table.GetEntry(1, 0)->GetName());
  EXPECT_EQ(WString(u"C"), table.GetEntry(1, 1)->GetName());
  EXPECT_EQ(0u, table.GetEntry(0, 0)->GetScore());  // other modes untouched
  EXPECT_EQ(0u, table.GetEntry(2, 0)->GetScore());
}

TEST_F(TopScoreTable, EqualScoresKeepTheEarlierResultAbove) {
  ASSERT_TRUE(table.AddResult(0, 150, u"first"));
  ASSERT_TRUE(table.AddResult(0, 150, u"second"));
  EXPECT_EQ(WString(u"first"), table.GetEntry(0, 0)->GetName());
  EXPECT_EQ(WString(u"second"), table.GetEntry(0, 1)->GetName());
}

TEST_F(TopScoreTable, FullModeDropsItsLowestResult) {
  const std::vector<uint32_t> full = {200, 180, 160, 140, 120, 80, 60, 40, 20, 10};
  Fill(2, full);
  // The full mode's lowest is 10, so a result of 10 does not beat it and is refused like 3,
  // leaving the mode as it was.
  EXPECT_FALSE(table.AddResult(2, 10, u"low"));
  EXPECT_FALSE(table.AddResult(2, 3, u"lower"));
  EXPECT_EQ(full, Scores(2));
  // 190 enters at rank 1 below 200, pushing 180 and the rest down one, and the 10 at rank 9 falls
  // out.
  ASSERT_TRUE(table.AddResult(2, 190, u"new"));
  EXPECT_EQ((std::vector<uint32_t>{200, 190, 180, 160, 140, 120, 80, 60, 40, 20}), Scores(2));
  EXPECT_EQ(WString(u"new"), table.GetEntry(2, 1)->GetName());
  EXPECT_EQ(WString(u"B"), table.GetEntry(2, 2)->GetName());  // the 180 is kept
  // A tie with the best does not pass it.
  ASSERT_TRUE(table.AddResult(2, 200, u"tie"));
  EXPECT_EQ(WString(u"A"), table.GetEntry(2, 0)->GetName());
  EXPECT_EQ(WString(u"tie"), table.GetEntry(2, 1)->GetName());
}

TEST_F(TopScoreTable, ZeroScoreFillsAnEmptyEntryButStaysEmpty) {
  // A score of 0 is accepted, but an entry with score 0 still reads as empty, so a later 5 takes
  // rank 0.
  ASSERT_TRUE(table.AddResult(0, 0, u"nobody"));
  EXPECT_TRUE(table.GetEntry(0, 0)->IsEmpty());
  ASSERT_TRUE(table.AddResult(0, 5, u"somebody"));
  EXPECT_EQ(WString(u"somebody"), table.GetEntry(0, 0)->GetName());
  EXPECT_EQ(5u, table.GetEntry(0, 0)->GetScore());
}

TEST_F(TopScoreTable, ScoresCompareUnsigned) {
  ASSERT_TRUE(table.AddResult(0, 10, u"small"));
  // 0x80000000 is negative as a signed 32-bit number and would then rank below 10.
  ASSERT_TRUE(table.AddResult(0, 0x80000000u, u"huge"));
  EXPECT_EQ(WString(u"huge"), table.GetEntry(0, 0)->GetName());
}

TEST_F(TopScoreTable, BadModesAndRanks) {
  struct Case {
    int mode, rank;
  } outside[] = {{3, 0}, {0, 10}, {-1, 0}, {0, -1}};
  for (const Case& c : outside) EXPECT_EQ(nullptr, table.GetEntry(c.mode, c.rank)) << c.mode << "," << c.rank;
  EXPECT_NE(nullptr, table.GetEntry(2, 9));
  EXPECT_FALSE(table.AddResult(3, 10, u"x"));
  EXPECT_FALSE(table.AddResult(-1, 10, u"x"));
  // Reorder with a bad mode only needs to return.
  table.Reorder(7);
}

TEST_F(TopScoreTable, NamesHoldAtMostFifteenCharacters) {
  GTopScoreEntry entry;
  entry.SetName(u"ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(WString(u"ABCDEFGHIJKLMNO"), entry.GetName());
  entry.SetName(u"Al");
  entry.SetScore(9);
  EXPECT_EQ(WString(u"Al"), entry.GetName());
  // The image is filled with 0xEE first, so the zeros checked below show that Write sets every
  // byte of the name field and padding.
  std::vector<uint8_t> image(GTopScoreEntry::kSize, 0xEE);
  entry.Write(image.data());
  // Each character takes two bytes, low byte first: "Al" puts 'A' at 0 and 'l' at 2. Bytes 4 to 29
  // are the rest of the 15-character name field, 30 and 31 are padding, and the score starts at
  // 32.
  EXPECT_EQ('A', image[0]);
  EXPECT_EQ('l', image[2]);
  for (int i = 4; i < 32; ++i) EXPECT_EQ(0, image[i]) << i;  // rest of the name and the padding
  EXPECT_EQ(9, image[32]);
  entry.Clear();
  EXPECT_TRUE(entry.GetName().IsEmpty());
  EXPECT_TRUE(entry.IsEmpty());
}

TEST_F(TopScoreTable, SaveAndLoadRoundTripInTheFileLayout) {
  table.AddResult(0, 0x01020304, u"Ann");
  table.AddResult(2, 7, u"ABCDEFGHIJKLMNO");
  ASSERT_TRUE(table.Save(dir.Path().c_str()));
  EXPECT_EQ(static_cast<long>(GTopScores::kFileSize), GetBinFileSize(9999, dir.Path().c_str()));
  std::string raw = dir.Read("00009999.bin");
  ASSERT_EQ(GTopScores::kFileSize, raw.size());
  UnscrambleBytes(raw.data(), nullptr, static_cast<uint32_t>(raw.size()), 9999);
  EXPECT_EQ('A', raw[0]);
  // The score 0x01020304 is stored low byte first, so byte 32 holds 4 and byte 35 holds 1.
  EXPECT_EQ(4, raw[32]);
  EXPECT_EQ(1, raw[35]);
  // Mode 2 starts at byte 720, after two modes of ten 36-byte entries; its fifteenth character,
  // 'O', sits at 720 + 14 × 2.
  EXPECT_EQ('O', raw[720 + 28]);  // a 15-character name fills the field
  EXPECT_EQ(7, raw[720 + 32]);

  GTopScores loaded;
  ASSERT_TRUE(loaded.Load(dir.Path().c_str()));
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(WString(u"Ann"), loaded.GetEntry(0, 0)->GetName());
  EXPECT_EQ(0x01020304u, loaded.GetEntry(0, 0)->GetScore());
  EXPECT_EQ(WString(u"ABCDEFGHIJKLMNO"), loaded.GetEntry(2, 0)->GetName());
}

TEST_F(TopScoreTable, MissingEmptyAndShortFiles) {
  EXPECT_FALSE(table.Load((dir / "none").c_str()));
  EXPECT_TRUE(alerts.empty());
  EXPECT_TRUE(table.GetEntry(0, 0)->IsEmpty());

  table.AddResult(1, 5, u"kept");
  dir.Write("00009999.bin", "");
  // An empty file is refused with one alert, and the results already in the table stay.
  EXPECT_FALSE(table.Load(dir.Path().c_str()));
  EXPECT_EQ(1u, alerts.size());
  EXPECT_EQ(5u, table.GetEntry(1, 0)->GetScore());

  // One entry and a half: the first entry comes through, the rest is empty.
  std::string bytes(54, '\0');
  // These 54 bytes are one 36-byte entry and 18 bytes of the next: 'Z' with score 42 at rank 0,
  // and 'Y', whose score bytes are missing and read as 0.
  bytes[0] = 'Z';
  bytes[32] = 42;
  bytes[36] = 'Y';
  UnscrambleBytes(bytes.data(), nullptr, static_cast<uint32_t>(bytes.size()), 9999);
  dir.Write("00009999.bin", bytes);
  ASSERT_TRUE(table.Load(dir.Path().c_str()));
  // The short file still costs an alert, and loading it replaces the whole table, so mode 1's
  // earlier result is gone.
  EXPECT_EQ(2u, alerts.size());
  EXPECT_EQ(WString(u"Z"), table.GetEntry(0, 0)->GetName());
  EXPECT_EQ(42u, table.GetEntry(0, 0)->GetScore());
  EXPECT_EQ(WString(u"Y"), table.GetEntry(0, 1)->GetName());
  EXPECT_EQ(0u, table.GetEntry(0, 1)->GetScore());
  EXPECT_TRUE(table.GetEntry(1, 0)->IsEmpty());
}

// An empty file is told once: the table takes its place, and the next start
// loads it without a word.
TEST_F(TopScoreTable, AnEmptyFileIsToldOnce) {
  dir.Write("00009999.bin", "");
  GTopScores first;
  EXPECT_FALSE(first.Load(dir.Path().c_str()));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_NE(std::string::npos, alerts[0].find(BinFileName(9999, dir.Path().c_str()) + " cannot be read")) << alerts[0];
  // The failed load has written a whole table in the empty file's place, which is why the second
  // load below passes without an alert.
  EXPECT_EQ(static_cast<long>(GTopScores::kFileSize), GetBinFileSize(9999, dir.Path().c_str()));

  alerts.clear();
  GTopScores again;
  ASSERT_TRUE(again.Load(dir.Path().c_str()));
  EXPECT_TRUE(alerts.empty()) << alerts[0];
  EXPECT_TRUE(again.GetEntry(0, 0)->IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(dir / "00009999.bin.bad"));
}

// A damaged entry costs what is damaged in it, never the other results: the
// table loads mended, the damaged file is kept as ".bad" and replaced, and the
// next start tells nothing and keeps no further copy.
TEST_F(TopScoreTable, DamagedEntriesAreMendedAndTheRestLoads) {
  // Each case writes one 16-bit value, low byte first, into a saved image. Offset 68 is rank 1's
  // score, 200 above rank 0's 100. Offset 30 is rank 0's padding. Offset 2 puts control character
  // 7 in "Ann"'s second place, cutting the name to "A". Offset 8 is the fifth character, past the
  // zero after "Ann", so the name stays.
  struct Case {
    size_t offset;
    uint16_t value;
    const char* reason;
    const char16_t* names[2];  // ranks 0 and 1 of the normal game after the load
    uint32_t scores[2];
  } cases[] = {
      {36 + 32, 200, "out of order", {u"Bo", u"Ann"}, {200, 100}},  // rank 1 above rank 0: sorted
      {30, 7, "padding", {u"Ann", u"Bo"}, {100, 50}},                // the two bytes after the name
      {2, 0x0007, "control character", {u"A", u"Bo"}, {100, 50}},   // the name ends there
      {8, 'x', "after its end", {u"Ann", u"Bo"}, {100, 50}},         // "Ann", zero, then a character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    alerts.clear();
    GTopScores source;
    source.AddResult(0, 100, u"Ann");
    source.AddResult(0, 50, u"Bo");
    source.AddResult(2, 7, u"Cid");
    std::vector<uint8_t> image(GTopScores::kFileSize);
    source.Write(image.data());
    image[c.offset] = static_cast<uint8_t>(c.value);
    image[c.offset + 1] = static_cast<uint8_t>(c.value >> 8);
    ScrambleBytes(image.data(), nullptr, GTopScores::kFileSize, 9999);
    dir.Write("00009999.bin", std::string(image.begin(), image.end()));
    // The scrambled bytes as written, which the ".bad" copy must match exactly.
    const std::string file = dir.Read("00009999.bin");
    GTopScores loaded;
    ASSERT_TRUE(loaded.Load(dir.Path().c_str()));
    for (int r = 0; r < 2; ++r) {
      EXPECT_EQ(WString(c.names[r]), loaded.GetEntry(0, r)->GetName());
      EXPECT_EQ(c.scores[r], loaded.GetEntry(0, r)->GetScore());
    }
    EXPECT_EQ(WString(u"Cid"), loaded.GetEntry(2, 0)->GetName());
    EXPECT_EQ(7u, loaded.GetEntry(2, 0)->GetScore());
    ASSERT_EQ(1u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].find(BinFileName(9999, dir.Path().c_str()) + " is damaged")) << alerts[0];
    EXPECT_NE(std::string::npos, alerts[0].find(c.reason)) << alerts[0];
    EXPECT_EQ(file, dir.Read("00009999.bin.bad"));

    alerts.clear();
    GTopScores again;
    // The mended file was written back, so a second load gives no alert and makes no further copy.
    ASSERT_TRUE(again.Load(dir.Path().c_str()));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(c.scores[0], again.GetEntry(0, 0)->GetScore());
    EXPECT_FALSE(std::filesystem::exists(dir / "00009999.bin.bad2"));
    // Removed so that the next case's ".bad" copy is compared with its own file alone.
    std::filesystem::remove(dir / "00009999.bin.bad");
  }
}

// Every table the game writes passes the load check: results of any score,
// equal scores, a score of 0 in an empty place, names of fifteen characters.
TEST_F(TopScoreTable, EveryTableTheGameWritesPassesTheCheck) {
  GTopScores table;
  const uint32_t scores[] = {0, 150, 150, 4294967295u, 1, 70, 0, 60, 50, 70, 20, 10, 190};
  int n = 0;
  for (uint32_t score : scores) {
    // Modes go 0, 1, 2 by turns, and names alternate between seventeen characters, cut to fifteen,
    // and a name with a non-ASCII letter.
    table.AddResult(n % 3, score, n % 2 ? u"ABCDEFGHIJKLMNOPQ" : u"Zo\u00eb");
    std::vector<uint8_t> image(GTopScores::kFileSize);
    table.Write(image.data());
    // CheckImage returns an empty string for an image that passes, and the image is checked after
    // every single result.
    EXPECT_EQ("", GTopScores::CheckImage(image.data())) << "after result " << n;
    ++n;
  }
}

}  // namespace
