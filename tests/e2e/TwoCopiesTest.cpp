// Two copies of the real program on one profile folder, on the headless back
// end: the second tells the player that the game is already running and ends,
// leaving the first one's profiles and log alone; once the first is gone, a
// new copy plays again.
#include <sys/file.h>

#include "XSession.h"

namespace {

using namespace e2e;

// Starts the program headless over the data home; its standard error (where
// the headless back end writes each message box) goes to the file.
pid_t StartHeadless(const DataHome& home, const std::string& errors) {
  mkdir(LD_DATA_DIR, 0755);
  const pid_t game = fork();
  if (game == 0) {
    if (chdir(LD_DATA_DIR) != 0) _exit(126);
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0) _exit(125);
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    setenv("LD_HEADLESS", "1", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(LD_GAME_PATH, LD_GAME_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  return game;
}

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

TEST(TwoCopies, TheSecondCopyOnOneProfileFolderSaysTheGameRunsAndEnds) {
  DataHome home;
  ASSERT_TRUE(home.Ok());
  const std::string log = home.ProfileFolder() + "/LanternDusk.html";
  const pid_t first = StartHeadless(home, home.Path() + "/first.err");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(Eventually([&] { return !ReadFile(log).empty(); }, std::chrono::seconds(60)))
      << "the first copy did not start";
  const std::string firstLog = ReadFile(log);

  const pid_t second = StartHeadless(home, home.Path() + "/second.err");
  const int status = WaitFor(second, std::chrono::seconds(60));
  if (status == -1) Stop(second);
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
  EXPECT_FALSE(FolderIsHeld(home));
  const pid_t third = StartHeadless(home, home.Path() + "/third.err");
  EXPECT_TRUE(Eventually([&] { return FolderIsHeld(home) || !Running(third); }, std::chrono::seconds(60)));
  EXPECT_TRUE(Running(third)) << ReadFile(home.Path() + "/third.err");
  Stop(third);
}

}  // namespace
