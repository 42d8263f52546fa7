/*
 * Maps a whole file read-only with mmap. Open first drops any earlier mapping, then opens the file
 * through OpenReadableFile with a size cap, maps it privately and closes the descriptor; Close
 * unmaps and zeroes the pointer and size.
 */
#include "platform/MappedFile.h"

#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

MappedFile::~MappedFile() { Close(); }

bool MappedFile::Open(const std::string& path) {
  Close();
  // A RIFF file counts its length in 32 bits.
  uint64_t size = 0;
  // The cap is UINT32_MAX plus 8, which covers a 32-bit RIFF length count plus the 8 bytes of its
  // header.
  const int fd = OpenReadableFile(path, uint64_t{UINT32_MAX} + 8, &size);
  if (fd < 0) return false;
  if (size == 0) {
    ::close(fd);
    return false;
  }
  void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (p == MAP_FAILED) return false;
  data_ = static_cast<uint8_t*>(p);
  size_ = static_cast<size_t>(size);
  return true;
}

void MappedFile::Close() {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform
