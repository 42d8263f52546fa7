// The test main's promise: every test process has its own home, data, config
// and temporary folders, and a death test's child cannot take them away.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

TEST(TestFolders, HomeDataConfigAndTemporaryAreThisProcesssOwn) {
  const std::string home = Env("HOME");
  ASSERT_FALSE(home.empty());
  const fs::path root = fs::path(home).parent_path();
  EXPECT_EQ(root.filename().string().rfind("ld-test-process-", 0), 0u) << root;
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMPDIR"}) {
    const std::string path = Env(name);
    EXPECT_EQ(path.rfind(root.string() + "/", 0), 0u) << name << " = " << path;
    EXPECT_TRUE(fs::is_directory(path)) << name << " = " << path;
  }
  EXPECT_EQ(fs::temp_directory_path().string(), Env("TMPDIR"));
}

TEST(TestFoldersDeathTest, AChildLeavingByExitLeavesTheFoldersInPlace) {
  const std::string temp = Env("TMPDIR");
  const std::string home = Env("HOME");
  EXPECT_EXIT(std::exit(3), ::testing::ExitedWithCode(3), "");
  EXPECT_TRUE(fs::is_directory(temp));
  EXPECT_TRUE(fs::is_directory(home));
}

}  // namespace
