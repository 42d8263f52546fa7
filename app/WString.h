#pragma once
// The wide string of all text the player sees: UTF-16 code units in char16_t
// (one unit is one character; surrogates are not paired up). It keeps an 8-bit
// copy (Windows-1252) and a zero-terminated wide copy made on demand; both stay
// valid until the string next changes.
#include <cstdint>
#include <string>

#include "app/OVArrayEx.h"

class WString : private OVArrayEx<char16_t> {
 public:
  WString() = default;
  WString(const WString& other);
  WString(WString&& other) noexcept;
  WString(const char* text);      // NOLINT: converted through the system code page
  WString(const char16_t* text);  // NOLINT
  explicit WString(char ch);
  explicit WString(char16_t ch);
  // The digits of the value in the base; bases other than 10 show the 32-bit pattern.
  WString(int value, int base);
  // Formatted like "%.7f".
  explicit WString(double value);
  ~WString() override = default;

  WString& operator=(const WString& other);
  WString& operator=(WString&& other) noexcept;
  WString& operator=(const char16_t* text);
  WString& operator=(const char* text);
  WString& operator=(char16_t ch);
  WString& operator=(char ch);
  WString& operator+=(const WString& other) { return Append(other); }
  WString& operator+=(const char16_t* text) { return Append(text); }
  WString& operator+=(const char* text) { return Append(text); }
  WString& operator+=(char16_t ch) { return Append(ch); }
  WString& operator+=(char ch) { return Append(ch); }

  int GetLength() const { return static_cast<int>(GetCount()); }
  bool IsEmpty() const { return GetCount() == 0; }
  using OVArrayEx<char16_t>::GetCapacity;
  // The caller keeps the index below the length.
  char16_t operator[](int i) const { return OVArrayEx<char16_t>::operator[](static_cast<uint32_t>(i)); }

  // Never null; valid until the string changes.
  const char* GetChars() const;
  const char16_t* GetWChars() const;
  explicit operator const char*() const { return GetChars(); }
  explicit operator const char16_t*() const { return GetWChars(); }

  // Units below 0x80 take one byte, below 0x800 two, the rest (surrogates one by one)
  // three. Empty for an empty string.
  std::string ToUTF8() const;
  // Clears, then decodes up to the terminating zero byte; returns the bytes consumed.
  // A malformed or overlong sequence becomes one U+FFFD; a four-byte sequence becomes
  // a surrogate pair. A null pointer reads as empty.
  int FromUTF8(const char* bytes);

  // The standard wide conversions (see WStrToLongBase and WStrToDouble).
  int ToInt(int base = 10) const;
  double ToFloat() const;

  // First occurrence of what beginning at or after start; -1 when none or what is empty.
  int Find(const WString& what, int start = 0) const;
  int FindLast(const WString& what) const;
  // Empty unless the whole range lies inside the string (no clamping).
  WString Mid(int start, int count) const;

  bool operator==(const WString& other) const;
  bool operator==(const char16_t* text) const;
  bool operator==(const char* text) const;
  bool operator!=(const WString& other) const { return !(*this == other); }
  bool operator!=(const char16_t* text) const { return !(*this == text); }
  bool operator!=(const char* text) const { return !(*this == text); }

  WString& Append(const WString& other);
  WString& Append(const char16_t* text);
  WString& Append(const char* text);
  WString& Append(char16_t ch);
  WString& Append(char ch);
  // The units of what begin at the position; the length appends; past it, nothing.
  void Insert(const WString& what, int position);
  // Cut at the position when the range passes the end; nothing from the end on.
  void Delete(int position, int count);
  // Replaces occurrences until none is left, so one that a replacement makes
  // is replaced too; a with that holds what, or is longer than it, gets one
  // left-to-right pass instead (it could go on for ever). Returns -1.
  int Replace(const WString& what, const WString& with);
  // Keeps the buffer.
  void Clear();
  void ToUpper();
  void ToLower();
  void Reverse();
  void TrimLeft();
  void TrimRight();
  void Trim();
  // Pieces between separators, empty pieces skipped; a text that ends in the first
  // units of a separator has that tail taken as a separator.
  OVArrayEx<WString> Split(const WString& separator) const;

 private:
  void Changed();
  void AppendUnits(const char16_t* units, uint32_t n);
  bool Matches(const char16_t* units, uint32_t n, uint32_t at) const;

  mutable std::string ansi_;
  mutable std::u16string wide_;
  mutable bool ansiValid_ = false;
  mutable bool wideValid_ = false;
};

WString operator+(const WString& a, const WString& b);
WString operator+(const WString& a, const char16_t* b);
WString operator+(const char16_t* a, const WString& b);
WString operator+(const WString& a, const char* b);
WString operator+(const char* a, const WString& b);
