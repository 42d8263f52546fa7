// The sound-event table: loading rows into the bank, and the random choice of
// variant, volume and frequency from the table's own state.
#include <gtest/gtest.h>

#include "app/GRandom.h"
#include "audio/GSoundManager.h"
#include "audio/OSoundBank.h"
#include "tests/audio/AudioTestSupport.h"

// The bank loads once in SetUp; each Load then adds the table's files to it under running ids.
class SoundManagerTest : public AudioDataTest {
 protected:
  void SetUp() override {
    AudioDataTest::SetUp();
    bank_ = std::make_unique<OSoundBank>(device_.get(), nullptr, "SOUNDS\\");
    bank_->LoadAll(0);
    table_ = TempPath("sound.csv");
  }
  void TearDown() override {
    std::remove(table_.c_str());
    bank_.reset();
    AudioDataTest::TearDown();
  }
  int Load(const std::string& rows) {
    // Rows may stop early, and missing cells take the defaults (count 1, volume and frequency
    // 1.0).
    WriteScrambledTable(table_, "Alias;SoundName;SoundCount;VolumeMin;VolumeMax;FreqMin;FreqMax\r\n" + rows);
    return manager_.Init(options(), bank_.get(), table_.c_str());
  }
  // Only its address is kept; the table never reads the options.
  GOptions* options() { return reinterpret_cast<GOptions*>(&dummy_); }

  std::unique_ptr<OSoundBank> bank_;
  GSoundManager manager_;
  std::string table_;
  int dummy_ = 0;
};

// Matching is exact and case-sensitive, so a different case or a trailing space gives -1, as do an
// empty string and null.
TEST(SoundEventIdTest, AliasesMatchExactly) {
  struct Case {
    const char* alias;
    int id;
  } cases[] = {{"GameBegin", 0},        {"ObjAnyGemArrowChange", 17}, {"BonusFireGetFlyOk", 31},
               {"GameTimeWarn", 33},    {"SaluteOnPanel", 48},        {"MenuBtnSel", 34},
               {"menubtnsel", -1},      {"GameBegin ", -1},           {"", -1},
               {nullptr, -1}};
  for (const Case& c : cases) EXPECT_EQ(GSoundManager::GetEventId(c.alias), c.id) << (c.alias ? c.alias : "null");
}

// SoundName is split on commas, and each non-empty piece takes the next bank id across all rows:
// pop 0, click 1, thud 2, missing 3, chime 4. Id 3 holds nothing, so the bank counts 4 loaded
// sounds even though the ids reach 4.
TEST_F(SoundManagerTest, RowsBecomeEntriesWithRunningBankIds) {
  ASSERT_EQ(Load("MenuBtnSel;pop,,click;2;0.5;1.0;0.9;1.1\r\n"
                 "Nonsense;thud\r\n"
                 "MenuBtnPress;;1\r\n"
                 "MenuBtnPress;missing,chime\r\n"),
            1);
  ASSERT_EQ(manager_.GetEntryCount(), 4u);
  const GSoundEntry* e = manager_.GetEntry(0);
  EXPECT_EQ(e->eventId, 34);
  ASSERT_EQ(e->variants.GetCount(), 2u);  // the empty piece is skipped
  EXPECT_EQ(e->variants[0], 0);
  EXPECT_EQ(e->variants[1], 1);
  EXPECT_EQ(e->soundCount, 2);
  EXPECT_FLOAT_EQ(e->volumeMin, 0.5f);
  EXPECT_FLOAT_EQ(e->freqMax, 1.1f);
  EXPECT_EQ(manager_.GetEntry(1)->eventId, -1);
  EXPECT_EQ(manager_.GetEntry(1)->variants[0], 2);
  EXPECT_EQ(manager_.GetEntry(2)->variants.GetCount(), 0u);
  // Missing cells give the defaults.
  EXPECT_EQ(manager_.GetEntry(3)->soundCount, 1);
  EXPECT_FLOAT_EQ(manager_.GetEntry(3)->volumeMax, 1.0f);
  // A file that fails keeps its id as a variant; only the bank lacks it.
  EXPECT_EQ(manager_.GetEntry(3)->variants[0], 3);
  EXPECT_EQ(bank_->GetSound(3), nullptr);
  EXPECT_NE(bank_->GetSound(4), nullptr);
  EXPECT_EQ(bank_->GetCount(), 4);
}

// Each PlaySound takes three draws from the manager's GRandom state in order: the variant is r1 %
// 3, the volume is 5000 + r2 % 5001 (0.5..1.0 scaled to 5000..10000 inclusive), and the frequency
// is 90 + r3 % 21 (0.9..1.1 as 90..110).
TEST_F(SoundManagerTest, PlayDrawsVariantVolumeAndFrequencyFromItsState) {
  ASSERT_EQ(Load("MenuBtnSel;pop,click,thud;3;0.5;1.0;0.9;1.1\r\n"), 1);
  for (uint32_t seed : {1u, 77u, 123456789u, 0xFFFFFFFFu}) {
    manager_.SetRandomState(seed);
    GRandom expect(seed);
    const int r1 = expect.Next(), r2 = expect.Next(), r3 = expect.Next();
    ASSERT_EQ(manager_.PlaySound(34), 1);
    EXPECT_EQ(manager_.GetRandomState(), expect.GetState());
    // For example, r1 = 7 picks variant 1 (bank id 1, "click").
    const int id = r1 % 3;
    EXPECT_EQ(bank_->IsPlaying(id), 1);
    EXPECT_EQ(bank_->GetSoundVolume(id), 5000 + r2 % 5001);
    EXPECT_EQ(bank_->GetSoundFrequency(id), 90 + r3 % 21);
  }
  // Over many plays the drawn values stay inside the ranges.
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(manager_.PlaySound(34), 1);
    for (int id = 0; id < 3; ++id) {
      if (bank_->GetSoundVolume(id) == 100) continue;  // never drawn yet
      EXPECT_GE(bank_->GetSoundVolume(id), 5000);
      EXPECT_LE(bank_->GetSoundVolume(id), 10000);
      EXPECT_GE(bank_->GetSoundFrequency(id), 90);
      EXPECT_LE(bank_->GetSoundFrequency(id), 110);
    }
  }
  // GetSoundIndex takes only the variant draw, so the state moves on by exactly one step.
  manager_.SetRandomState(5);
  GRandom one(5);
  EXPECT_EQ(manager_.GetSoundIndex(34), one.Next() % 3);
  EXPECT_EQ(manager_.GetRandomState(), one.GetState());
}

// The first row has no variants, so the chime row serves the event and the fanfare row is never
// used. A volume and frequency of 1.0 give 10000 and 100.
TEST_F(SoundManagerTest, FirstPlayableRowWinsAndUnknownEventsPlayNothing) {
  ASSERT_EQ(Load("GameBegin;;1\r\n"
                 "GameBegin;chime;1;1.0;1.0;1.0;1.0\r\n"
                 "GameBegin;fanfare\r\n"),
            1);
  manager_.SetRandomState(9);
  ASSERT_EQ(manager_.PlaySound(0), 1);
  EXPECT_EQ(bank_->IsPlaying(0), 1);  // chime, bank id 0
  EXPECT_EQ(bank_->GetSoundVolume(0), 10000);
  EXPECT_EQ(bank_->GetSoundFrequency(0), 100);
  EXPECT_EQ(manager_.GetSoundIndex(0), 0);
  const uint32_t state = manager_.GetRandomState();
  // Event 32 has no row and 1000 is out of range. Both return 0 without drawing, so the state
  // checked below does not change.
  EXPECT_EQ(manager_.PlaySound(32), 0);
  EXPECT_EQ(manager_.PlaySound(1000), 0);
  EXPECT_EQ(manager_.GetSoundIndex(32), -1);
  EXPECT_EQ(manager_.GetRandomState(), state);
}

// Switching off stops what is playing. While off, PlaySound and GetSoundIndex do nothing and draw
// nothing, and any non-zero value switches back on.
TEST_F(SoundManagerTest, SwitchedOffPlaysNothingAndKeepsItsState) {
  ASSERT_EQ(Load("GameBegin;chime\r\n"), 1);
  manager_.PlaySound(0);
  manager_.SetEnabled(0);
  EXPECT_EQ(bank_->IsPlaying(0), 0);
  const uint32_t state = manager_.GetRandomState();
  EXPECT_EQ(manager_.PlaySound(0), 0);
  EXPECT_EQ(manager_.GetSoundIndex(0), -1);
  EXPECT_EQ(manager_.GetRandomState(), state);
  manager_.SetEnabled(7000);
  EXPECT_EQ(manager_.PlaySound(0), 1);
}

TEST_F(SoundManagerTest, BadRangesAndOddNumbersStaySafe) {
  // Maximum below minimum gives the minimum; huge or negative values are
  // refused by the bank, which keeps the previous volume.
  ASSERT_EQ(Load("GameBegin;chime;1;0.8;0.2;1.5;0.5\r\n"
                 "GameEnd;pop;1;1e30;-1e30;nan;inf\r\n"),
            1);
  // For volume 0.8 with maximum 0.2 the minimum is used, giving 8000. Frequency 1.5 over 0.5 gives
  // 150 the same way.
  ASSERT_EQ(manager_.PlaySound(0), 1);
  EXPECT_EQ(bank_->GetSoundVolume(0), 8000);
  EXPECT_EQ(bank_->GetSoundFrequency(0), 150);
  // Event 4 is the GameEnd row, and "pop" has bank id 1 there; it still plays with the extreme and
  // non-number cells.
  ASSERT_EQ(manager_.PlaySound(4), 1);
  EXPECT_EQ(bank_->IsPlaying(1), 1);
}

// Init returns 0 when the options, bank or path is null, or when the file is missing. PlaySound on
// such a manager returns 0.
TEST_F(SoundManagerTest, MissingOrEmptyTablesAndReloading) {
  GSoundManager m;
  EXPECT_EQ(m.Init(nullptr, bank_.get(), table_.c_str()), 0);
  EXPECT_EQ(m.Init(options(), nullptr, table_.c_str()), 0);
  EXPECT_EQ(m.Init(options(), bank_.get(), nullptr), 0);
  EXPECT_EQ(m.Init(options(), bank_.get(), "SOUNDS/none.csv"), 0);
  EXPECT_EQ(m.PlaySound(0), 0);
  EXPECT_EQ(Load(""), 0);
  EXPECT_EQ(manager_.GetEntryCount(), 0u);
  // Reloading loads again from bank id 0, replacing what the bank held there.
  ASSERT_EQ(Load("GameBegin;chime\r\n"), 1);
  // LoadSounds restarts the ids at 0, so "chime" replaces itself and the bank count stays at 1
  // instead of 2.
  ASSERT_EQ(manager_.LoadSounds(table_.c_str()), 1);
  EXPECT_EQ(bank_->GetCount(), 1);
  EXPECT_EQ(manager_.GetEntryCount(), 1u);
}

TEST_F(SoundManagerTest, TheSampleTableLoads) {
  ASSERT_EQ(manager_.Init(options(), bank_.get(), "SOUNDS\\sound.csv"), 1);
  EXPECT_GT(manager_.GetEntryCount(), 10u);
  EXPECT_EQ(manager_.PlaySound(35), 1);  // MenuBtnPress
}

// What the table could not use is kept for the owner's log, one line each.
TEST_F(SoundManagerTest, UnknownEventsAndUnloadableSoundsAreListedForTheLog) {
  // Only the unknown alias and the failed file are reported. Unlike the music list, events with no
  // row add no line, and the path has the bank folder and ".ogg" added.
  ASSERT_EQ(Load("GameBegin;chime;1\r\n"
                 "Gmae;chime;1\r\n"
                 "GameBegin;nosuchsound;1\r\n"),
            1);
  const std::vector<std::string> lines = manager_.TakeProblems();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "The sound table " + table_ + " has a line for the unknown event \"Gmae\"");
  EXPECT_EQ(lines[1], "Cannot load the sound SOUNDS/nosuchsound.ogg");
  EXPECT_TRUE(manager_.TakeProblems().empty());
}
