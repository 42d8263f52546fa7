#pragma once
// Fixed-capacity list of dirty rectangles shared by every engine.
#include <cstdint>
#include <memory>

#include "app/ORect.h"

// Capacity of the application's one dirty-rectangle list.
constexpr int16_t NUM_RECTS = 10000;

class ORectArray {
 public:
  explicit ORectArray(int16_t capacity);

  int16_t Count() const { return count_; }
  int16_t Capacity() const { return capacity_; }
  const ORect& operator[](int index) const { return items_[static_cast<size_t>(index)]; }
  ORect& operator[](int index) { return items_[static_cast<size_t>(index)]; }

  // Index of the appended rectangle, or 65535 when full.
  int Append(const ORect& r);
  // Replaces the item with the last one (order is not kept).
  void RemoveAt(int index);
  void Clear() { count_ = 0; }

 private:
  std::unique_ptr<ORect[]> items_;
  int16_t count_ = 0;
  int16_t capacity_ = 0;
};

// Adds a rectangle, first absorbing every entry it overlaps (edges count), so
// that the list never holds two overlapping rectangles.
void AddDirtyRect(ORectArray& list, ORect r);
// Grows the rectangle by one pixel on every side, absorbs the entries it
// overlaps in one pass, and appends the result when there is room.
void AddDirtyRectGrown(ORectArray& list, ORect r);
