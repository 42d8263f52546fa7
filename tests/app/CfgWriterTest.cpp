/*
 * Tests for the writer and the binary format. Covered are text layout, quoting that must parse
 * back to the same tree, omission of parameters with no values, output to memory, randomly
 * generated trees round-tripped through text and through binary under several keys, and hand-built
 * byte strings for the binary layout and for damaged input. Round trips compare DumpCfg of the
 * original and the reloaded tree, so they check names, value order and nesting, not formatting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "app/CfgNode.h"
#include "tests/app/CfgTestUtil.h"
#include "tests/ParamNames.h"

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CfgWriterFiles : public ::testing::Test {
 protected:
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() / "ld_cfg_writer_test";
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) { return (dir_ / name).string(); }
};

TEST_F(CfgWriterFiles, TextLayout) {
  CfgNode node;
  node.AddValue("b", "2");
  node.AddValue("a", "1");
  node.AddValue("a", "x y");
  node.ObjectRef("z").AddValue("k", "v");
  // Names are written in sorted order ("b" was added before "a"), and several values come out as
  // "[v, v]". With indent 3 the body of z is indented three spaces and " = " is spaced. With 0
  // there is no indent and "=" is tight, but the object opener keeps " = {". Line ends are "\r\n".
  ASSERT_TRUE(node.SaveText(Path("out.cfg").c_str(), 3, 0));
  EXPECT_EQ(ReadFile(Path("out.cfg")), "a = [1, \"x y\"]\r\nb = 2\r\nz = {\r\n   k = v\r\n}\r\n");
  std::string compact;
  ASSERT_TRUE(node.WriteText(compact, 0, 0));
  EXPECT_EQ(compact, "a=[1, \"x y\"]\r\nb=2\r\nz = {\r\nk=v\r\n}\r\n");
}

TEST_F(CfgWriterFiles, SaveTextReportsAFileThatCannotBeOpened) {
  CfgNode node;
  node.AddValue("a", "1");
  // SaveText returns false when the target folder does not exist.
  EXPECT_FALSE(node.SaveText(Path("no/such/folder/out.cfg").c_str(), 3, 0));
}

struct QuoteCase {
  const char* value;
  const char* written;  // null: the write must fail
};

class CfgWriterQuoting : public ::testing::TestWithParam<QuoteCase> {};

// Each written value is checked as text and also parsed back into a tree, so a quoting choice that
// reads back differently fails here.
TEST_P(CfgWriterQuoting, WritesWhatReadsBack) {
  const QuoteCase& c = GetParam();
  CfgNode node;
  node.AddValue("a", c.value);
  std::string text;
  bool ok = node.WriteText(text, 0, 0);
  if (c.written == nullptr) {
    EXPECT_FALSE(ok) << c.value;
    return;
  }
  ASSERT_TRUE(ok) << c.value;
  EXPECT_EQ(text, std::string("a=") + c.written + "\r\n");
  CfgNode back;
  ASSERT_TRUE(ParseCfgText(back, text));
  EXPECT_EQ(DumpCfg(back), DumpCfg(node));
}

INSTANTIATE_TEST_SUITE_P(Values, CfgWriterQuoting,
                         ::testing::Values(QuoteCase{"plain", "plain"}, QuoteCase{"x y", "\"x y\""},
                                           QuoteCase{"'a", "\"'a\""}, QuoteCase{"it\"s", "'it\"s'"},
                                           QuoteCase{"//c", "\"//c\""}, QuoteCase{"/*c", "\"/*c\""},
                                           QuoteCase{"a//c", "a//c"}, QuoteCase{"", "[\"\"]"},
                                           QuoteCase{"\"\"x", "['\"\"x']"}, QuoteCase{"{}", "\"{}\""},
                                           QuoteCase{"\"both'", nullptr}),
                         ld_test::NameBy<&QuoteCase::value>());

TEST(CfgWriter, ParameterWithoutValuesIsLeftOut) {
  CfgNode node;
  // GetValues on an unknown name adds nothing. On "e" it gives a vector that can be emptied in
  // place, and an empty parameter is left out of the output.
  node.GetValues("x");  // nothing
  node.ValueRef("e");
  node.GetValues("e")->clear();
  node.AddValue("a", "1");
  std::string text;
  ASSERT_TRUE(node.WriteText(text, 0, 0));
  EXPECT_EQ(text, "a=1\r\n");
}

TEST(CfgWriter, UnbalancedBraceInsideAnObjectFails) {
  CfgNode top;
  top.AddValue("s", "}");
  std::string text;
  EXPECT_TRUE(top.WriteText(text, 0, 0));
  top.ObjectRef("o").AddValue("s", "}");
  // The lone "}" value is accepted at the top level, but the same value inside an object makes
  // WriteText fail.
  EXPECT_FALSE(top.WriteText(text, 0, 0));
}

TEST(CfgWriter, SaveToMemory) {
  CfgNode node;
  std::unique_ptr<char[]> buf;
  size_t size = 7;
  // SaveToMemory fails on an empty tree and on a null buffer pointer. On success size counts
  // exactly the text bytes, with no terminator.
  EXPECT_FALSE(node.SaveToMemory(&buf, &size));
  node.AddValue("k", "v");
  EXPECT_FALSE(node.SaveToMemory(nullptr, &size));
  ASSERT_TRUE(node.SaveToMemory(&buf, &size));
  EXPECT_EQ(std::string(buf.get(), size), "k=v\r\n");
}

// ---- generated trees ----

std::string RandomText(std::mt19937& rng, bool allowEmpty) {
  // The pool mixes separators, quote marks, comment starters and high bytes. The "- 2" keeps the
  // terminating zero out of reach.
  static const char kChars[] = "abcXYZ019._-+*/!?^' \"#;,=:[]\t\xe9\x81";
  std::uniform_int_distribution<int> len(allowEmpty ? 0 : 1, 6);
  std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
  for (;;) {
    std::string s;
    int n = len(rng);
    for (int i = 0; i < n; ++i) s += kChars[pick(rng)];
    // Sometimes appends braces to test values that contain them.
    if (rng() % 8 == 0) s += "{x}";
    // Strings holding both quote kinds are drawn again, since the writer cannot write them.
    if (s.find('"') != std::string::npos && s.find('\'') != std::string::npos) continue;
    return s;
  }
}

// Builds trees down to depth 3 with 1 to 4 parameters of 1 to 3 values each, plus 0 to 2 children
// per level above that depth. Names may be empty or repeat, which exercises appending and
// same-named objects.
void FillRandom(CfgNode& node, std::mt19937& rng, int depth) {
  int params = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < params; ++i) {
    std::string name = RandomText(rng, true);
    int values = 1 + static_cast<int>(rng() % 3);
    for (int j = 0; j < values; ++j) node.AddValue(name.c_str(), RandomText(rng, true).c_str());
  }
  if (depth < 3) {
    int objects = static_cast<int>(rng() % 3);
    for (int i = 0; i < objects; ++i) {
      std::string name = RandomText(rng, true);
      CfgNode child;
      FillRandom(child, rng, depth + 1);
      node.AddObjectCopy(name.c_str(), child);
    }
  }
}

TEST(CfgWriter, TextRoundTripOfGeneratedTrees) {
  // A fixed seed makes any failing tree reproducible from one run to the next.
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    CfgNode node;
    FillRandom(node, rng, 0);
    std::string text;
    ASSERT_TRUE(node.WriteText(text, 2, 0));
    CfgNode back;
    ASSERT_TRUE(ParseCfgText(back, text)) << text << " code " << CfgLastError;
    EXPECT_EQ(DumpCfg(back), DumpCfg(node)) << text;
  }
}

TEST(CfgWriter, BinaryRoundTripOfGeneratedTrees) {
  std::mt19937 rng(99);
  // The generator is shared across the keys, so each key gets different trees.
  for (uint32_t key : {0u, 0xC5u, 1u}) {
    for (int round = 0; round < 100; ++round) {
      CfgNode node;
      FillRandom(node, rng, 0);
      std::string bytes;
      ASSERT_TRUE(node.SaveBinaryToMemory(bytes, key));
      CfgNode back;
      ASSERT_TRUE(back.LoadBinaryFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), key));
      EXPECT_EQ(DumpCfg(back), DumpCfg(node));
    }
  }
}

TEST_F(CfgWriterFiles, BinaryFileRoundTripWithNestedObjects) {
  CfgNode node;
  ASSERT_TRUE(ParseCfgText(node, "a = 1 o { b = two p { c = three } } o { d = 4 }"));
  // With a nonzero key the saved bytes are scrambled, which the search for "three" below checks.
  ASSERT_TRUE(node.SaveBinary(Path("t.bin").c_str(), 0x5A));
  std::string bytes = ReadFile(Path("t.bin"));
  EXPECT_EQ(bytes.find("three"), std::string::npos);  // scrambled
  CfgNode back;
  ASSERT_TRUE(back.LoadBinary(Path("t.bin").c_str(), 0x5A));
  EXPECT_EQ(DumpCfg(back), DumpCfg(node));
  EXPECT_FALSE(back.LoadBinary(Path("missing.bin").c_str(), 0x5A));
  EXPECT_FALSE(node.SaveBinary(Path("no/dir/t.bin").c_str(), 0x5A));
}

// Encodes v as four bytes, least significant first, to match the binary format.
std::string U32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

bool LoadBytes(CfgNode& node, const std::string& bytes, uint32_t key = 0) {
  return node.LoadBinaryFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), key);
}

TEST(CfgBinary, PlainLayoutWithKeyZero) {
  CfgNode node;
  node.AddValue("ab", "xyz");
  node.ObjectRef("o");
  std::string bytes;
  node.SaveBinaryToMemory(bytes, 0);
  // Layout with key 0: "CFG", the parameter count, then for each parameter its name length and
  // name, its value count, and each value's length and bytes. Then come the object-name count,
  // each name, its object count, and each body as a nested block. Here the empty object "o" ends
  // in two zero counts.
  std::string expected = "CFG" + U32(1) + U32(2) + "ab" + U32(1) + U32(3) + "xyz" + U32(1) + U32(1) + "o" +
                         U32(1) + U32(0) + U32(0);
  EXPECT_EQ(bytes, expected);
}

TEST(CfgBinary, RefusesABadMagic) {
  CfgNode node;
  // A wrong or short magic fails, and the node stays empty.
  EXPECT_FALSE(LoadBytes(node, "CFX" + U32(0) + U32(0)));
  EXPECT_FALSE(LoadBytes(node, "CF"));
  EXPECT_EQ(DumpCfg(node), "");
}

TEST(CfgBinary, CutShortKeepsWhatWasRead) {
  // Two parameters are announced, but the value of "b" claims 5 bytes when only "ab" is left. The
  // load fails yet keeps a=[1] and an empty b.
  std::string bytes = "CFG" + U32(2) + U32(1) + "a" + U32(1) + U32(1) + "1" + U32(1) + "b" + U32(1) + U32(5) + "ab";
  CfgNode node;
  EXPECT_FALSE(LoadBytes(node, bytes));
  EXPECT_EQ(DumpCfg(node), "a=[1] b=[]");
}

TEST(CfgBinary, HugeCountsAndLengthsFailCleanly) {
  // The rows give a huge parameter count, name length, value count, value length and object count,
  // each with far fewer bytes behind it. All must fail without the load going on.
  const std::string cases[] = {
      "CFG" + U32(0xFFFFFFFF),
      "CFG" + U32(1) + U32(0xFFFFFFFF) + "a",
      "CFG" + U32(1) + U32(1) + "a" + U32(0x40000000),
      "CFG" + U32(1) + U32(1) + "a" + U32(1) + U32(0xFFFFFFFF) + "x",
      "CFG" + U32(0) + U32(1) + U32(1) + "o" + U32(0x7FFFFFFF),
  };
  for (const std::string& bytes : cases) {
    CfgNode node;
    EXPECT_FALSE(LoadBytes(node, bytes));
  }
}

TEST(CfgBinary, AFailedNestedLoadFailsTheWholeLoad) {
  // Two objects are announced; the second body claims more than is left.
  std::string bytes = "CFG" + U32(0) + U32(1) + U32(1) + "o" + U32(2) + U32(0) + U32(0) + U32(5) + U32(0);
  CfgNode node;
  EXPECT_FALSE(LoadBytes(node, bytes));
}

// 2000 nested single objects must hit the nesting limit of the binary reader.
TEST(CfgBinary, DeepNestingIsRefused) {
  std::string bytes = "CFG";
  for (int i = 0; i < 2000; ++i) bytes += U32(0) + U32(1) + U32(1) + "o" + U32(1);
  bytes += U32(0) + U32(0);
  CfgNode node;
  EXPECT_FALSE(LoadBytes(node, bytes));
}

}  // namespace
