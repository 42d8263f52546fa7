/*
 * Keeps the text in a malloc'd buffer with a separate length (terminator included) and capacity.
 * Assigning reuses the buffer when it is large enough. Appending always builds a new buffer of
 * exactly the new size. Every getter treats a missing buffer or a zero length as "".
 */
#include "app/CString.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/StrUtils.h"

CString::CString(const char* text) { SetText(text); }

CString::CString(char ch) {
  const char text[2] = {ch, 0};
  // Two bytes are copied, so the length counts the terminator and the string reads as one
  // character.
  SetBytes(text, 2);
}

CString::CString(const CString& other) { CopyFrom(other); }

CString::CString(CString&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

CString& CString::operator=(const CString& other) {
  CopyFrom(other);
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    Clear();
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

CString& CString::operator=(const char* text) {
  SetText(text);
  return *this;
}

CString::~CString() { Clear(); }

void CString::Allocate(uint32_t n) {
  // A buffer of equal size is kept as it is, contents included; only a new buffer is zeroed.
  if (capacity_ == n && length_ == n) return;
  Clear();
  if (n == 0) return;
  data_ = static_cast<char*>(std::calloc(n, 1));
  if (!data_) return;
  length_ = capacity_ = n;
}

void CString::Reserve(uint32_t n) {
  if (n == 0) n = 256;
  char* fresh = static_cast<char*>(std::malloc(n));
  if (!fresh) return;
  // Example: a length of 10 reserved to 4 keeps four bytes, writes the terminator at index 3 and
  // leaves length 4, so GetLength is 3.
  uint32_t keep = length_ < n ? length_ : n;
  if (keep && data_) std::memcpy(fresh, data_, keep);
  // Cutting a text must not lose its terminator, or GetText would run off the buffer.
  if (keep && keep < length_) fresh[keep - 1] = 0;
  std::free(data_);
  data_ = fresh;
  capacity_ = n;
  length_ = keep;
}

int CString::SetBytes(const void* source, uint32_t n) {
  // A buffer that is large enough is reused and only length_ changes, so capacity never shrinks
  // here; memmove allows source to overlap it.
  if (capacity_ < n) {
    Clear();
    data_ = static_cast<char*>(std::malloc(n));
    if (!data_) return 0;
    capacity_ = n;
  }
  if (n) std::memmove(data_, source, n);
  length_ = n;
  return 1;
}

void CString::CopyFrom(const CString& other) {
  // A self-copy, or a copy between two strings without buffers, does nothing.
  if (data_ == other.data_) return;
  if (other.data_ && other.length_) {
    SetBytes(other.data_, other.length_);
  } else {
    Clear();
  }
}

void CString::SetText(const char* text) {
  if (text && text == data_) return;
  if (!text || !*text) {
    Clear();
    return;
  }
  // Example: "ab" copies three bytes, giving length 3.
  SetBytes(text, static_cast<uint32_t>(std::strlen(text)) + 1);
}

void CString::AppendBytes(const char* text, uint32_t n) {
  const uint32_t old = GetLength();
  // Example: "ab" plus "cd" gives old 2 and total 5, a buffer of "abcd" and its terminator, and
  // length and capacity of 5.
  const uint32_t total = old + n + 1;
  // Build the new buffer before freeing the old one: text may point into it.
  char* fresh = static_cast<char*>(std::malloc(total));
  if (!fresh) return;
  if (old) std::memcpy(fresh, data_, old);
  if (n) std::memcpy(fresh + old, text, n);
  fresh[old + n] = 0;
  std::free(data_);
  data_ = fresh;
  length_ = capacity_ = total;
}

void CString::Append(const char* text) {
  if (!text) return;
  AppendBytes(text, static_cast<uint32_t>(std::strlen(text)));
}

void CString::Append(const CString& other) { AppendBytes(other.GetText(), other.GetLength()); }

CString CString::operator+(const char* text) const {
  CString out(*this);
  out.Append(text);
  return out;
}

CString CString::operator+(const CString& other) const {
  CString out(*this);
  out.Append(other);
  return out;
}

void CString::ToLower() {
  // Only the characters before the terminator are changed.
  for (uint32_t i = 0; i < GetLength(); ++i) data_[i] = static_cast<char>(::ToLower(static_cast<unsigned char>(data_[i])));
}

void CString::ToUpper() {
  for (uint32_t i = 0; i < GetLength(); ++i) data_[i] = static_cast<char>(::ToUpper(static_cast<unsigned char>(data_[i])));
}

void CString::Clear() {
  std::free(data_);
  data_ = nullptr;
  length_ = capacity_ = 0;
}
