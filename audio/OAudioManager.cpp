/*
 * Opens one audio device, then creates each of the sound bank, music player, Ogg engine and WAV
 * bank on it at most once. It hands out raw pointers but keeps ownership. Every creator returns
 * null until InitDirectSound has succeeded. Release destroys the objects built on the device
 * before the device itself.
 */
#include "audio/OAudioManager.h"

#include <cstdlib>

#include "audio/OAudioPlayer.h"
#include "audio/OOggEngine.h"
#include "audio/OOggPlayer.h"
#include "audio/OSoundBank.h"
#include "audio/OWavBank.h"
#include "platform/Platform.h"

OAudioManager::OAudioManager(OWindow* window) : window_(window) {
  // std::rand is what the music player's shuffle draws from, so this seed varies the shuffle order
  // between runs.
  std::srand(platform::TickCountMs());
}

OAudioManager::~OAudioManager() { Release(); }

int OAudioManager::InitDirectSound() {
  if (device_) return 0;
  device_ = platform::OpenAudioDevice(kind_);
  // A device that opens but rejects 2 channels, 44100 Hz and 16 bits is closed again, so device_
  // is only ever set with a usable format.
  if (!device_ || SetPrimaryFormat(2, 44100, 16) != 0) {
    device_.reset();
    platform::ShowMessageBox("Error initializing DirectSound", "Ogg Engine", platform::MessageBoxKind::Ok);
    return 0;
  }
  return 1;
}

int32_t OAudioManager::SetPrimaryFormat(int channels, int rate, int bits) {
  if (!device_) return kAudioNoDevice;
  // Only 1 or 2 channels, a positive rate and 1..16 bits reach the device.
  if (channels < 1 || channels > 2 || rate < 1 || bits < 1 || bits > 16) return kAudioInvalidFormat;
  platform::AudioFormat f;
  f.channels = static_cast<uint16_t>(channels);
  f.rate = static_cast<uint32_t>(rate);
  f.bits = static_cast<uint16_t>(bits);
  return device_->SetPrimaryFormat(f) ? 0 : kAudioInvalidFormat;
}

OSoundBank* OAudioManager::CreateSoundBank(int count, const char* folder) {
  if (!device_) return nullptr;
  if (!soundBank_) {
    soundBank_ = std::make_unique<OSoundBank>(device_.get(), window_, folder);
    // LoadAll runs only on the first call; the count and folder of later calls are ignored.
    soundBank_->LoadAll(count);
  }
  return soundBank_.get();
}

OAudioPlayer* OAudioManager::CreateAudioPlayer(const char* folder) {
  if (!device_) return nullptr;
  if (!audioPlayer_) {
    auto player = std::make_unique<OAudioPlayer>(device_.get(), window_, folder);
    // A player that fails to start is destroyed and not stored, so a later call tries again.
    if (!player->Start()) return nullptr;
    audioPlayer_ = std::move(player);
  }
  return audioPlayer_.get();
}

OOggEngine* OAudioManager::CreateOggEngine(int fileCount, const char* folder) {
  if (!device_) return nullptr;
  if (!oggEngine_) {
    auto engine = std::make_unique<OOggEngine>(device_.get(), window_, fileCount, folder);
    // As with the player, a failed start stores nothing, so the engine can be retried.
    if (!engine->Start()) return nullptr;
    oggEngine_ = std::move(engine);
  }
  return oggEngine_.get();
}

OWavBank* OAudioManager::CreateWavBank(int count, const char* folder) {
  if (!device_) return nullptr;
  if (!wavBank_) {
    wavBank_ = std::make_unique<OWavBank>(device_.get(), window_, folder);
    wavBank_->LoadAll(count);
  }
  return wavBank_.get();
}

void OAudioManager::Release() {
  // Everything built on the device is reset first and device_ last, so nothing outlives the device
  // it uses.
  wavBank_.reset();
  soundBank_.reset();
  oggEngine_.reset();
  oggPlayer_.reset();
  audioPlayer_.reset();
  device_.reset();
}
