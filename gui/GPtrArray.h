#pragma once
// Growable list of pointers for the framework's lists (controls, listeners,
// clips). It starts with room for 256 entries and doubles when full; it never
// deletes what it points at, the holder decides that.
#include <cstdint>

#include "app/OVArrayEx.h"

template <typename T>
class GPtrArray {
 public:
  GPtrArray() = default;
  // Copies would share pointers whose owner is unclear.
  GPtrArray(const GPtrArray&) = delete;
  GPtrArray& operator=(const GPtrArray&) = delete;

  uint32_t GetCount() const { return items_.GetCount(); }
  uint32_t GetCapacity() const { return items_.GetCapacity(); }
  T** GetData() { return items_.GetData(); }

  // Null outside 0..count-1.
  T* Get(uint32_t index) const { return index < items_.GetCount() ? items_[index] : nullptr; }
  T* operator[](uint32_t index) const { return Get(index); }

  // Room for n pointers (256 when n is 0), keeping the first min(count, n);
  // unchanged and false when memory runs out.
  bool Reserve(uint32_t n) { return items_.SetCapacity(n); }
  // Appends; a full array grows to twice its capacity. False when memory runs out.
  bool Add(T* item) { return items_.Add(item); }
  // Removes n entries at index, moving the rest down; nothing past the end.
  void RemoveAt(uint32_t index, uint32_t n = 1) { items_.Remove(index, n); }
  // Index of the first entry equal to item, or -1.
  int IndexOf(const T* item) const { return items_.Find(const_cast<T*>(item), 0, items_.GetCount()); }
  // Frees the block; the pointed-at objects stay.
  void Clear() { items_.Free(); }

 private:
  OVArrayEx<T*> items_;
};
