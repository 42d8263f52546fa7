#pragma once
// Shared by the table readers: a whole data file read into memory,
// unscrambled and cut into trimmed, non-empty lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/WString.h"

// The file's bytes; false when it cannot be opened or read, or is empty. The
// reason, when asked for, names the file.
bool ReadDataFile(const char* fileName, std::vector<char>& bytes, std::string* why = nullptr);

// Unscrambles (key not 0) and splits: every byte below 32 ends a line, lines
// are decoded as UTF-8 or through the system code page, trimmed, and empty
// ones dropped.
void SplitDataLines(const char* data, size_t size, bool utf8, uint8_t key, std::vector<WString>& lines);

// The lines with where they stand in the file, for messages that point there.
struct DataFileLines {
  std::vector<WString> lines;
  std::vector<int> numbers;  // the file's line of each kept line, from 1
  bool lastEnded = true;     // the last kept line has its line end
};
void SplitDataLines(const char* data, size_t size, bool utf8, uint8_t key, DataFileLines& out);

// "<file>, line <n>:\n<what>", the form the table readers' messages take.
std::string DataLineMessage(const std::string& fileName, int line, const std::string& what);
