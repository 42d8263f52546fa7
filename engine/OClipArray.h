#pragma once
// Fixed-capacity list of clip pointers shared by every engine; it never grows.
#include <cstdint>
#include <memory>

class OClip;

// Capacity of the application's one clip list.
constexpr int16_t NUM_CLIPS = 20000;
// Index result meaning "not found / no room".
constexpr int kNoIndex16 = 65535;

class OClipArray {
 public:
  explicit OClipArray(int16_t capacity);

  int16_t Count() const { return count_; }
  int16_t Capacity() const { return capacity_; }
  // Unchecked element access; callers stay below Count().
  OClip* operator[](int index) const { return items_[static_cast<size_t>(index)]; }
  OClip** Items() { return items_.get(); }

  // Index of the appended item, or 65535 when full.
  int Append(OClip* item);
  // 1 when inserted at index (later items move up), 0 when full or out of range.
  int InsertAt(int index, OClip* item);
  // Removes up to n items at index, keeping the order of the rest.
  void RemoveRange(int index, int n);
  // Index of the item in [from, to], or 65535.
  int FindBetween(const OClip* item, int from, int to) const;
  // Index of the first entry equal to item, or -1.
  int IndexOf(const OClip* item) const;
  void Clear() { count_ = 0; }

 private:
  std::unique_ptr<OClip*[]> items_;
  int16_t count_ = 0;
  int16_t capacity_ = 0;
};
