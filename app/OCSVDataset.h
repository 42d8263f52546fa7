#pragma once
// A read-only table: a header line of column names and ";"-separated rows.
// The data set is its own only child: GetFirstChild and GetNextChild move a row
// cursor, and the named getters read the current row by column name.
#include <string>
#include <vector>

#include "app/OKeyedDataset.h"

class OCSVDataset : public OReadOnlyKeyedDataset {
 public:
  OCSVDataset() = default;
  ~OCSVDataset() override = default;

  // Header line 0, 8-bit text.
  bool Load(const char* fileName, uint8_t key) override;
  OBaseDataset* GetFirstChild(const char* name) override;
  OBaseDataset* GetNextChild(OBaseDataset* previous, const char* name) override;

  int GetI(const char* name, int def) override;
  float GetF(const char* name, float def) override;
  // The default stands in only for a missing field (no such column, or a row
  // shorter than the header); a field that is there but empty reads as empty text.
  WString GetS(const char* name, const char* def) override;
  // StrToInt and the text-to-double conversion.
  NumberForm GetNumberForm() const override { return NumberForm::kConverted; }

  // Lines count from 0 without the empty ones; the line numbered headerLine is
  // the header (a leading "#" dropped), any other line opening with "#" is a
  // comment. Key 0 reads plain bytes, else the scrambler's start key.
  virtual bool LoadFile(const char* fileName, int headerLine, bool utf8, uint8_t key);
  // The same over bytes in memory.
  bool LoadBuffer(const char* data, size_t size, int headerLine, bool utf8, uint8_t key);

  uint32_t GetRowCount() const { return rows_.GetCount(); }
  const OVArrayEx<WString>& GetHeader() const { return header_; }
  int GetCurrentRow() const { return current_; }
  // The file's lines (from 1) of the header and of a row, for messages; 0
  // when there is none.
  int GetHeaderLineNumber() const { return headerLineNumber_; }
  int GetRowLineNumber(uint32_t row) const { return row < rowLines_.size() ? rowLines_[row] : 0; }
  const std::string& GetFileName() const { return fileName_; }

 private:
  // The field of the current row in the named column, or null.
  const WString* Field(const char* name) const;

  OVArrayEx<OVArrayEx<WString>> rows_;
  OVArrayEx<WString> header_;
  int headerLineNumber_ = 0;
  std::vector<int> rowLines_;
  int current_ = -1;
};
