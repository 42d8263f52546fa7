#pragma once
// Shared by the font fuzz targets: a picture store with free slots and no
// pictures of its own, and a text laid out with each font made.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Alert.h"
#include "engine/GBmpFont.h"
#include "engine/GString.h"
#include "engine/OGraphicsResources.h"

namespace fontfuzz {

inline const std::string& Folder() {
  static const std::string folder = [] {
    const auto p = std::filesystem::temp_directory_path() / ("ld_fuzz_fonts_" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("ld_fuzz_fonts_" + std::to_string(getpid())),
                                  ec);
    });
    SetAlertHook([](const std::string&) {});
    SetExitHook([](int) {});
    return p.string();
  }();
  return folder;
}

inline OGraphicsResources* Store() {
  static OGraphicsResources* store = [] {
    const std::string dir = Folder() + "/store";
    std::filesystem::create_directories(dir);
    const uint8_t counts[4] = {0, 0, 0, 0};
    FILE* f = std::fopen((dir + "/bmst.bin").c_str(), "wb");
    if (f) {
      std::fwrite(counts, 1, 4, f);
      std::fclose(f);
    }
    auto* s = new OGraphicsResources;
    s->Init(dir.c_str(), 48, 0);
    return s;
  }();
  return store;
}

// The input itself as the glyph-sheet pack numbered 7 in the folder.
inline void WriteInputAsPack(const uint8_t* data, size_t size) {
  FILE* f = std::fopen((Folder() + "/Data7.dat").c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Lays a text out with the font in every direction and alignment.
inline void Exercise(GBmpFont* font, const WString& text) {
  GString* s = CreateGString(font, 24);
  if (!s) return;
  GTextLayoutParams layout;
  for (int align = 0; align <= 5; ++align) {
    layout.align = static_cast<uint8_t>(align);
    layout.vertical = align & 1;
    layout.fixedFont = align == 4;
    layout.charWidth = 7;
    layout.charHeight = 9;
    s->SetLayout(layout);
    s->Layout(text);
    s->SetVisible(align & 1);
  }
  s->SetOpacity(100);
  s->GetTextSize(WString("A B\\nC"));
  delete s;
}

}  // namespace fontfuzz
