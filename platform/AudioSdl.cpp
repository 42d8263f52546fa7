// SDL's audio callback pulling the mix.
#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/AudioMixerCore.h"
#include "platform/Crash.h"

namespace platform {

namespace {

struct SdlAudioContext {
  std::shared_ptr<AudioMixerCore> core;
};

std::mutex gContextsMutex;
std::map<uint32_t, std::unique_ptr<SdlAudioContext>> gContexts;

void Callback(void* user, Uint8* stream, int len) {
  // SDL starts this thread; it gets its crash stack on its first call.
  GiveThisThreadACrashStack();
  auto* ctx = static_cast<SdlAudioContext*>(user);
  ctx->core->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

}  // namespace

uint32_t OpenSdlAudio(const std::shared_ptr<AudioMixerCore>& core) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  auto ctx = std::make_unique<SdlAudioContext>();
  ctx->core = core;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = ctx.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the card wants.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  {
    std::lock_guard<std::mutex> g(gContextsMutex);
    gContexts[id] = std::move(ctx);
  }
  SDL_PauseAudioDevice(id, 0);
  return id;
}

void CloseSdlAudio(uint32_t device) {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);  // the callback has stopped when this returns
  {
    std::lock_guard<std::mutex> g(gContextsMutex);
    gContexts.erase(device);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
