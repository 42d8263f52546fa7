#pragma once
// Shared by the picture fuzz targets: a private folder to put the input into as
// files, and alerts and exits that come back instead of ending the run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Alert.h"
#include "engine/OGraphicsResources.h"
#include "platform/Headless.h"

namespace picturefuzz {

inline const std::string& Folder() {
  static const std::string folder = [] {
    const auto p = std::filesystem::temp_directory_path() / ("ld_fuzz_pictures_" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(
          std::filesystem::temp_directory_path() / ("ld_fuzz_pictures_" + std::to_string(getpid())), ec);
    });
    platform::headless::Reset();
    SetAlertHook([](const std::string&) {});
    SetExitHook([](int) {});
    return p.string();
  }();
  return folder;
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen((Folder() + "/" + name).c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// A store with a few run-time slots and no pictures of its own, for the loaders.
inline OBitmapSlotTable* Slots() {
  static OGraphicsResources* store = [] {
    const std::string dir = Folder() + "/empty";
    std::filesystem::create_directories(dir);
    const uint8_t counts[4] = {0, 0, 0, 0};
    FILE* f = std::fopen((dir + "/bmst.bin").c_str(), "wb");
    if (f) {
      std::fwrite(counts, 1, 4, f);
      std::fclose(f);
    }
    auto* s = new OGraphicsResources;
    s->Init(dir.c_str(), 2, 0);
    return s;
  }();
  return store->GetSlotTable();
}

}  // namespace picturefuzz
