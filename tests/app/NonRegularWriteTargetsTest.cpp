// Every file the game writes in the player's folders, with a FIFO or a folder
// in its place: the writer refuses at once (never waiting for a reader of the
// FIFO, never writing into it nor replacing it), says so, and the program
// goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Alert.h"
#include "app/CrashGuard.h"
#include "app/FileUtils.h"
#include "app/FolderLock.h"
#include "app/OLogFile.h"
#include "app/ORegKey.h"
#include "app/SystemInfo.h"
#include "platform/Crash.h"
#include "platform/ReadableFile.h"
#include "tests/FifoFiles.h"
#include "tests/ParamNames.h"

namespace fs = std::filesystem;
using ld_test::SpecialFile;

namespace {

std::string Tmp(const std::string& path) { return path + "." + std::to_string(::getpid()) + ".tmp"; }
std::string Profiles(const std::string& dir) { return dir + "/00000000.bin"; }
std::string TopScores(const std::string& dir) { return dir + "/00009999.bin"; }
std::string Store(const std::string&) { return ORegKey::StorePath(); }

// A save of the numbered file: the player is told, naming the file.
std::string SaveNumbered(const std::string& dir, int number, bool& wrote) {
  std::vector<std::string> alerts;
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  const std::vector<uint8_t> bytes(64, 7);
  wrote = SaveBinFile(number, bytes.data(), static_cast<uint32_t>(bytes.size()), dir.c_str());
  SetAlertHook(nullptr);
  return alerts.size() == 1 ? alerts[0] : std::string();
}

// A new key of the registry saves the store: the player is told, naming it.
std::string MakeRegistryKey(const std::string&, bool& wrote) {
  std::vector<std::string> alerts;
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  ORegKey key;
  wrote = key.Open(kRegCurrentUser, "Software\\Tarnwhistle", 1, 0) == 1;
  SetAlertHook(nullptr);
  return alerts.size() == 1 ? alerts[0] : std::string();
}

struct WriterCase {
  const char* name;
  // Where the FIFO or folder goes.
  std::string (*target)(const std::string& dir);
  // Writes; what the player, the log or standard error was told. wrote tells
  // whether the writer reported success.
  std::string (*write)(const std::string& dir, bool& wrote);
  // What the telling must hold; the target's path where empty.
  const char* told = "";
};

const WriterCase kWriters[] = {
    {"profiles", Profiles, [](const std::string& dir, bool& wrote) { return SaveNumbered(dir, 0, wrote); }},
    {"profiles temporary", [](const std::string& dir) { return Tmp(Profiles(dir)); },
     [](const std::string& dir, bool& wrote) { return SaveNumbered(dir, 0, wrote); }, "00000000.bin: Error"},
    {"top scores", TopScores, [](const std::string& dir, bool& wrote) { return SaveNumbered(dir, 9999, wrote); }},
    {"top scores temporary", [](const std::string& dir) { return Tmp(TopScores(dir)); },
     [](const std::string& dir, bool& wrote) { return SaveNumbered(dir, 9999, wrote); }, "00009999.bin: Error"},
    {"registry store", Store,
     MakeRegistryKey},
    {"registry store temporary", [](const std::string&) { return Tmp(ORegKey::StorePath()); },
     MakeRegistryKey,
     "registry.txt: Error"},
    // The start-up logs the lock's failure with this reason.
    {"lock", [](const std::string& dir) { return dir + "/" + FolderLock::kFileName; },
     [](const std::string& dir, bool& wrote) {
       FolderLock lock;
       wrote = lock.Acquire(dir) != FolderLock::Result::Failed;
       return platform::WritableFileProblem(lock.GetError());
     },
     "it is "},
    {"log", [](const std::string& dir) { return dir + "/LanternDusk.html"; },
     [](const std::string& dir, bool& wrote) {
       ::testing::internal::CaptureStderr();
       {
         OLogFile log((dir + "/LanternDusk.html").c_str());
         log.Error("a line");
         wrote = log.GetErrorCount() != 0;
       }
       return ::testing::internal::GetCapturedStderr();
     }},
};

struct Case {
  WriterCase writer;
  SpecialFile kind;
  std::string name;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (const WriterCase& w : kWriters)
    for (const SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Folder})
      out.push_back({w, kind, std::string(w.name) + " " + ld_test::SpecialFileName(kind)});
  return out;
}

// The registry's store goes to a configuration folder of the test's own.
class InTheTestsFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) oldConfig_ = old;
    hadOld_ = old != nullptr;
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
  }
  TempDir dir_;
  std::string oldConfig_;
  bool hadOld_ = false;
};

class WritersOverNonRegularFiles : public InTheTestsFolders, public ::testing::WithParamInterface<Case> {};

TEST_P(WritersOverNonRegularFiles, RefuseAtOnceSayWhyAndLeaveItAlone) {
  const Case& c = GetParam();
  const std::string target = c.writer.target(dir_.Path());
  ASSERT_TRUE(ld_test::MakeSpecialFile(target, c.kind));
  bool wrote = true;
  std::string told;
  EXPECT_TRUE(ld_test::WritesUnblocked(target, [&] { told = c.writer.write(dir_.Path(), wrote); }))
      << "the writer waited on the FIFO";
  EXPECT_FALSE(wrote);
  const std::string expected = *c.writer.told ? c.writer.told : target;
  EXPECT_NE(told.find(expected), std::string::npos) << "told: " << told;
  EXPECT_TRUE(c.kind == SpecialFile::Fifo ? fs::is_fifo(target) : fs::exists(fs::path(target) / "inside"));
  // Nothing was left half made beside it.
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(target).parent_path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(e.path() == fs::path(target) || name.find(".tmp") == std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, WritersOverNonRegularFiles, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return ld_test::CaseName(info.index, info.param.name);
                         });

// Something planted at a writer's temporary name: a link (to another file or to
// nothing) or a leftover file. The save is made anew beside it, lands whole,
// and nothing is ever written through the link.
struct TempSaveCase {
  const char* name;
  std::string (*target)(const std::string& dir);
  bool (*save)(const std::string& dir);
  // Whether what was saved loads back.
  bool (*loads)(const std::string& dir);
};

bool SaveProfiles(const std::string& dir) {
  bool wrote = false;
  return SaveNumbered(dir, 0, wrote).empty() && wrote;
}
bool ProfilesLoad(const std::string& dir) {
  std::vector<uint8_t> bytes(64);
  return LoadBinFile(0, bytes.data(), static_cast<uint32_t>(bytes.size()), dir.c_str()) &&
         bytes == std::vector<uint8_t>(64, 7);
}
bool SaveRegistryKey(const std::string& dir) {
  bool wrote = false;
  return MakeRegistryKey(dir, wrote).empty() && wrote;
}
bool RegistryKeyLoads(const std::string&) {
  ORegKey key;
  return key.Open(kRegCurrentUser, "Software\\Tarnwhistle", 0, 1) == 1;
}

const TempSaveCase kTempSaves[] = {
    {"profiles", Profiles, SaveProfiles, ProfilesLoad},
    {"registry store", Store, SaveRegistryKey, RegistryKeyLoads},
};

enum class Planted { LinkToAFile, LinkToNothing, LeftoverFile };

struct PlantedCase {
  TempSaveCase writer;
  Planted planted;
  std::string name;
};
void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

std::vector<PlantedCase> AllPlantedCases() {
  std::vector<PlantedCase> out;
  for (const TempSaveCase& w : kTempSaves) {
    out.push_back({w, Planted::LinkToAFile, std::string(w.name) + " link to a file"});
    out.push_back({w, Planted::LinkToNothing, std::string(w.name) + " link to nothing"});
    out.push_back({w, Planted::LeftoverFile, std::string(w.name) + " leftover file"});
  }
  return out;
}

class SavesOverThingsAtTheTemporaryName : public InTheTestsFolders,
                                          public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(SavesOverThingsAtTheTemporaryName, LandsWholeAndWritesNothingThroughALink) {
  const PlantedCase& c = GetParam();
  const std::string target = c.writer.target(dir_.Path());
  const std::string temp = Tmp(target);
  const std::string elsewhere = dir_ / "elsewhere";
  fs::create_directories(fs::path(temp).parent_path());
  const std::string kept = "another file of the player's\n";
  switch (c.planted) {
    case Planted::LinkToAFile:
      dir_.Write("elsewhere", kept);
      ASSERT_EQ(::symlink(elsewhere.c_str(), temp.c_str()), 0);
      break;
    case Planted::LinkToNothing:
      ASSERT_EQ(::symlink(elsewhere.c_str(), temp.c_str()), 0);
      break;
    case Planted::LeftoverFile:
      std::ofstream(temp) << std::string(100000, 'L');
      break;
  }
  EXPECT_TRUE(c.writer.save(dir_.Path()));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << "the save did not land as a file";
  EXPECT_TRUE(c.writer.loads(dir_.Path()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
  // What the link names is as it was.
  if (c.planted == Planted::LinkToAFile) {
    EXPECT_EQ(dir_.Read("elsewhere"), kept);
  } else if (c.planted == Planted::LinkToNothing) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, SavesOverThingsAtTheTemporaryName, ::testing::ValuesIn(AllPlantedCases()),
                         [](const ::testing::TestParamInfo<PlantedCase>& info) {
                           return ld_test::CaseName(info.index, info.param.name);
                         });

// A link planted at a name the game writes in the profile folder: symbolic (to
// a file or to nothing) or hard. Nothing is written through it: the link loses
// only its name, and the game's file is made anew there, a file of its own.
// The lock, which writes nothing, is the one file taken with further names.
// The log is also reopened for each line, so a link planted between two lines
// is met as well.
struct LinkedWriter {
  const char* name;
  std::string (*target)(const std::string& dir);
  // Writes, calling plant when the link is to be in place; whether it wrote.
  bool (*write)(const std::string& dir, const std::function<void()>& plant);
  // The file the game meant to write, and whether it holds what was written.
  std::string (*written)(const std::string& dir);
  bool (*holds)(const std::string& dir);
  // A file that writes nothing (the lock) takes a file with further names as
  // it stands: every copy must meet the same file.
  bool takesHardLinks = false;
};

std::string Log(const std::string& dir) { return dir + "/LanternDusk.html"; }
std::string Dump(const std::string& dir) { return dir + "/" + CrashGuard::kDumpFileName; }
std::string LockFile(const std::string& dir) { return dir + "/" + FolderLock::kFileName; }
bool LockedByAnotherOpen(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool kept = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return kept;
}
bool LogHoldsTheLine(const std::string& dir) {
  return ReadTextFile(Log(dir).c_str()).find("> a line of the log\n") != std::string::npos;
}

const LinkedWriter kLinkedWriters[] = {
    {"log", Log,
     [](const std::string& dir, const std::function<void()>& plant) {
       plant();
       OLogFile log(Log(dir).c_str());
       log.Print("a line of the log");
       return log.GetErrorCount() == 0;
     },
     Log, LogHoldsTheLine},
    {"log between two lines", Log,
     [](const std::string& dir, const std::function<void()>& plant) {
       OLogFile log(Log(dir).c_str());
       ::unlink(Log(dir).c_str());
       plant();
       // The line's own reopen, kept open for it: whether the log could be written.
       const bool opened = log.Open();
       log.Print("a line of the log");
       return opened;
     },
     Log, LogHoldsTheLine},
    {"crash dump", Dump,
     [](const std::string& dir, const std::function<void()>& plant) {
       plant();
       CrashGuard guard("LanternDusk.html", "LanternDusk", "0.3");
       return guard.WriteDump(Dump(dir).c_str(), 1, platform::CrashInfo());
     },
     Dump, [](const std::string& dir) { return ReadTextFile(Dump(dir).c_str()).rfind("LanternDusk crash dump\n", 0) == 0; }},
    {"profiles", Profiles,
     [](const std::string& dir, const std::function<void()>& plant) {
       plant();
       return SaveProfiles(dir);
     },
     Profiles, ProfilesLoad},
    {"profiles temporary", [](const std::string& dir) { return Tmp(Profiles(dir)); },
     [](const std::string& dir, const std::function<void()>& plant) {
       plant();
       return SaveProfiles(dir);
     },
     Profiles, ProfilesLoad},
    {"lock", LockFile,
     [](const std::string& dir, const std::function<void()>& plant) {
       plant();
       FolderLock lock;
       // Held, and on the file at the lock's name: another open of it is kept out.
       if (lock.Acquire(dir) != FolderLock::Result::Held || !LockedByAnotherOpen(LockFile(dir))) return false;
       // A snapshot of the folder taken meanwhile gives the lock a further
       // name; a second copy (the folder named another way: a lock of its own
       // open) still meets the same file and is kept out.
       const std::string snapshot = dir + "/snapshot.lock";
       if (::link(LockFile(dir).c_str(), snapshot.c_str()) != 0) return false;
       FolderLock second;
       const bool keptOut = second.Acquire(dir + "/.") == FolderLock::Result::Busy;
       return ::unlink(snapshot.c_str()) == 0 && keptOut;
     },
     LockFile, [](const std::string& dir) { return ReadTextFile(LockFile(dir).c_str()).empty(); }, true},
};

enum class Link { ToAFile, ToNothing, Hard };

struct LinkedCase {
  LinkedWriter writer;
  Link link;
  std::string name;
};
void PrintTo(const LinkedCase& c, std::ostream* os) { *os << c.name; }

std::vector<LinkedCase> AllLinkedCases() {
  std::vector<LinkedCase> out;
  for (const LinkedWriter& w : kLinkedWriters) {
    out.push_back({w, Link::ToAFile, std::string(w.name) + " link to a file"});
    out.push_back({w, Link::ToNothing, std::string(w.name) + " link to nothing"});
    out.push_back({w, Link::Hard, std::string(w.name) + " hard link"});
  }
  return out;
}

class LinksAtTheProfileFoldersNames : public InTheTestsFolders, public ::testing::WithParamInterface<LinkedCase> {};

TEST_P(LinksAtTheProfileFoldersNames, LoseOnlyTheirNameAndWhatTheyNameStays) {
  const LinkedCase& c = GetParam();
  const std::string target = c.writer.target(dir_.Path());
  const std::string elsewhere = dir_ / "elsewhere";
  const std::string kept = "another file of the player's\n";
  if (c.link != Link::ToNothing) dir_.Write("elsewhere", kept);
  const auto plant = [&] {
    const int made = c.link == Link::Hard ? ::link(elsewhere.c_str(), target.c_str())
                                          : ::symlink(elsewhere.c_str(), target.c_str());
    ASSERT_EQ(made, 0) << std::strerror(errno);
  };
  ::testing::internal::CaptureStderr();
  const bool wrote = c.writer.write(dir_.Path(), plant);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(wrote);
  EXPECT_EQ(said, "");
  if (c.link == Link::ToNothing) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere))) << "made through the link";
  } else {
    EXPECT_EQ(dir_.Read("elsewhere"), kept);
  }
  const std::string written = c.writer.written(dir_.Path());
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(written)));
  if (c.link == Link::Hard && c.writer.takesHardLinks) {
    EXPECT_TRUE(fs::equivalent(written, elsewhere)) << "the linked file lost the name";
  } else {
    EXPECT_EQ(fs::hard_link_count(written), 1u);
    EXPECT_TRUE(c.writer.holds(dir_.Path()));
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(Tmp(written))));
}

INSTANTIATE_TEST_SUITE_P(Writers, LinksAtTheProfileFoldersNames, ::testing::ValuesIn(AllLinkedCases()),
                         [](const ::testing::TestParamInfo<LinkedCase>& info) {
                           return ld_test::CaseName(info.index, info.param.name);
                         });

}  // namespace
