#pragma once
// A scrollable single-selection list of texts, one item per row, drawn with a
// bitmap font: the visible items make one multi-line text, and a frame sits
// behind the selected row. Several columns side by side make a table (see
// GListBox). The column keeps the items, the first visible row and the
// selection; its animator draws.
#include <cstdint>
#include <vector>

#include "controls/GTextBlock.h"
#include "controls/GTextLabel.h"
#include "engine/OClip.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"

class CfgNode;
class GGlobalBase;
class GString;
class OGraphicsResources;

// The column operations over a text label.
class GBaseTextColumn : public GTextLabel {
 public:
  WString GetClassId() const override;
  int IsActive() override { return active_; }

  virtual int MoveSelection(int16_t delta) = 0;
  virtual int ScrollBy(int16_t delta) = 0;
  virtual void Build() = 0;
  virtual int16_t GetItemCount() const = 0;
  virtual int16_t GetRowCount() const = 0;
  virtual void AddItem(const WString& item) = 0;
  virtual void DeleteItem(int32_t index) = 0;
  virtual void ClearItems() = 0;
  virtual WString GetItem(int16_t index) const = 0;
  virtual void Refresh() = 0;
  virtual void SetItemIndex(int16_t index) = 0;
  virtual void SetSelection(int32_t flag) = 0;
  virtual int16_t GetSelection() const = 0;
  virtual int16_t GetItemIndex() const = 0;
  virtual int16_t GetTopIndex() const = 0;
  virtual void EnsureVisible() = 0;
  virtual void SetTopIndex(int16_t index) = 0;
  virtual int16_t ItemAtY(int16_t y) const = 0;

 protected:
  std::vector<WString> items_;
};

class GStBmpTextColumnAnimator;
class GControlKeys;

class GStBmpTextColumn : public GBaseTextColumn {
 public:
  GStBmpTextColumn();

  // Registry creators ("BMP TEXT COLUMN"): "Name", "ItemIndex", "Selection", "Text".
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

  WString GetClassId() const override;
  void SetNormal() override;
  void Appear() override;
  void SetActive(int flag) override;
  void Activate() override { SetActive(1); }
  int OnKeyDown(int key) override;
  int OnLButtonDown(int x, int y) override;
  int Save(OBaseDataset* node) override;

  int MoveSelection(int16_t delta) override;
  int ScrollBy(int16_t delta) override;
  void Build() override;
  int16_t GetItemCount() const override { return static_cast<int16_t>(items_.size()); }
  int16_t GetRowCount() const override { return rows_; }
  void AddItem(const WString& item) override;
  void DeleteItem(int32_t index) override;
  void ClearItems() override { items_.clear(); }
  WString GetItem(int16_t index) const override;
  void Refresh() override;
  void SetItemIndex(int16_t index) override;
  void SetSelection(int32_t flag) override { selection_ = flag; }
  int16_t GetSelection() const override { return static_cast<int16_t>(selection_); }
  int16_t GetItemIndex() const override { return itemIndex_; }
  int16_t GetTopIndex() const override { return top_; }
  void EnsureVisible() override;
  void SetTopIndex(int16_t index) override;
  int16_t ItemAtY(int16_t y) const override;

  int16_t GetLastVisible() const { return last_; }

 private:
  void ReadKeys(const GControlKeys& keys);
  GStBmpTextColumnAnimator* Look() const;
  int16_t ComputeRows() const;

  int16_t top_ = 0;
  int16_t last_ = 0;
  int16_t rows_ = 0;
  int16_t itemIndex_ = 0;
  int32_t selection_ = 1;
  int32_t built_ = 0;
};

class GStBmpTextColumnAnimator : public GStBmpTextLabelAnimator {
 public:
  GStBmpTextColumnAnimator();
  ~GStBmpTextColumnAnimator() override;

  // Registry creator ("GStBmpTextColumnAnimator").
  static GCAnimator* Create(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

  WString GetClassId() const override;
  using GStBmpTextLabelAnimator::LoadCfg;
  int LoadCfg(CfgNode* node, GGlobalBase* globals);
  // The same keys, the placement spelled "Pos_x", "Pos_y", "Width", "Height".
  int LoadDataSet(OBaseDataset* node, GGlobalBase* globals) override;
  int Save(OBaseDataset* node) override;
  void AddClips(OEngine* engine) override;
  // Also frees a frame bitmap the animator made.
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t state) override;
  void Refresh() override {}
  void SetPos(int x, int y) override;
  void SetAlpha(int alpha) override;

  virtual void SetSelectedRow(int16_t row) { selectedRow_ = row; }
  virtual void SetSelectionFrame(int16_t offset, int show, int controlVisible);
  virtual void SetColumnAlpha(uint8_t alpha);
  virtual uint32_t GetFrameColor() const { return frameColour_; }
  // The text shown; an empty one shows as three spaces.
  void SetCaption(const WString& caption);
  const WString& GetCaption() const { return caption_; }

  int16_t GetSelectedRow() const { return selectedRow_; }
  int16_t GetItemWidth() const { return itemWidth_; }
  // Where the selection frame starts, from the column's x: a frame wider than
  // the column's text can reach out to the row's whole bar.
  int16_t GetFrameX() const { return frameX_; }
  int16_t GetItemHeight() const { return itemHeight_; }
  void SetItemHeight(int16_t h) { itemHeight_ = h; }
  const OClip& GetFrameClip() const { return frame_; }
  int GetFrameSlot() const { return frameSlot_; }
  int IsFrameOwned() const { return frameOwned_; }

 private:
  int LoadKeys(const GControlKeys& keys, GGlobalBase* globals);
  void FreeFrame();

  int16_t selectedRow_ = 0;
  int16_t itemWidth_ = 0;
  int16_t itemHeight_ = 0;
  int16_t frameX_ = 0;
  uint32_t frameColour_ = 0;
  OClip frame_;
  int frameSlot_ = -1;
  int32_t frameShown_ = 0;
  int16_t frameOffset_ = 0;
  uint8_t alpha_ = 255;
  uint8_t maxAlpha_ = 255;
  OGraphicsResources* resources_ = nullptr;
  int32_t frameOwned_ = 0;
  WString caption_;
  WString frameName_;
};
