// The real program with the SDL back end under a virtual X server (Xvfb), left
// alone at the main menu (the new-user screen over it, its caret blinking): the
// process's own processor time over a stretch of wall time, as a share of one
// core. Goal: at most 3 %. Pin it with taskset -c N (the game and Xvfb inherit
// the core). Options: --seconds=S (10), --runs=N (3, the median is the figure),
// --settle=S (6: start-up and the logo's way to the menu).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/XSession.h"

namespace {

// User plus system time from a /proc stat file, in seconds.
double StatCpuSeconds(const std::string& statPath) {
  std::ifstream in(statPath);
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

// The whole process (all its threads).
double CpuSeconds(pid_t pid) { return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

// The main thread alone: the one that runs the loop, its 1 ms waits and the frames.
double MainThreadCpuSeconds(pid_t pid) {
  return StatCpuSeconds("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
}

// What the loop's bare 1 ms wait costs on this core with nothing else to do:
// the floor under the main thread's figure, since the wait stays.
double BareWaitShare(int seconds) {
  timespec c0{}, c1{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
  const auto t0 = e2e::Clock::now();
  const auto until = t0 + std::chrono::seconds(seconds);
  while (e2e::Clock::now() < until) poll(nullptr, 0, 1);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
  const double cpu = static_cast<double>(c1.tv_sec - c0.tv_sec) + 1e-9 * static_cast<double>(c1.tv_nsec - c0.tv_nsec);
  return 100.0 * cpu / std::chrono::duration<double>(e2e::Clock::now() - t0).count();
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
  if (!e2e::OnPath("Xvfb")) {
    std::printf("idle bench skipped: Xvfb is not installed\n");
    return 0;
  }
  e2e::VirtualDisplay display;
  if (!display.Start()) {
    std::printf("idle bench skipped: Xvfb cannot start here\n");
    return 0;
  }
  Display* x = XOpenDisplay(display.Name().c_str());
  if (!x) {
    std::printf("idle bench skipped: cannot connect to Xvfb\n");
    return 0;
  }
  // A data home of its own (no player's profile is touched), with the options
  // of an earlier run that chose a window.
  e2e::DataHome home;
  if (!home.Ok()) return 1;
  pid_t game = e2e::StartGame(display.Name(), home);
  int result = 0;
  XWindowAttributes attrs{};
  if (game <= 0 || !e2e::WaitForGameWindow(x, game, attrs)) {
    std::printf("idle bench failed: no window appeared\n");
    result = 1;
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(settle));
    std::vector<double> shares, mainShares;
    for (int r = 0; r < runs; ++r) {
      const auto t0 = e2e::Clock::now();
      const double c0 = CpuSeconds(game), m0 = MainThreadCpuSeconds(game);
      std::this_thread::sleep_for(std::chrono::seconds(seconds));
      const double c1 = CpuSeconds(game), m1 = MainThreadCpuSeconds(game);
      const double wall = std::chrono::duration<double>(e2e::Clock::now() - t0).count();
      if (c0 < 0 || c1 < 0 || m0 < 0 || m1 < 0) {
        result = 1;
        break;
      }
      shares.push_back(100.0 * (c1 - c0) / wall);
      mainShares.push_back(100.0 * (m1 - m0) / wall);
      std::printf("run %d: %.2f s of processor time in %.2f s: %.2f %% of one core (main thread %.2f %%)\n", r + 1,
                  c1 - c0, wall, shares.back(), mainShares.back());
    }
    e2e::Stop(game);
    game = -1;
    if (!shares.empty()) {
      std::sort(shares.begin(), shares.end());
      std::sort(mainShares.begin(), mainShares.end());
      const double median = shares[shares.size() / 2], mainMedian = mainShares[mainShares.size() / 2];
      // Measured after the game has gone, so that both have the core alone.
      std::vector<double> waits;
      for (int r = 0; r < runs; ++r) waits.push_back(BareWaitShare(std::min(seconds, 5)));
      std::sort(waits.begin(), waits.end());
      const double wait = waits[waits.size() / 2];
      std::printf("the bare 1 ms wait alone on this core: %.2f %% of one core\n", wait);
      std::printf("main thread above the bare wait (frames, input, presents): %+.2f %% of one core\n",
                  mainMedian - wait);
      std::printf("idle at the main menu: %.2f %% of one core (median of %zu runs of %d s; goal <= 3 %%) %s\n",
                  median, shares.size(), seconds, median <= 3.0 ? "ok" : "MISSED");
    }
  }
  e2e::Stop(game);
  XCloseDisplay(x);
  return result;
}
