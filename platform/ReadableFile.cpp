#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// EISDIR for a folder, ENODEV for anything else that is not a regular file.
int NotRegular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return S_ISREG(st.st_mode) ? 0 : ENODEV;
}

// The descriptor when it is a regular file no larger than maxBytes, blocking
// again (I/O on a regular file never waits; the flag only mattered for the
// open); else closed, -1 and errno. outLinks gets the count of its names.
int KeepIfRegular(int fd, uint64_t maxBytes, uint64_t* outSize, nlink_t* outLinks = nullptr) {
  struct stat st {};
  int error = ::fstat(fd, &st) != 0 ? errno : NotRegular(st);
  if (error == 0 && static_cast<uint64_t>(st.st_size) > maxBytes) error = EFBIG;
  if (error == 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (outSize) *outSize = static_cast<uint64_t>(st.st_size);
    if (outLinks) *outLinks = st.st_nlink;
    return fd;
  }
  ::close(fd);
  errno = error;
  return -1;
}

// What is at the path, for a writer: 0 for nothing (or a link to nothing
// when links are followed) or a regular file; ELOOP for a link when they are
// not; else as NotRegular, or the look's own error. Only system calls.
int TargetProblem(const char* path, bool followLinks) {
  struct stat st {};
  const int looked = followLinks ? ::stat(path, &st) : ::lstat(path, &st);
  if (looked != 0) return errno == ENOENT ? 0 : errno;
  return S_ISLNK(st.st_mode) ? ELOOP : NotRegular(st);
}

// OpenWritableFile, telling how many names the file has.
int OpenWritable(const char* path, int flags, mode_t mode, nlink_t* outLinks) {
  if (const int error = TargetProblem(path, (flags & O_NOFOLLOW) == 0)) {
    errno = error;
    return -1;
  }
  const int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) {
    // A FIFO that came in the meantime, with no reader: the open would have waited.
    if (errno == ENXIO) errno = ENODEV;
    return -1;
  }
  return KeepIfRegular(fd, kAnyFileSize, nullptr, outLinks);
}

// The descriptor as a stream; closed when it cannot be one.
FILE* StreamOf(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, mode);
  if (f == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

int WriteFlags(bool append) { return O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC); }

}  // namespace

int OpenReadableFile(const std::string& path, uint64_t maxBytes, uint64_t* outSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  return KeepIfRegular(fd, maxBytes, outSize);
}

FILE* OpenReadableStream(const std::string& path, uint64_t maxBytes, uint64_t* outSize) {
  return StreamOf(OpenReadableFile(path, maxBytes, outSize), "rb");
}

int OpenWritableFile(const char* path, int flags, mode_t mode) { return OpenWritable(path, flags, mode, nullptr); }

FILE* OpenWritableStream(const std::string& path, bool append) {
  return StreamOf(OpenWritableFile(path.c_str(), WriteFlags(append)), append ? "a" : "w");
}

int OpenUnsharedFile(const char* path, int flags, mode_t mode) {
  // Opened without truncating: a hard link is only seen once the file is open.
  const int openFlags = (flags & ~O_TRUNC) | O_NOFOLLOW;
  for (int attempt = 0;; ++attempt) {
    nlink_t links = 0;
    const int fd = OpenWritable(path, openFlags, mode, &links);
    if (fd >= 0) {
      int error = links > 1 ? EMLINK : 0;
      if (error == 0 && (flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) error = errno;
      if (error == 0) return fd;
      ::close(fd);
      errno = error;
      if (error != EMLINK) return -1;
    } else if (errno != ELOOP) {
      return -1;
    }
    // A link at the name: only the name goes. Once: a link that comes back at
    // once is somebody's doing, and the file is left unwritten.
    if (attempt > 0 || ::unlink(path) != 0) return -1;
  }
}

FILE* OpenUnsharedStream(const std::string& path, bool append) {
  return StreamOf(OpenUnsharedFile(path.c_str(), WriteFlags(append)), append ? "a" : "w");
}

int WritableTargetProblem(const std::string& path) { return TargetProblem(path.c_str(), true); }

std::string WritableFileProblem(int error) {
  if (error == ENOENT) return "its folder is missing";
  if (error == ELOOP) return "it is a link";
  if (error == EMLINK) return "another name links to it";
  return ReadableFileProblem(error);
}

std::string ReadableFileProblem(int error) {
  switch (error) {
    case EISDIR:
      return "it is a folder, not a file";
    case ENODEV:
      return "it is not a regular file";
    case EFBIG:
      return "it is too large";
    case ENOENT:
      return "the file is missing";
    default:
      return std::strerror(error);
  }
}

}  // namespace platform
