// Runs the real program under Xvfb, finds its window, asks it to close as the
// window manager's close button would, and checks that it ends cleanly.
// Before Xlib, whose macros (Expose, None) would clash with its names.
#include "platform/Platform.h"

#include "XSession.h"

#include <sys/socket.h>

namespace {

using namespace e2e;
using EndToEnd = GameOnX;

TEST_F(EndToEnd, WindowShowsTheBackgroundWithACursorFollowingTheMouseAndClosesCleanly) {
  // A returning player: the main menu stands on top. On a first start the
  // new-user screen opens over it as a pop-up and dims everything behind it.
  ASSERT_TRUE(home.AddPlayer("Ann"));
  ASSERT_NO_FATAL_FAILURE(Launch());
  EXPECT_EQ(attrs.width, 800);
  EXPECT_EQ(attrs.height, 600);

  // The background picture of the sample data shows once the first frames
  // are drawn, here right of the menu's title, jewels and buttons.
  const bool showsBackground = Eventually([&] { return ShowsBackdropAtTheSide(); });
  EXPECT_TRUE(showsBackground) << "the window does not show the background picture";

  // Our own cursor follows the mouse: drawn where the pointer is, and the
  // background is back where it was.
  ASSERT_TRUE(MoveTo(120, 150));
  EXPECT_TRUE(Eventually([&] {
    Screenshot shot(x, w);
    return shot.Ok() && shot.Differing(background, 120, 150, 32, 32) > 20;
  })) << "no cursor at the first pointer position";
  ASSERT_TRUE(MoveTo(640, 160));
  EXPECT_TRUE(Eventually([&] {
    Screenshot shot(x, w);
    return shot.Ok() && shot.Differing(background, 640, 160, 32, 32) > 20 &&
           shot.Differing(background, 110, 140, 60, 60) == 0;
  })) << "no cursor at the second pointer position, or the cursor left a trace "
         "behind";
  EXPECT_NE(SystemCursorHidden(x), 0) << "the system cursor shows over the window";

  ASSERT_NO_FATAL_FAILURE(CloseCleanly());
}

// The X server going away ends the program on its own, at once, with a
// failure status: it neither waits on the dead connection nor spins.
TEST_F(EndToEnd, TheProgramEndsWhenItsXServerGoesAway) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  EndDisplay();
  const int status = WaitFor(game, std::chrono::seconds(20));
  ASSERT_NE(status, -1) << "the program still runs without its X server";
  game = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), 0);
}

// A server that dies between Xlib's wait and its write leaves the write on a
// connection with no reader. That write fails instead of killing the program,
// and the next frame ends it with the lost connection's message and failure
// status.
TEST(XServerGone, AWriteOnADeadConnectionFailsAndTheNextFrameEndsTheProgram) {
  VirtualDisplay display;
  if (!display.Start()) GTEST_SKIP() << "Xvfb cannot start here";
  int ready[2], go[2], out[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(go[1]);
    close(out[0]);
    dup2(out[1], 2);
    setenv("DISPLAY", display.Name().c_str(), 1);
    unsetenv("LD_HEADLESS");
    platform::SelectBackend(platform::BackendKind::Sdl);
    if (platform::CreateWindow("gone", 64, 48) != platform::CreateResult::Ok) _exit(10);
    platform::ShowWindow();
    std::vector<uint8_t> bits(64 * 48 * 3, 0x80);
    platform::Present(bits.data(), 64 * 3, 0, 0, 63, 47);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(11);
    if (read(go[0], &c, 1) != 1) _exit(12);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) _exit(13);
    close(pair[1]);
    if (write(pair[0], &c, 1) != -1 || errno != EPIPE) _exit(14);
    for (int i = 0; i < 100; ++i) platform::Present(bits.data(), 64 * 3, 0, 0, 63, 47);
    _exit(0);
  }
  close(ready[1]);
  close(go[0]);
  close(out[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1) << "the window did not come up";
  display.End();
  ASSERT_EQ(write(go[1], &c, 1), 1);
  // What it says, until it ends or 20 s pass: a program that hangs fails below.
  const std::string said = ReadUntilClosed(out[0], std::chrono::seconds(20));
  const int status = WaitFor(child, std::chrono::seconds(20));
  close(ready[0]);
  close(go[1]);
  close(out[0]);
  if (status == -1) Stop(child);
  ASSERT_NE(status, -1) << "the program still runs without its X server";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(said.find("The connection to the X server was lost; the game ends."), std::string::npos) << said;
}

// Where no display answers, the video library could still offer a driver that
// shows nothing: the game does not run on unseen there. It says why, tells the
// player that it cannot start, and ends with a failure status, leaving no
// process behind. A driver the user names is taken (a driver named as nothing
// counts as none named).
TEST(NoDisplay, TheGameSaysWhyAndEnds) {
  DataHome home;
  ASSERT_TRUE(home.Ok());
  int unused = 900;
  while (unused < 999 && access(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), F_OK) == 0) ++unused;
  const std::string noServer = ":" + std::to_string(unused);
  const struct {
    const char* name;
    std::string display;             // empty: no DISPLAY at all
    const char* driver = nullptr;    // SDL_VIDEODRIVER; null: not set
    bool runs = false;               // the driver named is taken: the game runs
  } cases[] = {{"a display no server answers", noServer},
               {"no display named", ""},
               {"a driver named as nothing", noServer, ""},
               {"a driver the user names", noServer, "offscreen", true}};
  mkdir(LD_DATA_DIR, 0755);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      setpgid(0, 0);
      if (chdir(LD_DATA_DIR) != 0) _exit(126);
      dup2(out[1], 2);
      if (c.display.empty()) {
        unsetenv("DISPLAY");
      } else {
        setenv("DISPLAY", c.display.c_str(), 1);
      }
      unsetenv("WAYLAND_DISPLAY");
      if (c.driver) {
        setenv("SDL_VIDEODRIVER", c.driver, 1);
      } else {
        unsetenv("SDL_VIDEODRIVER");
      }
      unsetenv("LD_HEADLESS");
      setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      execl(LD_GAME_PATH, LD_GAME_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    setpgid(game, game);
    close(out[1]);
    if (c.runs) {
      // Still running after 2 s, then ended here.
      const int status = WaitFor(game, std::chrono::seconds(2));
      kill(-game, SIGKILL);
      if (status == -1) waitpid(game, nullptr, 0);
      const std::string said = ReadUntilClosed(out[0], std::chrono::seconds(20));
      close(out[0]);
      EXPECT_EQ(status, -1) << "the game ended under the driver named; it said:\n" << said;
      EXPECT_EQ(said.find("no display could be reached"), std::string::npos) << said;
      continue;
    }
    // What it says until it ends, or for 20 s: a game that runs on fails below.
    const std::string said = ReadUntilClosed(out[0], std::chrono::seconds(20));
    close(out[0]);
    const int status = WaitFor(game, std::chrono::seconds(2));
    const bool left = kill(-game, 0) == 0;
    if (status == -1 || left) {
      kill(-game, SIGKILL);
      if (status == -1) waitpid(game, nullptr, 0);
    }
    ASSERT_NE(status, -1) << "the game still runs with no display; it said:\n" << said;
    EXPECT_FALSE(left) << "a process of the game is left";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    const std::string cause = "no display could be reached (" +
                              (c.display.empty() ? "DISPLAY not set" : "DISPLAY=\"" + c.display + "\"") +
                              ", WAYLAND_DISPLAY not set)";
    EXPECT_NE(said.find(cause), std::string::npos) << said;
    const size_t window = said.find("Cannot register window class");
    EXPECT_NE(window, std::string::npos) << said;
    EXPECT_NE(said.find("Cannot initialize the application! Please reinstall.", window), std::string::npos) << said;
  }
}

}  // namespace
