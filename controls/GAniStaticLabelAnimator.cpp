#include "controls/GAniStaticLabelAnimator.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "app/CfgNode.h"
#include "app/FileUtils.h"
#include "app/OXmlDataset.h"
#include "engine/OGraphicsResources.h"
#include "gui/GGlobalBase.h"

namespace {

constexpr uint8_t kAnimationFileKey = 0xC5;

// The stretch each look plays, and the label that ends it, by visual state 1..5.
struct LookStretch {
  const char* start;
  const char* end;
};
constexpr LookStretch kStretches[] = {
    {"stAppear", "stAppearEnd"},       {"stDisappear", "stDisappearEnd"}, {"stDissabled", "stDissabledEnd"},
    {"stEnabled", "stEnabledEnd"},     {"stNormal", "stNormalEnd"},
};

bool IsEndLabel(const GKeyFrame& keyFrame) {
  for (const LookStretch& s : kStretches)
    if (keyFrame.LabelEquals(s.end)) return true;
  return false;
}

// Whether a look that starts at its label meets an end label before the
// animation stops: the animator's own walk (frames, key-frame actions, speed),
// played ahead without a clip. A walk that comes round to where it was never
// will. The tick bound covers one pass over the most frames at the slowest speed.
bool StretchEnds(const GAnimator& a, const char* start) {
  int first = -1;
  for (int i = 0; i < a.GetKeyFrameCount() && first < 0; ++i)
    if (a.GetKeyFrame(i)->LabelStartsWith(start)) first = i;
  if (first < 0) return false;
  int64_t position = int64_t{a.GetKeyFrame(first)->frame} * 256;
  int32_t step = a.GetStep();
  std::set<std::pair<int64_t, int32_t>> seen;
  for (int ticks = 0; ticks < (1 << 24); ++ticks) {
    const int64_t f = position >> 8;
    if (f < 0 || f >= a.GetFrameCount()) return false;
    if (const GKeyFrame* kf = a.GetKeyFrame(a.GetFrame(static_cast<int>(f))->keyFrame)) {
      if (IsEndLabel(*kf)) return true;
      if (!seen.insert({position, step}).second) return false;
      if (kf->action == kActionStop) return false;
      if (kf->action == kActionSetSpeed) step = std::min<int32_t>(kf->param1, 100) * 256 / 100;
      if (kf->action == kActionMoveToKeyFrame)
        if (const GKeyFrame* to = a.GetKeyFrame(kf->param1)) position = int64_t{to->frame} * 256;
    }
    if (step == 0) return false;
    position += step;
  }
  return false;
}

}  // namespace

WString GAniStaticLabelAnimator::GetClassId() const { return WString("GAniStaticLabelAnimator"); }

void GAniStaticLabelAnimator::SetState(int16_t state) {
  if (owner_) return;
  state_ = state;
  if (state == 0) {
    animation_.Reset(kAnimStopped);
    GetClip()->visible = 0;
  } else if (state >= 1 && state <= 5) {
    animation_.MoveToLabel(kStretches[state - 1].start);
    animation_.Reset(kAnimPlaying);
    // A look whose stretch can never end counts as done at once.
    running_ = (endingLooks_ >> (state - 1)) & 1;
  } else if (state >= 6) {
    animation_.Reset(kAnimPlaying);
    running_ = Ends();
  }
  // Without an animation the figure stands still on its picture until it leaves.
  if (state >= 1 && animation_.GetKeyFrameCount() == 0) GetClip()->visible = state == 2 ? 0 : 1;
}

int GAniStaticLabelAnimator::Ends() const {
  for (int i = 0; i < animation_.GetKeyFrameCount(); ++i)
    if (IsEndLabel(*animation_.GetKeyFrame(i))) return 1;
  return 0;
}

void GAniStaticLabelAnimator::SetFrame(int frame) {
  GStStaticLabelAnimator::SetFrame(frame);
  animation_.SetBaseFrame(static_cast<int16_t>(frame));
}

void GAniStaticLabelAnimator::OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int /*index*/) {
  if (animator != &animation_) return;
  if (IsEndLabel(keyFrame)) running_ = 0;
}

int GAniStaticLabelAnimator::LoadAnimation(GGlobalBase* globals, int frame, int speed) {
  const int bound = SetClipFrames(globals ? globals->GetGraphicsResources() : nullptr, frame);
  animation_.Reset(kAnimStopped);
  GetClip()->kind = 3;
  running_ = 0;
  endingLooks_ = 0;
  OXmlDataset file;
  const std::string name = xmlFile_.ToUTF8();
  if (!file.Load(xmlFile_.GetChars(), kAnimationFileKey)) {
    std::string reason = DescribeFileProblem(name.c_str());
    Report(globals, name, reason.empty() ? "not a valid animation file" : reason.c_str());
    return 0;
  }
  const bool built = animation_.LoadFromFile(&file);
  animation_.SetTarget(GetClip());
  animation_.SetBaseFrame(static_cast<int16_t>(frame));
  animation_.SetSpeedPercent(speed);
  animation_.SetListener(this);
  // A figure the screen would wait for and whose walk can never end.
  std::string endless;
  for (size_t i = 0; built && i < std::size(kStretches); ++i) {
    if (StretchEnds(animation_, kStretches[i].start)) endingLooks_ |= static_cast<uint8_t>(1u << i);
    else endless += std::string(endless.empty() ? "" : ", ") + kStretches[i].start;
  }
  if (!built || animation_.GetKeyFrameCount() == 0) Report(globals, name, "no valid animation in it");
  else if (!endingLooks_) Report(globals, name, "no look of it reaches an end label");
  else if (!endless.empty()) Report(globals, name, ("these looks never reach an end label: " + endless).c_str());
  SetState(0);
  return bound && built ? 1 : 0;
}

void GAniStaticLabelAnimator::Report(GGlobalBase* globals, const std::string& file, const char* reason) {
  if (globals) globals->OnAnimationFailed(FullDataPath(file.c_str()), reason, false);
}

GCAnimator* GAniStaticLabelAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* look = new GAniStaticLabelAnimator;
  CfgNode empty;
  CfgNode* node = object ? object : &empty;
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  const int frame = store ? store->FindBitmap(node->Get("ID", ""), 0, -1) : -1;
  look->SetXmlFile(WString(node->Get("XmlFile", "")));
  // A label whose file failed still shows its picture.
  look->LoadAnimation(globals, frame, node->GetI("Speed", 100));
  if (node->IsParam("cpos_x")) {
    look->SetCenterPos(node->GetI("cpos_x", 0), node->GetI("cpos_y", 0));
  } else {
    look->SetPos(node->GetI("pos_x", 0), node->GetI("pos_y", 0));
  }
  return look;
}
