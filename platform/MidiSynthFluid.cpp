// The MIDI synthesizer over FluidSynth: no audio driver of its own, the song
// clocked by the samples rendered, one core, so output is deterministic.
#include <fluidsynth.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/MidiSynth.h"

namespace platform {
namespace {

void QuietLog(int, const char*, void*) {}

class FluidMidiSynth : public MidiSynth {
 public:
  FluidMidiSynth() {
    // Library messages would land on the console of a game; errors show as failed calls.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
      for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_set_log_function(level, QuietLog, nullptr);
      }
    });
    settings_ = new_fluid_settings();
    if (!settings_) return;
    fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    synth_ = new_fluid_synth(settings_);
  }
  ~FluidMidiSynth() override {
    DropPlayer();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  bool Ready() const { return synth_ != nullptr; }

  bool LoadSoundFont(const std::string& path) override {
    if (!synth_ || path.empty()) return false;
    if (soundFont_ >= 0) return true;
    soundFont_ = fluid_synth_sfload(synth_, path.c_str(), 1);
    return soundFont_ != FLUID_FAILED;
  }

  bool Play(const uint8_t* data, size_t size, bool repeat) override {
    Stop();
    if (!synth_ || !data || size == 0) return false;
    song_.assign(data, data + size);
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    if (fluid_player_add_mem(player_, song_.data(), song_.size()) != FLUID_OK ||
        fluid_player_set_loop(player_, repeat ? -1 : 1) != FLUID_OK || fluid_player_play(player_) != FLUID_OK) {
      DropPlayer();
      return false;
    }
    return true;
  }

  void Stop() override {
    DropPlayer();
    if (synth_) {
      fluid_synth_all_sounds_off(synth_, -1);
      fluid_synth_system_reset(synth_);
    }
  }

  void Render(int16_t* out, size_t frames) override {
    if (!out) return;
    if (!synth_) {
      std::memset(out, 0, frames * 4);
      return;
    }
    // FluidSynth takes an int count; render in pieces it is happy with.
    while (frames > 0) {
      const int n = static_cast<int>(frames > 4096 ? 4096 : frames);
      fluid_synth_write_s16(synth_, n, out, 0, 2, out, 1, 2);
      out += static_cast<size_t>(n) * 2;
      frames -= static_cast<size_t>(n);
    }
  }

  bool IsPlaying() const override { return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING; }

 private:
  void DropPlayer() {
    if (!player_) return;
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
  }

  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  int soundFont_ = -1;
  std::vector<uint8_t> song_;
};

}  // namespace

std::unique_ptr<MidiSynth> CreateMidiSynth() {
  auto synth = std::make_unique<FluidMidiSynth>();
  if (!synth->Ready()) return nullptr;
  return synth;
}

std::string DefaultSoundFontPath() {
  // Debian's small General MIDI font first, then whatever the system calls its default.
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
    if (FILE* f = std::fopen(path, "rb")) {
      std::fclose(f);
      return path;
    }
  }
  return std::string();
}

}  // namespace platform
