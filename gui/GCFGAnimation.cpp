/*
 * Loads an animation from cfg objects. LoadCfg clears the animation, adds "TotalFrames" empty
 * frames, adds labelled key frames and ties each to the frame it sits on, then requires at least
 * two key frames before it adds the interpolations, which run per channel between key frames.
 * Rejected entries are written to a log file whose name is shared by every load. LoadFrames
 * instead builds the frames from parallel integer lists.
 */
#include "gui/GCFGAnimation.h"

#include <cstring>
#include <vector>

#include "app/OLogFile.h"
#include "engine/OGraphicsResources.h"

namespace {

// A function-local static exists on first use, whatever the order of static initialisation.
std::string& LogName() {
  static std::string name = "animator_log.html";
  return name;
}

// The last key frame carrying label, or -1.
int FindLastLabel(const GAnimator& animation, const char* label) {
  int found = -1;
  // Scanning continues past a match, so a label used twice resolves to its last key frame.
  for (int i = 0; i < animation.GetKeyFrameCount(); ++i) {
    if (animation.GetKeyFrame(i)->LabelEquals(label)) found = i;
  }
  return found;
}

}  // namespace

// A null name restores the default.
void GCFGAnimation::SetLogFileName(const char* name) { LogName() = name ? name : "animator_log.html"; }

const char* GCFGAnimation::GetLogFileName() { return LogName().c_str(); }

int GCFGAnimation::LoadCfg(const CfgObjectPos& list, int index, OGraphicsResources* store) {
  ClearAnimation();
  // Even on this early return, the animation has already been cleared.
  if (list.IsEnd() || index < 0) return 0;
  CfgNode* object = GetCfgObject(list, index);
  if (!object) return 0;

  // The log's destructor writes the error total and closes it.
  OLogFile log(LogName().c_str());

  const int32_t total = object->GetI("TotalFrames", 0);
  // An oversized total is refused before any frame is added; a total of 0 or less adds no frames.
  if (total > kMaxTotalFrames) {
    log.Error("TotalFrames %d is more than %d!", static_cast<int>(total), kMaxTotalFrames);
    return 0;
  }
  for (int32_t i = 0; i < total; ++i) AddFrame(0, 0, 0, 0, -1);

  const CfgObjectPos keys = object->FindObject("KeyFrame");
  if (keys.Count() == 0) {
    log.Error("No key frames found!");
    ClearAnimation();
    return 0;
  }
  for (size_t i = 0; i < keys.Count(); ++i) {
    const CfgNode* k = GetCfgObject(keys, static_cast<int>(i));
    // A bad key frame is logged and skipped, and the load goes on with the rest.
    const int32_t onFrame = k->GetI("OnFrame", -1);
    if (onFrame < 0) {
      log.Error("Key frames with empty OnFrame are not accepted!");
      continue;
    }
    const char* label = k->Get("Label", "");
    if (!label || !*label) {
      log.Error("Key frames with empty label are not accepted!");
      continue;
    }
    const int action = ParseAction(k->Get("Action", ""));
    const uint16_t param1 = static_cast<uint16_t>(k->GetI("Param1", 0));
    const uint16_t param2 = static_cast<uint16_t>(k->GetI("Param2", 0));
    // Without "ChannelMask" the key frame gets 255.
    const uint8_t mask = static_cast<uint8_t>(k->GetI("ChannelMask", 255));
    const int added = AddKeyFrame(label, static_cast<uint8_t>(action), param1, param2, mask);
    if (added < 0) continue;
    // The frame number is stored even when it lies past the last frame; only frames that exist,
    // and key frame indices that fit int16_t, are linked back from the frame.
    keyFrames_[static_cast<uint32_t>(added)].frame = onFrame;
    if (onFrame < GetFrameCount() && added <= INT16_MAX) {
      frames_[static_cast<uint32_t>(onFrame)].keyFrame = static_cast<int16_t>(added);
    }
  }
  // This counts the key frames that were accepted, not those listed.
  if (GetKeyFrameCount() < 2) {
    log.Error("Animation must have at least two key frames!");
    ClearAnimation();
    return 0;
  }

  const CfgObjectPos interpolations = object->FindObject("Interpolation");
  for (size_t i = 0; i < interpolations.Count(); ++i) {
    const CfgNode* n = GetCfgObject(interpolations, static_cast<int>(i));
    const int channel = ParseChannel(n->Get("Channel", ""));
    if (channel == kChannelNone) {
      log.Error("Interpolation with no channel are not accepted!");
      continue;
    }
    int32_t from = n->GetI("From", -1);
    if (from < 0) {
      // Only a bitmap-number channel may give "From" as a picture name, which GetI reads as -1;
      // the name is then looked up in the store, and without a store "From" stays -1.
      if (channel != kChannelNumBitmap) {
        log.Error("Interpolation without From field are not accepted!");
        continue;
      }
      // A picture name: the store reports a name it does not know.
      from = store ? store->FindBitmap(n->Get("From", ""), 0, -1) : -1;
    }
    const int32_t size = n->GetI("Size", -1);
    // "Size" wins over "To": From 10 and Size 4 give To 13. The sum is taken in 64 bits so that it
    // cannot overflow before it is narrowed.
    const int32_t to = size >= 0 ? static_cast<int32_t>(static_cast<int64_t>(from) + size - 1) : n->GetI("To", 0);
    const char* fromKey = n->Get("FromKey", "");
    const char* toKey = n->Get("ToKey", "");
    if (!fromKey || !*fromKey || !toKey || !*toKey) {
      log.Error("Interpolation without FromKey or ToKey are not accepted!");
      continue;
    }
    const int fromIndex = FindLastLabel(*this, fromKey);
    if (fromIndex < 0) {
      log.Error("Keyframe %s not found!", fromKey);
      continue;
    }
    const int toIndex = FindLastLabel(*this, toKey);
    if (toIndex < 0) {
      log.Error("Keyframe %s not found!", toKey);
      continue;
    }
    const int type = ParseInterpolationType(n->Get("Type", ""));
    // The interpolation spans the frames its key frames sit on, not the key frames' indices.
    AddByType(type, GetKeyFrame(fromIndex)->frame, GetKeyFrame(toIndex)->frame, from, to, channel);
  }
  return 1;
}

int GCFGAnimation::LoadFrames(CfgNode* object) {
  ClearAnimation();
  // A missing object or "Frames" still reports success, leaving the animation empty.
  if (!object) return 1;
  const CfgObjectPos pos = object->FindObject("Frames");
  const CfgNode* frames = GetCfgObject(pos, 0);
  if (!frames) return 1;
  std::vector<int32_t> f, a, x, y;
  frames->GetIArray("f", f);
  frames->GetIArray("a", a);
  frames->GetIArray("x", x);
  frames->GetIArray("y", y);
  // Lists shorter than "f" give 0 for the frames they lack.
  auto at = [](const std::vector<int32_t>& v, size_t i) { return i < v.size() ? v[i] : 0; };
  for (size_t i = 0; i < f.size(); ++i) {
    // x and y are multiplied by 256 through an unsigned shift, so negative values are shifted
    // without undefined behaviour: x 3 becomes 768.
    AddFrame(static_cast<uint16_t>(f[i]), static_cast<int32_t>(static_cast<uint32_t>(at(x, i)) << 8),
             static_cast<int32_t>(static_cast<uint32_t>(at(y, i)) << 8), static_cast<uint8_t>(at(a, i)), -1);
  }
  return 1;
}
