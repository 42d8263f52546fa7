#pragma once
// Numbers of data files, read as the table's own getters read them: the
// number that starts the text ("%d" or StrToInt for whole numbers, so "5.0"
// is 5 and "12abc" is 12; "%f" or the text-to-double conversion for
// fractions). Text after the number, other than blanks or a comment opening
// with ";" or "#", is logged naming the file, the key and that text. Text
// that no number starts (empty, "abc") means nothing: the default is used and
// logged. A missing key is the default without a word.
//
// A number the game's arithmetic cannot carry (past 32 bits, never wrapped to
// its low bits, or past what a field or a count can tell apart) is held to
// the end of its range, and the log names the file, the key, the number and
// the end.
#include <cstdint>

class OReadOnlyKeyedDataset;
class OLogFile;

int32_t GetRangedI(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, int32_t fallback,
                   int32_t low, int32_t high, OLogFile* log);

// The same for decimal fractions; the infinities are held to the ends, and
// not-a-number is no number.
float GetRangedF(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, float fallback, float low,
                 float high, OLogFile* log);

// A decimal fraction times the scale, truncated toward zero, held to low to
// high (a product past 32 bits among them); the default is the fraction
// fallback, scaled alike.
int32_t GetScaled(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, float fallback, float scale,
                  int32_t low, int32_t high, OLogFile* log);

// A switch: 0 is off, any other whole number on (1); one other than 1 is
// logged as held at 1.
int32_t GetSwitch(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, int32_t fallback,
                  OLogFile* log);
