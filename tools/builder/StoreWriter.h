#pragma once
// Writes a picture store: "bmst.bin" and the data files "bmdt%d.bin".
#include <cstdint>
#include <string>
#include <vector>

class StoreWriter {
 public:
  // Entries go to the current data file; NextFile starts the next one.
  void NextFile() { files_.emplace_back(); }
  // Kinds 0-11 and 13 take width * height * 3 bytes; 12, 14, 15, 21 one byte per pixel.
  int AddRaw(uint8_t kind, int width, int height, uint32_t value, const std::string& name,
             const std::vector<uint8_t>& data);
  // Kinds 16-20: a 256-colour palette (blue, green, red) and one index per pixel.
  int AddIndexed(uint8_t kind, int width, int height, uint32_t value, const std::string& name,
                 const std::vector<uint8_t>& palette, const std::vector<uint8_t>& indexes);
  // Kinds 22 (plain) and 23 (with the alpha plane of record value).
  int AddJpeg(uint8_t kind, int width, int height, uint32_t value, const std::string& name,
              const std::vector<uint8_t>& jpeg);
  int GetCount() const { return count_; }
  // Writes the files into the folder; false on a write failure.
  bool Write(const std::string& folder) const;

 private:
  std::vector<uint8_t>& Header(uint8_t kind, int width, int height, uint32_t value, const std::string& name);
  std::vector<std::vector<uint8_t>> files_ = {{}};
  int count_ = 0;
};

// Little-endian helpers.
void Put16(std::vector<uint8_t>& out, uint32_t v);
void Put32(std::vector<uint8_t>& out, uint32_t v);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Writes the text scrambled as the game's data files are, from the start key.
bool WriteScrambledFile(const std::string& path, const std::string& text, int startKey);
