/*
 * Tests for the text parser. A table maps each input to the expected CfgLastError and a one-line
 * dump of the resulting tree. Other tests cover empty input, parsing into a filled node, the
 * nesting limit, bare-token rules, file loading codes, line counting and the error messages. On
 * failure the tree keeps whatever was built before the error, which the table dumps as well.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/CfgNode.h"
#include "tests/app/CfgTestUtil.h"
#include "tests/ParamNames.h"

namespace {

struct ParseCase {
  const char* text;
  uint32_t code;
  const char* tree;
};

class CfgParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CfgParseTable, GivesTreeOrCode) {
  const ParseCase& c = GetParam();
  CfgNode node;
  // Starting from 99 proves that each parse writes the code, including 0 on success.
  CfgLastError = 99;
  bool ok = ParseCfgText(node, c.text);
  EXPECT_EQ(CfgLastError, c.code) << c.text;
  EXPECT_EQ(ok, c.code == 0) << c.text;
  EXPECT_EQ(DumpCfg(node), c.tree) << c.text;
}

// Some rows are worth a note. ";", "," and ":" act as separators or assignment, and "=" may be
// left out. A lone empty string or an empty array adds nothing, but "" next to another array value
// is kept. Repeated names append their values. "//" only starts a comment after a blank ("1//x"
// stays one value), while "#" starts one anywhere. Block comments nest, and one left open at the
// end is accepted. A stray "}" or an "=" with no name gives code 5.
const ParseCase kParseCases[] = {
    {"a = 1; b = 2, c: 3", 0, "a=[1] b=[2] c=[3]"},
    {"a 1 b=2 c:3", 0, "a=[1] b=[2] c=[3]"},
    {"  # only a comment\r\n /* and a block */ ;,", 0, ""},
    {"a = \"\"", 0, ""},
    {"a = [\"\", x]", 0, "a=[|x]"},
    {"a = '\"\"x'", 0, ""},
    {"a = 1\na = 2", 0, "a=[1|2]"},
    {"a = 1 a = [2, 3]", 0, "a=[1|2|3]"},
    {"a = [ ]", 0, ""},
    {"x {}", 0, ""},
    {"x { }", 0, ""},
    {"x { # note\n }", 0, ""},
    {"x { a }", 0, "x{}"},
    {"x { a = 1 } x { b = 2 }", 0, "x{a=[1]} x{b=[2]}"},
    {"x { y { z = 1 } }", 0, "x{y{z=[1]}}"},
    {"x={a=1}", 0, "x{a=[1]}"},
    {"x { s = \"}\" }", 12, "x{}"},
    {"x { a = 1 ", 6, ""},
    {"a = [1 2", 0, "a=[1|2]"},
    {"a = [1 = 2]", 7, "a=[1]"},
    {"a b = c", 11, "a=[b]"},
    {"a \"b\" {", 11, "a=[b]"},
    {"a b=c", 5, "a=[b]"},
    {"a = \"abc", 12, ""},
    {"a = 'abc", 13, ""},
    {"a = \"x y\"", 0, "a=[x y]"},
    {"a = 'it\"s'", 0, "a=[it\"s]"},
    {"a = 1//x", 0, "a=[1//x]"},
    {"a = 1 //x\nb = 2", 0, "a=[1] b=[2]"},
    {"a = 1#x\nb = 2", 0, "a=[1] b=[2]"},
    {"/* a /* b */ c */ d = 1", 0, "d=[1]"},
    {"d = 1 /* never closed", 0, "d=[1]"},
    {"a = /x", 0, "a=[/x]"},
    {"a = it's", 0, "a=[it's]"},
    {"\x81\xff = \xe9t\xe9", 0, "\x81\xff=[\xe9t\xe9]"},
    {"a = \x80", 5, ""},
    {"= 1", 5, ""},
    {"a", 0, ""},
    {"a =", 0, ""},
    {"a = 1 }", 5, "a=[1]"},
    {"\"\" = v", 0, "=[v]"},
};

INSTANTIATE_TEST_SUITE_P(Texts, CfgParseTable, ::testing::ValuesIn(kParseCases),
                         ld_test::NameBy<&ParseCase::text>());

// Both an empty buffer and a null buffer return false and leave the earlier code untouched.
TEST(CfgParser, EmptyBufferFailsAndKeepsTheCode) {
  CfgNode node;
  CfgLastError = 7;
  char text[] = "";
  EXPECT_FALSE(node.ParseBuffer(text, 0));
  EXPECT_FALSE(node.ParseBuffer(nullptr, 5));
  EXPECT_EQ(CfgLastError, 7u);
}

// Parsing into a filled node merges: the second "a" appends to the existing values instead of
// replacing them.
TEST(CfgParser, ParseAddsToWhatTheNodeHolds) {
  CfgNode node;
  ASSERT_TRUE(ParseCfgText(node, "a = 1"));
  ASSERT_TRUE(ParseCfgText(node, "a = 2 x { b = 3 }"));
  EXPECT_EQ(DumpCfg(node), "a=[1|2] x{b=[3]}");
}

// 5000 nested objects are refused with kCfgWrongFormat, so the nesting limit lies below that
// depth.
TEST(CfgParser, DeepNestingIsRefusedNotOverflowed) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "x{";
  text += "a=1";
  for (int i = 0; i < 5000; ++i) text += "}";
  CfgNode node;
  EXPECT_FALSE(ParseCfgText(node, text));
  EXPECT_EQ(CfgLastError, static_cast<uint32_t>(kCfgWrongFormat));
}

TEST(CfgParser, BareTokens) {
  // Letters, digits, the listed punctuation and high bytes such as 0x81 are bare. The empty
  // string, a leading quote, a blank, "#" and the byte 0x80 are not.
  EXPECT_TRUE(CfgIsBareToken("abc.d_e-f+g*h/i!j?k^l'm"));
  EXPECT_TRUE(CfgIsBareToken("\x81"));
  EXPECT_FALSE(CfgIsBareToken(""));
  EXPECT_FALSE(CfgIsBareToken("'a"));
  EXPECT_FALSE(CfgIsBareToken("a b"));
  EXPECT_FALSE(CfgIsBareToken("\x80"));
  EXPECT_FALSE(CfgIsBareToken("a#"));
}

// Files are written in binary mode so the bytes land unchanged, and the folder is removed after
// each test.
class CfgLoadFile : public ::testing::Test {
 protected:
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() / "ld_cfg_load_test";
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const char* name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(CfgLoadFile, Codes) {
  CfgNode node;
  EXPECT_FALSE(node.LoadFile((dir_ / "missing.cfg").string().c_str()));
  EXPECT_EQ(CfgLastError, static_cast<uint32_t>(kCfgCantOpen));
  // A zero-byte file fails with kCfgEmptyFile, while a file holding only a comment loads with code
  // 0 and an empty tree.
  EXPECT_FALSE(node.LoadFile(Write("empty.cfg", "").c_str()));
  EXPECT_EQ(CfgLastError, static_cast<uint32_t>(kCfgEmptyFile));
  EXPECT_TRUE(node.LoadFile(Write("blank.cfg", "  // nothing here\n").c_str()));
  EXPECT_EQ(CfgLastError, 0u);
  EXPECT_EQ(DumpCfg(node), "");
}

TEST_F(CfgLoadFile, CountsLines) {
  CfgNode node;
  ASSERT_TRUE(node.LoadFile(Write("three.cfg", "a = 1\nb = 2\nc = 3\n").c_str()));
  // CfgLineNumber ends one past the last newline, so three lines each ending in '\n' leave it at
  // 4.
  EXPECT_EQ(CfgLineNumber, 4u);
  EXPECT_EQ(DumpCfg(node), "a=[1] b=[2] c=[3]");
}

TEST(CfgParser, Messages) {
  // The messages are looked up by the same codes that CfgLastError holds.
  EXPECT_STREQ(CfgErrorMessage(0), "No errors");
  EXPECT_STREQ(CfgErrorMessage(12), "Not close \" for string \"..\"");
  EXPECT_STREQ(CfgErrorMessage(13), "Not close ' for string '..'");
}

}  // namespace
