#include "app/RangedNumbers.h"

#include <cmath>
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

}  // namespace

int32_t GetRangedI(OBaseDataset& table, const char* fileName, const char* key, int32_t fallback, int32_t low,
                   int32_t high, OLogFile* log) {
  const WString text = table.GetS(key, "");
  int64_t value = 0;
  if (!ScanDecimalWide(text.GetChars(), value)) return table.GetI(key, fallback);
  if (value >= low && value <= high) return static_cast<int32_t>(value);
  if (log)
    log->Error("%s: %s = %s is outside %d to %d; the default %d is used", fileName, key, AsWritten(text).c_str(), low,
               high, fallback);
  return fallback;
}

float GetRangedF(OBaseDataset& table, const char* fileName, const char* key, float fallback, float low, float high,
                 OLogFile* log) {
  const WString text = table.GetS(key, "");
  float value = 0;
  if (!ScanFloat(text.GetChars(), value)) return table.GetF(key, fallback);
  if (value >= low && value <= high) return value;
  if (log)
    log->Error("%s: %s = %s is outside %s to %s; the default %s is used", fileName, key, AsWritten(text).c_str(),
               FormatFixed(low).c_str(), FormatFixed(high).c_str(), FormatFixed(fallback).c_str());
  return fallback;
}
