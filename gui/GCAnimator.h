#pragma once
// The object that draws a control: it holds where the control is drawn (the
// rectangle), where it reacts to the mouse (the region), its clips, and runs
// its visual states. Every animator class derives from it.
#include <cstdint>

#include "app/ORect.h"
#include "app/WString.h"
#include "gui/GPtrArray.h"

class GBaseControl;
class OBaseDataset;
class OClip;
class OEngine;
class OGraphicsResources;

// Visual states an animator is asked to start.
enum : int16_t {
  kAnimatorAppear = 1,
  kAnimatorDisappear = 2,
};

struct GAnimatorPos {
  int16_t x = 0;
  int16_t y = 0;
};

class GCAnimator {
 public:
  GCAnimator() = default;
  GCAnimator(const GCAnimator&) = delete;
  GCAnimator& operator=(const GCAnimator&) = delete;
  // Frees the clip list, not the clips: the derived animators own those.
  virtual ~GCAnimator();

  virtual WString GetClassId() const;
  virtual void SetRect(const ORect& rect) { rect_ = rect; }
  virtual ORect GetRect() const { return rect_; }
  virtual void SetRegion(const ORect& region) { region_ = region; }
  virtual ORect GetRegion() const { return region_; }
  // Put the animator's clips into a dialog's engine, or take them out.
  virtual void AddClips(OEngine* engine) = 0;
  virtual void RemoveClips(OEngine* engine) = 0;
  // Starts a visual state (kAnimatorAppear, kAnimatorDisappear, or the
  // derived class's own).
  virtual void SetState(int16_t state) = 0;
  virtual int16_t GetState() const { return state_; }
  virtual void Refresh() = 0;
  virtual GBaseControl* GetOwner() const { return owner_; }
  // Moves rectangle and region, keeping their sizes, to (x, y).
  virtual void SetPos(int x, int y);
  virtual void SetAlpha(int /*alpha*/) {}
  // Centres the rectangle on (x, y).
  virtual void SetCenterPos(int x, int y);
  virtual int GetFramesLeft() = 0;
  virtual int IsInRect(int x, int y) const;
  virtual int IsInRegion(int x, int y) const;
  virtual GAnimatorPos GetPos() const { return pos_; }
  virtual void SetName(const WString& name) { name_ = name; }
  virtual void SetNameA(const char* name) { name_ = name ? name : ""; }
  virtual WString GetName() const { return name_; }
  virtual int HandleEvent(int /*event*/, int /*value*/) { return 0; }
  virtual int Save(OBaseDataset* /*node*/) { return 0; }
  virtual int Load(OBaseDataset* /*node*/) { return 0; }

  GPtrArray<OClip>& GetClips() { return clips_; }

 protected:
  ORect rect_;
  ORect region_;
  GAnimatorPos pos_;
  int16_t state_ = 0;
  GBaseControl* owner_ = nullptr;
  WString name_;
  GPtrArray<OClip> clips_;
};

// Switches a clip to the alpha-blended variant of its drawing kind so that an
// animator can fade it. A clip that draws its picture's own kind takes the
// variant of that picture's kind (looked up in the store by its frame). Kinds
// without a variant stay as they are. True when the kind changed.
bool SetClipAlphaMode(OClip* clip, const OGraphicsResources* bitmaps);
