#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/TempDir.h"
#include "tests/engine/PictureFixture.h"

namespace fs = std::filesystem;

// The builder writes the same bytes on every run.
TEST(SampleData, BuilderIsDeterministic) {
  const fs::path built = fs::path(LD_BINARY_DIR) / "data";
  TempDir scratch;  // private folder: several builds may run this test at once
  const fs::path again = fs::path(scratch.Path()) / "again";
  const std::string command = std::string(LD_BINARY_DIR) + "/tools/ld_sample_builder " + again.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  int files = 0;
  // Every file of the fresh run equals the one the build wrote (the build's folder
  // may hold more: logs and saves of programs run there).
  for (const auto& e : fs::recursive_directory_iterator(again)) {
    if (!e.is_regular_file()) continue;
    const fs::path twin = built / fs::relative(e.path(), again);
    ASSERT_TRUE(fs::exists(twin)) << twin;
    EXPECT_EQ(picturetest::ReadAll(e.path().string()), picturetest::ReadAll(twin.string())) << twin;
    ++files;
  }
  EXPECT_GT(files, 10);
}
