#pragma once
// The store of every named picture: the directory file "bmst.bin" and the data
// files "bmdt%d.bin" of one folder, turned into one table of bitmaps addressed
// by index, followed by free slots for bitmaps made at run time.
#include <cstdint>
#include <string>
#include <vector>

class OBitmap;
struct OBitmapPlane;
class OGraphicsResources;

// One entry of a data file while the store is built.
struct OBitmapRecord {
  uint16_t kind = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t value = 0;
  char name[20] = {};
};

// The run-time slots behind the stored pictures.
class OBitmapSlotTable {
 public:
  OBitmapSlotTable(OBitmap** slots, OBitmapPlane** planes, OGraphicsResources* owner, int count)
      : slots_(slots), planes_(planes), owner_(owner), count_(count) {}
  ~OBitmapSlotTable() { FreeAll(); }
  OBitmapSlotTable(const OBitmapSlotTable&) = delete;
  OBitmapSlotTable& operator=(const OBitmapSlotTable&) = delete;

  // Makes a bitmap in the slot (negative: the first empty one). Returns the slot,
  // or 65535 when there is no room or the bitmap cannot be made.
  uint16_t AddBitmap(int width, int height, uint32_t value, uint8_t kind, OBitmapPlane* pixelPlane,
                     OBitmapPlane* alphaPlane, int slot);
  void Free(int slot);
  void FreeAll();

  int GetCount() const { return count_; }
  OBitmap* GetSlot(int slot) const { return slot >= 0 && slot < count_ ? slots_[slot] : nullptr; }
  OGraphicsResources* GetOwner() const { return owner_; }

 private:
  OBitmap** slots_;
  OBitmapPlane** planes_;
  OGraphicsResources* owner_;
  int count_;
};

constexpr uint16_t kNoSlot = 65535;

class OGraphicsResources {
 public:
  OGraphicsResources() = default;
  ~OGraphicsResources() { Clear(); }
  OGraphicsResources(const OGraphicsResources&) = delete;
  OGraphicsResources& operator=(const OGraphicsResources&) = delete;

  // Builds the whole store. A missing or damaged store ends the program (through
  // AppExit); false is returned only when an exit hook let the call come back.
  bool Init(const char* folder, int memCount, int loadCount);
  bool Reinit(const char* folder, int memCount);
  // Global index of the first bitmap in [first, last) named exactly so (last < 0:
  // to the end); -1 with the alert "Cannot find bitmap %s" when there is none.
  int FindBitmap(const char* name, int first, int last);
  // Null outside the table.
  OBitmap* GetBitmap(int index) const;
  // Deletes the bitmaps first to last, both included (as ReloadRange counts).
  void FreeBitmaps(int first, int last);
  // Replaces the stored bitmaps first to last with another folder's pictures. 0
  // when first is not a stored index.
  int ReloadRange(const char* folder, int first, int last);
  void Clear();

  OBitmapSlotTable* GetSlotTable() const { return slotTable_; }
  int GetRecordCount() const { return recordCount_; }
  int GetStoredCount() const { return storedCount_; }
  int GetMemCount() const { return memCount_; }
  int GetTableSize() const { return storedCount_ + memCount_; }
  int GetPlaneTableSize() const { return recordCount_ + 2 * memCount_; }
  OBitmapPlane* GetPlane(int index) const;
  const char* GetFolder() const { return folder_.empty() && !hasFolder_ ? nullptr : folder_.c_str(); }

  // Damage that did not stop the store (an alpha reference that does not fit, a
  // JPEG entry the decoder refused, a short palette header, pictures missing
  // from the data files): counted, the last one described.
  int GetErrorCount() const { return errorCount_; }
  const std::string& GetLastError() const { return lastError_; }

 private:
  friend class OBitmapSlotTable;
  bool ReadCounts(const char* folder, int* files, int* records) const;
  // announced: the picture count of bmst.bin; the data files may not hold more.
  // Fewer leave the rest empty, noted as damage.
  bool ReadDataFiles(const char* folder, int fileCount, int announced, std::vector<OBitmapRecord>& records,
                     std::vector<OBitmapPlane*>& planes);
  OBitmap* MakeBitmap(const OBitmapRecord& record, int index, const std::vector<OBitmapRecord>& records,
                      const std::vector<OBitmapPlane*>& planes, int* alphaIndex);
  void NoteError(const std::string& text);
  void NoteMissingPictures();
  void SetFolder(const char* folder);

  OBitmapSlotTable* slotTable_ = nullptr;
  int recordCount_ = 0;
  int storedCount_ = 0;
  int memCount_ = 0;
  std::string folder_;
  bool hasFolder_ = false;
  OBitmapPlane** planeTable_ = nullptr;
  // 1 where the plane-table entry holds one use of its plane for the store;
  // planes of run-time bitmaps are listed without one.
  uint8_t* planeHeld_ = nullptr;
  OBitmap** bitmapTable_ = nullptr;
  int errorCount_ = 0;
  std::string lastError_;
  std::string missingPictures_;
};

// Makes the store and builds it; null when memory runs out or the build failed
// under an exit hook.
OGraphicsResources* CreateGraphicsResources(const char* folder, int memCount, int loadCount);

// The store's directory file "<folder>/bmst.bin" as the data folder names it.
std::string StoreDirectoryPath(const char* folder);
// Why the store's directory file cannot be read, in words ("missing",
// "a folder", "not a file", "too large", "empty", "too short"), or empty when
// it holds its counts.
std::string StoreDirectoryProblem(const char* folder);

// Store entry kinds that hold JPEG data (every byte combined with 0x3D); they
// become kinds 0 and 2 once decoded.
constexpr uint8_t kStoreJpegKind = 22;
constexpr uint8_t kStoreJpegAlphaKind = 23;
constexpr uint8_t kStoreJpegXor = 0x3D;
// The largest JPEG entry the store takes.
constexpr uint32_t kStoreJpegLimit = 1048576;
