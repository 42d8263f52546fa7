#pragma once
// The headless globals over the sample data, with pictures made on the spot
// in the store's run-time slots and the old controls' sample font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../gui/DialogTestSupport.h"
#include "app/CfgNode.h"
#include "app/CString.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GOldFontManager.h"

class ControlWorld : public GuiWorld {
 protected:
  void SetUp() override {
    GuiWorld::SetUp();
    GOldFontManager* fonts = globals->GetOldFontManager();
    ASSERT_EQ(fonts->AddFont(CString("ArialBlack20"), "ArialBlack20", 10, 127, 32), 1);
    fonts->SetCurrentFont(fonts->GetCount() - 1);
  }

  OGraphicsResources* Store() { return globals->GetGraphicsResources(); }
  GOldFont* Font() { return globals->GetOldFontManager()->GetCurrentFont(); }

  // A w x h picture of one colour, drawn fully (masked kind), named so that
  // FindBitmap sees it; returns its store index.
  int AddPicture(int w, int h, uint32_t colour, const char* name = "") {
    OBitmapSlotTable* slots = Store()->GetSlotTable();
    const uint16_t slot = slots->AddBitmap(w, h, 0, kKindMasked, nullptr, nullptr, -1);
    EXPECT_NE(slot, kNoSlot);
    OBitmap* b = slots->GetSlot(slot);
    b->SetName(name);
    for (int i = 0; i < w * h; ++i) {
      b->GetBits()[i * 3] = static_cast<uint8_t>(colour);
      b->GetBits()[i * 3 + 1] = static_cast<uint8_t>(colour >> 8);
      b->GetBits()[i * 3 + 2] = static_cast<uint8_t>(colour >> 16);
    }
    std::memset(b->GetAlpha(), 0, static_cast<size_t>(w) * static_cast<size_t>(h));
    return Store()->GetStoredCount() + slot;
  }

  // A black 3-byte target to paint into.
  static OBitmap* MakeTarget(int w, int h) { return CreateBitmap(w, h, 0, kKindCopy); }

  static int CountColour(const OBitmap& b, uint32_t colour) {
    int n = 0;
    for (int i = 0; i < b.width * b.height; ++i) {
      const uint8_t* p = b.GetBits() + i * 3;
      if ((p[0] | (p[1] << 8) | (p[2] << 16)) == static_cast<int>(colour)) ++n;
    }
    return n;
  }

  static bool Parse(CfgNode& node, std::string text) {
    return node.ParseBuffer(text.data(), text.size());
  }
};
