#pragma once
// JPEG data held in memory, JPEG data held scrambled in a pack file, and the
// JPEG writer.
#include <cstddef>
#include <cstdint>

#include "engine/JpegStream.h"

class OBitmap;
class ODataFileCache;

// A stream over memory it does not own.
class OJpegData : public TJPEG_Stream {
 public:
  OJpegData() = default;
  // Points the stream at size bytes and rewinds it.
  void SetData(int size, const uint8_t* data);
  int Read(uint8_t* buffer, int count, int* end) override;

 private:
  const uint8_t* data_ = nullptr;
  int32_t size_ = 0;
  int32_t position_ = 0;
};

// Steps the rolling key of a plain JPEG pack by one byte.
inline uint8_t NextPackKey(uint8_t key) {
  const unsigned t = 2u * key;
  return static_cast<uint8_t>(t % 9 == 1 ? t + 1 : t + 2);
}

// A stream over one pack file "Data%d.dat", read whole through its own cache and
// unscrambled with the rolling key while it is read.
class TJPEG_Datas : public TJPEG_Stream {
 public:
  ~TJPEG_Datas() override;
  TJPEG_Datas(const TJPEG_Datas&) = delete;
  TJPEG_Datas& operator=(const TJPEG_Datas&) = delete;

  // Closes the current file, then loads this one; 0 when it did not load.
  int Open(int fileNumber, const char* folder);
  int Read(uint8_t* buffer, int count, int* end) override;
  // Releases the current file from the cache.
  void Close();

  int GetCurrentFile() const { return currentFile_; }
  ODataFileCache* GetCache() const { return cache_; }

 private:
  friend TJPEG_Datas* CreateJpegDatas(int capacity);
  TJPEG_Datas() = default;
  bool CreateCache(int capacity);

  ODataFileCache* cache_ = nullptr;
  const uint8_t* data_ = nullptr;
  int32_t size_ = 0;
  int32_t position_ = 0;
  int16_t cacheCapacity_ = 0;
  int currentFile_ = -1;
  char* folder_ = nullptr;
  uint8_t key_ = 0;
};

// Null when memory runs out.
TJPEG_Datas* CreateJpegDatas(int capacity);

// Writes a bitmap of 3-byte pixels as a baseline JPEG file. Quality outside 10
// to 100 becomes 100. 1 on success; 0 when the file cannot be opened, the
// bitmap has no 3-byte pixels or the library fails.
int SaveJpeg(const char* fileName, const OBitmap* bitmap, int quality, bool writeAllTables);
