#pragma once
// A one-line text entry field. The control holds the typing rules (mask,
// filter, longest text) and the events; its animator keeps the text, shows
// the part of it that fits the box in a bitmap font and draws the blinking
// caret. At most one edit in the program holds the keyboard at a time.
#include <cstdint>
#include <memory>

#include "app/WString.h"
#include "engine/GString.h"
#include "engine/OClip.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"

class CfgNode;
class GBmpFont;
class GGlobalBase;
class GTextEditBaseAnimator;
class OGraphicsResources;

// Control states.
enum : int16_t {
  kEditAppear = 1,
  kEditDisappear = 2,
  kEditDisabled = 3,
  kEditEnabled = 4,
  kEditNormal = 5,
  kEditActive = 6,
};

class GControlKeys;

class GTextEdit : public GBaseControl {
 public:
  GTextEdit();
  ~GTextEdit() override;

  WString GetClassId() const override;
  void Update() override;
  void Hide() override { SetVisible(0); }
  void SetNormal() override { SetState(kEditNormal); }
  void Activate() override { SetState(kEditActive); }
  void Press() override {}
  void Disable() override { SetState(kEditDisabled); }
  void Appear() override { SetState(kEditAppear); }
  void Disappear() override { SetState(kEditDisappear); }
  int IsHidden() override { return visible_ == 0; }
  int IsNormal() override { return visible_ == 1; }
  int IsActive() override { return state_ == kEditActive; }
  int IsPressed() override { return 0; }
  int IsDisabled() override { return enabled_ == 0; }
  int IsAppearDone() override;
  int IsDisappearDone() override;
  int OnKeyDown(int key) override;
  int OnChar(int character) override;
  int OnLButtonDown(int x, int y) override;
  // Types each of the count characters in turn.
  int OnPaste(const char* text, uint16_t count) override;
  int Load(OBaseDataset*) override { return 0; }
  int Save(OBaseDataset* node) override;
  WString GetCommand() const override { return command_; }
  int16_t GetState() override { return state_; }
  void SetState(int16_t state) override;
  void SetVisible(int flag) override;
  void SetEnabled(int flag) override;
  void SetAnimatorState(int16_t state) override;

  // An empty text removes the mask.
  virtual void SetMask(const WString& text);
  virtual WString GetMask() const;
  // An empty text removes the filter.
  virtual void SetFilter(const WString& text);
  virtual WString GetFilter() const;
  virtual int IsCharAllowed(char16_t character) const;
  // Enter: the owner listener hears of it, then the enter command is posted.
  virtual int OnEnter();
  virtual void SetChangeCommand(const WString& text) { changeCommand_ = text; }
  virtual WString GetChangeCommand() const { return changeCommand_; }
  // Every change of the text comes here: the owner listener and the change command hear of it.
  virtual void SetText(const WString& text);
  virtual WString GetText() const;
  virtual void SetFocus(int flag);
  virtual int IsFocused() const { return focused_ == this; }

  void SetMaxTextLength(int length) { maxLength_ = length; }
  int GetMaxTextLength() const { return maxLength_; }
  void SetHardMarker(int16_t value) { hardMarker_ = value; }
  void SetGlobals(GGlobalBase* globals) { globals_ = globals; }
  GTextEditBaseAnimator* GetEditAnimator() const;

  // The edit that holds the keyboard, or null.
  static GTextEdit* GetFocusedEdit() { return focused_; }

  // Registry creator: "animator.class", "Name", "HardMarker", "Group", "Mask",
  // "Filter", "OnChange", "OnClick", "MaxTextLength", "Marked".
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

  int16_t GetHardMarker() const { return hardMarker_; }
  int GetMarked() const { return marked_; }

 private:
  // The keys both forms share (the data set names the look's class in its "Animator" child).
  void ReadKeys(const GControlKeys& keys);
  void PostCommand(const WString& command);

  static GTextEdit* focused_;

  int32_t maxLength_ = 0;
  int32_t marked_ = 0;
  std::unique_ptr<WString> mask_;
  std::unique_ptr<WString> filter_;
  int16_t hardMarker_ = 0;
  GGlobalBase* globals_ = nullptr;
  WString changeCommand_;
};

class GTextEditBaseAnimator : public GCAnimator {
 public:
  GTextEditBaseAnimator() = default;
  int GetFramesLeft() override { return 1; }
  virtual int Slot25() { return 1; }
  virtual void SetShownText(const WString& text) = 0;
  virtual void SetText(const WString& text) = 0;
  virtual WString GetText() const = 0;
  virtual void SetFocused(int flag) = 0;
  virtual void SetCursor(int index) = 0;
  virtual int GetCursor() const = 0;
  virtual void PlaceCursorAt(int x, int y) = 0;
};

// The blinking caret: its own picture or a thin line of the cursor colour.
class GMarker : public OClip {
 public:
  GMarker() = default;
  ~GMarker() override;
  GMarker(const GMarker&) = delete;
  GMarker& operator=(const GMarker&) = delete;

  // The blink step: with the period p the caret flips every p + 1 steps.
  void Draw() override;
  // A cursor picture of -1 makes a 3-pixel-wide picture of the colour.
  void Init(OGraphicsResources* store, int height, int cursorPicture, uint32_t colour);
  void StartBlink() { blink_ = 1; }
  void StopBlink();
  void SetOpacity(int alpha);
  // Gives the picture made by Init back to the store.
  void FreeOwnBitmap();

  int IsBlinking() const { return blink_; }
  int16_t GetOwnSlot() const { return ownSlot_; }

 private:
  int32_t blink_ = 0;
  int16_t period_ = 10;
  int16_t counter_ = 0;
  OGraphicsResources* store_ = nullptr;
  int16_t height_ = 0;
  int16_t ownSlot_ = -1;
};

class GStBMPTextEditAnimator : public GTextEditBaseAnimator {
 public:
  GStBMPTextEditAnimator();
  ~GStBMPTextEditAnimator() override;

  WString GetClassId() const override;
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t state) override;
  void Refresh() override { marker_.Draw(); }
  void SetPos(int x, int y) override;
  void SetAlpha(int alpha) override;
  int Save(OBaseDataset* node) override;

  void SetShownText(const WString& text) override;
  void SetText(const WString& text) override;
  WString GetText() const override { return text_; }
  void SetFocused(int flag) override;
  void SetCursor(int index) override;
  int GetCursor() const override { return cursor_; }
  void PlaceCursorAt(int x, int y) override;

  // Everything the cfg keys give, in the order the box is built.
  struct Settings {
    int x = 0, y = 0;
    int width = 100, height = 20;
    int tabLeft = 2, tabRight = 2, tabTop = 2, tabBottom = 2;
    int background = -1;  // store index of the background picture
    int cursorPicture = -1;
    ORect region;
    char16_t passwordChar = 0;
    uint32_t cursorColour = 0;
    GBmpFont* font = nullptr;
    GTextLayoutParams layout;
    WString text;
    int fixedHeight = -1;
    int translate = 0;
    WString caption;  // the dictionary key of a translated text
    WString backgroundName, cursorName, passwordText, fontName;
  };
  // Builds the box from the settings (the cfg family's initialisation).
  int InitFromSettings(OGraphicsResources* store, const Settings& settings);

  int16_t GetFirstVisible() const { return firstVisible_; }
  int16_t GetVisibleCount() const { return visibleCount_; }
  GString* GetCaption() const { return caption_; }
  GMarker& GetMarker() { return marker_; }
  OClip* GetBackgroundClip() const { return background_; }
  int IsFocusedLook() const { return focused_; }

  // Registry creators; the data set spells the position "Pos_x", "Pos_y".
  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

  int GetTabLeft() const { return tabLeft_; }
  int GetTabTop() const { return tabTop_; }
  uint32_t GetCursorColour() const { return cursorColour_; }
  const GTextLayoutParams& GetLayout() const { return layout_; }
  const ORect& GetEditRegion() const { return editRegion_; }

 private:
  static GStBMPTextEditAnimator* Make(const GControlKeys& keys, GGlobalBase* globals);
  WString ShownText() const;
  int CharWidth(char16_t character);
  int TextWidth(const WString& text);
  void ComputeWindow(int first);

  int16_t cursor_ = -1;
  int8_t tabLeft_ = 0, tabRight_ = 0, tabTop_ = 0, tabBottom_ = 0;
  OClip* background_ = nullptr;
  GMarker marker_;
  int32_t focused_ = 0;
  int16_t boxWidth_ = 0, boxHeight_ = 0;
  int16_t length_ = 0;
  ORect editRegion_;
  char16_t passwordChar_ = 0;
  WString text_;
  GString* caption_ = nullptr;
  int16_t firstVisible_ = 0, visibleCount_ = 0;
  GBmpFont* font_ = nullptr;
  GTextLayoutParams layout_;
  WString backgroundName_, cursorName_, passwordText_, fontName_;
  uint32_t cursorColour_ = 0;
  int32_t fixedHeight_ = -1;
  int32_t translate_ = 0;
  WString captionKey_;
  OGraphicsResources* store_ = nullptr;
};
