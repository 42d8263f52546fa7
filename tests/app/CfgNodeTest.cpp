/*
 * Tests for CfgNode's reading side: dotted path lookup, typed getters with defaults and the global
 * CfgLastError code, array getters, object positions with indexed access, accessors that create
 * missing entries, deep copies with size counts, and the 32-bit range check with its reporter
 * callback. Trees are built either by parsing literal text through ParseCfgText or by adding
 * values directly. Many checks read CfgLastError straight after a call, so each assertion depends
 * on the call just before it. The range test installs a static reporter and removes it at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/CfgNode.h"
#include "tests/app/CfgTestUtil.h"
#include "tests/ParamNames.h"

namespace {

// A failed parse is recorded as a test failure, but the partly filled node is still returned so
// the caller's checks still run.
CfgNode Parsed(const std::string& text) {
  CfgNode node;
  EXPECT_TRUE(ParseCfgText(node, text)) << text;
  return node;
}

TEST(CfgNode, PathEntersTheFirstObjectOfAName) {
  // Both objects are named Dialog, and the path goes through the first one, so "Dialog.Name" gives
  // main and not other.
  CfgNode node = Parsed("Dialog { Name = main; } Dialog { Name = other; }");
  EXPECT_STREQ(node.Get("Dialog.Name", "none"), "main");
  // Cleared here so the check below proves that the failed lookup itself wrote kCfgWrongName.
  CfgLastError = 0;
  EXPECT_STREQ(node.Get("Dialog.Missing", "none"), "none");
  EXPECT_EQ(CfgLastError, static_cast<uint32_t>(kCfgWrongName));
  // On a miss the CString overload writes the default into out, replacing the "main" left by the
  // previous call.
  CString out;
  node.Get("Dialog.Name", out, "none");
  EXPECT_STREQ(out.GetText(), "main");
  node.Get("Dialog.Missing", out, "none");
  EXPECT_STREQ(out.GetText(), "none");
}

TEST(CfgNode, GetKeepsAnEarlierCodeOnSuccess) {
  CfgNode node = Parsed("a = 1");
  // A successful Get leaves the 10 set here in place, so callers must clear CfgLastError
  // themselves before a run of reads.
  CfgLastError = 10;
  EXPECT_STREQ(node.Get("a", ""), "1");
  EXPECT_EQ(CfgLastError, 10u);
}

// One row of the GetI table: the stored text, the int expected back, and the CfgLastError value
// expected after the call.
struct IntCase {
  const char* value;
  int32_t expected;
  uint32_t code;
};

class CfgGetI : public ::testing::TestWithParam<IntCase> {};

// The fixture does not reset CfgLastError, yet rows expecting 0 follow rows that leave 10, so GetI
// must write the code on success as well.
TEST_P(CfgGetI, Converts) {
  CfgNode node;
  node.AddValue("v", GetParam().value);
  EXPECT_EQ(node.GetI("v", 77), GetParam().expected) << GetParam().value;
  EXPECT_EQ(CfgLastError, GetParam().code) << GetParam().value;
}

// Only a lowercase 0x prefix is read as hex: "0x1F" gives 31, while "0X1F" stops after the 0 and
// gives 0 with no error. "-12abc" keeps its leading -12. "0xFFFFFFFF" wraps to -1. "abc" and the
// empty string fall back to 77 with code 10. NameBy names each instance after its value text.
INSTANTIATE_TEST_SUITE_P(Values, CfgGetI,
                         ::testing::Values(IntCase{"0x1F", 31, 0}, IntCase{"0X1F", 0, 0},
                                           IntCase{"-12abc", -12, 0}, IntCase{"on", 0, 0},
                                           IntCase{"abc", 77, 10}, IntCase{"0xFFFFFFFF", -1, 0},
                                           IntCase{"+5", 5, 0}, IntCase{"", 77, 10}),
                         ld_test::NameBy<&IntCase::value>());

// A missing name reports kCfgConversion here, while Get on a missing path reports kCfgWrongName.
TEST(CfgNode, GetIOfAMissingNameGivesTheDefaultWithConversionCode) {
  CfgNode node;
  EXPECT_EQ(node.GetI("missing", 5), 5);
  EXPECT_EQ(CfgLastError, static_cast<uint32_t>(kCfgConversion));
}

TEST(CfgNode, GetF) {
  // ".5" and "1e3" read as floats. "x1" has no leading number, so the default 9 comes back with
  // kCfgConversion.
  CfgNode node = Parsed("a = .5 b = 1e3 c = x1 d = -2.25");
  EXPECT_FLOAT_EQ(node.GetF("a", 9), 0.5f);
  EXPECT_FLOAT_EQ(node.GetF("b", 9), 1000.0f);
  EXPECT_FLOAT_EQ(node.GetF("c", 9), 9.0f);
  EXPECT_EQ(CfgLastError, static_cast<uint32_t>(kCfgConversion));
  // A good read after the failed one resets the code to 0, unlike Get.
  EXPECT_FLOAT_EQ(node.GetF("d", 9), -2.25f);
  EXPECT_EQ(CfgLastError, 0u);
}

TEST(CfgNode, IntAndFloatArrays) {
  CfgNode node = Parsed("a = [1, 0x10, 0x20] b = [1, z, 3] f = [0.5, q]");
  std::vector<int32_t> ints;
  // The array getters return their code: 0 on success, 10 when an element does not convert, and 9
  // for a missing name. A bad element becomes 0 and the rest are still read, so [1, z, 3] gives
  // {1, 0, 3}.
  EXPECT_EQ(node.GetIArray("a", ints), 0u);
  EXPECT_EQ(ints, (std::vector<int32_t>{1, 16, 32}));
  EXPECT_EQ(node.GetIArray("b", ints), 10u);
  EXPECT_EQ(ints, (std::vector<int32_t>{1, 0, 3}));
  // The vector is emptied first, so nothing left over from "b" stays in it.
  EXPECT_EQ(node.GetIArray("none", ints), 9u);
  EXPECT_TRUE(ints.empty());
  std::vector<float> floats;
  // The float array still holds two entries although "q" failed to convert.
  EXPECT_EQ(node.GetFArray("f", floats), 10u);
  ASSERT_EQ(floats.size(), 2u);
  EXPECT_FLOAT_EQ(floats[0], 0.5f);
}

// IsParam and IsObject answer false on a miss without touching CfgLastError, so the 3 set here
// must still be there at the end.
TEST(CfgNode, PathLookupsDoNotTouchTheErrorCode) {
  CfgNode node = Parsed("a { b { x = 1 } }");
  CfgLastError = 3;
  EXPECT_FALSE(node.IsParam("q.b"));
  EXPECT_TRUE(node.IsParam("a.b.x"));
  EXPECT_TRUE(node.IsObject("a.b"));
  EXPECT_FALSE(node.IsObject("a.x"));
  EXPECT_EQ(CfgLastError, 3u);
}

TEST(CfgNode, FindObjectAndIndexedAccess) {
  CfgNode node = Parsed("a { b { k = 1 } } c { n = 1 } c { n = 2 } c { n = 3 }");
  // A path that goes past the deepest object ("a.b" has no child object c) gives the same end
  // position as an unknown name.
  EXPECT_TRUE(node.FindObject("a.b.c") == node.ObjectEnd());
  EXPECT_TRUE(node.FindObject("zz") == node.ObjectEnd());
  CfgObjectPos b = node.FindObject("a.b");
  ASSERT_FALSE(b.IsEnd());
  EXPECT_EQ(GetCfgObject(b, 0)->GetI("k", 0), 1);
  CfgObjectPos c = node.FindObject("c");
  // Count gives how many objects share the name. GetCfgObject accepts indexes from 0 to Count()-1
  // and returns nullptr outside that range or for the end position.
  ASSERT_EQ(c.Count(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetCfgObject(c, i)->GetI("n", 0), i + 1);
  EXPECT_EQ(GetCfgObject(c, 3), nullptr);
  EXPECT_EQ(GetCfgObject(c, -1), nullptr);
  EXPECT_EQ(GetCfgObject(node.ObjectEnd(), 0), nullptr);
  EXPECT_FALSE(node.FindParam("a.b.k").IsEnd());
  EXPECT_TRUE(node.FindParam("a.b.q") == node.ParamEnd());
}

// A CfgNode* to a child must stay valid while 999 same-named siblings are added and after Compact,
// so callers may keep such pointers across inserts.
TEST(CfgNode, ChildrenStayPutWhenSiblingsAreAdded) {
  CfgNode node = Parsed("c { n = 0 }");
  CfgNode* first = GetCfgObject(node.FindObject("c"), 0);
  for (int i = 1; i < 1000; ++i) {
    CfgNode sibling;
    sibling.AddValue("n", std::to_string(i).c_str());
    node.AddObjectCopy("c", sibling);
  }
  EXPECT_EQ(GetCfgObject(node.FindObject("c"), 0), first);
  EXPECT_EQ(first->GetI("n", -1), 0);
  node.Compact();
  EXPECT_EQ(GetCfgObject(node.FindObject("c"), 0), first);
}

TEST(CfgNode, RefsCreateWhatIsMissing) {
  CfgNode node;
  // ValueRef on a missing name creates an empty value that IsParam then sees, and assigning
  // through the returned reference changes the stored value.
  EXPECT_STREQ(node.ValueRef("v").GetText(), "");
  EXPECT_TRUE(node.IsParam("v"));
  node.ValueRef("v") = "x";
  EXPECT_STREQ(node.Get("v", ""), "x");
  // ObjectRef likewise creates the object it names. The removals below bring the tree back to an
  // empty dump.
  node.ObjectRef("o").AddValue("k", "1");
  EXPECT_EQ(node.GetI("o.k", 0), 1);
  node.RemoveParam("v");
  node.RemoveObjects("o");
  EXPECT_EQ(DumpCfg(node), "");
}

TEST(CfgNode, CopiesAreDeepAndCountsCoverTheSubtree) {
  CfgNode node = Parsed("a = [1, 22] x { b = 3 y { c = 4 } } x { d = 5 }");
  node.SetKeyWord(1234);
  // The copy constructor carries over the key word and the whole tree. Adding to the original
  // afterwards must not show up in the copy.
  CfgNode copy(node);
  EXPECT_EQ(copy.GetKeyWord(), 1234u);
  EXPECT_EQ(DumpCfg(copy), DumpCfg(node));
  GetCfgObject(node.FindObject("x"), 0)->AddValue("b", "9");
  EXPECT_NE(DumpCfg(copy), DumpCfg(node));
  // 4 counts the parameters a, b, c and d at every depth, not only the top-level a.
  EXPECT_EQ(copy.CountParams(), 4u);
  EXPECT_EQ(copy.CountObjectNames(), 2u);
  EXPECT_EQ(copy.GetTextSize(), 12u);
  EXPECT_GT(copy.GetMemorySize(), copy.GetTextSize());
  copy.Clear();
  EXPECT_EQ(DumpCfg(copy), "");
}

}  // namespace

// Numbers that do not fit in 32 bits are refused with the default, and the
// reporter hears the file and the key; the edges of the range still read.
TEST(CfgNodeRange, NumbersBeyondThirtyTwoBitsAreRefusedAndReported) {
  // 2147483648 and -2147483649 lie one past each end and are refused. Hex is read as an unsigned
  // 32-bit value, so 0xFFFFFFFF gives -1, the leading zeros of 0x00000000FF do not count against
  // the limit, and 0x1FFFFFFFF needs 33 bits and is refused.
  struct Case {
    const char* text;
    int32_t expected;
    bool refused;
  } cases[] = {
      {"99999999999", 7, true},       {"2147483648", 7, true},  {"-2147483649", 7, true},
      {"2147483647", 2147483647, false}, {"-2147483648", INT32_MIN, false}, {"0xFFFFFFFF", -1, false},
      {"0x00000000FF", 255, false},   {"0x1FFFFFFFF", 7, true},
  };
  std::vector<std::string> heard;
  CfgNode::SetRangeReporter([&](const std::string& file, const char* key, const char* text) {
    heard.push_back(file + " " + key + " " + text);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    heard.clear();
    CfgNode node;
    std::string text = std::string("control { pos_x = ") + c.text + " }";
    ASSERT_TRUE(node.ParseBuffer(text.data(), text.size()));
    // The source name is set after parsing and still appears in the report, so it is read when
    // GetI runs.
    node.SetSourceName("new_user.cfg");
    EXPECT_EQ(c.expected, node.GetI("control.pos_x", 7));
    // Each refused read gives exactly one report, and an accepted one gives none.
    ASSERT_EQ(c.refused ? 1u : 0u, heard.size());
    if (c.refused) {
      EXPECT_EQ(std::string("new_user.cfg control.pos_x ") + c.text, heard[0]);
    }
  }
  CfgNode::SetRangeReporter(nullptr);
}
