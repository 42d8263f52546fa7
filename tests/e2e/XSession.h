#pragma once
// What the end-to-end tests share: a virtual X server (Xvfb), the real program
// started on it with a profile folder of its own, its window found by caption,
// screenshots of it and the pointer moved over it.
// gtest before Xlib: Xlib's macros (None, Bool...) would break gtest's names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef LD_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif
// clang-format on
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/FileUtils.h"
#include "screens/GOptions.h"
#include "screens/GTopScores.h"

namespace e2e {

using Clock = std::chrono::steady_clock;

inline bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Waits for a child to end within the time; -1 when it did not.
// Polls until the check holds: a loaded machine (sanitizers, parallel tests)
// may take a while to draw the next frames.
template <typename Check>
bool Eventually(Check check, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

inline int WaitFor(pid_t pid, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// What comes through the pipe until every writer has closed it, or until the
// limit passes: a program that hangs is seen by its status afterwards.
inline std::string ReadUntilClosed(int fd, std::chrono::seconds limit) {
  std::string said;
  char buffer[512];
  const auto until = Clock::now() + limit;
  pollfd p{fd, POLLIN, 0};
  while (Clock::now() < until) {
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
    if (n > 0) said.append(buffer, static_cast<size_t>(n));
  }
  return said;
}

inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitFor(pid, std::chrono::seconds(5)) == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

class VirtualDisplay {
 public:
  // Starts Xvfb on a free display number with a screen of that size
  // ("WxHxDepth"); false when it cannot start.
  bool Start(const char* screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    // Xvfb writes the display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
      if (poll(&p, 1, 100) > 0) {
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) break;
        if (c == '\n') break;
        number += c;
      }
    }
    close(fds[0]);
    if (number.empty()) return false;
    name_ = ":" + number;
    return true;
  }
  ~VirtualDisplay() { Stop(pid_); }
  // Ends the server, as a crashed or closed X session would.
  void End() {
    Stop(pid_);
    pid_ = -1;
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A window manager (Openbox) on the display, with its configuration and
// caches in a folder of its own: full screen needs one to give the window the
// screen's size.
class WindowManager {
 public:
  static bool Installed() { return OnPath("openbox"); }
  // Starts it and waits until it has taken the display; false when it did not.
  bool Start(const std::string& display) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ld-wm-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    folder_ = pattern;
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      setenv("HOME", folder_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
      setenv("XDG_CACHE_HOME", (folder_ + "/cache").c_str(), 1);
      setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) return false;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const bool up = Eventually(
        [&] {
          Atom type = 0;
          int format = 0;
          unsigned long count = 0, after = 0;
          unsigned char* data = nullptr;
          const bool has = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type,
                                              &format, &count, &after, &data) == Success &&
                           count > 0;
          if (data) XFree(data);
          return has || WaitFor(pid_, std::chrono::seconds(0)) != -1;
        },
        std::chrono::seconds(20));
    XCloseDisplay(d);
    return up && WaitFor(pid_, std::chrono::seconds(0)) == -1;
  }
  ~WindowManager() {
    Stop(pid_);
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }

 private:
  pid_t pid_ = -1;
  std::string folder_;
};

// A window by the bytes of its title, whatever text type the title has (SDL
// gives its message box a locale-encoded title, which XFetchName refuses).
inline Window FindWindowNamed(Display* d, Window w, const char* name) {
  XTextProperty title{};
  if (XGetWMName(d, w, &title) && title.value) {
    const bool match = title.nitems == std::strlen(name) && std::memcmp(title.value, name, title.nitems) == 0;
    XFree(title.value);
    if (match) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = FindWindowNamed(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}


// The sample background: an 800x600 24-bit TGA with rows top-down, blue, green, red.
inline std::vector<uint8_t> ReadBackground() {
  std::ifstream in(LD_DATA_DIR "/800x600/Data0.dat", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t kHeader = 18;
  if (bytes.size() < kHeader + 800u * 600u * 3u) return {};
  return std::vector<uint8_t>(bytes.begin() + kHeader, bytes.begin() + kHeader + 800 * 600 * 3);
}

// A picture of the window's client area.
class Screenshot {
 public:
  Screenshot(Display* d, Window w) : image_(XGetImage(d, w, 0, 0, 800, 600, AllPlanes, ZPixmap)) {}
  ~Screenshot() {
    if (image_) XDestroyImage(image_);
  }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;
  bool Ok() const { return image_ != nullptr; }
  // 1 when the pixel equals the background's.
  int Matches(const std::vector<uint8_t>& bg, int px, int py) const {
    const unsigned long p = XGetPixel(image_, px, py);
    const uint8_t* b = &bg[(static_cast<size_t>(py) * 800 + static_cast<size_t>(px)) * 3];
    return ((p >> 16) & 255) == b[2] && ((p >> 8) & 255) == b[1] && (p & 255) == b[0] ? 1 : 0;
  }
  // The block's pixels, row by row.
  std::vector<unsigned long> Pixels(int left, int top, int w, int h) const {
    std::vector<unsigned long> out;
    for (int py = top; py < top + h; ++py)
      for (int px = left; px < left + w; ++px) out.push_back(XGetPixel(image_, px, py));
    return out;
  }
  // Pixels of the block that differ from the background.
  int Differing(const std::vector<uint8_t>& bg, int left, int top, int w, int h) const {
    int n = 0;
    for (int py = top; py < top + h; ++py)
      for (int px = left; px < left + w; ++px) n += 1 - Matches(bg, px, py);
    return n;
  }

 private:
  XImage* image_;
};

// 1 when the system cursor shows no pixel, 0 when it does, -1 when unknown.
inline int SystemCursorHidden(Display* d) {
#ifdef LD_HAVE_XFIXES
  int event = 0, error = 0;
  if (!XFixesQueryExtension(d, &event, &error)) return -1;
  XFixesCursorImage* cursor = XFixesGetCursorImage(d);
  if (!cursor) return -1;
  int hidden = 1;
  for (int i = 0; i < cursor->width * cursor->height; ++i)
    if ((cursor->pixels[i] >> 24) & 255) hidden = 0;
  XFree(cursor);
  return hidden;
#else
  (void)d;
  return -1;
#endif
}

// Moves the pointer to a point of the window with xdotool, or through Xlib
// when xdotool is not installed.
inline bool MovePointer(const std::string& display, Display* d, Window w, int px, int py) {
  if (OnPath("xdotool")) {
    const std::string cmd = "DISPLAY=" + display + " xdotool mousemove --window " + std::to_string(w) + " " +
                            std::to_string(px) + " " + std::to_string(py);
    return std::system(cmd.c_str()) == 0;
  }
  XWarpPointer(d, 0, w, 0, 0, 0, 0, px, py);
  XFlush(d);
  return true;
}

// A profile folder of the program's own under a fresh data home, with the
// options of an earlier run that chose a window rather than full screen (the
// screenshots are taken of an 800x600 window). Removed with its content.
class DataHome {
 public:
  DataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ld-e2e-home-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    std::filesystem::create_directories(ProfileFolder());
    GOptions options;
    options.GetOptionsState()->fullScreen = 0;
    ok_ = !path_.empty() && options.Save(ProfileFolder().c_str());
  }
  ~DataHome() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  DataHome(const DataHome&) = delete;
  DataHome& operator=(const DataHome&) = delete;
  bool Ok() const { return ok_; }
  const std::string& Path() const { return path_; }
  std::string ProfileFolder() const { return path_ + "/Tarnwhistle/LanternDusk"; }
  // The saved options choose full screen, for the current player too.
  bool ChooseFullScreen() const {
    GOptions options;
    if (!options.Load(ProfileFolder().c_str())) return false;
    options.GetOptionsState()->fullScreen = 1;
    options.GetCurrentPlayerState()->fullScreen = 1;
    return options.Save(ProfileFolder().c_str());
  }
  // The current player of the saved options has reached the level (counted
  // from 0) in each game mode given (0 normal, 1 relaxed, 2 timed) and goes on
  // from it there.
  bool SaveReachedLevel(int level, std::initializer_list<int> modes) const {
    GOptions options;
    GProfile* player = options.Load(ProfileFolder().c_str()) ? options.GetActiveProfile() : nullptr;
    if (!player) return false;
    const int32_t chosen = player->gameMode;
    for (int mode : modes) {
      player->gameMode = mode;
      if (!player->SetCurrentLevel(level) || !player->UpdateReachedLevel(level)) return false;
    }
    player->gameMode = chosen;
    return options.Save(ProfileFolder().c_str());
  }
  // A returning player of that name, current in the saved options: the game
  // starts on the main menu instead of asking a first name.
  bool AddPlayer(const char* name) const {
    GOptions options;
    return options.Load(ProfileFolder().c_str()) && options.AddProfile(WString(name)) &&
           options.SelectProfile(options.GetProfileCount() - 1) && options.Save(ProfileFolder().c_str());
  }

 private:
  std::string path_;
  bool ok_ = false;
};

// Starts the real program on the display with its data folder as the current
// folder and the data home as its XDG_DATA_HOME; the child's pid.
inline pid_t StartGame(const std::string& display, const DataHome& home, const char* arg1 = nullptr,
                       const char* arg2 = nullptr, const std::string& dataDir = LD_DATA_DIR) {
  mkdir(dataDir.c_str(), 0755);
  const pid_t game = fork();
  if (game == 0) {
    if (chdir(dataDir.c_str()) != 0) _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    unsetenv("LD_HEADLESS");
    // The X, GL and D-Bus client libraries keep a few allocations to the
    // end; leaks of our own code are the unit tests' business.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(LD_GAME_PATH, LD_GAME_PATH, arg1, arg2, static_cast<char*>(nullptr));
    _exit(127);
  }
  return game;
}

// The program's viewable window captioned LanternDusk, or 0 when none came
// within a minute or the program ended first.
inline Window WaitForGameWindow(Display* x, pid_t game, XWindowAttributes& attrs) {
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < until) {
    Window w = FindWindowNamed(x, DefaultRootWindow(x), "LanternDusk");
    if (w && XGetWindowAttributes(x, w, &attrs) && attrs.map_state == IsViewable) return w;
    if (WaitFor(game, std::chrono::seconds(0)) != -1) return 0;  // ended early
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

// The close request a window manager sends for the close button; then waits
// for the program to end: its wait status, or -1 when it did not end.
inline int CloseGame(Display* x, Window w, pid_t game) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, w, False, NoEventMask, &ev);
  XFlush(x);
  const int status = WaitFor(game, std::chrono::seconds(60));
  if (status == -1) Stop(game);
  return status;
}

// A block of the window's picture.
struct Block {
  int left, top, width, height;
};

// Runs xdotool with the arguments on the display; true when it succeeded.
inline bool Xdotool(const std::string& display, const std::string& args) {
  const std::string cmd = "DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Differing pixels of two blocks of the same size.
inline int Changed(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.size() != b.size()) return static_cast<int>(a.size() + b.size());
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

// Writes a picture of the whole window as a binary PPM, for a person to look at.
inline bool WritePpm(const std::string& path, const std::vector<unsigned long>& p) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n800 600\n255\n");
  for (unsigned long v : p) {
    const unsigned char rgb[3] = {static_cast<unsigned char>((v >> 16) & 255), static_cast<unsigned char>((v >> 8) & 255),
                                  static_cast<unsigned char>(v & 255)};
    std::fwrite(rgb, 1, 3, f);
  }
  return std::fclose(f) == 0;
}

// A pixel of a picture of the whole window.
inline unsigned long At(const std::vector<unsigned long>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }

// The level's results lie over the board: the panel's plain inside shows one
// colour along a row, at points that fall on different places of the board's
// 40-pixel cells (the board would show them unlike).
inline bool ResultsPanelUp(const std::vector<unsigned long>& p) {
  if (p.size() != 800u * 600u) return false;
  return At(p, 165, 440) == At(p, 222, 440) && At(p, 222, 440) == At(p, 617, 440);
}

// The counting is over: the "Next" button shows on the panel.
inline bool ResultsFinal(const std::vector<unsigned long>& p) {
  return ResultsPanelUp(p) && At(p, 330, 440) != At(p, 222, 440);
}

// Watches the profile folder while the program runs: each time the profile
// file or the top scores are saved, what was written goes through the load
// check, and what the check finds is kept for the test to fail on. Saves go
// through a temporary file renamed over the old one, so a read sees a whole file.
class SaveWatcher {
 public:
  void Start(const std::string& folder) {
    if (thread_.joinable()) return;
    folder_ = folder;
    stop_ = false;
    thread_ = std::thread([this] {
      while (!stop_) {
        Look();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Look();
    });
  }
  // Stops watching; the problems found, one line each.
  std::vector<std::string> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return problems_;
  }
  ~SaveWatcher() { Stop(); }

 private:
  struct Seen {
    ino_t inode = 0;
    timespec time{};
    off_t size = -1;
  };
  template <typename Table>
  void Check(Seen& seen) {
    struct stat st;
    if (::stat(BinFileName(Table::kFileNumber, folder_.c_str()).c_str(), &st) != 0) return;
    if (st.st_ino == seen.inode && st.st_size == seen.size && st.st_mtim.tv_sec == seen.time.tv_sec &&
        st.st_mtim.tv_nsec == seen.time.tv_nsec)
      return;
    seen = Seen{st.st_ino, st.st_mtim, st.st_size};
    std::vector<uint8_t> image(Table::kFileSize);
    std::string problem;
    if (!LoadBinFileC(Table::kFileNumber, image.data(), Table::kFileSize, folder_.c_str()))
      problem = "is not whole";
    else
      problem = Table::CheckImage(image.data());
    if (problem.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back(BinFileName(Table::kFileNumber, nullptr) + " as saved: " + problem);
  }
  void Look() {
    Check<GOptions>(options_);
    Check<GTopScores>(scores_);
  }

  std::string folder_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> problems_;
  Seen options_, scores_;
};

// Where the pointer rests away from every control.
constexpr int kAsideX = 790, kAsideY = 590;

// A test with the real program on a virtual display of its own: SetUp skips
// where no X server can run; Launch starts the program and finds its window;
// the program and the connection end with the test.
class GameOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    if (!display_.Start(screen)) GTEST_SKIP() << "Xvfb cannot start here";
    x = XOpenDisplay(display_.Name().c_str());
    if (!x) GTEST_SKIP() << "cannot connect to Xvfb";
    ASSERT_TRUE(home.Ok());
  }
  void TearDown() override {
    Stop(game);
    if (x) XCloseDisplay(x);
    for (const std::string& problem : saves_.Stop()) ADD_FAILURE() << problem;
  }

  void Launch(const char* arg1 = nullptr, const char* arg2 = nullptr) {
    saves_.Start(home.ProfileFolder());
    game = StartGame(display_.Name(), home, arg1, arg2, dataDir);
    ASSERT_GT(game, 0);
    w = WaitForGameWindow(x, game, attrs);
    ASSERT_NE(w, 0u) << "no viewable window captioned LanternDusk appeared";
    background = ReadBackground();
    ASSERT_EQ(background.size(), 800u * 600u * 3u) << "the sample background picture is missing";
  }

  // Asks the program to close and checks that it ended on its own with status 0.
  void CloseCleanly() {
    const int status = CloseGame(x, w, game);
    game = -1;
    ASSERT_NE(status, -1) << "the program did not end after the close request";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  // Ends the program at once, as a crash or a power cut would: no save at
  // the close.
  void KillGame() {
    if (game > 0 && ::kill(game, SIGKILL) == 0) ::waitpid(game, nullptr, 0);
    game = -1;
  }

  // The backdrop shows as it is on the window's right side, beside the main
  // menu's controls: no pop-up dims the screen.
  bool ShowsBackdropAtTheSide() const {
    Screenshot shot(x, w);
    if (!shot.Ok()) return false;
    int same = 0, samples = 0;
    for (int py = 0; py < 600; py += 37)
      for (int px = 600; px < 800; px += 41, ++samples) same += shot.Matches(background, px, py);
    return same >= samples * 9 / 10;
  }

  // The new-user screen has come up and taken the keyboard: its panel lies
  // flat and unfaded over the backdrop (the logo before it also holds still
  // where the title and OK button go, and drops every key), then the title's
  // and the OK button's blocks settle; their pixels in the out parameters.
  bool NewUserScreenUp(const Block& title, std::vector<unsigned long>& titleShown, const Block& ok,
                       std::vector<unsigned long>& okShown) const {
    const bool panel = Eventually(
        [&] {
          Screenshot shot(x, w);
          if (!shot.Ok()) return false;
          const std::vector<unsigned long> p = shot.Pixels(0, 0, 800, 600);
          const unsigned long inside = At(p, 200, 170);
          for (const auto& [px, py] : {std::pair{600, 170}, {200, 300}, {600, 300}, {220, 220}, {580, 220}})
            if (At(p, px, py) != inside) return false;
          return true;
        },
        std::chrono::seconds(60));
    return panel && Settled(title, titleShown) && Settled(ok, okShown);
  }

  // A first start: waits for the new-user screen (its title, and its OK
  // button drawn disabled: keys sent while the logo shows are lost), types
  // the name, sees it enable OK, and Enter makes the player; true once the
  // screen has gone and the main menu takes input (the pop-up's dimming has
  // left the screen).
  bool EnterFirstName(const char* name) {
    const Block title{200, 150, 200, 20}, ok{280, 320, 80, 24};
    std::vector<unsigned long> titleShown, okShown;
    if (!NewUserScreenUp(title, titleShown, ok, okShown)) return false;
    if (!Xdo(std::string("type --delay 60 ") + name)) return false;
    if (!Eventually([&] { return Changed(Pixels(ok), okShown) > 20; })) return false;
    return Xdo("key Return") && Eventually([&] { return Changed(Pixels(title), titleShown) > 20; }) &&
           Eventually([&] { return ShowsBackdropAtTheSide(); }, std::chrono::seconds(60));
  }

  // The whole window's picture.
  std::vector<unsigned long> Picture() const { return Pixels(Block{0, 0, 800, 600}); }
  // Keeps the window's picture for a person to look at, as
  // "screenshots/<picturePrefix>_NN_<name>.ppm".
  void Keep(const std::string& name) {
    std::filesystem::create_directories(LD_SCREENSHOT_DIR);
    char file[160];
    std::snprintf(file, sizeof file, "/%s_%02d_%s.ppm", picturePrefix.c_str(), kept_++, name.c_str());
    EXPECT_TRUE(WritePpm(std::string(LD_SCREENSHOT_DIR) + file, Picture()));
  }
  // The window holds still for a moment: fades and slides are over.
  bool Still(std::vector<unsigned long>& now) const {
    const std::vector<unsigned long> first = Picture();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    now = Picture();
    return !now.empty() && e2e::Changed(first, now) < 800 * 600 / 50;
  }
  // The move and the click go in one xdotool run, on one connection, so the
  // click never overtakes the move.
  bool ClickAt(int px, int py) const {
    return Xdo("mousemove --window " + std::to_string(w) + " " + std::to_string(px) + " " + std::to_string(py) +
               " click 1");
  }
  // Clicks, then waits for the next screen: the window has changed and holds still.
  bool ClickToNextScreen(int px, int py, const std::string& name) {
    const std::vector<unsigned long> before = Picture();
    if (!ClickAt(px, py)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    MoveTo(kAsideX, kAsideY);
    std::vector<unsigned long> now;
    const bool came = Eventually([&] { return Still(now) && e2e::Changed(before, now) > 800 * 600 / 100; },
                                 std::chrono::seconds(60));
    Keep(name);
    return came;
  }
  // The program with the pointer off its controls and the keyboard on its window.
  void Start() {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(MoveTo(kAsideX, kAsideY));
    Xdo("windowfocus --sync " + std::to_string(w));
  }

  const std::string& DisplayName() const { return display_.Name(); }
  // Takes the X server away from under the program; the test's own
  // connection is closed first, as Xlib would end the test on its loss.
  void EndDisplay() {
    if (x) XCloseDisplay(x);
    x = nullptr;
    display_.End();
  }
  bool Xdo(const std::string& args) const { return Xdotool(display_.Name(), args); }
  bool MoveTo(int px, int py) const { return MovePointer(display_.Name(), x, w, px, py); }

  std::vector<unsigned long> Pixels(const Block& b) const {
    Screenshot shot(x, w);
    return shot.Ok() ? shot.Pixels(b.left, b.top, b.width, b.height) : std::vector<unsigned long>();
  }
  int DiffersFromBackground(const Block& b) const {
    Screenshot shot(x, w);
    return shot.Ok() ? shot.Differing(background, b.left, b.top, b.width, b.height) : 0;
  }
  // The block shows something other than the background and holds still for
  // a moment (fades and slides have ended); its pixels in out.
  bool Settled(const Block& b, std::vector<unsigned long>& out) const {
    return Eventually(
        [&] {
          const std::vector<unsigned long> first = Pixels(b);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          out = Pixels(b);
          return !out.empty() && out == first && DiffersFromBackground(b) > 20;
        },
        std::chrono::seconds(60));
  }

  DataHome home;
  // The virtual screen's size and depth, set before SetUp.
  const char* screen = "1024x768x24";
  // The folder the program runs in: the sample data, or a test's own copy.
  std::string dataDir = LD_DATA_DIR;
  std::string picturePrefix = "screen";
  Display* x = nullptr;
  pid_t game = -1;
  Window w = 0;
  XWindowAttributes attrs{};
  std::vector<uint8_t> background;

 private:
  VirtualDisplay display_;
  SaveWatcher saves_;
  int kept_ = 0;
};

}  // namespace e2e
