/*
 * Exercises the bitmap text column, a list of items shown in rows of a fixed height inside a fixed
 * box, and the list box that drives several such columns in step. Controls are built from cfg text
 * through the class registry. The fixture keeps only the last control it made, so each Make
 * destroys the previous one, and that control must go before the base teardown releases the
 * globals. Tests cover row counting, clamped selection and scrolling, change notifications to an
 * owner, and the selection frame with its filled fallback bitmap. They also cover list box
 * buttons, clicks and keys that move every column together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OldControlsTestSupport.h"
#include "app/KeyCodes.h"
#include "controls/ControlRegistrationsL.h"
#include "controls/GListBox.h"
#include "controls/GTextColumn.h"
#include "gui/GBmpFontManager.h"
#include "gui/GClassRegistry.h"

namespace {

struct Changes : GControlListener {
  int OnControlEvent(GBaseControl*) override { return 0; }
  // Each second-kind event bumps the count; the column tests read it as the number of selection
  // changes.
  int OnControlEvent2(GBaseControl*) override { return ++changes; }
  int changes = 0;
};

class ButtonLike : public FakeControl {
 public:
  explicit ButtonLike(const char* name) { SetNameA(name); }
  // Reports the GButton class id under the given name, so a list box can be handed it as the
  // control that raised an event.
  WString GetClassId() const override { return WString("GButton"); }
};

// A column of rows 25 pixels high at (x, 0), 100 pixels tall: four rows.
std::string Column(int n, const char* name, int x, const std::string& items, const std::string& extra = "") {
  // Item separators are the literal two characters backslash and n inside the quoted Text; extra
  // lines land inside the animator block.
  return "control" + std::to_string(n) + " = {\n Type = 'BMP TEXT COLUMN'\n Name = " + name + "\n Text = '" + items +
         "'\n animator = {\n  pos_x = " + std::to_string(x) + "\n  width = 50\n  height = 100\n  ItemHeight = 25\n" +
         extra + " }\n}\n";
}

class ColumnWorld : public ControlWorld {
 protected:
  void SetUp() override {
    ControlWorld::SetUp();
    RegisterControlClassesL();
  }
  void TearDown() override {
    made.reset();  // before the globals and their store go
    ControlWorld::TearDown();
  }

  template <typename T>
  T* Make(const std::string& text) {
    CfgNode node;
    std::string copy = text;
    EXPECT_TRUE(node.ParseBuffer(copy.data(), copy.size()));
    // Resetting made destroys the control from any earlier Make before the new one is stored.
    made.reset(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
    // A control that was built is put in its normal state before the test touches it.
    if (made) made->SetNormal();
    // The cast gives null when the registry built nothing or a control of another type.
    return dynamic_cast<T*>(made.get());
  }

  GStBmpTextColumn* MakeColumn(const std::string& items, const std::string& extra = "") {
    std::string object = Column(0, "col", 0, items, extra);
    // A height given in extra replaces the usual one.
    if (extra.find("ItemHeight") != std::string::npos) object.erase(object.find("  ItemHeight = 25\n"), 17);
    // The column object itself, without its "control0" wrapper.
    const size_t open = object.find('{');
    const size_t close = object.rfind('}');
    // Only the text between the outer braces is parsed, so the node handed to the registry is the
    // column itself.
    return Make<GStBmpTextColumn>(object.substr(open + 1, close - open - 1));
  }

  static GStBmpTextColumnAnimator* Look(GBaseControl* c) {
    return dynamic_cast<GStBmpTextColumnAnimator*>(c->GetAnimator());
  }

  std::unique_ptr<GBaseControl> made;
};

}  // namespace

TEST_F(ColumnWorld, RowsFollowTheItemHeight) {
  GStBmpTextColumn* c = MakeColumn("a\\nb\\nc");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetItemCount(), 3);
  EXPECT_EQ(c->GetRowCount(), 4);  // 101 / 25
  EXPECT_EQ(c->GetItem(1), "b");
  // An index past the items but inside the four rows reads as an empty string.
  EXPECT_EQ(c->GetItem(3), "");
  // The caption joins the items, each followed by a literal backslash-n.
  EXPECT_EQ(Look(c)->GetCaption(), "a\\nb\\nc\\n");
  GStBmpTextColumn* zero = MakeColumn("a", "  ItemHeight = 0\n");
  EXPECT_EQ(zero->GetRowCount(), 4);  // counted as 25
  // Even so, a zero item height finds no item under a point that lies inside the first row.
  EXPECT_EQ(zero->ItemAtY(10), -1);
}

TEST_F(ColumnWorld, EmptyColumnHidesItsFrame) {
  GStBmpTextColumn* c = MakeColumn("");
  // With no items nothing is selected, the frame is hidden and the caption is three spaces.
  EXPECT_EQ(c->GetItemIndex(), -1);
  EXPECT_EQ(Look(c)->GetSelectedRow(), -1);
  EXPECT_EQ(Look(c)->GetFrameClip().visible, 0);
  EXPECT_EQ(Look(c)->GetCaption(), "   ");
}

TEST_F(ColumnWorld, SelectionStopsAtBothEnds) {
  GStBmpTextColumn* c = MakeColumn("a\\nb");
  // MoveSelection returns 1 only when the selection changed: a step past either end or a step of 0
  // returns 0.
  EXPECT_EQ(c->MoveSelection(-1), 0);
  EXPECT_EQ(c->MoveSelection(1), 1);
  EXPECT_EQ(c->MoveSelection(1), 0);
  EXPECT_EQ(c->GetItemIndex(), 1);
  EXPECT_EQ(c->MoveSelection(0), 0);
}

TEST_F(ColumnWorld, MovingBelowTheLastRowScrollsByOne) {
  GStBmpTextColumn* c = MakeColumn("0\\n1\\n2\\n3\\n4\\n5");
  Changes changes;
  c->SetOwnerListener(&changes);
  // Items 1 to 3 are still inside the four visible rows, so the top stays 0.
  for (int i = 0; i < 3; ++i) c->MoveSelection(1);
  EXPECT_EQ(c->GetTopIndex(), 0);
  c->MoveSelection(1);
  EXPECT_EQ(c->GetItemIndex(), 4);
  // Selecting item 4 scrolls the top by one, so the item sits in row 3 and the frame at 3 × 25 =
  // 75 pixels.
  EXPECT_EQ(c->GetTopIndex(), 1);
  EXPECT_EQ(Look(c)->GetSelectedRow(), 3);
  EXPECT_EQ(Look(c)->GetFrameClip().y, 75 * 256);
  // Each of the four moves told the owner once.
  EXPECT_EQ(changes.changes, 4);
  // A step of 5 from item 4 stops at the last item, 5, and counts as one more change.
  c->MoveSelection(5);
  EXPECT_EQ(c->GetItemIndex(), 5);
  EXPECT_EQ(changes.changes, 5);
}

// A frame may reach out left of the column's text: it starts FrameX from the
// column's x, wherever the column moves.
TEST_F(ColumnWorld, TheFrameStartsFrameXFromTheColumn) {
  GStBmpTextColumn* c = MakeColumn("0\\n1", "  FrameX = -6\n");
  c->MoveSelection(1);
  const int x = Look(c)->GetPos().x;
  EXPECT_EQ(Look(c)->GetFrameClip().x, (x - 6) * 256);
  Look(c)->SetPos(x + 10, 30);
  // Moving the look by 10 moves the frame with it: x + 10 - 6 = x + 4.
  EXPECT_EQ(Look(c)->GetFrameClip().x, (x + 4) * 256);
}

TEST_F(ColumnWorld, ScrollingClampsTheTopRow) {
  GStBmpTextColumn* c = MakeColumn("0\\n1\\n2\\n3\\n4\\n5");
  // Scrolling up from the top changes nothing and returns 0; with 6 items in 4 rows the top can
  // reach 2.
  EXPECT_EQ(c->ScrollBy(-1), 0);
  EXPECT_EQ(c->ScrollBy(1), 1);
  EXPECT_EQ(c->ScrollBy(1), 1);
  EXPECT_EQ(c->GetTopIndex(), 2);
  EXPECT_EQ(c->ScrollBy(1), 1);  // top 2 is still not past count - rows
  EXPECT_EQ(c->GetTopIndex(), 2);
  EXPECT_EQ(c->ScrollBy(0), 0);
}

TEST_F(ColumnWorld, ClickSelectsTheRowUnderThePointer) {
  GStBmpTextColumn* c = MakeColumn("0\\n1\\n2");
  Changes changes;
  c->SetOwnerListener(&changes);
  // y 30 falls in row 1 (pixels 25 to 49), so item 1 is selected and the click is handled.
  EXPECT_EQ(c->OnLButtonDown(10, 30), 1);
  EXPECT_EQ(c->GetItemIndex(), 1);
  c->OnLButtonDown(10, 30);
  c->OnLButtonDown(10, 90);  // below the items
  // Clicking the selected row again and clicking the empty row 3 change nothing, so only the first
  // click was reported.
  EXPECT_EQ(changes.changes, 1);
  EXPECT_EQ(c->OnKeyDown(static_cast<int>(vk::Down)), 1);
  EXPECT_EQ(c->GetItemIndex(), 2);
  // Left is taken by the column even though it moves nothing, while Space is not handled.
  EXPECT_EQ(c->OnKeyDown(static_cast<int>(vk::Left)), 1);
  EXPECT_EQ(c->OnKeyDown(static_cast<int>(vk::Space)), 0);
}

TEST_F(ColumnWorld, MissingFramePictureGivesAFilledFrame) {
  GStBmpTextColumn* c = MakeColumn("a", "  FrameSelection = NOSUCHFRAME\n  ItemWidth = 40\n  Color0 = 0x00FF00\n");
  GStBmpTextColumnAnimator* a = Look(c);
  // With no frame picture found the animator makes and owns its own frame bitmap.
  ASSERT_EQ(a->IsFrameOwned(), 1);
  const OBitmap* frame = Store()->GetSlotTable()->GetSlot(a->GetFrameSlot());
  ASSERT_NE(frame, nullptr);
  // The filled frame is ItemWidth 40 by ItemHeight 25.
  EXPECT_EQ(frame->width, 40);
  EXPECT_EQ(frame->height, 25);
  // The first pixel's bytes carry the green-only Color0: byte 1 is 0xFF and byte 0 is 0.
  EXPECT_EQ(frame->GetBits()[1], 0xFF);
  EXPECT_EQ(frame->GetBits()[0], 0);
  const int slot = a->GetFrameSlot();
  a->RemoveClips(nullptr);
  // Taking the clips out and putting them back must keep the owned slot alive; only destroying the
  // control frees it.
  a->AddClips(nullptr);
  made.reset();
  EXPECT_EQ(Store()->GetSlotTable()->GetSlot(slot), nullptr);
}

// ---- list box ----

TEST_F(ColumnWorld, ListBoxWithoutColumnsSaysSo) {
  GListBox* list = Make<GListBox>("Type = 'LIST BOX'\nName = l\n");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetColumnCount(), 0);
  // A list box with no column subcontrol logs this message but is still built.
  EXPECT_NE(LogText().find("Cannot find main subcontrol in listbox!"), std::string::npos);
  ButtonLike down("btnDown");
  // The button event is still answered with 1, though no column exists to move.
  EXPECT_EQ(list->OnControlEvent(&down), 1);
  EXPECT_EQ(list->GetColumn(0), nullptr);
}

TEST_F(ColumnWorld, ButtonsMoveOrScrollEveryColumn) {
  const std::string columns = Column(0, "a", 0, "0\\n1\\n2\\n3\\n4\\n5") + Column(1, "b", 60, "x\\ny\\nz\\nw\\nv\\nu");
  GListBox* list = Make<GListBox>("Type = 'LIST BOX'\n" + columns);
  ASSERT_EQ(list->GetColumnCount(), 2);
  ButtonLike down("btnDown");
  // The down button moves the selection in every column by one.
  list->OnControlEvent(&down);
  EXPECT_EQ(list->GetColumn(0)->GetItemIndex(), 1);
  EXPECT_EQ(list->GetColumn(1)->GetItemIndex(), 1);

  GListBox* scrolling = Make<GListBox>("Type = 'LIST BOX'\nTypeScroll = 1\n" + columns);
  // With TypeScroll set, the same button scrolls the top row of each column instead and leaves the
  // selection at 0.
  scrolling->OnControlEvent(&down);
  EXPECT_EQ(scrolling->GetColumn(0)->GetTopIndex(), 1);
  EXPECT_EQ(scrolling->GetColumn(1)->GetTopIndex(), 1);
  EXPECT_EQ(scrolling->GetColumn(0)->GetItemIndex(), 0);
}

TEST_F(ColumnWorld, ClickInOneColumnMovesTheOthers) {
  GListBox* list = Make<GListBox>("Type = 'LIST BOX'\n" + Column(0, "long", 0, "0\\n1\\n2\\n3\\n4\\n5\\n6\\n7") +
                                  Column(1, "short", 60, "a\\nb\\nc\\nd\\ne"));
  GBaseTextColumn* longer = list->GetColumn(0);
  GBaseTextColumn* shorter = list->GetColumn(1);
  // A click outside every column changes no selection.
  list->OnLButtonDown(500, 10);  // outside every column
  EXPECT_EQ(longer->GetItemIndex(), 0);
  // Seven moves select item 7 and scroll the long column so its top is 4, putting item 7 in row 3.
  for (int i = 0; i < 7; ++i) longer->MoveSelection(1);
  list->OnLButtonDown(10, 80);  // row 3 of the long column: item 7
  EXPECT_EQ(longer->GetItemIndex(), 7);
  EXPECT_EQ(shorter->GetItemIndex(), 0);  // it has no item 7
  EXPECT_EQ(shorter->GetTopIndex(), 1);   // clamped to its own count - rows
}

TEST_F(ColumnWorld, TabPassesAndSpacePressesTheFocus) {
  GListBox* list = Make<GListBox>("Type = 'LIST BOX'\n" + Column(0, "a", 0, "0\\n1\\n2") + Column(1, "b", 60, "x\\ny\\nz"));
  // Tab is passed on with 0, while Space is handled by the list box.
  EXPECT_EQ(list->OnKeyDown(static_cast<int>(vk::Tab)), 0);
  EXPECT_EQ(list->OnKeyDown(static_cast<int>(vk::Space)), 1);
  list->SetFocusIndex(0);
  // With column 0 focused, Down moves the selection in both columns.
  EXPECT_EQ(list->OnKeyDown(static_cast<int>(vk::Down)), 1);
  EXPECT_EQ(list->GetColumn(0)->GetItemIndex(), 1);
  EXPECT_EQ(list->GetColumn(1)->GetItemIndex(), 1);
}

TEST_F(ColumnWorld, VisibleItemsBecomeTheLabelText) {
  // The font file must be loaded so that the column's look gets a string to draw its text with.
  ASSERT_TRUE(globals->GetBmpFontManager()->LoadConfig(WString("fonts.xml"), globals, globals->GetResourcePath()));
  GStBmpTextColumn* c = MakeColumn("alpha\\nbeta", "  Fontname = Score20\n");
  ASSERT_NE(Look(c)->GetString(), nullptr);
  // The text joins the visible items, each followed by a literal backslash-n.
  EXPECT_EQ(c->GetText(), "alpha\\nbeta\\n");
  c->DeleteItem(0);
  // Refresh rebuilds the text after the item is deleted.
  c->Refresh();
  EXPECT_EQ(c->GetText(), "beta\\n");
}
