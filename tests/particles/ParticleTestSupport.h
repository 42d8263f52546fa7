#pragma once
// Helpers of the particle tests: a picture store from the builder's folder with
// a few pictures of the test's own, effect files written scrambled into a
// private folder that becomes the current folder, and caught alerts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/Scrambler.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "platform/Headless.h"

namespace particletest {

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Reset();
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    temp = std::filesystem::temp_directory_path() /
           (std::string("ld_particles_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(temp);
    std::filesystem::create_directories(temp / "800x600" / "PARTICLES");
    store = std::make_unique<OGraphicsResources>();
    store->Init((std::string(LD_BINARY_DIR) + "/data/800x600").c_str(), 8, 64);
    oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(temp);
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd);
    SetAlertHook(nullptr);
    store.reset();
    std::filesystem::remove_all(temp);
  }

  // A run-time picture of the store with that name; its global index.
  int AddPicture(const char* name, int w, int h, uint8_t kind) {
    const uint16_t slot = store->GetSlotTable()->AddBitmap(w, h, 0, kind, nullptr, nullptr, -1);
    EXPECT_NE(slot, 65535);
    OBitmap* b = store->GetSlotTable()->GetSlot(slot);
    b->SetName(name);
    return store->GetStoredCount() + slot;
  }

  static std::vector<uint8_t> Scrambled(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ScrambleBytes(bytes.data(), nullptr, bytes.size(), 0xC5);
    return bytes;
  }
  // Writes "800x600/PARTICLES/ptclfx_<n>.prt" and returns its relative name.
  std::string WriteEffect(int n, const std::string& text) {
    const std::string name = "800x600/PARTICLES/ptclfx_" + std::to_string(n) + ".prt";
    const std::vector<uint8_t> bytes = Scrambled(text);
    std::ofstream out(temp / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return name;
  }

  std::vector<std::string> alerts;
  std::filesystem::path temp;
  std::filesystem::path oldCwd;
  std::unique_ptr<OGraphicsResources> store;
};

}  // namespace particletest
