// The players the start-up does not create: the WAV bank, the Ogg engine, the
// Ogg player and the MIDI player, each heard through the manual null device:
// the tests mix the device's output themselves and look at the samples.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "audio/OAudioManager.h"
#include "audio/OAudioPlayer.h"
#include "audio/OMidiFile.h"
#include "audio/OMidiPlayer.h"
#include "audio/OOggEngine.h"
#include "audio/OOggFileReader.h"
#include "audio/OOggPlayer.h"
#include "audio/OWavBank.h"
#include "platform/MidiSynth.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

// Writes the value little-endian, low byte first, as the RIFF header expects.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Writes two little-endian halves, the low half first.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A canonical 44-byte-header WAV file of the samples.
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                             uint16_t formatTag = 1, uint32_t announced = UINT32_MAX) {
  // Two bytes per 16-bit sample: 100 stereo frames make 400 data bytes and a 444-byte file.
  const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data.
  Put32(out, 36 + dataSize);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  Put32(out, 16);
  Put16(out, formatTag);
  Put16(out, channels);
  Put32(out, rate);
  // The byte rate is rate × channels × 2 bytes. The block align that follows is the size of one
  // frame in bytes.
  Put32(out, rate * channels * 2);
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  // The announced size defaults to the real one. Passing another value builds a header that
  // misstates the data.
  Put32(out, announced == UINT32_MAX ? dataSize : announced);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

// A ramp of distinct stereo samples, loud enough to see any change of gain.
std::vector<int16_t> Ramp(size_t frames) {
  std::vector<int16_t> s(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    // The left channel runs from -30000 to 29999 in steps of 37, and the right falls from 20000 in
    // steps of 11. The two channels therefore differ and are seldom zero.
    s[i * 2] = static_cast<int16_t>(i * 37 % 60000 - 30000);
    s[i * 2 + 1] = static_cast<int16_t>(20000 - static_cast<int>(i * 11 % 40000));
  }
  return s;
}

std::vector<int16_t> Mix(platform::AudioDevice& device, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  // Interleaved stereo: two samples per frame.
  device.Mix(out.data(), frames);
  return out;
}

// A one-track MIDI file: a piano note held for a beat at 120 beats a minute.
std::vector<uint8_t> MakeMidi() {
  // The delta 0x83 0x60 is a variable-length number, 3 × 128 + 96 = 480 ticks, which is one beat
  // at this division. The track length of 22 counts the event bytes that follow it.
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,  // format 0, one track, 480 ticks a beat
          'M', 'T', 'r', 'k', 0, 0, 0, 22,
          0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500000 us a beat
          0x00, 0xC0, 0x00,                          // program 0
          0x00, 0x90, 0x3C, 0x64,                    // note on C4
          0x83, 0x60, 0x3C, 0x00,                    // a beat later, off by running status
          0x00, 0xFF, 0x2F, 0x00};
}

class FurtherPlayersTest : public AudioDataTest {
 protected:
  void SetUp() override {
    AudioDataTest::SetUp();
    folder_ = TempPath("players");
    std::filesystem::create_directories(folder_);
    // The trailing slash lets File and the players join names directly onto the folder.
    folder_ += "/";
    // The alert hook collects alert texts instead of showing them, so tests can check which alerts
    // were raised.
    SetAlertHook([this](const std::string& text) { alerts_.push_back(text); });
  }
  void TearDown() override {
    // The hook is cleared before the fixture and its vector go away.
    SetAlertHook(nullptr);
    std::filesystem::remove_all(folder_);
    AudioDataTest::TearDown();
  }
  std::string File(const std::string& name) const { return folder_ + name; }

  std::string folder_;
  std::vector<std::string> alerts_;
};

// ---- WAV bank ----

TEST_F(FurtherPlayersTest, WavSamplesReachTheMixerUnchangedAtFullVolume) {
  const std::vector<int16_t> samples = Ramp(3000);
  WriteBytes(File("0.wav"), MakeWav(samples, 2, 44100));
  OAudioManager manager(nullptr);
  manager.SetDeviceKind(platform::AudioDeviceKind::NullManual);
  // The manager opens the manual null device, so this test drives the mixing itself.
  ASSERT_EQ(manager.InitDirectSound(), 1);
  OWavBank* bank = manager.CreateWavBank(1, folder_.c_str());
  ASSERT_NE(bank, nullptr);
  // A second call returns the first bank, whatever its arguments.
  EXPECT_EQ(manager.CreateWavBank(5, "elsewhere"), bank);  // made once
  ASSERT_EQ(bank->GetCount(), 1);
  // 3000 stereo frames of two 2-byte samples make 12000 bytes.
  EXPECT_EQ(bank->GetSound(0)->GetDataSize(), 12000u);
  // A sound volume of 10000 leaves the samples untouched, so the mix must equal the ramp exactly.
  bank->SetSoundVolume(0, 10000);
  bank->PlaySound(0, 1);
  EXPECT_EQ(bank->IsPlaying(0), 1);
  const std::vector<int16_t> heard = Mix(*manager.GetDevice(), 3000);
  EXPECT_EQ(heard, samples);
  // Played once: silence after the end.
  const std::vector<int16_t> after = Mix(*manager.GetDevice(), 100);
  EXPECT_EQ(after, std::vector<int16_t>(200, 0));
  EXPECT_EQ(bank->IsPlaying(0), 0);
}

TEST_F(FurtherPlayersTest, WavHeadersAreCheckedAgainstTheFile) {
  const std::vector<int16_t> samples = Ramp(100);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
  } cases[] = {
      {"canonical", MakeWav(samples, 2, 22050), true},
      {"mono 8 kHz", MakeWav(samples, 1, 8000), true},
      {"data size past the end", MakeWav(samples, 2, 44100, 1, 401), false},
      {"data size far past the end", MakeWav(samples, 2, 44100, 1, 0xFFFFFFF0u), false},
      {"not PCM", MakeWav(samples, 2, 44100, 3), false},
      {"no samples", MakeWav({}, 2, 44100), false},
      {"shorter than the header", std::vector<uint8_t>(43, 0), false},
      {"three channels", MakeWav(samples, 3, 44100), false},
  };
  OWavBank bank(device_.get(), nullptr, nullptr);
  // With no folder given, the bank uses "WAV\\".
  EXPECT_STREQ(bank.GetFolder(), "WAV\\");
  // Among the refused cases, 401 announced bytes against 400 present is one too many, and 43 bytes
  // is one short of the 44-byte header.
  for (const Case& c : cases) {
    WriteBytes(File("x.wav"), c.bytes);
    EXPECT_EQ(bank.LoadSound(7, File("x.wav").c_str()), c.loads ? 1 : 0) << c.what;
    // Every case loads into id 7, so a refused file must also remove the sound a previous case
    // left under that id.
    EXPECT_EQ(bank.GetSound(7) != nullptr, c.loads) << c.what;
  }
  EXPECT_EQ(bank.LoadSound(1, File("missing.wav").c_str()), 0);
  // A negative id is refused even for a valid file.
  EXPECT_EQ(bank.LoadSound(-1, File("x.wav").c_str()), 0);
}

TEST_F(FurtherPlayersTest, WavBankRecordsVolumesAndEnabling) {
  WriteBytes(File("a.wav"), MakeWav(Ramp(500), 2, 44100));
  WriteBytes(File("b.wav"), MakeWav(Ramp(200), 1, 44100));
  OWavBank bank(device_.get(), nullptr, folder_.c_str());
  ASSERT_EQ(bank.LoadSound(0, File("a.wav").c_str()), 1);
  ASSERT_EQ(bank.LoadSound(1, File("b.wav").c_str()), 1);
  ASSERT_EQ(bank.LoadSound(2, File("a.wav").c_str()), 1);
  // Reloading the first id replaces it in place; removing moves the last record.
  ASSERT_EQ(bank.LoadSound(0, File("b.wav").c_str()), 1);
  // After the reload in place the count stays at 3, and id 0 now holds the mono file.
  EXPECT_EQ(bank.GetCount(), 3);
  EXPECT_EQ(bank.GetSound(0)->GetFormat().channels, 1);
  bank.RemoveSound(1);
  EXPECT_EQ(bank.GetCount(), 2);
  // Removing id 1 moved the last record, yet id 2 is still found by its id.
  EXPECT_NE(bank.GetSound(2), nullptr);
  // A removed id reports -1 for its volume and -10000000 for its pan.
  EXPECT_EQ(bank.GetSoundVolume(1), -1);
  EXPECT_EQ(bank.GetSoundPan(1), -10000000);

  bank.SetVolume(5000);
  bank.SetSoundVolume(2, 10000);
  bank.SetSoundPan(2, 300);
  bank.PlaySound(2, 1);
  // The buffer gets the bank volume of 5000 combined with the sound's 10000 as -602, and the pan
  // as set.
  EXPECT_EQ(bank.GetSound(2)->GetBuffer()->GetVolume(), -602);
  EXPECT_EQ(bank.GetSound(2)->GetBuffer()->GetPan(), 300);
  bank.SetSoundVolume(2, -5);  // ignored
  EXPECT_EQ(bank.GetSoundVolume(2), 10000);
  device_->Advance(100);
  // Disabling stops every sound and rewinds it to position 0, here after 100 frames had played.
  bank.SetEnabled(0);
  EXPECT_EQ(bank.IsPlaying(2), 0);
  EXPECT_EQ(bank.GetSound(2)->GetBuffer()->GetCurrentPosition(), 0u);
  bank.PlaySound(2, 1);
  // While the bank is disabled PlaySound does nothing. Id -1 asks about the whole bank, which is
  // silent.
  EXPECT_EQ(bank.IsPlaying(-1), 0);
  bank.SetEnabled(1);
  // Once re-enabled, the sound plays again.
  bank.PlaySound(2, 0);
  EXPECT_EQ(bank.IsPlaying(99), 1);  // an unknown id answers for the whole bank

  // LoadAll reads "<folder><n>.wav".
  WriteBytes(File("0.wav"), MakeWav(Ramp(10), 2, 44100));
  EXPECT_EQ(bank.LoadAll(2), 0);  // "1.wav" is missing: the last load's result
  // The count drops to 1: after LoadAll only 0.wav is held, and the earlier set is not kept.
  EXPECT_EQ(bank.GetCount(), 1);
}

TEST_F(FurtherPlayersTest, WithoutADeviceNothingIsCreated) {
  OAudioManager manager(nullptr);
  // A manager that never opened a device creates neither player.
  EXPECT_EQ(manager.CreateWavBank(1, folder_.c_str()), nullptr);
  EXPECT_EQ(manager.CreateOggEngine(1, folder_.c_str()), nullptr);
}

// ---- Ogg engine ----

class OggEngineTest : public FurtherPlayersTest {
 protected:
  void SetUp() override {
    FurtherPlayersTest::SetUp();
    // The sample becomes file 0 in the engine's folder, while the reference PCM is decoded from
    // the original.
    WriteBytes(File("0.ogg"), ReadBytes("SOUNDS/sparkle.ogg"));
    OOggFileReader reader;
    ASSERT_EQ(reader.Open("SOUNDS/sparkle.ogg"), 0);
    // The reference must be 16-bit stereo at 44100 Hz, so each pcm_ sample lines up with one mixed
    // sample.
    ASSERT_EQ(reader.GetFormat(), MakePcm16Format(2, 44100, 0));
    // GetDecodedSize is in bytes, and each int16 sample takes two.
    pcm_.resize(reader.GetDecodedSize() / 2);
    uint32_t got = 0;
    reader.Read(pcm_.data(), reader.GetDecodedSize(), &got);
    ASSERT_EQ(got, reader.GetDecodedSize());
    engine_ = std::make_unique<OOggEngine>(device_.get(), nullptr, 1, folder_.c_str());
    // Started with false. The test delivers notifications itself through Hear.
    ASSERT_EQ(engine_->Start(false), 1);
  }
  void TearDown() override {
    // The engine is destroyed before the base tear-down removes its folder.
    engine_.reset();
    FurtherPlayersTest::TearDown();
  }
  // Mixes frames in small steps, handling each notification as the worker would.
  std::vector<int16_t> Hear(size_t frames) {
    std::vector<int16_t> out;
    out.reserve(frames * 2);
    while (frames > 0) {
      // Mixes in steps of at most 8192 frames, each followed by one notification.
      const size_t n = std::min<size_t>(frames, 8192);
      const std::vector<int16_t> part = Mix(*device_, n);
      out.insert(out.end(), part.begin(), part.end());
      EXPECT_EQ(engine_->HandleNotification(), 1);
      frames -= n;
    }
    return out;
  }

  std::vector<int16_t> pcm_;
  std::unique_ptr<OOggEngine> engine_;
};

TEST_F(OggEngineTest, ALoopingFileWrapsWithoutAGapAcrossRefills) {
  ASSERT_EQ(engine_->Play(0), 1);
  // One and a half buffers: the wrap inside the first fill and those made by the refills.
  const size_t frames = OOggStream::kBufferSize / 4 * 3 / 2;
  const std::vector<int16_t> heard = Hear(frames);
  size_t wrong = 0;
  // Looping is gapless only if every heard sample equals the reference sample at the same position
  // modulo the reference length.
  for (size_t i = 0; i < heard.size(); ++i) wrong += heard[i] != pcm_[i % pcm_.size()];
  EXPECT_EQ(wrong, 0u);
  // The heard stretch covers the file more than three times, so several wraps are checked.
  EXPECT_GT(heard.size(), pcm_.size() * 3);
  EXPECT_EQ(engine_->IsPlaying(), 1);
}

TEST_F(OggEngineTest, WithoutLoopingTheStreamEndsAfterTheFile) {
  engine_->SetLoop(0);
  ASSERT_EQ(engine_->Play(0), 1);
  // Half a buffer plus 20000 frames is enough to pass the file's end and reach silence.
  const std::vector<int16_t> heard = Hear(OOggStream::kBufferSize / 4 / 2 + 20000);
  // The file is heard whole from its start, followed only by zeros.
  EXPECT_TRUE(std::equal(pcm_.begin(), pcm_.end(), heard.begin()));
  EXPECT_TRUE(std::all_of(heard.begin() + static_cast<long>(pcm_.size()), heard.end(), [](int16_t s) { return s == 0; }));
  EXPECT_TRUE(engine_->GetStream()->IsEndReached());
  EXPECT_EQ(engine_->IsPlaying(), 0);
}

TEST_F(OggEngineTest, PlayPickVolumePauseAndOneEnginePerProcess) {
  // A null folder falls back to "OGG\\".
  EXPECT_STREQ(OOggEngine(device_.get(), nullptr, 1, nullptr).GetFolder(), "OGG\\");
  OOggEngine second(device_.get(), nullptr, 1, folder_.c_str());
  // While engine_ runs a second engine cannot start, and an engine that never started cannot play.
  EXPECT_EQ(second.Start(false), 0);
  EXPECT_EQ(second.Play(0), 0);
  EXPECT_EQ(engine_->Play(1), 0);  // only file 0 exists in the count
  EXPECT_EQ(engine_->Play(-1), 1);  // a random pick among one file
  engine_->SetVolume(5000);
  // Volume 5000 gives the same -602 on the stream buffer as in the WAV bank.
  EXPECT_EQ(engine_->GetStream()->GetBuffer()->GetVolume(), -602);
  engine_->SetVolume(10001);
  // 10001 is out of range and leaves the volume at 5000.
  EXPECT_EQ(engine_->GetVolume(), 5000);
  engine_->Pause();
  EXPECT_EQ(engine_->IsPlaying(), 0);
  engine_->Resume();
  EXPECT_EQ(engine_->IsPlaying(), 1);
  engine_->Stop();
  EXPECT_EQ(engine_->IsPlaying(), 0);
  engine_->Shutdown();
  // After Shutdown the single engine slot is free again.
  EXPECT_EQ(second.Start(false), 1);
  second.Shutdown();
}

TEST_F(OggEngineTest, TheManagersEngineRunsItsWorker) {
  // The fixture's engine goes first, so the manager's engine can start.
  engine_.reset();
  OAudioManager manager(nullptr);
  manager.SetDeviceKind(platform::AudioDeviceKind::NullManual);
  ASSERT_EQ(manager.InitDirectSound(), 1);
  OOggEngine* engine = manager.CreateOggEngine(1, folder_.c_str());
  ASSERT_NE(engine, nullptr);
  // As with the WAV bank, a second create returns the first engine.
  EXPECT_EQ(manager.CreateOggEngine(3, "other"), engine);
  ASSERT_EQ(engine->Play(0), 1);
  // The notifications reach the worker; nothing to wait for beyond a clean join.
  manager.GetDevice()->Advance(OOggStream::kBufferSize / 4);
  // Release stops the worker and drops the engine.
  manager.Release();
  EXPECT_EQ(manager.GetOggEngine(), nullptr);
}

// ---- Ogg player ----

TEST_F(FurtherPlayersTest, OggPlayerStreamsNumberedFilesThroughItsCache) {
  WriteBytes(File("3.ogg"), ReadBytes("SOUNDS/sparkle.ogg"));
  OOggPlayer player(device_.get(), nullptr, folder_.c_str());
  ASSERT_EQ(player.Start(false), 1);
  // It runs beside the music player, not beside a second Ogg player.
  OAudioPlayer music(device_.get(), nullptr, "MUSIC\\");
  // The music player starts alongside it, but a second Ogg player is refused.
  EXPECT_EQ(music.Start(false), 1);
  OOggPlayer second(device_.get(), nullptr, nullptr);
  EXPECT_EQ(second.Start(false), 0);
  music.Shutdown();

  player.SetCacheSize(8192);  // small, so the cache refills many times
  EXPECT_EQ(player.AddFile(9), 1);
  EXPECT_EQ(player.AddFile(3), 1);
  // Files are numbers and duplicates are kept. RemoveFile takes out only the first 3, which leaves
  // 9 then 3.
  EXPECT_EQ(player.AddFile(3), 1);
  player.RemoveFile(3);  // the first place only
  EXPECT_EQ(player.GetFileCount(), 2);
  EXPECT_EQ(player.GetFile(1), 3);
  EXPECT_EQ(player.PlayEntry(0), 0);  // "9.ogg" is missing and leaves the list
  EXPECT_EQ(player.GetFileCount(), 1);
  player.SetPlayMode(OAudioPlayer::kModeRepeat);
  ASSERT_EQ(player.PlayEntry(0), 1);
  ASSERT_NE(player.GetBuffer(), nullptr);
  // The playback buffer has the player's fixed kBufferSize even with the small cache set above.
  EXPECT_EQ(player.GetBuffer()->GetSize(), OOggPlayer::kBufferSize);

  OOggFileReader reader;
  ASSERT_EQ(reader.Open("SOUNDS/sparkle.ogg"), 0);
  std::vector<int16_t> pcm(reader.GetDecodedSize() / 2);
  uint32_t got = 0;
  reader.Read(pcm.data(), reader.GetDecodedSize(), &got);
  // Repeat mode: the file again and again, segment by segment.
  std::vector<int16_t> heard;
  for (int i = 0; i < 24; ++i) {
    // Each step mixes one segment's worth of frames (kSegmentSize bytes at four bytes a frame) and
    // then lets the player refill.
    const std::vector<int16_t> part = Mix(*device_, OOggPlayer::kSegmentSize / 4);
    heard.insert(heard.end(), part.begin(), part.end());
    ASSERT_EQ(player.HandleNotification(), 1);
  }
  size_t wrong = 0;
  // Samples are compared modulo the file's length, as in the engine test, so every repeat must
  // join without a gap.
  for (size_t i = 0; i < heard.size(); ++i) wrong += heard[i] != pcm[i % pcm.size()];
  EXPECT_EQ(wrong, 0u);
  // The position is reported in milliseconds and has moved forward.
  EXPECT_GT(player.GetPositionMs(), 0.0f);
  EXPECT_EQ(player.PlayNext(), 1);  // repeat mode gives the same entry
  EXPECT_EQ(player.GetCurrentIndex(), 0);
  player.Shutdown();
}

// ---- MIDI ----

TEST(MidiFileTest, ReadsWellFormedFilesAndRefusesDamagedOnes) {
  OMidiFileInfo info;
  std::string error;
  const std::vector<uint8_t> good = MakeMidi();
  ASSERT_TRUE(ReadMidiFile(good.data(), good.size(), info, &error)) << error;
  EXPECT_EQ(info.tracks, 1);
  EXPECT_EQ(info.division, 480);
  // Five events are counted (tempo, program, note on, note off and end of track), and the note
  // counts once.
  EXPECT_EQ(info.events, 5u);
  EXPECT_EQ(info.notes, 1u);

  struct Case {
    const char* what;
    size_t at;  // byte changed (or the size cut to, with cut set)
    uint8_t value;
    bool cut;
  } cases[] = {
      {"not MThd", 0, 'X', false},
      {"header length past the end", 7, 0xFF, false},
      {"format 3", 9, 3, false},
      {"no tracks", 11, 0, false},
      {"time-code division of 128 frames", 12, 0x80, false},
      {"track length past the end", 21, 0xFF, false},
      {"cut inside a track", 30, 0, true},
      {"cut inside the header", 10, 0, true},
      {"data byte without status first", 30, 0x3C, false},
      {"status not allowed in files", 30, 0xF4, false},
      {"meta length past the track", 25, 0x7F, false},
      {"delta time of five bytes", 0, 0, false},
  };
  // Offsets follow the file's layout: bytes 0 to 13 are the header, bytes 14 to 21 the track
  // header with its length ending at 21, and events start at 22. So byte 25 is the tempo meta's
  // length byte and byte 30 the program-change status 0xC0. Byte 12 set to 0x80 sets the
  // division's top bit, and cuts at 30 or 10 end the data inside the track or inside the header.
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    // This case's at and value fields are unused, because it rebuilds the end of the track
    // instead.
    if (std::string(c.what) == "delta time of five bytes") {
      bad = good;
      // The last four bytes are the end-of-track event. It is replaced by a five-byte delta
      // followed by a new end of track, and the track length at byte 21 grows from 22 to 26.
      bad.erase(bad.end() - 4, bad.end());
      for (uint8_t b : {0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00}) bad.push_back(b);
      bad[21] = 26;
    } else if (c.cut) {
      bad.resize(c.at);
    } else {
      bad[c.at] = c.value;
    }
    EXPECT_FALSE(ReadMidiFile(bad.data(), bad.size(), info, &error)) << c.what;
  }
  // Null data of size 0 is refused, and the error pointer may be left out.
  EXPECT_FALSE(ReadMidiFile(nullptr, 0, info));
}

class MidiPlayerTest : public FurtherPlayersTest {
 protected:
  void SetUp() override {
    FurtherPlayersTest::SetUp();
    // These tests need a General MIDI sound font on the machine and stop here if none is found.
    ASSERT_FALSE(platform::DefaultSoundFontPath().empty()) << "the General MIDI sound font is installed";
    // The third argument is the file count, so files 0 and 1 are in range.
    player_ = std::make_unique<OMidiPlayer>(device_.get(), nullptr, 2, folder_.c_str());
  }
  void TearDown() override {
    player_.reset();
    FurtherPlayersTest::TearDown();
  }
  std::vector<int16_t> Hear(size_t frames) {
    std::vector<int16_t> out;
    while (frames > 0) {
      // Mixes in steps of 2048 frames, each followed by a notification.
      const size_t n = std::min<size_t>(frames, 2048);
      const std::vector<int16_t> part = Mix(*device_, n);
      out.insert(out.end(), part.begin(), part.end());
      EXPECT_EQ(player_->HandleNotification(), 1);
      frames -= n;
    }
    return out;
  }
  static int Peak(const std::vector<int16_t>& s, size_t from = 0) {
    int peak = 0;
    // Returns the largest absolute sample. The tests compare it with 500, well above silence.
    for (size_t i = from; i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
  }

  std::unique_ptr<OMidiPlayer> player_;
};

TEST_F(MidiPlayerTest, AMidiFileSoundsThroughTheMixerAndEnds) {
  WriteBytes(File("0.mid"), MakeMidi());
  EXPECT_STREQ(OMidiPlayer(device_.get(), nullptr, 1, nullptr).GetFolder(), "MIDI\\");
  EXPECT_EQ(player_->Start(false), 0);  // not before Init
  ASSERT_EQ(player_->Init(), 1);
  ASSERT_EQ(player_->Start(false), 1);
  ASSERT_EQ(player_->Play(0), 1);
  EXPECT_EQ(player_->GetCurrent(), 0);
  const std::vector<int16_t> first = Hear(44100);  // the note lasts half a second
  // A peak above 500 shows the note sounded.
  EXPECT_GT(Peak(first), 500);
  // Without auto-next the song ends and the stream stops on its own.
  Hear(44100 * 5);
  EXPECT_EQ(player_->IsPlaying(), 0);
  EXPECT_TRUE(alerts_.empty());
  // A fresh player renders the same file to the same samples.
  player_.reset();
  player_ = std::make_unique<OMidiPlayer>(device_.get(), nullptr, 1, folder_.c_str());
  ASSERT_EQ(player_->Init(), 1);
  ASSERT_EQ(player_->Start(false), 1);
  ASSERT_EQ(player_->Play(0), 1);
  // Rendering is repeatable: the first second matches sample for sample.
  EXPECT_EQ(Hear(44100), first);
}

TEST_F(MidiPlayerTest, AutoNextGoesOnWithAnotherFileAndBadFilesAlert) {
  WriteBytes(File("0.mid"), MakeMidi());
  WriteBytes(File("1.mid"), MakeMidi());
  ASSERT_EQ(player_->Init(), 1);
  ASSERT_EQ(player_->Start(false), 1);
  player_->SetAutoNext(1);
  ASSERT_EQ(player_->Play(1), 1);
  // The synthesizer reports the end a few seconds after the last note.
  for (int quarter = 0; quarter < 40 && player_->GetCurrent() == 1; ++quarter) Hear(44100 / 4);
  EXPECT_EQ(player_->GetCurrent(), 0);  // the other one of the two
  EXPECT_EQ(player_->IsPlaying(), 1);
  const std::vector<int16_t> later = Hear(44100);
  EXPECT_GT(Peak(later), 500);

  EXPECT_EQ(player_->Play(2), 0);  // outside the files
  // Six bytes of a cut-off header make a damaged file: Play fails and raises exactly one alert.
  WriteBytes(File("1.mid"), {'M', 'T', 'h', 'd', 0, 0});
  EXPECT_EQ(player_->Play(1), 0);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], "Unable to load object from file");
  std::filesystem::remove(File("1.mid"));
  EXPECT_EQ(player_->Play(1), 0);  // a missing file: no alert
  EXPECT_EQ(alerts_.size(), 1u);
}

TEST_F(MidiPlayerTest, ASingleFileWithAutoNextRepeatsForever) {
  WriteBytes(File("0.mid"), MakeMidi());
  OMidiPlayer single(device_.get(), nullptr, 1, folder_.c_str());
  player_.reset();
  ASSERT_EQ(single.Init(), 1);
  ASSERT_EQ(single.Start(false), 1);
  single.SetAutoNext(1);
  ASSERT_EQ(single.Play(-1), 1);  // the only file
  EXPECT_EQ(single.GetCurrent(), 0);
  for (int second = 0; second < 6; ++second) {
    std::vector<int16_t> heard;
    // 44100 / 2048 + 1 = 22 blocks, or 45056 frames, just over one second per round.
    for (int i = 0; i < 44100 / 2048 + 1; ++i) {
      const std::vector<int16_t> part = Mix(*device_, 2048);
      heard.insert(heard.end(), part.begin(), part.end());
      ASSERT_EQ(single.HandleNotification(), 1);
    }
    EXPECT_GT(Peak(heard), 500) << second;  // the note comes again every second
  }
  EXPECT_EQ(single.IsPlaying(), 1);
  EXPECT_TRUE(alerts_.empty());
}

TEST_F(MidiPlayerTest, AMissingSoundFontIsAnAlert) {
  // A sound font path that does not exist makes Init fail with an alert.
  EXPECT_EQ(player_->Init(File("none.sf2")), 0);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0], "Cannot init music loader!");
  // Without a device Init also fails, with its own alert.
  OMidiPlayer deaf(nullptr, nullptr, 1, folder_.c_str());
  EXPECT_EQ(deaf.Init(), 0);
  EXPECT_EQ(alerts_.back(), "Warning: No sound card found!");
}

}  // namespace
