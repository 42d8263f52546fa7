#pragma once
// Shared by the table readers: a whole data file read into memory,
// unscrambled and cut into trimmed, non-empty lines.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/WString.h"

// The file's bytes; false when it cannot be opened or read, or is empty.
bool ReadDataFile(const char* fileName, std::vector<char>& bytes);

// Unscrambles (key not 0) and splits: every byte below 32 ends a line, lines
// are decoded as UTF-8 or through the system code page, trimmed, and empty
// ones dropped.
void SplitDataLines(const char* data, size_t size, bool utf8, uint8_t key, std::vector<WString>& lines);
