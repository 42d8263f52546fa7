// The sound bank over generated Ogg Vorbis files on the manual null device.
#include <gtest/gtest.h>

#include "audio/AudioFormat.h"
#include "audio/OAudioManager.h"
#include "audio/OBankSound.h"
#include "audio/OOggFileReader.h"
#include "audio/OSoundBank.h"
#include "tests/audio/AudioTestSupport.h"

// Linear volume runs 0..10000 and the result is in hundredths of a decibel. 10000 gives 0, and
// 5000 (half) gives -602, about 100 × 20·log10(0.5). Each factor of ten lowers it by 2000, so 1000
// gives -2000 and 100 gives -4000. Zero and negative inputs both land on the floor of -10000.
TEST(AudioVolumeTest, LinearToHundredthsOfDecibel) {
  struct Case {
    int linear, db;
  } cases[] = {{10000, 0}, {5000, -602}, {100, -4000}, {1000, -2000}, {1, -8000}, {0, -10000}, {-5, -10000}};
  for (const Case& c : cases) EXPECT_EQ(VolumeToHundredthsDb(c.linear), c.db) << c.linear;
}

using OggReaderTest = AudioDataTest;

// The buffer is 100 bytes larger than the stream, yet Read reports exactly GetDecodedSize. Rewind
// lets a second Read start over from the beginning. 176400 is 2 channels × 2 bytes × 44100, and
// the size is a multiple of 4, one 16-bit stereo frame.
TEST_F(OggReaderTest, DecodesWholeFilesAndRefusesDamagedOnes) {
  OOggFileReader r;
  ASSERT_EQ(r.Open("SOUNDS/sparkle.ogg"), 0);
  EXPECT_EQ(r.GetFormat(), MakePcm16Format(2, 44100, 0));
  EXPECT_EQ(r.GetFormat().avgBytesPerSec, 176400u);
  EXPECT_EQ(r.GetDecodedSize() % 4, 0u);
  std::vector<uint8_t> pcm(r.GetDecodedSize() + 100);
  uint32_t got = 0;
  EXPECT_EQ(r.Read(pcm.data(), static_cast<uint32_t>(pcm.size()), &got), 0);
  EXPECT_EQ(got, r.GetDecodedSize());
  EXPECT_EQ(r.Rewind(), 0);
  EXPECT_EQ(r.Read(pcm.data(), 64, &got), 0);
  EXPECT_EQ(got, 64u);

  // A null path, a missing file and a file that is not Ogg all give the same kAudioInvalidArg.
  EXPECT_EQ(r.Open(nullptr), kAudioInvalidArg);
  EXPECT_EQ(r.Open("SOUNDS/missing.ogg"), kAudioInvalidArg);
  EXPECT_EQ(r.Open("SOUNDS/sound.csv"), kAudioInvalidArg);
  // Upper-case folder and extension still resolve on a case-sensitive disk.
  EXPECT_EQ(r.Open("sounds\\CLICK.OGG"), 0);
}

// Each test starts from a bank built on the fixture's device with nullptr for the two other
// arguments, then LoadAll(0), and GetCount is 0 where tests check it.
class SoundBankTest : public AudioDataTest {
 protected:
  void SetUp() override {
    AudioDataTest::SetUp();
    bank_ = std::make_unique<OSoundBank>(device_.get(), nullptr, nullptr);
    bank_->LoadAll(0);
  }
  void TearDown() override {
    // The bank is reset before the base TearDown runs, so it goes away while device_ still exists.
    bank_.reset();
    AudioDataTest::TearDown();
  }
  // The result of GetSound is dereferenced unchecked, so this is only valid for an id that is
  // loaded.
  platform::AudioBuffer* Buffer(int id) { return bank_->GetSound(id)->GetBuffer(); }

  std::unique_ptr<OSoundBank> bank_;
};

TEST_F(SoundBankTest, LoadReplacesAndRemoveMovesTheLastRecord) {
  EXPECT_STREQ(bank_->GetFolder(), "SOUNDS\\");
  ASSERT_EQ(bank_->LoadSound(0, "SOUNDS/click.ogg"), 1);
  ASSERT_EQ(bank_->LoadSound(1, "SOUNDS/chime.ogg"), 1);
  ASSERT_EQ(bank_->LoadSound(2, "SOUNDS/sparkle.ogg"), 1);
  EXPECT_EQ(bank_->GetSound(2)->GetFormat().channels, 2);
  // A freshly loaded sound starts at volume 100, frequency 100 and pan 0.
  EXPECT_EQ(bank_->GetSoundVolume(1), 100);
  EXPECT_EQ(bank_->GetSoundFrequency(1), 100);
  EXPECT_EQ(bank_->GetSoundPan(1), 0);
  // Reloading id 0 (first in the table) leaves one record holding the new sound.
  ASSERT_EQ(bank_->LoadSound(0, "SOUNDS/sparkle.ogg"), 1);
  // The count stays 3 because the reload replaced the record for id 0 rather than adding one.
  EXPECT_EQ(bank_->GetCount(), 3);
  EXPECT_EQ(bank_->GetSound(0)->GetFormat().channels, 2);
  // After id 1 is removed, ids 0 and 2 are both still found by id, so lookup does not depend on
  // table position.
  bank_->RemoveSound(1);
  EXPECT_EQ(bank_->GetCount(), 2);
  EXPECT_NE(bank_->GetSound(0), nullptr);
  EXPECT_NE(bank_->GetSound(2), nullptr);
  // Getters on an id with no record return sentinels: -1 for volume, -10000000 for pan.
  EXPECT_EQ(bank_->GetSoundVolume(1), -1);
  EXPECT_EQ(bank_->GetSoundPan(1), -10000000);
  EXPECT_EQ(bank_->LoadSound(-1, "SOUNDS/click.ogg"), 0);
}

TEST_F(SoundBankTest, FailedLoadsLeaveNoRecord) {
  const std::string truncated = TempPath("short.ogg");
  std::vector<uint8_t> bytes = ReadBytes(SampleSound("fanfare"));
  ASSERT_GT(bytes.size(), 2000u);
  // 1500 bytes come off the end of a file known to be over 2000 bytes.
  bytes.resize(bytes.size() - 1500);  // the stream now decodes short of its length
  WriteBytes(truncated, bytes);
  EXPECT_EQ(bank_->LoadSound(4, truncated.c_str()), 0);
  EXPECT_EQ(bank_->LoadSound(5, "SOUNDS/none.ogg"), 0);
  EXPECT_EQ(bank_->GetCount(), 0);
  std::remove(truncated.c_str());
  // An id that is not found asks about the whole bank.
  ASSERT_EQ(bank_->LoadSound(0, "SOUNDS/click.ogg"), 1);
  // Id 4 has no record, so the answer reflects the whole bank: 0 while nothing plays, 1 once id 0
  // is started.
  EXPECT_EQ(bank_->IsPlaying(4), 0);
  bank_->PlaySound(0, 0);
  EXPECT_EQ(bank_->IsPlaying(4), 1);
  EXPECT_EQ(bank_->IsPlaying(0), 1);
}

TEST_F(SoundBankTest, TableHoldsAtMost256Sounds) {
  for (int i = 0; i < OSoundBank::kMaxSounds; ++i) ASSERT_EQ(bank_->LoadSound(i, "SOUNDS/click.ogg"), 1);
  // All 256 slots are full, so a new id is refused.
  EXPECT_EQ(bank_->LoadSound(300, "SOUNDS/click.ogg"), 0);
  EXPECT_EQ(bank_->LoadSound(7, "SOUNDS/pop.ogg"), 1);  // a reload still fits
  EXPECT_EQ(bank_->GetCount(), OSoundBank::kMaxSounds);
}

// 4410 device samples at 44100 is 0.1 s, and at the sound's 22050 that is 2205 sample frames,
// which the position reports as 2205 * 2 bytes.
TEST_F(SoundBankTest, PlayRestartsOnlyWhenAsked) {
  ASSERT_EQ(bank_->LoadSound(3, "SOUNDS/chime.ogg"), 1);
  bank_->PlaySound(3, 1);
  device_->Advance(4410);  // 0.1 s at 44100; the sound runs at 22050
  const uint32_t at = Buffer(3)->GetCurrentPosition();
  EXPECT_EQ(at, 2205u * 2);
  // Flag 0 on a playing sound leaves it where it is; flag 1 seeks back to 0.
  bank_->PlaySound(3, 0);
  EXPECT_EQ(Buffer(3)->GetCurrentPosition(), at);
  bank_->PlaySound(3, 1);
  EXPECT_EQ(Buffer(3)->GetCurrentPosition(), 0u);
  EXPECT_EQ(bank_->IsPlaying(3), 1);
  // Played once: it ends by itself.
  device_->Advance(44100);
  EXPECT_EQ(bank_->IsPlaying(3), 0);
}

TEST_F(SoundBankTest, VolumesFrequenciesAndPan) {
  ASSERT_EQ(bank_->LoadSound(0, "SOUNDS/click.ogg"), 1);
  bank_->SetVolume(5000);
  bank_->SetSoundVolume(0, 10000);
  // The master and sound volumes combine: 5000 × 10000 scales to 5000 of 10000, which gives -602.
  EXPECT_EQ(Buffer(0)->GetVolume(), -602);
  // Sound volumes outside 0..10000 are dropped, as is a master above 10000.
  bank_->SetSoundVolume(0, 10001);  // ignored
  bank_->SetSoundVolume(0, -1);     // ignored
  EXPECT_EQ(bank_->GetSoundVolume(0), 10000);
  bank_->SetVolume(20000);  // ignored
  EXPECT_EQ(bank_->GetVolume(), 5000);
  // The master volume re-applies only to sounds playing now.
  bank_->SetVolume(10000);
  EXPECT_EQ(Buffer(0)->GetVolume(), -602);
  bank_->PlaySound(0, 1);
  EXPECT_EQ(Buffer(0)->GetVolume(), 0);
  // 100 of 10000 gives -4000, the same as the table in the first test.
  bank_->SetVolume(100);
  EXPECT_EQ(Buffer(0)->GetVolume(), -4000);

  struct Case {
    int percent;
    uint32_t hz;
  } cases[] = {{50, 11025}, {100, 22050}, {200, 44100}, {0, 100}, {1000, 100000}};
  for (const Case& c : cases) {
    bank_->SetSoundFrequency(0, c.percent);
    EXPECT_EQ(Buffer(0)->GetFrequency(), c.hz) << c.percent;
  }
  bank_->SetSoundFrequency(0, -5);
  // A negative percent is dropped, so the 1000 from the last case remains.
  EXPECT_EQ(bank_->GetSoundFrequency(0), 1000);

  bank_->SetSoundPan(0, -3000);
  EXPECT_EQ(Buffer(0)->GetPan(), -3000);
  // A pan of 10001 is out of range and dropped, keeping -3000.
  bank_->SetSoundPan(0, 10001);
  EXPECT_EQ(bank_->GetSoundPan(0), -3000);
}

TEST_F(SoundBankTest, DisablingStopsAndRewindsEverything) {
  ASSERT_EQ(bank_->LoadSound(0, "SOUNDS/lose.ogg"), 1);
  ASSERT_EQ(bank_->LoadSound(1, "SOUNDS/fanfare.ogg"), 1);
  bank_->PlaySound(0, 1);
  bank_->PlaySound(1, 1);
  device_->Advance(2000);
  // Disabling both stops and rewinds every buffer. While disabled, PlaySound has no effect until
  // SetEnabled(1).
  bank_->SetEnabled(0);
  for (int id : {0, 1}) {
    EXPECT_EQ(bank_->IsPlaying(id), 0);
    EXPECT_EQ(Buffer(id)->GetCurrentPosition(), 0u);
  }
  bank_->PlaySound(0, 1);
  EXPECT_EQ(bank_->IsPlaying(0), 0);
  bank_->SetEnabled(1);
  bank_->PlaySound(0, 1);
  EXPECT_EQ(bank_->IsPlaying(0), 1);
  bank_->StopSound(0);
  EXPECT_EQ(bank_->IsPlaying(0), 0);
}

// The manager has no device until SetDeviceKind picks the manual null device and InitDirectSound
// succeeds. Before that, CreateSoundBank returns nullptr and SetPrimaryFormat returns
// kAudioNoDevice.
TEST(AudioManagerTest, DeviceBankAndRelease) {
  OAudioManager m(nullptr);
  EXPECT_EQ(m.CreateSoundBank(0, "SOUNDS\\"), nullptr);
  EXPECT_EQ(m.SetPrimaryFormat(2, 44100, 16), kAudioNoDevice);
  m.SetDeviceKind(platform::AudioDeviceKind::NullManual);
  ASSERT_EQ(m.InitDirectSound(), 1);
  EXPECT_EQ(m.InitDirectSound(), 0);  // once only
  // The primary format after init is 2 channels, 44100 Hz, 16 bits, and 6 channels is rejected.
  EXPECT_EQ(m.GetDevice()->GetPrimaryFormat(), (platform::AudioFormat{2, 44100, 16}));
  EXPECT_EQ(m.SetPrimaryFormat(6, 44100, 16), kAudioInvalidFormat);
  OSoundBank* bank = m.CreateSoundBank(0, "SOUNDS\\");
  ASSERT_NE(bank, nullptr);
  // A second CreateSoundBank hands back the existing bank, whatever id or folder it is given.
  EXPECT_EQ(m.CreateSoundBank(5, "OTHER\\"), bank);
  EXPECT_EQ(bank->GetCount(), 0);
  // Release drops both the device and the bank.
  m.Release();
  EXPECT_EQ(m.GetDevice(), nullptr);
  EXPECT_EQ(m.GetSoundBank(), nullptr);
}
