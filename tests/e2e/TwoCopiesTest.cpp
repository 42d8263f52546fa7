// Two copies of the real program on one profile folder, on the headless back
// end: the second tells the player that the game is already running and ends,
// leaving the first one's profiles and log alone; once the first is gone, a
// new copy plays again.
#include <sys/file.h>

#include "XSession.h"

namespace {

using namespace e2e;

// Starts the program over the data folder home: headless, or with the SDL
// back end on the X display when one is named. Its standard error (where the
// headless back end writes each message box) goes to the file.
pid_t StartCopy(const std::string& dataHome, const std::string& errors, const std::string& display = "") {
  mkdir(LD_DATA_DIR, 0755);
  const pid_t game = fork();
  if (game == 0) {
    if (chdir(LD_DATA_DIR) != 0) _exit(126);
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0) _exit(125);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    if (display.empty()) {
      setenv("LD_HEADLESS", "1", 1);
    } else {
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("LD_HEADLESS");
    }
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(LD_GAME_PATH, LD_GAME_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  return game;
}

// A copy of the program that ends with the test however the test ends: a
// failed assertion must not leave a game running.
class Copy {
 public:
  explicit Copy(pid_t pid) : pid_(pid) {}
  ~Copy() { End(); }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;
  operator pid_t() const { return pid_; }
  void End() {
    Stop(pid_);
    Reaped();
  }
  // Its wait status has been taken: the number may belong to another process now.
  void Reaped() { pid_ = -1; }

 private:
  pid_t pid_;
};

pid_t StartHeadless(const DataHome& home, const std::string& errors) { return StartCopy(home.Path(), errors); }

// Whether some process holds the profile folder's lock.
bool FolderIsHeld(const DataHome& home) {
  const int fd = open((home.ProfileFolder() + "/LanternDusk.lock").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

int ThreadsOf(pid_t pid) {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/task", error), end;
       !error && it != end; it.increment(error))
    ++count;
  return count;
}

TEST(TwoCopies, TheSecondCopyOnOneProfileFolderSaysTheGameRunsAndEnds) {
  DataHome home;
  ASSERT_TRUE(home.Ok());
  const std::string log = home.ProfileFolder() + "/LanternDusk.html";
  Copy first(StartHeadless(home, home.Path() + "/first.err"));
  ASSERT_GT(first, 0);
  ASSERT_TRUE(Eventually([&] { return !ReadFile(log).empty(); }, std::chrono::seconds(60)))
      << "the first copy did not start";
  const std::string firstLog = ReadFile(log);

  Copy second(StartHeadless(home, home.Path() + "/second.err"));
  const int status = WaitFor(second, std::chrono::seconds(60));
  if (status == -1) second.End();
  second.Reaped();
  ASSERT_NE(status, -1) << "the second copy plays on";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), 0);
  const std::string told = ReadFile(home.Path() + "/second.err");
  EXPECT_NE(told.find("already running"), std::string::npos) << told;
  EXPECT_NE(told.find(home.ProfileFolder()), std::string::npos) << told;

  // The first copy plays on with its log as it wrote it.
  EXPECT_TRUE(Running(first));
  EXPECT_EQ(ReadFile(log).compare(0, firstLog.size(), firstLog), 0) << "the first copy's log was written over";

  // The system lets go of the lock of a copy that died: the next one plays.
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  first.Reaped();
  EXPECT_FALSE(FolderIsHeld(home));
  Copy third(StartHeadless(home, home.Path() + "/third.err"));
  EXPECT_TRUE(Eventually([&] { return FolderIsHeld(home) || !Running(third); }, std::chrono::seconds(60)));
  EXPECT_TRUE(Running(third)) << ReadFile(home.Path() + "/third.err");
}

// Player data deep down a long folder path: the second copy's message names
// the folder, and its box still fits the 1024-pixel screen, its first line
// inside it, its text broken into lines.
TEST(TwoCopies, TheMessageOfALongProfileFolderFitsTheScreen) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay display;
  if (!display.Start()) GTEST_SKIP() << "Xvfb cannot start here";
  Display* x = XOpenDisplay(display.Name().c_str());
  if (!x) GTEST_SKIP() << "cannot connect to Xvfb";
  DataHome home;
  ASSERT_TRUE(home.Ok());
  std::string deep = home.Path();
  for (int i = 0; i < 4; ++i) deep += "/the-lamplighters-saved-evenings-by-the-river-" + std::to_string(i);
  std::filesystem::create_directories(deep);
  const std::string folder = deep + "/Tarnwhistle/LanternDusk";
  Copy first(StartCopy(deep, home.Path() + "/first.err"));
  ASSERT_GT(first, 0);
  ASSERT_TRUE(Eventually([&] { return !ReadFile(folder + "/LanternDusk.html").empty(); }, std::chrono::seconds(60)))
      << "the first copy did not start";

  Copy second(StartCopy(deep, home.Path() + "/second.err", display.Name()));
  ASSERT_GT(second, 0);
  Window box = 0;
  XWindowAttributes attrs{};
  const bool shown = Eventually(
      [&] {
        box = FindWindowNamed(x, DefaultRootWindow(x), "Alert");
        return box && XGetWindowAttributes(x, box, &attrs) && attrs.map_state == IsViewable;
      },
      std::chrono::seconds(60));
  if (!shown) {
    second.End();
    first.End();
    XCloseDisplay(x);
    FAIL() << "no message box came: " << ReadFile(home.Path() + "/second.err");
  }
  // The box forks to show itself, which is only safe with no other thread
  // running (a thread inside the allocator at the fork left the box hanging).
  EXPECT_EQ(ThreadsOf(second), 1) << "the second copy started more than its main thread";
  // Where the box stands on the screen, once it has been laid out.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int left = 0, top = 0;
  Window child = 0;
  XGetWindowAttributes(x, box, &attrs);
  XTranslateCoordinates(x, box, DefaultRootWindow(x), 0, 0, &left, &top, &child);
  const int screenWidth = DisplayWidth(x, DefaultScreen(x)), screenHeight = DisplayHeight(x, DefaultScreen(x));
  // The screen as the player saw it, for a person to look at.
  if (XImage* shot = XGetImage(x, DefaultRootWindow(x), 0, 0, screenWidth, screenHeight, AllPlanes, ZPixmap)) {
    std::filesystem::create_directories(LD_SCREENSHOT_DIR);
    if (FILE* f = std::fopen(LD_SCREENSHOT_DIR "/long_folder_message.ppm", "wb")) {
      std::fprintf(f, "P6\n%d %d\n255\n", screenWidth, screenHeight);
      for (int py = 0; py < screenHeight; ++py)
        for (int px = 0; px < screenWidth; ++px) {
          const unsigned long p = XGetPixel(shot, px, py);
          const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                        static_cast<unsigned char>(p)};
          std::fwrite(rgb, 1, 3, f);
        }
      std::fclose(f);
    }
    XDestroyImage(shot);
  }
  second.End();
  first.End();
  XCloseDisplay(x);
  EXPECT_GE(left, 0);
  EXPECT_GE(top, 0);
  EXPECT_LE(left + attrs.width, screenWidth) << "the box is " << attrs.width << " pixels wide";
  EXPECT_LE(top + attrs.height, screenHeight) << "the box is " << attrs.height << " pixels high";
}

}  // namespace
