/*
 * Checks how MessageTable parses key = {text} pairs, which syntax error it reports first, its
 * error texts, and loading a table from a scrambled data file. A local helper passes a string's
 * bytes and length to Parse, along with a keep flag. Each test builds its own table. The load test
 * writes its file into a temporary folder and deletes that folder at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FontPackSupport.h"
#include "gui/MessageTable.h"

namespace {

int Parse(MessageTable& t, const std::string& text, int keep = 1) {
  return t.Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), keep);
}

TEST(MessageTable, ReadsKeysAndTexts) {
  MessageTable t;
  // Keys are trimmed at both ends but keep inner spaces, so "next  key" keeps both of its spaces.
  // The text between braces is taken byte for byte, including " = " and the CRLF before the
  // closing brace. A return of 0 means no error.
  EXPECT_EQ(Parse(t, "  title = {Hello}\r\nnext  key={a = b\r\n}"), 0);
  ASSERT_EQ(t.GetCount(), 2);
  EXPECT_STREQ(t.GetPair(0).key.GetText(), "title");
  EXPECT_STREQ(t.GetPair(0).text.GetText(), "Hello");
  EXPECT_STREQ(t.GetPair(1).key.GetText(), "next  key");
  EXPECT_STREQ(t.GetPair(1).text.GetText(), "a = b\r\n");
  const OVArrayEx<CString> keys = t.GetKeys();
  ASSERT_EQ(keys.GetCount(), 2u);
  EXPECT_STREQ(keys[1].GetText(), "next  key");

  // With keep 0 the pair is still parsed, but its text comes back empty.
  EXPECT_EQ(Parse(t, "title = {Hello}", 0), 0);
  EXPECT_STREQ(t.GetPair(0).text.GetText(), "");
}

TEST(MessageTable, FirstSyntaxErrorIsKept) {
  struct Case {
    std::string text;
    int code, position, pairs;
  };
  // The position is the zero-based index of the offending byte, or the text's length when input
  // ends too soon. For example, "a = {{" fails at 5, the second brace, and "a = {x" fails at 6.
  // Pairs finished before the error are kept, as in "a = {x} {".
  const Case cases[] = {
      {"a = {{", 2, 5, 0},
      {"a = {x} {", 2, 8, 1},
      {"a = {x}}", 3, 7, 1},
      {"a }", 3, 2, 0},
      {"a = {x", 4, 6, 0},
      {"a = ", 4, 4, 0},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    MessageTable t;
    EXPECT_EQ(Parse(t, c.text), c.code) << c.text;
    EXPECT_EQ(t.GetErrorPosition(), c.position) << c.text;
    EXPECT_EQ(t.GetCount(), c.pairs) << c.text;
  }
}

TEST(MessageTable, ErrorTextsAreRussian) {
  MessageTable t;
  Parse(t, "ok = {}");
  // Error texts are compared as exact bytes, and even a parse with no error leaves a text.
  EXPECT_STREQ(t.GetErrorText().GetText(), "\xCE\xF8\xE8\xE1\xEA\xE8 \xED\xE5 \xEE\xE1\xED\xE0\xF0\xF3\xE6\xE5\xED\xFB");
  // The text for a stray brace ends with the position where the brace was found, 5 here.
  Parse(t, "a = {{");
  EXPECT_STREQ(t.GetErrorText().GetText(),
               "\xCB\xE8\xF8\xED\xED\xE8\xE9 \xF1\xE8\xEC\xE2\xEE\xEB '{' \xCF\xEE\xE7\xE8\xF6\xE8\xFF 5");
  Parse(t, "}");  // position 0 is not shown
  EXPECT_STREQ(t.GetErrorText().GetText(), "\xCB\xE8\xF8\xED\xED\xE8\xE9 \xF1\xE8\xEC\xE2\xEE\xEB '}'");
}

TEST(MessageTable, LoadsFromAScrambledPack) {
  const auto dir = std::filesystem::temp_directory_path() / "ld_message_table";
  std::filesystem::create_directories(dir);
  // The writer and Load are given the same key. Load's first argument selects the Data file by its
  // number.
  fontpack::WriteScrambled((dir / "Data3.dat").string(), "hi = {there}", 0x21);
  MessageTable t;
  EXPECT_EQ(t.Load(3, dir.string().c_str(), 1, 0x21, 1), 0);
  ASSERT_EQ(t.GetCount(), 1);
  EXPECT_STREQ(t.GetPair(0).text.GetText(), "there");
  // A file number that was never written fails with kNoFile and leaves the table empty, dropping
  // the pair loaded just before.
  EXPECT_EQ(t.Load(4, dir.string().c_str(), 0, 0, 1), MessageTable::kNoFile);
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_STREQ(t.GetErrorText().GetText(), "\xCD\xE5 \xEE\xE1\xED\xE0\xF0\xF3\xE6\xE5\xED \xF4\xE0\xE9\xEB");
  std::filesystem::remove_all(dir);
}

}  // namespace
