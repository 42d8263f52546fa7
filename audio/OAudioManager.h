#pragma once
// The audio front object: opens the sound device, sets the mix format, and
// creates and owns the sound bank and the music stream player (and, when
// asked, the Ogg engine and the WAV bank, which the game itself never uses).
#include <cstdint>
#include <memory>

#include "platform/AudioDevice.h"

class OWindow;
class OSoundBank;
class OAudioPlayer;
class OOggEngine;
class OOggPlayer;
class OWavBank;

constexpr int32_t kAudioNoDevice = static_cast<int32_t>(0x800401F0u);
constexpr int32_t kAudioInvalidFormat = static_cast<int32_t>(0x88780032u);

class OAudioManager {
 public:
  // Seeds the runtime's random generator (the music shuffle) with the tick count.
  explicit OAudioManager(OWindow* window);
  ~OAudioManager();
  OAudioManager(const OAudioManager&) = delete;
  OAudioManager& operator=(const OAudioManager&) = delete;

  // Which device InitDirectSound opens (tests choose the manual null device).
  void SetDeviceKind(platform::AudioDeviceKind kind) { kind_ = kind; }

  // 1 when the device was opened and its format set; 0 (changing nothing)
  // when a device exists already. A failure shows "Error initializing DirectSound".
  int InitDirectSound();
  // 0 on success; kAudioNoDevice without a device.
  int32_t SetPrimaryFormat(int channels, int rate, int bits);
  // Null without a device; the first call makes the bank and loads count
  // sounds from the folder, later calls return the same bank.
  OSoundBank* CreateSoundBank(int count, const char* folder);
  // Null without a device; makes and starts the music stream player once
  // (null when starting fails).
  OAudioPlayer* CreateAudioPlayer(const char* folder);
  // Null without a device; makes and starts the Ogg engine once (null when
  // starting fails).
  OOggEngine* CreateOggEngine(int fileCount, const char* folder);
  // Null without a device; the first call makes the bank and loads count
  // "<folder><n>.wav" files, later calls return the same bank.
  OWavBank* CreateWavBank(int count, const char* folder);
  // Deletes the players and banks, then closes the device.
  void Release();

  platform::AudioDevice* GetDevice() const { return device_.get(); }
  OSoundBank* GetSoundBank() const { return soundBank_.get(); }
  OAudioPlayer* GetAudioPlayer() const { return audioPlayer_.get(); }
  OOggEngine* GetOggEngine() const { return oggEngine_.get(); }
  OOggPlayer* GetOggPlayer() const { return oggPlayer_.get(); }
  OWavBank* GetWavBank() const { return wavBank_.get(); }
  OWindow* GetWindow() const { return window_; }

 private:
  std::unique_ptr<platform::AudioDevice> device_;
  std::unique_ptr<OOggEngine> oggEngine_;
  std::unique_ptr<OOggPlayer> oggPlayer_;  // no operation creates it; kept for its place in the release order
  std::unique_ptr<OAudioPlayer> audioPlayer_;
  std::unique_ptr<OWavBank> wavBank_;
  std::unique_ptr<OSoundBank> soundBank_;
  OWindow* window_;
  platform::AudioDeviceKind kind_ = platform::AudioDeviceKind::Auto;
};
