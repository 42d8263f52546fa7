#pragma once
// The one way every reader of data files opens them: without blocking (a FIFO
// or a device in place of a data file must never stop the game), and only when
// the path is a regular file no larger than its kind of file can be (a huge
// sparse file is refused before a byte of it is read).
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

}  // namespace platform
