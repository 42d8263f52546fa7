#pragma once
// A control that holds other controls: a row of radio buttons, a tab page, a
// panel. It passes input to its children, keeps one of them focused, moves
// the focus with the arrow keys and Tab, fires its children's commands and
// tells its own listeners and its owner. GBaseGroupControlAnimator draws a
// group by driving its children's animators.
#include <cstdint>

#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GControlListener.h"
#include "gui/GPtrArray.h"

class CfgNode;
class GDialog;
class GGlobalBase;
class GStControlListenerFactory;
class GUserControlListener;
class OBaseDataset;

// The children and the focus.
class GBaseGroupControlData {
 public:
  GBaseGroupControlData() = default;
  virtual ~GBaseGroupControlData() = default;
  GBaseGroupControlData(const GBaseGroupControlData&) = delete;
  GBaseGroupControlData& operator=(const GBaseGroupControlData&) = delete;

  // Focuses that child; nothing when it is not one of ours.
  virtual void SetFocusControl(GBaseControl* child);
  // Focuses the child at index when it is shown, enabled and takes input.
  virtual void SetFocusIndex(int index);
  // Null when the focus index is outside the children.
  GBaseControl* GetFocusedChild() const;
  // Moves the focus to the next (or previous) child that takes input; 0 when
  // it ran off an end without Cycled, or there are no children.
  int MoveFocus(int forward, int fromStart);
  int GetFocusIndex() const { return focusIndex_; }
  int GetCycled() const { return cycled_; }
  void SetCycled(int cycled) { cycled_ = cycled; }

 protected:
  GGlobalBase* globals_ = nullptr;
  GPtrArray<GBaseControl> children_;  // owned, in load order
  int32_t focusIndex_ = -1;
  int32_t cycled_ = 0;
};

// The group's own user listeners ("Listeners"), owned.
class GGroupControlListenerArray {
 public:
  GUserControlListener* GetUserListener(int16_t index) const {
    return index < 0 ? nullptr : userListeners_.Get(static_cast<uint32_t>(index));
  }
  int16_t GetUserListenerCount() const { return static_cast<int16_t>(userListeners_.GetCount()); }

 protected:
  GPtrArray<GUserControlListener> userListeners_;
};

class GBaseGroupControl : public GBaseControl,
                          public GBaseGroupControlData,
                          public GGroupControlListenerArray,
                          public GControlListener {
 public:
  static constexpr int kMaxChildren = 100;
  static constexpr int kMaxListeners = 10;

  GBaseGroupControl() = default;
  // Listeners newest first, then children oldest first; the base deletes the animator.
  ~GBaseGroupControl() override;

  // Made by the class registry ("CONTAINER"): constructed, then loaded.
  static GBaseControl* CreateFromCfg(CfgNode* node, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

  WString GetClassId() const override;
  void Update() override;
  void Hide() override;
  void SetNormal() override;
  void SetActive(int flag) override;
  void Activate() override { SetActive(1); }
  void Press() override {}
  void Disable() override { SetEnabled(0); }
  void Appear() override;
  void Disappear() override;
  int IsHidden() override;
  int IsNormal() override;
  int IsActive() override { return active_; }
  int IsPressed() override;
  int IsDisabled() override;
  int IsAppearDone() override;
  int IsDisappearDone() override;
  int OnKeyDown(int key) override;
  int OnKeyUp(int key) override;
  int OnChar(int character) override;
  int OnLButtonDown(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  int OnRButtonDown(int x, int y) override;
  int OnPaste(const char* text, uint16_t length) override;
  int OnCopy(char* buffer, uint16_t capacity) override;
  int OnCut(char* buffer, uint16_t capacity) override;
  int Save(OBaseDataset* node) override;
  int Load(OBaseDataset*) override { return 0; }
  int AcceptsInput() override;
  int IsContainer() override { return 1; }
  int HitTest(int x, int y) override;
  int HitTestRegion(int, int) override { return 0; }
  int GetDblClick() override;
  GBaseControl* FindChild(const char* name) override;
  int16_t GetState() override { return -1; }
  void SetState(int16_t) override {}
  void SetVisible(int flag) override;
  void SetEnabled(int flag) override;

  // Children from the "Control" elements of an XML node.
  virtual int LoadChildrenXml(OBaseDataset* node);
  // Children from the objects "control0", "control1", ... up to the first
  // gap, at most 100.
  virtual int LoadChildren(CfgNode* node);
  // Listeners from the "Listener" elements (their "Class").
  virtual int LoadListenersXml(OBaseDataset* node, GStControlListenerFactory* factory);
  // Listeners from the texts "listener0" ... "listener9" up to the first empty one.
  virtual int LoadListeners(CfgNode* node, GStControlListenerFactory* factory);
  virtual GBaseControl* GetChildAt(int16_t index) const;
  virtual uint16_t GetChildCount() const { return static_cast<uint16_t>(children_.GetCount()); }
  virtual int LoadXml(OBaseDataset* node, GGlobalBase* globals);
  // "animator.class", "Name", "Cycled", the children and the "Listeners".
  virtual int LoadCfg(CfgNode* node, GGlobalBase* globals);

  // A child fired: its command is posted, the group's listeners are offered
  // the event, then the owner hears of the group itself.
  // The dialog holding the group (through its owning groups), or null.
  GDialog* GetOwnerDialog() const;
  int OnControlEvent(GBaseControl* child) override;
  int OnControlEvent2(GBaseControl* child) override;

 private:
  // Shown, enabled and taking input.
  static bool Usable(GBaseControl* c);
  bool AddChild(GBaseControl* child);
};

// Draws a group through its children's animators (children without one are
// skipped).
class GBaseGroupControlAnimator : public GCAnimator {
 public:
  // Made by the class registry for a group; the group's children exist by then.
  static GCAnimator* Create(CfgNode* node, GGlobalBase* globals, GBaseControl* control);
  static GCAnimator* CreateXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

  WString GetClassId() const override;
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetAlpha(int alpha) override;
  void Refresh() override;
  // The first child animator's owner that is set (so: set when any is).
  GBaseControl* GetOwner() const override;
  // 0 when any child's animator has no frames left, else 1.
  int GetFramesLeft() override;
  int IsInRect(int x, int y) const override;
  int IsInRegion(int, int) const override { return 0; }
  int Load(OBaseDataset*) override { return 0; }
  void SetState(int16_t) override {}
  void SetCenterPos(int, int) override {}
  int16_t GetState() const override { return 0; }
  // Moves every child's animator along, keeping its offset from the group.
  void SetPos(int x, int y) override;
  int Save(OBaseDataset* node) override;

  // Takes the group and places itself at the smallest x and y among 0 and the
  // children's positions.
  void SetGroup(GBaseGroupControl* group);
  GBaseGroupControl* GetGroup() const { return group_; }

 private:
  template <typename Fn>
  void ForEachChildAnimator(Fn fn) const;

  GBaseGroupControl* group_ = nullptr;
};

// The deepest control of a container at (x, y): the first child hit, or, when
// that is a container, the first child hit inside it. Null when nothing is
// hit or after 25 levels.
GBaseControl* FindLeafControlAt(GBaseGroupControl* container, int x, int y);
// The focused child, followed down through containers; null when there is no
// focused non-container within 25 levels.
GBaseControl* GetFocusedLeaf(GBaseGroupControl* group);

class GClassRegistry;
// Registers the framework's own control and animator classes ("CONTAINER"
// with "GBaseGroupControlAnimator"). The registry does it itself when the
// globals are handed to it; a class registered again is refused, so calling
// it twice does no harm.
void RegisterFrameworkClasses(GClassRegistry& registry);
void RegisterFrameworkClasses();
