#pragma once
// Plain-text log wrapped in a minimal HTML page. Every line reopens the file
// for appending and closes it again, so the log is complete up to a crash.
// Lines start with the program's running time in milliseconds. The log is only
// ever a regular file of its own, opened without waiting: a FIFO or a folder in
// its place is refused, and standard error says so once; a link at its name
// (symbolic or hard) loses only the name, and the log is made anew.
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>

class OLogFile {
 public:
  // Creates the file anew with the head, the opening stamp, the command line and
  // the system description. A file that cannot be made (or is no regular
  // file) drops every later line, after one line on standard error.
  explicit OLogFile(const char* fileName);
  virtual ~OLogFile();
  OLogFile(const OLogFile&) = delete;
  OLogFile& operator=(const OLogFile&) = delete;

  // "%7d> %s\n" with the running time and the message, cut to the buffer.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The same line with a red "Error:" mark; counted.
  void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

  bool Open();
  void Close();
  // Takes the name, however long, and reopens.
  void SetFileName(const char* name);
  // Kernel, processors, display, memory and folders, one line each.
  void DumpSystemInfo();

  uint32_t GetErrorCount() const { return errorCount_; }
  const char* GetFileName() const { return fileName_.c_str(); }
  // While set, the file stays open between lines.
  void SetKeepOpen(bool keep) { keepOpen_ = keep ? 1 : 0; }

  // Milliseconds since the program started; tests set a fixed clock.
  static uint32_t RunningTimeMs();
  static void SetClock(std::function<uint32_t()> msSinceStart);

  static constexpr int kBufferSize = 16384;

 private:
  void WriteLine(const char* mark, const char* format, va_list args);
  // The file anew or for appending; null (told once on standard error) when it cannot be.
  FILE* OpenFile(bool append);

  FILE* file_ = nullptr;
  char buffer_[kBufferSize];
  uint32_t errorCount_ = 0;
  // Never cut: a cut path could name a file elsewhere.
  std::string fileName_;
  int keepOpen_ = 0;
  bool failureTold_ = false;
};

// A log named "defaultlog.html", made on first request and kept for the
// program's lifetime.
class OSingleLogFile : public OLogFile {
 public:
  static OSingleLogFile* GetInstance();
  ~OSingleLogFile() override = default;

 private:
  OSingleLogFile() : OLogFile("defaultlog.html") {}
};
