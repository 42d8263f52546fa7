#pragma once
// A text the player does not edit: a title, a caption, a value a screen fills
// in. The control takes no input; its looks draw the text either with an old
// font into a bitmap of their own, or with a bitmap font through a GString.
#include <cstdint>

#include "app/ORect.h"
#include "app/WString.h"
#include "controls/GOneClipAnimator.h"
#include "controls/GSimpleStateControl.h"
#include "controls/GTextBlock.h"
#include "engine/OClip.h"
#include "gui/GBaseControl.h"
#include "controls/GSimpleLookAnimator.h"
#include "gui/GCAnimator.h"

class CfgNode;
class GBmpFont;
class GBmpFontManager;
class GGlobalBase;
class GOldFont;
class GString;
class OBitmap;
class OGraphicsResources;
class WDictionary;

static_assert(kPassiveLookShow == GSimpleStateControl::kLookShow && kPassiveLookHide == GSimpleStateControl::kLookHide);

class GTextLabel : public GSimpleStateControl {
 public:
  WString GetClassId() const override;
  void SetNormal() override { SetVisible(1); }
  void Disable() override { SetEnabled(0); }
  int IsDisabled() override { return enabled_ == 0; }
  int IsAppearDone() override;
  int IsDisappearDone() override;
  void SetEnabled(int flag) override;

  virtual void SetText(const WString& text);
  virtual WString GetText() const;

  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);
};

class GBaseTextLabelAnimator : public GSimpleLookAnimator {
 public:
  WString GetClassId() const override;

  virtual void SetFrame(int) {}
  virtual OClip* GetClip() { return nullptr; }
  virtual void SetText(const WString&) {}
  virtual WString GetText() const { return WString(); }

 protected:
  WString text_;
};

// The old-font look: the text rendered into a bitmap slot of the store.
class GStTextLabelAnimator : public GOneClipAnimator<GBaseTextLabelAnimator> {
 public:
  GStTextLabelAnimator() = default;
  ~GStTextLabelAnimator() override;

  WString GetClassId() const override;
  // Taking the clip out of the engine frees the text's bitmap slot too.
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t state) override;
  void SetAlpha(int alpha) override;
  int Save(OBaseDataset* node) override;
  int Load(OBaseDataset*) override { return 0; }
  void SetFrame(int frame) override { clip_.frame = frame * 256; }
  OClip* GetClip() override { return &clip_; }
  void SetText(const WString& text) override;
  WString GetText() const override { return text_; }

  // 0 unless store, font and caption are given. A box wider and taller than
  // one pixel fixes the bitmap's size and place.
  int Init(OGraphicsResources* store, int x, int y, GOldFont* font, const WString* caption, uint32_t colour,
           const ORect* box);

  int16_t GetSlot() const { return slot_; }
  int16_t GetBitmapWidth() const { return bitmapWidth_; }
  int16_t GetBitmapHeight() const { return bitmapHeight_; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

 private:
  void FreeSlot();

  GOldFont* font_ = nullptr;
  int16_t slot_ = -1;
  OGraphicsResources* store_ = nullptr;
  OBitmap* bitmap_ = nullptr;
  uint32_t colour_ = 0;
  int16_t x_ = 0;
  int16_t y_ = 0;
  int16_t bitmapWidth_ = 0;
  int16_t bitmapHeight_ = 0;
  int32_t fixedBox_ = 0;
  ORect box_;
};

// The bitmap-font look: the text laid out by a GString.
class GStBmpTextLabelAnimator : public GBaseTextLabelAnimator {
 public:
  GStBmpTextLabelAnimator() = default;
  ~GStBmpTextLabelAnimator() override;

  WString GetClassId() const override;
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t state) override;
  void SetPos(int x, int y) override;
  void SetAlpha(int alpha) override;
  int Save(OBaseDataset* node) override;
  int Load(OBaseDataset*) override { return 0; }
  void SetText(const WString& text) override;
  WString GetText() const override;

  virtual int LoadDataSet(OBaseDataset* node, GGlobalBase* globals);
  // Reads the cfg keys; a font handed over replaces "Fontname". 0 on failure.
  virtual int LoadCfg(CfgNode* node, GGlobalBase* globals, GBmpFontManager* fonts, GBmpFont* font);
  virtual void SetTranslate(int flag) { translate_ = flag; }
  virtual int GetTranslate() const { return translate_; }

  int Init(int x, int y, const WString& caption, uint32_t colour, int capacity, const GTextLayoutParams& layout,
           const ORect& rect, GBmpFont* font);
  int Init(int x, int y, const WString& caption, uint32_t colour, int capacity, const GTextLayoutParams& layout,
           const ORect& rect, GBmpFontManager* fonts, const WString& fontName);

  GString* GetString() const { return string_; }
  GBmpFont* GetFont() const { return font_; }
  void SetDictionary(WDictionary* dictionary) { dictionary_ = dictionary; }

  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

 protected:
  GString* string_ = nullptr;
  GBmpFont* font_ = nullptr;
  int32_t translate_ = 1;
  WDictionary* dictionary_ = nullptr;
};
