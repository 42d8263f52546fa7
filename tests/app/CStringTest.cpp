/*
 * Pins down CString's buffer rules: the raw length counts the terminator, capacity grows to
 * exactly what is needed and empty text holds no buffer. The tests also cover text that aliases
 * the object's own buffer, CStr copying and ordering, and the first values of GRandom from seed 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/CStr.h"
#include "app/CString.h"
#include "app/GRandom.h"

TEST(CString, LengthCountsTerminatorAndGrowsExactly) {
  CString s("ab");
  // "ab" has a raw length of 3, its two letters plus the terminator, while GetLength counts 2.
  EXPECT_EQ(3u, s.GetRawLength());
  EXPECT_EQ(3u, s.GetCapacity());
  EXPECT_EQ(2u, s.GetLength());
  s.Append("c");
  EXPECT_EQ(4u, s.GetRawLength());
  // Appending one letter raises capacity to exactly 4, with no spare room.
  EXPECT_EQ(4u, s.GetCapacity());
  EXPECT_STREQ("abc", s.GetText());
}

TEST(CString, EmptyAssignmentClears) {
  CString s("text");
  s = "";
  EXPECT_EQ(0u, s.GetRawLength());
  EXPECT_EQ(0u, s.GetLength());
  // Assigning "" frees the buffer, so GetData is null while GetText still gives "".
  EXPECT_EQ(nullptr, s.GetData());
  EXPECT_STREQ("", s.GetText());
}

TEST(CString, ConstructionForms) {
  CString c('x');
  EXPECT_EQ(2u, c.GetRawLength());
  EXPECT_STREQ("x", c.GetText());
  CString empty;
  EXPECT_EQ(0u, empty.GetCapacity());
  CString copy(c);
  EXPECT_STREQ("x", copy.GetText());
  EXPECT_NE(c.GetData(), copy.GetData());
}

TEST(CString, ReserveDefaultsTo256AndKeepsText) {
  CString s("abc");
  s.Reserve(0);
  // A reserve of 0 means a capacity of 256.
  EXPECT_EQ(256u, s.GetCapacity());
  EXPECT_STREQ("abc", s.GetText());
  s.Reserve(3);  // cut: the terminator survives
  EXPECT_EQ(3u, s.GetRawLength());
  EXPECT_STREQ("ab", s.GetText());
}

TEST(CString, SetBytesReusesLargerBuffer) {
  CString s;
  s.Allocate(10);
  EXPECT_EQ(10u, s.GetCapacity());
  // The three bytes include the terminator. The result is 1, and the larger buffer of ten is kept.
  EXPECT_EQ(1, s.SetBytes("hi", 3));
  EXPECT_EQ(10u, s.GetCapacity());
  EXPECT_EQ(3u, s.GetRawLength());
  EXPECT_STREQ("hi", s.GetText());
}

TEST(CString, SelfAssignmentAndSelfAppend) {
  CString s("abc");
  const CString& alias = s;
  s = alias;
  s.SetText(s.GetText());
  EXPECT_STREQ("abc", s.GetText());
  s.Append(s.GetText());  // the text lives in the buffer that is replaced
  EXPECT_STREQ("abcabc", s.GetText());
  // Appending the object to itself doubles the text again.
  s.Append(s);
  EXPECT_STREQ("abcabcabcabc", s.GetText());
}

TEST(CString, PlusAndCase) {
  CString a("Ab");
  CString b = a + "Cd" + CString("eF");
  EXPECT_STREQ("AbCdeF", b.GetText());
  EXPECT_STREQ("Ab", a.GetText());
  b.ToUpper();
  EXPECT_STREQ("ABCDEF", b.GetText());
  b.ToLower();
  EXPECT_STREQ("abcdef", b.GetText());
  b.Clear();
  // Clear drops the buffer, so capacity returns to 0.
  EXPECT_EQ(0u, b.GetCapacity());
}

TEST(CStr, CopiesAndOrders) {
  CStr a("beta");
  CStr b(a);
  EXPECT_STREQ("beta", b.GetText());
  // A copy holds its own buffer, not the source's pointer.
  EXPECT_NE(a.GetText(), b.GetText());
  b = "alpha";
  const CStr& alias = a;
  a = alias;
  EXPECT_STREQ("beta", a.GetText());
  EXPECT_EQ(5u, b.GetLength());
  std::vector<CStr> v{CStr("\xE0"), CStr("z"), CStr("a")};
  std::sort(v.begin(), v.end());
  EXPECT_STREQ("a", v[0].GetText());
  // "\xE0" sorts after "z", so the order compares bytes as unsigned.
  EXPECT_STREQ("\xE0", v[2].GetText());
  CStr sized(static_cast<size_t>(4));
  EXPECT_EQ(4u, sized.GetLength());
  CStr none;
  EXPECT_STREQ("", none.GetText());
  // A default CStr is null, yet GetText still gives "".
  EXPECT_TRUE(none.IsNull());
}

TEST(GRandom, KnownSequence) {
  GRandom r(0);
  EXPECT_EQ(0, r.Next());
  // From seed 0, the first Next gives 0 and leaves the state at 12345. Seed(0) starts the same
  // sequence again.
  EXPECT_EQ(12345u, r.GetState());
  EXPECT_EQ(21468, r.Next());
  r.Seed(0);
  EXPECT_EQ(0, r.Next());
}
