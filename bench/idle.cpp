// The real program with the SDL back end under a virtual X server (Xvfb), left
// alone at the main menu (the new-user screen over it, its caret blinking): the
// process's own processor time over a stretch of wall time, as a share of one
// core. Goal: at most 3 %. Pin it with taskset -c N (the game and Xvfb inherit
// the core). Options: --seconds=S (10), --runs=N (3, the median is the figure),
// --settle=S (6: start-up and the logo's way to the menu).
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/VirtualDisplay.h"

namespace {

// User plus system time of the process (all its threads), in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // Fields after the parenthesised name; utime and stime are fields 14 and 15.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int Option(int argc, char** argv, const char* name, int fallback) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind(prefix, 0) == 0) return std::atoi(argv[i] + prefix.size());
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = std::max(1, Option(argc, argv, "seconds", 10));
  const int runs = std::max(1, Option(argc, argv, "runs", 3));
  const int settle = std::max(0, Option(argc, argv, "settle", 6));
  if (!xvfb::OnPath("Xvfb")) {
    std::printf("idle bench skipped: Xvfb is not installed\n");
    return 0;
  }
  xvfb::VirtualDisplay display;
  if (!display.Start()) {
    std::printf("idle bench skipped: Xvfb cannot start here\n");
    return 0;
  }
  Display* x = XOpenDisplay(display.Name().c_str());
  if (!x) {
    std::printf("idle bench skipped: cannot connect to Xvfb\n");
    return 0;
  }
  // A home of its own, so no player's profile or log is touched.
  char home[] = "/tmp/ld_idle_XXXXXX";
  if (!mkdtemp(home)) return 1;
  mkdir(LD_DATA_DIR, 0755);
  const pid_t game = fork();
  if (game == 0) {
    if (chdir(LD_DATA_DIR) != 0) _exit(126);
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("HOME", home, 1);
    setenv("XDG_DATA_HOME", home, 1);
    unsetenv("LD_HEADLESS");
    execl(LD_GAME_PATH, LD_GAME_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  int result = 0;
  Window w = 0;
  const auto until = xvfb::Clock::now() + std::chrono::seconds(60);
  while (xvfb::Clock::now() < until && !w) {
    XWindowAttributes attrs{};
    w = xvfb::FindWindowNamed(x, DefaultRootWindow(x), "LanternDusk");
    if (w && !(XGetWindowAttributes(x, w, &attrs) && attrs.map_state == IsViewable)) w = 0;
    if (xvfb::WaitFor(game, std::chrono::seconds(0)) != -1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!w) {
    std::printf("idle bench failed: no window appeared\n");
    result = 1;
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(settle));
    std::vector<double> shares;
    for (int r = 0; r < runs; ++r) {
      const auto t0 = xvfb::Clock::now();
      const double c0 = CpuSeconds(game);
      std::this_thread::sleep_for(std::chrono::seconds(seconds));
      const double c1 = CpuSeconds(game);
      const double wall = std::chrono::duration<double>(xvfb::Clock::now() - t0).count();
      if (c0 < 0 || c1 < 0) {
        result = 1;
        break;
      }
      shares.push_back(100.0 * (c1 - c0) / wall);
      std::printf("run %d: %.2f s of processor time in %.2f s: %.2f %% of one core\n", r + 1, c1 - c0, wall,
                  shares.back());
    }
    if (!shares.empty()) {
      std::sort(shares.begin(), shares.end());
      const double median = shares[shares.size() / 2];
      std::printf("idle at the main menu: %.2f %% of one core (median of %zu runs of %d s; goal <= 3 %%) %s\n",
                  median, shares.size(), seconds, median <= 3.0 ? "ok" : "MISSED");
    }
  }
  xvfb::Stop(game);
  XCloseDisplay(x);
  std::filesystem::remove_all(home);
  return result;
}
