#include "app/RangedNumbers.h"

#include <string>

#include "app/NumberText.h"
#include "app/OBaseDataset.h"
#include "app/OLogFile.h"

namespace {

// The value as the file has it, for the log: trimmed and kept short.
std::string AsWritten(const WString& text) {
  WString trimmed = text;
  trimmed.Trim();
  std::string out = trimmed.GetChars();
  if (out.size() > 40) out = out.substr(0, 40) + "...";
  return out;
}

// The key's text; false when the key is missing (an empty field is there).
bool Present(OBaseDataset& table, const char* key, WString& text) {
  text = table.GetS(key, "");
  return !text.IsEmpty() || table.GetS(key, "-").IsEmpty();
}

// A whole number, or the logged default for text that is none; false when
// the default stands.
bool ReadWhole(OBaseDataset& table, const char* fileName, const char* key, int32_t fallback, OLogFile* log,
               int64_t& value, WString& text) {
  if (!Present(table, key, text)) return false;
  if (ReadWholeNumber(text.GetChars(), value)) return true;
  if (log)
    log->Error("%s: %s = \"%s\" is not a whole number; the default %d is used", fileName, key,
               AsWritten(text).c_str(), fallback);
  return false;
}

}  // namespace

int32_t GetRangedI(OBaseDataset& table, const char* fileName, const char* key, int32_t fallback, int32_t low,
                   int32_t high, OLogFile* log) {
  WString text;
  int64_t value = 0;
  if (!ReadWhole(table, fileName, key, fallback, log, value, text)) return fallback;
  if (value >= low && value <= high) return static_cast<int32_t>(value);
  const int32_t held = value < low ? low : high;
  if (log)
    log->Error("%s: %s = %s is outside %d to %d; it means the same as %d, which is used", fileName, key,
               AsWritten(text).c_str(), low, high, held);
  return held;
}

float GetRangedF(OBaseDataset& table, const char* fileName, const char* key, float fallback, float low, float high,
                 OLogFile* log) {
  WString text;
  float value = 0;
  if (!Present(table, key, text)) return fallback;
  if (!ReadWholeFloat(text.GetChars(), value)) {
    if (log)
      log->Error("%s: %s = \"%s\" is not a number; the default %s is used", fileName, key, AsWritten(text).c_str(),
                 FormatFixed(fallback).c_str());
    return fallback;
  }
  if (value >= low && value <= high) return value;
  const float held = value < low ? low : high;
  if (log)
    log->Error("%s: %s = %s is outside %s to %s; it means the same as %s, which is used", fileName, key,
               AsWritten(text).c_str(), FormatFixed(low).c_str(), FormatFixed(high).c_str(),
               FormatFixed(held).c_str());
  return held;
}

int32_t GetSwitch(OBaseDataset& table, const char* fileName, const char* key, int32_t fallback, OLogFile* log) {
  WString text;
  int64_t value = 0;
  if (!ReadWhole(table, fileName, key, fallback, log, value, text)) return fallback;
  if (value == 0 || value == 1) return static_cast<int32_t>(value);
  if (log)
    log->Error("%s: %s = %s is a switch: any number but 0 turns it on, as 1 does, which is used", fileName, key,
               AsWritten(text).c_str());
  return 1;
}
