/*
 * Checks the growable array, the UTF-16 string type, its fixed 8-bit code page and the raw
 * wide-string helpers by their visible results: capacities, conversions, search and edit edge
 * cases, and the byte-level UTF-8 rules. WString keeps UTF-16 units and hands out 8-bit and UTF-8
 * copies on request, so several tests pair a wide form with its 8-bit or UTF-8 twin. Table-driven
 * tests build a fresh string for each case, so no case depends on another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/AnsiCodePage.h"
#include "app/OVArrayEx.h"
#include "app/WStrUtils.h"
#include "app/WString.h"

// The first Add reserves 256 slots and the 257th item doubles that to 512. SetCapacity(3), below
// the count of 257, cuts the count to 3, and asking for 0 still leaves 256 slots.
TEST(OVArrayEx, GrowthRuleAndCapacity) {
  OVArrayEx<int> a;
  EXPECT_EQ(0u, a.GetCapacity());
  a.Add(1);
  EXPECT_EQ(256u, a.GetCapacity());
  for (int i = 0; i < 256; ++i) a.Add(i);
  EXPECT_EQ(512u, a.GetCapacity());
  a.SetCapacity(3);
  EXPECT_EQ(3u, a.GetCount());
  a.SetCapacity(0);
  EXPECT_EQ(256u, a.GetCapacity());
}

TEST(OVArrayEx, InsertRemoveFindOfStrings) {
  OVArrayEx<WString> a;
  a.Add(WString("b"));
  a.Insert(0, WString("a"));
  a.Insert(99, WString("d"));  // past the end appends
  a.Insert(2, WString("c"));
  ASSERT_EQ(4u, a.GetCount());
  // Find searches only the index range it is given: "c" sits at 2, so a search from 3 to 4 returns
  // -1.
  EXPECT_EQ(2, a.Find(WString("c"), 0, 4));
  EXPECT_EQ(-1, a.Find(WString("c"), 3, 4));
  // Removing two items from index 1 takes "b" and "c" out of a, b, c, d, which leaves a, d.
  a.Remove(1, 2);
  ASSERT_EQ(2u, a.GetCount());
  EXPECT_TRUE(a[1] == "d");
  // The copy must own its items: after Free on the source, copy[0] still reads "a".
  OVArrayEx<WString> copy(a);
  a.Free();
  EXPECT_TRUE(copy[0] == "a");
}

TEST(WString, CapacityFollowsDoubling) {
  WString s;
  // 257 single appends and a 257-unit construction both end at 512. Past 256 the capacity doubles.
  for (int i = 0; i < 257; ++i) s += u'x';
  EXPECT_EQ(512u, s.GetCapacity());
  WString t(std::u16string(257, u'y').c_str());
  EXPECT_EQ(512u, t.GetCapacity());
}

TEST(WString, ConstructionForms) {
  EXPECT_TRUE(WString(-305, 10) == "-305");
  EXPECT_TRUE(WString(255, 16) == "ff");
  // In base 16 a negative number comes out as its 32-bit two's complement, so -1 gives eight f
  // digits.
  EXPECT_TRUE(WString(-1, 16) == "ffffffff");
  // Doubles are written with seven decimals.
  EXPECT_TRUE(WString(1.5) == "1.5000000");
  EXPECT_TRUE(WString(-0.25) == "-0.2500000");
  // A char is mapped through the fixed code page, where 0x80 is the euro sign.
  EXPECT_TRUE(WString('\x80') == u"\u20AC");
  EXPECT_TRUE(WString(u'\u041F') == u"\u041F");
  WString a("ab");
  // Concatenation takes wide and 8-bit literals on either side.
  WString b = a + u"cd" + "ef";
  EXPECT_TRUE(b == "abcdef");
  EXPECT_TRUE(("<" + a + ">") == "<ab>");
  EXPECT_TRUE(a != b);
}

TEST(WString, CopiesStayValidUntilChange) {
  WString s(u"Caf\u00E9 \u20AC\u4E2D");
  const char* chars = s.GetChars();
  const char16_t* wide = s.GetWChars();
  // One copy must not free the other.
  EXPECT_STREQ("Caf\xE9 \x80?", chars);
  EXPECT_EQ(0, std::u16string(wide).compare(u"Caf\u00E9 \u20AC\u4E2D"));
  // Repeated GetChars calls return the same buffer while the string is unchanged. The 8-bit copy
  // maps é and the euro sign through the code page and turns the CJK character into '?'.
  EXPECT_EQ(chars, s.GetChars());
  // Changing the string rebuilds the 8-bit copy, which then ends in x.
  s += 'x';
  EXPECT_STREQ("Caf\xE9 \x80?x", s.GetChars());
  WString empty;
  // Even an empty string hands out valid, terminated 8-bit and wide buffers.
  EXPECT_STREQ("", empty.GetChars());
  EXPECT_EQ(0, empty.GetWChars()[0]);
}

TEST(WString, Utf8Encoding) {
  WString s(u"A\u00E9\u20AC");
  // ToUTF8 writes one, two and three bytes for A, é and the euro sign.
  EXPECT_EQ("A\xC3\xA9\xE2\x82\xAC", s.ToUTF8());
  EXPECT_EQ("", WString().ToUTF8());
}

TEST(WString, Utf8DecodingTable) {
  struct Case {
    const char* bytes;
    std::u16string units;
    int consumed;
  } cases[] = {
      {"\xD0\x9F", u"\u041F", 2},
      {"a\xE2\x82\xAC", u"a\u20AC", 4},
      {"\xF0\x9F\x98\x80", u"\U0001F600", 4},   // four bytes give a surrogate pair
      {"\xED\xA0\x80", u"\xD800", 3},           // surrogate units as ToUTF8 writes them
      {"\xD0", u"\xFFFD", 1},                   // cut at the terminator
      {"\xE2\x82", u"\xFFFD", 2},
      {"\xD0" "A", u"\xFFFD" "A", 2},           // bad continuation byte
      {"\x80x", u"\xFFFDx", 2},                 // lone continuation byte
      {"\xC0\x80", u"\xFFFD\xFFFD", 2},         // overlong
      {"\xE0\x80\x80", u"\xFFFD\xFFFD\xFFFD", 3},
      {"\xF8\x88\x80\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD", 5},
      {"\xFF", u"\xFFFD", 1},
      {"", u"", 0},
  };
  for (const auto& c : cases) {
    // Each case starts from "junk" to show that FromUTF8 replaces the old content instead of
    // appending. The return value counts the bytes read up to the terminator. A sequence cut off
    // by the terminator gives a single U+FFFD. Overlong forms and impossible leads give one U+FFFD
    // per byte, so C0 80 gives two and the F8 lead five.
    WString s("junk");
    EXPECT_EQ(c.consumed, s.FromUTF8(c.bytes)) << c.bytes;
    EXPECT_TRUE(s == c.units.c_str()) << c.bytes;
  }
}

TEST(WString, Utf8RoundTripOfEveryUnit) {
  std::u16string all;
  // The loop starts at 1 because a zero unit would end the C string. The range covers the
  // surrogate units too, and they must survive both directions.
  for (uint32_t u = 1; u <= 0xFFFF; ++u) all += static_cast<char16_t>(u);
  WString s(all.c_str());
  const std::string bytes = s.ToUTF8();
  WString back;
  // FromUTF8 must consume every byte that ToUTF8 wrote.
  EXPECT_EQ(static_cast<int>(bytes.size()), back.FromUTF8(bytes.c_str()));
  EXPECT_TRUE(back == s);
}

TEST(WString, FindMidInsertDelete) {
  WString s(u"abcdef");
  // An empty needle is never found.
  EXPECT_EQ(-1, s.Find(WString()));
  EXPECT_EQ(2, s.Find(WString("cd")));
  // A start index of 3 skips the match at 2.
  EXPECT_EQ(-1, s.Find(WString("cd"), 3));
  EXPECT_EQ(-1, s.Find(WString("efg")));
  WString rep("abab");
  EXPECT_EQ(2, rep.FindLast(WString("ab")));
  // Mid does not clip: 2 + 5 runs past the length 6, so the result is empty, while 2 + 4 ends
  // exactly at the end.
  EXPECT_TRUE(s.Mid(2, 5).IsEmpty());
  EXPECT_TRUE(s.Mid(2, 4) == "cdef");
  EXPECT_TRUE(s.Mid(6, 0).IsEmpty());
  WString t("abc");
  // Inserting at the length appends. Inserting at 5, past the length 4, does nothing.
  t.Insert(WString("X"), 3);
  EXPECT_TRUE(t == "abcX");
  t.Insert(WString("Y"), 5);
  EXPECT_TRUE(t == "abcX");
  t.Insert(WString("12"), 1);
  EXPECT_TRUE(t == "a12bcX");
  // A string may insert itself.
  t.Insert(t, 0);
  EXPECT_TRUE(t == "a12bcXa12bcX");
  // Delete clips the count at the end. Starting at the length 6 deletes nothing.
  t.Delete(6, 100);
  EXPECT_TRUE(t == "a12bcX");
  t.Delete(6, 1);
  EXPECT_TRUE(t == "a12bcX");
  t.Delete(1, 2);
  EXPECT_TRUE(t == "abcX");
}

TEST(WString, ReplaceSearchesAgainUntilNoneIsLeft) {
  struct Case {
    const char* text;
    const char* what;
    const char* with;
    const char* result;
  } cases[] = {
      {"one\r\ntwo\r\n", "\r\n", "\\n", "one\\ntwo\\n"},
      {"xyz", "q", "r", "xyz"},
      {"xyz", "", "r", "xyz"},
      {"abab", "ab", "", ""},
      // A replacement that makes a new occurrence: it is replaced too.
      {"aabb", "ab", "", ""},
      {"xaaabbby", "ab", "", "xy"},
      {"aab", "ab", "ba", "baa"},
      {"bbcc", "bc", "c", "cc"},
      {"\r\r\n\n", "\r\n", "", ""},
      // A with that holds what, or is longer, gets one pass: these would never end.
      {"aaa", "a", "aa", "aaaaaa"},
      {"abc", "b", "b", "abc"},
      {"aab", "ab", "bbaa", "abbaa"},
      {"aab", "ab", "xy", "axy"},
  };
  for (const auto& c : cases) {
    WString s(c.text);
    // Replace returns -1 in every case here. While the replacement is no longer than the pattern
    // and does not contain it, Replace searches again after each pass: "xaaabbby" becomes
    // "xaabby", then "xaby", then "xy", and "aab" with "ba" becomes "aba", then "baa". A longer or
    // self-containing replacement gets a single pass.
    EXPECT_EQ(-1, s.Replace(WString(c.what), WString(c.with)));
    EXPECT_STREQ(c.result, s.GetChars()) << c.text << " / " << c.what << " / " << c.with;
  }
}

TEST(WString, SplitTable) {
  struct Case {
    std::u16string text;
    std::u16string sep;
    std::vector<std::u16string> pieces;
  } cases[] = {
      {u",a,,b,", u",", {u"a", u"b"}},
      {u"", u",", {}},
      {u"a;;b;", u";;", {u"a", u"b"}},  // a tail that starts a separator counts as one
      {u"ab", u";;", {u"ab"}},
      {u"one two", u" ", {u"one", u"two"}},
  };
  for (const auto& c : cases) {
    // Empty pieces between or around separators are dropped, and empty text gives no pieces at
    // all.
    const auto pieces = WString(c.text.c_str()).Split(WString(c.sep.c_str()));
    ASSERT_EQ(c.pieces.size(), pieces.GetCount());
    for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_TRUE(pieces[static_cast<uint32_t>(i)] == c.pieces[i].c_str());
  }
}

TEST(WString, CaseTrimReverse) {
  WString s(u"  \u00E0b\u0444\u00FF\t\u3000");
  // Trim removes the tab and the ideographic space U+3000 as well as ASCII spaces.
  s.Trim();
  EXPECT_TRUE(s == u"\u00E0b\u0444\u00FF");
  // Case mapping reaches outside Latin-1: ÿ (U+00FF) uppercases to Ÿ (U+0178), and Cyrillic ф to
  // Ф.
  s.ToUpper();
  EXPECT_TRUE(s == u"\u00C0B\u0424\u0178");
  s.ToLower();
  EXPECT_TRUE(s == u"\u00E0b\u0444\u00FF");
  s.Reverse();
  EXPECT_TRUE(s == u"\u00FF\u0444b\u00E0");
  WString only(u" \t ");
  only.TrimLeft();
  EXPECT_TRUE(only.IsEmpty());
}

TEST(WString, NumberConversions) {
  // ToInt skips leading spaces and stops at the first non-digit.
  EXPECT_EQ(-42, WString(" -42abc").ToInt());
  // Base 16 accepts an optional 0x prefix. Base 0 reads a leading 0 as octal, so "010" is 8.
  EXPECT_EQ(255, WString("0xff").ToInt(16));
  EXPECT_EQ(255, WString("ff").ToInt(16));
  EXPECT_EQ(8, WString("010").ToInt(0));
  // Values past the int range clamp to INT_MAX, while INT_MIN itself is still read exactly.
  EXPECT_EQ(2147483647, WString("99999999999").ToInt());
  EXPECT_EQ(-2147483647 - 1, WString("-2147483648").ToInt());
  EXPECT_DOUBLE_EQ(2.5, WString(" 2.5e0x").ToFloat());
  EXPECT_DOUBLE_EQ(-0.125, WString("-.125").ToFloat());
  // Text with no number in it gives 0.
  EXPECT_DOUBLE_EQ(0.0, WString("abc").ToFloat());
}

TEST(WString, ComparesWithEightBitText) {
  // Eight-bit text is mapped through the code page before the comparison, so byte 0x80 matches the
  // euro sign.
  EXPECT_TRUE(WString(u"\u20AC1") == "\x80" "1");
  EXPECT_FALSE(WString(u"a") == "ab");
  EXPECT_TRUE(WString() == "");
}

TEST(AnsiCodePage, FixedTableBothWays) {
  EXPECT_EQ(u'\u20AC', AnsiToWideChar(0x80));
  EXPECT_EQ(u'\u0081', AnsiToWideChar(0x81));
  EXPECT_EQ(u'\u00E9', AnsiToWideChar(0xE9));
  // Every byte from 1 to 255 maps to a wide unit and back to itself, including 0x81, which becomes
  // U+0081.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(static_cast<char>(b), WideToAnsiChar(AnsiToWideChar(static_cast<unsigned char>(b))));
  // A unit outside the table becomes '?'.
  EXPECT_EQ('?', WideToAnsiChar(u'\u4E2D'));
  EXPECT_EQ(u"a\u2122", AnsiToWide("a\x99"));
  EXPECT_EQ("a\x99", WideToAnsi(u"a\u2122"));
}

TEST(WStrUtils, WideTwins) {
  char16_t buf[32];
  EXPECT_EQ(5, WStrLen(u"hello"));
  EXPECT_EQ(2, WStrCharIndex(u"hello", u'l'));
  EXPECT_EQ(nullptr, WStrChr(u"hello", u'z'));
  // WStrNCpy copies three units and leaves a terminated result.
  EXPECT_EQ(0, std::u16string(u"hel").compare(WStrNCpy(buf, u"hello", 3)));
  WStrCpy(buf, u"ab");
  WStrCat(buf, u"cd");
  // The limit of 6 covers the whole buffer with its terminator: after abcd, only e fits.
  WStrCatN(buf, u"efgh", 6);
  EXPECT_EQ(std::u16string(u"abcde"), buf);
  WStrInsertChar(buf, u'X', 0);
  EXPECT_EQ(std::u16string(u"Xabcde"), buf);
  EXPECT_EQ(1, WStrCountChar(buf, u'X'));
  EXPECT_EQ(0, WStrNDiffer(u"ab", u"abc", 3));
  const char16_t* hay = u"hello";
  EXPECT_EQ(hay + 3, WStrStr(hay, u"lo"));
  // INT_MIN is printed without overflow.
  EXPECT_EQ(std::u16string(u"-2147483648"), IntToWStr(buf, -2147483647 - 1));
  EXPECT_EQ(-12, WStrToInt(u"-12x"));
  // Hex parsing stops at the first non-hex unit, so "1aG" is read as 0x1a, which is 26.
  EXPECT_EQ(26, WHexToInt(u"1aG"));
  EXPECT_EQ(26, WStrToLong(u"1a", 16));
  // Wide classification goes beyond ASCII: the no-break space counts as space, Cyrillic Ж as a
  // letter, and dotless ı uppercases to I.
  EXPECT_EQ(1, WIsSpace(u'\u00A0'));
  EXPECT_EQ(1, WIsAlpha(u'\u0416'));
  EXPECT_EQ(0, WIsAlpha(u'5'));
  EXPECT_EQ(u'I', WToUpper(u'\u0131'));
  EXPECT_EQ(u'\u0451', WToLower(u'\u0401'));
}
