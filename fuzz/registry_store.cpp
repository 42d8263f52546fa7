// The registry store over an arbitrary file: a key is opened, its values
// listed and read in every type, and one value written back, which saves the
// store anew.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ORegKey.h"

namespace {

const std::string& StoreFile() {
  static const std::string file = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("ld_fuzz_registry_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Tarnwhistle/LanternDusk");
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(
          std::filesystem::temp_directory_path() / ("ld_fuzz_registry_" + std::to_string(getpid())), ec);
    });
    return ORegKey::StorePath();
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(StoreFile().c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  ORegKey key;
  for (const char* path : {"K", "Software\\Tarnwhistle", ""}) {
    if (!key.Open(kRegCurrentUser, path, 0, 1)) continue;
    char name[64];
    for (int more = key.EnumFirstValue(name, sizeof name); more; more = key.EnumNextValue(name, sizeof name)) {
      char text[32];
      uint8_t bytes[16];
      uint32_t n = 0;
      key.ReadString(name, text, sizeof text);
      key.ReadDword(name, n);
      key.ReadBinary(name, bytes, sizeof bytes);
    }
  }
  if (key.Open(kRegCurrentUser, "K", 1, 0)) key.WriteString("V", "x");
  return 0;
}
