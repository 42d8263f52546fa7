/*
 * Fills a GAnimator's frame and key-frame tables. LoadFromFile reads each Frame child of a data
 * set's Frames node: every child adds one frame, and a child with a KeyFrame label also adds one
 * key frame linked to that frame. BuildInterpolation overwrites one channel across a range of
 * existing frames with a straight line in 8.8 fixed point. The word parsers map text to channel,
 * action and interpolation numbers by its place in their word lists. MoveToKeyFrame targets are
 * read as labels and turned into key frame indexes only after the whole set is read, so a jump may
 * name a later key frame.
 */
#include "gui/GAnimationBuilder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/OBaseDataset.h"

// Values are 8.8 fixed point, and step is (to - from) * 256 / (last - first). For first 0, last 4,
// from 0 and to 10, span is 1024 and step is 640 (2.5 per frame), so frame 2 gets v 1280. Bitmap
// and Alpha store v >> 8 (5), while X and Y store v itself. A one-frame range (span 0) gives step
// 0, so every frame gets from.
int GAnimationBuilder::BuildInterpolation(int first, int last, int from, int to, int channel) {
  if (last < first) std::swap(first, last);
  // 64-bit sums: the file's values must not overflow the 8.8 arithmetic.
  const int64_t span = (static_cast<int64_t>(last) - first) * 256;
  const int64_t step =
      span == 0 ? 0 : static_cast<int32_t>((static_cast<int64_t>(to) - from) * 65536 / span);
  const int count = GetFrameCount();
  // Only frames inside the table are written; start where the table starts.
  int64_t begin = first < 0 ? 0 : first;
  const int64_t end = last < count - 1 ? last : count - 1;
  // When first lies before the table, v is advanced past the skipped frames so the line keeps its
  // slope. With first -2, frame 0 starts at from * 256 + 2 * step.
  int64_t v = static_cast<int64_t>(from) * 256 + step * (begin - first);
  for (int64_t i = begin; i <= end; ++i, v += step) {
    GAnimFrame& f = frames_[static_cast<uint32_t>(i)];
    const int32_t v32 = static_cast<int32_t>(v);
    switch (channel) {
      case kChannelNumBitmap:
        f.bitmap = static_cast<uint16_t>(v32 >> 8);
        break;
      case kChannelNumAlpha:
        f.alpha = static_cast<uint8_t>(v32 >> 8);
        break;
      case kChannelNumX:
        f.x = v32;
        break;
      case kChannelNumY:
        f.y = v32;
        break;
      default:
        break;
    }
  }
  if (count > 0) {
    GAnimFrame& lastFrame = frames_[static_cast<uint32_t>(count - 1)];
    const int32_t exact = static_cast<int32_t>(static_cast<uint32_t>(to) << 8);
    switch (channel) {
      case kChannelNumBitmap:
        lastFrame.bitmap = static_cast<uint16_t>(to);
        break;
      case kChannelNumAlpha:
        lastFrame.alpha = static_cast<uint8_t>(to);
        break;
      case kChannelNumX:
        lastFrame.x = exact;
        break;
      case kChannelNumY:
        lastFrame.y = exact;
        break;
      default:
        break;
    }
  }
  return 1;
}

int GAnimationBuilder::AddByType(int type, int first, int last, int from, int to, int channel) {
  if (type == kInterpolationLinear) return BuildInterpolation(first, last, from, to, channel);
  return 0;
}

namespace {

int IndexOfWord(const char* text, const char* const* words, int count, int none) {
  if (!text) return none;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(text, words[i]) == 0) return i;
  }
  return none;
}

std::string Narrow(const WString& text) { return text.GetChars() ? std::string(text.GetChars()) : std::string(); }

}  // namespace

int GAnimationBuilder::ParseAction(const char* text) {
  static const char* const kWords[] = {"MoveToKeyFrame", "SetSpeed", "Wait", "Stop", "SetMirror"};
  return IndexOfWord(text, kWords, 5, kActionNone);
}

int GAnimationBuilder::ParseDatasetAction(const char* text) {
  static const char* const kWords[] = {"acMoveToKeyFrame", "acSetSpeed", "acWait", "acStop", "acSetMirror", "acNone"};
  return IndexOfWord(text, kWords, 6, kActionNone);
}

int GAnimationBuilder::ParseChannel(const char* text) {
  static const char* const kWords[] = {"Bitmap", "Alpha", "X", "Y"};
  const int i = IndexOfWord(text, kWords, 4, -1);
  return i < 0 ? kChannelNone : i + 1;
}

int GAnimationBuilder::ParseInterpolationType(const char* text) {
  return text && std::strcmp(text, "Linear") == 0 ? kInterpolationLinear : kInterpolationNone;
}

bool GAnimationBuilder::LoadFromFile(OBaseDataset* dataset) {
  ClearAnimation();
  if (!dataset) return false;
  OBaseDataset* frames = dataset->GetFirstChild("Frames");
  if (!frames) return false;
  SetBaseBitmap(static_cast<int16_t>(frames->GetI("BaseBitmap", 0)));
  SetSpeed(frames->GetI("Speed", 1));

  std::vector<GAnimationRecord> records;
  // A frame that omits an attribute keeps the previous frame's value, because that value is the
  // default passed to GetI.
  int alpha = 0, bitmap = 0, x = 0, y = 0;
  for (OBaseDataset* f = frames->GetFirstChild("Frame"); f; f = frames->GetNextChild(f, "Frame")) {
    const std::string keyFrame = Narrow(f->GetS("KeyFrame", ""));
    alpha = f->GetI("Alpha", alpha);
    bitmap = f->GetI("Bitmap", bitmap);
    x = f->GetI("X", x);
    y = f->GetI("Y", y);
    // kfIndex is the index the key frame about to be added will get, so the frame links to it
    // before it exists.
    const int frameIndex = GetFrameCount();
    // A frame can link key frames 0 to 32767 only; later ones keep no link.
    const int kfIndex = GetKeyFrameCount();
    const int16_t link = !keyFrame.empty() && kfIndex <= INT16_MAX ? static_cast<int16_t>(kfIndex) : -1;
    AddFrame(static_cast<uint16_t>(bitmap), static_cast<int32_t>(static_cast<uint32_t>(x) << 8),
             static_cast<int32_t>(static_cast<uint32_t>(y) << 8), static_cast<uint8_t>(alpha), link);
    if (keyFrame.empty()) continue;

    const int action = ParseDatasetAction(Narrow(f->GetS("Action", "")).c_str());
    const uint8_t mask = static_cast<uint8_t>(f->GetI("Mask", 255));
    uint16_t param1 = 0;
    if (action == kActionMoveToKeyFrame) {
      GAnimationRecord r;
      const std::string label = Narrow(f->GetS("Param1", ""));
      std::memset(r.label, 0, sizeof r.label);
      std::memcpy(r.label, label.data(), std::min(label.size(), sizeof r.label));
      r.keyFrame = kfIndex;
      records.push_back(r);
      // 65535 is a placeholder until the label is resolved below, and it stays if no key frame
      // carries that label.
      param1 = 65535;
    } else {
      param1 = static_cast<uint16_t>(f->GetI("Param1", 0));
    }
    const uint16_t param2 = static_cast<uint16_t>(f->GetI("Param2", 0));
    const int added = AddKeyFrame(keyFrame.c_str(), static_cast<uint8_t>(action), param1, param2, mask);
    // AddKeyFrame leaves frame at 0, so the key frame is placed here on the frame just added.
    if (added >= 0) keyFrames_[static_cast<uint32_t>(added)].frame = frameIndex;
  }

  // This second pass runs once every key frame exists. param1 becomes the index of the first key
  // frame whose label matches over the full label width.
  for (const GAnimationRecord& r : records) {
    GKeyFrame* owner = GetKeyFrame(r.keyFrame);
    if (!owner) continue;
    for (int i = 0; i < GetKeyFrameCount(); ++i) {
      if (std::strncmp(keyFrames_[static_cast<uint32_t>(i)].label, r.label, GKeyFrame::kLabelSize) == 0) {
        owner->param1 = static_cast<uint16_t>(i);
        break;
      }
    }
  }
  return true;
}
