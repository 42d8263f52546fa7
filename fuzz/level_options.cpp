// The level options over arbitrary text: the input is the plain text of
// "LEVELS/options.ini", stored scrambled in a private data folder next to a
// fixed level list and map; both levels then load.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Alert.h"
#include "app/Scrambler.h"
#include "game/GLevelLoader.h"

namespace {

// Scrambles its own copy of the bytes with key 0xC5 and writes the copy to the file, which is
// created or truncated. Empty bytes give an empty file without a call to the scrambler.
void WriteScrambled(const char* name, std::string bytes) {
  if (!bytes.empty()) ScrambleBytes(bytes.data(), nullptr, static_cast<uint32_t>(bytes.size()), 0xC5);
  if (FILE* f = std::fopen(name, "wb")) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Built once, on the first run. It makes a private temporary folder and makes it the current
// directory, so the loader's relative "LEVELS/..." paths land in it. If mkdtemp fails, path stays
// empty and every run returns at once.
struct Folder {
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ld-fuzz-options-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
    std::error_code ec;
    std::filesystem::create_directories(path + "/LEVELS", ec);
    std::filesystem::current_path(path, ec);
    SetAlertHook([](const std::string&) {});
    // Two rows both name a.map: one with Options "Second" and time 100, one with empty options and
    // time 200.
    WriteScrambled("LEVELS/levellist.csv", "LevelName;Options;LevelTime\r\na.map;Second;100\r\na.map;;200\r\n");
    std::string map;
    // Each of the twelve words goes out low byte first, giving 48 bytes whatever the host's byte
    // order. The map is written unscrambled.
    const uint32_t words[] = {0, 0, 13, 13, 24, 2, 26, 3, 3, 2, 3, 4};
    for (uint32_t w : words)
      for (int i = 0; i < 4; ++i) map.push_back(static_cast<char>(w >> (8 * i)));
    if (FILE* f = std::fopen("LEVELS/a.map", "wb")) {
      std::fwrite(map.data(), 1, map.size(), f);
      std::fclose(f);
    }
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  if (folder.path.empty()) return 0;
  WriteScrambled("LEVELS/options.ini", std::string(reinterpret_cast<const char*>(data), size));
  GLevelLoader loader;
  loader.Init(nullptr);
  GLevelRecord record;
  // The list has two rows, so level 2 asks for one past its end.
  for (int level = 0; level < 3; ++level) loader.LoadLevel(level, record, nullptr);
  loader.ReloadOptions();
  loader.LoadOptions(record);
  return 0;
}
