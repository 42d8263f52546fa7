/*
 * Loads "key=value" lines into sections of entries, from a file or from memory, and answers named
 * lookups within the section the cursor stands on. LoadBuffer appends an opening section, then a
 * new section at each "[...]" line, and adds every non-comment line as an entry of the newest
 * section. GetFirstChild and GetNextChild move the cursor that Value searches. GetI and GetF scan
 * with "%d" and "%f" and keep the default when the key is missing or holds no number.
 */
#include "app/OIniDataset.h"

#include <vector>

#include "app/DataFileLines.h"
#include "app/NumberText.h"

bool OIniDataset::Load(const char* fileName, uint8_t key) { return LoadFile(fileName, false, key); }

bool OIniDataset::LoadFile(const char* fileName, bool utf8, uint8_t key) {
  std::vector<char> bytes;
  loadError_.clear();
  if (!ReadDataFile(fileName, bytes, &loadError_)) return false;
  fileName_ = fileName;
  return LoadBuffer(bytes.data(), bytes.size(), utf8, key);
}

bool OIniDataset::LoadBuffer(const char* data, size_t size, bool utf8, uint8_t key) {
  if (data == nullptr || size == 0) return false;
  DataFileLines split;
  SplitDataLines(data, size, utf8, key, split);
  // Only a missing final line end is checked here, and the check runs before anything is stored.
  if (wholeRowsOnly_ && !split.lastEnded) {
    loadError_ = DataLineMessage(fileName_, split.numbers.back(), "the last line is cut short: the file ends inside it.");
    return false;
  }
  const std::vector<WString>& lines = split.lines;
  sections_.Add(OVArrayEx<OIniEntry>());
  // After loading, the cursor rests on the last section added, so getters called before
  // GetFirstChild read that section.
  current_ = static_cast<int>(sections_.GetCount()) - 1;
  for (const WString& line : lines) {
    const char16_t first = line[0];
    // Comments are recognised by the first character only, so any line whose key begins with "/"
    // is dropped.
    if (first == u'#' || first == u';' || first == u'/' || first == u'\\') continue;
    // A section line must both start with "[" and end with "]"; "[a" stays an ordinary entry of
    // the current section.
    if (first == u'[' && line[line.GetLength() - 1] == u']') {
      sections_.Add(OVArrayEx<OIniEntry>());
      current_ = static_cast<int>(sections_.GetCount()) - 1;
    }
    // The non-empty pieces between "=" signs: key, then value; the rest is
    // dropped. A section header becomes an entry with an empty value.
    WString pieces[2];
    int found = 0;
    WString piece;
    // The extra step at i == length flushes the last piece. Pieces are not trimmed: "a = 1" gives
    // key "a " and value " 1", and "a==b=c" gives "a" and "b". "=v" gives key "v" with an empty
    // value.
    for (int i = 0; i <= line.GetLength() && found < 2; ++i) {
      if (i == line.GetLength() || line[i] == u'=') {
        if (!piece.IsEmpty()) pieces[found++] = piece;
        piece.Clear();
      } else {
        piece += line[i];
      }
    }
    sections_[static_cast<uint32_t>(current_)].Add(OIniEntry{pieces[0], pieces[1]});
  }
  return true;
}

OBaseDataset* OIniDataset::GetFirstChild(const char* /*name*/) {
  current_ = 0;
  return this;
}

OBaseDataset* OIniDataset::GetNextChild(OBaseDataset* /*previous*/, const char* /*name*/) {
  if (current_ < static_cast<int>(sections_.GetCount())) ++current_;
  return current_ < static_cast<int>(sections_.GetCount()) ? this : nullptr;
}

const WString* OIniDataset::Value(const char* name) const {
  if (name == nullptr || current_ < 0 || current_ >= static_cast<int>(sections_.GetCount())) return nullptr;
  const WString wanted(name);
  const OVArrayEx<OIniEntry>& section = sections_[static_cast<uint32_t>(current_)];
  for (uint32_t i = 0; i < section.GetCount(); ++i) {
    // The first entry with the key wins when a section repeats it.
    if (section[i].key == wanted) return &section[i].value;
  }
  return nullptr;
}

int OIniDataset::GetI(const char* name, int def) {
  const WString* v = Value(name);
  int32_t out = def;
  // ScanDecimal leaves out untouched when no number starts the text, so "abc" returns def; values
  // beyond 32 bits keep their low bits.
  if (v) ScanDecimal(v->GetChars(), out);
  return out;
}

float OIniDataset::GetF(const char* name, float def) {
  const WString* v = Value(name);
  float out = def;
  if (v) ScanFloat(v->GetChars(), out);
  return out;
}

WString OIniDataset::GetS(const char* name, const char* def) {
  const WString* v = Value(name);
  // A field that is there but empty is the empty text, not the default.
  return v ? *v : WString(def ? def : "");
}
