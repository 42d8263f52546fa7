#include "engine/GLayer.h"

#include <algorithm>
#include <utility>

#include "engine/OClip.h"
#include "engine/OEngine.h"

namespace {

// Makes the engine redraw the clip next frame although it may not have moved.
// The stored position is set to one whose whole part differs from the current one.
void InvalidateX(OClip& c) { c.lastX = (c.x >> 8) == -1 ? 0 : -256; }
void InvalidateY(OClip& c) { c.lastY = (c.y >> 8) == -1 ? 0 : -256; }

void SwapAndInvalidate(OClip** items, int a, int b) {
  if (a == b) return;
  std::swap(items[a], items[b]);
  InvalidateX(*items[a]);
  InvalidateY(*items[b]);
}

void SortRange(OClip** items, int lo, int hi, GLayer::Comparator& cmp) {
  while (hi > lo) {
    OClip* pivot = items[hi];
    int i = lo - 1;
    int j = hi;
    for (;;) {
      ++i;
      while (i < hi && cmp.Compare(items[i], pivot) < 0) ++i;
      --j;
      while (j > lo && cmp.Compare(pivot, items[j]) < 0) --j;
      if (i >= j) break;
      SwapAndInvalidate(items, i, j);
    }
    // The pivot's move changes the drawing order too, so it is redrawn as well.
    SwapAndInvalidate(items, i, hi);
    if (lo < i) SortRange(items, lo, i - 1, cmp);
    lo = i + 1;
    if (lo >= hi) break;
  }
}

}  // namespace

void GLayer::Add(OClip* clip) {
  if (clip == nullptr) return;
  // The rule of the engine's growable arrays: start at 256, then double.
  if (items_.size() == items_.capacity()) items_.reserve(items_.empty() ? 256 : items_.capacity() * 2);
  items_.push_back(clip);
  if (!Attached()) return;
  OClipArray& list = *engine_->GetClipList();
  const int count = static_cast<int>(items_.size());
  if (count == 1) {
    list.InsertAt(start_, clip);
  } else {
    // Right after the previous last item; when that one is gone from the run,
    // at the run's end.
    const int prev = list.FindBetween(items_[static_cast<size_t>(count - 2)], start_, start_ + count - 2);
    const int at = prev != kNoIndex16 ? prev + 1 : std::min(start_ + count - 1, static_cast<int>(list.Count()));
    list.InsertAt(at, clip);
  }
  engine_->Draw(0, 0, 0);
}

void GLayer::AttachToEngine(OEngine* engine) {
  if (Attached() || engine == nullptr || engine->GetClipList() == nullptr) return;
  engine_ = engine;
  start_ = engine->GetClipList()->Count();
  for (OClip* clip : items_) engine->AddClip(clip);
  engine->Draw(0, 0, 0);
}

void GLayer::Detach() {
  if (!Attached()) return;
  OClipArray& list = *engine_->GetClipList();
  const int end = std::min(start_ + static_cast<int>(items_.size()), static_cast<int>(list.Count()));
  // The clips leave the screen: their drawn areas must be repainted.
  for (int i = start_; i < end; ++i) engine_->ForgetDrawnArea(*list[i]);
  list.RemoveRange(start_, static_cast<int>(items_.size()));
  engine_->Draw(0, 0, 0);
}

void GLayer::DetachAndClear() {
  Detach();
  items_.clear();
}

void GLayer::Resync() {
  if (!Attached() || items_.empty()) return;
  start_ = static_cast<int16_t>(engine_->GetClipList()->IndexOf(items_.front()));
}

void GLayer::Sort(Comparator* comparator) {
  if (items_.empty()) return;
  Comparator& cmp = comparator ? *comparator : comparator_;
  SortRange(items_.data(), 0, static_cast<int>(items_.size()) - 1, cmp);
  if (!Attached()) return;
  OClipArray& list = *engine_->GetClipList();
  const int hi = std::min(start_ + static_cast<int>(items_.size()) - 1, static_cast<int>(list.Count()) - 1);
  if (hi > start_) SortRange(list.Items(), start_, hi, cmp);
}
