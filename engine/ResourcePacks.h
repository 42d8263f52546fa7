#pragma once
// Single large pictures kept one per numbered pack file "Data%d.dat": an
// uncompressed TGA, a "JPM" picture (scrambled JPEG plus an alpha plane) or a
// bare JPEG stream scrambled with a rolling key.
#include <cstddef>
#include <cstdint>
#include <string>

class OBitmapSlotTable;

// Whole pack files held in memory until released.
class ODataFileCache {
 public:
  struct Entry {
    uint32_t number = 0;
    uint8_t* buffer = nullptr;  // size + 1 bytes
    size_t size = 0;
    char* folder = nullptr;  // private copy, or null when loaded without a folder
  };

  explicit ODataFileCache(uint32_t capacity);
  ~ODataFileCache() { Clear(); }
  ODataFileCache(const ODataFileCache&) = delete;
  ODataFileCache& operator=(const ODataFileCache&) = delete;

  // Reads "<folder>/Data<n>.dat" (or "Data<n>.dat") whole. Null when the cache is
  // full, the file is already here, or it cannot be opened or read whole (an
  // empty file included).
  uint8_t* Load(uint32_t number, size_t* size, const char* folder);
  // 1 when an entry has the number and, when a folder is given, that folder.
  int IsLoaded(uint32_t number, const char* folder) const;
  // Frees the first matching entry; the last entry moves into its place.
  void Unload(uint32_t number, const char* folder);
  void Clear();

  uint32_t GetCapacity() const { return capacity_; }
  int GetCount() const { return count_; }
  const Entry& GetEntry(int i) const { return entries_[i]; }

 private:
  int Find(uint32_t number, const char* folder) const;

  Entry* entries_ = nullptr;
  uint32_t capacity_ = 0;
  int32_t count_ = 0;
};

// Null when memory runs out.
ODataFileCache* CreateDataFileCache(uint32_t capacity);

// The three loaders. slot holds the run-time slot to use (-1: the first free one)
// and receives the slot taken, or -1. Each returns 1 when the file was of its
// form and is now a bitmap, else 0.
int LoadTgaFromPack(int fileNumber, int* slot, OBitmapSlotTable* store, const char* folder);
int LoadJpegFromPack(int fileNumber, int* slot, OBitmapSlotTable* store, const char* folder, int startKey);
int DecodePackJpeg(int fileNumber, int* slot, OBitmapSlotTable* store, const char* folder);

// Which form a pack's picture was found in: a TGA or a JPM, or a bare JPEG.
enum class PackForm { None, Pack, CompactJpeg };
// The picture of the pack in whichever of the three forms it is stored (jpmKey:
// the start key of the JPM form), in the slot asked for (-1: the first free
// one), which receives the slot taken. Where it is none, problem (when given)
// receives why, for the log: the file's own problem ("missing", "empty",
// "a folder", "not a file", "too large") or that it holds no picture of a
// pack's forms.
PackForm LoadPackPicture(int fileNumber, int* slot, OBitmapSlotTable* store, const char* folder, int jpmKey,
                         std::string* problem = nullptr);
// "<folder>/Data<n>.dat" as messages name it, from the data folder.
std::string PackFileName(int fileNumber, const char* folder);

// The start key of the scrambled JPEG part of a JPM pack.
constexpr int kJpmStartKey = 0xC5;
