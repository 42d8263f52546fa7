// The registry of our own: typed values under keys, kept in one file in the
// configuration folder and replaced whole on every change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Alert.h"
#include "app/ORegKey.h"

namespace {

// Fixture that points XDG_CONFIG_HOME at a temporary folder so the store is created there, and
// restores the variable afterwards.
class RegKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Whether the variable existed is kept apart from its value, so TearDown can unset it instead
    // of setting it to an empty string.
    hadOld = old != nullptr;
    if (old) oldConfig = old;
    ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadOld) {
      ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }
  TempDir dir;
  std::string oldConfig;
  bool hadOld = false;
};

TEST_F(RegKeyTest, StoreLivesInTheConfigurationFolder) {
  // The store is the configuration folder followed by two fixed folders and registry.txt.
  EXPECT_EQ(ORegKey::StorePath(), dir / "Tarnwhistle/LanternDusk/registry.txt");
}

TEST_F(RegKeyTest, OpeningFollowsTheCreateAndReadOnlyFlags) {
  ORegKey key;
  struct Case {
    uint32_t root;
    const char* path;
    int create, readOnly, result;
  };
  // The cases run in order on one key and share the store they build up. The first fails because
  // nothing exists yet. The second creates the path, which the third and fourth then find. The
  // last uses a root value that is not a known root.
  const Case cases[] = {
      {kRegCurrentUser, "Software\\Tarnwhistle", 0, 1, 0},     // missing, not made
      {kRegCurrentUser, "\\/Software\\Tarnwhistle", 1, 0, 1},  // leading separators skipped
      {kRegCurrentUser, "SOFTWARE\\tarnwhistle", 0, 1, 1},     // names ignore case
      {kRegCurrentUser, "Software", 0, 1, 1},                  // parents come with their key
      {kRegLocalMachine, "Software\\Tarnwhistle", 0, 1, 0},    // another root
      {0x1234, "Software", 1, 0, 0},                           // no such root
  };
  for (const Case& c : cases) {
    // Open returns 1 or 0, GetError holds the opposite, and IsOpen follows the result, so a failed
    // Open leaves the key closed.
    EXPECT_EQ(key.Open(c.root, c.path, c.create, c.readOnly), c.result) << c.path;
    EXPECT_EQ(key.GetError(), 1 - c.result) << c.path;
    EXPECT_EQ(key.IsOpen(), c.result == 1) << c.path;
  }
}

TEST_F(RegKeyTest, TypedValuesRoundTripThroughTheFile) {
  // Holds a quote, a backslash, a bracket, a newline, a control byte and a byte above 127, all of
  // which must survive the text store.
  const std::string awkward = "quote \" back \\ bracket ] line\nend \x01 caf\xE9";
  // Binary data including zero and 0xFF.
  const std::vector<uint8_t> bytes = {0, 1, 0xFF, 0x7F, 0x5D};
  {
    ORegKey key;
    ASSERT_EQ(key.Open(kRegCurrentUser, "Software\\Tarnwhistle\\LanternDusk", 1, 0), 1);
    EXPECT_EQ(key.WriteString("Name", awkward.c_str()), 1);
    // A null name writes the unnamed value, which is later read with the empty name "".
    EXPECT_EQ(key.WriteString(nullptr, "unnamed"), 1);
    EXPECT_EQ(key.WriteDword("Count", 0xDEADBEEF), 1);
    EXPECT_EQ(key.WriteBinary("Blob", bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    // Zero bytes with a null pointer is a valid write, stored as an empty value.
    EXPECT_EQ(key.WriteBinary("Empty", nullptr, 0), 1);
    // Writing "name" replaces "Name" rather than adding a second value; the next write puts the
    // awkward text back.
    EXPECT_EQ(key.WriteString("name", "replaced"), 1);  // the same value, names ignore case
    EXPECT_EQ(key.WriteString("Name", awkward.c_str()), 1);
  }
  // A new key, opened read-only through a lowercase path, must find everything the first key
  // saved.
  ORegKey key;
  ASSERT_EQ(key.Open(kRegCurrentUser, "software\\tarnwhistle\\lanterndusk", 0, 1), 1);
  char text[128];
  // The return is the stored length, which fits this buffer.
  EXPECT_EQ(key.ReadString("Name", text, sizeof text), awkward.size());
  EXPECT_EQ(std::string(text), awkward);
  EXPECT_EQ(key.ReadString("", text, sizeof text), 7u);
  EXPECT_STREQ(text, "unnamed");
  uint32_t n = 0;
  // ReadDword both returns the value and stores it in n.
  EXPECT_EQ(key.ReadDword("Count", n), 0xDEADBEEFu);
  EXPECT_EQ(n, 0xDEADBEEFu);
  uint8_t blob[8] = {};
  // Returns the number of bytes stored, 5, even though the buffer holds 8.
  ASSERT_EQ(key.ReadBinary("Blob", blob, sizeof blob), bytes.size());
  EXPECT_EQ(std::vector<uint8_t>(blob, blob + bytes.size()), bytes);
  EXPECT_EQ(key.ReadBinary("Empty", blob, sizeof blob), 0u);
  EXPECT_EQ(key.GetError(), 0);
  // No temporary file is left behind.
  EXPECT_FALSE(std::ifstream(ORegKey::StorePath() + ".tmp").good());
}

TEST_F(RegKeyTest, ReadFailuresLeaveTheirMarks) {
  ORegKey key;
  ASSERT_EQ(key.Open(kRegCurrentUser, "K", 1, 0), 1);
  ASSERT_EQ(key.WriteString("Text", "abcdef"), 1);
  ASSERT_EQ(key.WriteDword("Number", 7), 1);
  // The "zz" start shows that the read overwrites the buffer.
  char small[4] = "zz";
  // Too small: the stored size, the text cut and terminated, no error.
  EXPECT_EQ(key.ReadString("Text", small, sizeof small), 6u);
  // Four bytes hold three characters and the terminator.
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(key.GetError(), 0);
  struct Case {
    const char* name;
    bool asText;
  };
  // Four failures: a missing name and a value of the wrong type, each read both as text and as a
  // number.
  for (const Case& c : {Case{"Missing", true}, Case{"Number", true}, Case{"Missing", false}, Case{"Text", false}}) {
    char buffer[16] = "old";
    uint32_t n = 99;
    if (c.asText) {
      EXPECT_EQ(key.ReadString(c.name, buffer, sizeof buffer), 0u) << c.name;
      // A failed text read returns 0 and leaves an empty string.
      EXPECT_STREQ(buffer, "") << c.name;
    } else {
      // A failed number read returns n's old value and leaves n untouched, so a caller can preset
      // a default.
      EXPECT_EQ(key.ReadDword(c.name, n), 99u) << c.name;
      EXPECT_EQ(n, 99u) << c.name;
    }
    EXPECT_EQ(key.GetError(), 1) << c.name;
  }
  uint8_t one[1];
  ASSERT_EQ(key.WriteBinary("Two", "ab", 2), 1);
  // Binary reads are not cut like text: two stored bytes into a one-byte buffer return 0 and set
  // the error.
  EXPECT_EQ(key.ReadBinary("Two", one, 1), 0u);
  EXPECT_EQ(key.GetError(), 1);
  key.Close();
  // After Close every read fails.
  EXPECT_EQ(key.ReadString("Text", small, sizeof small), 0u);
  EXPECT_EQ(key.GetError(), 1);
}

TEST_F(RegKeyTest, ReadOnlyKeysTakeNoChanges) {
  ORegKey key;
  ASSERT_EQ(key.Open(kRegCurrentUser, "K", 1, 0), 1);
  ASSERT_EQ(key.WriteDword("N", 1), 1);
  // Opening again on the same object switches it to read-only access to the same key.
  ASSERT_EQ(key.Open(kRegCurrentUser, "K", 0, 1), 1);
  EXPECT_EQ(key.WriteDword("N", 2), 0);
  EXPECT_EQ(key.GetError(), 1);
  EXPECT_EQ(key.DeleteValue("N"), 0);
  EXPECT_EQ(key.DeleteKey(), 0);
  uint32_t n = 0;
  // The value written before the switch is still 1, because the refused write and deletes changed
  // nothing.
  EXPECT_EQ(key.ReadDword("N", n), 1u);
}

TEST_F(RegKeyTest, ValuesAreListedInOrderAndDeleted) {
  ORegKey key;
  ASSERT_EQ(key.Open(kRegCurrentUser, "List", 1, 0), 1);
  char name[4];
  // With no values, the first enumeration reports the end without setting an error. The four-byte
  // name buffer holds three characters.
  EXPECT_EQ(key.EnumFirstValue(name, sizeof name), 0);  // empty list: end, no error
  EXPECT_EQ(key.GetError(), 0);
  for (const char* n : {"One", "Two", "Three"}) ASSERT_EQ(key.WriteDword(n, 1), 1);
  std::vector<std::string> seen;
  for (int more = key.EnumFirstValue(name, sizeof name); more; more = key.EnumNextValue(name, sizeof name))
    seen.push_back(name);
  EXPECT_EQ(seen, (std::vector<std::string>{"One", "Two", "Thr"}));  // cut to the buffer
  EXPECT_EQ(key.GetError(), 0);
  // Deleting ignores case like every other name lookup; the second delete fails because the value
  // is gone.
  EXPECT_EQ(key.DeleteValue("two"), 1);
  EXPECT_EQ(key.DeleteValue("two"), 0);
  EXPECT_EQ(key.GetError(), 1);
  uint32_t n = 5;
  // n keeps its 5, which shows the value no longer exists.
  EXPECT_EQ(key.ReadDword("Two", n), 5u);
}

TEST_F(RegKeyTest, DeletingAKeyClosesItAndKeepsKeysWithSubKeys) {
  ORegKey key;
  ASSERT_EQ(key.Open(kRegCurrentUser, "A\\B", 1, 0), 1);
  ASSERT_EQ(key.WriteString("V", "x"), 1);
  ASSERT_EQ(key.Open(kRegCurrentUser, "A", 0, 0), 1);
  EXPECT_EQ(key.DeleteKey(), 0);  // still has B
  EXPECT_EQ(key.GetError(), 1);
  // A refused delete leaves the key open.
  EXPECT_TRUE(key.IsOpen());
  ASSERT_EQ(key.Open(kRegCurrentUser, "A\\B", 0, 0), 1);
  EXPECT_EQ(key.DeleteKey(), 1);
  // A successful delete closes the key.
  EXPECT_FALSE(key.IsOpen());
  // Without create, opening the deleted key fails.
  EXPECT_EQ(key.Open(kRegCurrentUser, "A\\B", 0, 1), 0);
  // With B gone, A has no sub keys left and can be deleted.
  EXPECT_EQ(key.Open(kRegCurrentUser, "A", 0, 0), 1);
  EXPECT_EQ(key.DeleteKey(), 1);
}

// A damaged line costs only itself; the rest of the store still reads.
TEST_F(RegKeyTest, DamagedLinesAreSkipped) {
  // The store holds a value before any key heading, a heading for K with its separator written as
  // an escape, a good value, a dword with too few digits, a one-digit hex value, a text without a
  // closing quote, and an unclosed heading.
  dir.Write("Tarnwhistle/LanternDusk/registry.txt",
            "\"Orphan\"=dword:00000001\n[HKEY_CURRENT_USER\\x5cK]\n\"Good\"=dword:0000002a\n\"Bad\"=dword:12\n"
            "\"Worse\"=hex:1\n\"Worst\"=text:\"open\n[broken\n\"Text\"=text:\"ok\"\n");
  ORegKey key;
  ASSERT_EQ(key.Open(kRegCurrentUser, "K", 0, 1), 1);
  uint32_t n = 0;
  EXPECT_EQ(key.ReadDword("Good", n), 42u);
  // "Bad" was skipped, so the read fails and returns n's previous 42.
  EXPECT_EQ(key.ReadDword("Bad", n), 42u);
  EXPECT_EQ(key.GetError(), 1);
  char text[8];
  // "Text" comes after the broken heading and still belongs to K.
  EXPECT_EQ(key.ReadString("Text", text, sizeof text), 2u);
  // Enumeration lists only the two lines that parsed, in file order.
  EXPECT_EQ(key.EnumFirstValue(text, sizeof text), 1);
  EXPECT_STREQ(text, "Good");
  EXPECT_EQ(key.EnumNextValue(text, sizeof text), 1);
  EXPECT_STREQ(text, "Text");
  EXPECT_EQ(key.EnumNextValue(text, sizeof text), 0);
}

// A write keeps the lines it cannot read where they stood, so a damaged or
// newer line is never lost to a change of another value.
TEST_F(RegKeyTest, AWriteKeepsTheLinesItCannotRead) {
  // Besides the damaged lines, "Later" uses a type the reader does not know.
  dir.Write("Tarnwhistle/LanternDusk/registry.txt",
            "\"Orphan\"=dword:00000001\n[HKEY_CURRENT_USER\\x5cK]\n\"Good\"=dword:0000002a\n\"Bad\"=dword:12\n"
            "\"Later\"=float:1.5\n[broken\n");
  ORegKey key;
  ASSERT_EQ(key.Open(kRegCurrentUser, "K", 0, 0), 1);
  // The write saves the whole store again.
  ASSERT_EQ(key.WriteDword("New", 7), 1);
  const std::string text = dir.Read("Tarnwhistle/LanternDusk/registry.txt");
  // Every line the reader skipped must still be in the saved file.
  for (const char* line : {"\"Orphan\"=dword:00000001\n", "\"Good\"=dword:0000002a\n", "\"Bad\"=dword:12\n",
                           "\"Later\"=float:1.5\n", "[broken\n", "\"New\"=dword:00000007\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
  uint32_t n = 0;
  EXPECT_EQ(key.ReadDword("New", n), 7u);
  EXPECT_EQ(key.ReadDword("Good", n), 42u);
}

// The store is saved as the profiles are: a temporary file of this process's
// own, stale ones of ended processes cleared, and past the file-size limit the
// write fails and is told instead of ending the game.
TEST_F(RegKeyTest, SavesLikeTheProfilesAndTellTheirFailures) {
  const std::string store = ORegKey::StorePath();
  // The child exits at once and is reaped, so its pid belongs to a process that has ended. A
  // temporary file named with that pid stands for a stale one from an ended process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string stale = store + "." + std::to_string(child) + ".tmp";
  // dir.Write takes a path relative to the folder, so the folder and its slash are cut off the
  // front.
  dir.Write(stale.substr(dir.Path().size() + 1), "half a store");
  ORegKey key;
  // Opening with create saves the store. Afterwards neither the stale file nor a temporary of this
  // process remains.
  ASSERT_EQ(key.Open(kRegCurrentUser, "K", 1, 0), 1);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_FALSE(std::filesystem::exists(store + ".tmp"));
  // EXPECT_EXIT runs the block in a child process, so the lowered size limit and the alert hook
  // never touch the test process; an exit code of 0 means every check held.
  EXPECT_EXIT(
      {
        std::vector<std::string> alerts;
        SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
        signal(SIGXFSZ, SIG_DFL);
        struct rlimit small;
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        const std::string big(20000, 'x');
        const int written = key.WriteString("Big", big.c_str());
        const bool told = alerts.size() == 1 && alerts[0] == store + ": Error in WriteFile!";
        int files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(std::filesystem::path(store).parent_path()))
          ++files;
        _exit(written == 0 && key.GetError() == 1 && told && files == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
