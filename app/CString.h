#pragma once
// Growable 8-bit string. The length counts the terminator ("ab" has length 3,
// an empty string without buffer 0) and the buffer grows to exactly the size
// needed; only a reserve without a size takes 256 bytes.
#include <cstdint>

class CString {
 public:
  CString() = default;
  CString(const char* text);  // NOLINT: implicit on purpose, like the texts it replaces
  explicit CString(char ch);
  CString(const CString& other);
  CString(CString&& other) noexcept;
  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const char* text);
  ~CString();

  // Unless capacity and length already equal n, a fresh zeroed buffer of n bytes.
  void Allocate(uint32_t n);
  // A buffer of n bytes (256 when n is 0) keeping what fits; the old buffer stays when
  // allocation fails. A cut text keeps its terminator.
  void Reserve(uint32_t n);
  // Copies n raw bytes; grows to exactly n when needed. 0 when allocation fails (the string
  // is then empty), else 1.
  int SetBytes(const void* source, uint32_t n);
  void CopyFrom(const CString& other);
  void SetText(const char* text);
  void Append(const char* text);
  void Append(const CString& other);

  CString operator+(const char* text) const;
  CString operator+(const CString& other) const;

  // Characters without the terminator.
  uint32_t GetLength() const { return length_ ? length_ - 1 : 0; }
  // The raw length field (with the terminator).
  uint32_t GetRawLength() const { return length_; }
  uint32_t GetCapacity() const { return capacity_; }
  // Never null: an empty string gives "".
  const char* GetText() const { return data_ && length_ ? data_ : ""; }
  // The buffer itself (null when there is none).
  char* GetData() { return data_; }
  const char* GetData() const { return data_; }
  bool IsEmpty() const { return GetLength() == 0; }

  void ToLower();
  void ToUpper();
  void Clear();

 private:
  void AppendBytes(const char* text, uint32_t n);

  char* data_ = nullptr;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;
};
