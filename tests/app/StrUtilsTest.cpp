/*
 * Checks the string helpers against fixed cases: character tests and case changes that touch only
 * ASCII, comparison that treats bytes as unsigned, decimal and hexadecimal parsing of a leading
 * number, integer formatting, searching, and in-place copy, append, insert, delete and bounded
 * comparison.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "app/StrUtils.h"

TEST(StrUtils, CharacterTestsAreAsciiOnly) {
  EXPECT_EQ(1, IsSpace('\t'));
  EXPECT_EQ(1, IsSpace('\r'));
  EXPECT_EQ(1, IsSpace(' '));
  EXPECT_EQ(0, IsSpace(0xA0));
  EXPECT_EQ(1, IsAlpha('q'));
  EXPECT_EQ(0, IsAlpha(0xE0));
  EXPECT_EQ(1, IsAlnum('7'));
  EXPECT_EQ(0, IsAlnum('_'));
  EXPECT_EQ('A', ToUpper('a'));
  EXPECT_EQ(0xE0, ToUpper(0xE0));
  EXPECT_EQ('z', ToLower('Z'));
}

TEST(StrUtils, CompareByUnsignedBytes) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {{"abc", "abd", -1}, {"b", "a", 1}, {"", "", 0}, {"\xE0", "z", 1}, {"ab", "abc", -1}, {"abc", "abc", 0}};
  for (const auto& c : cases) EXPECT_EQ(c.expected, StrCompare(c.a, c.b)) << c.a << " vs " << c.b;
}

TEST(StrUtils, NumberParsing) {
  struct Case {
    const char* text;
    int dec;
    int hex;
  } cases[] = {{"-12x", -12, -0x12}, {"+", 0, 0}, {"x1", 0, 0}, {"", 0, 0}, {"1aG", 1, 26}, {"+42", 42, 0x42}, {"-FF", 0, -255}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.dec, StrToInt(c.text)) << c.text;
    EXPECT_EQ(c.dec, AtoI(c.text)) << c.text;
    EXPECT_EQ(c.hex, HexToInt(c.text)) << c.text;
    EXPECT_EQ(c.dec, StrToLong(c.text, nullptr, 10)) << c.text;
    EXPECT_EQ(c.hex, StrToLong(c.text, nullptr, 16)) << c.text;
  }
}

TEST(StrUtils, IntToStrIncludingMostNegative) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0, "0"}, {-305, "-305"}, {2147483647, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    // Sixteen bytes hold the eleven characters of INT_MIN and the terminator.
    char buf[16];
    EXPECT_STREQ(c.text, IntToStr(buf, c.value));
  }
}

TEST(StrUtils, SearchAndCount) {
  const char* s = "hello";
  EXPECT_EQ(s + 2, StrChr(s, 'l'));
  EXPECT_EQ(nullptr, StrChr(s, 'z'));
  EXPECT_EQ(nullptr, StrChr("", 'a'));
  EXPECT_EQ(2, StrCharIndex(s, 'l'));
  // A missing character gives the string's length, not -1.
  EXPECT_EQ(5, StrCharIndex(s, 'z'));
  EXPECT_EQ(s, StrStr(s, ""));
  EXPECT_EQ(s + 3, StrStr(s, "lo"));
  EXPECT_EQ(nullptr, StrStr(s, "low"));
  EXPECT_EQ(2, StrCountChar(s, 'l'));
  EXPECT_EQ(5, StrLen(s));
}

TEST(StrUtils, CopyCatInsertDelete) {
  char buf[16];
  EXPECT_STREQ("hel", StrCopyN(buf, "hello", 3));
  EXPECT_STREQ("hi", StrCopyN(buf, "hi", 5));
  StrCopy(buf, "ab");
  StrCat(buf, "cd");
  EXPECT_STREQ("abcd", buf);
  StrCatN(buf, "efgh", 6);  // total length stays below 6
  EXPECT_STREQ("abcde", buf);
  StrInsertChar(buf, 'X', 1);
  EXPECT_STREQ("aXbcde", buf);
  // Two characters from index 1 go: "aXbcde" loses "Xb".
  StrDelete(buf, 1, 2);
  EXPECT_STREQ("acde", buf);
}

TEST(StrUtils, Differ) {
  EXPECT_EQ(0, MemDiffer("abc", "abd", 2));
  EXPECT_EQ(1, MemDiffer("abc", "abd", 3));
  EXPECT_EQ(0, MemDiffer("a", "b", 0));
  EXPECT_EQ(0, StrNDiffer("ab", "abc", 3));  // the end of a counts as equal
  // The end of the second string, unlike the end of the first, counts as a difference.
  EXPECT_EQ(1, StrNDiffer("abc", "ab", 3));
  EXPECT_EQ(1, StrNDiffer("abx", "aby", 3));
}
