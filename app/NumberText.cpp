/*
 * Reads and writes numbers the same way whatever the process locale: floats go through strtod_l
 * with a cached "C" locale, integers through a hand-written scanner whose magnitude saturates at
 * 64 bits and is then cut to 32, and output through std::to_chars. The ReadLeading functions
 * report where the number ended, so a caller can check the remainder with IsOnlyComment.
 */
#include "app/NumberText.h"

#include <charconv>
#include <clocale>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// strtoul-like: the magnitude saturates at 64 bits.
bool ScanMagnitude(const char* p, int base, uint64_t& magnitude, bool& negative) {
  while (IsCSpace(static_cast<unsigned char>(*p))) ++p;
  negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  bool any = false;
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    any = true;  // "0x" alone reads as 0
    p += 2;
  }
  uint64_t value = 0;
  bool saturated = false;
  for (;; ++p) {
    int d = base == 16 ? HexDigit(static_cast<unsigned char>(*p))
                       : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
    if (d < 0) break;
    any = true;
    // value * base + d overflows exactly when value exceeds (UINT64_MAX - d) / base; once
    // saturated, later digits are still consumed but not added.
    if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) saturated = true;
    if (!saturated) value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  if (!any) return false;
  magnitude = saturated ? UINT64_MAX : value;
  return true;
}

// The caller keeps the low 32 bits, as scanf does.
bool ScanUnsigned(const char* p, int base, int32_t& out) {
  uint64_t value = 0;
  bool negative = false;
  if (!ScanMagnitude(p, base, value, negative)) return false;
  // Negation wraps modulo 2^64 as in strtoul, so "-1" becomes all ones and its low 32 bits give
  // -1.
  if (negative) value = 0 - value;
  // Hex "FFFFFFFF" reads as 4294967295 and is kept as -1.
  out = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

}  // namespace

double TextToDouble(const char* text, const char** end) {
  char* stop = nullptr;
  double v = strtod_l(text, &stop, CLocale());
  if (end) *end = stop;
  return v;
}

float NarrowToFloat(double value) {
  // Casting a double outside float range is undefined, so such values become infinities; NaN stays
  // NaN.
  if (std::isnan(value)) return NAN;
  if (value > FLT_MAX) return INFINITY;
  if (value < -FLT_MAX) return -INFINITY;
  return static_cast<float>(value);
}

bool ScanHex(const char* text, int32_t& out) { return ScanUnsigned(text, 16, out); }

bool ScanDecimal(const char* text, int32_t& out) { return ScanUnsigned(text, 10, out); }

bool ReadLeadingWhole(const char* text, NumberForm form, int64_t& out, const char** rest) {
  const char* p = text;
  if (form == NumberForm::kScanned)
    while (IsCSpace(static_cast<unsigned char>(*p))) ++p;
  const char* digits = *p == '+' || *p == '-' ? p + 1 : p;
  // A digit must follow the optional sign at once, so "+ 5" fails; without kScanned, leading
  // whitespace fails too.
  if (*digits < '0' || *digits > '9') return false;
  uint64_t magnitude = 0;
  bool negative = false;
  if (!ScanMagnitude(p, 10, magnitude, negative)) return false;
  constexpr uint64_t kMost = static_cast<uint64_t>(INT64_MAX);
  // Magnitudes beyond the int64 range clamp to INT64_MIN or INT64_MAX.
  if (negative)
    out = magnitude > kMost ? INT64_MIN : -static_cast<int64_t>(magnitude);
  else
    out = magnitude > kMost ? INT64_MAX : static_cast<int64_t>(magnitude);
  // ScanMagnitude gives no end, so the end is found again by skipping the digits after the sign.
  if (rest) {
    while (*digits >= '0' && *digits <= '9') ++digits;
    *rest = digits;
  }
  return true;
}

bool ReadLeadingFloat(const char* text, NumberForm form, float& out, const char** rest) {
  if (form == NumberForm::kScanned) {
    // "%f" gives up on a "0x" that no hexadecimal digit or point follows.
    const char* p = text;
    while (IsCSpace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    // For "0xg" strtod would read 0 and stop at the x; this refuses it instead.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && p[2] != '.' && HexDigit(static_cast<unsigned char>(p[2])) < 0)
      return false;
  }
  const char* stop = nullptr;
  const double v = TextToDouble(text, &stop);
  if (stop == text) return false;
  out = NarrowToFloat(v);
  if (rest) *rest = stop;
  return true;
}

bool IsOnlyComment(const char* rest) {
  while (IsCSpace(static_cast<unsigned char>(*rest))) ++rest;
  return *rest == '\0' || *rest == ';' || *rest == '#';
}

bool ScanFloat(const char* text, float& out) { return ReadLeadingFloat(text, NumberForm::kScanned, out); }

std::string FormatFixed(double value) {
  // Fixed form of DBL_MAX needs 309 integer digits plus sign, point and six decimals, well under
  // 400.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return "0.000000";
  return std::string(buf, r.ptr);
}

std::string FormatInt(int32_t value) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof(buf), value);
  return std::string(buf, r.ptr);
}
