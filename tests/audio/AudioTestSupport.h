#pragma once
// Shared set-up of the audio tests: the sample sounds the builder writes, a
// manual null device, and scrambled tables written on the fly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Scrambler.h"
#include "platform/AudioDevice.h"

inline std::string SampleData() { return std::string(LD_BINARY_DIR) + "/data"; }
inline std::string SampleSound(const char* name) { return SampleData() + "/SOUNDS/" + name + ".ogg"; }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes the text scrambled with the data files' start key.
inline void WriteScrambledTable(const std::string& path, const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), 0xC5);
  WriteBytes(path, bytes);
}

// Runs each test in the sample data folder, so "SOUNDS/..." names resolve.
class AudioDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir_ = cwd;
    ASSERT_EQ(chdir(SampleData().c_str()), 0) << "the sample data set is built with the project";
    device_ = platform::OpenAudioDevice(platform::AudioDeviceKind::NullManual);
  }
  void TearDown() override { ASSERT_EQ(chdir(oldDir_.c_str()), 0); }

  std::string TempPath(const char* name) const {
    return std::string(LD_BINARY_DIR) + "/audio_test_" + std::to_string(getpid()) + "_" + name;
  }

  std::string oldDir_;
  std::unique_ptr<platform::AudioDevice> device_;
};
