#pragma once
// Minimal owned text: one heap copy of a NUL-terminated text. The cfg tree
// keeps its values in it.
#include <cstddef>

class CStr {
 public:
  CStr() = default;
  explicit CStr(const char* text);
  // An uninitialised buffer of n characters, terminated at n.
  explicit CStr(size_t n);
  CStr(const CStr& other);
  CStr(CStr&& other) noexcept;
  CStr& operator=(const CStr& other);
  CStr& operator=(CStr&& other) noexcept;
  CStr& operator=(const char* text);
  ~CStr() { Free(); }

  void Free();
  // Never null: a text that was never set reads as "".
  const char* GetText() const { return text_ ? text_ : ""; }
  // The buffer to fill after the sized constructor; null when there is none.
  char* GetBuffer() { return text_; }
  bool IsNull() const { return text_ == nullptr; }
  size_t GetLength() const;

  // Orders by unsigned bytes.
  bool operator<(const CStr& other) const;

 private:
  char* text_ = nullptr;
};
