#pragma once
// Inside the audio device: the list of buffers and the locks the mixer shares
// with them. Lock order: notifyMutex before mutex; notification callbacks run
// holding notifyMutex only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class AudioBuffer;

struct AudioMixerCore {
  std::mutex mutex;
  std::mutex notifyMutex;
  std::vector<AudioBuffer*> buffers;

  // 44100 Hz 16-bit stereo; out may be null (the null device).
  void Mix(int16_t* out, size_t frames);
  void MixInto(int32_t* acc, size_t frames, std::vector<AudioBuffer*>& fired);
};

// SDL's audio device feeding the core; 0 when SDL's audio cannot open.
uint32_t OpenSdlAudio(const std::shared_ptr<AudioMixerCore>& core);
void CloseSdlAudio(uint32_t device);

}  // namespace platform
