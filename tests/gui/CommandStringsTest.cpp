/*
 * Tests three layers of command-string handling. TokenList splits a text at a separator into
 * numbered tokens, which are read back against the same text. CommandParser splits one command
 * into a name and a parenthesised parameter list. PostCommandString and PostOneCommand turn each
 * ';'-separated command into a factory request and queue the result on a GCommandInvoker.
 * FakeFactory records every name|params pair it is asked for and refuses some names, so the tests
 * can compare the requests and count failures. Logged failures are checked by reading back the
 * file OLogFile writes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/OLogFile.h"
#include "gui/CommandStrings.h"
#include "gui/GCommandInvoker.h"

namespace {

using Names = std::vector<std::string>;

// GetToken takes the text as an argument, so the same text given to Split is passed again for
// every index.
Names Tokens(TokenList& list, const char* text) {
  Names out;
  for (int i = 0; i < list.GetCount(); ++i) out.emplace_back(list.GetToken(i, text));
  return out;
}

TEST(TokenListTest, Splits) {
  // A separator always yields a token on each side, so "," gives two empty tokens and "a,,b,"
  // gives four. Spaces stay inside tokens, so " a , b" becomes " a " and " b".
  struct Case {
    const char* text;
    Names tokens;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a,b", {"a", "b"}},
      {",", {"", ""}},
      {"a,,b,", {"a", "", "b", ""}},
      {" a , b", {" a ", " b"}},
  };
  // One list is reused for every case, so each Split must drop the tokens of the previous text.
  TokenList list;
  for (const Case& c : cases) {
    list.Split(c.text);
    EXPECT_EQ(Tokens(list, c.text), c.tokens) << c.text;
  }
  // A null text leaves no tokens. Index 2 of a two-token list and index -1 both answer null rather
  // than a token.
  list.Split(nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  list.Split("a,b");
  EXPECT_EQ(list.GetToken(2, "a,b"), nullptr);
  EXPECT_EQ(list.GetToken(-1, "a,b"), nullptr);
}

// Thirty ';'-terminated numbers, but splitting stops after the 25th separator. Tokens 0 to 24 hold
// "0" to "24", and token 25 reads as empty rather than as the rest "25;26;...", giving a count of
// 26.
TEST(TokenListTest, StopsAtTheTwentyFifthSeparatorAndCutsLongTokens) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += std::to_string(i) + ";";
  TokenList list;
  list.SetSeparator(';');
  list.Split(text.c_str());
  ASSERT_EQ(list.GetCount(), 26);
  EXPECT_STREQ(list.GetToken(24, text.c_str()), "24");
  EXPECT_STREQ(list.GetToken(25, text.c_str()), "");

  // A single 1000-character token comes back only 298 characters long, so the token length is
  // capped.
  const std::string longText(1000, 'x');
  list.Split(longText.c_str());
  EXPECT_EQ(std::strlen(list.GetToken(0, longText.c_str())), 298u);
}

// A 40000-character first token checks that the position of the second token survives a very large
// offset.
TEST(TokenListTest, VeryLongTextsAndAShorterTextAreSafe) {
  std::string text(40000, 'a');
  text += ",tail";
  TokenList list;
  list.Split(text.c_str());
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_STREQ(list.GetToken(1, text.c_str()), "tail");
  // Asking with a text shorter than the one split reads nothing beyond it.
  EXPECT_STREQ(list.GetToken(1, "ab"), "");
  // Token 0 of the shorter text still reads up to that text's own terminator.
  EXPECT_STREQ(list.GetToken(0, "ab"), "ab");
}

struct ParseCase {
  const char* command;
  const char* name;
  const char* params;  // null: no parameter list
  // Expected tokens of the parameter list, read with GetParam until it answers null.
  Names list;
};

TEST(CommandParserTest, NamesAndParameters) {
  // The parameters are the text inside the outer parentheses, so "cmA(x(y))" keeps "x(y)". Without
  // a closing ')', the parameters run to the end. A space before '(' stays in the name. "()" gives
  // null params, and a lone trailing '(' stays part of the name.
  const ParseCase cases[] = {
      {"cmClose", "cmClose", nullptr, {}},
      {"cmShowDialog(main_menu.cfg)", "cmShowDialog", "main_menu.cfg", {"main_menu.cfg"}},
      {"cmB(p1,p2)", "cmB", "p1,p2", {"p1", "p2"}},
      {"cmA(x(y))", "cmA", "x(y)", {"x(y)"}},
      {"cmA(x", "cmA", "x", {"x"}},
      {"cmA (x)", "cmA ", "x", {"x"}},
      {"cmA()", "cmA", nullptr, {}},
      {"cmA(", "cmA(", nullptr, {}},
  };
  CommandParser parser;
  for (const ParseCase& c : cases) {
    parser.Parse(c.command);
    // Each case holds a single command, so index 0 must answer 1.
    ASSERT_EQ(parser.ParseCommand(0, c.command), 1) << c.command;
    const char* params = parser.GetParams();
    if (c.params) {
      ASSERT_NE(params, nullptr) << c.command;
      EXPECT_STREQ(params, c.params);
    } else {
      EXPECT_EQ(params, nullptr) << c.command;
    }
    EXPECT_STREQ(parser.GetCommandName(0, c.command), c.name);
    Names list;
    // The first null from GetParam ends the list. With null params the loop adds nothing.
    for (int i = 0; parser.GetParam(i); ++i) list.emplace_back(parser.GetParam(i));
    EXPECT_EQ(list, c.list) << c.command;
  }
  // Only one command was parsed, so index 1 answers 0 and index 3 has no name.
  EXPECT_EQ(parser.ParseCommand(1, "cmA"), 0);
  EXPECT_EQ(parser.GetCommandName(3, "cmA"), nullptr);
}

// A factory that knows a fixed set of names and records what it was asked.
class FakeFactory : public GBaseCommandFactory {
 public:
  struct Made : GInterfaceCommand {
    // Always reports success; the tests only look at the request and the command text.
    int Execute() override { return 1; }
  };
  // Records each request as name|params, with <null> for missing params. It refuses names that do
  // not start with "cm" or that contain a space, setting the error text that PostOneCommand logs.
  GCommand* CreateCommand(const char* name, const char* params) override {
    asked.push_back(std::string(name) + "|" + (params ? params : "<null>"));
    if (std::strncmp(name, "cm", 2) != 0 || std::strchr(name, ' ')) {
      error = "Class not declared";
      return nullptr;
    }
    // Success clears the error, so a later GetErrorText never shows an earlier failure's message.
    error = "";
    auto* c = new Made;
    c->SetCommandText(name);
    return c;
  }
  const char* GetErrorText() const override { return error.c_str(); }

  Names asked;
  std::string error;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PostCommandStringTest, PostsEveryCommandAndCountsFailures) {
  struct Case {
    const char* text;
    int failures;
    Names asked;
  } cases[] = {
      {"cmClose", 0, {"cmClose|<null>"}},
      {"cmA;cmB(p1,p2)", 0, {"cmA|<null>", "cmB|p1,p2"}},
      {"cmA;", 1, {"cmA|<null>", "|<null>"}},
      {"cmA (x);cmB", 1, {"cmA |x", "cmB|<null>"}},
      {"cmUnlockMusic;cmShowDialog(confirm_newgame.cfg)", 0,
       {"cmUnlockMusic|<null>", "cmShowDialog|confirm_newgame.cfg"}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    FakeFactory factory;
    GCommandInvoker invoker;
    CommandParser parser;
    EXPECT_EQ(PostCommandString(parser, c.text, &factory, &invoker, nullptr), c.failures) << c.text;
    EXPECT_EQ(factory.asked, c.asked) << c.text;
    // Every request that did not fail is expected on the queue, so the count is the requests minus
    // the failures.
    EXPECT_EQ(invoker.GetQueueCount(), c.asked.size() - static_cast<size_t>(c.failures));
  }
  FakeFactory factory;
  GCommandInvoker invoker;
  CommandParser parser;
  // A null text asks the factory nothing and counts no failures.
  EXPECT_EQ(PostCommandString(parser, nullptr, &factory, &invoker, nullptr), 0);
  EXPECT_TRUE(factory.asked.empty());
}

TEST(PostCommandStringTest, ThirtySeparatorsPostTwentyFiveCommandsAndOneEmptyName) {
  std::string text;
  // Thirty terminated commands. The 25-separator limit gives 25 named commands plus one empty one,
  // so 25 are queued and one fails.
  for (int i = 0; i < 30; ++i) text += "cm" + std::to_string(i) + ";";
  FakeFactory factory;
  GCommandInvoker invoker;
  CommandParser parser;
  EXPECT_EQ(PostCommandString(parser, text.c_str(), &factory, &invoker, nullptr), 1);
  EXPECT_EQ(invoker.GetQueueCount(), 25u);
  EXPECT_EQ(factory.asked.back(), "|<null>");
}

TEST(PostCommandStringTest, FailuresAreLogged) {
  const std::string path = (std::filesystem::temp_directory_path() / "wavec_post_log.html").string();
  // The file is removed first so its content holds only this test's messages.
  std::filesystem::remove(path);
  {
    // The block ends before the file is read, so the log object is destroyed first.
    OLogFile log(path.c_str());
    FakeFactory factory;
    GCommandInvoker invoker;
    EXPECT_EQ(PostOneCommand("bad", nullptr, &factory, &invoker, &log), 0);
    // Failures with and without parameters get different messages, and both end with the factory's
    // error text.
    EXPECT_EQ(PostOneCommand("bad", "a,b", &factory, &invoker, &log), 0);
    EXPECT_EQ(PostOneCommand("cmGood", "a", &factory, &invoker, &log), 1);
    EXPECT_EQ(log.GetErrorCount(), 2u);
  }
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("Cannot create command: bad without parameters. Error description: Class not declared"),
            std::string::npos);
  EXPECT_NE(text.find("Cannot create command: bad with parameters: a,b. Error description: Class not declared"),
            std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
