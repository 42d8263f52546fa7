#pragma once
// The sample-data builder's picture folder as a fixture, with helpers to make
// damaged copies and to watch alerts and exits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "platform/Headless.h"

namespace picturetest {

inline std::string BuilderFolder() { return std::string(LD_BINARY_DIR) + "/data/800x600"; }

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Catches alerts and exits for the life of a test.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Reset();
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    SetExitHook([this](int code) { exits.push_back(code); });
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    temp = std::filesystem::temp_directory_path() /
           (std::string("ld_pictures_") + info->test_suite_name() + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(temp);
    std::filesystem::create_directories(temp);
  }
  void TearDown() override {
    SetAlertHook(nullptr);
    SetExitHook(nullptr);
    std::filesystem::remove_all(temp);
  }
  // A copy of the builder's folder (with its GAME subfolder) to damage.
  std::string CopyOfBuilderFolder() {
    const std::filesystem::path to = temp / "800x600";
    std::filesystem::copy(BuilderFolder(), to, std::filesystem::copy_options::recursive);
    return to.string();
  }

  std::vector<std::string> alerts;
  std::vector<int> exits;
  std::filesystem::path temp;
};

}  // namespace picturetest
