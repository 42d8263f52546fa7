/*
 * Locale-free ASCII versions of the C string and character routines, built on plain byte
 * comparisons and memmove. The integer conversions work in uint32_t, so overflow and the most
 * negative int wrap predictably.
 */
#include "app/StrUtils.h"

#include <cstdint>
#include <cstring>

// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
int IsSpace(int ch) { return (ch >= 9 && ch <= 13) || ch == ' ' ? 1 : 0; }
int IsAlpha(int ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ? 1 : 0; }
int IsAlnum(int ch) { return IsAlpha(ch) || (ch >= '0' && ch <= '9') ? 1 : 0; }
int ToUpper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }
int ToLower(int ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; }

int StrLen(const char* s) { return static_cast<int>(std::strlen(s)); }

const char* StrChr(const char* s, int ch) {
  for (; *s; ++s) {
    if (*s == static_cast<char>(ch)) return s;
  }
  return nullptr;
}
char* StrChr(char* s, int ch) { return const_cast<char*>(StrChr(static_cast<const char*>(s), ch)); }

int StrCharIndex(const char* s, int ch) {
  int i = 0;
  while (s[i] && s[i] != static_cast<char>(ch)) ++i;
  return i;
}

const char* StrStr(const char* s, const char* t) {
  // An empty t matches at the start of s.
  if (!*t) return s;
  const size_t n = std::strlen(t);
  for (; *s; ++s) {
    // The first byte is compared before strncmp, so strncmp runs only where a match can begin.
    if (*s == *t && std::strncmp(s, t, n) == 0) return s;
  }
  return nullptr;
}
char* StrStr(char* s, const char* t) { return const_cast<char*>(StrStr(static_cast<const char*>(s), t)); }

char* StrCopy(char* d, const char* s) {
  // memmove allows the source and destination to overlap.
  std::memmove(d, s, std::strlen(s) + 1);
  return d;
}

char* StrCopyN(char* d, const char* s, int n) {
  int i = 0;
  for (; i < n && s[i]; ++i) d[i] = s[i];
  d[i] = 0;
  return d;
}

char* StrCat(char* d, const char* s) {
  StrCopy(d + std::strlen(d), s);
  return d;
}

char* StrCatN(char* d, const char* s, int n) {
  int len = StrLen(d);
  while (*s && len + 1 < n) d[len++] = *s++;
  if (len < n) d[len] = 0;
  return d;
}

void StrInsertChar(char* s, int ch, int i) {
  const size_t len = std::strlen(s);
  // This moves len - i + 1 bytes, terminator included, so i may be at most the length of s.
  std::memmove(s + i + 1, s + i, len - static_cast<size_t>(i) + 1);
  s[i] = static_cast<char>(ch);
}

void StrDelete(char* s, int i, int n) {
  const size_t len = std::strlen(s);
  // The tail moves down together with its terminator.
  std::memmove(s + i, s + i + n, len - static_cast<size_t>(i + n) + 1);
}

int StrCountChar(const char* s, int ch) {
  int count = 0;
  for (; *s; ++s) count += *s == static_cast<char>(ch) ? 1 : 0;
  return count;
}

int StrCompare(const char* a, const char* b) {
  const auto* ua = reinterpret_cast<const unsigned char*>(a);
  const auto* ub = reinterpret_cast<const unsigned char*>(b);
  while (*ua && *ua == *ub) {
    ++ua;
    ++ub;
  }
  if (*ua == *ub) return 0;
  return *ua < *ub ? -1 : 1;
}

int MemDiffer(const void* a, const void* b, int n) {
  if (n < 1) return 0;
  return std::memcmp(a, b, static_cast<size_t>(n)) != 0 ? 1 : 0;
}

int StrNDiffer(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (!a[i]) return 0;
    if (a[i] != b[i]) return 1;
  }
  return 0;
}

char* IntToStr(char* d, int v) {
  // Work on the magnitude as unsigned so that the most negative int needs no negation.
  uint32_t mag = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  // Ten digits cover any uint32_t magnitude.
  char tmp[12];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag);
  char* p = d;
  if (v < 0) *p++ = '-';
  while (n) *p++ = tmp[--n];
  *p = 0;
  return d;
}

int StrToInt(const char* s) {
  bool neg = false;
  // Example: "-12x" gives -12. "2147483648" wraps through uint32_t to the most negative int.
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  uint32_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) v = v * 10u + static_cast<uint32_t>(*s - '0');
  return static_cast<int>(neg ? 0u - v : v);
}

int AtoI(const char* s) { return StrToInt(s); }

int HexToInt(const char* s) {
  bool neg = false;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  uint32_t v = 0;
  for (;; ++s) {
    int digit;
    if (*s >= '0' && *s <= '9') digit = *s - '0';
    else if (*s >= 'a' && *s <= 'f') digit = *s - 'a' + 10;
    else if (*s >= 'A' && *s <= 'F') digit = *s - 'A' + 10;
    else break;
    v = v * 16u + static_cast<uint32_t>(digit);
  }
  // The sign applies to hexadecimal too: "-ff" gives -255.
  return static_cast<int>(neg ? 0u - v : v);
}

int StrToLong(const char* s, char** /*end*/, int base) { return base == 10 ? StrToInt(s) : HexToInt(s); }
