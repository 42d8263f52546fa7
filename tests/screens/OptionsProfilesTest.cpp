#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/FileUtils.h"
#include "app/Scrambler.h"
#include "screens/GOptions.h"
#include "tests/app/TempDir.h"

namespace {

class OptionsProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
  }
  void TearDown() override { SetAlertHook(nullptr); }

  // Writes a profile file the way the game scrambles numbered files.
  void WriteFile(int number, std::vector<uint8_t> image) {
    if (!image.empty()) ScrambleBytes(image.data(), nullptr, static_cast<uint32_t>(image.size()), number);
    dir.Write(BinFileName(number, nullptr), std::string(image.begin(), image.end()));
  }
  std::vector<uint8_t> Image(const GOptions& options) {
    std::vector<uint8_t> image(GOptions::kFileSize);
    options.Write(image.data());
    return image;
  }
  static int32_t WordAt(const std::vector<uint8_t>& image, size_t offset) {
    return static_cast<int32_t>(image[offset] | (image[offset + 1] << 8) | (image[offset + 2] << 16) |
                                (static_cast<uint32_t>(image[offset + 3]) << 24));
  }

  TempDir dir;
  std::vector<std::string> alerts;
};

TEST_F(OptionsProfiles, FreshBlockHasNoProfileAndTheDefaultOptions) {
  GOptions options;
  EXPECT_EQ(0, options.GetProfileCount());
  EXPECT_EQ(-1, options.GetActiveProfileIndex());
  EXPECT_EQ(nullptr, options.GetActiveProfile());
  EXPECT_EQ(&options, options.GetOwner());
  EXPECT_EQ(1, options.GetSetWord());
  EXPECT_EQ(0, options.GetTimedTimeLeft());
  const GPlayerState* state = options.GetCurrentPlayerState();
  ASSERT_EQ(options.GetOptionsState(), state);
  EXPECT_EQ(1, state->soundOn);
  EXPECT_EQ(1, state->musicOn);
  EXPECT_EQ(3000, state->musicVolume);
  EXPECT_EQ(5000, state->soundVolume);
  EXPECT_TRUE(state->IsFullScreen());
  EXPECT_EQ(1, state->autoHelp);
  EXPECT_EQ(3, state->progress[GPlayerState::kProgressLives]);
  EXPECT_EQ(0, state->progress[GPlayerState::kProgressScore]);
  for (int i = 0; i < GPlayerState::kPresentedFlags; ++i) EXPECT_EQ(0, state->GetPresentedFlag(i));
}

TEST_F(OptionsProfiles, ImageHasTheFileLayout) {
  GOptions options;
  GPlayerState* live = options.GetOptionsState();
  live->progress[GPlayerState::kProgressScore] = 0x01020304;
  live->SetPresentedFlag(19, 1);
  ASSERT_TRUE(options.AddProfile(u"Ann"));
  GProfile* ann = options.GetProfile(0);
  ann->gameMode = 2;
  ann->lastScore = 777;
  ann->highestLevel[1] = 5;
  ASSERT_TRUE(options.SelectProfile(0));
  options.SetTimedTimeLeft(-1);
  const auto image = Image(options);
  EXPECT_EQ('A', image[0]);
  EXPECT_EQ(0, image[1]);
  EXPECT_EQ('n', image[2]);
  EXPECT_EQ(0, image[6]);                  // terminator
  EXPECT_EQ(1, image[32]);                 // profile's sound on
  EXPECT_EQ(3000, WordAt(image, 32 + 4));  // profile's music volume
  EXPECT_EQ(1, WordAt(image, 688));        // profile number
  EXPECT_EQ(777, WordAt(image, 716));
  EXPECT_EQ(2, WordAt(image, 720));
  EXPECT_EQ(-1, WordAt(image, 724));
  EXPECT_EQ(5, WordAt(image, 728));
  EXPECT_EQ(-1, WordAt(image, 748 + 688));  // unused second profile
  EXPECT_EQ(1, WordAt(image, 7480));
  EXPECT_EQ(0, WordAt(image, 7484));
  EXPECT_EQ(1, WordAt(image, 7496));
  EXPECT_EQ(-1, WordAt(image, 7500));
  EXPECT_EQ(1, image[7504]);                            // options' sound on
  EXPECT_EQ(5000, WordAt(image, 7504 + 8));             // sound volume
  EXPECT_EQ(1, image[7504 + 12]);                       // reserved byte default
  EXPECT_EQ(1, WordAt(image, 7504 + 40));               // full screen
  EXPECT_EQ(0x01020304, WordAt(image, 7504 + 564));     // score word
  EXPECT_EQ(3, WordAt(image, 7504 + 576));              // lives word
  EXPECT_EQ(1, WordAt(image, 7504 + 632));              // automatic help
  EXPECT_EQ(1, image[7504 + 636 + 19]);                 // last presented flag
}

TEST_F(OptionsProfiles, SaveAndLoadRoundTrip) {
  GOptions saved;
  ASSERT_TRUE(saved.AddProfile(u"Ann"));
  ASSERT_TRUE(saved.AddProfile(u"Bob"));
  ASSERT_TRUE(saved.SelectProfile(1));
  GProfile* bob = saved.GetProfile(1);
  bob->state.progress[GPlayerState::kProgressScore] = 4242;
  bob->gameMode = 1;
  ASSERT_TRUE(bob->SetCurrentLevel(17));
  bob->SetStageIntroFlag(1);
  saved.GetOptionsState()->musicVolume = 1234;
  saved.SetTimedTimeLeft(90000);
  const std::string folder = dir / "profiles";
  ASSERT_TRUE(saved.Save(folder.c_str()));
  EXPECT_EQ(0, saved.GetSetWord());
  EXPECT_EQ(GOptions::kFileSize, static_cast<uint32_t>(GetBinFileSize(0, folder.c_str())));

  GOptions loaded;
  ASSERT_TRUE(loaded.Load(folder.c_str()));
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(2, loaded.GetProfileCount());
  EXPECT_EQ(1, loaded.GetActiveProfileIndex());
  EXPECT_EQ(WString(u"Bob"), loaded.GetActiveProfile()->GetName());
  EXPECT_EQ(4242, loaded.GetCurrentPlayerState()->progress[GPlayerState::kProgressScore]);
  EXPECT_EQ(17, loaded.GetActiveProfile()->currentLevel[1]);
  EXPECT_FALSE(loaded.GetActiveProfile()->IsStageIntroPending(1));
  EXPECT_EQ(1234, loaded.GetOptionsState()->musicVolume);
  EXPECT_EQ(90000, loaded.GetTimedTimeLeft());
  // The owner word is this block's address again, not the saver's.
  EXPECT_EQ(&loaded, loaded.GetOwner());
  EXPECT_EQ(Image(saved).size(), Image(loaded).size());
  auto a = Image(saved), b = Image(loaded);
  std::memset(a.data() + 7488, 0, 4);
  std::memset(b.data() + 7488, 0, 4);
  EXPECT_EQ(a, b);
}

TEST_F(OptionsProfiles, MissingOrEmptyFileKeepsTheBlock) {
  GOptions options;
  ASSERT_TRUE(options.AddProfile(u"Ann"));
  EXPECT_FALSE(options.Load((dir / "nowhere").c_str()));
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(1, options.GetProfileCount());

  WriteFile(0, {});
  EXPECT_FALSE(options.Load(dir.Path().c_str()));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_NE(std::string::npos, alerts[0].find("cannot be read"));
  EXPECT_EQ(1, options.GetProfileCount());
  EXPECT_EQ(3000, options.GetOptionsState()->musicVolume);
}

TEST_F(OptionsProfiles, ShortFileIsTakenAsFarAsItGoes) {
  GOptions source;
  ASSERT_TRUE(source.AddProfile(u"Ann"));
  auto image = Image(source);
  image.resize(7490);  // the count and current index are there, the options state is not
  WriteFile(0, image);
  GOptions options;
  ASSERT_TRUE(options.Load(dir.Path().c_str()));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_NE(std::string::npos, alerts[0].find("WARNING! Incorrect version file"));
  EXPECT_EQ(1, options.GetProfileCount());
  EXPECT_EQ(WString(u"Ann"), options.GetProfile(0)->GetName());
  EXPECT_EQ(0, options.GetOptionsState()->musicVolume);
  EXPECT_EQ(&options, options.GetOwner());
}

// A field the game cannot have written costs that field only: it takes its
// default, every other player and every other field loads as saved, and the
// damaged file is kept as ".bad" and replaced by what was loaded. A value the
// game writes (a row without a reason) loads as it is, without a word.
TEST_F(OptionsProfiles, ADamagedFieldCostsOnlyThatField) {
  constexpr size_t kBob = GProfile::kSize;  // the second of three players
  struct Case {
    size_t offset;
    int32_t value;
    const char* reason;  // null: a value the game writes
    int32_t loaded;      // the field's word after the load
    int32_t count = 3;   // the count of players in the file
    const char16_t* bob = u"Bo";
  } cases[] = {
      {7484, 10, "current player", -1},
      {7484, -2, "current player", -1},
      {kBob + 720, 3, "game mode", 0},
      {kBob + 688, 0, "player number", 2},
      {kBob + 688, 0x01000002, "player number", 2},  // 16,777,218: its top byte changed
      {kBob + 692, 150, "outside the campaign", 0},
      {kBob + 696, -1, "outside the campaign", 0},
      {kBob + 728, -2, "outside the campaign", -1},
      {kBob + 740, 2, "stage flag", 0},
      {kBob + 32 + 4, 10001, "volume", 3000},
      {kBob + 32 + 8, -1, "volume", 5000},
      {kBob + 32, 2, "switch", 0x0101},                  // sound on back to 1, music on as saved
      {kBob + 32 + 636, 0x0102, "help flag", 0x0100},    // flag 0 reset, flag 1 as saved
      {kBob + 4, 0x00410000, "name is damaged", 0},      // "Bo" then a character after its end
      {kBob + 2, 0x0007, "name is damaged", 0},          // a control character ends the name: "B"
      {7504 + 4, 20000, "volume", 3000},
      {7504 + 636, 5, "help flag", 0},
      // A name of the longest length the game stores, its terminator last.
      {kBob + 720, 1, nullptr, 1, 3, u"ABCDEFGHIJKLMNO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.reason ? std::string(c.reason) : "sound") + " at " + std::to_string(c.offset));
    alerts.clear();
    GOptions source;
    for (const char16_t* name : {u"Ann", c.bob, u"Cid"}) ASSERT_TRUE(source.AddProfile(name));
    ASSERT_TRUE(source.SelectProfile(2));
    source.GetProfile(1)->state.SetPresentedFlag(1, 1);
    source.GetProfile(1)->state.musicOn = 1;
    source.GetProfile(2)->state.progress[GPlayerState::kProgressScore] = 4242;
    source.SetTimedTimeLeft(-780);
    const auto image = Image(source);
    auto damaged = image;
    for (int i = 0; i < 4; ++i) damaged[c.offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
    for (int i = 0; i < 4; ++i) damaged[7480 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.count) >> (8 * i));
    if (c.offset == kBob + 32) damaged[c.offset + 1] = 1;  // only the sound switch is out of range
    if (c.offset == kBob + 32 + 636) damaged[c.offset + 1] = 1;
    WriteFile(0, damaged);
    const std::string file = dir.Read("00000000.bin");

    GOptions options;
    ASSERT_TRUE(options.Load(dir.Path().c_str()));
    const std::string path = BinFileName(0, dir.Path().c_str());
    if (c.reason) {
      ASSERT_EQ(1u, alerts.size());
      EXPECT_NE(std::string::npos, alerts[0].find("File " + path + " is damaged")) << alerts[0];
      EXPECT_NE(std::string::npos, alerts[0].find(c.reason)) << alerts[0];
      EXPECT_EQ(file, dir.Read("00000000.bin.bad"));
    } else {
      EXPECT_TRUE(alerts.empty()) << alerts[0];
      EXPECT_FALSE(std::filesystem::exists(dir / "00000000.bin.bad"));
      EXPECT_EQ(file, dir.Read("00000000.bin"));
    }

    // Everything but the damaged field is as saved; the field holds its default.
    auto expected = damaged;
    for (int i = 0; i < 4; ++i) expected[c.offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.loaded) >> (8 * i));
    if (c.offset == kBob + 32) expected[c.offset] = 1, expected[c.offset + 1] = 1;
    if (c.offset == kBob + 32 + 636) expected[c.offset] = 0, expected[c.offset + 1] = 1;
    auto loaded = Image(options);
    for (auto* img : {&expected, &loaded}) std::memset(img->data() + 7488, 0, 8);  // owner and set words
    EXPECT_EQ(expected, loaded);
    EXPECT_EQ(c.count, options.GetProfileCount());
    EXPECT_EQ(-780, options.GetTimedTimeLeft());
    if (!c.reason && c.count > 1) {
      EXPECT_EQ(WString(c.bob), options.GetProfile(1)->GetName());
    }

    // The file now loads without a word, and no further copy is kept.
    alerts.clear();
    GOptions again;
    ASSERT_TRUE(again.Load(dir.Path().c_str()));
    EXPECT_TRUE(alerts.empty()) << alerts[0];
    EXPECT_FALSE(std::filesystem::exists(dir / "00000000.bin.bad2"));
    std::filesystem::remove(dir / "00000000.bin.bad");
  }
}

// A name that is lost (the field zeroed) or that repeats an earlier player's
// gives that player a name that no player uses, after the repair too.
TEST_F(OptionsProfiles, APlayerWhoseNameIsLostIsNamedAfresh) {
  struct Case {
    std::vector<const char16_t*> saved;  // u"" for a name that is lost
    std::vector<const char16_t*> loaded;
    const char* told;
  } cases[] = {
      {{u"Player 2", u""}, {u"Player 2", u"Player 3"}, "player 2: the name is missing"},
      {{u"", u"", u"Player 1"}, {u"Player 2", u"Player 3", u"Player 1"}, "player 2: the name is missing"},
      {{u"", u"Player 3", u""}, {u"Player 1", u"Player 3", u"Player 4"}, "player 3: the name is missing"},
      {{u"Ann", u"Bo", u"Ann"}, {u"Ann", u"Bo", u"Player 3"}, "player 3: the name is another player's"},
      // The tenth player, numbered 10: the last number a player is given.
      {{u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u""},
       {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"Player 10"},
       "player 10: the name is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    alerts.clear();
    GOptions source;
    for (size_t i = 0; i < c.saved.size(); ++i) ASSERT_TRUE(source.AddProfile(WString(("x" + std::to_string(i)).c_str())));
    auto image = Image(source);
    for (size_t i = 0; i < c.saved.size(); ++i) {
      uint8_t* name = image.data() + i * GProfile::kSize;
      std::fill(name, name + 32, 0);
      for (size_t k = 0; c.saved[i][k]; ++k) name[2 * k] = static_cast<uint8_t>(c.saved[i][k]);
    }
    WriteFile(0, image);
    GOptions options;
    ASSERT_TRUE(options.Load(dir.Path().c_str()));
    ASSERT_EQ(static_cast<int>(c.loaded.size()), options.GetProfileCount());
    for (size_t i = 0; i < c.loaded.size(); ++i)
      EXPECT_EQ(WString(c.loaded[i]), options.GetProfile(static_cast<int>(i))->GetName()) << i;
    ASSERT_EQ(1u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].find(c.told)) << alerts[0];
    std::filesystem::remove(dir / "00000000.bin.bad");
  }
}

void PutWord(std::vector<uint8_t>& image, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// A fresh player whose name is lost and whose number is damaged differs from a
// free record only by something of their own stored after the number: that is
// enough to keep them a player, named afresh and numbered by their place.
TEST_F(OptionsProfiles, APlayerWithALostNameAndADamagedNumberStaysAPlayer) {
  struct Own {
    const char* what;
    void (*set)(GProfile&);
    bool (*kept)(const GProfile&);
  } const owns[] = {
      {"a last score", [](GProfile& p) { p.lastScore = 500; }, [](const GProfile& p) { return p.lastScore == 500; }},
      {"a game mode", [](GProfile& p) { p.gameMode = 1; }, [](const GProfile& p) { return p.gameMode == 1; }},
  };
  std::vector<uint8_t> unused(GProfile::kSize);
  GProfile().Write(unused.data());
  for (const Own& own : owns) {
    for (const int32_t number : {-91, 0x01000002}) {
      SCOPED_TRACE(std::string(own.what) + ", numbered " + std::to_string(number));
      alerts.clear();
      GOptions source;
      for (const char16_t* name : {u"Ann", u"Bo", u"Cid"}) ASSERT_TRUE(source.AddProfile(name));
      auto image = Image(source);
      GProfile lost;
      lost.number = number;
      own.set(lost);
      uint8_t* record = image.data() + GProfile::kSize;
      lost.Write(record);
      // Up to the number, the record is a free one.
      ASSERT_TRUE(std::equal(unused.begin(), unused.begin() + 688, record));
      WriteFile(0, image);

      GOptions options;
      ASSERT_TRUE(options.Load(dir.Path().c_str()));
      ASSERT_EQ(3, options.GetProfileCount());
      EXPECT_EQ(WString(u"Ann"), options.GetProfile(0)->GetName());
      EXPECT_EQ(WString(u"Player 2"), options.GetProfile(1)->GetName());
      EXPECT_EQ(WString(u"Cid"), options.GetProfile(2)->GetName());
      EXPECT_EQ(2, options.GetProfile(1)->number);
      EXPECT_TRUE(own.kept(*options.GetProfile(1)));
      ASSERT_EQ(1u, alerts.size());
      EXPECT_NE(std::string::npos, alerts[0].find("player 2: the name is missing")) << alerts[0];
      EXPECT_NE(std::string::npos, alerts[0].find("player 2: the player number is out of range")) << alerts[0];
      std::filesystem::remove(dir / "00000000.bin.bad");
    }
  }
}

// A count of players out of range keeps the players the records still hold:
// the leading records with a name the game could have written, each name once.
// The player is told which were kept; the rest of the block loads as saved.
TEST_F(OptionsProfiles, ACountOutOfRangeKeepsThePlayersOfTheRecords) {
  struct Layout {
    const char* what;
    std::vector<const char16_t*> players;  // the file's players, in order
    std::vector<const char16_t*> after;    // records past them, as an older save left them
    std::vector<const char16_t*> kept;
  } layouts[] = {
      {"four players", {u"Ann", u"Bo", u"Cid", u"Dee"}, {}, {u"Ann", u"Bo", u"Cid", u"Dee"}},
      {"ten players", {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"}, {},
       {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"}},
      // Deleting the second of four left a copy of the last behind the three.
      {"a copy after the players", {u"Ann", u"Cid", u"Dee"}, {u"Dee"}, {u"Ann", u"Cid", u"Dee"}},
  };
  for (const int32_t count : {-1, 11, 0x7fffffff, -0x7fffffff - 1}) {
    for (const Layout& l : layouts) {
      SCOPED_TRACE(std::string(l.what) + ", count " + std::to_string(count));
      alerts.clear();
      GOptions source;
      for (const char16_t* name : l.players) ASSERT_TRUE(source.AddProfile(name));
      ASSERT_TRUE(source.SelectProfile(1));
      source.GetProfile(1)->state.progress[GPlayerState::kProgressScore] = 4242;
      source.GetOptionsState()->musicVolume = 1234;
      auto image = Image(source);
      for (size_t i = 0; i < l.after.size(); ++i) {
        GProfile copy;
        copy.SetName(l.after[i]);
        copy.number = 4;  // Dee was the fourth player added
        copy.Write(image.data() + (l.players.size() + i) * GProfile::kSize);
      }
      PutWord(image, 7480, count);
      WriteFile(0, image);
      const std::string file = dir.Read("00000000.bin");

      GOptions options;
      ASSERT_TRUE(options.Load(dir.Path().c_str()));
      ASSERT_EQ(static_cast<int>(l.kept.size()), options.GetProfileCount());
      std::string names;
      for (size_t i = 0; i < l.kept.size(); ++i) {
        EXPECT_EQ(WString(l.kept[i]), options.GetProfile(static_cast<int>(i))->GetName());
        names += (i ? ", " : "") + WString(l.kept[i]).ToUTF8();
      }
      EXPECT_EQ(1, options.GetActiveProfileIndex());
      EXPECT_EQ(4242, options.GetActiveProfile()->state.progress[GPlayerState::kProgressScore]);
      EXPECT_EQ(1234, options.GetOptionsState()->musicVolume);
      ASSERT_EQ(1u, alerts.size());
      const std::string told = "the count of players is out of range; the players kept are " + names + "!";
      EXPECT_NE(std::string::npos, alerts[0].find(told)) << alerts[0];
      EXPECT_EQ(file, dir.Read("00000000.bin.bad"));
      std::filesystem::remove(dir / "00000000.bin.bad");
    }
  }
}

// A count changed to another value in range, or cut away with the end of the
// file, keeps every player whose record is whole: the records within the count
// that are not empty, and each one past it with a player no other record
// names. An empty record never becomes a player. The player is told once which
// were kept, the file is kept beside, and it then loads without a word.
TEST_F(OptionsProfiles, ACountThatDoesNotMatchTheRecordsKeepsEveryPlayer) {
  struct Case {
    int32_t count;
    size_t cut;  // the file's length
    std::vector<const char16_t*> kept;
    const char* told;
  } cases[] = {
      {0, GOptions::kFileSize, {u"ALICE", u"CAROL", u"DAVE"}, "the count of players does not match the records"},
      {2, GOptions::kFileSize, {u"ALICE", u"CAROL", u"DAVE"}, "the count of players does not match the records"},
      {10, GOptions::kFileSize, {u"ALICE", u"CAROL", u"DAVE"}, "the count of players does not match the records"},
      {3, 748, {u"ALICE"}, "the file ends before the count of players"},
      {3, 7480, {u"ALICE", u"CAROL", u"DAVE"}, "the file ends before the count of players"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + ", cut at " + std::to_string(c.cut));
    alerts.clear();
    GOptions source;
    for (const char16_t* name : {u"ALICE", u"CAROL", u"DAVE"}) ASSERT_TRUE(source.AddProfile(name));
    ASSERT_TRUE(source.SelectProfile(2));
    source.GetProfile(2)->state.progress[GPlayerState::kProgressScore] = 4242;
    auto image = Image(source);
    PutWord(image, 7480, c.count);
    image.resize(c.cut);
    WriteFile(0, image);
    const std::string file = dir.Read("00000000.bin");

    GOptions options;
    ASSERT_TRUE(options.Load(dir.Path().c_str()));
    ASSERT_EQ(static_cast<int>(c.kept.size()), options.GetProfileCount());
    std::string names;
    for (size_t i = 0; i < c.kept.size(); ++i) {
      EXPECT_EQ(WString(c.kept[i]), options.GetProfile(static_cast<int>(i))->GetName());
      names += (i ? ", " : "") + WString(c.kept[i]).ToUTF8();
    }
    if (c.cut == GOptions::kFileSize) {
      ASSERT_NE(nullptr, options.GetActiveProfile());
      EXPECT_EQ(4242, options.GetActiveProfile()->state.progress[GPlayerState::kProgressScore]);
    }
    ASSERT_EQ(1u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].find(std::string(c.told) + "; the players kept are " + names + "!"))
        << alerts[0];
    EXPECT_EQ(file, dir.Read("00000000.bin.bad"));

    alerts.clear();
    GOptions again;
    ASSERT_TRUE(again.Load(dir.Path().c_str()));
    EXPECT_TRUE(alerts.empty()) << alerts[0];
    EXPECT_EQ(static_cast<int>(c.kept.size()), again.GetProfileCount());
    std::filesystem::remove(dir / "00000000.bin.bad");
  }
}

// What adding and deleting players leaves in the file loads back as it was,
// without a word: also no player at all, and a copy of the last player that an
// older save left behind the players after deleting an earlier one, also once
// that player is deleted too.
TEST_F(OptionsProfiles, EveryPlayerListTheGameLeavesLoadsWithoutAWord) {
  struct Case {
    const char* what;
    std::vector<int> deleted;  // from ALICE, CAROL, DAVE, one after another
    bool olderCopy = false;
  } cases[] = {
      {"the first deleted", {0}}, {"the last deleted", {2}}, {"all deleted", {0, 0, 0}},
      {"the first deleted by an older save", {0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GOptions saved;
    for (const char16_t* name : {u"ALICE", u"CAROL", u"DAVE"}) ASSERT_TRUE(saved.AddProfile(name));
    for (const int index : c.deleted) {
      // As the delete command does: the next player becomes current.
      ASSERT_TRUE(saved.SelectProfile(index));
      ASSERT_TRUE(saved.DeleteProfile(index));
      if (!saved.SelectProfile(index)) saved.SelectProfile(index - 1);
    }
    auto image = Image(saved);
    if (c.olderCopy) std::copy_n(image.begin() + GProfile::kSize, GProfile::kSize, image.begin() + 2 * GProfile::kSize);
    WriteFile(0, image);
    EXPECT_EQ("", GOptions::CheckImage(image.data()));
    GOptions loaded;
    ASSERT_TRUE(loaded.Load(dir.Path().c_str()));
    EXPECT_EQ(3 - static_cast<int>(c.deleted.size()), loaded.GetProfileCount());
    EXPECT_EQ(saved.GetActiveProfileIndex(), loaded.GetActiveProfileIndex());
    if (c.olderCopy) {
      ASSERT_TRUE(loaded.DeleteProfile(1));
      ASSERT_TRUE(loaded.Save(dir.Path().c_str()));
      GOptions again;
      ASSERT_TRUE(again.Load(dir.Path().c_str()));
      EXPECT_EQ(1, again.GetProfileCount());
      EXPECT_FALSE(again.HasProfileName(u"DAVE"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "00000000.bin.bad"));
  }
  EXPECT_TRUE(alerts.empty()) << alerts[0];
}

// Only a file with a count out of range and no record that holds a player is
// refused: the block stays as it was, and the bytes are kept beside.
TEST_F(OptionsProfiles, ACountOutOfRangeWithoutAPlayerRefusesTheFile) {
  for (int32_t count : {11, 0x7fffffff, -5}) {
    SCOPED_TRACE(count);
    alerts.clear();
    GOptions source;
    ASSERT_TRUE(source.AddProfile(u"Ann"));
    auto image = Image(source);
    image[2] = 0x07;  // a control character in the first name: no record holds a player
    PutWord(image, 7480, count);
    WriteFile(0, image);
    GOptions options;
    ASSERT_TRUE(options.AddProfile(u"Bo"));
    EXPECT_FALSE(options.Load(dir.Path().c_str()));
    EXPECT_EQ(1, options.GetProfileCount());
    EXPECT_EQ(WString(u"Bo"), options.GetProfile(0)->GetName());
    ASSERT_EQ(1u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].find("count of players")) << alerts[0];
    EXPECT_NE(std::string::npos, alerts[0].find("goes on without it")) << alerts[0];
    EXPECT_EQ(dir.Read("00000000.bin"), dir.Read("00000000.bin.bad"));
    std::filesystem::remove(dir / "00000000.bin.bad");
  }
}

// A deleted player leaves nothing behind the count, so a count damaged later
// cannot bring the player back.
TEST_F(OptionsProfiles, ADeletedPlayerNeverComesBack) {
  for (const int deleted : {0, 2}) {
    SCOPED_TRACE(deleted);
    alerts.clear();
    GOptions saved;
    for (const char16_t* name : {u"Ann", u"Bo", u"Cid"}) ASSERT_TRUE(saved.AddProfile(name));
    ASSERT_TRUE(saved.SelectProfile(deleted));
    saved.GetProfile(2)->state.progress[GPlayerState::kProgressScore] = 4242;
    ASSERT_TRUE(saved.DeleteProfile(deleted));
    // The freed record is an unused one again.
    auto image = Image(saved);
    std::vector<uint8_t> unused(GProfile::kSize);
    GProfile().Write(unused.data());
    EXPECT_TRUE(std::equal(unused.begin(), unused.end(), image.begin() + 2 * GProfile::kSize));
    // A player added there starts afresh.
    ASSERT_TRUE(saved.AddProfile(u"Dee"));
    EXPECT_EQ(0, saved.GetProfile(2)->state.progress[GPlayerState::kProgressScore]);
    ASSERT_TRUE(saved.DeleteProfile(2));

    image = Image(saved);
    PutWord(image, 7480, -1);
    WriteFile(0, image);
    GOptions options;
    ASSERT_TRUE(options.Load(dir.Path().c_str()));
    ASSERT_EQ(2, options.GetProfileCount());
    EXPECT_FALSE(options.HasProfileName(deleted == 0 ? u"Ann" : u"Cid"));
    EXPECT_FALSE(options.HasProfileName(u"Dee"));
    std::filesystem::remove(dir / "00000000.bin.bad");
  }
}

// Two players as the game saves them after a third was deleted: every record
// after them is a free one, its number -1. Each player's score tells it apart.
struct TwoPlayers {
  static constexpr int kCount = 2;
  const char16_t* names[kCount] = {u"ALICE", u"DAVE"};
  int32_t scores[kCount] = {4242, 777};

  void Save(GOptions& options) const {
    for (const char16_t* name : {u"ALICE", u"CAROL", u"DAVE"}) ASSERT_TRUE(options.AddProfile(name));
    ASSERT_TRUE(options.DeleteProfile(1));
    ASSERT_TRUE(options.SelectProfile(1));
    for (int i = 0; i < kCount; ++i) options.GetProfile(i)->state.progress[GPlayerState::kProgressScore] = scores[i];
  }
  // The loaded players are the saved ones, in their order: a flip hits at most
  // one field, so each keeps its name or its score. None was made from a record
  // whose number is not a player's.
  void ExpectSamePlayers(GOptions& loaded) const {
    ASSERT_EQ(kCount, loaded.GetProfileCount());
    for (int i = 0; i < kCount; ++i) {
      const GProfile& p = *loaded.GetProfile(i);
      EXPECT_TRUE(p.GetName() == WString(names[i]) || p.state.progress[GPlayerState::kProgressScore] == scores[i])
          << "player " << i + 1 << " is " << p.GetName().ToUTF8();
      EXPECT_GT(p.number, 0) << "player " << i + 1;
    }
  }
};

// A free record holds no player, whatever one flipped byte makes of its name or
// its other fields, also where a damaged count reaches over it: the players
// load as saved, and the record stays free. A count mended down is told,
// naming only the players.
TEST_F(OptionsProfiles, AFlippedByteInAFreeRecordNeverMakesAPlayer) {
  struct Case {
    const char* what;
    int record;     // a free record: 2 is the one the delete freed, 9 the last
    size_t offset;  // within the record
    uint8_t mask;   // the flip, as an exclusive or of the byte on disk
    int32_t count = TwoPlayers::kCount;  // the count of players the file states
  } cases[] = {
      {"first name character W", 2, 0, 'W'},
      {"first name character U+00DB", 2, 0, 0xDB},
      {"first name character in the last record", 9, 0, 'A'},
      {"first name character U+0100", 2, 1, 0x01},
      {"a character after the empty name", 2, 2, 'x'},
      {"number made positive", 2, 688 + 3, 0x80},
      {"number made 255 below zero", 2, 688, 0xFE},
      {"game mode", 2, 720, 0x01},
      {"score", 9, 32 + 44 + 4 * GPlayerState::kProgressScore, 0x10},
      {"count raised by one over a named free record", 2, 0, 'W', 3},
      {"count raised by one over a free record with a character after its name", 2, 2, 'x', 3},
      {"count raised by four, a name in the last record it covers", 5, 0, 'W', 6},
      {"count raised to ten, a name in the last record", 9, 0, 'A', 10},
      {"count raised to ten, a score in the last record", 9, 32 + 44 + 4 * GPlayerState::kProgressScore, 0x10, 10},
      {"count raised by one, the number's low byte changed to -91", 2, 688, 0x5A, 3},
      {"count raised by one, the number's top byte changed to 2147483647", 2, 688 + 3, 0x80, 3},
      {"count raised by two, the number's low byte in the last record it covers", 3, 688, 0x5A, 4},
      {"count raised by two, the number's top byte in the last record it covers", 3, 688 + 3, 0x80, 4},
  };
  const TwoPlayers players;
  GOptions saved;
  ASSERT_NO_FATAL_FAILURE(players.Save(saved));
  ASSERT_TRUE(saved.Save(dir.Path().c_str()));
  const std::string file = dir.Read("00000000.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.clear();
    std::string flipped = file;
    flipped[c.record * GProfile::kSize + c.offset] ^= static_cast<char>(c.mask);
    // The count word as the scrambled file holds it: an exclusive or of the
    // bytes on disk changes the same bits of the value.
    for (int b = 0; b < 4; ++b)
      flipped[7480 + b] ^= static_cast<char>(((TwoPlayers::kCount ^ c.count) >> (8 * b)) & 0xFF);
    dir.Write("00000000.bin", flipped);
    GOptions loaded;
    ASSERT_TRUE(loaded.Load(dir.Path().c_str()));
    ASSERT_NO_FATAL_FAILURE(players.ExpectSamePlayers(loaded));
    for (int i = 0; i < TwoPlayers::kCount; ++i) EXPECT_EQ(WString(players.names[i]), loaded.GetProfile(i)->GetName());
    EXPECT_EQ(1, loaded.GetActiveProfileIndex());
    // What a free record holds is never read, and the next save writes it afresh.
    if (c.count == TwoPlayers::kCount) {
      EXPECT_TRUE(alerts.empty()) << alerts[0];
    } else {
      ASSERT_EQ(1u, alerts.size());
      EXPECT_NE(std::string::npos,
                alerts[0].find("the count of players does not match the records; the players kept are ALICE, DAVE!"))
          << alerts[0];
      std::filesystem::remove(dir / "00000000.bin.bad");
    }
    auto image = Image(loaded);
    EXPECT_EQ("", GOptions::CheckImage(image.data()));
    std::vector<uint8_t> unused(GProfile::kSize);
    GProfile().Write(unused.data());
    EXPECT_TRUE(std::equal(unused.begin(), unused.end(), image.begin() + c.record * GProfile::kSize));
  }
}

// The number -1 marks a free record, within the count as past it: a record
// numbered so holds no player, whatever else it holds, and the count is mended
// down to the players the records hold.
TEST_F(OptionsProfiles, ARecordNumberedAsFreeHoldsNoPlayerWithinTheCount) {
  GOptions source;
  for (const char16_t* name : {u"Ann", u"Bo", u"Cid"}) ASSERT_TRUE(source.AddProfile(name));
  ASSERT_TRUE(source.SelectProfile(2));
  auto image = Image(source);
  PutWord(image, GProfile::kSize + 688, -1);
  WriteFile(0, image);
  GOptions options;
  ASSERT_TRUE(options.Load(dir.Path().c_str()));
  ASSERT_EQ(2, options.GetProfileCount());
  EXPECT_EQ(WString(u"Ann"), options.GetProfile(0)->GetName());
  EXPECT_EQ(WString(u"Cid"), options.GetProfile(1)->GetName());
  EXPECT_EQ(1, options.GetActiveProfileIndex());
  ASSERT_EQ(1u, alerts.size());
  EXPECT_NE(std::string::npos,
            alerts[0].find("the count of players does not match the records; the players kept are Ann, Cid!"))
      << alerts[0];
  EXPECT_EQ("", GOptions::CheckImage(Image(options).data()));
}

// A count mended down names each player as the player is kept: a lost name
// is given its "Player N" there too, never left empty.
TEST_F(OptionsProfiles, AMendedCountNamesEachPlayerAsKept) {
  GOptions source;
  for (const char16_t* name : {u"Ann", u"Bo", u"Cid"}) ASSERT_TRUE(source.AddProfile(name));
  auto image = Image(source);
  image[GProfile::kSize] = 0;  // Bo's name is lost
  PutWord(image, 7480, 5);     // and the count reaches over two free records
  WriteFile(0, image);
  GOptions options;
  ASSERT_TRUE(options.Load(dir.Path().c_str()));
  ASSERT_EQ(3, options.GetProfileCount());
  EXPECT_EQ(WString(u"Player 2"), options.GetProfile(1)->GetName());
  ASSERT_EQ(1u, alerts.size());
  EXPECT_NE(std::string::npos,
            alerts[0].find("the count of players does not match the records; the players kept are Ann, Player 2, Cid; "))
      << alerts[0];
}

// Every byte of a saved file flipped in turn, one flip at a time, each by a
// seeded mask: no flip adds or drops a player, each player is the one saved,
// and what loads saves back clean.
TEST_F(OptionsProfiles, NoSingleFlippedByteAddsOrDropsAPlayer) {
  const TwoPlayers players;
  GOptions saved;
  ASSERT_NO_FATAL_FAILURE(players.Save(saved));
  const auto image = Image(saved);
  uint32_t x = 0x9E3779B9u;
  for (size_t at = 0; at < image.size(); ++at) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const auto mask = static_cast<uint8_t>(1 + x % 255);
    SCOPED_TRACE("byte " + std::to_string(at) + " flipped by " + std::to_string(mask));
    auto flipped = image;
    flipped[at] ^= mask;
    // What loading does between reading the file and taking its image.
    ASSERT_EQ("", GOptions::RepairImage(flipped.data()).refused);
    GOptions loaded;
    loaded.Read(flipped.data());
    ASSERT_NO_FATAL_FAILURE(players.ExpectSamePlayers(loaded));
    EXPECT_EQ("", GOptions::CheckImage(Image(loaded).data()));
    if (HasFailure()) return;
  }
}

// Whatever the timed game's countdown leaves (far below zero once the time is
// up) loads back without a word.
TEST_F(OptionsProfiles, EveryTimedGameTimeTheGameWritesLoadsBack) {
  for (int32_t ms : {-780, -1, 0, 600000, -2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(ms);
    GOptions saved;
    ASSERT_TRUE(saved.AddProfile(u"Ann"));
    saved.SetTimedTimeLeft(ms);
    ASSERT_TRUE(saved.Save(dir.Path().c_str()));
    EXPECT_EQ("", GOptions::CheckImage(Image(saved).data()));
    GOptions loaded;
    ASSERT_TRUE(loaded.Load(dir.Path().c_str()));
    EXPECT_EQ(ms, loaded.GetTimedTimeLeft());
    EXPECT_EQ(1, loaded.GetProfileCount());
  }
  EXPECT_TRUE(alerts.empty());
}

TEST_F(OptionsProfiles, AddProfileLimitsAndNames) {
  GOptions options;
  EXPECT_FALSE(options.AddProfile(WString()));
  EXPECT_FALSE(options.AddProfile(u""));
  EXPECT_EQ(0, options.GetProfileCount());
  ASSERT_TRUE(options.AddProfile(u"ABCDEFGHIJKLMNOPQRST"));  // 20 characters
  EXPECT_EQ(WString(u"ABCDEFGHIJKLMNO"), options.GetProfile(0)->GetName());
  EXPECT_EQ(0, options.GetProfile(0)->name[15]);
  EXPECT_EQ(1, options.GetProfile(0)->number);
  EXPECT_TRUE(options.HasProfileName(u"ABCDEFGHIJKLMNO"));
  EXPECT_FALSE(options.HasProfileName(u"abcdefghijklmno"));
  EXPECT_FALSE(options.HasProfileName(u"ABCDEFGHIJKLMNOP"));
  for (int i = 1; i < 10; ++i) ASSERT_TRUE(options.AddProfile(WString(static_cast<char16_t>(u'a' + i))));
  EXPECT_EQ(10, options.GetProfile(9)->number);
  EXPECT_FALSE(options.AddProfile(u"eleventh"));
  EXPECT_EQ(10, options.GetProfileCount());
  EXPECT_EQ(-1, options.GetActiveProfileIndex());  // adding never selects
}

TEST_F(OptionsProfiles, NewProfileTakesTheOptionsAndTheLiveSoundSettings) {
  GOptions options;
  GPlayerState* live = options.GetOptionsState();
  live->autoHelp = 0;
  live->SetPresentedFlag(4, 1);
  live->progress[GPlayerState::kProgressScore] = 99;
  ASSERT_TRUE(options.AddProfile(u"Ann"));
  ASSERT_TRUE(options.SelectProfile(0));
  GPlayerState& ann = options.GetProfile(0)->state;
  EXPECT_EQ(0, ann.autoHelp);
  EXPECT_EQ(1, ann.GetPresentedFlag(4));
  EXPECT_EQ(0, ann.progress[GPlayerState::kProgressScore]);  // the progress block is not copied
  EXPECT_EQ(3, ann.progress[GPlayerState::kProgressLives]);
  // With Ann current, her sound settings pass to the next profile.
  ann.musicOn = 0;
  ann.musicVolume = 10;
  ann.soundOn = 0;
  ann.soundVolume = 20;
  ann.fullScreen = 0;
  ASSERT_TRUE(options.AddProfile(u"Bob"));
  const GPlayerState& bob = options.GetProfile(1)->state;
  EXPECT_EQ(0, bob.musicOn);
  EXPECT_EQ(10, bob.musicVolume);
  EXPECT_EQ(0, bob.soundOn);
  EXPECT_EQ(20, bob.soundVolume);
  EXPECT_FALSE(bob.IsFullScreen());
  EXPECT_EQ(0, bob.autoHelp);  // the rest still from the options state
}

TEST_F(OptionsProfiles, SelectAndDelete) {
  GOptions options;
  for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_TRUE(options.AddProfile(name));
  EXPECT_FALSE(options.SelectProfile(3));
  EXPECT_FALSE(options.SelectProfile(-1));
  EXPECT_EQ(-1, options.GetActiveProfileIndex());
  ASSERT_TRUE(options.SelectProfile(2));
  EXPECT_FALSE(options.DeleteProfile(3));
  EXPECT_FALSE(options.DeleteProfile(-1));
  ASSERT_TRUE(options.DeleteProfile(1));
  EXPECT_EQ(2, options.GetProfileCount());
  EXPECT_EQ(WString(u"C"), options.GetProfile(1)->GetName());
  EXPECT_EQ(nullptr, options.GetProfile(2));
  EXPECT_EQ(2, options.GetActiveProfileIndex());  // left for the caller to choose again
  EXPECT_EQ(nullptr, options.GetActiveProfile());
  EXPECT_EQ(options.GetOptionsState(), options.GetCurrentPlayerState());
  ASSERT_TRUE(options.DeleteProfile(0));
  ASSERT_TRUE(options.DeleteProfile(0));
  EXPECT_EQ(0, options.GetProfileCount());
  EXPECT_FALSE(options.SelectProfile(0));
  EXPECT_EQ(nullptr, options.GetActiveProfile());
  EXPECT_EQ(nullptr, options.GetProfile(10));
}

TEST_F(OptionsProfiles, LevelsOfTheProfilesGameMode) {
  GProfile profile;
  profile.gameMode = 1;
  struct Case {
    int level;
    bool result;
    int highest;
  } reached[] = {{10, true, 10}, {5, true, 10}, {149, true, 149}, {150, false, 149}, {-2, false, 149}, {-1, false, -1}};
  for (const Case& c : reached) {
    EXPECT_EQ(c.result, profile.UpdateReachedLevel(c.level)) << c.level;
    EXPECT_EQ(c.highest, profile.highestLevel[1]) << c.level;
  }
  EXPECT_EQ(-1, profile.highestLevel[0]);
  EXPECT_TRUE(profile.SetCurrentLevel(149));
  EXPECT_FALSE(profile.SetCurrentLevel(150));
  EXPECT_FALSE(profile.SetCurrentLevel(-1));
  EXPECT_EQ(149, profile.currentLevel[1]);
  // A game mode out of a damaged file indexes nothing.
  profile.gameMode = 3;
  EXPECT_FALSE(profile.SetCurrentLevel(1));
  EXPECT_FALSE(profile.UpdateReachedLevel(1));
  profile.gameMode = -1;
  EXPECT_FALSE(profile.SetCurrentLevel(1));
}

TEST_F(OptionsProfiles, StageIntroAndPresentedFlagsIgnoreBadIndexes) {
  GProfile profile;
  EXPECT_TRUE(profile.IsStageIntroPending(2));
  profile.SetStageIntroFlag(2);
  EXPECT_FALSE(profile.IsStageIntroPending(2));
  profile.ClearStageIntroFlag(2);
  EXPECT_TRUE(profile.IsStageIntroPending(2));
  profile.SetStageIntroFlag(3);
  profile.SetStageIntroFlag(-1);
  EXPECT_FALSE(profile.IsStageIntroPending(3));
  EXPECT_FALSE(profile.IsStageIntroPending(-1));

  GPlayerState state;
  state.SetPresentedFlag(20, 1);
  state.SetPresentedFlag(-1, 1);
  EXPECT_EQ(-1, state.GetPresentedFlag(20));
  EXPECT_EQ(-1, state.GetPresentedFlag(-1));
  state.SetPresentedFlag(0, 1);
  EXPECT_EQ(1, state.GetPresentedFlag(0));
}

TEST_F(OptionsProfiles, ResetKeepsThePlayerState) {
  GProfile profile;
  profile.SetName(u"Ann");
  profile.number = 4;
  profile.lastScore = 5;
  profile.gameMode = 2;
  profile.stageIntro[0] = 1;
  profile.state.soundVolume = 7;
  profile.Reset();
  EXPECT_TRUE(profile.GetName().IsEmpty());
  EXPECT_EQ(-1, profile.number);
  EXPECT_EQ(0, profile.gameMode);
  EXPECT_EQ(0, profile.stageIntro[0]);
  EXPECT_EQ(-1, profile.highestLevel[2]);
  EXPECT_EQ(7, profile.state.soundVolume);
}

TEST_F(OptionsProfiles, NameWithoutTerminatorInAFileReadsFifteenCharacters) {
  std::vector<uint8_t> image(GProfile::kSize, 0);
  for (int i = 0; i < 16; ++i) image[2 * i] = static_cast<uint8_t>('a' + i);
  GProfile profile;
  profile.Read(image.data());
  EXPECT_EQ(WString(u"abcdefghijklmno"), profile.GetName());
}

}  // namespace
