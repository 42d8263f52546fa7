#pragma once
// The sound output: a software mixer of sound buffers in the manner the game
// expects of its sound card (volume in hundredths of a decibel, pan, playback
// frequency with resampling, play once or looping, a play cursor and position
// notifications for streaming), fed to SDL's audio callback or to nothing.
//
// The null device never blocks: in manual mode time moves only when Advance is
// called (tests and scripted runs); in clocked mode a thread of its own mixes
// at the real rate into nothing, so cursors and notifications still move.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// PCM layout of a buffer: 1 or 2 channels, 8-bit unsigned or 16-bit signed
// little-endian samples.
struct AudioFormat {
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;

  uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * (bits / 8u); }
  uint32_t BytesPerSecond() const { return BlockAlign() * rate; }
  bool operator==(const AudioFormat& o) const {
    return channels == o.channels && rate == o.rate && bits == o.bits;
  }
};

// Status bits of a buffer.
constexpr uint32_t kAudioStatusPlaying = 0x1;
constexpr uint32_t kAudioStatusLooping = 0x4;

// Volume and pan in hundredths of a decibel; frequency in Hz.
constexpr int kAudioVolumeMin = -10000;  // silence
constexpr int kAudioVolumeMax = 0;
constexpr int kAudioPanLeft = -10000;
constexpr int kAudioPanRight = 10000;
constexpr uint32_t kAudioFrequencyMin = 100;
constexpr uint32_t kAudioFrequencyMax = 200000;

// Linear gain of a volume in hundredths of a decibel; -10000 and below is 0.
double AudioGainOfVolume(int hundredthsDb);
// Left and right gains of a pan value (the far side is attenuated).
void AudioPanGains(int pan, double& left, double& right);

struct AudioMixerCore;

// One sound buffer. Every operation is safe to call from any thread. A buffer
// may outlive its device: it then simply plays nowhere.
class AudioBuffer {
 public:
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  const AudioFormat& GetFormat() const { return format_; }
  uint32_t GetSize() const { return size_; }

  // Copies bytes in at the offset, wrapping at the end of the buffer; false
  // when the offset lies outside or the size is larger than the buffer.
  bool Write(uint32_t offset, const void* data, uint32_t size);
  // Sets bytes to silence in the same way.
  bool FillSilence(uint32_t offset, uint32_t size);
  // Copies bytes out (for tests and diagnostics).
  bool Read(uint32_t offset, void* data, uint32_t size) const;

  void Play(bool loop);
  void Stop();  // the position stays
  uint32_t GetStatus() const;
  // Byte offset of the next frame to be heard, a multiple of the block size.
  uint32_t GetCurrentPosition() const;
  bool SetCurrentPosition(uint32_t offset);  // false outside the buffer
  // For tests: from now on the cursor is reported at this offset, even one
  // outside the buffer, as a sound card gone wrong might report it.
  void ReportPositionForTests(uint32_t offset);

  // Clamped to the legal ranges.
  void SetVolume(int hundredthsDb);
  int GetVolume() const;
  void SetPan(int pan);
  int GetPan() const;
  // 0 restores the buffer's own rate; otherwise clamped to 100..200000 Hz.
  void SetFrequency(uint32_t hz);
  uint32_t GetFrequency() const;

  // The callback runs (on the mixing thread, no lock held) each time the play
  // cursor passes one of the offsets. Offsets outside the buffer are refused.
  // An empty list removes the notifications.
  bool SetNotificationPositions(const std::vector<uint32_t>& offsets, std::function<void()> callback);

 private:
  friend class AudioDevice;
  friend struct AudioMixerCore;
  AudioBuffer(std::shared_ptr<AudioMixerCore> core, const AudioFormat& format, uint32_t size);

  std::shared_ptr<AudioMixerCore> core_;
  const AudioFormat format_;
  const uint32_t size_;
  // Mixer state; guarded by the core's lock.
  std::vector<uint8_t> data_;
  bool playing_ = false;
  bool looping_ = false;
  double position_ = 0.0;  // in frames
  int volume_ = 0;
  int pan_ = 0;
  uint32_t frequency_ = 0;
  std::vector<uint32_t> notifyOffsets_;
  std::optional<uint32_t> reportedPosition_;
  std::function<void()> notify_;
};

enum class AudioDeviceKind {
  Auto,       // headless back end: manual null; SDL back end: SDL's audio, else clocked null
  NullManual, // nothing heard, time moves by Advance
  NullClocked, // nothing heard, time moves with the real clock
  Sdl          // SDL's audio (whatever driver SDL picks), else clocked null
};

class AudioDevice {
 public:
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The output format of the mix; the primary format is remembered, the mix
  // itself always runs at 44100 Hz, 16-bit stereo.
  bool SetPrimaryFormat(const AudioFormat& format);
  const AudioFormat& GetPrimaryFormat() const { return primary_; }

  // A new buffer of the size in bytes (rounded down to whole frames); null for
  // a format of other than 1 or 2 channels, 8 or 16 bits, a rate outside
  // 100..200000 Hz, or a size below one frame or above 64 MiB.
  std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t size);

  bool IsNull() const { return !sdl_; }
  AudioDeviceKind GetKind() const { return kind_; }

  // Mixes frames of 44100 Hz 16-bit stereo into out (the SDL callback's work).
  void Mix(int16_t* out, size_t frames);
  // Manual null device: moves time on by the frames, mixing into nothing.
  void Advance(size_t frames);

  static constexpr uint32_t kOutputRate = 44100;

 private:
  friend std::unique_ptr<AudioDevice> OpenAudioDevice(AudioDeviceKind kind);
  AudioDevice();

  std::shared_ptr<AudioMixerCore> core_;
  AudioFormat primary_;
  AudioDeviceKind kind_ = AudioDeviceKind::NullManual;
  uint32_t sdl_ = 0;  // SDL audio device id, 0 when none
  struct Clock;
  std::unique_ptr<Clock> clock_;
};

// Opens a device of the kind; never fails (a device that cannot open falls
// back to the clocked null device).
std::unique_ptr<AudioDevice> OpenAudioDevice(AudioDeviceKind kind = AudioDeviceKind::Auto);

}  // namespace platform
