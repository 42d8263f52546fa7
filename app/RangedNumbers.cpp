/*
 * Reads one key of a keyed table as a number, logs anything odd about it, and returns a value held
 * inside the caller's range. Present tells a missing key from an empty one. ReadWhole and
 * ReadFraction then parse the leading number in the table's number form and report any trailing
 * text through TellRest. The public getters clamp out-of-range values to the nearer end. A null
 * log silences every message without changing any result.
 */
#include "app/RangedNumbers.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/NumberText.h"
#include "app/OKeyedDataset.h"
#include "app/OLogFile.h"

namespace {

// Text quoted in the log is kept short.
std::string Shortened(std::string text) {
  // Example: a 45-byte text keeps its first 40 bytes and gains "...", 43 bytes in all.
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return text;
}

// The bytes from begin to end without the blanks around them, for the log.
std::string Trimmed(const char* begin, const char* end) {
  while (begin < end && IsCSpace(static_cast<unsigned char>(*begin))) ++begin;
  while (end > begin && IsCSpace(static_cast<unsigned char>(end[-1]))) --end;
  // Bytes are cast to unsigned char so that those above 127 reach IsCSpace as non-negative values.
  return Shortened(std::string(begin, end));
}

// The key's text; false when the key is missing (an empty field is there).
bool Present(OReadOnlyKeyedDataset& table, const char* key, std::string& text) {
  const WString value = table.GetS(key, "");
  // An empty key whose value becomes "-" when "-" is the default was filled in by the table, so it
  // counts as missing. A present empty field reads "" both times and is returned as present.
  if (value.IsEmpty() && !table.GetS(key, "-").IsEmpty()) return false;
  text = value.GetChars();
  return true;
}

// What follows the number is told unless it is blank or a comment; number
// receives the number as written.
void TellRest(const std::string& text, const char* rest, const char* fileName, const char* key, OLogFile* log,
              std::string& number) {
  // number holds the text before rest, trimmed, so the messages quote the number as written.
  number = Trimmed(text.c_str(), rest);
  if (log && !IsOnlyComment(rest))
    log->Error("%s: %s = \"%s\": \"%s\" after the number %s is not read", fileName, key, Shortened(text).c_str(),
               Trimmed(rest, rest + std::strlen(rest)).c_str(), number.c_str());
}

// The whole number that starts the key's text, or the logged default for text
// that none starts; false when the default stands.
bool ReadWhole(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, int32_t fallback, OLogFile* log,
               int64_t& value, std::string& number) {
  std::string text;
  if (!Present(table, key, text)) return false;
  const char* rest = nullptr;
  // The value is read into 64 bits, so a number past 32 bits reaches the range check intact
  // instead of wrapping.
  if (!ReadLeadingWhole(text.c_str(), table.GetNumberForm(), value, &rest)) {
    if (log)
      log->Error("%s: %s = \"%s\" does not start with a whole number; the default %d is used", fileName, key,
                 Shortened(text).c_str(), fallback);
    return false;
  }
  TellRest(text, rest, fileName, key, log, number);
  return true;
}

// The same for a fraction; not-a-number is no number either.
bool ReadFraction(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, float fallback,
                  OLogFile* log, float& value, std::string& number) {
  std::string text;
  if (!Present(table, key, text)) return false;
  const char* rest = nullptr;
  if (!ReadLeadingFloat(text.c_str(), table.GetNumberForm(), value, &rest)) {
    if (log)
      log->Error("%s: %s = \"%s\" does not start with a number; the default %s is used", fileName, key,
                 Shortened(text).c_str(), FormatFixed(fallback).c_str());
    return false;
  }
  TellRest(text, rest, fileName, key, log, number);
  // The NaN test comes after TellRest so that number is filled for the message. NaN fails both
  // range comparisons and would otherwise be held at high.
  if (!std::isnan(value)) return true;
  if (log)
    log->Error("%s: %s = %s is not a number; the default %s is used", fileName, key, number.c_str(),
               FormatFixed(fallback).c_str());
  return false;
}

}  // namespace

int32_t GetRangedI(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, int32_t fallback,
                   int32_t low, int32_t high, OLogFile* log) {
  std::string number;
  int64_t value = 0;
  if (!ReadWhole(table, fileName, key, fallback, log, value, number)) return fallback;
  // Compared in 64 bits. Example: with range 0 to 100, a value of 250 returns 100 and logs it.
  if (value >= low && value <= high) return static_cast<int32_t>(value);
  const int32_t held = value < low ? low : high;
  if (log)
    log->Error("%s: %s = %s is outside %d to %d; it means the same as %d, which is used", fileName, key,
               number.c_str(), low, high, held);
  return held;
}

float GetRangedF(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, float fallback, float low,
                 float high, OLogFile* log) {
  std::string number;
  float value = 0;
  if (!ReadFraction(table, fileName, key, fallback, log, value, number)) return fallback;
  if (value >= low && value <= high) return value;
  // An infinity compares past one end and is held to that end.
  const float held = value < low ? low : high;
  if (log)
    log->Error("%s: %s = %s is outside %s to %s; it means the same as %s, which is used", fileName, key,
               number.c_str(), FormatFixed(low).c_str(), FormatFixed(high).c_str(), FormatFixed(held).c_str());
  return held;
}

int32_t GetScaled(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, float fallback, float scale,
                  int32_t low, int32_t high, OLogFile* log) {
  std::string number;
  float value = 0;
  if (!ReadFraction(table, fileName, key, fallback, log, value, number))
    return static_cast<int32_t>(std::trunc(static_cast<double>(fallback) * scale));
  // The product is formed in double and truncated toward zero: 2.79 with scale 10 gives 27, and
  // -2.79 gives -27.
  const double scaled = std::trunc(static_cast<double>(value) * scale);
  if (scaled >= low && scaled <= high) return static_cast<int32_t>(scaled);
  const int32_t held = scaled < low ? low : high;
  if (!log) return held;
  // Dividing by the scale turns the held value back into the file's unit: 1500 with scale 1000
  // prints as 1.5.
  const std::string heldText = FormatFixed(static_cast<double>(held) / scale);
  // Held at an end of 32 bits: the game counts no further.
  if ((held == INT32_MAX && scaled > INT32_MAX) || (held == INT32_MIN && scaled < INT32_MIN))
    log->Error("%s: %s = %s: %g times it passes 32 bits; the nearest number that fits, %s, is used", fileName, key,
               number.c_str(), static_cast<double>(scale), heldText.c_str());
  else
    log->Error("%s: %s = %s is outside %s to %s; it means the same as %s, which is used", fileName, key,
               number.c_str(), FormatFixed(static_cast<double>(low) / scale).c_str(),
               FormatFixed(static_cast<double>(high) / scale).c_str(), heldText.c_str());
  return held;
}

int32_t GetSwitch(OReadOnlyKeyedDataset& table, const char* fileName, const char* key, int32_t fallback,
                  OLogFile* log) {
  std::string number;
  int64_t value = 0;
  if (!ReadWhole(table, fileName, key, fallback, log, value, number)) return fallback;
  // Only 0 and 1 pass silently; 2 or -1 returns 1 and is logged.
  if (value == 0 || value == 1) return static_cast<int32_t>(value);
  if (log)
    log->Error("%s: %s = %s is a switch: any number but 0 turns it on, as 1 does, which is used", fileName, key,
               number.c_str());
  return 1;
}
