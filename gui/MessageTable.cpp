/*
 * Parses keyed messages with a three-state scanner over raw bytes and fills pairs_ in file order.
 * Load fetches the pack through a data file cache, copies or unscrambles it into its own buffer
 * and passes that to Parse. Both begin by clearing the old pairs and error. Parsing stops at the
 * first error, and the pairs read before it remain.
 */
#include "gui/MessageTable.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "app/Scrambler.h"
#include "engine/ResourcePacks.h"

namespace {

// The messages in Windows-1251.
const char* const kMessages[] = {
    "\xCE\xF8\xE8\xE1\xEA\xE8 \xED\xE5 \xEE\xE1\xED\xE0\xF0\xF3\xE6\xE5\xED\xFB",
    "\xCD\xE5 \xEE\xE1\xED\xE0\xF0\xF3\xE6\xE5\xED \xF4\xE0\xE9\xEB",
    "\xCB\xE8\xF8\xED\xED\xE8\xE9 \xF1\xE8\xEC\xE2\xEE\xEB '{'",
    "\xCB\xE8\xF8\xED\xED\xE8\xE9 \xF1\xE8\xEC\xE2\xEE\xEB '}'",
    "\xCD\xE5 \xE7\xE0\xE2\xE5\xF0\xF8\xE5\xED\xEE \xEF\xEE\xF1\xEB\xE5\xE4\xED\xE5\xE5 \xF1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5",
};
const char* const kPosition = " \xCF\xEE\xE7\xE8\xF6\xE8\xFF ";

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

}  // namespace

void MessageTable::Clear() {
  pairs_.Free();
  error_ = kNoError;
  position_ = 0;
}

void MessageTable::SetError(int code, size_t position) {
  if (error_ != kNoError) return;  // only the first error counts
  error_ = code;
  // Positions past INT_MAX are clamped.
  position_ = position > INT_MAX ? INT_MAX : static_cast<int32_t>(position);
}

int MessageTable::Load(int packNumber, const char* folder, int scrambled, int startKey, int keepTexts) {
  Clear();
  keepTexts_ = keepTexts;
  std::unique_ptr<ODataFileCache> cache(CreateDataFileCache(1));
  size_t size = 0;
  uint8_t* data = cache && packNumber >= 0 ? cache->Load(static_cast<uint32_t>(packNumber), &size, folder) : nullptr;
  if (!data) {
    SetError(kNoFile, 0);
    return error_;
  }
  // A zero-size file still gets a one-byte buffer, and parsing it yields no pairs and no error. A
  // failed allocation is reported as kNoFile.
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size ? size : 1]);
  if (!bytes) {
    SetError(kNoFile, 0);
    return error_;
  }
  if (scrambled)
    ScrambleBytes(data, bytes.get(), size, startKey);
  else
    std::memcpy(bytes.get(), data, size);
  // Parsing reads only the copy, so the cache is cleared before it.
  cache->Clear();
  return Parse(bytes.get(), size, keepTexts);
}

int MessageTable::Parse(const uint8_t* bytes, size_t size, int keepTexts) {
  Clear();
  keepTexts_ = keepTexts;
  std::string key;
  std::string text;
  int state = 0;  // 0 key, 1 between "=" and "{", 2 text
  // The loop ends on the step after an error is set.
  for (size_t i = 0; i < size && error_ == kNoError; ++i) {
    const uint8_t c = bytes[i];
    if (c == '{') {
      if (state == 1)
        state = 2;
      else
        SetError(kStrayOpenBrace, i);
      continue;
    }
    if (c == '}') {
      if (state != 2) {
        SetError(kStrayCloseBrace, i);
        continue;
      }
      Pair pair;
      pair.key = CString(key.c_str());
      pair.text = CString(text.c_str());
      // Repeated keys are all kept, in file order.
      pairs_.Add(pair);
      key.clear();
      text.clear();
      state = 0;
      continue;
    }
    // Example: "  title = {Hi}" gives key "title" and text "Hi". Leading blanks and line breaks
    // are skipped and blanks before '=' are trimmed, but blanks inside the key stay.
    if (state == 0) {
      if (c == '\r' || c == '\n') continue;
      if (IsBlank(c) && key.empty()) continue;
      if (c == '=') {
        while (!key.empty() && IsBlank(static_cast<uint8_t>(key.back()))) key.pop_back();
        state = 1;
        continue;
      }
      key.push_back(static_cast<char>(c));
    } else if (state == 2 && keepTexts_) {
      text.push_back(static_cast<char>(c));
    }
  }
  // Input ending inside a message reports kUnfinishedMessage at position size.
  if (error_ == kNoError && state != 0) SetError(kUnfinishedMessage, size);
  return error_;
}

CString MessageTable::GetErrorText() const {
  // Codes outside the enum fall back to message 0.
  const int code = error_ >= 0 && error_ <= kUnfinishedMessage ? error_ : kNoError;
  CString out(kMessages[code]);
  // Positions 0 and 1 get no suffix, so kNoFile, always at 0, shows only its message.
  if (position_ >= 2) {
    out.Append(kPosition);
    out.Append(std::to_string(position_).c_str());
  }
  return out;
}

OVArrayEx<CString> MessageTable::GetKeys() const {
  OVArrayEx<CString> keys;
  for (uint32_t i = 0; i < pairs_.GetCount(); ++i) keys.Add(pairs_[i].key);
  return keys;
}
