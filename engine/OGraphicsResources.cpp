/*
 * Loads the picture store from a folder and keeps it as shared tables. bmst.bin gives the number
 * of data files (bmdt0.bin, bmdt1.bin, …) and of records. ReadDataFiles turns each record into a
 * header and a plane that carries one store use. Init moves those planes into the plane table,
 * flagged as held, and builds the bitmap table over them; the tails of both tables belong to a
 * slot table for bitmaps made at run time. FreeBitmaps, ReloadRange and Clear give planes back
 * through their use counts, and every unrecoverable error ends the program through Fatal.
 */
#include "engine/OGraphicsResources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <unordered_map>

#include "app/Alert.h"
#include "app/FileUtils.h"
#include "engine/JpegDecoder.h"
#include "engine/JpegStreams.h"
#include "engine/OBitmap.h"
#include "platform/Platform.h"

namespace {

// The largest side of a picture the JPEG decoder takes.
constexpr int kJpegMaxSide = 8192;

// Raw kinds stored at three bytes a pixel; the other raw kinds take one byte a pixel.
bool IsColourRawKind(int k) { return k <= 11 || k == 13; }
// Indexed kinds carry a length-prefixed palette header in front of one byte a pixel.
bool IsIndexedKind(int k) { return k >= 16 && k <= 20; }
bool IsJpegKind(int k) { return k == kStoreJpegKind || k == kStoreJpegAlphaKind; }
// Only these kinds get a bitmap-table entry; other records only lend their planes, for example as
// the alpha plane a kind 2, 12 or 20 record names.
bool MakesBitmap(int k) { return k == 0 || k == 1 || k == 2 || k == 12 || k == 14 || k == 16 || k == 18 || k == 20; }
// Sizes the stored part of the bitmap table, which counts more kinds than MakesBitmap; entries
// left over after the last bitmap is made stay null.
bool CountsAsStored(int k) { return (k >= 0 && k <= 14) || (k >= 16 && k <= 21); }
// For these kinds the record's value is the index of another record whose plane serves as alpha.
bool UsesAlphaRecord(int k) { return k == 2 || k == 12 || k == 20; }

// Both readers are little-endian, whatever the host.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// A store file's path as messages give it: with "/" whatever the folder's
// separators.
std::string StorePath(const char* folder, const char* file) {
  // A null folder means the bare file name.
  if (!folder) return file;
  std::string path = folder;
  // For example, "data\pics\" becomes "data/pics/bmst.bin", and a folder of "/" gives "/bmst.bin"
  // rather than "//bmst.bin".
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return file;
  return path == "/" ? path + file : path + "/" + file;
}

// The directory file holds two 16-bit counts; it is read whole under the
// limit of text data, far beyond what it can be.
constexpr size_t kStoreCountsBytes = 4;

// What the player is told when the store's directory cannot be read: the
// folder that is missing, or what is wrong with the directory file, each by
// its whole path.
std::string MissingStoreMessage(const char* folder) {
  if (!folder) return "bmst.bin not found!";
  std::string path = FullDataPath(StorePath(folder, "").c_str());
  std::error_code error;
  // When resolving fails, the message keeps the unresolved path.
  const std::filesystem::path whole = std::filesystem::absolute(path, error).lexically_normal();
  if (!error) path = whole.string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // A missing folder is reported before any look at bmst.bin itself.
  if (!std::filesystem::is_directory(path, error))
    return "The data folder " + path + " is missing! Please reinstall.";
  const std::string problem = StoreDirectoryProblem(folder);
  const std::string file = path + "/bmst.bin";
  if (problem == "missing") return file + " not found!";
  if (problem == "a folder") return file + " is a folder, not a file! Please reinstall.";
  if (problem == "not a file") return file + " is not a regular file! Please reinstall.";
  // An empty problem means the file reads fine, so the fault is its counts (ReloadRange also gets
  // here when records is 0).
  if (problem.empty()) return file + " lists no pictures! Please reinstall.";
  if (problem == "too large" || problem == "empty" || problem == "too short")
    return file + " is " + problem + "! Please reinstall.";
  return file + " cannot be read (" + problem + ")! Please reinstall.";
}

// Ends the program the one observable way; returns false for callers that come
// back under an exit hook.
bool Fatal(const std::string& message, int code) {
  // An empty message exits with no alert; Init uses this when there is nothing to load.
  if (!message.empty()) ShowAlert(message);
  AppExit(code);
  return false;
}

// Each plane counts its users; the last user to drop it deletes it. Null is ignored.
void DropStoreUse(OBitmapPlane* plane) {
  if (!plane) return;
  --plane->useCount;
  if (plane->useCount < 1) delete plane;
}

void DropAll(std::vector<OBitmapPlane*>& planes) {
  // Entries are nulled so that a later cleanup cannot drop the same use twice.
  for (OBitmapPlane*& p : planes) {
    DropStoreUse(p);
    p = nullptr;
  }
}

OBitmapPlane* MakePlane(size_t size) { return CreateBitmapPlane(size, nullptr); }

}  // namespace

// ---- Run-time slots -------------------------------------------------------------

uint16_t OBitmapSlotTable::AddBitmap(int width, int height, uint32_t value, uint8_t kind, OBitmapPlane* pixelPlane,
                                     OBitmapPlane* alphaPlane, int slot) {
  // A slot past the table is refused, and a negative slot asks for the first free one; kNoSlot
  // comes back when none is free.
  if (slot >= count_) return kNoSlot;
  if (slot < 0) {
    slot = 0;
    while (slot < count_ && slots_[slot]) ++slot;
    if (slot == count_) return kNoSlot;
  }
  // An explicit slot that is already taken is freed first, so the new bitmap replaces the old one.
  Free(slot);
  OBitmap* bitmap = CreateBitmap(width, height, value, kind, pixelPlane, alphaPlane);
  if (!bitmap) return kNoSlot;
  slots_[slot] = bitmap;
  // Lists a plane that CreateBitmap made itself in the first empty entry of the run-time plane
  // area (two entries per slot). Its held flag is 0 because the bitmap, not the store, owns that
  // use; Clear therefore never drops it. When no entry is free, the plane stays unlisted.
  auto enlist = [this](OBitmapPlane* plane) {
    for (int i = 0; i < 2 * count_; ++i) {
      if (!planes_[i]) {
        planes_[i] = plane;
        if (owner_ && owner_->planeHeld_) owner_->planeHeld_[owner_->recordCount_ + i] = 0;
        return;
      }
    }
  };
  if (!pixelPlane && bitmap->pixelPlane) enlist(bitmap->pixelPlane);
  if (!alphaPlane && bitmap->alphaPlane) enlist(bitmap->alphaPlane);
  return static_cast<uint16_t>(slot);
}

void OBitmapSlotTable::Free(int slot) {
  if (slot < 0 || slot >= count_ || !slots_[slot]) return;
  OBitmap* bitmap = slots_[slot];
  OBitmapPlane* last[2] = {};
  // Planes at a use count of 1 have only this bitmap as their user; they are noted before the
  // delete so that their table entries can be cleared afterwards.
  if (bitmap->pixelPlane && bitmap->pixelPlane->useCount == 1) last[0] = bitmap->pixelPlane;
  if (bitmap->alphaPlane && bitmap->alphaPlane->useCount == 1) last[1] = bitmap->alphaPlane;
  delete bitmap;
  slots_[slot] = nullptr;
  if (!owner_ || !owner_->planeTable_) return;
  const int size = owner_->GetPlaneTableSize();
  for (OBitmapPlane* plane : last) {
    if (!plane) continue;
    // The whole plane table is searched, stored and run-time parts alike, and only the first
    // matching entry is cleared.
    for (int i = 0; i < size; ++i) {
      if (owner_->planeTable_[i] == plane) {
        owner_->planeTable_[i] = nullptr;
        owner_->planeHeld_[i] = 0;
        break;
      }
    }
  }
}

void OBitmapSlotTable::FreeAll() {
  for (int i = 0; i < count_; ++i) Free(i);
}

// ---- The store ------------------------------------------------------------------

OGraphicsResources* CreateGraphicsResources(const char* folder, int memCount, int loadCount) {
  // Null is returned on allocation failure. Init may already have ended the program through Fatal
  // before returning false.
  auto* store = new (std::nothrow) OGraphicsResources;
  if (!store) return nullptr;
  TrackObject(store);
  if (!store->Init(folder, memCount, loadCount)) {
    delete store;
    return nullptr;
  }
  return store;
}

void OGraphicsResources::SetFolder(const char* folder) {
  // hasFolder_ keeps a null folder apart from an empty one, since folder_ holds "" for both.
  hasFolder_ = folder != nullptr;
  folder_ = folder ? folder : "";
}

// Only the latest text is kept; errorCount_ says how many came before it.
void OGraphicsResources::NoteError(const std::string& text) {
  ++errorCount_;
  lastError_ = text;
}

// Runs after the bitmaps are made, so the missing-pictures text ends up as lastError_.
void OGraphicsResources::NoteMissingPictures() {
  if (missingPictures_.empty()) return;
  NoteError(missingPictures_);
  missingPictures_.clear();
}

std::string StoreDirectoryPath(const char* folder) { return FullDataPath(StorePath(folder, "bmst.bin").c_str()); }

std::string StoreDirectoryProblem(const char* folder) {
  const std::string path = StorePath(folder, "bmst.bin");
  // An empty result means DescribeFileProblem found nothing; a readable file under 4 bytes still
  // cannot hold both counts.
  std::string problem = DescribeFileProblem(path.c_str(), kMaxTextFileBytes);
  if (problem.empty() && GetDataFileSize(path.c_str()) < static_cast<long>(kStoreCountsBytes)) problem = "too short";
  return problem;
}

// Example: the bytes 02 00 0A 01 give 2 data files and 266 records.
bool OGraphicsResources::ReadCounts(const char* folder, int* files, int* records) const {
  size_t size = 0;
  const std::string path = StorePath(folder, "bmst.bin");
  std::unique_ptr<char[]> data = LoadWholeFile(path.c_str(), &size, kMaxTextFileBytes);
  if (!data || size < kStoreCountsBytes) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(data.get());
  *files = Read16(p);
  *records = Read16(p + 2);
  return true;
}

// Fills records and planes in order across all data files, and each plane leaves with a use count
// the caller must drop or hand over. Each record is a 30-byte header followed by its data and a
// pad byte when the data length decides it is odd. The result is true, or Fatal's false.
bool OGraphicsResources::ReadDataFiles(const char* folder, int fileCount, int announced,
                                       std::vector<OBitmapRecord>& records, std::vector<OBitmapPlane*>& planes) {
  const std::string counts = StorePath(folder, "bmst.bin");
  std::string firstEmpty, lastFile;
  missingPictures_.clear();
  // One buffer and one decoder are made up front and reused for every JPEG record.
  std::unique_ptr<uint8_t[]> jpegBuffer(new (std::nothrow) uint8_t[kStoreJpegLimit]);
  std::unique_ptr<JpegDecoderHandle> decoder(CreateJpegDecoderHandle());
  if (!jpegBuffer || !decoder) return Fatal("Not enough memory!", 255);
  OJpegData stream;
  size_t index = 0;
  for (int d = 0; d < fileCount; ++d) {
    char name[32];
    std::snprintf(name, sizeof(name), "bmdt%d.bin", d);
    const std::string path = StorePath(folder, name);
    size_t size = 0;
    std::unique_ptr<char[]> file = LoadWholeFile(path.c_str(), &size, kMaxPictureStoreBytes);
    // The count of data files comes from bmst.bin, which may be the damaged one.
    if (!file) return Fatal("Cannot open file " + path + " (listed by " + counts + ")", 255);
    // The first empty data file is remembered because it is the likeliest culprit when pictures
    // are missing.
    if (size == 0 && firstEmpty.empty()) firstEmpty = path;
    lastFile = path;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.get());
    const std::string damaged = "Damaged file " + path;
    size_t pos = 0;
    while (pos < size) {
      if (size - pos < 30) return Fatal(damaged, 255);
      // A store whose data files hold more entries than bmst.bin announces.
      if (index >= records.size() || (announced >= 0 && index >= static_cast<size_t>(announced)))
        return Fatal(damaged + " (more pictures than " + counts + " announces)", 255);
      OBitmapRecord& r = records[index];
      const uint8_t* h = bytes + pos;
      r.kind = h[0];
      r.width = Read16(h + 2);
      r.height = Read16(h + 4);
      r.value = Read32(h + 6);
      // The name takes 19 bytes and is terminated by hand, since the stored bytes need not end in
      // zero.
      std::memcpy(r.name, h + 10, 19);
      r.name[19] = 0;
      pos += 30;
      // Computed in size_t so that 65535 × 65535 does not overflow.
      const size_t w = r.width, ht = r.height, pixels = w * ht;
      OBitmapPlane* plane = nullptr;
      size_t dataEnd = 0;  // bytes of data that decide the pad
      if (IsJpegKind(r.kind)) {
        // JPEG data is a 32-bit length followed by that many bytes.
        if (size - pos < 4) return Fatal(damaged, 255);
        const uint32_t length = Read32(bytes + pos);
        pos += 4;
        if (length > kStoreJpegLimit) return Fatal("Jpeg data too big!", 100);
        if (size - pos < length) return Fatal(damaged, 255);
        // The bytes are stored masked and unmasked with kStoreJpegXor into the shared buffer
        // before decoding.
        for (uint32_t i = 0; i < length; ++i) jpegBuffer[i] = bytes[pos + i] ^ kStoreJpegXor;
        pos += length;
        dataEnd = length;
        stream.SetData(static_cast<int>(length), jpegBuffer.get());
        JpegDecoder* dec = decoder->decoder;
        // The picture must be the size the record says, or its rows would not fit.
        bool ok = decoder->Begin(&stream) == 0 && dec->GetWidth() == r.width && dec->GetHeight() == r.height;
        // A failed decode otherwise keeps the record's size and gets a plane of that size with no
        // decoded rows.
        if (!ok && (r.width > kJpegMaxSide || r.height > kJpegMaxSide)) {
          // No JPEG picture is that large: an empty picture, not a huge blank one.
          r.width = r.height = 0;
        }
        plane = MakePlane(ColourPlaneSize(r.width, r.height));
        if (!plane) return Fatal("Not enough memory!", 255);
        if (ok) {
          const uint8_t* row = nullptr;
          int rowLength = 0, rows = 0;
          const int bpp = dec->GetBytesPerPixel();
          // Rows are written three bytes a pixel at a stride of width × 3. A grey pixel (1 byte)
          // is copied into all three bytes, and otherwise bytes 0, 1, 2 are written in the order
          // 2, 1, 0: {10,20,30} becomes {30,20,10}.
          while (rows < r.height && decoder->DecodeLine(&row, &rowLength) == 0) {
            uint8_t* out = plane->data + static_cast<size_t>(rows) * w * 3;
            for (size_t x = 0; x < w; ++x, out += 3) {
              const uint8_t* in = row + x * bpp;
              out[0] = in[bpp == 1 ? 0 : 2];
              out[1] = in[bpp == 1 ? 0 : 1];
              out[2] = in[0];
            }
            ++rows;
          }
          // A picture that runs short is blanked whole and counted as undecodable.
          if (rows < r.height) {
            ok = false;
            std::memset(plane->data, 0, plane->size);
          }
        }
        // A decode failure is noted but not fatal; the picture keeps its plane.
        if (!ok) NoteError(std::string("Cannot decode the picture ") + r.name + " in " + path);
        // From here on a JPEG counts as raw colour, kind 0, or colour with an alpha record, kind
        // 2.
        r.kind = r.kind == kStoreJpegKind ? 0 : 2;
      } else if (IsIndexedKind(r.kind)) {
        if (size - pos < 2) return Fatal(damaged, 255);
        // e counts the length word itself, which is why pos is not advanced past it and the copy
        // below takes e + pixels.
        const size_t e = Read16(bytes + pos);
        if (e < 2 || size - pos < e + pixels) return Fatal(damaged, 255);
        // The pad follows the pixel count, not e + pixels.
        dataEnd = pixels;
        if (e < static_cast<size_t>(kPaletteHeaderSize)) {
          // The drawers read a whole palette behind the length word: refuse the
          // picture rather than read past its plane.
          NoteError(std::string("Short palette header (") + std::to_string(e) + " bytes) of the picture " + r.name +
                    " in " + path);
          pos += e + pixels;
          r.kind = 0;
          r.width = r.height = 0;
          plane = MakePlane(ColourPlaneSize(0, 0));
          if (!plane) return Fatal("Not enough memory!", 255);
        } else {
          // Leaves width + 1 bytes after the copied data: for width 4, height 3 and e 10, the
          // plane has 27 bytes and 22 are copied.
          plane = MakePlane((ht + 1) * w + 1 + e);
          if (!plane) return Fatal("Not enough memory!", 255);
          std::memcpy(plane->data, bytes + pos, e + pixels);
          pos += e + pixels;
        }
      } else {
        const bool colour = IsColourRawKind(r.kind);
        // Example of the pad rule: a 3 × 3 picture has 9 pixels, so a pad byte follows even when
        // its colour data is 27 bytes.
        const size_t length = colour ? pixels * 3 : pixels;
        if (size - pos < length) return Fatal(damaged, 255);
        plane = MakePlane(colour ? ColourPlaneSize(r.width, r.height) : AlphaPlaneSize(r.width, r.height));
        if (!plane) return Fatal("Not enough memory!", 255);
        std::memcpy(plane->data, bytes + pos, length);
        pos += length;
        dataEnd = pixels;
      }
      if (dataEnd & 1) ++pos;
      // This is the store's use of the plane, which the caller now owns.
      ++plane->useCount;
      planes[index] = plane;
      ++index;
    }
  }
  // Fewer pictures than bmst.bin announces: a data file lost its end or its whole
  // content. The missing ones stay empty 0 by 0 pictures, as unfilled records are.
  if (announced >= 0 && index < static_cast<size_t>(announced)) {
    // Blames the first empty data file, or else the last one read, or else bmst.bin when there
    // were no data files.
    const std::string& damaged = !firstEmpty.empty() ? firstEmpty : lastFile.empty() ? counts : lastFile;
    // Noted once the pictures are made, so it stays the last word on this load
    // rather than the alpha planes the missing pictures no longer give.
    missingPictures_ = "Damaged file " + damaged + " (fewer pictures than " + counts + " announces; " +
                       std::to_string(static_cast<size_t>(announced) - index) + " left empty)";
  }
  return true;
}

// Builds one stored bitmap from its record and plane. Kinds 0, 1, 16 and 18 use the plane as
// pixels, and kind 14 uses it as alpha. Kinds 2, 12 and 20 borrow the plane of the record their
// value names as alpha, and *alphaIndex reports that record, or -1.
OBitmap* OGraphicsResources::MakeBitmap(const OBitmapRecord& r, int index, const std::vector<OBitmapRecord>& records,
                                        const std::vector<OBitmapPlane*>& planes, int* alphaIndex) {
  *alphaIndex = -1;
  OBitmapPlane* plane = planes[index];
  switch (r.kind) {
    case 0:
    case 1:
    case 16:
    case 18:
      return CreateBitmap(r.width, r.height, r.value, static_cast<uint8_t>(r.kind), plane, nullptr);
    case 14:
      return CreateBitmap(r.width, r.height, 0, 14, nullptr, plane);
    default:
      break;
  }
  if (!UsesAlphaRecord(r.kind)) return nullptr;
  // The alpha plane must be a plain plane (not an indexed one with its palette)
  // at least as large as this picture's alpha plane.
  const uint32_t a = r.value;
  OBitmapPlane* alpha = nullptr;
  // The named record must exist, have a plane, not be indexed, and be at least this picture's
  // alpha size.
  if (a < records.size() && planes[a] && !IsIndexedKind(records[a].kind) &&
      planes[a]->size >= AlphaPlaneSize(r.width, r.height)) {
    alpha = planes[a];
    *alphaIndex = static_cast<int>(a);
  } else {
    NoteError(std::string("Bad alpha plane for the picture ") + r.name);
    // A fresh plane replaces a bad alpha; it is not listed in the plane table.
    alpha = MakePlane(AlphaPlaneSize(r.width, r.height));
  }
  OBitmap* bitmap = CreateBitmap(r.width, r.height, 0, static_cast<uint8_t>(r.kind), plane, alpha);
  // Only a plane made here is deleted when the bitmap fails; a borrowed one stays the store's.
  if (!bitmap && *alphaIndex < 0) delete alpha;
  return bitmap;
}

bool OGraphicsResources::Init(const char* folder, int memCount, int loadCount) {
  // Clearing first lets Init run again on a used store without leaking.
  Clear();
  memCount_ = memCount > 0 ? memCount : 0;
  if (loadCount < 0) loadCount = 0;
  SetFolder(folder);
  int files = 0, records = 0;
  if (!ReadCounts(folder, &files, &records)) {
    // The game hides the system cursor over its window; the player must see the box.
    platform::ShowCursor(true);
    return Fatal(MissingStoreMessage(folder), 255);
  }
  // With nothing to load and no run-time slots there is nothing to hold, so the program exits
  // without a message.
  if (records == 0 && memCount_ == 0 && loadCount == 0) return Fatal("", 255);
  // A load count caps the read: loadCount 50 gives room for 100 records, and more in the data
  // files is fatal.
  const int recordCount = loadCount ? 2 * loadCount : records;
  std::vector<OBitmapRecord> recs(static_cast<size_t>(recordCount));
  std::vector<OBitmapPlane*> planes(static_cast<size_t>(recordCount), nullptr);
  if (!ReadDataFiles(folder, files, records, recs, planes)) {
    // On failure, the planes the reader made are dropped, since no table holds them yet.
    DropAll(planes);
    return false;
  }
  int stored = 0;
  for (const OBitmapRecord& r : recs) stored += CountsAsStored(r.kind);
  if (stored < loadCount) stored = loadCount;

  recordCount_ = recordCount;
  storedCount_ = stored;
  // Layout: one entry per record index, then two per run-time slot.
  const int planeCount = recordCount_ + 2 * memCount_;
  planeTable_ = new (std::nothrow) OBitmapPlane*[planeCount ? planeCount : 1]();
  planeHeld_ = new (std::nothrow) uint8_t[planeCount ? planeCount : 1]();
  bitmapTable_ = new (std::nothrow) OBitmap*[storedCount_ + memCount_ ? storedCount_ + memCount_ : 1]();
  // Clear frees whichever arrays were allocated.
  if (!planeTable_ || !planeHeld_ || !bitmapTable_) {
    DropAll(planes);
    Clear();
    return Fatal("Not enough memory!", 255);
  }
  for (int i = 0; i < recordCount_; ++i) {
    planeTable_[i] = planes[i];
    // The held flag marks that the table now owns the store's use of the plane.
    planeHeld_[i] = planes[i] ? 1 : 0;
  }
  // The slot table works on the tails of both tables and writes back through this store.
  slotTable_ = new (std::nothrow) OBitmapSlotTable(bitmapTable_ + storedCount_, planeTable_ + recordCount_, this, memCount_);
  if (!slotTable_) {
    // No DropAll here: the planes already moved into the table, and Clear drops them.
    Clear();
    return Fatal("Not enough memory!", 255);
  }
  int next = 0;
  // Bitmaps are numbered in record order, skipping kinds that make none: records of kinds 0, 15, 2
  // give bitmaps 0 and 1 from records 0 and 2.
  for (int i = 0; i < recordCount_ && next < storedCount_; ++i) {
    const OBitmapRecord& r = recs[i];
    if (!MakesBitmap(r.kind)) continue;
    int alphaIndex = -1;
    OBitmap* bitmap = MakeBitmap(r, i, recs, planes, &alphaIndex);
    if (bitmap) bitmap->SetName(r.name);
    // A failed bitmap leaves a null entry, so the numbering of later bitmaps still holds.
    bitmapTable_[next++] = bitmap;
  }
  NoteMissingPictures();
  return true;
}

bool OGraphicsResources::Reinit(const char* folder, int memCount) {
  Clear();
  // Init clears again, which is harmless because Clear nulls what it frees.
  return Init(folder, memCount, 0);
}

// Returns the first index in [first, last) whose bitmap has this name; bounds are clamped. A miss,
// or a null name, raises an alert and returns -1.
int OGraphicsResources::FindBitmap(const char* name, int first, int last) {
  const int size = GetTableSize();
  if (first < 0) first = 0;
  if (last < 0 || last > size) last = size;
  if (name && bitmapTable_) {
    for (int i = first; i < last; ++i) {
      const OBitmap* b = bitmapTable_[i];
      if (b && std::strcmp(b->name, name) == 0) return i;
    }
  }
  ShowAlert(std::string("Cannot find bitmap ") + (name ? name : ""));
  return -1;
}

OBitmap* OGraphicsResources::GetBitmap(int index) const {
  if (!bitmapTable_ || index < 0 || index >= GetTableSize()) return nullptr;
  return bitmapTable_[index];
}

OBitmapPlane* OGraphicsResources::GetPlane(int index) const {
  if (!planeTable_ || index < 0 || index >= GetPlaneTableSize()) return nullptr;
  return planeTable_[index];
}

// Frees bitmaps first to last inclusive, clamped to the table. Run-time slots go through the slot
// table.
void OGraphicsResources::FreeBitmaps(int first, int last) {
  if (!bitmapTable_) return;
  if (first < 0) first = 0;
  if (last >= GetTableSize()) last = GetTableSize() - 1;
  // Run-time slots in the range go the way of their slot table.
  for (int i = std::max(first, storedCount_); i <= last; ++i) slotTable_->Free(i - storedCount_);
  const int storedLast = std::min(last, storedCount_ - 1);
  if (first > storedLast) return;
  // A plane leaves the plane table when, the range gone, only the store's own use
  // of it would be left. One sweep over the table serves the whole range.
  std::unordered_map<OBitmapPlane*, int> usesInRange;
  for (int i = first; i <= storedLast; ++i) {
    const OBitmap* b = bitmapTable_[i];
    if (!b) continue;
    if (b->pixelPlane) ++usesInRange[b->pixelPlane];
    if (b->alphaPlane) ++usesInRange[b->alphaPlane];
  }
  if (!usesInRange.empty()) {
    const int planeCount = GetPlaneTableSize();
    for (int j = 0; j < planeCount; ++j) {
      OBitmapPlane* plane = planeTable_[j];
      if (!plane) continue;
      const auto it = usesInRange.find(plane);
      // A plane stays listed while some user outside the range remains: use count 3 with 1 use in
      // the range leaves 2, so it stays; with 2 uses in the range it goes.
      if (it == usesInRange.end() || plane->useCount - it->second > 1) continue;
      planeTable_[j] = nullptr;
      // Only a held entry gives back the store's use; a run-time entry is just delisted.
      if (planeHeld_[j]) --plane->useCount;
      planeHeld_[j] = 0;
    }
  }
  // Bitmaps go after the sweep, so their plane pointers are still valid while counting.
  for (int i = first; i <= storedLast; ++i) {
    delete bitmapTable_[i];
    bitmapTable_[i] = nullptr;
  }
}

// Replaces stored bitmaps first to last with the first bitmaps of a fresh read of the store. For
// first 10 and last 12, the store's first three bitmaps go to 10, 11 and 12. Returns 1 on success,
// else 0.
int OGraphicsResources::ReloadRange(const char* folder, int first, int last) {
  if (!bitmapTable_ || first < 0 || first >= storedCount_) return 0;
  SetFolder(folder);
  int files = 0, records = 0;
  if (!ReadCounts(folder, &files, &records) || records == 0) {
    Fatal(MissingStoreMessage(folder), 255);
    return 0;
  }
  // A reversed range means as many entries as the store has records, clamped to the stored part.
  if (last < first) last = first + records;
  if (last >= storedCount_) last = storedCount_ - 1;
  FreeBitmaps(first, last);
  std::vector<int> empty;
  // Empty entries from the whole plane table, run-time part included, are taken in order to list
  // the new planes.
  for (int i = 0; i < GetPlaneTableSize(); ++i)
    if (!planeTable_[i]) empty.push_back(i);

  std::vector<OBitmapRecord> recs(static_cast<size_t>(records));
  std::vector<OBitmapPlane*> planes(static_cast<size_t>(records), nullptr);
  if (!ReadDataFiles(folder, files, records, recs, planes)) {
    DropAll(planes);
    return 0;
  }
  // Marks records whose plane a new bitmap uses, as pixels or as alpha.
  std::vector<uint8_t> used(static_cast<size_t>(records), 0);
  int next = first;
  for (int i = 0; i < records && next <= last; ++i) {
    const OBitmapRecord& r = recs[i];
    if (!MakesBitmap(r.kind)) continue;
    int alphaIndex = -1;
    OBitmap* bitmap = MakeBitmap(r, i, recs, planes, &alphaIndex);
    if (bitmap) {
      bitmap->SetName(r.name);
      used[i] = 1;
      if (alphaIndex >= 0) used[alphaIndex] = 1;
    }
    bitmapTable_[next++] = bitmap;
  }
  NoteMissingPictures();
  size_t e = 0;
  for (int i = 0; i < records; ++i) {
    if (!planes[i]) continue;
    // Listing hands the reader's use over to the table as a held use.
    if (used[i] && e < empty.size()) {
      planeTable_[empty[e]] = planes[i];
      planeHeld_[empty[e]] = 1;
      ++e;
    } else {
      // Unused, or no room to list it: the bitmaps using it keep it alive.
      DropStoreUse(planes[i]);
    }
    // Nulled so that nothing else drops this use again.
    planes[i] = nullptr;
  }
  return 1;
}

// The slot table goes first because its Free writes into planeTable_ and planeHeld_. Stored
// bitmaps go before the store's held uses are dropped, and the plane count is read before the
// counts are reset.
void OGraphicsResources::Clear() {
  if (slotTable_) {
    slotTable_->FreeAll();
    delete slotTable_;
    slotTable_ = nullptr;
  }
  if (bitmapTable_) {
    for (int i = 0; i < storedCount_; ++i) delete bitmapTable_[i];
    delete[] bitmapTable_;
    bitmapTable_ = nullptr;
  }
  if (planeTable_) {
    const int planeCount = GetPlaneTableSize();
    for (int i = 0; i < planeCount; ++i)
      if (planeTable_[i] && planeHeld_[i]) DropStoreUse(planeTable_[i]);
    delete[] planeTable_;
    planeTable_ = nullptr;
  }
  delete[] planeHeld_;
  planeHeld_ = nullptr;
  recordCount_ = storedCount_ = 0;
}
