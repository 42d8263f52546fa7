// The message box's text broken into lines that fit: at blanks, after the
// "/" of a folder path, or at the width, never inside a character.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/Platform.h"

namespace {

struct WrapCase {
  const char* name;
  std::string text;
  size_t columns;
  std::string wrapped;
};

class MessageText : public ::testing::TestWithParam<WrapCase> {};

TEST_P(MessageText, BreaksLinesThatDoNotFit) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(platform::WrapMessageText(c.text, c.columns), c.wrapped);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageText,
    ::testing::Values(WrapCase{"Short", "Start up options loading error!", 60, "Start up options loading error!"},
                      WrapCase{"AtBlanks", "one two three four", 9, "one two\nthree\nfour"},
                      WrapCase{"KeepsItsOwnLines", "first line\nsecond", 6, "first\nline\nsecond"},
                      WrapCase{"FolderAfterItsSlashes", "in /home/ann/games/lantern!", 12,
                               "in\n/home/ann/\ngames/\nlantern!"},
                      WrapCase{"AtTheWidth", "abcdefghij", 4, "abcd\nefgh\nij"},
                      // Four two-byte letters: a cut counts characters, not bytes.
                      WrapCase{"WholeCharacters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3,
                               "\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9"},
                      WrapCase{"EmptyLines", "a\n\nb", 5, "a\n\nb"}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// The messages of the game with a long folder: every line fits and no
// character but the blanks at the breaks is lost.
TEST(MessageTextLong, EveryLineFitsAndTheTextStaysWhole) {
  const std::string folder = "/home/lamplighter/.local/share/the-lamplighters-saved-evenings-by-the-river/"
                             "Tarnwhistle/LanternDusk";
  const std::string text = "LanternDusk is already running with the player profiles in " + folder +
                           "! Only one copy can play at a time.";
  const std::string wrapped = platform::WrapMessageText(text);
  std::istringstream lines(wrapped);
  std::string line, joined;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), platform::kMessageColumns) << line;
    joined += line;
    ++count;
  }
  EXPECT_GT(count, 2);
  std::string squeezed;
  for (char ch : text)
    if (ch != ' ') squeezed += ch;
  std::string joinedSqueezed;
  for (char ch : joined)
    if (ch != ' ') joinedSqueezed += ch;
  EXPECT_EQ(joinedSqueezed, squeezed);
}

}  // namespace
