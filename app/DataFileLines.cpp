#include "app/DataFileLines.h"

#include <cstdio>

#include "app/FileUtils.h"
#include "app/Scrambler.h"

bool ReadDataFile(const char* fileName, std::vector<char>& bytes) {
  bytes.clear();
  if (fileName == nullptr) return false;
  FILE* f = std::fopen(ResolveDataPath(fileName).c_str(), "rb");
  if (f == nullptr) return false;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok && !bytes.empty();
}

void SplitDataLines(const char* data, size_t size, bool utf8, uint8_t key, std::vector<WString>& lines) {
  std::vector<char> buf(data, data + size);
  buf.push_back(0);
  if (key != 0) UnscrambleBytes(buf.data(), nullptr, size, key);
  // Every control byte (tab included) ends a line.
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(buf[i]) < 32) buf[i] = 0;
  }
  size_t pos = 0;
  while (pos < size) {
    const char* line = buf.data() + pos;
    size_t len = 0;
    while (line[len] != 0) ++len;
    if (len > 0) {
      WString text;
      if (utf8) {
        text.FromUTF8(line);
      } else {
        text = line;
      }
      text.Trim();
      if (!text.IsEmpty()) lines.push_back(text);
    }
    pos += len + 1;
  }
}
