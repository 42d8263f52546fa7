#pragma once
// Number reading and writing for data files, the same whatever the process
// locale says (a data file always uses "." as its decimal point).
#include <cstdint>
#include <string>

// The standard text-to-double conversion in the "C" locale: leading white
// space, a sign, decimal or "0x" hexadecimal forms, "inf" and "nan". end (when
// given) receives the first byte not used; 0 when nothing converts.
double TextToDouble(const char* text, const char** end = nullptr);

// double to float; out-of-range values become infinities instead of being
// undefined.
float NarrowToFloat(double value);

// The scanf conversions "%x", "%d" and "%f": false (out untouched) when no
// number starts the text; values too large for 32 bits keep their low bits.
bool ScanHex(const char* text, int32_t& out);
bool ScanDecimal(const char* text, int32_t& out);
bool ScanFloat(const char* text, float& out);
// Strict readings for numbers that must be nothing else: the whole text,
// white space around it aside, is a decimal whole number (a sign and digits;
// beyond 64 bits it saturates, so it stays too large for any range), or for
// the fraction a number of the text-to-double form other than not-a-number.
// false (out untouched) for anything more or less: "", "abc", "12abc", "1e30"
// as a whole number.
bool ReadWholeNumber(const char* text, int64_t& out);
bool ReadWholeFloat(const char* text, float& out);

// printf "%f" (six decimals) and "%d".
std::string FormatFixed(double value);
std::string FormatInt(int32_t value);
