// A tracker module from arbitrary bytes, through the music player's own input:
// written to a file, opened by path with a start order taken from the first
// byte, rendered for a few blocks, rewound and rendered again. Then the same
// through a scripted player fed from the bytes, since the tracker library
// carries no coverage: it reaches our block handling, the clamping of what
// the player renders and the end of the song.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/OBaseAudioInput.h"
#include "fuzz/AudioFuzzUtil.h"

namespace {

std::string ModulePath() {
  return (std::filesystem::temp_directory_path() / ("ld-fuzz-module-" + std::to_string(::getpid()) + ".mod"))
      .string();
}

void Play(OSkaleInput& input, const char* path, int startValue) {
  if (!input.Open(path, startValue)) return;
  std::vector<uint8_t> block(OSkaleInput::kSampleBytes + 100);
  uint32_t got = 0;
  for (int i = 0; i < 3 && !input.HasEnded(); ++i) input.Read(block.data(), static_cast<uint32_t>(block.size()), &got);
  input.Rewind();
  input.Read(block.data(), 333, &got);
  input.Read(block.data(), static_cast<uint32_t>(block.size()), &got);
  input.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = ModulePath();
  static OSkaleInput input(true);
  static const int ready = input.InitPlayer();
  if (size < 1) return 0;
  const int startValue = data[0] % 8;
  if (ready) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    Play(input, path.c_str(), startValue);
    std::remove(path.c_str());
  }
  FuzzScript script(data + 1, size - 1);
  OSkaleInput scripted(true);
  if (scripted.InitPlayer(std::make_unique<ScriptedTrackerPlayer>(script))) Play(scripted, "scripted.mod", startValue);
  return 0;
}
