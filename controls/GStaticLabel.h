#pragma once
// Two passive controls that only show a picture: the static label (one frame
// of the bitmap store) and the background (a whole image decoded from a
// numbered resource pack). Neither takes input.
#include <cstdint>
#include <string>

#include "app/WString.h"
#include "controls/GOneClipAnimator.h"
#include "controls/GSimpleStateControl.h"
#include "engine/OClip.h"
#include "gui/GBaseControl.h"
#include "controls/GSimpleLookAnimator.h"
#include "gui/GCAnimator.h"

class CfgNode;
class GGlobalBase;
class OGraphicsResources;

// What a background's image was loaded through.
enum : int16_t {
  kBackgroundNotLoaded = 0,
  kBackgroundFromPack = 1,
  kBackgroundFromCompactJpeg = 2,
};

// The parts shared by both passive controls.
static_assert(kPassiveLookShow == GSimpleStateControl::kLookShow && kPassiveLookHide == GSimpleStateControl::kLookHide);

class GPassiveControl : public GSimpleStateControl {
 public:
  int IsAppearDone() override;
  int IsDisappearDone() override;
};

class GStaticLabel : public GPassiveControl {
 public:
  WString GetClassId() const override;
  void SetNormal() override;
  void Disable() override { SetEnabled(0); }
  int IsDisabled() override { return enabled_ == 0; }
  void SetEnabled(int flag) override;

  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);
};

class GBackground : public GPassiveControl {
 public:
  WString GetClassId() const override;
  void SetNormal() override { SetVisible(1); }
  void Disable() override {}
  int IsDisabled() override { return 1; }
  int OnKeyDown(int) override { return 0; }
  int OnKeyUp(int) override { return 0; }
  int OnChar(int) override { return 0; }
  int OnLButtonDown(int, int) override { return 0; }
  int OnLButtonUp(int, int) override { return 0; }
  int OnMouseMove(int, int) override { return 0; }
  void SetEnabled(int) override {}

  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);
};

class GBaseStaticLabelAnimator : public GSimpleLookAnimator {
 public:
  WString GetClassId() const override;
  virtual void SetFrame(int) {}
  virtual OClip* GetClip() { return nullptr; }
};

class GStStaticLabelAnimator : public GOneClipAnimator<GBaseStaticLabelAnimator> {
 public:
  GStStaticLabelAnimator() { owner_ = nullptr; }

  WString GetClassId() const override;
  void SetState(int16_t state) override;
  void SetPos(int x, int y) override;
  void SetAlpha(int alpha) override;
  void SetCenterPos(int x, int y) override;
  void SetName(const WString& name) override { ownName_ = name; }
  void SetNameA(const char* name) override { ownName_ = name ? name : ""; }
  WString GetName() const override { return ownName_; }
  int Save(OBaseDataset* node) override;
  int Load(OBaseDataset*) override { return 0; }
  void SetFrame(int index) override { clip_.frame = index * 256; }
  OClip* GetClip() override { return &clip_; }

  // Binds one store frame; a picture with an alpha mask draws blended.
  int SetClipFrames(OGraphicsResources* store, int frame);
  OGraphicsResources* GetStore() const { return store_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

 protected:
  void LoadCfgKeys(CfgNode* object, GGlobalBase* globals);

  OGraphicsResources* store_ = nullptr;
  WString ownName_;
};

class GBaseBackgroundAnimator : public GSimpleLookAnimator {
 public:
  WString GetClassId() const override;
  // False when the picture is not there to show; GetProblem then says why.
  virtual bool SetImage(int, const char*) { return false; }
  virtual OClip* GetClip() { return nullptr; }
  const std::string& GetProblem() const { return problem_; }

 protected:
  std::string problem_;
};

class GStBackgroundAnimator : public GOneClipAnimator<GBaseBackgroundAnimator> {
 public:
  GStBackgroundAnimator() = default;
  ~GStBackgroundAnimator() override;

  WString GetClassId() const override;
  void SetState(int16_t state) override;
  void SetAlpha(int alpha) override { clip_.opacity = static_cast<uint8_t>(alpha); }
  int Save(OBaseDataset* node) override;
  int Load(OBaseDataset*) override { return 0; }
  // Loads resource pack number `number` of the folder into a free store slot;
  // false, keeping the picture on show, where the pack cannot be read.
  bool SetImage(int number, const char* folder) override;
  OClip* GetClip() override { return &clip_; }
  virtual uint16_t GetSlot() const { return slot_; }
  virtual int16_t GetLoadKind() const { return loadKind_; }

  // Loads and binds the image, hidden, at the current position; true when
  // something was loaded. Where a picture was asked for and is not there, the
  // window's black picture stands in.
  bool BindImage(OGraphicsResources* store, int number, const char* folder);
  int GetImageNumber() const { return imageNumber_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

 private:
  void FreeSlot();

  OGraphicsResources* store_ = nullptr;
  uint16_t slot_ = 65535;
  int32_t imageNumber_ = 0;
  int16_t loadKind_ = kBackgroundNotLoaded;
  bool standIn_ = false;
};

// The image number named by a background's "ID" text: the first of its
// numbers, or one picked by the random state when given and there are
// several. A missing text gives 65535; a text without numbers gives -1.
int ChooseImageNumber(const char* text, uint32_t* randomState);
