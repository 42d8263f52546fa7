// The music playlist: the scrambled list, track names, and playing through
// the stream player in repeat mode at the options' music volume.
#include <gtest/gtest.h>

#include "audio/GMusicManager.h"
#include "audio/OAudioPlayer.h"
#include "tests/audio/AudioTestSupport.h"

namespace {
// The music volume the manager reads through ReadVolume; SetUp puts it back to 10000 so a lower
// value set by one test cannot carry into the next.
int gMusicVolume = 10000;
// Ignores the options pointer, so tests set the music volume through gMusicVolume instead of
// through a real GOptions.
int ReadVolume(GOptions*) { return gMusicVolume; }
}  // namespace

class MusicManagerTest : public AudioDataTest {
 protected:
  void SetUp() override {
    AudioDataTest::SetUp();
    // The "MUSIC\\" folder is put before each file name, as the problem line "Cannot play the
    // music file MUSIC\\none.skm" shows.
    player_ = std::make_unique<OAudioPlayer>(device_.get(), nullptr, "MUSIC\\");
    ASSERT_EQ(player_->Start(false), 1);
    list_ = TempPath("music.ini");
    // The reader is installed before Load calls Init, so every PlayTrack in these tests reads
    // gMusicVolume.
    manager_.SetVolumeReader(ReadVolume);
    gMusicVolume = 10000;
  }
  void TearDown() override {
    std::remove(list_.c_str());
    // The player is built on the base fixture's device_, so it is released before the base
    // TearDown runs.
    player_.reset();
    AudioDataTest::TearDown();
  }
  int Load(const std::string& rows) {
    // Columns are separated by ';' and rows end in CRLF; the header row is added here so tests
    // pass only data rows.
    WriteScrambledTable(list_, "TrackName;FileName;Pos;Vol\r\n" + rows);
    return manager_.Init(options(), player_.get(), list_.c_str());
  }
  GOptions* options() { return reinterpret_cast<GOptions*>(&dummy_); }

  std::unique_ptr<OAudioPlayer> player_;
  GMusicManager manager_;
  std::string list_;
  int dummy_ = 0;
};

TEST(MusicTrackIdTest, NamesMatchExactly) {
  struct Case {
    const char* name;
    int id;
  } cases[] = {{"game", 0}, {"menu", 1}, {"gameend", 2}, {"gametimed", 3}, {"Menu", -1}, {"MENU", -1},
               {"", -1},    {nullptr, -1}};
  for (const Case& c : cases) EXPECT_EQ(GMusicManager::GetTrackId(c.name), c.id);
}

// Every row becomes a track, even one whose name is not exact ("Menu" gets -1). Every row also
// adds one playlist entry in row order, so the third row has playlistIndex 2, and ".skm" is added
// to the file name.
TEST_F(MusicManagerTest, RowsBecomeTracksAndPlaylistEntries) {
  ASSERT_EQ(Load("menu;dusk;0;1.0\r\n"
                 "Menu;dusk;1;0.5\r\n"
                 "game;dusk;1;0.8\r\n"),
            1);
  ASSERT_EQ(manager_.GetTrackCount(), 3u);
  EXPECT_EQ(player_->GetTrackCount(), 3);
  EXPECT_EQ(player_->GetTrackName(0), "dusk.skm");
  EXPECT_EQ(manager_.GetTrack(0)->trackId, 1);
  EXPECT_EQ(manager_.GetTrack(1)->trackId, -1);
  EXPECT_EQ(manager_.GetTrack(2)->playlistIndex, 2);
  EXPECT_EQ(manager_.GetTrack(2)->startValue, 1);
  EXPECT_FLOAT_EQ(manager_.GetTrack(2)->volume, 0.8f);
}

// Track 0 is "game", and its first row is playlist entry 1. A volume of 5000 out of 10000 gives
// -602, which is 20·log10(0.5) ≈ -6.02 dB in hundredths of a decibel.
TEST_F(MusicManagerTest, PlayRepeatsAtTheOptionsVolume) {
  ASSERT_EQ(Load("menu;dusk;0;1.0\r\n"
                 "game;dusk;1;1.0\r\n"
                 "game;none;0;1.0\r\n"),
            1);
  gMusicVolume = 5000;
  manager_.PlayTrack(0);
  EXPECT_EQ(manager_.GetCurrentTrack(), 0);
  EXPECT_EQ(player_->IsPlaying(), 1);
  EXPECT_EQ(player_->GetCurrentIndex(), 1);  // the first "game" row
  EXPECT_EQ(player_->GetBuffer()->GetVolume(), -602);
  EXPECT_EQ(player_->GetEndSegment(), -1);   // repeat mode
  // A track without a row leaves the music alone.
  manager_.PlayTrack(3);
  EXPECT_EQ(manager_.GetCurrentTrack(), 0);
  EXPECT_EQ(player_->GetCurrentIndex(), 1);
}

// When the player fails to open "none", it drops entry 0 and the later entries move down by one.
// "gameend", which was entry 2, is then found at entry 1, so the manager follows the shift.
TEST_F(MusicManagerTest, AMissingFileLeavesTheLaterTracksOnTheirOwnEntries) {
  ASSERT_EQ(Load("game;none;0;1.0\r\n"
                 "menu;dusk;0;1.0\r\n"
                 "gameend;dusk;0;1.0\r\n"),
            1);
  manager_.PlayTrack(0);  // its file is missing: the player drops its entry
  EXPECT_EQ(player_->IsPlaying(), 0);
  EXPECT_EQ(player_->GetTrackCount(), 2);
  manager_.PlayTrack(2);
  EXPECT_EQ(player_->IsPlaying(), 1);
  EXPECT_EQ(player_->GetCurrentIndex(), 1);  // the "gameend" row's own entry
  manager_.PlayTrack(1);
  EXPECT_EQ(player_->GetCurrentIndex(), 0);
  // The dropped track plays nothing and leaves the music alone.
  manager_.PlayTrack(0);
  EXPECT_EQ(player_->IsPlaying(), 1);
  EXPECT_EQ(player_->GetCurrentIndex(), 0);
  EXPECT_EQ(player_->GetTrackCount(), 2);
}

// The enabled state is compared with the new value, and any non-zero value counts as on. PlayTrack
// while switched off only remembers the track; switching on again plays that track.
TEST_F(MusicManagerTest, SwitchingOffAndOn) {
  ASSERT_EQ(Load("menu;dusk;0;1.0\r\n"), 1);
  EXPECT_EQ(manager_.IsEnabled(), 1);
  manager_.SetEnabled(1);  // unchanged: nothing
  EXPECT_EQ(player_->IsPlaying(), 0);
  manager_.SetEnabled(0);
  manager_.PlayTrack(1);
  EXPECT_EQ(player_->IsPlaying(), 0);
  manager_.SetEnabled(0);
  manager_.SetEnabled(3000);  // plays the remembered "menu" from its start
  EXPECT_EQ(player_->IsPlaying(), 1);
  EXPECT_EQ(manager_.GetCurrentTrack(), 1);
  manager_.SetEnabled(0);
  EXPECT_EQ(player_->IsPlaying(), 0);
}

// Init returns 0 for null options, a null player or a missing list, and also for a list with only
// the header row. The sample list has four rows, one for each known track.
TEST_F(MusicManagerTest, MissingListsAndTheSampleList) {
  GMusicManager m;
  EXPECT_EQ(m.Init(nullptr, player_.get(), "MUSIC\\music.ini"), 0);
  EXPECT_EQ(m.Init(options(), nullptr, "MUSIC\\music.ini"), 0);
  EXPECT_EQ(m.Init(options(), player_.get(), "MUSIC\\none.ini"), 0);
  m.PlayTrack(1);
  EXPECT_EQ(Load(""), 0);
  ASSERT_EQ(manager_.Init(options(), player_.get(), "MUSIC\\music.ini"), 1);
  EXPECT_EQ(manager_.GetTrackCount(), 4u);
  manager_.PlayTrack(1);
  EXPECT_EQ(player_->IsPlaying(), 1);
}

// What the list could not use is kept for the owner's log, one line each.
TEST_F(MusicManagerTest, UnknownTracksAndFilesThatDoNotPlayAreListedForTheLog) {
  ASSERT_EQ(Load("gmae;dusk;0;1.0\r\n"
                 "game;none;0;1.0\r\n"),
            1);
  manager_.PlayTrack(0);
  const std::vector<std::string> lines = manager_.TakeProblems();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "The music list " + list_ + " has a line for the unknown track \"gmae\"");
  EXPECT_EQ(lines[1], "The music list " + list_ + " has no track \"menu\"");
  EXPECT_EQ(lines[2], "The music list " + list_ + " has no track \"gameend\"");
  EXPECT_EQ(lines[3], "The music list " + list_ + " has no track \"gametimed\"");
  EXPECT_EQ(lines[4], "Cannot play the music file MUSIC\\none.skm");
  EXPECT_TRUE(manager_.TakeProblems().empty());
}
