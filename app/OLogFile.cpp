/*
 * Writes an HTML log that is reopened in append mode for each line and, unless kept open, closed
 * again after it. The constructor starts the file fresh with a page head, the open time, the
 * command line and a system report, then closes it. The destructor appends the error count and the
 * close time. Print and Error share WriteLine, which stamps each line with RunningTimeMs. A
 * failure to open is reported on standard error once per file name, and writes are skipped while
 * the file cannot be opened.
 */
#include "app/OLogFile.h"

#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "app/FileUtils.h"
#include "app/SystemInfo.h"
#include "platform/Platform.h"
#include "platform/ReadableFile.h"

namespace {

// Taken when this file's statics are initialised, so times count from then, not from a log's
// creation.
const uint32_t g_startTick = platform::TickCountMs();

std::function<uint32_t()>& Clock() {
  // A function-local static exists whenever SetClock or RunningTimeMs first runs, whatever the
  // order of static initialisation.
  static std::function<uint32_t()> clock;
  return clock;
}

std::tm LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string CommandLine() {
  std::string raw = ReadTextFile("/proc/self/cmdline");
  while (!raw.empty() && raw.back() == 0) raw.pop_back();
  for (char& c : raw) {
    if (c == 0) c = ' ';
  }
  return raw;
}

// Print's "%.50s" cuts this to 50 characters, so "System" shows with 44 stars and every heading is
// 50 wide.
std::string Heading(const char* name) { return std::string(name) + std::string(50, '*'); }

}  // namespace

uint32_t OLogFile::RunningTimeMs() {
  if (Clock()) return Clock()();
  // Unsigned subtraction keeps the elapsed time right across a wrap of the 32-bit millisecond
  // counter.
  return platform::TickCountMs() - g_startTick;
}

void OLogFile::SetClock(std::function<uint32_t()> msSinceStart) { Clock() = std::move(msSinceStart); }

OLogFile::OLogFile(const char* fileName) : fileName_(fileName ? fileName : "") {
  buffer_[0] = 0;
  // The first open truncates the file; every later open through Open appends.
  file_ = OpenFile(false);
  if (!file_) return;
  std::fputs("<HTML>\n<HEAD>  <TITLE> LanternDusk Log file  </TITLE>  </HEAD>\n", file_);
  std::fputs("<BODY>\n", file_);
  std::fputs("<FONT  STYLE='FONT-SIZE: 10pt'>\n<PRE>", file_);
  const std::tm tm = LocalNow();
  std::fprintf(file_, "\n<B><FONT color= '0000ff'>Log file opened: %d/%02d/%02d - %02d:%02d:%02d </FONT></B>\n\n",
               tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  const std::string stars(52, '*');
  Print("%s", stars.c_str());
  Print("%s", CommandLine().c_str());
  Print("%s", stars.c_str());
  DumpSystemInfo();
  // The file is closed after the preamble; each later write reopens it through Open.
  Close();
}

OLogFile::~OLogFile() {
  Open();
  if (!file_) return;
  std::fprintf(file_, "\n<B><FONT color= '0000ff'>Total Errors = %d\n", static_cast<int>(errorCount_));
  const std::tm tm = LocalNow();
  std::fprintf(file_, "Log file closed: %d/%02d/%02d - %02d:%02d:%02d </FONT></B>\n\n", tm.tm_year + 1900,
               tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  Close();
}

FILE* OLogFile::OpenFile(bool append) {
  const std::string path = FullDataPath(fileName_.c_str());
  FILE* f = platform::OpenUnsharedStream(path, append);
  if (!f && !failureTold_) {
    // The log cannot say that it is lost: standard error does, once a name.
    failureTold_ = true;
    std::fprintf(stderr, "LanternDusk: the log %s cannot be written: %s. The game goes on without it.\n", path.c_str(),
                 platform::WritableFileProblem(errno).c_str());
  }
  return f;
}

bool OLogFile::Open() {
  if (!file_) file_ = OpenFile(true);
  return file_ != nullptr;
}

void OLogFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void OLogFile::SetFileName(const char* name) {
  Close();
  fileName_ = name ? name : "";
  // Clearing the flag lets a failure with the new name be reported once again.
  failureTold_ = false;
  Open();
}

void OLogFile::WriteLine(const char* mark, const char* format, va_list args) {
  // vsnprintf cuts a longer message at the buffer's end.
  std::vsnprintf(buffer_, sizeof buffer_, format, args);
  // WriteLine expects an open file, which its callers check first. The time is right-aligned in
  // seven places, for example "   1500> text".
  std::fprintf(file_, "%7d> %s%s\n", static_cast<int>(RunningTimeMs()), mark, buffer_);
  if (!keepOpen_) Close();
}

void OLogFile::Print(const char* format, ...) {
  if (!Open()) return;
  va_list args;
  va_start(args, format);
  WriteLine("", format, args);
  va_end(args);
}

void OLogFile::Error(const char* format, ...) {
  if (!Open()) return;
  // Errors count only when the log could be opened, so errors lost to an unwritable log are
  // missing from the closing total.
  ++errorCount_;
  va_list args;
  va_start(args, format);
  WriteLine("<B><FONT color= 'ff0000'>Error:</FONT></B> ", format, args);
  va_end(args);
}

void OLogFile::DumpSystemInfo() {
  Print("\n");
  Print("%.50s", Heading("System").c_str());
  struct utsname un {};
  if (::uname(&un) == 0) {
    Print("   %s %s detected", un.sysname, un.machine);
    Print("   Version %s %s;", un.release, un.version);
  }

  Print("\n");
  Print("%.50s", Heading("Processor").c_str());
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  Print("   Number of processors: %d", static_cast<int>(count));
  std::vector<CpuEntry> cpus = ParseCpuInfo(ReadTextFile("/proc/cpuinfo"));
  // Parsed entries are cut to the online count. When fewer entries than processors were parsed,
  // the uname machine name is printed instead, which is empty if uname failed, since un starts
  // zeroed.
  if (count >= 0 && cpus.size() > static_cast<size_t>(count)) cpus.resize(static_cast<size_t>(count));
  for (const std::string& line : DescribeProcessors(cpus)) Print("%s", line.c_str());
  if (cpus.size() < static_cast<size_t>(count > 0 ? count : 0)) Print("   ProcessorType: %s", un.machine);

  Print("\n");
  Print("%.50s", Heading("Video card").c_str());
  Print("   Device description: %s", platform::DisplayDescription().c_str());
  Print("\n");

  Print("%.50s", Heading("Screen resolution").c_str());
  int screenWidth = 0, screenHeight = 0;
  platform::GetScreenSize(screenWidth, screenHeight);
  for (const std::string& line : DescribeScreen(screenWidth, screenHeight, platform::ScreenBitsPerPixel()))
    Print("%s", line.c_str());
  Print("\n");

  Print("%.50s", Heading("Memory status").c_str());
  MemoryFacts memory = ParseMemInfo(ReadTextFile("/proc/meminfo"));
  struct rlimit space {};
  // Unlimited, a process may map the user half of a 47-bit address space.
  uint64_t limit = uint64_t{1} << 47;
  // A set address-space limit replaces the 47-bit default.
  if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) limit = space.rlim_cur;
  AddVirtualMemory(memory, limit, ParseVmSize(ReadTextFile("/proc/self/status")));
  for (const std::string& line : DescribeMemory(memory)) Print("%s", line.c_str());
  Print("\n");

  Print("%.50s", Heading("Paths").c_str());
  const char* home = std::getenv("HOME");
  Print("   Home folder %s", home ? home : "");
  char cwd[4096];
  // A current folder path that does not fit in 4096 bytes makes getcwd fail, and the line prints
  // empty.
  Print("   Current folder %s", ::getcwd(cwd, sizeof cwd) ? cwd : "");
  Print("\n");
}

OSingleLogFile* OSingleLogFile::GetInstance() {
  // Built on the first call and destroyed at program exit; function-local static initialisation
  // runs once even across threads.
  static std::unique_ptr<OSingleLogFile> instance(new OSingleLogFile());
  return instance.get();
}
