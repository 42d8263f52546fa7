#include "controls/GAniStaticLabelAnimator.h"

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
    running_ = Ends();
  } else if (state >= 6) {
    animation_.Reset(kAnimPlaying);
    running_ = Ends();
  }
  // Without an animation the figure stands still on its picture until it leaves.
  if (state >= 1 && animation_.GetKeyFrameCount() == 0) GetClip()->visible = state == 2 ? 0 : 1;
}

int GAniStaticLabelAnimator::Ends() const {
  for (int i = 0; i < animation_.GetKeyFrameCount(); ++i)
    for (const LookStretch& s : kStretches)
      if (animation_.GetKeyFrame(i)->LabelEquals(s.end)) return 1;
  return 0;
}

void GAniStaticLabelAnimator::SetFrame(int frame) {
  GStStaticLabelAnimator::SetFrame(frame);
  animation_.SetBaseFrame(static_cast<int16_t>(frame));
}

void GAniStaticLabelAnimator::OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int /*index*/) {
  if (animator != &animation_) return;
  for (const LookStretch& s : kStretches) {
    if (keyFrame.LabelEquals(s.end)) running_ = 0;
  }
}

int GAniStaticLabelAnimator::LoadAnimation(GGlobalBase* globals, int frame, int speed) {
  const int bound = SetClipFrames(globals ? globals->GetGraphicsResources() : nullptr, frame);
  animation_.Reset(kAnimStopped);
  GetClip()->kind = 3;
  running_ = 0;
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
  if (!built || animation_.GetKeyFrameCount() == 0) Report(globals, name, "no valid animation in it");
  else if (!Ends()) Report(globals, name, "no look of it has its end label");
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
