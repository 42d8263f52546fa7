// The desktop's opener and file chooser run from an argument vector, never a
// shell; headless runs never wait for a chooser.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "app/Alert.h"
#include "app/Desktop.h"
#include "platform/Headless.h"
#include "platform/Platform.h"

namespace {

// Puts fake desktop programs first on PATH for the life of the fixture.
class DesktopTest : public ::testing::Test {
 protected:
  // Clears the headless state, then puts the fixture's own folder in front of PATH so that fake
  // programs written there are found before any real one. An unset PATH is kept as an empty
  // string. LD_FAKE_OUT tells each fake program where to write the arguments it got.
  void SetUp() override {
    platform::headless::Reset();
    const char* old = std::getenv("PATH");
    oldPath = old ? old : "";
    ::setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);
    ::setenv("LD_FAKE_OUT", (dir / "args.txt").c_str(), 1);
    // Collects the text of every alert so that a test can compare the exact messages. TearDown
    // passes nullptr to stop the collecting.
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("LD_FAKE_OUT");
    SetAlertHook(nullptr);
  }
  // A program that writes each of its arguments on a line of its own.
  void FakeProgram(const std::string& name, const std::string& tail = "") {
    // The script writes its arguments to a .tmp file and then moves it into place.
    // WaitForArguments only checks that args.txt exists, so it never reads a list that is half
    // written. Any tail runs after the move.
    dir.Write(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$LD_FAKE_OUT.tmp\"\nmv \"$LD_FAKE_OUT.tmp\" \"$LD_FAKE_OUT\"\n" + tail);
    ::chmod((dir / name).c_str(), 0755);
  }
  std::vector<std::string> WaitForArguments() {
    // Polls up to 300 times at 10 ms, about 3 seconds in all. If the file never appears, the read
    // below yields an empty vector and the comparison fails.
    for (int i = 0; i < 300 && ::access((dir / "args.txt").c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "args.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Removing the file makes the next case wait for a fresh list instead of reading this one
    // again.
    std::remove((dir / "args.txt").c_str());
    return lines;
  }

  TempDir dir;
  std::string oldPath;
  std::vector<std::string> alerts;
};

TEST_F(DesktopTest, OpenDocumentHandsThePathOverWordForWord) {
  FakeProgram("xdg-open");
  struct Case {
    const char* path;
    std::string argument;
  };
  // There are three cases: a plain name, a name full of shell syntax that must arrive unchanged as
  // one argument, and a name that starts with a dash. The dash name is expected with "./" in
  // front.
  const Case cases[] = {
      {"readme.html", "readme.html"},
      {"my file; $(touch pwned) `touch pwned` | x.txt", "my file; $(touch pwned) `touch pwned` | x.txt"},
      {"--help", "./--help"},  // never read as an option
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenDocument(c.path)) << c.path;
    EXPECT_EQ(WaitForArguments(), std::vector<std::string>{c.argument}) << c.path;
  }
  // A file named pwned could only appear if a shell had read the second name.
  EXPECT_FALSE(std::ifstream("pwned").good());
  EXPECT_FALSE(OpenDocument(""));
  EXPECT_FALSE(OpenDocument(nullptr));
}

TEST_F(DesktopTest, OpenDocumentWithoutAnOpenerFails) {
  ::setenv("PATH", dir.Path().c_str(), 1);
  EXPECT_FALSE(OpenDocument("readme.html"));
}

TEST(FileChooserArguments, EachToolGetsTheDialogItsWayRound) {
  // Holds pairs of a description and a pattern list, each ended by a NUL, with one more NUL
  // closing the list. For example, "Pictures" with "*.tga;*.jpg" becomes "--file-filter=Pictures |
  // *.tga *.jpg" for zenity and "*.tga *.jpg|Pictures" for kdialog, where pairs are joined by
  // newlines.
  const char filter[] = "Pictures\0*.tga;*.jpg\0All files\0*.*\0";
  struct Case {
    const char* tool;
    bool save;
    std::vector<std::string> args;
  };
  // The folder "LEVELS" is handed over as "LEVELS/". Saving adds --save and --confirm-overwrite
  // for zenity, and uses --getsavefilename for kdialog. A tool not on this list gets no arguments.
  const Case cases[] = {
      {"zenity", false,
       {"zenity", "--file-selection", "--title=Load level", "--filename=LEVELS/", "--file-filter=Pictures | *.tga *.jpg",
        "--file-filter=All files | *.*"}},
      {"zenity", true,
       {"zenity", "--file-selection", "--title=Load level", "--filename=LEVELS/", "--save", "--confirm-overwrite",
        "--file-filter=Pictures | *.tga *.jpg", "--file-filter=All files | *.*"}},
      {"kdialog", false,
       {"kdialog", "--title", "Load level", "--getopenfilename", "LEVELS/", "*.tga *.jpg|Pictures\n*.*|All files"}},
      {"kdialog", true,
       {"kdialog", "--title", "Load level", "--getsavefilename", "LEVELS/", "*.tga *.jpg|Pictures\n*.*|All files"}},
      {"xterm", false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileChooserArguments(c.tool, "Load level", "LEVELS", filter, c.save), c.args) << c.tool << c.save;
  // A null title, folder and filter give an empty title, the folder "./" and no filter arguments.
  EXPECT_EQ(FileChooserArguments("zenity", nullptr, nullptr, nullptr, false),
            (std::vector<std::string>{"zenity", "--file-selection", "--title=", "--filename=./"}));
}

// A headless run never starts a chooser that would wait for a user.
TEST_F(DesktopTest, FileDialogInAHeadlessRunFailsClearlyWithoutWaiting) {
  // A fake zenity is on PATH, so a chooser that was started would leave args.txt behind; the last
  // check looks for it.
  FakeProgram("zenity");
  std::string path = "untouched", title = "untouched";
  // Fails with the single alert "Error: 2" and leaves both output strings as they were.
  EXPECT_FALSE(ShowFileDialog(nullptr, &path, "Open", ".", nullptr, &title, false));
  EXPECT_EQ(alerts, std::vector<std::string>{"Error: 2"});
  EXPECT_EQ(path, "untouched");
  EXPECT_EQ(title, "untouched");
  EXPECT_NE(::access((dir / "args.txt").c_str(), F_OK), 0);
}

TEST_F(DesktopTest, ChoosersRunWithoutAShellAndReportTheirStatus) {
  // The chooser prints its first argument and exits with its second as the status.
  dir.Write("chooser", "#!/bin/sh\nprintf '%s\\n' \"$1\"\nexit $2\n");
  ::chmod((dir / "chooser").c_str(), 0755);
  struct Case {
    std::string first, status;
    int result;
    std::string output;
  };
  // Shell syntax passes through unchanged, an empty argument still arrives and prints an empty
  // line, and a nonzero exit status comes back as the result.
  const Case cases[] = {{"/home/p/my level $(x).txt", "0", 0, "/home/p/my level $(x).txt\n"},
                        {"", "1", 1, "\n"},
                        {"x", "5", 5, "x\n"}};
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(platform::RunAndCapture({"chooser", c.first, c.status}, out), c.result) << c.status;
    EXPECT_EQ(out, c.output);
  }
  std::string out = "stale";
  // A program that cannot be found gives -1, and the stale output is cleared.
  EXPECT_EQ(platform::RunAndCapture({"no-such-chooser-here"}, out), -1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(platform::RunAndCapture({}, out), -1);
  EXPECT_EQ(platform::FindProgram("chooser"), dir / "chooser");
  EXPECT_EQ(platform::FindProgram(""), "");
}

// The game ignores broken pipes for its X connection; a chooser it starts gets
// the usual default back and still ends when its output goes nowhere.
TEST_F(DesktopTest, AChooserDoesNotInheritTheGamesIgnoredBrokenPipe) {
  // The script prints "survived" only if SIGPIPE is ignored when it sends that signal to itself.
  dir.Write("chooser", "#!/bin/sh\necho started\nkill -PIPE $$\necho survived\n");
  ::chmod((dir / "chooser").c_str(), 0755);
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  // The previous action is saved and restored right after the run, so later tests start with the
  // usual disposition.
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  std::string out;
  const int status = platform::RunAndCapture({"chooser"}, out);
  ::sigaction(SIGPIPE, &before, nullptr);
  // A chooser killed by a signal is reported as -1, with only the output written before the
  // signal.
  EXPECT_EQ(status, -1);
  EXPECT_EQ(out, "started\n") << "the chooser did not run, or outlived its broken pipe";
}

// The same for the opener, which runs detached: it starts with broken pipes
// at their default, whatever the game ignores.
TEST_F(DesktopTest, AnOpenerDoesNotInheritTheGamesIgnoredBrokenPipe) {
  // The fake opener records the SigIgn line from its own /proc status.
  dir.Write("xdg-open",
            "#!/bin/sh\ngrep '^SigIgn:' /proc/$$/status > \"$LD_FAKE_OUT.tmp\"\nmv \"$LD_FAKE_OUT.tmp\" \"$LD_FAKE_OUT\"\n");
  ::chmod((dir / "xdg-open").c_str(), 0755);
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  const bool started = OpenDocument("readme.html");
  ::sigaction(SIGPIPE, &before, nullptr);
  ASSERT_TRUE(started);
  const std::vector<std::string> said = WaitForArguments();
  ASSERT_EQ(said.size(), 1u) << "the opener did not run";
  const std::string line = said[0];
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  // substr(7) skips "SigIgn:", and stoull skips the whitespace after it and reads the mask as hex.
  // Bit n-1 stands for signal n, so on Linux SIGPIPE (13) is bit 12, which is 0x1000.
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST(GetModuleFolderPath, IsTheRunningProgramsFolder) {
  char self[4096] = {};
  // readlink adds no terminator. The buffer is zeroed and one byte is left unused, so self always
  // ends in a NUL.
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::string folder(self);
  folder.resize(folder.find_last_of('/') + 1);
  EXPECT_EQ(GetModuleFolderPath("LanternDusk.html"), folder + "LanternDusk.html");
  // A null name gives the folder alone, ending in its slash.
  EXPECT_EQ(GetModuleFolderPath(nullptr), folder);
}

}  // namespace
