// The tracker player over libopenmpt with the sample module.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/TrackerPlayer.h"

namespace {

// LD_BINARY_DIR is a compile-time string, so the module is found in the build tree whatever the
// working directory.
std::string SampleModule() { return std::string(LD_BINARY_DIR) + "/data/MUSIC/dusk.skm"; }

// Counts only the ended event and ignores every other code; the test reads ends to stop its render
// loop.
struct EndCounter : platform::TrackerEventHandler {
  void OnTrackerEvent(int code, intptr_t) override {
    if (code == platform::kTrackerEventEnded) ++ends;
  }
  int ends = 0;
};

// Sums squares in double, so the result is 0 only when every sample is exactly zero; {0.5f, -0.5f}
// gives 0.5.
double Energy(const std::vector<float>& v) {
  double e = 0;
  for (float f : v) e += static_cast<double>(f) * f;
  return e;
}

}  // namespace

TEST(TrackerPlayerTest, RendersTheModuleUntilItEnds) {
  auto p = platform::CreateTrackerPlayer();
  ASSERT_NE(p, nullptr);
  // These settings must be refused, and the default settings then accepted.
  EXPECT_NE(p->Init(platform::TrackerSettings{4, 0, 1000, 0}), 0);
  ASSERT_EQ(p->Init(platform::TrackerSettings{}), 0);
  EXPECT_EQ(p->LoadSong("/nonexistent.skm"), 0u);
  EXPECT_EQ(p->LoadSong(nullptr), 0u);
  const char junk[] = "not a module at all";
  EXPECT_EQ(p->LoadSongFromMemory(junk, sizeof junk), 0u);
  const platform::TrackerSong song = p->LoadSong(SampleModule().c_str());
  ASSERT_NE(song, 0u);
  EndCounter ends;
  p->SetEventHandler(&ends);
  p->SelectSong(song);
  std::vector<float> block(4096);
  p->Render(block.data(), 2048);
  EXPECT_EQ(Energy(block), 0.0);  // selected but not started
  p->SetStartValue(0);
  p->Command(platform::kTrackerCommandStart);
  double total = 0;
  int blocks = 0;
  // The 2000-block cap keeps the test from hanging if the ended event never comes.
  while (ends.ends == 0 && blocks < 2000) {
    p->Render(block.data(), 2048);
    total += Energy(block);
    // An ASSERT here stops the test at the first sample beyond ±1.5.
    for (float f : block) ASSERT_LE(std::fabs(f), 1.5f);
    ++blocks;
  }
  EXPECT_GT(total, 1.0);
  EXPECT_EQ(ends.ends, 1);
  EXPECT_GT(blocks, 100);  // two patterns at speed 5: several seconds
  p->Render(block.data(), 2048);
  EXPECT_EQ(Energy(block), 0.0);
  EXPECT_EQ(ends.ends, 1);  // told once
  // Starting at order 1 ends sooner; out-of-range orders start at 0.
  p->SetStartValue(1);
  p->Command(platform::kTrackerCommandStart);
  int later = 0;
  while (ends.ends == 1 && later < 2000) {
    p->Render(block.data(), 2048);
    ++later;
  }
  // The run from order 1 must finish in fewer blocks than the full run counted.
  EXPECT_LT(later, blocks);
  p->FreeSong(song);
  // Once the selected song is freed, rendering must give silence.
  p->Render(block.data(), 2048);
  EXPECT_EQ(Energy(block), 0.0);
}
