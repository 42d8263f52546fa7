#pragma once
// Number reading and writing for data files, the same whatever the process
// locale says (a data file always uses "." as its decimal point).
#include <cstdint>
#include <string>

// The white space of the "C" locale: blank, tab, line feed, vertical tab,
// form feed and carriage return.
inline bool IsCSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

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
// How a format's reader takes a number. kScanned: the scanf conversions "%d"
// and "%f", which skip white space before the number. kConverted: StrToInt,
// which skips none, and the text-to-double conversion, which does.
enum class NumberForm { kScanned, kConverted };

// The number that starts the text, as the format's reader takes it: an
// optional sign and decimal digits (no hexadecimal), the rest of the text
// unread. Beyond 64 bits it saturates, so it stays past any 32-bit range
// instead of keeping its low bits. rest (when given) receives the first byte
// not read. false (out untouched) when no number starts the text: "", "abc",
// "+", or " 5" read by StrToInt.
bool ReadLeadingWhole(const char* text, NumberForm form, int64_t& out, const char** rest = nullptr);
// The same for a fraction: white space before it, a sign, decimal and "0x"
// forms with an exponent, "inf" and "nan" ("%f" reads a bare "0x" as no
// number, the text-to-double conversion as 0).
bool ReadLeadingFloat(const char* text, NumberForm form, float& out, const char** rest = nullptr);
// Whether the text after a number adds nothing: only white space, or a
// comment opening with ";" or "#".
bool IsOnlyComment(const char* rest);

// printf "%f" (six decimals) and "%d".
std::string FormatFixed(double value);
std::string FormatInt(int32_t value);
