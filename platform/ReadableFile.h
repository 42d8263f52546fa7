#pragma once
// The one way every reader of data files opens them: without blocking (a FIFO
// or a device in place of a data file must never stop the game), and only when
// the path is a regular file no larger than its kind of file can be (a huge
// sparse file is refused before a byte of it is read). Every file the game
// writes opens the same way: only as a regular file, never waiting.
#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// No limit on the size: for files that are streamed, never read whole.
constexpr uint64_t kAnyFileSize = UINT64_MAX;

// The descriptor (close-on-exec) of the regular file, positioned at its start;
// outSize (when given) receives its size. -1 with errno set when it cannot be
// opened: the open's own error, EISDIR for a folder, ENODEV for anything else
// that is not a regular file (a FIFO, a socket, a device), EFBIG for a file
// larger than maxBytes.
int OpenReadableFile(const std::string& path, uint64_t maxBytes, uint64_t* outSize = nullptr);

// The same as a buffered stream ("rb"); null with errno set as above.
FILE* OpenReadableStream(const std::string& path, uint64_t maxBytes, uint64_t* outSize = nullptr);

// The reason in words for an error number of the two functions above, for the
// log and the player: "it is a folder, not a file", "it is not a regular file",
// "it is too large", or the system's text.
std::string ReadableFileProblem(int error);

// The descriptor (close-on-exec) of the regular file at the path, opened with
// the flags (O_WRONLY or O_RDWR, with O_CREAT, O_TRUNC, O_APPEND, O_EXCL or
// O_NOFOLLOW as wanted) without blocking. -1 with errno set when something
// else is there: EISDIR for a folder, ENODEV for a FIFO, a socket or a device
// (looked at before the open, so nothing is written into it and no device is
// woken), ELOOP for a link with O_NOFOLLOW (never followed, also to nothing),
// or the error of the look or the open (ELOOP for a loop of links, EEXIST
// with O_EXCL). Safe in a signal handler: it only makes system calls and
// allocates nothing.
int OpenWritableFile(const char* path, int flags, mode_t mode = 0666);

// The same as a buffered stream: appending ("a") or anew ("w"); null with
// errno set as above.
FILE* OpenWritableStream(const std::string& path, bool append);

// As OpenWritableFile, for a file of the program's own that no other name may
// share: a symbolic link at the name (also to nothing), or a file with more
// than one link, loses only the name, and the file is made anew. Nothing is
// ever written or truncated through either; O_TRUNC empties the file only
// once it is known to be unshared. -1 with errno as above; when the name
// cannot be taken away, the unlink's error; when a link is back at the name
// at once, ELOOP for a symbolic one and EMLINK for a hard one. Safe in a
// signal handler.
int OpenUnsharedFile(const char* path, int flags, mode_t mode = 0666);

// The same as a buffered stream, as OpenWritableStream.
FILE* OpenUnsharedStream(const std::string& path, bool append);

// 0 when a regular file may take the path's place by a rename: nothing is
// there (or a link to nothing), or a regular file is. Else the reason as
// OpenWritableFile gives it.
int WritableTargetProblem(const std::string& path);

// The reason in words for an error number of the writers above: as
// ReadableFileProblem, except that a missing path means a missing folder,
// ELOOP a link in the file's place ("it is a link") and EMLINK a file that
// another name links to.
std::string WritableFileProblem(int error);

// While it lives, writing past the file-size limit fails with EFBIG instead of
// raising SIGXFSZ, which would end the process half-way through a file. Only
// system calls: safe in a signal handler.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    kept_ = ::sigaction(SIGXFSZ, &ignore, &old_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (kept_) ::sigaction(SIGXFSZ, &old_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction old_ {};
  bool kept_ = false;
};

}  // namespace platform
