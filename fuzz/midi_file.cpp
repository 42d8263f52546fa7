// A MIDI file from arbitrary bytes: read through to the end, and when the
// reader accepts it, handed to the synthesizer and rendered for a moment.
#include <cstdint>
#include <vector>

#include "audio/OMidiFile.h"
#include "platform/MidiSynth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto synth = [] {
    auto s = platform::CreateMidiSynth();
    if (s) s->LoadSoundFont(platform::DefaultSoundFontPath());
    return s;
  }();
  OMidiFileInfo info;
  if (!ReadMidiFile(data, size, info) || !synth) return 0;
  static std::vector<int16_t> out(2048 * 2);
  if (synth->Play(data, size, false)) synth->Render(out.data(), 2048);
  synth->Stop();
  return 0;
}
