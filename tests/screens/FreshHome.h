#pragma once
// Each test starts the game over the sample data with a per-user data folder
// of its own, so that no player's profile, log or top scores are read or
// written, and the headless back end starts afresh.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/Headless.h"

class FreshHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process and test; a parameterised test's name holds slashes.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::to_string(getpid()) + "_" + test->test_suite_name() + "_" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    home_ = std::filesystem::temp_directory_path() / ("ld_home_" + name);
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
    platform::headless::Reset();
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(home_);
  }
  // Where the game keeps the players' profiles and its log.
  std::filesystem::path ProfileFolder() const { return home_ / "Tarnwhistle" / "LanternDusk"; }

  std::filesystem::path home_;
};
