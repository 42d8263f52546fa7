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
// "%d" without the wrap: a value beyond 64 bits saturates, so a number too
// large for 32 bits stays too large for the caller's range check.
bool ScanDecimalWide(const char* text, int64_t& out);

// printf "%f" (six decimals) and "%d".
std::string FormatFixed(double value);
std::string FormatInt(int32_t value);
