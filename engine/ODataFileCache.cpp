/*
 * Loads whole pack files named Data<n>.dat into memory and keeps them in a fixed array of entries
 * keyed by number and folder. Unload frees one entry and moves the last entry into its slot, so
 * entry order is not kept. Clear frees every buffer and the array, after which Load always returns
 * null.
 */
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/FileUtils.h"
#include "engine/OBitmap.h"
#include "engine/ResourcePacks.h"
#include "platform/ReadableFile.h"

namespace {

char* CopyFolder(const char* folder) {
  if (!folder) return nullptr;
  const size_t n = std::strlen(folder) + 1;
  char* copy = new (std::nothrow) char[n];
  if (copy) std::memcpy(copy, folder, n);
  return copy;
}

}  // namespace

ODataFileCache::ODataFileCache(uint32_t capacity) {
  entries_ = new (std::nothrow) Entry[capacity ? capacity : 1];
  // A failed allocation leaves capacity 0, which CreateDataFileCache checks for. A requested
  // capacity of 0 allocates one slot but keeps capacity 0, so Load never stores anything.
  capacity_ = entries_ ? capacity : 0;
}

ODataFileCache* CreateDataFileCache(uint32_t capacity) {
  auto* cache = new (std::nothrow) ODataFileCache(capacity);
  if (!cache) return nullptr;
  if (capacity && cache->GetCapacity() != capacity) {
    delete cache;
    return nullptr;
  }
  TrackObject(cache);
  return cache;
}

int ODataFileCache::Find(uint32_t number, const char* folder) const {
  for (int i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    if (e.number != number) continue;
    // A null folder matches an entry of that number whatever its folder.
    if (!folder) return i;
    if (e.folder && std::strcmp(e.folder, folder) == 0) return i;
  }
  return -1;
}

int ODataFileCache::IsLoaded(uint32_t number, const char* folder) const { return Find(number, folder) >= 0 ? 1 : 0; }

uint8_t* ODataFileCache::Load(uint32_t number, size_t* size, const char* folder) {
  // A file already held also returns null here, not its buffer.
  if (!entries_ || count_ >= static_cast<int32_t>(capacity_) || IsLoaded(number, folder)) return nullptr;
  char name[32];
  std::snprintf(name, sizeof(name), "Data%u.dat", number);
  const std::string path = FullDataPath(folder ? (std::string(folder) + "/" + name).c_str() : name);
  uint64_t fileSize = 0;
  FILE* file = platform::OpenReadableStream(path, kMaxPictureStoreBytes, &fileSize);
  if (!file) return nullptr;
  const long length = static_cast<long>(fileSize);
  if (length <= 0) {
    std::fclose(file);
    return nullptr;
  }
  auto* buffer = new (std::nothrow) uint8_t[static_cast<size_t>(length) + 1];
  char* folderCopy = CopyFolder(folder);
  if (!buffer || (folder && !folderCopy)) {
    delete[] buffer;
    delete[] folderCopy;
    std::fclose(file);
    return nullptr;
  }
  const bool ok = std::fread(buffer, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
  std::fclose(file);
  // The size is reported even when the read then fails.
  if (size) *size = static_cast<size_t>(length);
  if (!ok) {
    delete[] buffer;
    delete[] folderCopy;
    return nullptr;
  }
  Entry& e = entries_[count_++];
  delete[] e.folder;
  e.number = number;
  e.buffer = buffer;
  e.size = static_cast<size_t>(length);
  e.folder = folderCopy;
  return buffer;
}

void ODataFileCache::Unload(uint32_t number, const char* folder) {
  const int i = Find(number, folder);
  if (i < 0) return;
  Entry& e = entries_[i];
  delete[] e.buffer;
  delete[] e.folder;
  Entry& last = entries_[count_ - 1];
  // Copying the last entry's pointers into the hole and resetting the last slot leaves each buffer
  // held by one slot. Example: with A, B and C held, unloading A leaves C, B.
  e = last;
  last = Entry{};
  --count_;
}

void ODataFileCache::Clear() {
  if (entries_) {
    for (int i = 0; i < count_; ++i) {
      delete[] entries_[i].buffer;
      delete[] entries_[i].folder;
    }
    delete[] entries_;
  }
  entries_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}
