/*
 * Loads a ";"-separated table from a file or from memory into a header and rows of fields, then
 * serves fields by column name for the row the cursor stands on. LoadFile reads the bytes and
 * records the file name, then LoadBuffer splits them into numbered lines. LoadBuffer can refuse a
 * cut-short last row, then sorts the lines into header, comments and rows, keeping each row's file
 * line number alongside. GetFirstChild and GetNextChild move the row cursor that Field reads; the
 * getters convert the found field or fall back to the default.
 */
#include "app/OCSVDataset.h"

#include <vector>

#include "app/DataFileLines.h"
#include "app/NumberText.h"
#include "app/StrUtils.h"

namespace {

// Fields between separators, unchanged: empty fields stay.
OVArrayEx<WString> SplitFields(const WString& line) {
  // "a;;b" splits into "a", "" and "b", and a line with no ";" gives one field, so a row never has
  // zero fields.
  OVArrayEx<WString> fields;
  WString field;
  for (int i = 0; i < line.GetLength(); ++i) {
    if (line[i] == u';') {
      fields.Add(field);
      field.Clear();
    } else {
      field += line[i];
    }
  }
  fields.Add(field);
  // A row keeps only the room it needs; tables hold many short rows.
  fields.SetCapacity(fields.GetCount());
  return fields;
}

}  // namespace

bool OCSVDataset::Load(const char* fileName, uint8_t key) { return LoadFile(fileName, 0, false, key); }

bool OCSVDataset::LoadFile(const char* fileName, int headerLine, bool utf8, uint8_t key) {
  std::vector<char> bytes;
  loadError_.clear();
  if (!ReadDataFile(fileName, bytes, &loadError_)) return false;
  fileName_ = fileName;
  return LoadBuffer(bytes.data(), bytes.size(), headerLine, utf8, key);
}

bool OCSVDataset::LoadBuffer(const char* data, size_t size, int headerLine, bool utf8, uint8_t key) {
  // Null or empty input fails before any parsing, leaving header and rows as they were.
  if (data == nullptr || size == 0) return false;
  DataFileLines split;
  SplitDataLines(data, size, utf8, key, split);
  const std::vector<WString>& lines = split.lines;
  // The cut-short check runs before anything is stored, so a refused file adds nothing.
  // headerFields is 0 when headerLine is negative or past the end, and then only a missing line
  // end refuses. Example: with header "a;b;c", a last line "1;2" has 2 fields, fewer than 3, so
  // the file is refused.
  if (wholeRowsOnly_ && !lines.empty()) {
    const size_t last = lines.size() - 1;
    const bool lastIsRow = last != static_cast<size_t>(headerLine) && lines[last][0] != u'#';
    const uint32_t headerFields =
        headerLine >= 0 && static_cast<size_t>(headerLine) < lines.size() ? SplitFields(lines[headerLine]).GetCount() : 0;
    const bool missingFields = lastIsRow && SplitFields(lines[last]).GetCount() < headerFields;
    // A missing line end is reported in preference to missing fields.
    if (!split.lastEnded || missingFields) {
      loadError_ = DataLineMessage(fileName_, split.numbers[last],
                                   split.lastEnded ? "the last row is cut short: it has fewer fields than the header."
                                                   : "the last row is cut short: the file ends inside it.");
      return false;
    }
  }
  for (size_t n = 0; n < lines.size(); ++n) {
    WString line = lines[n];
    // A negative headerLine marks no line as the header, so every non-comment line becomes a row.
    const bool isHeader = n == static_cast<size_t>(headerLine) && headerLine >= 0;
    // On the header line a leading "#" is stripped rather than skipped, so "#name;age" gives the
    // columns "name" and "age".
    if (line[0] == u'#') {
      if (!isHeader) continue;
      line.Delete(0, 1);
    }
    if (isHeader) {
      header_ = SplitFields(line);
      headerLineNumber_ = split.numbers[n];
    } else {
      rows_.Add(SplitFields(line));
      rowLines_.push_back(split.numbers[n]);
    }
  }
  return true;
}

OBaseDataset* OCSVDataset::GetFirstChild(const char* /*name*/) {
  // Row 0 is selected even in an empty table; Field then finds nothing and the getters return
  // their defaults.
  current_ = 0;
  return this;
}

OBaseDataset* OCSVDataset::GetNextChild(OBaseDataset* /*previous*/, const char* /*name*/) {
  // The cursor stops at the row count, so further calls keep returning null.
  if (current_ < static_cast<int>(rows_.GetCount())) ++current_;
  return current_ < static_cast<int>(rows_.GetCount()) ? this : nullptr;
}

const WString* OCSVDataset::Field(const char* name) const {
  // Column names match by exact text, and the first matching header column wins. A row shorter
  // than the header yields null for its missing columns.
  if (name == nullptr || current_ < 0 || current_ >= static_cast<int>(rows_.GetCount())) return nullptr;
  if (header_.GetCount() == 0) return nullptr;
  const WString wanted(name);
  for (uint32_t col = 0; col < header_.GetCount(); ++col) {
    if (header_[col] == wanted) {
      const OVArrayEx<WString>& row = rows_[static_cast<uint32_t>(current_)];
      return col < row.GetCount() ? &row[col] : nullptr;
    }
  }
  return nullptr;
}

int OCSVDataset::GetI(const char* name, int def) {
  const WString* f = Field(name);
  // The default covers only a missing field; a field that is present always goes through StrToInt,
  // which skips no leading white space.
  return f ? StrToInt(f->GetChars()) : def;
}

float OCSVDataset::GetF(const char* name, float def) {
  const WString* f = Field(name);
  // NarrowToFloat turns doubles beyond float range into infinities.
  return f ? NarrowToFloat(TextToDouble(f->GetChars())) : def;
}

WString OCSVDataset::GetS(const char* name, const char* def) {
  const WString* f = Field(name);
  // A field that is there but empty is the empty text, not the default.
  return f ? *f : WString(def ? def : "");
}
