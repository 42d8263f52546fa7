// The software mixer behind every sound buffer, and the null device's clock.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/AudioDevice.h"
#include "platform/AudioMixerCore.h"
#include "platform/Crash.h"
#include "platform/Platform.h"

namespace platform {

double AudioGainOfVolume(int hundredthsDb) {
  if (hundredthsDb <= kAudioVolumeMin) return 0.0;
  if (hundredthsDb >= kAudioVolumeMax) return 1.0;
  // Hundredths of a decibel over 2000 gives the power of ten: -600 is about 0.501.
  return std::pow(10.0, hundredthsDb / 2000.0);
}

void AudioPanGains(int pan, double& left, double& right) {
  pan = std::clamp(pan, kAudioPanLeft, kAudioPanRight);
  // A positive pan lowers only the left side by that many hundredths of a decibel: pan 600 leaves
  // left about 0.5 and right 1.
  left = pan > 0 ? AudioGainOfVolume(-pan) : 1.0;
  right = pan < 0 ? AudioGainOfVolume(pan) : 1.0;
}

// ---- AudioBuffer --------------------------------------------------------------

AudioBuffer::AudioBuffer(std::shared_ptr<AudioMixerCore> core, const AudioFormat& format, uint32_t size)
    : core_(std::move(core)), format_(format), size_(size), data_(size, format.bits == 8 ? 0x80 : 0) {
  frequency_ = format.rate;
}

AudioBuffer::~AudioBuffer() {
  // No notification may be in flight once the owner frees what it points at.
  std::lock_guard<std::mutex> n(core_->notifyMutex);
  std::lock_guard<std::mutex> g(core_->mutex);
  auto& list = core_->buffers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool AudioBuffer::Write(uint32_t offset, const void* data, uint32_t size) {
  if (offset >= size_ || size > size_ || (data == nullptr && size != 0)) return false;
  std::lock_guard<std::mutex> g(core_->mutex);
  const auto* src = static_cast<const uint8_t*>(data);
  // The copy splits at the end: size 100, offset 90, 30 bytes gives 10 at offset 90 and 20 at the
  // start.
  const uint32_t first = std::min(size, size_ - offset);
  std::memcpy(data_.data() + offset, src, first);
  if (size > first) std::memcpy(data_.data(), src + first, size - first);
  return true;
}

bool AudioBuffer::FillSilence(uint32_t offset, uint32_t size) {
  if (offset >= size_ || size > size_) return false;
  // 0x80 is the midpoint of unsigned 8-bit samples; 16-bit samples are signed, so silence is 0.
  const uint8_t fill = format_.bits == 8 ? 0x80 : 0;
  std::lock_guard<std::mutex> g(core_->mutex);
  const uint32_t first = std::min(size, size_ - offset);
  std::memset(data_.data() + offset, fill, first);
  if (size > first) std::memset(data_.data(), fill, size - first);
  return true;
}

bool AudioBuffer::Read(uint32_t offset, void* data, uint32_t size) const {
  if (offset >= size_ || size > size_ || (data == nullptr && size != 0)) return false;
  std::lock_guard<std::mutex> g(core_->mutex);
  auto* dst = static_cast<uint8_t*>(data);
  const uint32_t first = std::min(size, size_ - offset);
  std::memcpy(dst, data_.data() + offset, first);
  if (size > first) std::memcpy(dst + first, data_.data(), size - first);
  return true;
}

void AudioBuffer::Play(bool loop) {
  std::lock_guard<std::mutex> g(core_->mutex);
  // The position is left alone, so play resumes where it stopped; a buffer that ran to its end was
  // rewound to 0 by the mixer.
  playing_ = true;
  looping_ = loop;
}

void AudioBuffer::Stop() {
  std::lock_guard<std::mutex> g(core_->mutex);
  playing_ = false;
}

uint32_t AudioBuffer::GetStatus() const {
  std::lock_guard<std::mutex> g(core_->mutex);
  uint32_t s = 0;
  if (playing_) s |= kAudioStatusPlaying;
  // The looping bit is reported only while the buffer plays.
  if (playing_ && looping_) s |= kAudioStatusLooping;
  return s;
}

uint32_t AudioBuffer::GetCurrentPosition() const {
  std::lock_guard<std::mutex> g(core_->mutex);
  if (reportedPosition_) return *reportedPosition_;
  // The fraction of the frame is dropped before the frame becomes bytes: frame 10.7 of 16-bit
  // stereo gives 40.
  return static_cast<uint32_t>(position_) * format_.BlockAlign();
}

void AudioBuffer::ReportPositionForTests(uint32_t offset) {
  std::lock_guard<std::mutex> g(core_->mutex);
  reportedPosition_ = offset;
}

bool AudioBuffer::SetCurrentPosition(uint32_t offset) {
  if (offset >= size_) return false;
  std::lock_guard<std::mutex> g(core_->mutex);
  // The offset is rounded down to a whole frame: offset 6 with 4-byte frames gives frame 1.
  position_ = static_cast<double>(offset / format_.BlockAlign());
  return true;
}

void AudioBuffer::SetVolume(int hundredthsDb) {
  std::lock_guard<std::mutex> g(core_->mutex);
  volume_ = std::clamp(hundredthsDb, kAudioVolumeMin, kAudioVolumeMax);
}

int AudioBuffer::GetVolume() const {
  std::lock_guard<std::mutex> g(core_->mutex);
  return volume_;
}

void AudioBuffer::SetPan(int pan) {
  std::lock_guard<std::mutex> g(core_->mutex);
  pan_ = std::clamp(pan, kAudioPanLeft, kAudioPanRight);
}

int AudioBuffer::GetPan() const {
  std::lock_guard<std::mutex> g(core_->mutex);
  return pan_;
}

void AudioBuffer::SetFrequency(uint32_t hz) {
  std::lock_guard<std::mutex> g(core_->mutex);
  // 0 restores the format's rate; 50 becomes 100.
  frequency_ = hz == 0 ? format_.rate : std::clamp(hz, kAudioFrequencyMin, kAudioFrequencyMax);
}

uint32_t AudioBuffer::GetFrequency() const {
  std::lock_guard<std::mutex> g(core_->mutex);
  return frequency_;
}

bool AudioBuffer::SetNotificationPositions(const std::vector<uint32_t>& offsets, std::function<void()> callback) {
  // Every offset is checked before any lock is taken, so a refused list leaves the old one in
  // place.
  for (uint32_t o : offsets) {
    if (o >= size_) return false;
  }
  std::lock_guard<std::mutex> n(core_->notifyMutex);
  std::lock_guard<std::mutex> g(core_->mutex);
  notifyOffsets_ = offsets;
  notify_ = offsets.empty() ? nullptr : std::move(callback);
  return true;
}

// ---- The mix ----------------------------------------------------------------------

namespace {

// One channel's sample at a frame, as a value in the 16-bit range.
inline int SampleAt(const uint8_t* data, const AudioFormat& f, uint32_t frame, int channel) {
  const uint32_t at = frame * f.BlockAlign() + static_cast<uint32_t>(channel) * (f.bits / 8u);
  // Unsigned 8-bit samples are centred on 128 and scaled by 256, so 255 becomes 32512; 16-bit
  // samples are read little-endian.
  if (f.bits == 8) return (static_cast<int>(data[at]) - 128) * 256;
  return static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)));
}

}  // namespace

void AudioMixerCore::MixInto(int32_t* acc, size_t frames, std::vector<AudioBuffer*>& fired) {
  // Called with mutex held. Adds every playing buffer into acc as interleaved stereo without
  // clipping, and collects the buffers that crossed a notification offset.
  for (AudioBuffer* b : buffers) {
    if (!b->playing_) continue;
    const AudioFormat& f = b->format_;
    const uint32_t count = b->size_ / f.BlockAlign();
    if (count == 0) continue;
    const double gain = AudioGainOfVolume(b->volume_);
    double gl = 0, gr = 0;
    AudioPanGains(b->pan_, gl, gr);
    gl *= gain;
    gr *= gain;
    // Source frames per output frame: a 22050 Hz buffer steps 0.5, so each source frame is
    // interpolated over two output frames.
    const double step = static_cast<double>(b->frequency_) / AudioDevice::kOutputRate;
    const uint8_t* data = b->data_.data();
    const uint32_t startFrame = static_cast<uint32_t>(b->position_);
    double pos = b->position_;
    double travel = 0.0;  // source frames moved, unwrapped
    bool ended = false;
    for (size_t i = 0; i < frames; ++i) {
      const uint32_t i0 = static_cast<uint32_t>(pos);
      const double frac = pos - i0;
      uint32_t i1 = i0 + 1;
      bool haveNext = true;
      // The partner of the last frame is frame 0 when looping, and silence otherwise.
      if (i1 >= count) {
        if (b->looping_) {
          i1 = 0;
        } else {
          haveNext = false;
        }
      }
      for (int c = 0; c < 2; ++c) {
        // Mono feeds both sides.
        const int ch = f.channels == 1 ? 0 : c;
        const double s0 = SampleAt(data, f, i0, ch);
        const double s1 = haveNext ? SampleAt(data, f, i1, ch) : 0.0;
        const double s = s0 + (s1 - s0) * frac;
        acc[i * 2 + c] += static_cast<int32_t>(std::lrint(s * (c == 0 ? gl : gr)));
      }
      pos += step;
      travel += step;
      // A one-shot buffer stops at the first output frame that reaches its end; its later output
      // frames stay unmixed.
      if (pos >= count) {
        if (!b->looping_) {
          ended = true;
          break;
        }
        // fmod keeps the fractional phase across the wrap.
        pos = std::fmod(pos, static_cast<double>(count));
      }
    }
    // Frames whose last byte the cursor has passed in this call.
    uint64_t passed;
    if (ended) {
      passed = count - startFrame;
      b->playing_ = false;
      b->position_ = 0.0;
    } else {
      // travel is unwrapped, so passed can exceed count: position 3.5, travel 10, count 8 gives 13
      // - 3 = 10.
      passed = static_cast<uint64_t>(std::floor(b->position_ + travel)) - startFrame;
      b->position_ = pos;
    }
    if (b->notify_ && passed > 0) {
      const uint32_t align = f.BlockAlign();
      // Passing a whole buffer or more crosses every offset.
      bool hit = passed >= count;
      for (size_t k = 0; !hit && k < b->notifyOffsets_.size(); ++k) {
        const uint32_t o = b->notifyOffsets_[k] / align;
        // Frames forward from the start frame to the offset, wrapping: count 8, start 6, offset
        // frame 1 gives 3, a hit once passed is above 3.
        const uint64_t dist = o >= startFrame ? o - startFrame : o + count - startFrame;
        if (dist < passed) hit = true;
      }
      // A buffer is listed once however many offsets it crossed, so its callback runs at most once
      // per Mix.
      if (hit) fired.push_back(b);
    }
  }
}

void AudioMixerCore::Mix(int16_t* out, size_t frames) {
  std::vector<int32_t> acc(frames * 2, 0);
  std::vector<AudioBuffer*> fired;
  {
    std::lock_guard<std::mutex> g(mutex);
    MixInto(acc.data(), frames, fired);
  }
  if (out) {
    // The sum of all buffers is clamped to 16 bits only here; a null out mixes into nothing.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
  }
  if (fired.empty()) return;
  // Notifications run without the mixer lock, so the callback may not call back
  // into a buffer; holding notifyMutex keeps the buffer alive meanwhile.
  std::lock_guard<std::mutex> n(notifyMutex);
  for (AudioBuffer* b : fired) {
    bool alive;
    {
      std::lock_guard<std::mutex> g(mutex);
      // A buffer destroyed between releasing mutex and taking notifyMutex is no longer listed and
      // is skipped.
      alive = std::find(buffers.begin(), buffers.end(), b) != buffers.end();
    }
    if (alive && b->notify_) b->notify_();
  }
}

// ---- AudioDevice ------------------------------------------------------------------

struct AudioDevice::Clock {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  bool quit = false;
};

AudioDevice::AudioDevice() : core_(std::make_shared<AudioMixerCore>()) {}

AudioDevice::~AudioDevice() {
  if (clock_) {
    {
      std::lock_guard<std::mutex> g(clock_->mutex);
      clock_->quit = true;
    }
    // Wakes the clock thread at once rather than after its 10 ms wait, and joins it before the
    // clock is freed.
    clock_->wake.notify_all();
    if (clock_->thread.joinable()) clock_->thread.join();
  }
  CloseSdlAudio(sdl_);
  sdl_ = 0;
  // Buffers that outlive the device stay in the core and play nowhere.
}

bool AudioDevice::SetPrimaryFormat(const AudioFormat& format) {
  if (format.channels < 1 || format.channels > 2 || (format.bits != 8 && format.bits != 16) ||
      format.rate < kAudioFrequencyMin || format.rate > kAudioFrequencyMax) {
    return false;
  }
  // Only stored; the mix runs at 44100 Hz, 16-bit stereo whatever is set.
  primary_ = format;
  return true;
}

std::unique_ptr<AudioBuffer> AudioDevice::CreateBuffer(const AudioFormat& format, uint32_t size) {
  if (format.channels < 1 || format.channels > 2 || (format.bits != 8 && format.bits != 16) ||
      format.rate < kAudioFrequencyMin || format.rate > kAudioFrequencyMax) {
    return nullptr;
  }
  constexpr uint32_t kMaxBytes = 64u << 20;
  const uint32_t align = format.BlockAlign();
  if (size < align || size > kMaxBytes) return nullptr;
  // Rounds down to whole frames: 1001 bytes of 16-bit stereo gives 1000.
  size -= size % align;
  std::unique_ptr<AudioBuffer> b(new AudioBuffer(core_, format, size));
  std::lock_guard<std::mutex> g(core_->mutex);
  // Registered so the mixer sees it; the caller owns the buffer, and its destructor removes it
  // again.
  core_->buffers.push_back(b.get());
  return b;
}

void AudioDevice::Mix(int16_t* out, size_t frames) { core_->Mix(out, frames); }

void AudioDevice::Advance(size_t frames) {
  // In slices, as a sound card would, so that notifications come one by one.
  constexpr size_t kSlice = 441;
  // 441 frames is 10 ms at 44100 Hz: 1000 frames mix as 441, 441 and 118.
  while (frames > 0) {
    const size_t n = std::min(frames, kSlice);
    core_->Mix(nullptr, n);
    frames -= n;
  }
}

std::unique_ptr<AudioDevice> OpenAudioDevice(AudioDeviceKind kind) {
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  // Auto on the headless back end becomes the manual null device; Auto or Sdl otherwise tries SDL
  // and falls back to the clocked null device.
  if (kind == AudioDeviceKind::Auto && CurrentBackend() == BackendKind::Headless) {
    kind = AudioDeviceKind::NullManual;
  } else if (kind == AudioDeviceKind::Auto || kind == AudioDeviceKind::Sdl) {
    d->sdl_ = OpenSdlAudio(d->core_);
    kind = d->sdl_ != 0 ? AudioDeviceKind::Sdl : AudioDeviceKind::NullClocked;
  }
  d->kind_ = kind;
  if (kind == AudioDeviceKind::NullClocked) {
    d->clock_ = std::make_unique<AudioDevice::Clock>();
    AudioDevice::Clock* clock = d->clock_.get();
    std::shared_ptr<AudioMixerCore> core = d->core_;
    // The clock is owned by the device and joined in its destructor; the core is shared, so it
    // stays alive while the thread runs.
    clock->thread = std::thread([clock, core] {
      GiveThisThreadACrashStack();
      using namespace std::chrono;
      auto last = steady_clock::now();
      double owed = 0.0;
      std::unique_lock<std::mutex> lock(clock->mutex);
      while (!clock->quit) {
        clock->wake.wait_for(lock, milliseconds(10));
        if (clock->quit) break;
        const auto now = steady_clock::now();
        // Fractions of a frame carry over: 10.3 ms is 454.23 frames, of which 454 are mixed and
        // 0.23 kept.
        owed += duration<double>(now - last).count() * AudioDevice::kOutputRate;
        last = now;
        const size_t frames = static_cast<size_t>(owed);
        owed -= static_cast<double>(frames);
        // The clock mutex is released during the mix so the destructor can set quit meanwhile.
        lock.unlock();
        // At most one second is mixed per round; after a longer stall the rest is dropped, since
        // owed has already given it up.
        if (frames > 0) core->Mix(nullptr, std::min<size_t>(frames, AudioDevice::kOutputRate));
        lock.lock();
      }
    });
  }
  return d;
}

}  // namespace platform
