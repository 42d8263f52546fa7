#pragma once
// Numbers of data files held to the range the game can tell apart. A value
// past an end (also one too large for 32 bits, never wrapped to its low bits)
// means what the end means, so the end is used, and the log names the file,
// the key, the value as written and the end. Text that is no number (empty,
// "abc", "12abc", or a fraction where a whole number belongs) means nothing:
// the default is used and the log names it. A missing key is the default
// without a word.
#include <cstdint>

class OBaseDataset;
class OLogFile;

int32_t GetRangedI(OBaseDataset& table, const char* fileName, const char* key, int32_t fallback, int32_t low,
                   int32_t high, OLogFile* log);

// The same for decimal fractions; the infinities are held to the ends, and
// not-a-number is no number.
float GetRangedF(OBaseDataset& table, const char* fileName, const char* key, float fallback, float low, float high,
                 OLogFile* log);

// A switch: 0 is off, any other whole number on (1); one other than 1 is
// logged as held at 1.
int32_t GetSwitch(OBaseDataset& table, const char* fileName, const char* key, int32_t fallback, OLogFile* log);
