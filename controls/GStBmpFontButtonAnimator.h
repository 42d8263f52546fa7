#pragma once
// A button look whose caption is bitmap-font text over the three button
// pictures. Each look (normal, mouse over, pressed) may give the caption its
// own font, layout, colour and offset; a look that names none leaves the
// caption as the previous look left it.
#include <cstdint>

#include "controls/GButton.h"
#include "controls/GTextBlock.h"

class GString;

class GStBmpFontButtonAnimator : public GStButtonAnimator {
 public:
  // Look indexes of the text blocks.
  enum : int { kBlockNormal = 0, kBlockOver = 1, kBlockPressed = 2, kBlockCount = 3 };

  GStBmpFontButtonAnimator();
  ~GStBmpFontButtonAnimator() override;

  WString GetClassId() const override;
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t state) override;
  void SetPos(int x, int y) override;
  void SetAlpha(int alpha) override;
  void SetCenterPos(int x, int y) override;
  int Load(OBaseDataset*) override { return 0; }
  // Class, pictures, caption as written, placement, and the three looks as
  // the children "NormalState", "ActiveState" and "PressState".
  int Save(OBaseDataset* node) override;

  WString GetCaptionText() const;
  GString* GetCaption() const { return caption_; }
  const GTextBlock& GetBlock(int index) const { return blocks_[index]; }
  // A block without a font never changes the caption.
  void SetBlock(int index, const GTextBlock& block) { blocks_[index] = block; }
  // Takes ownership of the caption string.
  void SetCaption(GString* caption);
  // Lays out new caption text in the current look.
  void SetCaptionText(const WString& text);

  // Registry creator: the pictures, the three text looks, the caption and the placement.
  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  // The same with capitalised keys ("ID", "Reg_x1", "Pos_x", "Align", "Text_x"...).
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

  int GetTranslate() const { return translate_; }
  const WString& GetCaptionSource() const { return captionSource_; }

 protected:
  // The pictures, the three text looks, the caption and the placement.
  void LoadFontCfgKeys(CfgNode* object, GGlobalBase* globals);

 private:
  // What both forms share once the keys are read: the caption string, the
  // pictures by name, the region and the position.
  void Build(GGlobalBase* globals, const WString& id, int capacity, const WString& caption, int translate,
             const ORect& region, bool centre, int x, int y);
  void ApplyBlock(int index);
  void PlaceCaption();

  GString* caption_ = nullptr;
  GTextBlock blocks_[kBlockCount];
  // The caption as written (before translation) and whether it is translated.
  WString captionSource_;
  int32_t translate_ = 1;
};
