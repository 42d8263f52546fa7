/*
 * Keeps clip pointers in a block allocated once at construction. Insert and remove shift the later
 * entries, so the order of the rest is kept.
 */
#include "engine/OClipArray.h"

#include <algorithm>

// A negative capacity becomes 0; the () starts every slot null.
OClipArray::OClipArray(int16_t capacity)
    : items_(new OClip*[static_cast<size_t>(std::max<int16_t>(capacity, 0))]()),
      capacity_(std::max<int16_t>(capacity, 0)) {}

int OClipArray::Append(OClip* item) {
  // Capacity is an int16_t, so a real index never reaches 65535, and the full result cannot be
  // taken for one.
  if (count_ >= capacity_) return kNoIndex16;
  items_[static_cast<size_t>(count_)] = item;
  return count_++;
}

int OClipArray::InsertAt(int index, OClip* item) {
  if (count_ >= capacity_ || index < 0 || index > count_) return 0;
  OClip** base = items_.get();
  // The entries shift right over themselves, so they are copied from the end.
  std::move_backward(base + index, base + count_, base + count_ + 1);
  base[index] = item;
  ++count_;
  return 1;
}

void OClipArray::RemoveRange(int index, int n) {
  if (index < 0 || index >= count_ || n <= 0) return;
  // Example: with count 5, RemoveRange(3, 10) removes the last 2.
  n = std::min(n, count_ - index);
  OClip** base = items_.get();
  std::move(base + index + n, base + count_, base + index);
  count_ = static_cast<int16_t>(count_ - n);
}

int OClipArray::FindBetween(const OClip* item, int from, int to) const {
  from = std::max(from, 0);
  to = std::min(to, count_ - 1);
  for (int i = from; i <= to; ++i)
    if (items_[static_cast<size_t>(i)] == item) return i;
  return kNoIndex16;
}

int OClipArray::IndexOf(const OClip* item) const {
  for (int i = 0; i < count_; ++i)
    if (items_[static_cast<size_t>(i)] == item) return i;
  return -1;
}
