/*
 * Tests the numbered binary files. These cover names of eight digits inside a given folder, saves
 * that leave the old file in place when they fail, loads that warn about a wrong size and keep a
 * ".bad" copy, and content checks that refuse or mend bytes. They also cover files that exist but
 * cannot be read and then block every save, plus keyed files, folder helpers and the choice of
 * profile folder. The fixture collects alerts in a vector so each test can count and compare the
 * texts the player would see. TempDir gives each test a folder of its own.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Alert.h"
#include "app/FileUtils.h"
#include "app/FolderLock.h"
#include "tests/ParamNames.h"

namespace {

class BinFiles : public testing::Test {
 protected:
  void SetUp() override {
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
  }
  void TearDown() override { SetAlertHook(nullptr); }

  // Byte i is (seed + 3 * i) % 256, e.g. seed 7 gives 7, 10, 13, so a byte that lands at the wrong
  // offset is noticed.
  std::vector<uint8_t> Pattern(size_t n, uint8_t seed) const {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 3);
    return v;
  }

  // Read, Write and operator/ all take names relative to this folder.
  TempDir dir;
  std::vector<std::string> alerts;
};

}  // namespace

TEST_F(BinFiles, NameAndKeyRule) {
  // The number is padded to eight digits: 9999 gives "00009999.bin".
  EXPECT_EQ(dir.Path() + "/00009999.bin", BinFileName(9999, dir.Path().c_str()));
  // Zero bytes make the stored key visible: the byte at offset i of file n is stored as (n + i) %
  // 256. So file 9999 at offset 1 holds 16.
  std::vector<uint8_t> zeros(400, 0);
  ASSERT_TRUE(SaveBinFile(0, zeros.data(), 400, dir.Path().c_str()));
  ASSERT_TRUE(SaveBinFile(9999, zeros.data(), 2, dir.Path().c_str()));
  const std::string f0 = dir.Read("00000000.bin");
  ASSERT_EQ(400u, f0.size());
  EXPECT_EQ(0, static_cast<uint8_t>(f0[0]));
  EXPECT_EQ(44, static_cast<uint8_t>(f0[300]));  // 300 % 256
  const std::string f9999 = dir.Read("00009999.bin");
  EXPECT_EQ(15, static_cast<uint8_t>(f9999[0]));  // 9999 % 256
  EXPECT_EQ(16, static_cast<uint8_t>(f9999[1]));
  // The size is the byte count on disk, and -1 when the file does not exist.
  EXPECT_EQ(400, GetBinFileSize(0, dir.Path().c_str()));
  EXPECT_EQ(-1, GetBinFileSize(5, dir.Path().c_str()));
  EXPECT_TRUE(alerts.empty());
}

TEST_F(BinFiles, RoundTripWithoutAlertsAndUserPermissions) {
  const auto data = Pattern(1000, 7);
  ASSERT_TRUE(SaveBinFile(3, data.data(), 1000, dir.Path().c_str()));
  std::vector<uint8_t> back(1000, 0xEE);
  ASSERT_TRUE(LoadBinFile(3, back.data(), 1000, dir.Path().c_str()));
  EXPECT_EQ(data, back);
  EXPECT_TRUE(alerts.empty());
  struct stat st;
  ASSERT_EQ(0, ::stat(BinFileName(3, dir.Path().c_str()).c_str(), &st));
  // The saved file must not be writable by others.
  EXPECT_EQ(0, st.st_mode & S_IWOTH);
  EXPECT_FALSE(std::filesystem::exists(BinFileName(3, dir.Path().c_str()) + ".tmp"));
}

TEST_F(BinFiles, ShortFileWarnsOnceZeroFillsAndIsKeptAsABadCopy) {
  const auto data = Pattern(30, 1);
  ASSERT_TRUE(SaveBinFile(0, data.data(), 30, dir.Path().c_str()));
  const std::string original = dir.Read("00000000.bin");
  std::vector<uint8_t> back(40, 0xEE);
  // Thirty bytes saved and forty asked for: the load still succeeds, with one alert.
  EXPECT_TRUE(LoadBinFile(0, back.data(), 40, dir.Path().c_str()));
  const std::string path = BinFileName(0, dir.Path().c_str());
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ("WARNING! Incorrect version file " + path + "!\nFile size is less then buffer's size!\nThe file is kept as " +
                path + ".bad.",
            alerts[0]);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
  // The ten bytes past the end of the file are zeroed, not left at 0xEE.
  EXPECT_EQ(std::vector<uint8_t>(10, 0), std::vector<uint8_t>(back.begin() + 30, back.end()));
  // The copy survives the save that replaces the file; a later damaged load keeps its own copy.
  EXPECT_EQ(original, dir.Read("00000000.bin.bad"));
  // Saving the mended forty bytes replaces the file but does not touch the ".bad" copy.
  ASSERT_TRUE(SaveBinFile(0, back.data(), 40, dir.Path().c_str()));
  EXPECT_EQ(original, dir.Read("00000000.bin.bad"));
  // New damage with different bytes gets ".bad2", because ".bad" already holds other bytes.
  dir.Write("00000000.bin", "xyz");
  EXPECT_TRUE(LoadBinFile(0, back.data(), 40, dir.Path().c_str()));
  EXPECT_EQ(original, dir.Read("00000000.bin.bad"));
  EXPECT_EQ("xyz", dir.Read("00000000.bin.bad2"));
}

TEST_F(BinFiles, LongFileWarnsAndFillsFromStart) {
  const auto data = Pattern(50, 9);
  ASSERT_TRUE(SaveBinFile(9999, data.data(), 50, dir.Path().c_str()));
  std::vector<uint8_t> back(20);
  EXPECT_TRUE(LoadBinFile(9999, back.data(), 20, dir.Path().c_str()));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_NE(std::string::npos, alerts[0].find("File size is more then buffer's size!"));
  EXPECT_NE(std::string::npos, alerts[0].find("kept as " + BinFileName(9999, dir.Path().c_str()) + ".bad"));
  // The long file is kept whole, all fifty bytes, though only twenty were loaded.
  EXPECT_EQ(50u, dir.Read("00009999.bin.bad").size());
  EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));
}

TEST_F(BinFiles, MissingIsSilentEmptyIsAnError) {
  std::vector<uint8_t> back(8);
  // A missing file returns false and tells the player nothing.
  EXPECT_FALSE(LoadBinFile(1, back.data(), 8, dir.Path().c_str()));
  EXPECT_TRUE(alerts.empty());
  dir.Write("00000001.bin", "");
  // An empty file also fails, but it is reported as a read of 0 bytes.
  EXPECT_FALSE(LoadBinFile(1, back.data(), 8, dir.Path().c_str()));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ("File " + BinFileName(1, dir.Path().c_str()) + " cannot be read! ReadFile function: 0 bytes read",
            alerts[0]);
}

TEST_F(BinFiles, SaveThatFailsMidwayKeepsOldFile) {
  const auto old = Pattern(100, 1);
  ASSERT_TRUE(SaveBinFile(0, old.data(), 100, dir.Path().c_str()));
  const std::string before = dir.Read("00000000.bin");
  // A file-size limit makes the write stop part of the way through.
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  // SIGXFSZ is ignored so that writing past the limit fails with an error and does not end the
  // process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit drops, to 4096 bytes, so the hundred thousand bytes below cannot all be
  // written.
  small.rlim_cur = 4096;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  const auto big = Pattern(100000, 2);
  const bool saved_ok = SaveBinFile(0, big.data(), 100000, dir.Path().c_str());
  // Limit and handler are put back before any check, so a failing ASSERT cannot leave them set for
  // later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved_ok);
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ(BinFileName(0, dir.Path().c_str()) + ": Error in WriteFile!", alerts[0]);
  // The earlier hundred-byte file is unchanged by the failed save.
  EXPECT_EQ(before, dir.Read("00000000.bin"));
  // No temporary file is left behind.
  int files = 0;
  // A single entry shows that the partly written temporary file was removed.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(1, files);
}

TEST_F(BinFiles, ASaveBeyondTheFileSizeLimitFailsWithoutEndingTheProgram) {
  // The child keeps the default SIGXFSZ action, which would end it.
  EXPECT_EXIT(
      {
        signal(SIGXFSZ, SIG_DFL);
        struct rlimit small;
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        const auto big = Pattern(100000, 2);
        const bool ok = SaveBinFile(0, big.data(), 100000, dir.Path().c_str());
        const bool left = std::filesystem::exists(BinFileName(0, dir.Path().c_str()));
        int files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
        _exit(!ok && !left && files == 0 && alerts.size() == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(BinFiles, AnotherSavesTemporaryFileIsNotInTheWay) {
  // A temporary file of the old fixed name, as a crashed or running other copy may leave.
  std::filesystem::create_directories(BinFileName(0, dir.Path().c_str()) + ".tmp");
  const auto data = Pattern(16, 3);
  // The save still succeeds, so it writes through a temporary name of its own.
  EXPECT_TRUE(SaveBinFile(0, data.data(), 16, dir.Path().c_str()));
  std::vector<uint8_t> back(16);
  ASSERT_TRUE(LoadBinFile(0, back.data(), 16, dir.Path().c_str()));
  EXPECT_EQ(data, back);
  EXPECT_TRUE(alerts.empty());
}

// The pid of a process that has ended and been reaped.
pid_t EndedPid() {
  // The child exits at once and is reaped, so its pid belongs to a process that is known to have
  // ended.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Saves that were killed half-way leave "<file>.<pid>.tmp" behind; the next
// save of the file clears those of ended processes, and, while this copy holds
// the folder, those of any other process, but never another file's.
TEST_F(BinFiles, TemporaryFilesOfInterruptedSavesGoAtTheNextSave) {
  const std::string file = BinFileName(0, dir.Path().c_str());
  const std::string ended = file + "." + std::to_string(EndedPid()) + ".tmp";
  // The parent of the test process is alive while the test runs, so it stands in for another copy
  // that is still saving.
  const std::string live = file + "." + std::to_string(getppid()) + ".tmp";
  // This temporary belongs to file 1, so a save of file 0 must leave it alone even though its
  // process has ended.
  const std::string otherFile = BinFileName(1, dir.Path().c_str()) + "." + std::to_string(EndedPid()) + ".tmp";
  // "backup" is not a pid, so this name does not match the pattern of an interrupted save.
  const std::string notOurs = file + ".backup.tmp";
  // Write takes a name relative to the folder, so the folder path and its slash are cut off.
  for (const std::string& name : {ended, live, otherFile, notOurs}) dir.Write(name.substr(dir.Path().size() + 1), "x");
  const auto data = Pattern(16, 5);
  ASSERT_TRUE(SaveBinFile(0, data.data(), 16, dir.Path().c_str()));
  // Only the ended process's temporary of this same file goes at the first save.
  EXPECT_FALSE(std::filesystem::exists(ended));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(otherFile));
  EXPECT_TRUE(std::filesystem::exists(notOurs));
  {
    FolderLock lock;
    // While the lock is held, the next save also clears the live process's temporary, but still
    // not file 1's.
    ASSERT_EQ(lock.Acquire(dir.Path()), FolderLock::Result::Held);
    ASSERT_TRUE(SaveBinFile(0, data.data(), 16, dir.Path().c_str()));
    EXPECT_FALSE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(otherFile));
  }
  EXPECT_TRUE(alerts.empty());
}

TEST_F(BinFiles, StreamFormsShareTheFormatAndStayQuiet) {
  const auto data = Pattern(64, 5);
  // SaveBinFileC writes the format LoadBinFile reads, and SaveBinFile writes what LoadBinFileC
  // reads.
  ASSERT_TRUE(SaveBinFileC(7, data.data(), 64, dir.Path().c_str()));
  std::vector<uint8_t> back(64);
  ASSERT_TRUE(LoadBinFile(7, back.data(), 64, dir.Path().c_str()));
  EXPECT_EQ(data, back);
  ASSERT_TRUE(SaveBinFile(8, data.data(), 64, dir.Path().c_str()));
  std::fill(back.begin(), back.end(), 0);
  ASSERT_TRUE(LoadBinFileC(8, back.data(), 64, dir.Path().c_str()));
  EXPECT_EQ(data, back);
  std::vector<uint8_t> bigger(65);
  // LoadBinFileC fails quietly when the size differs, here 65 against a 64-byte file, and also
  // when the file is missing.
  EXPECT_FALSE(LoadBinFileC(8, bigger.data(), 65, dir.Path().c_str()));
  EXPECT_FALSE(LoadBinFileC(9, bigger.data(), 65, dir.Path().c_str()));
  EXPECT_TRUE(alerts.empty());
}

TEST_F(BinFiles, AFileThatCannotBeCreatedIsReported) {
  const auto data = Pattern(4, 0);
  // A save into a folder that does not exist fails with the same "Error in WriteFile!" text as a
  // write that stops partway.
  EXPECT_FALSE(SaveBinFile(0, data.data(), 4, (dir / "no/such").c_str()));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ(BinFileName(0, (dir / "no/such").c_str()) + ": Error in WriteFile!", alerts[0]);
}

TEST_F(BinFiles, KeyedFiles) {
  const std::string name = dir / "keyed.dat";
  const uint8_t plain[3] = {0x10, 0x20, 0x30};
  // Key 0x01020304: the constant byte is 1 + 2 + 3 + 4 = 10.
  ASSERT_TRUE(WriteKeyedFile(name.c_str(), plain, 3, 0x01020304));
  // Each plain byte gains the constant 10: 0x10 becomes 0x1A.
  EXPECT_EQ(std::string("\x1A\x2A\x3A"), dir.Read("keyed.dat"));
  // Key 0 appends one more byte, making the file four bytes long.
  ASSERT_TRUE(AppendKeyedFile(name.c_str(), plain, 1, 0));
  EXPECT_EQ(4, GetDataFileSize(name.c_str()));
  uint8_t back[3] = {};
  ASSERT_TRUE(ReadKeyedFile(name.c_str(), back, 3, 0x01020304));
  EXPECT_EQ(0, std::memcmp(plain, back, 3));
  uint8_t tooMany[5];
  // Five bytes cannot be read from a four-byte file, whatever the key.
  EXPECT_FALSE(ReadKeyedFile(name.c_str(), tooMany, 5, 7));
  EXPECT_FALSE(ReadKeyedFile(name.c_str(), tooMany, 5, 0));
  // A missing data file has size -1.
  EXPECT_EQ(-1, GetDataFileSize((dir / "none").c_str()));
}

TEST_F(BinFiles, Folders) {
  const std::string sub = dir / "sub";
  EXPECT_TRUE(MakeDirectory(sub.c_str()));
  // Making a folder that already exists returns false.
  EXPECT_FALSE(MakeDirectory(sub.c_str()));
  dir.Write("sub/f.txt", "x");
  // A folder that still holds a file is not removed.
  EXPECT_FALSE(RemoveDataFolder(sub.c_str()));
  // The upper-case path still finds "sub/f.txt", so the delete matches the name without regard to
  // case.
  EXPECT_TRUE(DeleteDataFile((dir / "SUB/F.TXT").c_str()));
  EXPECT_TRUE(RemoveDataFolder(sub.c_str()));
}

TEST_F(BinFiles, AppDataFolderUnderXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string keep = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", (dir / "share/deep").c_str(), 1);
  std::string path;
  // The result is 1, and the path becomes XDG_DATA_HOME followed by the two names. Missing parents
  // such as "share/deep" are created along the way.
  EXPECT_EQ(1, MakeAppDataFolder(path, "Tarnwhistle", "LanternDusk", 1));
  EXPECT_EQ(dir / "share/deep/Tarnwhistle/LanternDusk", path);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // With a null argument, the profile folder is the application data folder just made.
  EXPECT_EQ(path, ChooseProfileFolder(nullptr));
  // A file where the company folder should be: the folder cannot be made.
  setenv("XDG_DATA_HOME", (dir / "blocked").c_str(), 1);
  dir.Write("blocked/Tarnwhistle", "not a folder");
  EXPECT_EQ(0, MakeAppDataFolder(path, "Tarnwhistle", "LanternDusk", 1));
  // The result is 0 for both last-argument values when the folder cannot be made.
  EXPECT_EQ(0, MakeAppDataFolder(path, "Tarnwhistle", "LanternDusk", 100000));
  const auto cwd = std::filesystem::current_path();
  // The fallback is relative, so the current folder moves into the test folder and is restored
  // before any check.
  std::filesystem::current_path(dir.Path());
  const std::string fallback = ChooseProfileFolder(nullptr);
  const bool made = std::filesystem::is_directory("PROFILES");
  std::filesystem::current_path(cwd);
  // When no data folder can be made, the profile folder falls back to "PROFILES" in the current
  // folder and is created there.
  EXPECT_EQ("PROFILES", fallback);
  EXPECT_TRUE(made);
  // XDG_DATA_HOME is restored, or removed if it was unset, for the tests that follow in this
  // process.
  if (oldXdg) setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

namespace {

// A profile or score file that exists but cannot be read: the player is told
// which file and why, and no save of the run replaces it.
struct UnreadableCase {
  // The case name; NameBy builds the test's name from it.
  const char* name;
  // 0 and 9999 are the two file numbers the cases use.
  int number;
  bool folder;     // a folder in place of the file; else the open fails with EACCES
  // The system's error text, which the alert must contain.
  const char* reason;
};

const UnreadableCase kUnreadable[] = {
    {"profiles no permission", 0, false, "Permission denied"},
    {"scores no permission", 9999, false, "Permission denied"},
    {"profiles a folder", 0, true, "Is a directory"},
    {"scores a folder", 9999, true, "Is a directory"},
};

class UnreadableBinFile : public BinFiles, public testing::WithParamInterface<UnreadableCase> {
 protected:
  void TearDown() override {
    // The injected refusal is cleared first, so it cannot outlive this test.
    SetOpenFaultHook(nullptr);
    BinFiles::TearDown();
  }
};

TEST_P(UnreadableBinFile, IsToldAndNeverSavedOver) {
  const UnreadableCase& c = GetParam();
  const std::string path = BinFileName(c.number, dir.Path().c_str());
  if (c.folder) {
    std::filesystem::create_directories(path + "/inside");
  } else {
    const auto old = Pattern(40, 9);
    ASSERT_TRUE(SaveBinFile(c.number, old.data(), 40, dir.Path().c_str()));
    // Root reads any file whatever its mode, so the refusal is injected.
    SetOpenFaultHook([path](const std::string& p) { return p == path ? EACCES : 0; });
  }
  // The file's bytes are kept to prove that the refused saves left it unchanged. A folder has no
  // bytes, so the string stays empty.
  const std::string before = c.folder ? std::string() : dir.Read(path.substr(dir.Path().size() + 1));
  std::vector<uint8_t> back(40, 0xEE);
  EXPECT_FALSE(LoadBinFile(c.number, back.data(), 40, dir.Path().c_str()));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_NE(std::string::npos, alerts[0].find(path)) << alerts[0];
  EXPECT_NE(std::string::npos, alerts[0].find(c.reason)) << alerts[0];

  const auto fresh = Pattern(40, 1);
  EXPECT_FALSE(SaveBinFile(c.number, fresh.data(), 40, dir.Path().c_str()));
  EXPECT_FALSE(SaveBinFileC(c.number, fresh.data(), 40, dir.Path().c_str()));
  // Both save forms refuse without adding an alert, so the player is told once.
  EXPECT_EQ(1u, alerts.size());
  if (c.folder) {
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
  } else {
    EXPECT_EQ(before, dir.Read(path.substr(dir.Path().size() + 1)));
  }

  // Once the file reads again (the player mended it), saving goes on.
  SetOpenFaultHook(nullptr);
  if (c.folder) std::filesystem::remove_all(path);
  std::vector<uint8_t> again(40);
  // The result of this load is ignored. The save after it, with the file readable again, is
  // expected to succeed.
  LoadBinFile(c.number, again.data(), 40, dir.Path().c_str());
  EXPECT_TRUE(SaveBinFile(c.number, fresh.data(), 40, dir.Path().c_str()));
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableBinFile, testing::ValuesIn(kUnreadable),
                         ld_test::NameBy<&UnreadableCase::name>());

TEST_F(BinFiles, ContentThatFailsItsCheckIsKeptAndRefused) {
  const auto data = Pattern(32, 4);
  ASSERT_TRUE(SaveBinFile(0, data.data(), 32, dir.Path().c_str()));
  const std::string before = dir.Read("00000000.bin");
  std::vector<uint8_t> back(32);
  const BinFileCheck check = [](uint8_t* bytes, uint32_t) {
    // Pattern with seed 4 starts with byte 4, so this check refuses the content every time. An
    // empty first field would let the load pass.
    return BinFileVerdict{bytes[0] == 4 ? "the count is out of range" : "", ""};
  };
  // The check is given as the fifth argument and runs on the loaded bytes.
  EXPECT_FALSE(LoadBinFile(0, back.data(), 32, dir.Path().c_str(), check));
  const std::string path = BinFileName(0, dir.Path().c_str());
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ("File " + path + " is damaged: the count is out of range!\nThe game goes on without it.\nThe file is kept as " +
                path + ".bad.",
            alerts[0]);
  EXPECT_EQ(before, dir.Read("00000000.bin.bad"));
  // Refused content is left for the caller's next save, which may replace it: its copy is kept.
  EXPECT_EQ(before, dir.Read("00000000.bin"));
  // The save that replaces the refused content succeeds.
  EXPECT_TRUE(SaveBinFile(0, data.data(), 32, dir.Path().c_str()));
}

// A check that mends a field loads the rest, keeps the damaged file beside and
// replaces it with what was loaded: the next start finds a sound file, tells
// nothing and keeps no further copy.
TEST_F(BinFiles, MendedContentLoadsAndReplacesTheDamagedFileOnce) {
  auto data = Pattern(32, 4);
  // Byte 5 would be 19 under Pattern; 0xFF is the value the check treats as out of range.
  data[5] = 0xFF;
  ASSERT_TRUE(SaveBinFile(0, data.data(), 32, dir.Path().c_str()));
  const std::string damaged = dir.Read("00000000.bin");
  const BinFileCheck check = [](uint8_t* bytes, uint32_t) {
    BinFileVerdict verdict;
    if (bytes[5] == 0xFF) {
      // The check mends the byte in the buffer itself and names the reset, so the load goes on and
      // returns true.
      bytes[5] = 0;
      verdict.reset = "a switch was out of range";
    }
    return verdict;
  };
  std::vector<uint8_t> back(32);
  EXPECT_TRUE(LoadBinFile(0, back.data(), 32, dir.Path().c_str(), check));
  EXPECT_EQ(0, back[5]);
  // The bytes next to the mended one come through as saved.
  EXPECT_EQ(data[6], back[6]);
  const std::string path = BinFileName(0, dir.Path().c_str());
  ASSERT_EQ(1u, alerts.size());
  EXPECT_NE(std::string::npos, alerts[0].find("is damaged: a switch was out of range!")) << alerts[0];
  EXPECT_NE(std::string::npos, alerts[0].find("everything else in the file is kept")) << alerts[0];
  EXPECT_NE(std::string::npos, alerts[0].find("kept as " + path + ".bad.")) << alerts[0];
  EXPECT_EQ(damaged, dir.Read("00000000.bin.bad"));

  std::vector<uint8_t> again(32);
  // The file now holds the mended bytes, so this load finds nothing to report, keeps no ".bad2"
  // and adds no alert.
  EXPECT_TRUE(LoadBinFile(0, again.data(), 32, dir.Path().c_str(), check));
  EXPECT_EQ(back, again);
  EXPECT_EQ(1u, alerts.size());
  EXPECT_FALSE(std::filesystem::exists(path + ".bad2"));
}

// The same damaged bytes found again (the file could not be replaced) are told
// but kept only once; other damaged bytes get a copy of their own.
TEST_F(BinFiles, TheSameDamagedBytesAreKeptOnce) {
  const auto data = Pattern(32, 4);
  const std::string path = BinFileName(0, dir.Path().c_str());
  const BinFileCheck refuse = [](uint8_t*, uint32_t) { return BinFileVerdict{"the count is out of range", ""}; };
  std::vector<uint8_t> back(32);
  // Each round saves the same bytes again, so each refusal finds the same damage. It is told every
  // time but kept only as ".bad".
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(SaveBinFile(0, data.data(), 32, dir.Path().c_str()));
    EXPECT_FALSE(LoadBinFile(0, back.data(), 32, dir.Path().c_str(), refuse));
    EXPECT_NE(std::string::npos, alerts.back().find("kept as " + path + ".bad.")) << alerts.back();
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".bad2"));
  // Seed 9 gives different bytes, so this refusal gets a copy of its own, ".bad2".
  const auto other = Pattern(32, 9);
  ASSERT_TRUE(SaveBinFile(0, other.data(), 32, dir.Path().c_str()));
  EXPECT_FALSE(LoadBinFile(0, back.data(), 32, dir.Path().c_str(), refuse));
  EXPECT_NE(std::string::npos, alerts.back().find("kept as " + path + ".bad2.")) << alerts.back();
}

}  // namespace
