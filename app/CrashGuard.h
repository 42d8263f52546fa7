#pragma once
// Runs the real main so that a crash reaches the player: a fatal signal or an
// uncaught exception asks whether to report it, writes "crash.mdmp" beside the
// log (in the profile folder once the entry point names it) and hands the dump
// and the log to the desktop's mail client.
//
// A fatal signal may come from inside the allocator (glibc aborts on a broken
// heap while it holds the arena lock) or while another thread is inside the
// dynamic loader (a library's constructor running, the loader's lock taken),
// so the signal handler allocates nothing and takes no lock: it writes the
// dump, then runs the program's own executable again with kReportOption,
// which asks the player (a declined dump is removed, and only when it is the
// crashed process's own), mails and shows the error boxes, and the crashed
// process ends once it is done. The entry point passes such a call to
// RunReport.
//
// "crash.mdmp" is a text file of our own, one "key: value" per line:
//   LanternDusk crash dump          (first line, always)
//   format: 1
//   program: <label> <version>
//   dump kind: <0 full, 1 normal, 2 with data segments>
//   pid: <process id>
//   thread: <id of the thread that crashed>
//   signal: <number> <name>         (0 none for an uncaught exception)
//   code: <the signal's si_code>
//   address: 0x<faulting address, 16 hex digits>
//   exception: <what() of the exception>   (only for exceptions)
//   registers:       then one "  <name> 0x<16 hex digits>" line each
//   backtrace:       then one "  0x<16 hex digits>" line per frame, innermost
//                    first: return addresses, named by the memory map below
//   memory map:      then the process's memory map as the kernel lists it
//   end
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Crash.h"

class CrashGuard {
 public:
  using MainFunction = int (*)();

  static constexpr const char* kDumpFileName = "crash.mdmp";
  // The desktop's mail composer, looked up on PATH.
  static constexpr const char* kMailTool = "xdg-email";
  // What Run returns after an uncaught exception. A fatal signal ends the
  // process with status 128 + signal once the player has been asked.
  static constexpr int kExceptionResult = 3;
  // The first argument of the reporting process that a fatal signal starts.
  static constexpr const char* kReportOption = "--crash-report";

  CrashGuard(const char* logName, const char* label, const char* version);
  ~CrashGuard();
  CrashGuard(const CrashGuard&) = delete;
  CrashGuard& operator=(const CrashGuard&) = delete;

  void SetDumpKind(uint32_t kind) { dumpKind_ = kind; }
  uint32_t GetDumpKind() const { return dumpKind_; }
  // Kept only when shorter than 1024 characters; null leaves it unchanged.
  void SetReportAddress(const char* text);
  const char* GetReportAddress() const { return reportAddress_; }

  // The folder where the dump is written and the log is looked for; a
  // relative folder is taken from the current one, and kept however long it
  // is (a path the system cannot take means no dump, said on standard error).
  // Null or empty goes back to the current folder. The current folder that
  // cannot be read leaves the folder as it was.
  void SetReportFolder(const char* folder);
  const char* GetReportFolder() const { return reportFolder_.c_str(); }
  // The profile folder, where the game writes its log and which it can write to.
  void UseProfileFolder();

  // The main function's result; -1 with no function.
  int Run(MainFunction main);

  // Whether the program was started to report a crash (kReportOption); then
  // the entry point returns RunReport's result and does nothing else.
  static bool IsReportCall(int argc, char** argv);
  static int RunReport(int argc, char** argv);

  // An uncaught exception: asks, writes the dump and mails, in this process.
  void OnException(const platform::CrashInfo& info);
  // A fatal signal, inside its handler: writes the dump and waits for the
  // reporting process. Allocates nothing and takes no lock.
  void OnFatalSignal(const platform::CrashInfo& info);
  // What became of a dump: written whole, begun and then stopped by an error
  // (the file holds its start), or not made at all.
  enum class DumpState { Written, Cut, NotMade };
  // The file a dump was written to, known by its device and inode: whatever
  // it holds, even nothing, no other file is taken for it. Its writer keeps it
  // open (fd, close-on-exec; -1 elsewhere) while the player is asked, so that
  // its inode cannot be given to a file put in its place meanwhile.
  struct DumpFile {
    bool made = false;
    dev_t device = 0;
    ino_t inode = 0;
    int fd = -1;
  };
  // What the reporting process does with a dump written (or not, for the
  // error number given) before it: says on standard error why no whole dump
  // was written, asks, removes the file the dump went to when declined,
  // mails, and says what failed.
  void ReportWrittenDump(const char* dumpPath, DumpState state, int error, const DumpFile& file);
  // Removes the file at the path when it is the dump's file, and nothing
  // else: a regular file (a link is not followed) on that device and inode,
  // however little of the dump it holds. Anything else is left as it is, with
  // a line on standard error; the result says whether it was removed.
  static bool RemoveDumpFile(const char* dumpPath, const DumpFile& file);
  bool AskUser();
  // Creates or truncates the regular file, never writing through a link at
  // its name (a link there loses only the name); false (with errno) when it
  // cannot be written whole, past a file-size limit too. made, when given,
  // tells the file that was made, if any, and holds it open: the caller
  // closes made->fd. Allocates nothing.
  bool WriteDump(const char* fileName, uint32_t kind, const platform::CrashInfo& info, DumpFile* made = nullptr);
  // Opens a mail to the report address with the dump and the log (in the
  // dump's folder) attached, and waits for the mail tool. A name without a
  // folder is in the current folder. Without the mail tool nothing is sent and
  // the result is true; a tool that fails says "Error sending message!" and
  // gives false.
  bool SendReport(const char* dumpPath);
  // The mail tool's argument vector for that mail.
  std::vector<std::string> ReportMailArguments(const char* dumpPath) const;

 private:
  // Writes the dump at dumpPath_ and tells what became of it.
  DumpState WriteOwnDump(const platform::CrashInfo& info, int& error, DumpFile& file);

  uint32_t dumpKind_ = 1;
  char reportAddress_[1024] = {};
  std::string reportFolder_;
  // "crash.mdmp" in the report folder, made whenever the folder is set: the
  // signal handler only reads it.
  std::vector<char> dumpPath_;
  const char* logName_;
  const char* label_;
  const char* version_;
};
