#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

int OpenReadableFile(const std::string& path, uint64_t maxBytes, uint64_t* outSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    error = ENODEV;
  } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    error = EFBIG;
  }
  if (error == 0) {
    // Reads of a regular file never wait anyway; the flag only mattered for the open.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (outSize) *outSize = static_cast<uint64_t>(st.st_size);
    return fd;
  }
  ::close(fd);
  errno = error;
  return -1;
}

FILE* OpenReadableStream(const std::string& path, uint64_t maxBytes, uint64_t* outSize) {
  const int fd = OpenReadableFile(path, maxBytes, outSize);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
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
