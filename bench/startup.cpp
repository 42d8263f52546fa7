// Start-up on the headless back end, over the sample data: from the start of
// the program to the first frame presented with the main menu open, as wall
// time (the virtual clock lets the logo's timed waits pass at once, so this is
// the work itself) and as the virtual clock's reading, with the peak resident
// memory. Each run is a fresh process; --runs=N (5) gives medians.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/GDialog.h"
#include "platform/Headless.h"
#include "screens/GWindow.h"

namespace hl = platform::headless;

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
  double wallMs = -1;
  uint32_t virtualMs = 0;
};

// The game's window, watching for the main menu's first presented frame.
class Probe : public GWindow {
 public:
  Clock::time_point start;
  Result result;

  void OnFrame(uint32_t elapsedMs) override {
    hl::ClearPresented();
    GWindow::OnFrame(elapsedMs);
    if (result.wallMs < 0 && FindDialog("MainMenu") && !hl::PresentedRects().empty()) {
      result.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      result.virtualMs = hl::NowMs();
      hl::PushEvent(hl::SimpleEvent(platform::EventType::CloseRequest));
    }
  }
};

// One start-up in this process; writes "wall virtual" to the pipe.
int RunOnce(int out) {
  const auto start = Clock::now();
  char home[] = "/tmp/ld_startup_XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  setenv("XDG_DATA_HOME", home, 1);
  if (chdir(LD_DATA_DIR) != 0) return 1;
  hl::Reset();
  Result r;
  {
    Probe window;
    window.start = start;
    if (window.Create("LanternDusk", "LanternDusk", 800, 600, 0) == 1) {
      window.Show();
      // Never more than a minute of virtual time, should the menu not come.
      hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), 60000);
      window.Run();
      r = window.result;
    }
  }
  std::filesystem::remove_all(home);
  const std::string line = std::to_string(r.wallMs) + " " + std::to_string(r.virtualMs) + "\n";
  return write(out, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  }
  setenv("LD_HEADLESS", "1", 1);
  std::vector<double> walls, rss;
  uint32_t virtualMs = 0;
  for (int i = 0; i < runs; ++i) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      _exit(RunOnce(fds[1]));
    }
    close(fds[1]);
    char buf[128] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    double wall = -1;
    unsigned v = 0;
    if (n <= 0 || std::sscanf(buf, "%lf %u", &wall, &v) != 2 || wall < 0 || !WIFEXITED(status)) {
      std::printf("run %d: the main menu was not presented\n", i + 1);
      return 1;
    }
    virtualMs = v;
    walls.push_back(wall);
    rss.push_back(static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("run %d: %.1f ms wall, %u ms virtual, peak resident %.1f MiB\n", i + 1, wall, v, rss.back());
  }
  std::sort(walls.begin(), walls.end());
  std::sort(rss.begin(), rss.end());
  std::printf("start-up to the main menu's first presented frame: %.1f ms wall (median of %d), %u ms on the "
              "virtual clock; peak resident memory %.1f MiB (median)\n",
              walls[walls.size() / 2], runs, virtualMs, rss[rss.size() / 2]);
  return 0;
}
