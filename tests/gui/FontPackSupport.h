#pragma once
// Glyph-sheet packs and scrambled font configurations written into a temp folder.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/Scrambler.h"

namespace fontpack {

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 32-bit TGA pack of glyphs of the given widths, height rows high. Row 1 is
// the marker row: black at the separators, white elsewhere. Rows run bottom-up.
inline void WriteSheetPack(const std::string& path, const std::vector<int>& widths, int height) {
  std::vector<int> seps;
  int width = 0;
  for (int w : widths) {
    width += w;
    seps.push_back(width++);
  }
  std::vector<uint8_t> f = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  f.insert(f.end(), {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height),
                     static_cast<uint8_t>(height >> 8), 32, 0});
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      bool sep = false;
      for (int s : seps) sep = sep || s == x;
      const uint8_t v = y == 1 && sep ? 0 : 255;
      f.insert(f.end(), {v, v, v, 255});
    }
  WriteBytes(path, f);
}

inline void WriteScrambled(const std::string& path, const std::string& text, int key = 0xC5) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), key);
  WriteBytes(path, bytes);
}

}  // namespace fontpack
