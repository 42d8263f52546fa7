/*
 * Turns blue, green, red pixel rows into JPEG bytes by filling an engine bitmap, saving it with
 * the engine's JPEG writer to a scratch file and reading that file back, and masks JPEG bytes with
 * a key that rolls on each byte.
 */
#include "tools/builder/JpegPacks.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/JpegStreams.h"
#include "engine/OBitmap.h"

std::vector<uint8_t> JpegBytes(const std::vector<uint8_t>& bgr, int w, int h, int quality, const std::string& scratch) {
  OBitmap* bitmap = CreateBitmap(w, h, 0, 0);
  if (!bitmap) return {};
  std::copy(bgr.begin(), bgr.end(), bitmap->GetBits());
  const int ok = SaveJpeg(scratch.c_str(), bitmap, quality, true);
  delete bitmap;
  if (!ok) return {};
  std::ifstream in(scratch, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(scratch.c_str());
  return bytes;
}

std::vector<uint8_t> PlainJpegPack(const std::vector<uint8_t>& jpeg, uint8_t firstKey) {
  std::vector<uint8_t> out(jpeg.size());
  uint8_t key = firstKey;
  for (size_t i = 0; i < jpeg.size(); ++i) {
    out[i] = jpeg[i] ^ key;
    // The key steps after every byte, so byte i is combined with firstKey advanced i times by
    // NextPackKey.
    key = NextPackKey(key);
  }
  return out;
}
