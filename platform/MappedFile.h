#pragma once
// A whole file mapped read-only into memory (the sound banks read WAV files
// this way). The mapping stays valid until the object goes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the file at the path as it is given (no data-path resolving); false
  // when it cannot be opened, is not a regular file, or is empty.
  bool Open(const std::string& path);
  void Close();

  const uint8_t* GetData() const { return data_; }
  size_t GetSize() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform
