// Presenting a frame through the platform layer with the SDL back end, on a
// virtual X server of 1920x1080 with a window manager: 1, 10 or 30 bands of
// 64x32 pixels, or the whole 800x600 picture, in a window and in full screen
// (the picture scaled to 1440x1080 between black borders). Prints both side by
// side. Goal: full screen costs at most 6 times the window in every case.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/e2e/XSession.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kBandW = 64, kBandH = 32;
constexpr const char* kCaption = "LanternDusk present bench";

Display* g_x = nullptr;
std::vector<uint8_t> g_picture;

void TakeEvents() {
  platform::Event e;
  while (platform::PollEvent(e)) {
  }
}

// Switches the window to the mode and lets it settle: true once the X window
// has the size the mode gives it.
bool Enter(bool fullScreen) {
  if (platform::IsFullScreen() != fullScreen) platform::SetFullScreen(fullScreen);
  const int wantW = fullScreen ? DisplayWidth(g_x, 0) : kWidth, wantH = fullScreen ? DisplayHeight(g_x, 0) : kHeight;
  return e2e::Eventually(
      [&] {
        for (int i = 0; i < 20; ++i) {
          platform::WaitEvent(5);
          TakeEvents();
        }
        const Window w = e2e::FindWindowNamed(g_x, DefaultRootWindow(g_x), kCaption);
        XWindowAttributes a{};
        return w && XGetWindowAttributes(g_x, w, &a) && a.width == wantW && a.height == wantH;
      },
      std::chrono::seconds(10));
}

void PresentFrame(benchmark::State& state, bool fullScreen, int bands) {
  if (!Enter(fullScreen)) {
    state.SkipWithError("the window did not take the mode's size");
    return;
  }
  // The whole picture once, as after a change of mode.
  platform::Present(g_picture.data(), kWidth * 3, 0, 0, kWidth - 1, kHeight - 1);
  for (auto _ : state) {
    if (bands == 0) {
      platform::Present(g_picture.data(), kWidth * 3, 0, 0, kWidth - 1, kHeight - 1);
    } else {
      for (int i = 0; i < bands; ++i) {
        // Spread over the picture, as sprites and buttons are.
        const int left = (i * 97) % (kWidth - kBandW), top = (i * 61) % (kHeight - kBandH);
        platform::Present(g_picture.data(), kWidth * 3, left, top, left + kBandW - 1, top + kBandH - 1);
      }
    }
    TakeEvents();
  }
}

// Keeps each run's time per frame, for the table after the usual report.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (!r.error_occurred) ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ms;
};

const char* const kCases[] = {"1 band", "10 bands", "30 bands", "whole picture"};
const int kBands[] = {1, 10, 30, 0};

}  // namespace

int main(int argc, char** argv) {
  if (!e2e::OnPath("Xvfb") || !e2e::WindowManager::Installed()) {
    std::printf("full-screen bench skipped: needs Xvfb and openbox\n");
    return 0;
  }
  e2e::VirtualDisplay display;
  if (!display.Start("1920x1080x24")) {
    std::printf("full-screen bench skipped: Xvfb cannot start here\n");
    return 0;
  }
  e2e::WindowManager wm;
  if (!wm.Start(display.Name())) {
    std::printf("full-screen bench failed: the window manager did not start\n");
    return 1;
  }
  g_x = XOpenDisplay(display.Name().c_str());
  if (!g_x) return 1;
  setenv("DISPLAY", display.Name().c_str(), 1);
  platform::SelectBackend(platform::BackendKind::Sdl);
  if (platform::CreateWindow(kCaption, kWidth, kHeight) != platform::CreateResult::Ok) {
    std::printf("full-screen bench failed: no window\n");
    return 1;
  }
  platform::ShowWindow();
  // A picture with detail everywhere, so the filter has work to do.
  g_picture.resize(static_cast<size_t>(kWidth) * kHeight * 3);
  for (size_t i = 0; i < g_picture.size(); ++i) g_picture[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);

  for (bool full : {false, true}) {
    for (int c = 0; c < 4; ++c) {
      const std::string name = std::string(full ? "full screen/" : "window/") + kCases[c];
      const int bands = kBands[c];
      benchmark::RegisterBenchmark(name.c_str(), [full, bands](benchmark::State& s) { PresentFrame(s, full, bands); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(0.5);
    }
  }
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-14s %10s %12s %7s\n", "per frame", "window", "full screen", "ratio");
  bool met = true;
  for (int c = 0; c < 4; ++c) {
    const auto w = reporter.ms.find(std::string("window/") + kCases[c]);
    const auto f = reporter.ms.find(std::string("full screen/") + kCases[c]);
    if (w == reporter.ms.end() || f == reporter.ms.end()) continue;
    const double ratio = f->second / w->second;
    met = met && ratio <= 6.0;
    std::printf("%-14s %7.3f ms %9.3f ms %6.1fx\n", kCases[c], w->second, f->second, ratio);
  }
  std::printf("goal: full screen at most 6x the window: %s\n", met ? "met" : "MISSED");
  // SDL lets go of the display before the server goes away.
  platform::SelectBackend(platform::BackendKind::Headless);
  XCloseDisplay(g_x);
  return met ? 0 : 1;
}
