/*
 * A growable UTF-16 string kept in the private array base, with lazily built 8-bit and terminated
 * wide copies. Every change calls Changed() before touching units, which marks both copies stale
 * so GetChars and GetWChars rebuild them on the next read. All appends go through AppendUnits,
 * which copies a source lying inside this string's own buffer and grows the capacity in one step.
 * Edits and searches work on unit indices and do nothing, or return -1 or an empty string, when a
 * range does not fit.
 */
#include "app/WString.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "app/AnsiCodePage.h"
#include "app/WStrUtils.h"

namespace {
using Base = OVArrayEx<char16_t>;

// A null pointer counts as length 0, so Append, assignment and comparison treat it as empty.
uint32_t WideLength(const char16_t* text) {
  uint32_t n = 0;
  if (text) {
    while (text[n]) ++n;
  }
  return n;
}
}  // namespace

WString::WString(const WString& other) : Base(other) {}
// The source's cached copies are not part of the base move, so they are marked stale to be rebuilt
// from whatever units the move left it.
WString::WString(WString&& other) noexcept : Base(std::move(other)) { other.Changed(); }
WString::WString(const char* text) { Append(text); }
WString::WString(const char16_t* text) { Append(text); }
WString::WString(char ch) { Append(ch); }
WString::WString(char16_t ch) { Append(ch); }

WString::WString(int value, int base) {
  if (base == 10) {
    char16_t buf[12];
    Append(IntToWStr(buf, value));
    return;
  }
  if (base < 2 || base > 36) return;
  // Other bases work on the unsigned pattern: -1 in base 16 gives "ffffffff"; 33 units hold the 32
  // binary digits.
  auto v = static_cast<uint32_t>(value);
  char16_t buf[33];
  int n = 0;
  do {
    const uint32_t d = v % static_cast<uint32_t>(base);
    buf[n++] = static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10);
    v /= static_cast<uint32_t>(base);
  } while (v);
  while (n) Append(buf[--n]);
}

WString::WString(double value) {
  char buf[400];
  // 400 bytes hold the largest double in fixed form with 7 decimals; if to_chars still fails, the
  // string stays empty.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 7);
  if (res.ec == std::errc()) {
    *res.ptr = 0;
    Append(buf);
  }
}

WString& WString::operator=(const WString& other) {
  if (this != &other) {
    Clear();
    Append(other);
  }
  return *this;
}

WString& WString::operator=(WString&& other) noexcept {
  if (this != &other) {
    Base::operator=(std::move(other));
    Changed();
    other.Changed();
  }
  return *this;
}

WString& WString::operator=(const char16_t* text) {
  // Clear empties the array before Append would read the text, so a pointer into this string's own
  // units is copied first.
  if (text && GetCount() && text >= GetData() && text < GetData() + GetCount()) {
    const WString copy(text);
    return *this = copy;
  }
  Clear();
  return Append(text);
}

WString& WString::operator=(const char* text) {
  Clear();
  return Append(text);
}

WString& WString::operator=(char16_t ch) {
  Clear();
  return Append(ch);
}

WString& WString::operator=(char ch) {
  Clear();
  return Append(ch);
}

void WString::Changed() { ansiValid_ = wideValid_ = false; }

void WString::AppendUnits(const char16_t* units, uint32_t n) {
  if (!n) return;
  Changed();
  // Add may move the buffer and leave units dangling, so a source inside it is copied first.
  if (units >= GetData() && units < GetData() + GetCount()) {
    const std::u16string copy(units, n);  // the source is about to move
    AppendUnits(copy.data(), n);
    return;
  }
  // Grow as adding the units one by one would, but move the buffer once.
  uint64_t cap = GetCapacity();
  while (cap < static_cast<uint64_t>(GetCount()) + n) cap = cap ? cap * 2 : 256;
  // If the capacity cannot be set, or would pass 32 bits, nothing is appended, though the caches
  // are already marked stale. Example: count 300 and capacity 256 plus 10 units grow to 512.
  if (cap > UINT32_MAX || (cap != GetCapacity() && !SetCapacity(static_cast<uint32_t>(cap)))) return;
  for (uint32_t i = 0; i < n; ++i) Add(units[i]);
}

WString& WString::Append(const WString& other) {
  AppendUnits(other.GetData(), other.GetCount());
  return *this;
}

WString& WString::Append(const char16_t* text) {
  AppendUnits(text, WideLength(text));
  return *this;
}

WString& WString::Append(const char* text) {
  const std::u16string wide = AnsiToWide(text);
  AppendUnits(wide.data(), static_cast<uint32_t>(wide.size()));
  return *this;
}

WString& WString::Append(char16_t ch) {
  AppendUnits(&ch, 1);
  return *this;
}

WString& WString::Append(char ch) { return Append(AnsiToWideChar(static_cast<unsigned char>(ch))); }

const char* WString::GetChars() const {
  if (!ansiValid_) {
    ansi_ = WideToAnsi(GetData(), GetCount());
    ansiValid_ = true;
  }
  return ansi_.c_str();
}

const char16_t* WString::GetWChars() const {
  if (!wideValid_) {
    // When GetData() is null, u"" gives assign a valid pointer for its zero units.
    wide_.assign(GetData() ? GetData() : u"", GetCount());
    wideValid_ = true;
  }
  return wide_.c_str();
}

std::string WString::ToUTF8() const {
  std::string out;
  out.reserve(GetCount());
  for (uint32_t i = 0; i < GetCount(); ++i) {
    const char16_t u = (*this)[static_cast<int>(i)];
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // A unit from 0x800 on takes three bytes: 0x20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

int WString::FromUTF8(const char* text) {
  Clear();
  if (!text) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  std::u16string out;
  size_t i = 0;
  while (b[i]) {
    const unsigned char lead = b[i];
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    int need;
    uint32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
    // Leads C0, C1 and F5 to FF, and stray continuation bytes 80 to BF, each become a single
    // U+FFFD.
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      // Surrogate units pass as they are: ToUTF8 writes them one by one.
      need = 2;
      cp = lead & 0x0F;
      // A second byte below A0 after E0 would encode an overlong form; F0 and F4 narrow the range
      // the same way, F4 capping the code point at 0x10FFFF.
      if (lead == 0xE0) lo = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3;
      cp = lead & 0x07;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      const unsigned char c = b[j];  // the terminator fails the range test and stops here
      if (c < (k == 0 ? lo : 0x80) || c > (k == 0 ? hi : 0xBF)) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // A broken sequence becomes one replacement for the lead and the continuation bytes
    // that fitted.
    if (!ok) {
      // j stops on the byte that failed, so that byte is read again as a new lead: E2 82 41 gives
      // U+FFFD then 'A'.
      out += u'\xFFFD';
    } else if (cp >= 0x10000) {
      // Example: 0x1F600 less 0x10000 is 0xF600, giving the pair D83D DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i = j;
  }
  AppendUnits(out.data(), static_cast<uint32_t>(out.size()));
  // i now indexes the terminating zero, which equals the number of bytes read.
  return static_cast<int>(i);
}

int WString::ToInt(int base) const { return WStrToLongBase(GetWChars(), base); }
double WString::ToFloat() const { return WStrToDouble(GetWChars()); }

bool WString::Matches(const char16_t* units, uint32_t n, uint32_t at) const {
  return at + static_cast<uint64_t>(n) <= GetCount() && std::equal(units, units + n, GetData() + at);
}

int WString::Find(const WString& what, int start) const {
  const uint32_t n = what.GetCount();
  if (!n || n > GetCount()) return -1;
  // A negative start searches from 0; a start past the end finds nothing.
  for (uint32_t at = start > 0 ? static_cast<uint32_t>(start) : 0; at + n <= GetCount(); ++at) {
    if (Matches(what.GetData(), n, at)) return static_cast<int>(at);
  }
  return -1;
}

int WString::FindLast(const WString& what) const {
  const uint32_t n = what.GetCount();
  if (!n || n > GetCount()) return -1;
  // The post-decrement makes count - n the first position tried: count 5 and n 2 test 3, 2, 1, 0.
  for (uint32_t at = GetCount() - n + 1; at-- > 0;) {
    if (Matches(what.GetData(), n, at)) return static_cast<int>(at);
  }
  return -1;
}

WString WString::Mid(int start, int count) const {
  WString out;
  if (start < 0 || count <= 0 || start >= GetLength() || static_cast<int64_t>(start) + count > GetLength()) return out;
  out.AppendUnits(GetData() + start, static_cast<uint32_t>(count));
  return out;
}

bool WString::operator==(const WString& other) const {
  return GetCount() == other.GetCount() && std::equal(GetData(), GetData() + GetCount(), other.GetData());
}

bool WString::operator==(const char16_t* text) const {
  const uint32_t n = WideLength(text);
  return n == GetCount() && std::equal(GetData(), GetData() + n, text);
}

bool WString::operator==(const char* text) const {
  const size_t n = text ? std::strlen(text) : 0;
  if (n != GetCount()) return false;
  for (size_t i = 0; i < n; ++i) {
    // Each byte is widened on its own, so the byte count and the unit count must match.
    if ((*this)[static_cast<int>(i)] != AnsiToWideChar(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

void WString::Insert(const WString& what, int position) {
  if (position < 0 || position > GetLength() || what.IsEmpty()) return;
  // Appending this string to itself would also change what's length, which the count check and
  // rotation below read, so a fixed copy is inserted.
  if (&what == this) {
    const WString copy(what);
    Insert(copy, position);
    return;
  }
  if (position == GetLength()) {
    Append(what);
    return;
  }
  // Append, then rotate the new units into place.
  const uint32_t old = GetCount();
  AppendUnits(what.GetData(), what.GetCount());
  // A failed append leaves the count short; then nothing is rotated.
  if (GetCount() != old + what.GetCount()) return;
  // Example: "abcd" with "XY" at 1 becomes "abcdXY", and rotating [1, 4, 6) gives "aXYbcd".
  std::rotate(GetData() + position, GetData() + old, GetData() + GetCount());
}

void WString::Delete(int position, int count) {
  if (position < 0 || position >= GetLength() || count <= 0) return;
  Changed();
  Remove(static_cast<uint32_t>(position), static_cast<uint32_t>(count));
}

int WString::Replace(const WString& what, const WString& with) {
  const WString w(what), r(with);  // either may be this string
  const int n = w.GetLength();
  if (n == 0) return -1;
  // Searching again from the start ends only while the text cannot grow: a
  // with that holds what never runs out, and a longer one can make new
  // occurrences for ever ("ab" by "bbaa" in "aab"). Those go on behind each
  // inserted text instead.
  const bool again = r.GetLength() <= n && r.Find(w, 0) < 0;
  // Example of the repeated search: "aa" by "a" in "aaa" gives "aa", then "a".
  int pos = Find(w, 0);
  while (pos >= 0) {
    Delete(pos, n);
    Insert(r, pos);
    // The text before pos held no occurrence, so a new one begins at
    // pos - n + 1 at the earliest: the same as searching from the start.
    pos = Find(w, again ? std::max(0, pos - n + 1) : pos + r.GetLength());
  }
  return -1;
}

void WString::Clear() {
  Changed();
  RemoveAll();
}

void WString::ToUpper() {
  Changed();
  for (uint32_t i = 0; i < GetCount(); ++i) GetData()[i] = WToUpper(GetData()[i]);
}

void WString::ToLower() {
  Changed();
  for (uint32_t i = 0; i < GetCount(); ++i) GetData()[i] = WToLower(GetData()[i]);
}

void WString::Reverse() {
  Changed();
  if (GetCount()) std::reverse(GetData(), GetData() + GetCount());
}

void WString::TrimLeft() {
  uint32_t n = 0;
  while (n < GetCount() && WIsSpace(GetData()[n])) ++n;
  // Changed runs only when units go, so a string with nothing to trim keeps its cached copies.
  if (n) {
    Changed();
    Remove(0, n);
  }
}

void WString::TrimRight() {
  uint32_t n = GetCount();
  while (n > 0 && WIsSpace(GetData()[n - 1])) --n;
  if (n < GetCount()) {
    Changed();
    Remove(n, GetCount() - n);
  }
}

void WString::Trim() {
  TrimRight();
  TrimLeft();
}

OVArrayEx<WString> WString::Split(const WString& separator) const {
  OVArrayEx<WString> pieces;
  const uint32_t n = GetCount();
  const uint32_t sep = separator.GetCount();
  if (!n) return pieces;
  if (!sep) {
    pieces.Add(*this);
    return pieces;
  }
  uint32_t pieceStart = 0;
  uint32_t at = 0;
  auto take = [&](uint32_t end) {
    if (end > pieceStart) pieces.Add(Mid(static_cast<int>(pieceStart), static_cast<int>(end - pieceStart)));
  };
  while (at < n) {
    const uint32_t left = n - at;
    // With "--" as separator, "a--b-" splits into "a" and "b": the lone "-" at the end matches the
    // separator's first unit.
    if (left >= sep ? Matches(separator.GetData(), sep, at)
                    : std::equal(GetData() + at, GetData() + n, separator.GetData())) {
      take(at);
      // min keeps at from passing n after a partial tail match.
      at += std::min(sep, left);
      pieceStart = at;
    } else {
      ++at;
    }
  }
  take(n);
  return pieces;
}

// Each operator copies the left operand, then appends the right one through +=.
WString operator+(const WString& a, const WString& b) {
  WString out(a);
  return out += b;
}
WString operator+(const WString& a, const char16_t* b) {
  WString out(a);
  return out += b;
}
WString operator+(const char16_t* a, const WString& b) {
  WString out(a);
  return out += b;
}
WString operator+(const WString& a, const char* b) {
  WString out(a);
  return out += b;
}
WString operator+(const char* a, const WString& b) {
  WString out(a);
  return out += b;
}
