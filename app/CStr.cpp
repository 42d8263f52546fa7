/*
 * Implements the owned text with new[] copies. Copies duplicate the text, and moves hand the
 * pointer over and leave the source null. Assignments build the new copy before freeing the old
 * one.
 */
#include "app/CStr.h"

#include <cstring>
#include <utility>

#include "app/StrUtils.h"

static char* CopyText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

CStr::CStr(const char* text) : text_(CopyText(text)) {}

// The n characters are filled with spaces, not left unset.
CStr::CStr(size_t n) : text_(new char[n + 1]) {
  std::memset(text_, ' ', n);
  text_[n] = 0;
}

CStr::CStr(const CStr& other) : text_(CopyText(other.text_)) {}

CStr::CStr(CStr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}

CStr& CStr::operator=(const CStr& other) {
  if (this != &other && text_ != other.text_) {
    char* copy = CopyText(other.text_);
    Free();
    text_ = copy;
  }
  return *this;
}

CStr& CStr::operator=(CStr&& other) noexcept {
  if (this != &other) {
    Free();
    text_ = std::exchange(other.text_, nullptr);
  }
  return *this;
}

CStr& CStr::operator=(const char* text) {
  // Assigning the held text to itself does nothing; a pointer elsewhere inside the buffer is still
  // read before Free.
  if (text != text_) {
    char* copy = CopyText(text);
    Free();
    text_ = copy;
  }
  return *this;
}

void CStr::Free() {
  delete[] text_;
  text_ = nullptr;
}

size_t CStr::GetLength() const { return text_ ? std::strlen(text_) : 0; }

bool CStr::operator<(const CStr& other) const { return StrCompare(GetText(), other.GetText()) < 0; }
