// The music stream player: opening tracks by their ending, the eight-segment
// refill, play modes, the tracker input, and its worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/OAudioManager.h"
#include "audio/OAudioPlayer.h"
#include "platform/Headless.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

// A failed read is marked by EXPECT_TRUE, but the zero-filled vector is still returned so callers
// carry on.
std::vector<uint8_t> BufferBytes(platform::AudioBuffer* b, uint32_t offset, uint32_t size) {
  std::vector<uint8_t> out(size);
  EXPECT_TRUE(b->Read(offset, out.data(), size));
  return out;
}

bool AllZero(const std::vector<uint8_t>& v) {
  for (uint8_t b : v) {
    if (b) return false;
  }
  return true;
}

}  // namespace

class AudioPlayerTest : public AudioDataTest {
 protected:
  void SetUp() override {
    AudioDataTest::SetUp();
    player_ = std::make_unique<OAudioPlayer>(device_.get(), nullptr, "SOUNDS/");
    ASSERT_EQ(player_->Start(false), 1);
  }
  void TearDown() override {
    player_.reset();
    AudioDataTest::TearDown();
  }
  // Moves the device on by one segment's worth of the stream and handles the
  // notification as the worker would.
  void PlaySegment(uint32_t bytesPerFrame, uint32_t rate) {
    // The device advances in 44100 Hz frames, so one segment of stream frames is scaled by
    // 44100/rate. For 16-bit mono at 22050 that is kSegmentSize/2 stream frames, times 2. The
    // division is done first, so any remainder is dropped.
    const size_t frames = OAudioPlayer::kSegmentSize / bytesPerFrame * 44100 / rate;
    device_->Advance(frames);
    ASSERT_EQ(player_->HandleNotification(), 1);
  }

  std::unique_ptr<OAudioPlayer> player_;
};

// Only one player may be started at a time. The second Start returns 0 until the first player's
// Shutdown.
TEST_F(AudioPlayerTest, OnlyOnePlayerRuns) {
  OAudioPlayer second(device_.get(), nullptr, "MUSIC\\");
  EXPECT_EQ(second.Start(false), 0);
  EXPECT_FALSE(second.IsRunning());
  player_->Shutdown();
  EXPECT_EQ(second.Start(false), 1);
  second.Shutdown();
}

// Filling all kMaxTracks slots makes the next AddTrack fail. Indexes -1 and 256 are ignored, and
// removing entry 0 leaves 255. Longer names are cut to kMaxNameLength.
TEST_F(AudioPlayerTest, PlaylistLimits) {
  EXPECT_EQ(player_->AddTrack(nullptr, 0), 0);
  for (int i = 0; i < OAudioPlayer::kMaxTracks; ++i) ASSERT_EQ(player_->AddTrack("x.ogg", i), 1);
  EXPECT_EQ(player_->AddTrack("y.ogg", 0), 0);
  player_->RemoveTrack(-1);
  player_->RemoveTrack(256);
  player_->RemoveTrack(0);
  EXPECT_EQ(player_->GetTrackCount(), 255);
  player_->ClearPlaylist();
  EXPECT_EQ(player_->AddTrack(std::string(400, 'n').c_str(), 0), 1);
  EXPECT_EQ(player_->GetTrackName(0).size(), OAudioPlayer::kMaxNameLength);
}

// Each failed play removes its entry, and the next one moves into index 0. The ".OGG", ".wav" and
// missing entries fail in turn until only fanfare.ogg is left. Index 5 is out of range and changes
// nothing.
TEST_F(AudioPlayerTest, UnknownEndingsAreRemoved) {
  player_->AddTrack("fanfare.OGG", 0);
  player_->AddTrack("fanfare.wav", 0);
  player_->AddTrack("missing.ogg", 0);
  player_->AddTrack("fanfare.ogg", 0);
  EXPECT_EQ(player_->PlayTrack(0, 0), 0);
  EXPECT_EQ(player_->GetTrackCount(), 3);
  EXPECT_EQ(player_->PlayTrack(0, 0), 0);
  EXPECT_EQ(player_->PlayTrack(0, 0), 0);
  EXPECT_EQ(player_->GetTrackCount(), 1);
  EXPECT_EQ(player_->GetCurrentIndex(), -1);
  EXPECT_EQ(player_->PlayTrack(5, 0), 0);
  EXPECT_EQ(player_->PlayTrack(0, 0), 1);
  EXPECT_EQ(player_->IsPlaying(), 1);
}

// The track ends inside segment 0, so segment 1 is filled with silence and marked as the end.
// After one segment has played, the stream stops.
TEST_F(AudioPlayerTest, StopModeEndsTheStreamInSilence) {
  // fanfare: 0.8 s of 22050 Hz mono, shorter than one segment.
  player_->AddTrack("fanfare.ogg", 0);
  ASSERT_EQ(player_->PlayTrack(0, 0), 1);
  EXPECT_EQ(player_->GetEndSegment(), 1);
  EXPECT_EQ(player_->GetCurrentIndex(), -1);
  platform::AudioBuffer* b = player_->GetBuffer();
  EXPECT_EQ(b->GetFormat(), (platform::AudioFormat{1, 22050, 16}));
  EXPECT_TRUE(AllZero(BufferBytes(b, OAudioPlayer::kSegmentSize, OAudioPlayer::kSegmentSize)));
  EXPECT_FALSE(AllZero(BufferBytes(b, 0, 1000)));
  PlaySegment(2, 22050);
  EXPECT_EQ(player_->IsPlaying(), 0);
}

// The decoded track is written again right after itself, so byte len and byte 2*len repeat the
// opening bytes. The segment before the cursor, ((pos/seg)+7)%8, must have been refilled and not
// left silent.
TEST_F(AudioPlayerTest, RepeatModeJoinsTheTrackWithoutAGap) {
  player_->AddTrack("fanfare.ogg", 0);
  player_->SetPlayMode(OAudioPlayer::kModeRepeat);
  ASSERT_EQ(player_->PlayTrack(0, 0), 1);
  EXPECT_EQ(player_->GetEndSegment(), -1);
  platform::AudioBuffer* b = player_->GetBuffer();
  OOggFileReader r;
  ASSERT_EQ(r.Open("SOUNDS/fanfare.ogg"), 0);
  const uint32_t len = r.GetDecodedSize();
  EXPECT_EQ(BufferBytes(b, len, 2000), BufferBytes(b, 0, 2000));
  EXPECT_EQ(BufferBytes(b, 2 * len, 2000), BufferBytes(b, 0, 2000));
  // The stream goes on segment after segment, refilled behind the cursor.
  for (int i = 0; i < 20; ++i) {
    PlaySegment(2, 22050);
    const uint32_t behind = (b->GetCurrentPosition() / OAudioPlayer::kSegmentSize + 7) % 8;
    ASSERT_FALSE(AllZero(BufferBytes(b, behind * OAudioPlayer::kSegmentSize, OAudioPlayer::kSegmentSize)));
  }
  EXPECT_EQ(player_->IsPlaying(), 1);
}

// Shuffle with a single entry falls back to ending after the track, like stop mode, so the end
// segment is 1 and not -1.
TEST_F(AudioPlayerTest, NextModeWalksThePlaylistAndShuffleNeedsTwoEntries) {
  player_->AddTrack("pop.ogg", 0);
  player_->AddTrack("fanfare.ogg", 0);
  player_->SetPlayMode(OAudioPlayer::kModeNext);
  ASSERT_EQ(player_->PlayTrack(0, 0), 1);
  // pop and fanfare alternate through the whole buffer.
  EXPECT_EQ(player_->GetEndSegment(), -1);
  EXPECT_GE(player_->GetCurrentIndex(), 0);

  player_->ClearPlaylist();
  player_->AddTrack("fanfare.ogg", 0);
  player_->SetShuffle(1);
  ASSERT_EQ(player_->PlayTrack(0, 0), 1);
  EXPECT_EQ(player_->GetEndSegment(), 1);
}

// With no buffer, SetVolume returns 0 but keeps the value and applies it at the next play: 5000
// gives -602 and 0 gives -10000. The value 10001 is refused and the stored 0 is kept.
TEST_F(AudioPlayerTest, VolumeRules) {
  EXPECT_EQ(player_->SetVolume(5000), 0);  // no buffer yet: stored only
  EXPECT_EQ(player_->GetVolume(), 5000);
  player_->AddTrack("fanfare.ogg", 0);
  ASSERT_EQ(player_->PlayTrack(0, 0), 1);
  EXPECT_EQ(player_->GetBuffer()->GetVolume(), -602);
  EXPECT_EQ(player_->SetVolume(0), 1);
  EXPECT_EQ(player_->GetBuffer()->GetVolume(), -10000);
  EXPECT_EQ(player_->SetVolume(10001), 0);
  EXPECT_EQ(player_->GetVolume(), 0);
  player_->Pause();
  EXPECT_EQ(player_->IsPlaying(), 0);
  EXPECT_EQ(player_->Resume(), 1);
  EXPECT_EQ(player_->IsPlaying(), 1);
  EXPECT_EQ(player_->Stop(), 1);
  EXPECT_EQ(player_->IsPlaying(), 0);
}

// Each track format gets its own buffer: the ogg file is mono and the tracker file is 44100 Hz
// stereo. The tracker fills the whole buffer at once and keeps streaming over 12 segments of
// 4-byte frames.
TEST_F(AudioPlayerTest, TrackerTracksStreamAtTheirOwnFormat) {
  player_.reset();
  player_ = std::make_unique<OAudioPlayer>(device_.get(), nullptr, "MUSIC\\");
  ASSERT_EQ(player_->Start(false), 1);
  player_->AddTrack("../SOUNDS/fanfare.ogg", 0);
  player_->AddTrack("dusk.skm", 0);
  player_->AddTrack("dusk.skm", 1);
  ASSERT_EQ(player_->PlayTrack(0, 0), 1);
  platform::AudioBuffer* oggBuffer = player_->GetBuffer();
  EXPECT_EQ(oggBuffer->GetFormat().channels, 1);
  ASSERT_EQ(player_->PlayTrack(1, 0), 1);
  EXPECT_EQ(player_->GetBuffer()->GetFormat(), (platform::AudioFormat{2, 44100, 16}));
  EXPECT_FALSE(AllZero(BufferBytes(player_->GetBuffer(), 0, OAudioPlayer::kBufferSize)));
  ASSERT_EQ(player_->PlayTrack(2, 1), 1);
  for (int i = 0; i < 12; ++i) PlaySegment(4, 44100);
  EXPECT_EQ(player_->IsPlaying(), 1);
  // Without the tracker library every tracker file fails and is removed.
  player_->Shutdown();
  OAudioPlayer silent(device_.get(), nullptr, "MUSIC\\");
  // Tracker support is switched off before Start, and then every tracker file fails to open and is
  // removed.
  silent.SetTrackerAvailable(false);
  ASSERT_EQ(silent.Start(false), 1);
  silent.AddTrack("dusk.skm", 0);
  EXPECT_EQ(silent.PlayTrack(0, 0), 0);
  EXPECT_EQ(silent.GetTrackCount(), 0);
}

// The paths are relative, so the test moves into the sample data and changes back at the end. The
// upper-case, backslash path opens the same file, and chunks adding up to 40000 bytes must give
// the same bytes as one read.
TEST(SkaleInputTest, ReadsInAnySizesAsOneStream) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(SampleData().c_str()), 0);
  OSkaleInput whole(true), pieces(true);
  ASSERT_NE(whole.InitPlayer(), 0);
  ASSERT_NE(pieces.InitPlayer(), 0);
  EXPECT_EQ(whole.GetFormat(), MakePcm16Format(2, 44100, 18));
  ASSERT_EQ(whole.Open("MUSIC/dusk.skm", 0), 1);
  ASSERT_EQ(pieces.Open("MUSIC\\DUSK.SKM", 0), 1);
  std::vector<uint8_t> a(40000), b(40000);
  uint32_t got = 0;
  ASSERT_EQ(whole.Read(a.data(), 40000, &got), 1);
  EXPECT_EQ(got, 40000u);
  uint32_t at = 0;
  for (uint32_t n : {100u, 8092u, 1u, 8192u, 20000u, 3615u}) {
    ASSERT_EQ(pieces.Read(b.data() + at, n, &got), 1);
    ASSERT_EQ(got, n);
    at += n;
  }
  ASSERT_EQ(at, 40000u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(whole.Open("MUSIC/none.skm", 0), 0);
  OSkaleInput none(false);
  EXPECT_EQ(none.InitPlayer(), 0);
  EXPECT_EQ(none.Open("MUSIC/dusk.skm", 0), 0);
  ASSERT_EQ(chdir(cwd), 0);
}

// A second CreateAudioPlayer returns the existing player whatever folder it is given. Each step
// advances half a segment of 4-byte stereo frames, so 40 steps cover 20 segments.
TEST_F(AudioDataTest, WorkerStartsStreamsAndStopsWithoutDeadlock) {
  OAudioManager m(nullptr);
  m.SetDeviceKind(platform::AudioDeviceKind::NullManual);
  ASSERT_EQ(m.InitDirectSound(), 1);
  OAudioPlayer* p = m.CreateAudioPlayer("MUSIC\\");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(m.CreateAudioPlayer("OTHER\\"), p);
  ASSERT_EQ(p->AddTrack("dusk.skm", 0), 1);
  p->SetPlayMode(OAudioPlayer::kModeRepeat);
  ASSERT_EQ(p->PlayTrack(0, 0), 1);
  // Notifications reach the worker while this thread drives the device.
  for (int i = 0; i < 40; ++i) {
    m.GetDevice()->Advance(OAudioPlayer::kSegmentSize / 4 / 2);
    std::this_thread::yield();
  }
  // The worker runs on its own time; wait for its refills (bounded, not timed).
  for (int i = 0; i < 500 && p->GetStreamedTotal() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(p->GetStreamedTotal(), 0u);
  EXPECT_EQ(p->IsPlaying(), 1);
  // After Release the manager holds no player, and a new player may Start even with a null device.
  m.Release();
  EXPECT_EQ(m.GetAudioPlayer(), nullptr);
  // A fresh player may run after the old one ended.
  OAudioPlayer again(nullptr, nullptr, "MUSIC\\");
  EXPECT_EQ(again.Start(), 1);
  again.Shutdown();
}

namespace {

// The player with its lock in reach, to see whether the frame loop could take it.
class LockVisiblePlayer : public OAudioPlayer {
 public:
  using OAudioPlayer::OAudioPlayer;
  // Exposes the protected Lock() so another thread can try to take it.
  std::recursive_mutex& PlayerLock() const { return Lock(); }
};

}  // namespace

TEST_F(AudioDataTest, WhileTheStreamErrorBoxIsOpenTheFrameLoopCanTakeThePlayersLock) {
  namespace hl = platform::headless;
  hl::Reset();
  LockVisiblePlayer p(device_.get(), nullptr, "SOUNDS/");
  ASSERT_EQ(p.Start(), 1);
  ASSERT_EQ(p.AddTrack("fanfare.ogg", 0), 1);
  ASSERT_EQ(p.PlayTrack(0, 0), 1);
  std::atomic<int> lockFree{-1};  // -1 while no box has been shown
  // The hook runs while the error box is open on the worker. try_lock is called from a new thread
  // because the recursive lock would always succeed on the worker's own thread.
  hl::WhileBoxShown([&](const hl::ShownBox&) {
    // The box is shown on the worker; the frame loop runs on another thread.
    std::thread frameLoop([&] {
      const bool took = p.PlayerLock().try_lock();
      if (took) p.PlayerLock().unlock();
      lockFree = took ? 1 : 0;
    });
    frameLoop.join();
  });
  // The device reports a cursor outside the buffer: the worker's refill fails.
  p.GetBuffer()->ReportPositionForTests(OAudioPlayer::kBufferSize);
  device_->Advance(OAudioPlayer::kSegmentSize);
  // The worker runs on its own time; wait for its box (bounded, not timed).
  for (int i = 0; i < 1000 && lockFree == -1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The hook is cleared before checking, so a later box cannot run it again. Exactly one box is
  // expected, and lockFree = 1 means the worker did not hold the lock while the box was open.
  hl::WhileBoxShown(nullptr);
  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error handling DirectSound notifications");
  EXPECT_EQ(boxes[0].caption, "Audio Player");
  EXPECT_EQ(lockFree, 1);
  p.Shutdown();
}
