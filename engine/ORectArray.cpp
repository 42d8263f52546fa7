/*
 * Holds rectangles in one array whose size is fixed when the list is made, and merges dirty
 * rectangles into it so that no two stored ones overlap. Removal moves the last item into the
 * hole, so any index past the removed one may now name a different rectangle.
 */
#include "engine/ORectArray.h"

#include <algorithm>

#include "engine/OClipArray.h"

// A negative capacity is clamped to 0, and every slot starts value-initialised.
ORectArray::ORectArray(int16_t capacity)
    : items_(new ORect[static_cast<size_t>(std::max<int16_t>(capacity, 0))]()),
      capacity_(std::max<int16_t>(capacity, 0)) {}

int ORectArray::Append(const ORect& r) {
  // A full list stores nothing and returns kNoIndex16 instead of an index.
  if (count_ >= capacity_) return kNoIndex16;
  items_[static_cast<size_t>(count_)] = r;
  return count_++;
}

void ORectArray::RemoveAt(int index) {
  if (index < 0 || index >= count_) return;
  --count_;
  // Removing the last item copies it onto itself, which is harmless.
  items_[static_cast<size_t>(index)] = items_[static_cast<size_t>(count_)];
}

void AddDirtyRect(ORectArray& list, ORect r) {
  bool absorbed = true;
  // The pass repeats because a union can grow to reach entries the pass already checked; r at
  // (0,0)-(5,5) over entries (20,0)-(25,5) then (4,0)-(21,5) only takes the first one on the
  // second pass.
  while (absorbed) {
    absorbed = false;
    // i is not advanced after a removal, because the last entry has just moved into slot i.
    for (int i = 0; i < list.Count();) {
      const ORect& e = list[i];
      if (e.top <= r.bottom && e.right >= r.left && r.top <= e.bottom && r.right >= e.left) {
        ORect::Union(r, r, e);
        list.RemoveAt(i);
        absorbed = true;
      } else {
        ++i;
      }
    }
  }
  list.Append(r);
}

void AddDirtyRectGrown(ORectArray& list, ORect r) {
  // Growing by one pixel also merges rectangles that are only one pixel apart; the single pass can
  // miss an entry that only overlaps once r has grown.
  r.Set(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
  for (int i = 0; i < list.Count();) {
    const ORect& e = list[i];
    if (e.top <= r.bottom && e.right >= r.left && r.top <= e.bottom && r.right >= e.left) {
      ORect::Union(r, r, e);
      list.RemoveAt(i);
    } else {
      ++i;
    }
  }
  list.Append(r);
}
