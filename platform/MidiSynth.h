#pragma once
// A General MIDI software synthesizer (FluidSynth) that renders a Standard
// MIDI File to 44100 Hz 16-bit stereo on demand. Rendering drives the song's
// clock, so the same calls always give the same samples.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class MidiSynth {
 public:
  static constexpr uint32_t kRate = 44100;

  virtual ~MidiSynth() = default;
  // Loads the sound font once; false when it cannot be read.
  virtual bool LoadSoundFont(const std::string& path) = 0;
  // Replaces the song with the file's bytes (copied) and starts it from its
  // beginning; repeat: play it again each time it ends. False when the
  // synthesizer refuses the file.
  virtual bool Play(const uint8_t* data, size_t size, bool repeat) = 0;
  // Silences every voice and forgets the song.
  virtual void Stop() = 0;
  // Renders frames of interleaved stereo; once the song has ended (and its
  // voices have faded) the rest is silence.
  virtual void Render(int16_t* out, size_t frames) = 0;
  // Whether a song is loaded and has not ended.
  virtual bool IsPlaying() const = 0;
};

// A synthesizer, or null when the library cannot start one.
std::unique_ptr<MidiSynth> CreateMidiSynth();

// The General MIDI sound font the system provides ("" when none is installed).
std::string DefaultSoundFontPath();

}  // namespace platform
