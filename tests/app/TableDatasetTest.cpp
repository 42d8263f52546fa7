/*
 * Loads semicolon-separated tables and sectioned key=value tables from memory and from files, then
 * reads them through the shared cursor: GetFirstChild moves to the first row or section,
 * GetNextChild to the next, and GetS, GetI and GetF read the current one, giving the default when
 * there is none. The cases fix which lines count as headers, comments and blanks, how fields and
 * keys are split, how scrambled files read back with their key, and how asking for whole rows only
 * turns a cut-short last line into a refusal naming the file and line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/OCSVDataset.h"
#include "app/OIniDataset.h"
#include "app/Scrambler.h"
#include "tests/ParamNames.h"

namespace {

std::string Utf8(const WString& s) { return s.ToUTF8(); }

bool LoadCsv(OCSVDataset& csv, const std::string& text, int header = 0) {
  return csv.LoadBuffer(text.data(), text.size(), header, false, 0);
}

bool LoadIni(OIniDataset& ini, const std::string& text) {
  return ini.LoadBuffer(text.data(), text.size(), false, 0);
}

TEST(CsvDataset, HeaderCommentsAndRows) {
  OCSVDataset csv;
  // The first non-blank line, marked with #, is the header; the second # line is a comment, blank
  // lines are skipped and the spaces around "boom;bang;3" are trimmed, leaving two rows.
  ASSERT_TRUE(LoadCsv(csv, "\r\n#Alias;SoundName;SoundCount\r\n#x;y\r\n\r\nclick;btn;2\r\n  boom;bang;3  \r\n"));
  ASSERT_EQ(csv.GetHeader().GetCount(), 3u);
  EXPECT_EQ(Utf8(csv.GetHeader()[2]), "SoundCount");
  ASSERT_EQ(csv.GetRowCount(), 2u);
  EXPECT_EQ(csv.GetI("SoundCount", -1), -1);  // no current row yet
  ASSERT_EQ(csv.GetFirstChild(nullptr), &csv);
  EXPECT_EQ(Utf8(csv.GetS("Alias", "")), "click");
  EXPECT_EQ(csv.GetI("SoundCount", -1), 2);
  ASSERT_EQ(csv.GetNextChild(&csv, nullptr), &csv);
  EXPECT_EQ(Utf8(csv.GetS("SoundName", "")), "bang");
  EXPECT_EQ(csv.GetI("SoundCount", -1), 3);
  EXPECT_EQ(csv.GetNextChild(&csv, nullptr), nullptr);
  // Once GetNextChild has run past the last row there is again no current row, so getters give
  // their defaults.
  EXPECT_EQ(csv.GetI("SoundCount", -1), -1);
  EXPECT_EQ(Utf8(csv.GetS("Alias", "dflt")), "dflt");
}

TEST(CsvDataset, FieldSplitting) {
  OCSVDataset csv;
  ASSERT_TRUE(LoadCsv(csv, "A;B;C\na;;c\na;b;\nonly\n"));
  csv.GetFirstChild(nullptr);
  EXPECT_EQ(Utf8(csv.GetS("B", "empty")), "");  // there, but empty
  EXPECT_EQ(Utf8(csv.GetS("C", "")), "c");
  csv.GetNextChild(&csv, nullptr);
  EXPECT_EQ(Utf8(csv.GetS("B", "")), "b");
  EXPECT_EQ(Utf8(csv.GetS("C", "empty")), "");
  EXPECT_EQ(csv.GetI("C", 9), 0);  // the field exists, empty
  csv.GetNextChild(&csv, nullptr);
  EXPECT_EQ(Utf8(csv.GetS("A", "")), "only");
  EXPECT_EQ(Utf8(csv.GetS("B", "none")), "none");  // the row is too short
  EXPECT_EQ(csv.GetI("B", 9), 9);  // short row
}

TEST(CsvDataset, ColumnNamesAreNotTrimmed) {
  OCSVDataset csv;
  ASSERT_TRUE(LoadCsv(csv, "Alias; SoundName\nx;y\n"));
  csv.GetFirstChild(nullptr);
  EXPECT_EQ(Utf8(csv.GetS("SoundName", "none")), "none");
  EXPECT_EQ(Utf8(csv.GetS(" SoundName", "none")), "y");
  // Lookups are also case-sensitive.
  EXPECT_EQ(Utf8(csv.GetS("alias", "none")), "none");
}

TEST(CsvDataset, HeaderOnlyAndNumbers) {
  OCSVDataset csv;
  ASSERT_TRUE(LoadCsv(csv, "#A;B\n"));
  // With only a header, GetFirstChild still returns the table, but no row is current, so GetI
  // gives 4.
  EXPECT_EQ(csv.GetFirstChild(nullptr), &csv);
  EXPECT_EQ(csv.GetI("A", 4), 4);
  EXPECT_EQ(csv.GetNextChild(&csv, nullptr), nullptr);

  OCSVDataset nums;
  ASSERT_TRUE(LoadCsv(nums, "I;F\n-12x;2.5e1\n"));
  nums.GetFirstChild(nullptr);
  EXPECT_EQ(nums.GetI("I", 0), -12);
  EXPECT_FLOAT_EQ(nums.GetF("F", 0), 25.0f);
  EXPECT_FLOAT_EQ(nums.GetF("G", 1.5f), 1.5f);
}

TEST(CsvDataset, TabEndsALineAndUtf8IsDecoded) {
  OCSVDataset csv;
  std::string text = "A\nx\ty\n\xc3\xa9t\xc3\xa9\n";
  ASSERT_TRUE(csv.LoadBuffer(text.data(), text.size(), 0, true, 0));
  // With this load the tab splits "x\ty" into two rows, so the third row is the UTF-8 word,
  // decoded to three characters.
  EXPECT_EQ(csv.GetRowCount(), 3u);
  csv.GetFirstChild(nullptr);
  csv.GetNextChild(&csv, nullptr);
  csv.GetNextChild(&csv, nullptr);
  WString s = csv.GetS("A", "");
  ASSERT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s[0], u'\u00e9');
}

TEST(IniDataset, SectionsAndEntries) {
  OIniDataset ini;
  ASSERT_TRUE(LoadIni(ini, "a=1\n[Options]\nb=2\n; note\n#x=1\n/c=3\n\\d=4\n"));
  ASSERT_EQ(ini.GetSectionCount(), 2u);
  EXPECT_EQ(ini.GetSection(0).GetCount(), 1u);
  ASSERT_EQ(ini.GetSection(1).GetCount(), 2u);
  EXPECT_EQ(Utf8(ini.GetSection(1)[0].key), "[Options]");
  EXPECT_TRUE(ini.GetSection(1)[0].value.IsEmpty());
  // GetFirstChild returns the table at section 0 whatever name it is given here.
  ASSERT_EQ(ini.GetFirstChild("anything"), &ini);
  EXPECT_EQ(ini.GetI("a", 0), 1);
  EXPECT_EQ(ini.GetI("b", 7), 7);
  // GetNextChild moves on to section 1, where b is found; there is no section 2.
  ASSERT_EQ(ini.GetNextChild(nullptr, "Options"), &ini);
  EXPECT_EQ(ini.GetI("b", 0), 2);
  EXPECT_EQ(ini.GetNextChild(&ini, nullptr), nullptr);
  EXPECT_EQ(ini.GetI("b", 7), 7);
}

TEST(IniDataset, SplittingAtEquals) {
  OIniDataset ini;
  ASSERT_TRUE(LoadIni(ini, "key = value\nx=1=2\n=5\n===\nf=2.5\nn=abc\ns=\n"));
  ini.GetFirstChild(nullptr);
  // Blanks around = stay in the key and the value, and the split is at the first =, so x holds
  // "1=2" and GetI gives 1.
  EXPECT_EQ(Utf8(ini.GetS("key", "none")), "none");
  EXPECT_EQ(Utf8(ini.GetS("key ", "none")), " value");
  EXPECT_EQ(ini.GetI("x", 0), 1);
  // The test expects "=5" to be found under the key "5" with an empty value.
  EXPECT_EQ(Utf8(ini.GetS("5", "empty")), "");
  EXPECT_FLOAT_EQ(ini.GetF("f", 0), 2.5f);
  EXPECT_EQ(ini.GetI("n", 42), 42);
  EXPECT_EQ(Utf8(ini.GetS("s", "dflt")), "");
  EXPECT_EQ(Utf8(ini.GetS("missing", "dflt")), "dflt");
  const OVArrayEx<OIniEntry>& s0 = ini.GetSection(0);
  ASSERT_EQ(s0.GetCount(), 7u);
  // All seven lines stay entries, "===" among them with an empty key and value.
  EXPECT_TRUE(s0[3].key.IsEmpty());
  EXPECT_TRUE(s0[3].value.IsEmpty());
}

class TableFiles : public ::testing::Test {
 protected:
  // A fixed folder, made before each test and removed with its content after.
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() / "ld_table_test";
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // A nonzero key passes the plain text through UnscrambleBytes before writing, and the tests read
  // it back through Load with the same key; the string is taken by value so the caller's text is
  // untouched.
  std::string Write(const char* name, std::string bytes, int key = 0) {
    if (key) UnscrambleBytes(bytes.data(), nullptr, bytes.size(), key);
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(TableFiles, ScrambledFilesAndFailures) {
  OCSVDataset csv;
  EXPECT_TRUE(csv.Load(Write("s.csv", "A;B\n1;2\n", 0xC5).c_str(), 0xC5));
  csv.GetFirstChild(nullptr);
  EXPECT_EQ(csv.GetI("B", 0), 2);
  OCSVDataset none;
  EXPECT_FALSE(none.Load((dir_ / "missing.csv").string().c_str(), 0));
  // An empty file fails to load just as a missing one does, and leaves no rows.
  EXPECT_FALSE(none.Load(Write("empty.csv", "").c_str(), 0));
  EXPECT_EQ(none.GetRowCount(), 0u);

  OIniDataset ini;
  EXPECT_TRUE(ini.Load(Write("m.ini", "[Music]\nTrack=one\n", 0xC5).c_str(), 0xC5));
  ini.GetFirstChild(nullptr);
  // Track lies in section 1, after the empty section 0 before [Music].
  ini.GetNextChild(&ini, nullptr);
  EXPECT_EQ(Utf8(ini.GetS("Track", "")), "one");
  OIniDataset noIni;
  EXPECT_FALSE(noIni.Load(Write("empty.ini", "").c_str(), 0));
}

// A table broken off half-way: refused with the file and the line when whole
// rows are asked for, read as it is otherwise.
struct CutTable {
  const char* name;
  bool ini;
  const char* text;
  const char* error;  // after the file name
};
const CutTable kCutTables[] = {
    {"csv_ends_inside_the_row", false, "A;B;C\r\n1;2;3\r\n4;5", ", line 3:\nthe last row is cut short: the file ends inside it."},
    {"csv_row_without_fields", false, "A;B;C\n\n1;2;3\n4\n", ", line 4:\nthe last row is cut short: it has fewer fields than the header."},
    {"ini_ends_inside_the_line", true, "[Options]\nDelay=4\nSpe", ", line 3:\nthe last line is cut short: the file ends inside it."},
};

class CutTables : public TableFiles, public ::testing::WithParamInterface<CutTable> {};

TEST_P(CutTables, AreRefusedNamingTheFileAndLine) {
  const CutTable c = GetParam();
  const std::string path = Write(c.ini ? "cut.ini" : "cut.csv", c.text, 0xC5);
  OCSVDataset csv;
  OIniDataset ini;
  OReadOnlyKeyedDataset& table = c.ini ? static_cast<OReadOnlyKeyedDataset&>(ini) : csv;
  // Read normally, the same cut file loads with no error.
  EXPECT_TRUE(table.Load(path.c_str(), 0xC5));
  EXPECT_TRUE(table.GetLoadError().empty());
  OCSVDataset strictCsv;
  OIniDataset strictIni;
  OReadOnlyKeyedDataset& strict = c.ini ? static_cast<OReadOnlyKeyedDataset&>(strictIni) : strictCsv;
  strict.SetWholeRowsOnly(true);
  EXPECT_FALSE(strict.Load(path.c_str(), 0xC5));
  EXPECT_EQ(strict.GetLoadError(), path + c.error);
  // The strict table is left empty; the other one was never loaded, so its count is zero as well.
  EXPECT_EQ(strictCsv.GetRowCount(), 0u);
  EXPECT_EQ(strictIni.GetSectionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tables, CutTables, ::testing::ValuesIn(kCutTables), ld_test::NameBy<&CutTable::name>());

// The end of the file's last line, for both readers asking for whole rows: a
// line is whole when a CR or LF follows it, whatever control bytes or blanks
// stand before that; a file that ends inside the line is still refused.
TEST_F(TableFiles, ALastLineIsWholeWhenALineEndFollowsIt) {
  const struct {
    const char* name;
    const char* end;  // after the last line's text
    bool whole;
  } ends[] = {
      {"tab before CRLF", "\t\r\n", true},   {"tab before LF", "\t\n", true},
      {"blanks and a tab", "  \t \r\n", true}, {"form feed", "\f\r\n", true},
      {"vertical tab", "\v\n", true},        {"lone CR after a tab", "\t\r", true},
      {"no line end at all", "", false},      {"tab and no line end", "\t", false},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.name);
    const std::string ini = Write("options.ini", std::string("[Options]\r\nMinCubesToExplode=4") + e.end, 0xC5);
    OIniDataset options;
    options.SetWholeRowsOnly(true);
    EXPECT_EQ(options.Load(ini.c_str(), 0xC5), e.whole) << options.GetLoadError();
    if (e.whole) {
      options.GetFirstChild(nullptr);  // the lines before the first section
      ASSERT_EQ(options.GetNextChild(&options, nullptr), &options);
      EXPECT_EQ(options.GetI("MinCubesToExplode", 0), 4);
    } else {
      EXPECT_EQ(options.GetLoadError(), ini + ", line 2:\nthe last line is cut short: the file ends inside it.");
    }
    const std::string csv = Write("levellist.csv", std::string("Map;Stage;Time\r\na.map;S;120") + e.end, 0xC5);
    OCSVDataset levels;
    levels.SetWholeRowsOnly(true);
    EXPECT_EQ(levels.Load(csv.c_str(), 0xC5), e.whole) << levels.GetLoadError();
    if (e.whole) {
      ASSERT_EQ(levels.GetFirstChild(nullptr), &levels);
      EXPECT_EQ(Utf8(levels.GetS("Map", "")), "a.map");
      EXPECT_EQ(levels.GetI("Time", 0), 120);
    } else {
      EXPECT_EQ(levels.GetLoadError(), csv + ", line 2:\nthe last row is cut short: the file ends inside it.");
    }
  }
}

TEST_F(TableFiles, WholeTablesLoadAndUnreadableOnesAreNamed) {
  OCSVDataset csv;
  csv.SetWholeRowsOnly(true);
  // Whole-rows mode still accepts a row with more fields than the header, as "3;4;5".
  ASSERT_TRUE(csv.Load(Write("whole.csv", "#A;B\r\n\r\n1;2\r\n# note\r\n3;4;5\r\n  \r\n", 0xC5).c_str(), 0xC5));
  EXPECT_EQ(csv.GetRowCount(), 2u);
  EXPECT_EQ(csv.GetHeaderLineNumber(), 1);
  EXPECT_EQ(csv.GetRowLineNumber(1), 5);
  const std::string missing = (dir_ / "missing.csv").string();
  const struct {
    std::string path, why;
  } unreadable[] = {{missing, "the file is missing."}, {Write("empty.csv", ""), "the file is empty."},
                    {dir_.string(), "it is a folder, not a file."}};
  for (const auto& u : unreadable) {
    OIniDataset ini;
    EXPECT_FALSE(ini.Load(u.path.c_str(), 0));
    // Load errors read "Unable to read", the path, a colon and a line break, then the reason.
    EXPECT_EQ(ini.GetLoadError(), "Unable to read " + u.path + ":\n" + u.why);
  }
}

}  // namespace
