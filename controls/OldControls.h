#pragma once
// The older self-drawing controls. Each one is itself a clip of the dialog's
// engine: it paints into the frame bitmap (or shows a stored picture) with no
// animator of its own. They never call listeners; they raise a clicked flag
// and change their text or selection, and whoever hosts them watches that.
// Keys are engine key ids (TranslateKeyCode), not virtual keys.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ORect.h"
#include "engine/OClip.h"

class GOldFont;
class OBitmap;
class OGraphicsResources;

namespace oldcontrols {

// Engine key ids the old controls act on.
enum : int {
  kOldKeyUp = 2,
  kOldKeyLeft = 4,
  kOldKeyRight = 5,
  kOldKeyDown = 7,
  kOldKeySpace = 9,
  kOldKeyEnter = 10,
  kOldKeyBackspace = 12,
  kOldKeyDelete = 13,
  kOldKeyHome = 24,
  kOldKeyEnd = 25,
};

enum : int { kOldHidden = 0, kOldNormal = 1, kOldActive = 2, kOldPressed = 3, kOldDisabled = 4 };

class GControl : public OClip {
 public:
  GControl();
  ~GControl() override = default;
  GControl(const GControl&) = delete;
  GControl& operator=(const GControl&) = delete;

  // Per frame, from the hosting control.
  virtual void Update() {}
  // Painting of a self-drawing control (kind 15), confined to area.
  void DrawClipped(OBitmap* target, const ORect* area) override;
  virtual void Clear() {}
  virtual void SetText(const char* text);
  virtual std::string GetText() const { return text_; }
  virtual int Hide();
  virtual int SetNormal();
  virtual void SetActive();
  virtual void SetPressed();
  virtual void SetDisabled();
  virtual int IsHidden() { return state_ == kOldHidden; }
  virtual int IsNormal() { return state_ == kOldNormal; }
  virtual int IsActive() { return state_ == kOldActive; }
  virtual int IsPressed() { return state_ == kOldPressed; }
  virtual int IsDisabled() { return state_ == kOldDisabled; }
  virtual int GetClicked() { return clicked_; }
  virtual void SetClicked(int flag) { clicked_ = flag; }
  virtual ORect GetRect() const { return rect_; }
  virtual void SetRect(int left, int top, int right, int bottom) { rect_.Set(left, top, right, bottom); }
  virtual int IsInRect(int x, int y) const { return rect_.Contains(x, y) ? 1 : 0; }
  // Moves the clip only; controls whose hit area follows override it.
  virtual void SetPos(int x, int y);
  virtual int OnKeyDown(int /*key*/) { return 0; }
  virtual int OnKeyUp(int /*key*/) { return 0; }
  virtual int OnChar(int /*ch*/) { return 0; }
  virtual int OnLButtonDown(int /*x*/, int /*y*/) { return 0; }
  virtual int OnLButtonUp(int /*x*/, int /*y*/) { return 0; }
  virtual int OnMouseMove(int /*x*/, int /*y*/) { return 0; }
  virtual int OnRButtonDown(int /*x*/, int /*y*/) { return 0; }
  virtual int OnPaste(const char* /*text*/, int /*length*/) { return 0; }
  virtual int OnCopy(char* /*buffer*/, int /*length*/) { return 0; }
  virtual int OnCut(char* /*buffer*/, int /*length*/) { return 0; }
  virtual int IsChecked() { return 0; }
  virtual void SetChecked(int /*flag*/) {}

  // Copies the text, sets the rectangle, then SetNormal.
  void Init(const char* text, int left, int top, int right, int bottom);
  int GetStateValue() const { return state_; }
  void SetName(const char* name) { name_ = name ? name : ""; }
  const std::string& GetName() const { return name_; }
  // Makes the engine draw the clip again on the next frame.
  void RequestRedraw();
  int PixelX() const { return x >> 8; }
  int PixelY() const { return y >> 8; }

 protected:
  // Shows the clip in the given state.
  void ShowAs(int state);

  ORect rect_;
  std::string text_;
  int32_t clicked_ = 0;
  int32_t state_ = kOldNormal;
  std::string name_;
};

class GOldButton : public GControl {
 public:
  virtual void SetFrames(int normal, int active, int pressed);
  void Init(OGraphicsResources* store, int px, int py, int normal, int active, int pressed);
  int SetNormal() override;
  void SetActive() override;
  void SetPressed() override;
  void SetDisabled() override;
  int OnKeyDown(int key) override;
  int OnKeyUp(int key) override;
  int OnLButtonUp(int x, int y) override;

 private:
  int ClickIfPressed();
  void ShowFrame(int frameIndex, uint8_t drawKind, int state);
  int16_t frames_[3] = {-1, -1, -1};
};

class GOldStaticLabel : public GControl {
 public:
  void Init(OGraphicsResources* store, int px, int py, int frameIndex);
  int IsNormal() override { return 0; }
  int IsActive() override { return 0; }
  int IsPressed() override { return 0; }
  int IsDisabled() override { return 1; }
};

// Multi-line text; the clip's anchor is the alignment: 0 left, 1 centred on
// the position, 2 right edge at the position, 6 centred in the rectangle.
class GOldTextLabel : public GControl {
 public:
  void Init(int px, int py, GOldFont* font, const char* text, uint32_t colour, int alignment);
  // Every text is kept ending in a line feed.
  void SetText(const char* text) override;
  void SetPos(int px, int py) override;
  virtual void SetColor(uint32_t colour);
  void SetShownCount(int n);
  int GetShownCount() const { return shown_; }
  void Update() override;
  void DrawClipped(OBitmap* target, const ORect* area) override;
  int IsNormal() override { return 0; }
  int IsActive() override { return 0; }
  int IsPressed() override { return 0; }
  int IsDisabled() override { return 1; }
  ORect GetTextBox() const { return box_; }

 private:
  GOldFont* font_ = nullptr;
  uint32_t colour_ = 0;
  int shown_ = 0;
  ORect box_ = kEmptyRect;
};

// One line of text entry.
class GOldEdit : public GControl {
 public:
  GOldEdit();
  // A non-empty filter allows only its own characters.
  void Init(OGraphicsResources* store, int px, int py, int left, int top, int right, int bottom, int picture,
            uint32_t colour, const char* text, GOldFont* font, int maxLength, const char* filter);
  void Clear() override;
  int OnChar(int ch) override;
  int OnKeyDown(int key) override;
  void SetText(const char* text) override;
  int OnPaste(const char* text, int length) override;
  int OnCopy(char* buffer, int length) override;
  int OnCut(char* buffer, int length) override;
  virtual void SetColor(uint32_t colour) { colour_ = colour; }
  int OnLButtonDown(int x, int y) override;
  void Update() override;
  void DrawClipped(OBitmap* target, const ORect* area) override;

  int GetCursor() const { return cursor_; }
  int GetFirstVisible() const { return first_; }
  int GetVisibleCount() const { return visible_; }
  int GetBlink() const { return blink_; }
  int GetClearOnFirstKey() const { return clearOnFirstKey_; }

 private:
  // Keeps the cursor among the visible characters and the visible part inside
  // the box.
  void Scroll();
  int TextWidth(int from, int count) const;

  int cursor_ = 0;
  int first_ = 0;
  int visible_ = 0;
  uint8_t allowed_[256] = {};
  int clearOnFirstKey_ = 1;
  GOldFont* font_ = nullptr;
  int picture_ = -1;
  uint32_t colour_ = 0;
  int maxLength_ = 0;
  int blink_ = 10;
  OGraphicsResources* store_ = nullptr;
};

class GScrollBar : public GControl {
 public:
  enum : uint8_t {
    kVertical = 1,
    kArrows = 2,
    kTrackPressed = 4,
    kThumbHeld = 8,
    kDecHeld = 16,
    kIncHeld = 32,
  };
  struct Parts {
    ORect track = kEmptyRect;
    ORect thumb = kEmptyRect;
    ORect dec = kEmptyRect;
    ORect inc = kEmptyRect;
  };

  void Init(OGraphicsResources* store, int px, int py, int track, int thumb, int dec, int inc, int minimum,
            int maximum, int value, int step);
  void SetValue(int v);
  void SetRange(int minimum, int maximum);
  void SetStep(int s);
  int GetValue() const { return value_; }
  int GetMinimum() const { return minimum_; }
  int GetMaximum() const { return maximum_; }
  uint8_t GetFlags() const { return flags_; }
  int GetHeldKey() const { return heldKey_; }
  void Update() override;
  int OnKeyDown(int key) override;
  int OnKeyUp(int key) override;
  int OnLButtonDown(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  void SetPos(int px, int py) override;
  void DrawClipped(OBitmap* target, const ORect* area) override;
  Parts GetParts() const;

 private:
  OBitmap* Picture(int index) const;
  int Along(const OBitmap* b) const;
  int Across(const OBitmap* b) const;
  bool Usable() const { return state_ != kOldHidden && state_ != kOldDisabled; }

  OGraphicsResources* store_ = nullptr;
  int16_t pictures_[4] = {-1, -1, -1, -1};  // track, thumb, decrement, increment
  uint8_t flags_ = 0;
  int minimum_ = 0;
  int maximum_ = 10;
  int step_ = 1;
  int page_ = 1;
  int value_ = 5;
  int heldKey_ = 0;
  int mouseHeld_ = 0;
};

// A text list with its own scroll bar.
class GOldListBox : public GControl {
 public:
  struct Setup {
    OGraphicsResources* store = nullptr;
    GOldFont* font = nullptr;
    int x = 0, y = 0;
    ORect textArea;  // screen coordinates
    int background = -1, selectionBar = -1;
    uint32_t textColour = 0, selectedColour = 0;
    int spacing = 0;
    int barX = 0, barY = 0;
    int barTrack = -1, barThumb = -1, barDec = -1, barInc = -1;
  };

  void Init(const Setup& setup);
  virtual int GetSelection() const { return selection_; }
  virtual void SetSelection(int i);
  // Null outside 0..count-1.
  virtual const char* GetItem(int i) const;
  void Clear() override;
  void AddItem(const char* text);
  void RemoveItem(int i);
  int GetCount() const { return static_cast<int>(items_.size()); }
  int GetFirstVisible() const { return first_; }
  // Rows of text that fit the text area; 0 without a font or row height.
  int GetRows() const;
  ORect GetTextArea() const;
  GScrollBar& GetScrollBar() { return bar_; }
  void Update() override;
  int OnKeyDown(int key) override;
  int OnLButtonDown(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  void SetPos(int px, int py) override;
  void DrawClipped(OBitmap* target, const ORect* area) override;

 private:
  void ItemsChanged();
  int RowHeight() const;

  std::vector<std::string> items_;
  int selection_ = 0;
  ORect textArea_;  // relative to the rectangle's top left
  int first_ = 0;
  uint32_t textColour_ = 0;
  uint32_t selectedColour_ = 0;
  int spacing_ = 0;
  int background_ = -1;
  int selectionBar_ = -1;
  GOldFont* font_ = nullptr;
  OGraphicsResources* store_ = nullptr;
  GScrollBar bar_;
};

class GProgressBar : public GControl {
 public:
  void Init(OGraphicsResources* store, int px, int py, const ORect& rect, int segment, int overlay1, int overlay2,
            int minimum, int maximum, int value);
  void SetValue(int v);
  int GetValue() const { return value_; }
  // Whole segment pictures that the value covers; 0 for an empty range or
  // a segment picture without width.
  int SegmentCount() const;
  void DrawClipped(OBitmap* target, const ORect* area) override;

 private:
  OGraphicsResources* store_ = nullptr;
  int minimum_ = 0;
  int maximum_ = 0;
  int value_ = 0;
  int16_t segment_ = -1;
  int16_t overlay1_ = -1;
  int16_t overlay2_ = -1;
};

// Draws a stored picture at (x, y) inside area: blended by its mask with the
// opacity when it has one, copied otherwise.
void DrawOldPicture(OBitmap& target, const OBitmap* picture, int x, int y, uint8_t opacity, const ORect* area);

}  // namespace oldcontrols
