/*
 * Builds a picture store in memory and then writes it out. Each Add call appends a 30-byte header
 * and its payload to the last data buffer and raises a count shared across all buffers, so the
 * returned index numbers entries across the whole store. files_ starts with one empty buffer, so
 * entries can be added before any NextFile call; NextFile only starts a new buffer for later
 * entries. Write puts out a small directory file, then one file per buffer.
 */
#include "tools/builder/StoreWriter.h"

#include <cstdio>

#include "app/Scrambler.h"
#include "engine/OGraphicsResources.h"

// The low byte comes first. Only the low 16 bits of v are written; anything above is dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes four bytes, low byte first: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Returns false if the file won't open, if fewer bytes are written than asked, or if closing
// fails. The file is closed even after a short write.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The header holds kind, width and height as 16-bit words, value as 32 bits, then 20 name bytes.
// Names longer than 19 characters are cut, and the rest is zero-filled, so the last byte is always
// 0.
std::vector<uint8_t>& StoreWriter::Header(uint8_t kind, int width, int height, uint32_t value, const std::string& name) {
  std::vector<uint8_t>& f = files_.back();
  Put16(f, kind);
  Put16(f, static_cast<uint32_t>(width));
  Put16(f, static_cast<uint32_t>(height));
  Put32(f, value);
  for (size_t i = 0; i < 20; ++i) f.push_back(i < name.size() && i < 19 ? static_cast<uint8_t>(name[i]) : 0);
  ++count_;
  return f;
}

int StoreWriter::AddRaw(uint8_t kind, int width, int height, uint32_t value, const std::string& name,
                        const std::vector<uint8_t>& data) {
  std::vector<uint8_t>& f = Header(kind, width, height, value, name);
  f.insert(f.end(), data.begin(), data.end());
  // Padding follows the pixel count's parity, not the data's length: a 3 by 3 entry gets one zero
  // byte.
  if ((width * height) & 1) f.push_back(0);
  return count_ - 1;
}

int StoreWriter::AddIndexed(uint8_t kind, int width, int height, uint32_t value, const std::string& name,
                            const std::vector<uint8_t>& palette, const std::vector<uint8_t>& indexes) {
  std::vector<uint8_t>& f = Header(kind, width, height, value, name);
  // The length word counts itself, so a 768-byte palette is recorded as 770.
  Put16(f, static_cast<uint32_t>(2 + palette.size()));
  f.insert(f.end(), palette.begin(), palette.end());
  f.insert(f.end(), indexes.begin(), indexes.end());
  if ((width * height) & 1) f.push_back(0);
  return count_ - 1;
}

int StoreWriter::AddJpeg(uint8_t kind, int width, int height, uint32_t value, const std::string& name,
                         const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t>& f = Header(kind, width, height, value, name);
  // The stored length is the unmasked JPEG size. Every byte is then XORed with kStoreJpegXor, and
  // one zero byte pads an odd size to even.
  Put32(f, static_cast<uint32_t>(jpeg.size()));
  for (uint8_t b : jpeg) f.push_back(b ^ kStoreJpegXor);
  if (jpeg.size() & 1) f.push_back(0);
  return count_ - 1;
}

bool StoreWriter::Write(const std::string& folder) const {
  std::vector<uint8_t> directory;
  // The directory holds two words: the number of data files, then the total entry count.
  Put16(directory, static_cast<uint32_t>(files_.size()));
  Put16(directory, static_cast<uint32_t>(count_));
  // The directory is written first. Any failed write stops the loop, and later data files are not
  // written.
  if (!WriteFile(folder + "/bmst.bin", directory)) return false;
  for (size_t i = 0; i < files_.size(); ++i)
    if (!WriteFile(folder + "/bmdt" + std::to_string(i) + ".bin", files_[i])) return false;
  return true;
}

// The text is copied to a byte buffer and scrambled in place from startKey before it is written.
bool WriteScrambledFile(const std::string& path, const std::string& text, int startKey) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), startKey);
  return WriteFile(path, bytes);
}
