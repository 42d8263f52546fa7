#include "app/CrashGuard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/FileUtils.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/ReadableFile.h"

namespace {

CrashGuard* g_active = nullptr;

// Every dump begins with this line.
constexpr char kDumpFirstLine[] = "LanternDusk crash dump\n";

void HandleFatalSignal(const platform::CrashInfo& info) {
  if (g_active) g_active->OnFatalSignal(info);
}

// Writes the decimal digits of the value at out, ended by a zero (at most 21
// bytes); the count of digits. No allocation.
size_t PutDecimal(char* out, uint64_t value) {
  char digits[20];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = 0;
  return n;
}

// Formats into a fixed buffer and writes it out: no allocation, so it is safe
// inside a signal handler.
class DumpWriter {
 public:
  explicit DumpWriter(int fd) : fd_(fd) {}
  ~DumpWriter() { Flush(); }

  DumpWriter& Str(const char* s) {
    if (!s) s = "";
    while (*s) Put(*s++);
    return *this;
  }
  DumpWriter& Dec(int64_t v) {
    char digits[21];
    if (v < 0) Put('-');
    PutDecimal(digits, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
    return Str(digits);
  }
  DumpWriter& Hex(uint64_t v) {
    Str("0x");
    for (int shift = 60; shift >= 0; shift -= 4) Put("0123456789abcdef"[(v >> shift) & 0xF]);
    return *this;
  }
  bool Flush() {
    size_t done = 0;
    while (done < used_) {
      const ssize_t w = write(fd_, buf_ + done, used_ - done);
      if (w <= 0) {
        if (!failed_) error_ = w < 0 ? errno : EIO;
        failed_ = true;
        break;
      }
      done += static_cast<size_t>(w);
    }
    used_ = 0;
    return !failed_;
  }
  bool Failed() const { return failed_; }
  // The error of the first write that failed.
  int Error() const { return error_; }

 private:
  void Put(char c) {
    if (used_ == sizeof buf_) Flush();
    buf_[used_++] = c;
  }
  int fd_;
  char buf_[1024];
  size_t used_ = 0;
  bool failed_ = false;
  int error_ = 0;
};

using DumpState = CrashGuard::DumpState;
using DumpFile = CrashGuard::DumpFile;

// Says on standard error that no whole dump was written at the path, and why.
void SayNoDump(const char* path, DumpState state, int error) {
  if (!path) path = "";
  if (state == DumpState::Cut) {
    std::fprintf(stderr, "crash report: the dump at \"%s\" was not written whole: %s\n", path,
                 error ? std::strerror(error) : "a write failed");
    return;
  }
  const std::string why = error ? platform::WritableFileProblem(error) : "it could not be written";
  std::fprintf(stderr, "crash report: no dump was written at \"%s\": %s\n", path, why.c_str());
}

// What the reporting process is told of the dump: "1" when it was written,
// else "0:" (none made) or "2:" (cut short) and the error number. Kept in the
// buffer: no allocation.
const char* DumpVerdict(DumpState state, int error, char (&out)[16]) {
  if (state == DumpState::Written) return "1";
  out[0] = state == DumpState::Cut ? '2' : '0';
  out[1] = ':';
  PutDecimal(out + 2, error > 0 ? static_cast<unsigned>(error) : 0u);
  return out;
}

// The file the dump went to, as the reporting process is told of it:
// "<device>:<inode>", or empty when no file was made. Kept in the buffer.
const char* DumpFileText(const DumpFile& file, char (&out)[48]) {
  out[0] = 0;
  if (!file.made) return out;
  size_t used = PutDecimal(out, static_cast<uint64_t>(file.device));
  out[used++] = ':';
  PutDecimal(out + used, static_cast<uint64_t>(file.inode));
  return out;
}

// The file that text names, as DumpFileText writes it; not made when it
// names none.
DumpFile ParseDumpFile(const char* text) {
  DumpFile file;
  if (!text || *text < '0' || *text > '9') return file;
  char* end = nullptr;
  errno = 0;
  const unsigned long long device = std::strtoull(text, &end, 10);
  if (errno || *end != ':' || end[1] < '0' || end[1] > '9') return file;
  const unsigned long long inode = std::strtoull(end + 1, &end, 10);
  if (errno || *end) return file;
  file.made = true;
  file.device = static_cast<dev_t>(device);
  file.inode = static_cast<ino_t>(inode);
  return file;
}

// "crash.mdmp" in the folder (the current one when empty), ended by a zero.
std::vector<char> DumpPathIn(const std::string& folder) {
  const std::string path = folder.empty() ? std::string(CrashGuard::kDumpFileName)
                                          : folder + "/" + CrashGuard::kDumpFileName;
  return std::vector<char>(path.c_str(), path.c_str() + path.size() + 1);
}

// The current folder, however long; false when it cannot be read.
bool CurrentFolder(std::string& out) {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (ec) return false;
  out = here.string();
  return true;
}

// Why the path is not the file the crash wrote its dump to, or null when it
// is: a regular file, not reached through a link, on that device and inode,
// however little of the dump it holds. Opens nothing, so a pipe or a device
// cannot make it wait.
const char* WhyNotTheDumpFile(const char* path, const DumpFile& file) {
  if (!file.made) return "the crash made no file";
  struct stat named {};
  if (lstat(path, &named) != 0) return "it cannot be found";
  if (!S_ISREG(named.st_mode)) return "it is not a regular file";
  if (named.st_dev != file.device || named.st_ino != file.inode) return "it is not the file this crash wrote";
  return nullptr;
}

}  // namespace

CrashGuard::CrashGuard(const char* logName, const char* label, const char* version)
    : dumpPath_(DumpPathIn("")), logName_(logName), label_(label), version_(version) {}

CrashGuard::~CrashGuard() {
  if (g_active == this) {
    platform::RemoveCrashHandler();
    g_active = nullptr;
  }
}

void CrashGuard::SetReportAddress(const char* text) {
  if (!text) return;
  const size_t n = strnlen(text, sizeof reportAddress_);
  if (n >= sizeof reportAddress_) return;
  std::memcpy(reportAddress_, text, n + 1);
}

void CrashGuard::SetReportFolder(const char* folder) {
  std::string full = folder ? folder : "";
  if (!full.empty() && full[0] != '/') {
    std::string here;
    if (!CurrentFolder(here)) return;
    full = here + "/" + full;
  }
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  reportFolder_ = full;
  dumpPath_ = DumpPathIn(reportFolder_);
}

void CrashGuard::UseProfileFolder() { SetReportFolder(ChooseProfileFolder(nullptr).c_str()); }

int CrashGuard::Run(MainFunction main) {
  if (!main) return -1;
  CrashGuard* const outer = g_active;
  g_active = this;
  platform::InstallCrashHandler(HandleFatalSignal);
  int result = 0;
  platform::CrashInfo info;
  info.thread = platform::CurrentThreadId();
  bool crashed = false;
  try {
    result = main();
  } catch (const std::exception& e) {
    crashed = true;
    platform::CaptureStack(info);
    info.exceptionText = e.what();
    OnException(info);
  } catch (...) {
    crashed = true;
    platform::CaptureStack(info);
    info.exceptionText = "unknown exception";
    OnException(info);
  }
  platform::RemoveCrashHandler();
  g_active = outer;
  if (outer) platform::InstallCrashHandler(HandleFatalSignal);
  return crashed ? kExceptionResult : result;
}

CrashGuard::DumpState CrashGuard::WriteOwnDump(const platform::CrashInfo& info, int& error, DumpFile& file) {
  const bool written = WriteDump(dumpPath_.data(), dumpKind_, info, &file);
  error = written ? 0 : errno;
  return written ? DumpState::Written : file.made ? DumpState::Cut : DumpState::NotMade;
}

void CrashGuard::OnException(const platform::CrashInfo& info) {
  if (!AskUser()) return;
  // Beside the log, in a folder we can write to; the current folder may be
  // the read-only data folder.
  int error = 0;
  DumpFile file;
  const DumpState state = WriteOwnDump(info, error, file);
  // Nothing here removes the dump: it need not be held.
  if (file.fd >= 0) close(file.fd);
  if (state != DumpState::Written) SayNoDump(dumpPath_.data(), state, error);
  if (state != DumpState::Written || !SendReport(dumpPath_.data())) {
    platform::ShowMessageBox("Cannot save crash dump file!", "Fatal error!", platform::MessageBoxKind::Ok);
  }
}

void CrashGuard::OnFatalSignal(const platform::CrashInfo& info) {
  // The dump first, while nothing else has run: the question, the mail and
  // the boxes allocate, which may wait for ever on the allocator's lock here.
  const char* const dumpPath = dumpPath_.data();
  int error = 0;
  DumpFile file;
  const DumpState state = WriteOwnDump(info, error, file);
  static char verdictBuffer[16];
  const char* const verdict = DumpVerdict(state, error, verdictBuffer);
  // Only the file this crash made may go when the player declines.
  static char fileBuffer[48];
  const char* const fileText = DumpFileText(file, fileBuffer);
  // The reporting process answers message boxes as this one would.
  const char* const answers = platform::headless::AnswerScript();
  const char* const label = label_ ? label_ : "";
  const char* const argv[] = {label,
                              kReportOption,
                              dumpPath,
                              verdict,
                              fileText,
                              logName_ ? logName_ : "",
                              label,
                              version_ ? version_ : "",
                              reportAddress_,
                              answers,
                              nullptr};
  // The dump stays open until the reporting process is done with it: while
  // the player answers, its inode cannot go to a file put in its place.
  platform::RunSelfAndWait(argv);
  if (file.fd >= 0) close(file.fd);
}

bool CrashGuard::IsReportCall(int argc, char** argv) {
  return argc > 1 && argv[1] && std::strcmp(argv[1], kReportOption) == 0;
}

int CrashGuard::RunReport(int argc, char** argv) {
  // The arguments as OnFatalSignal gives them, answers only when headless.
  if (argc != 9 && argc != 10) return 2;
  if (argc == 10) {
    platform::headless::Reset();
    platform::headless::UseAnswerScript(argv[9]);
  }
  CrashGuard guard(argv[5], argv[6], argv[7]);
  guard.SetReportAddress(argv[8]);
  // "1" written, else "0:" (none made) or "2:" (cut short) and the error
  // that stopped it; then the file it was written to.
  const bool written = std::strcmp(argv[3], "1") == 0;
  const bool cut = std::strncmp(argv[3], "2:", 2) == 0;
  const int error = cut || std::strncmp(argv[3], "0:", 2) == 0 ? std::atoi(argv[3] + 2) : 0;
  guard.ReportWrittenDump(argv[2], written ? DumpState::Written : cut ? DumpState::Cut : DumpState::NotMade, error,
                          ParseDumpFile(argv[4]));
  return 0;
}

void CrashGuard::ReportWrittenDump(const char* dumpPath, DumpState state, int error, const DumpFile& file) {
  if (state != DumpState::Written) SayNoDump(dumpPath, state, error);
  if (!AskUser()) {
    // Declined: nothing of the crash is left behind, a dump cut short neither.
    if (state != DumpState::NotMade) RemoveDumpFile(dumpPath, file);
    return;
  }
  if (state != DumpState::Written || !SendReport(dumpPath)) {
    platform::ShowMessageBox("Cannot save crash dump file!", "Fatal error!", platform::MessageBoxKind::Ok);
  }
}

bool CrashGuard::RemoveDumpFile(const char* dumpPath, const DumpFile& file) {
  if (!dumpPath) return false;
  const char* why = WhyNotTheDumpFile(dumpPath, file);
  if (!why && unlink(dumpPath) != 0) why = std::strerror(errno);
  if (!why) return true;
  std::fprintf(stderr, "crash report: left \"%s\" alone: %s\n", dumpPath, why);
  return false;
}

bool CrashGuard::AskUser() {
  // In full screen the box would hide behind the picture.
  if (platform::HasWindow()) platform::MinimizeWindow();
  const platform::MessageBoxAnswer answer = platform::ShowMessageBox(
      "Sorry, but program raised improper operation and need to be closed.\n"
      " You can email report about this bug to developers.\n"
      " Do you want to do it?",
      "Fatal error!", platform::MessageBoxKind::YesNo);
  return answer == platform::MessageBoxAnswer::Yes;
}

bool CrashGuard::WriteDump(const char* fileName, uint32_t kind, const platform::CrashInfo& info, DumpFile* made) {
  if (made) *made = DumpFile();
  if (!fileName) return false;
  // Truncate: an older, longer dump must not leave its tail behind.
  // Only into a regular file, without waiting on a FIFO in its place.
  // Never through a link at its name: that would write into whatever file it
  // names. Such a link loses only the name, and the dump is made anew.
  const int fd = platform::OpenUnsharedFile(fileName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  if (made) {
    made->made = true;
    struct stat opened {};
    if (fstat(fd, &opened) == 0) {
      made->device = opened.st_dev;
      made->inode = opened.st_ino;
    }
    // A descriptor of its own outlives the close below, which still tells
    // the write's errors.
    made->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  }
  // Past a file-size limit the dump is cut short and said to be, and the
  // player is still asked.
  const platform::FileSizeSignalIgnored sizeLimit;
  bool ok = true;
  int error = 0;
  {
    DumpWriter w(fd);
    w.Str(kDumpFirstLine).Str("format: 1\nprogram: ").Str(label_).Str(" ").Str(version_);
    w.Str("\ndump kind: ").Dec(kind).Str("\npid: ").Dec(getpid()).Str("\nthread: ").Dec(info.thread);
    w.Str("\nsignal: ").Dec(info.signal).Str(" ").Str(info.signal ? platform::SignalName(info.signal) : "none");
    w.Str("\ncode: ").Dec(info.code).Str("\naddress: ").Hex(info.address).Str("\n");
    if (info.exceptionText) w.Str("exception: ").Str(info.exceptionText).Str("\n");
    w.Str("registers:\n");
    for (int i = 0; i < info.registerCount; ++i) {
      w.Str("  ").Str(info.registers[i].name).Str(" ").Hex(info.registers[i].value).Str("\n");
    }
    w.Str("backtrace:\n");
    ok = w.Flush();
    platform::WriteBacktrace(fd, info);
    w.Str("memory map:\n");
    ok = w.Flush() && ok;
    platform::WriteMemoryMap(fd);
    w.Str("end\n");
    ok = w.Flush() && ok;
    error = w.Error();
  }
  if (close(fd) != 0) {
    if (ok) error = errno;
    ok = false;
  }
  if (!ok) errno = error ? error : EIO;
  return ok;
}

bool CrashGuard::SendReport(const char* dumpPath) {
  // Without the desktop's mail tool there is nobody to hand the report to;
  // the dump stays where it was written.
  if (platform::FindProgram(kMailTool).empty()) return true;
  std::string ignored;
  if (platform::RunAndCapture(ReportMailArguments(dumpPath), ignored) != 0) {
    platform::ShowMessageBox("Error sending message!", "Error", platform::MessageBoxKind::Ok);
    return false;
  }
  return true;
}

std::vector<std::string> CrashGuard::ReportMailArguments(const char* dumpPath) const {
  // Attach the files where they really are: the log is looked for in the
  // dump's folder, never elsewhere, so a stale log is not sent.
  std::string dump = dumpPath && *dumpPath ? dumpPath : kDumpFileName;
  std::string folder;
  if (dump[0] != '/' && CurrentFolder(folder)) dump = folder + "/" + dump;
  char subject[256];
  std::snprintf(subject, sizeof subject, "%s %s", label_ ? label_ : "", version_ ? version_ : "");
  // Every path is absolute, so none can be read as an option.
  std::vector<std::string> args = {kMailTool, "--subject", subject, "--attach", dump};
  if (logName_ && *logName_) {
    const std::string logPath = dump.substr(0, dump.find_last_of('/') + 1) + logName_;
    // The mail tool refuses the whole mail over a missing file.
    if (access(logPath.c_str(), R_OK) == 0) {
      args.push_back("--attach");
      args.push_back(logPath);
    }
  }
  // No address can start with '-', and such a text would be taken as an option.
  if (reportAddress_[0] && reportAddress_[0] != '-') args.push_back(reportAddress_);
  return args;
}
