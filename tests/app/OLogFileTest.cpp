/*
 * Checks the HTML log writer and the system description it writes on its own. SetUp fixes the
 * clock, so every logged line starts with the same stamp. Each log test writes through an OLogFile
 * that is closed when its scope ends, then reads the file back from a temporary folder. The cases
 * cover the header, the error count and closing total, the cutting of long messages, a file that
 * cannot be opened, keeping the file open, and the single shared instance. The SystemInfo tests
 * give canned cpuinfo, meminfo and status text to the parsers and compare the formatted lines
 * directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "app/OLogFile.h"
#include "app/SystemInfo.h"
#include "platform/Headless.h"

namespace {
// Fixture that fixes the log clock and gives each test its own temporary folder for the log files.
class LogFiles : public testing::Test {
 protected:
  void SetUp() override {
    // With a fixed clock, every line in the file starts with "   1234> ", so expectations can
    // spell whole lines.
    OLogFile::SetClock([] { return 1234u; });
  }
  // Clears the fixed clock so it does not carry over into tests that do not use this fixture.
  void TearDown() override { OLogFile::SetClock(nullptr); }
  TempDir dir;
};

}  // namespace

TEST_F(LogFiles, HeadLinesErrorsAndTotal) {
  {
    // The inner scope closes the log before the file is read, so the closing footer with the error
    // total has been written.
    OLogFile log((dir / "log.html").c_str());
    log.Print("hello %d", 5);
    log.Error("bad %s", "thing");
    log.Error("worse");
    // Only the two Error calls count; Print leaves the count alone.
    EXPECT_EQ(2u, log.GetErrorCount());
  }
  const std::string text = dir.Read("log.html");
  // A find result of 0 means the header sits at the very start of the file, not just somewhere in
  // it.
  EXPECT_EQ(0u, text.find("<HTML>\n<HEAD>  <TITLE> LanternDusk Log file  </TITLE>  </HEAD>\n<BODY>\n"
                          "<FONT  STYLE='FONT-SIZE: 10pt'>\n<PRE>\n<B><FONT color= '0000ff'>Log file opened: "));
  EXPECT_NE(std::string::npos, text.find("\n   1234> hello 5\n"));
  EXPECT_NE(std::string::npos, text.find("\n   1234> <B><FONT color= 'ff0000'>Error:</FONT></B> bad thing\n"));
  // Built by appending: GCC 12 at -O3 sees a false overflow in "literal" + std::string.
  const auto starLine = [](std::string head, std::size_t stars) { return head.append(stars, '*').append("\n"); };
  // A line of 52 stars and a "System" banner with 44 stars are part of the description the log
  // writes without being asked.
  EXPECT_NE(std::string::npos, text.find(starLine("   1234> ", 52)));
  EXPECT_NE(std::string::npos, text.find(starLine("   1234> System", 44)));
  EXPECT_NE(std::string::npos, text.find("\n<B><FONT color= '0000ff'>Total Errors = 2\nLog file closed: "));
  // The file must end with the footer text: its position plus its 14 characters equals the file
  // size.
  EXPECT_EQ(text.size(), text.rfind(" </FONT></B>\n\n") + 14);
}

TEST_F(LogFiles, LongMessageIsCutAndDataIsNoFormat) {
  {
    OLogFile log((dir / "log.html").c_str());
    // 40000 characters exceed the formatting buffer, so only kBufferSize - 1 of them remain,
    // leaving room for the terminator.
    log.Print("%s", std::string(40000, 'x').c_str());
    // The text goes in as data for "%s", so its own %s, %n and %d are written literally and never
    // read as directives.
    log.Print("%s", "%s%n%d");
  }
  const std::string text = dir.Read("log.html");
  const std::string kept(OLogFile::kBufferSize - 1, 'x');
  EXPECT_NE(std::string::npos, text.find("> " + kept + "\n"));
  // The kept run followed by one more x would mean the message was not cut.
  EXPECT_EQ(std::string::npos, text.find(kept + "x"));
  EXPECT_NE(std::string::npos, text.find("> %s%n%d\n"));
}

TEST_F(LogFiles, UnwritableLogDropsLines) {
  // The folder "missing" does not exist, so the file cannot be opened; the error line is dropped
  // and is not counted either.
  OLogFile log((dir / "missing/log.html").c_str());
  log.Error("lost");
  EXPECT_EQ(0u, log.GetErrorCount());
  // A later name that can be opened receives lines again.
  log.SetFileName((dir / "second.html").c_str());
  // Printed after the rename, so it goes to second.html.
  log.Print("found");
  EXPECT_NE(std::string::npos, dir.Read("second.html").find("   1234> found\n"));
}

TEST_F(LogFiles, KeepOpenHoldsFileBetweenLines) {
  {
    OLogFile log((dir / "log.html").c_str());
    // With keep-open set, both lines must still reach the file, in order, by the time the log
    // closes.
    log.SetKeepOpen(true);
    log.Print("a");
    log.Print("b");
  }
  EXPECT_NE(std::string::npos, dir.Read("log.html").find("   1234> a\n   1234> b\n"));
}

TEST(SystemInfo, ProcessorBlocks) {
  const std::string cpuinfo =
      "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
      "model name\t: Some CPU @ 3.00GHz\nstepping\t: 10\ncpu MHz\t\t: 2999.998\n\n"
      "processor\t: 1\nvendor_id\t: GenuineIntel\nmodel name\t: Some CPU @ 3.00GHz\n\n";
  // Blocks separated by a blank line become one entry each.
  const auto cpus = ParseCpuInfo(cpuinfo);
  ASSERT_EQ(2u, cpus.size());
  // "2999.998" is truncated to 2999, not rounded up.
  EXPECT_EQ(2999, cpus[0].mhz);
  // The second block has no cpu MHz line, so its speed stays 0.
  EXPECT_EQ(0, cpus[1].mhz);
  const auto lines = DescribeProcessors(cpus);
  // Family, model and stepping share one ID line; the ID and vendor lines end in a space.
  // Processor 1, whose block has no family, model or stepping, gets no ID line.
  const std::vector<std::string> expected = {
      "    Processor#0:",           "        Type: Some CPU @ 3.00GHz", "        ID: Family 6 Model 158 Stepping 10 ",
      "        Vendor: GenuineIntel ", "        Speed: 2999 MHz",        "    Processor#1:",
      "        Type: Some CPU @ 3.00GHz", "        Vendor: GenuineIntel ",  // no speed line without a speed
  };
  EXPECT_EQ(expected, lines);
}

TEST(SystemInfo, MemoryInMillionsOfBytes) {
  // Sizes are shown in millions of bytes: 500000 kB × 1024 = 512,000,000, shown as 512. The free
  // figure comes from MemAvailable (250000 kB gives 256), not from MemFree. In use is (500000 −
  // 250000) / 500000 = 50 percent. Swap 1000000 kB gives 1024.
  const auto mem = ParseMemInfo("MemTotal:  500000 kB\nMemFree: 1000 kB\nMemAvailable: 250000 kB\n"
                                "SwapTotal: 1000000 kB\nSwapFree: 1000000 kB\n");
  const std::vector<std::string> expected = {
      "   memory in use:  50 percent",
      "   free physical memory: 256 of 512 Mb",
      "   free paging file:     1024 of 1024 Mb",
  };
  EXPECT_EQ(expected, DescribeMemory(mem));
  // Empty input gives no lines at all, rather than lines of zeroes.
  EXPECT_TRUE(DescribeMemory(ParseMemInfo("")).empty());
}

TEST(SystemInfo, VirtualMemoryIsWhatTheProcessMayStillMap) {
  auto mem = ParseMemInfo("MemTotal:  500000 kB\nMemAvailable: 250000 kB\n");
  // Only VmSize is taken: 1000000 kB × 1024 = 1,024,000,000 bytes. The other lines are ignored.
  const uint64_t used = ParseVmSize("Name:\tx\nVmPeak:\t 9 kB\nVmSize:\t  1000000 kB\nVmRSS: 5 kB\n");
  EXPECT_EQ(used, 1024000000u);
  struct Case {
    uint64_t limit;
    const char* line;
  };
  // Free is the limit minus the mapped bytes, in millions: 4,000,000,000 − 1,024,000,000 shows
  // 2976 of 4000. When more is mapped than the limit allows, the result stops at 0. 2^47 shows
  // 140736464 of 140737488.
  const Case cases[] = {
      {4000000000u, "   free virtual memory:  2976 of 4000 Mb"},
      {1000000000u, "   free virtual memory:  0 of 1000 Mb"},  // more mapped than the limit
      {uint64_t{1} << 47, "   free virtual memory:  140736464 of 140737488 Mb"},
  };
  for (const Case& c : cases) {
    // Called again on the same mem for each case; the lines stay at four, so each call replaces
    // the earlier virtual figures instead of adding more.
    AddVirtualMemory(mem, c.limit, used);
    const auto lines = DescribeMemory(mem);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], c.line);
  }
  // Without a VmSize line the result is 0.
  EXPECT_EQ(ParseVmSize("VmRSS: 5 kB\n"), 0u);
}

TEST(SystemInfo, ScreenSection) {
  EXPECT_EQ(DescribeScreen(1024, 768, 32),
            (std::vector<std::string>{"   Screen resolution = (1024,768)", "   Screen 32 bits per pixel "}));
}

TEST_F(LogFiles, DescriptionHasTheScreenAndVirtualMemory) {
  platform::headless::Reset();
  platform::headless::SetScreenSize(1280, 720);
  { OLogFile log((dir / "log.html").c_str()); }
  const std::string text = dir.Read("log.html");
  // The screen heading is followed by 33 stars. The search for its two lines starts from there,
  // and the whole section must come before the memory status.
  const size_t screen = text.find(std::string("   1234> Screen resolution").append(33, '*').append("\n"));
  ASSERT_NE(screen, std::string::npos);
  EXPECT_NE(text.find("   1234>    Screen resolution = (1280,720)\n   1234>    Screen 32 bits per pixel \n", screen),
            std::string::npos);
  EXPECT_LT(screen, text.find("Memory status"));
  EXPECT_NE(text.find("   1234>    free virtual memory:  "), std::string::npos);
}

TEST(OSingleLogFile, OneInstance) {
  TempDir dir;
  // The working directory moves to the temporary folder so the default file is created there. It
  // is restored before the checks, so a failed check cannot leave it changed.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  OSingleLogFile* a = OSingleLogFile::GetInstance();
  OSingleLogFile* b = OSingleLogFile::GetInstance();
  std::filesystem::current_path(cwd);
  // Both calls return the same object.
  EXPECT_EQ(a, b);
  EXPECT_STREQ("defaultlog.html", a->GetFileName());
  EXPECT_TRUE(std::filesystem::exists(dir / "defaultlog.html"));
}
