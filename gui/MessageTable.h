#pragma once
// A text of named messages, each written  key = {text} , read from a resource
// pack into (key, text) pairs. The first syntax error is kept with its
// position and described in Russian (Windows-1251).
#include <cstddef>
#include <cstdint>

#include "app/CString.h"
#include "app/OVArrayEx.h"

class MessageTable {
 public:
  struct Pair {
    CString key;
    CString text;
  };

  enum Error {
    kNoError = 0,
    kNoFile = 1,
    kStrayOpenBrace = 2,
    kStrayCloseBrace = 3,
    kUnfinishedMessage = 4,
  };

  // Reads pack file "Data<packNumber>.dat" of the folder, unscrambled from the
  // start key when scrambled is set; texts are kept only with keepTexts.
  // Returns the error code.
  int Load(int packNumber, const char* folder, int scrambled, int startKey, int keepTexts);
  // The same over bytes in memory (already unscrambled).
  int Parse(const uint8_t* bytes, size_t size, int keepTexts);

  // The error's message, with " Позиция " and the position from position 2 on.
  CString GetErrorText() const;
  OVArrayEx<CString> GetKeys() const;

  int GetErrorCode() const { return error_; }
  int GetErrorPosition() const { return position_; }
  int GetCount() const { return static_cast<int>(pairs_.GetCount()); }
  const Pair& GetPair(int i) const { return pairs_[static_cast<uint32_t>(i)]; }

 private:
  void Clear();
  void SetError(int code, size_t position);

  OVArrayEx<Pair> pairs_;
  int32_t error_ = kNoError;
  int32_t position_ = 0;
  int32_t keepTexts_ = 0;
};
