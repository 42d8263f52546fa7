#pragma once
// A private folder for the profile fuzz targets: each input is written there as
// the numbered file and loaded through the game's own reader.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Alert.h"

class ProfileFuzzFolder {
 public:
  ProfileFuzzFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ld-fuzz-profiles-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
    SetAlertHook([](const std::string&) {});  // warnings about odd sizes are expected
  }
  ~ProfileFuzzFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const char* Path() const { return path_.c_str(); }
  bool Ready() const { return !path_.empty(); }

  // The bytes exactly as the file on disk holds them.
  void Put(int number, const uint8_t* data, size_t size) const {
    char name[32];
    std::snprintf(name, sizeof name, "/%08d.bin", number);
    if (FILE* f = std::fopen((path_ + name).c_str(), "wb")) {
      if (size) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
  }

 private:
  std::string path_;
};
