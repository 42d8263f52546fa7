/*
 * Checks GCodePage, which maps a character to a glyph index: the default table, pages read from an
 * XML CodePage element or a cfg node, and pages built by CreateCodePage. Symbols take successive
 * indexes unless Indexes places them, the count is one past the highest index, and gaps hold 0. A
 * character not in the table maps to the base symbol's glyph, or to 0 when the base symbol is
 * missing too. An empty page answers from the default table, which raises its count once a lookup
 * is made, and bad indexes or too few symbols write nothing outside the table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CfgNode.h"
#include "app/OXmlDataset.h"
#include "engine/GCodePage.h"

namespace {

// Wraps the attributes in a self-closing CodePage element and returns null if the XML does not
// load.
std::unique_ptr<GCodePage> FromXml(const std::string& attributes) {
  OXmlDataset ds;
  const std::string text = "<CodePage " + attributes + "/>";
  if (!ds.LoadFromMemory(text.data(), text.size(), 0)) return nullptr;
  return std::unique_ptr<GCodePage>(GCodePage::LoadDataset(ds.GetFirstChild("CodePage")));
}

TEST(GCodePage, DefaultTableRunsFromExclamationMark) {
  GCodePage page;
  EXPECT_EQ(page.GetCount(), 95);
  // The default table starts at '!' (33), so 'A' (65) is at 65 - 33 = 32 and 127 is at 94.
  EXPECT_EQ(page.IndexOf(u'!'), 0);
  EXPECT_EQ(page.IndexOf(u'A'), 32);
  EXPECT_EQ(page.IndexOf(127), 94);
  EXPECT_EQ(page.IndexOf(u' '), 0);  // not in the table: the default glyph
}

TEST(GCodePage, SymbolsWithoutIndexesCountFromZero) {
  auto page = FromXml("Symbols=\"ABC\"");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetCount(), 3);
  EXPECT_EQ(page->IndexOf(u'A'), 0);
  EXPECT_EQ(page->IndexOf(u'B'), 1);
  EXPECT_EQ(page->IndexOf(u'C'), 2);
  // 'Z' is missing and there is no base symbol, so it gets glyph 0.
  EXPECT_EQ(page->IndexOf(u'Z'), 0);
}

TEST(GCodePage, IndexesPlaceSymbolsAndLeaveGaps) {
  auto page = FromXml("Symbols=\"AB\" Indexes=\"5, 2\"");
  ASSERT_TRUE(page);
  // The count is one past the highest index, which is 5.
  ASSERT_EQ(page->GetCount(), 6);
  EXPECT_EQ(page->GetEntry(5), u'A');
  EXPECT_EQ(page->GetEntry(2), u'B');
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(page->GetEntry(i), 0) << i;
  EXPECT_EQ(page->IndexOf(u'A'), 5);
}

TEST(GCodePage, BaseSymbolIsTheGlyphOfMissingCharacters) {
  auto page = FromXml("Symbols=\"abcdefg?\" BaseSymbol=\"?\"");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->IndexOf(u'x'), 7);
  // '#' is not among the symbols, so a missing character gets 0 until a base symbol that is in the
  // table is set.
  auto absent = FromXml("Symbols=\"abc\" BaseSymbol=\"#\"");
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->IndexOf(u'x'), 0);
  absent->SetBaseSymbol(u'c');
  EXPECT_EQ(absent->IndexOf(u'x'), 2);
  absent->SetBaseSymbol(u'#');  // absent: unchanged
  EXPECT_EQ(absent->IndexOf(u'x'), 2);
}

TEST(GCodePage, EmptyPageFallsBackToTheDefaultTable) {
  auto page = FromXml("Symbols=\"\"");
  ASSERT_TRUE(page);
  // The count reads 0 before the first lookup and 95 after that lookup falls back to the default
  // table.
  EXPECT_EQ(page->GetCount(), 0);
  EXPECT_EQ(page->IndexOf(u'A'), 32);
  EXPECT_EQ(page->GetCount(), 95);
}

TEST(GCodePage, WideCharactersMatchLikeAnyOther) {
  const int32_t indexes[] = {0, 1};
  const char16_t text[] = {0x8000, 0xFFFF, 0};
  std::unique_ptr<GCodePage> page(CreateCodePage(indexes, 2, WString(text), WString()));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->IndexOf(0x8000), 0);
  EXPECT_EQ(page->IndexOf(0xFFFF), 1);
}

// Glyph numbers the table cannot hold, and more indexes than symbols, write nothing out of bounds.
TEST(GCodePage, OutOfRangeIndexesAndShortSymbolsAreSkipped) {
  // The indexes -1 and 40000 are skipped; index 3 takes the third symbol 'c', and index 1 would
  // take a fourth symbol that does not exist, so the count is 3 + 1.
  const int32_t indexes[] = {-1, 40000, 3, 1};
  std::unique_ptr<GCodePage> page(CreateCodePage(indexes, 4, WString("abc"), WString("c")));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetCount(), 4);
  EXPECT_EQ(page->GetEntry(3), u'c');
  EXPECT_EQ(page->GetEntry(1), 0);  // its symbol is missing
  // 'a' was paired with the skipped index -1, so it falls to the base symbol 'c' at 3.
  EXPECT_EQ(page->IndexOf(u'a'), 3);  // not in the table: the base symbol's glyph
}

}  // namespace

namespace {

// An empty table answers from the default one, also for the base symbol: a
// missing character then shows '?' (glyph 30 of the default table), not '!'.
TEST(GCodePage, EmptyTableTakesTheBaseSymbolFromTheDefaultTable) {
  struct Case {
    const char* base;
    int16_t glyphOfMissing;
  };
  // '?' (63) and 'A' (65) sit at 30 and 32 in the default table, while an empty base or one
  // outside that table gives 0.
  const Case cases[] = {{"?", 30}, {"A", 32}, {"", 0}, {"\x01", 0}};
  for (const Case& c : cases) {
    std::unique_ptr<GCodePage> page(CreateCodePage(nullptr, 0, WString(), WString(c.base)));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->IndexOf(0x4E00), c.glyphOfMissing) << c.base;
    EXPECT_EQ(page->IndexOf(u'!'), 0) << c.base;
  }
}

// Returns null when the text does not parse as a cfg node.
std::unique_ptr<GCodePage> FromCfg(std::string text) {
  CfgNode node;
  if (!node.ParseBuffer(text.data(), text.size())) return nullptr;
  return std::unique_ptr<GCodePage>(GCodePage::LoadCfg(&node));
}

TEST(GCodePage, CfgFormReadsTheSameKeys) {
  struct Case {
    const char* cfg;
    int16_t count;
    std::vector<std::pair<char16_t, int16_t>> lookups;
  };
  // For "xyz" with [1, 0], 'z' has no index, so it stays out of the table and maps to 0, and the
  // count is 2.
  const Case cases[] = {
      {"Symbols = \"ABC\"", 3, {{u'A', 0}, {u'B', 1}, {u'C', 2}, {u'Z', 0}}},
      {"Symbols = \"AB\" Indexes = [5, 2]", 6, {{u'A', 5}, {u'B', 2}}},
      {"Symbols = \"abcdefg?\" BaseSymbol = \"?\"", 8, {{u'x', 7}}},
      // More symbols than indexes: the extra symbol shows on no glyph.
      {"Symbols = \"xyz\" Indexes = [1, 0]", 2, {{u'x', 1}, {u'y', 0}, {u'z', 0}}},
      // No symbols: the default table, with the base symbol found there.
      {"BaseSymbol = \"?\"", 95, {{u'A', 32}, {0x4E00, 30}}},
  };
  for (const Case& c : cases) {
    auto page = FromCfg(c.cfg);
    ASSERT_TRUE(page) << c.cfg;
    for (const auto& [ch, glyph] : c.lookups) EXPECT_EQ(page->IndexOf(ch), glyph) << c.cfg << " " << int(ch);
    EXPECT_EQ(page->GetCount(), c.count) << c.cfg;
  }
  EXPECT_EQ(GCodePage::LoadCfg(nullptr), nullptr);
}

}  // namespace
