// What a player meets when the files the game writes in the player's folder
// are not what they should be: a FIFO or a folder where the log goes, a huge
// sparse profile or top-score table. The game starts to its first screen at
// once, says what is wrong, and goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "app/Alert.h"
#include "screens/GTopScores.h"
#include "tests/FifoFiles.h"
#include "tests/ParamNames.h"

namespace fs = std::filesystem;

namespace {

// The game's first screen for a returning player.
class UnusableFilesAtStartUp : public GameWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GameWindowTest::SetUp());
    SetAlertHook([this](const std::string& text) { alerts_.push_back(text); });
  }
  void TearDown() override {
    SetAlertHook(nullptr);
    GameWindowTest::TearDown();
  }
  std::vector<std::string> alerts_;
};

class LogInTheWay : public UnusableFilesAtStartUp, public ::testing::WithParamInterface<ld_test::SpecialFile> {};

TEST_P(LogInTheWay, TheGameStartsAndStandardErrorSaysTheLogIsLost) {
  ASSERT_NO_FATAL_FAILURE(SavePlayer());
  const fs::path log = ProfileFolder() / "LanternDusk.html";
  ASSERT_TRUE(ld_test::MakeSpecialFile(log, GetParam()));

  std::string said;
  bool menu = false;
  // A game waiting for a reader of the FIFO is given one, so that the test ends (and fails).
  const bool unblocked = ld_test::WritesUnblocked(log, [&] {
    ::testing::internal::CaptureStderr();
    window_ = std::make_unique<GWindow>();
    menu = window_->Create("LanternDusk", "LanternDusk", 800, 600, 0) == 1;
    if (menu) window_->Show();
    menu = menu && RunUntilTop("MainMenu");
    said = ::testing::internal::GetCapturedStderr();
  });
  if (!unblocked) {
    // Its next line would wait again: the FIFO goes, so that the test ends.
    fs::remove(log);
    window_.reset();
    FAIL() << "the game waited on the log";
  }
  EXPECT_TRUE(menu) << TopName();
  if (window_) Quit();
  // One line, naming the log and why; the thing in its place is left as it is.
  EXPECT_NE(said.find("the log " + log.string() + " cannot be written: "), std::string::npos) << said;
  EXPECT_NE(said.find(GetParam() == ld_test::SpecialFile::Folder ? "it is a folder, not a file"
                                                                 : "it is not a regular file"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("cannot be written", said.find("cannot be written") + 1), std::string::npos) << said;
  EXPECT_TRUE(GetParam() == ld_test::SpecialFile::Folder ? fs::is_directory(log) : fs::is_fifo(log));
  EXPECT_TRUE(alerts_.empty()) << alerts_[0];
}

INSTANTIATE_TEST_SUITE_P(Kinds, LogInTheWay,
                         ::testing::Values(ld_test::SpecialFile::Fifo, ld_test::SpecialFile::Folder),
                         [](const ::testing::TestParamInfo<ld_test::SpecialFile>& info) {
                           return ld_test::CaseName(info.index, ld_test::SpecialFileName(info.param));
                         });

struct HugeFile {
  const char* name;
  const char* file;
  uint64_t kindBytes;
};
void PrintTo(const HugeFile& h, std::ostream* os) { *os << h.name; }

class HugePlayerFile : public UnusableFilesAtStartUp, public ::testing::WithParamInterface<HugeFile> {};

TEST_P(HugePlayerFile, IsToldAtOnceAndKeptBesideWithoutTakingTheDisk) {
  const HugeFile& h = GetParam();
  ASSERT_NO_FATAL_FAILURE(SavePlayer());
  GTopScores scores;
  ASSERT_TRUE(scores.AddResult(0, 1234, WString("Ann")));
  ASSERT_TRUE(scores.Save(ProfileFolder().c_str()));
  // The player's own file, grown to 2 GB of nothing after its bytes.
  const fs::path path = ProfileFolder() / h.file;
  ASSERT_EQ(::truncate(path.c_str(), off_t{2} << 30), 0);

  {
    // Reading 2 GB would hold the start for minutes: past the bound, the test ends.
    ld_test::Watchdog watchdog(std::chrono::seconds(20), [&] {
      std::fprintf(stderr, "The start with a 2 GB %s did not reach the menu within 20 s\n", h.file);
      std::_Exit(1);
    });
    StartToMainMenu();
  }
  const std::string pathText = path.string();
  ASSERT_FALSE(alerts_.empty());
  std::string told;
  for (const std::string& a : alerts_)
    if (a.find("Incorrect version file " + pathText) != std::string::npos) told = a;
  EXPECT_NE(told.find("kept as " + pathText + ".bad"), std::string::npos) << alerts_[0];
  // The copy keeps the player's bytes without costing the disk 2 GB, and the
  // file itself is back to its kind's size.
  struct stat copy {};
  ASSERT_EQ(::stat((pathText + ".bad").c_str(), &copy), 0);
  EXPECT_LT(static_cast<uint64_t>(copy.st_blocks) * 512, uint64_t{1} << 20);
  EXPECT_EQ(fs::file_size(path), h.kindBytes);
  Quit();
  // The player and her score are still there.
  GOptions options;
  ASSERT_TRUE(options.Load(ProfileFolder().c_str()));
  ASSERT_EQ(options.GetProfileCount(), 1);
  EXPECT_EQ(options.GetProfile(0)->GetName(), WString("Ann"));
  GTopScores kept;
  ASSERT_TRUE(kept.Load(ProfileFolder().c_str()));
  ASSERT_NE(kept.GetEntry(0, 0), nullptr);
  EXPECT_EQ(kept.GetEntry(0, 0)->GetScore(), 1234u);
}

INSTANTIATE_TEST_SUITE_P(Files, HugePlayerFile,
                         ::testing::Values(HugeFile{"profiles", "00000000.bin", GOptions::kFileSize},
                                           HugeFile{"top_scores", "00009999.bin", GTopScores::kFileSize}),
                         [](const ::testing::TestParamInfo<HugeFile>& info) {
                           return ld_test::CaseName(info.index, info.param.name);
                         });

}  // namespace
