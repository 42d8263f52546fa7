#pragma once
// Numbers of data files held to the range the game can use. A value outside
// the range, also one too large for 32 bits (never wrapped to its low bits),
// leaves the default, and the log names the file, the key and the value as
// written. A missing key, or one that holds no number, reads as the table's
// own GetI / GetF would read it, without a word.
#include <cstdint>

class OBaseDataset;
class OLogFile;

int32_t GetRangedI(OBaseDataset& table, const char* fileName, const char* key, int32_t fallback, int32_t low,
                   int32_t high, OLogFile* log);

// The same for decimal fractions; not a number and the infinities are outside
// every range.
float GetRangedF(OBaseDataset& table, const char* fileName, const char* key, float fallback, float low, float high,
                 OLogFile* log);
