#pragma once
// An ordered group of clips placed on an engine as one contiguous run of its
// clip list and re-sorted as a group. Later items are drawn over earlier ones.
#include <cstdint>
#include <vector>

class OClip;
class OEngine;

class GLayer {
 public:
  class Comparator {
   public:
    virtual ~Comparator() = default;
    // Below 0 when a is to be drawn before b. The base keeps every pair equal.
    virtual int Compare(OClip* /*a*/, OClip* /*b*/) { return 0; }
  };

  GLayer() = default;
  virtual ~GLayer() = default;
  GLayer(const GLayer&) = delete;
  GLayer& operator=(const GLayer&) = delete;

  // Appends the clip; on an attached layer it also goes into the engine's run,
  // right after the layer's previous last item.
  void Add(OClip* clip);
  void AttachToEngine(OEngine* engine);
  // Takes the run off the engine's list; engine and start are kept.
  void Detach();
  void DetachAndClear();
  // Finds the run again after the engine's list changed behind the layer.
  void Resync();
  // Sorts the items and the engine's run; null uses the layer's own comparator.
  void Sort(Comparator* comparator);

  OEngine* GetEngine() const { return engine_; }
  int16_t GetStart() const { return start_; }
  uint32_t Count() const { return static_cast<uint32_t>(items_.size()); }
  OClip* Item(uint32_t index) const { return items_[index]; }

 private:
  bool Attached() const { return engine_ != nullptr && start_ >= 0; }

  OEngine* engine_ = nullptr;
  std::vector<OClip*> items_;
  int16_t start_ = -1;
  Comparator comparator_;
};
