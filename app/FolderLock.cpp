#include "app/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/ReadableFile.h"

namespace {

struct Holding {
  int fd = -1;
  int count = 0;
};

// Folders this process holds. A second flock through another open of the
// same file would fail even within the process, so the one open is shared.
std::map<std::string, Holding>& Held() {
  static std::map<std::string, Holding> held;
  return held;
}

std::string Key(const std::string& folder) {
  std::string key = folder;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

// Only a regular file is a lock: a FIFO or a folder in its place is refused
// at once, and a symbolic link at its name loses the name, so nothing is
// opened or made through it. A file with further names (a hard-link snapshot
// of the folder) is the lock as it stands: the lock writes nothing, and every
// copy must meet the same file to keep the others out.
int OpenLockFile(const char* path) {
  for (int attempt = 0;; ++attempt) {
    const int fd = platform::OpenWritableFile(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != ELOOP) return fd;
    // A symbolic link: only the name goes. Once: a link that comes back at
    // once is somebody's doing.
    if (attempt > 0 || ::unlink(path) != 0) return -1;
  }
}

}  // namespace

FolderLock::Result FolderLock::Acquire(const std::string& folder) {
  Release();
  error_ = 0;
  const std::string key = Key(folder);
  auto found = Held().find(key);
  if (found != Held().end()) {
    ++found->second.count;
    folder_ = key;
    return Result::Held;
  }
  const std::string path = (key.empty() ? std::string(".") : key) + "/" + kFileName;
  const int fd = OpenLockFile(path.c_str());
  if (fd < 0) {
    error_ = errno;
    return Result::Failed;
  }
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    error_ = errno;
    ::close(fd);
    return error_ == EWOULDBLOCK ? Result::Busy : Result::Failed;
  }
  Held()[key] = Holding{fd, 1};
  folder_ = key;
  return Result::Held;
}

void FolderLock::Release() {
  if (folder_.empty()) return;
  auto found = Held().find(folder_);
  if (found != Held().end() && --found->second.count <= 0) {
    // The file stays: removing it could let two copies lock different files.
    ::close(found->second.fd);
    Held().erase(found);
  }
  folder_.clear();
}

bool FolderLock::IsHeldHere(const std::string& folder) { return Held().count(Key(folder)) != 0; }
