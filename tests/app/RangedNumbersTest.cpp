// Numbers of the level tables read as the tables' own getters read them: the
// number that starts the text, with a log line for text after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "app/NumberText.h"
#include "app/OCSVDataset.h"
#include "app/OIniDataset.h"
#include "app/OLogFile.h"
#include "app/RangedNumbers.h"
#include "tests/app/TempDir.h"

namespace {

constexpr NumberForm kScanned = NumberForm::kScanned;
constexpr NumberForm kConverted = NumberForm::kConverted;

// "%d" skips blanks before the number, StrToInt none; neither reads
// hexadecimal or a fraction.
TEST(LeadingNumbers, WholeNumbersAsEachReaderTakesThem) {
  struct Case {
    const char* text;
    NumberForm form;
    bool number;
    int64_t value;
    const char* rest;
  };
  const Case cases[] = {
      {"12abc", kScanned, true, 12, "abc"},
      {"12abc", kConverted, true, 12, "abc"},
      {"5.0", kScanned, true, 5, ".0"},
      {"-4x", kConverted, true, -4, "x"},
      {"+3", kConverted, true, 3, ""},
      {"4 ;four make a group", kScanned, true, 4, " ;four make a group"},
      {" \t7", kScanned, true, 7, ""},
      {" 7", kConverted, false, 0, nullptr},
      {"0x10", kScanned, true, 0, "x10"},
      {"- 5", kScanned, false, 0, nullptr},
      {"+", kConverted, false, 0, nullptr},
      {"", kScanned, false, 0, nullptr},
      {"abc", kConverted, false, 0, nullptr},
      {"99999999999", kScanned, true, 99999999999, ""},
      {"-99999999999999999999999", kConverted, true, INT64_MIN, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.form == kScanned ? " scanned" : " converted"));
    int64_t value = -77;
    const char* rest = nullptr;
    ASSERT_EQ(c.number, ReadLeadingWhole(c.text, c.form, value, &rest));
    if (!c.number) {
      EXPECT_EQ(-77, value);
      continue;
    }
    EXPECT_EQ(c.value, value);
    EXPECT_STREQ(c.rest, rest);
  }
}

// "%f" and the text-to-double conversion: blanks before, sign, exponent,
// hexadecimal forms, "inf" and "nan"; "%f" alone refuses a bare "0x".
TEST(LeadingNumbers, FractionsAsEachReaderTakesThem) {
  struct Case {
    const char* text;
    NumberForm form;
    bool number;
    float value;  // NAN: not-a-number
    const char* rest;
  };
  const Case cases[] = {
      {"2.5x", kScanned, true, 2.5f, "x"},
      {" 1.5e3ms", kConverted, true, 1500.0f, "ms"},
      {"-.5", kScanned, true, -0.5f, ""},
      {"0x1p3", kScanned, true, 8.0f, ""},
      {"inf", kConverted, true, INFINITY, ""},
      {"1e39", kScanned, true, INFINITY, ""},
      {"nan", kScanned, true, NAN, ""},
      {"0x", kConverted, true, 0.0f, "x"},
      {"0x", kScanned, false, 0, nullptr},
      {".", kScanned, false, 0, nullptr},
      {"abc", kConverted, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.form == kScanned ? " scanned" : " converted"));
    float value = -77.0f;
    const char* rest = nullptr;
    ASSERT_EQ(c.number, ReadLeadingFloat(c.text, c.form, value, &rest));
    if (!c.number) {
      EXPECT_EQ(-77.0f, value);
      continue;
    }
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(value));
    else
      EXPECT_EQ(c.value, value);
    EXPECT_STREQ(c.rest, rest);
  }
  EXPECT_TRUE(IsOnlyComment(""));
  EXPECT_TRUE(IsOnlyComment("   "));
  EXPECT_TRUE(IsOnlyComment(" ;four make a group"));
  EXPECT_TRUE(IsOnlyComment("# seconds"));
  EXPECT_FALSE(IsOnlyComment(".0"));
  EXPECT_FALSE(IsOnlyComment(" s"));
}

// A value the range takes reads exactly as the table's own getter reads it,
// in the level list (StrToInt, text-to-double) and the options ("%d", "%f");
// text after the number is logged with the file, the key and that text, a
// comment is not; text no number starts takes the default, logged.
TEST(RangedNumbers, ReadAsTheTablesOwnGetters) {
  TempDir dir;
  OLogFile log((dir / "numbers.html").c_str());
  struct Case {
    const char* text;
    bool csv;
    bool number;       // a whole number starts the text (a fraction does, where one does)
    const char* told;  // the text after the whole number that the log names, or null
  };
  const Case cases[] = {
      {"12abc", false, true, "abc"},  {"12abc", true, true, "abc"},   {"5.0", false, true, ".0"},
      {"5.0", true, true, ".0"},      {"120s", true, true, "s"},      {"4 ;four", false, true, nullptr},
      {"4 # four", true, true, nullptr}, {"+3", true, true, nullptr}, {"-4x", false, true, "x"},
      {" 7", false, true, nullptr},   {"0x10", false, true, "x10"},   {"2.5x", false, true, ".5x"},
      {"1e3", true, true, "e3"},      {" 7", true, false, nullptr},   {"", false, false, nullptr},
      {"abc", true, false, nullptr},  {"+", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.csv ? " in the level list" : " in the options"));
    OCSVDataset csv;
    OIniDataset ini;
    // A blank at a line's ends is trimmed; inside the line it stays.
    const std::string csvText = std::string("Name;Key\r\nx;") + c.text + "\r\n";
    const std::string iniText = std::string("[S]\r\nKey=") + c.text + "\r\n";
    ASSERT_TRUE(c.csv ? csv.LoadBuffer(csvText.data(), csvText.size(), 0, false, 0)
                      : ini.LoadBuffer(iniText.data(), iniText.size(), false, 0));
    OReadOnlyKeyedDataset& table = c.csv ? static_cast<OReadOnlyKeyedDataset&>(csv) : ini;
    if (c.csv)
      csv.GetFirstChild(nullptr);
    else
      ini.GetNextChild(ini.GetFirstChild(nullptr), nullptr);
    const char* file = c.csv ? "list.csv" : "options.ini";
    const uint32_t errors = log.GetErrorCount();
    const int32_t whole = GetRangedI(table, file, "Key", -55, INT32_MIN, INT32_MAX, &log);
    const std::string told = dir.Read("numbers.html");
    const float fraction = GetRangedF(table, file, "Key", -5.5f, -1e30f, 1e30f, nullptr);
    // The text-to-double conversion skips the blank that StrToInt stops at.
    const bool fractionNumber = c.number || (c.csv && std::string(c.text) == " 7");
    EXPECT_EQ(c.number ? table.GetI("Key", -55) : -55, whole);
    EXPECT_EQ(fractionNumber ? table.GetF("Key", -5.5f) : -5.5f, fraction);
    EXPECT_EQ(errors + (c.told || !c.number ? 1 : 0), log.GetErrorCount());
    if (c.told) {
      const std::string line = std::string(file) + ": Key = \"" + c.text + "\": \"" + c.told + "\" after the number";
      EXPECT_NE(std::string::npos, told.find(line)) << line;
    }
    if (!c.number) {
      const std::string line = std::string(file) + ": Key = \"" + c.text + "\" does not start with a whole number";
      EXPECT_NE(std::string::npos, told.find(line)) << line;
    }
  }
}

}  // namespace
