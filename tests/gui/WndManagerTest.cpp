// The window manager's dialog stack, its frame and its input rules.
#include "DialogTestSupport.h"
#include "engine/OGraphicsResources.h"

namespace {

// Counts what reaches it and finishes nothing on its own.
class CountingDialog : public GDialog {
 public:
  // Each handler returns its count after incrementing it, so the result is never 0.
  int OnLButtonDown(int, int) override { return ++downs; }
  int OnLButtonUp(int, int) override { return ++ups; }
  int OnMouseMove(int, int) override { return ++moves; }
  int UpdateChildren() override { return ++updates; }
  int downs = 0, ups = 0, moves = 0, updates = 0;
};

// A command that records that it ran.
class MarkCommand : public GInterfaceCommand {
 public:
  // The int that runs points to must outlive the command.
  explicit MarkCommand(int* runs) : runs_(runs) {}
  int Execute() override { return ++*runs_; }

 private:
  int* runs_;
};

class WndManagerTest : public GuiWorld {
 protected:
  // Builds the dialog by hand rather than from a file. Its context and engine share the fixture's
  // globals, its manager, and the shared resource, clip and rect arrays, and it gets the standard
  // states before it is pushed.
  CountingDialog* Push(const char* name) {
    auto* d = new CountingDialog;
    d->GetContext()->globals = globals;
    d->OEngine::Init(manager.get(), globals->GetGraphicsResources(), globals->GetClipArray(),
                     globals->GetRectArray());
    d->SetName(WString(name));
    GiveStandardStates(*d);
    manager->PushDialog(d);
    return d;
  }
};

TEST_F(WndManagerTest, OnlyTheFirstPressAndReleaseOfAFrameReachTheTop) {
  manager->OnLButtonDown(1, 1);  // no dialog: the flag is still taken
  CountingDialog* d = Push("a");
  // This is still the same frame, so the press is dropped even though a dialog now exists.
  manager->OnLButtonDown(1, 1);
  EXPECT_EQ(d->downs, 0);
  manager->OnFrame(30);
  // After a new frame, only the first press and the first release reach the top. Moves are not
  // limited, so the counts end at 1, 1 and 2.
  manager->OnLButtonDown(1, 1);
  manager->OnLButtonDown(1, 1);
  manager->OnLButtonUp(1, 1);
  manager->OnLButtonUp(1, 1);
  manager->OnMouseMove(1, 1);
  manager->OnMouseMove(1, 1);
  EXPECT_EQ(d->downs, 1);
  EXPECT_EQ(d->ups, 1);
  EXPECT_EQ(d->moves, 2);
}

TEST_F(WndManagerTest, PushingPutsANormalDialogBelowIntoWaitButLeavesAnAppearingOneAlone) {
  CountingDialog* a = Push("a");
  EXPECT_TRUE(a->IsNormal());
  CountingDialog* b = Push("b");
  // Pushing b sends a from Normal into Waiting.
  EXPECT_TRUE(a->IsWaiting());
  EXPECT_TRUE(b->IsNormal());
  EXPECT_EQ(manager->GetTop(), b);
  // A dialog still appearing stays so.
  std::vector<std::string> log;
  b->SetStates(new RecordingState(&log, "appear"), nullptr, nullptr, nullptr, nullptr, nullptr);
  b->SetAppearState();
  Push("c");
  EXPECT_TRUE(b->IsAppearing());
}

TEST_F(WndManagerTest, AFrameThatRemovesADialogDoesNotUpdateTheNewTop) {
  CountingDialog* a = Push("a");
  CountingDialog* b = Push("b");
  // A frame updates only the top dialog: b once, and a not at all.
  manager->OnFrame(30);
  EXPECT_EQ(b->updates, 1);
  EXPECT_EQ(a->updates, 0);
  b->SetDisappearState();  // finishes into CanDelete at once
  ASSERT_TRUE(b->CanDelete());
  manager->OnFrame(30);
  EXPECT_EQ(manager->GetCount(), 1);
  EXPECT_EQ(manager->GetTop(), a);
  EXPECT_TRUE(a->IsNormal());  // Wait -> Appear -> Normal
  // The frame that removed b does not update a. The next frame does, and it records a as the
  // latest top change.
  EXPECT_EQ(a->updates, 0);
  manager->OnFrame(30);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(manager->topChanges.back(), a);
}

TEST_F(WndManagerTest, PopTopNeverRemovesTheLastDialog) {
  CountingDialog* a = Push("a");
  // PopTop leaves a lone dialog in place. With two dialogs it removes b, and a returns to Normal.
  manager->PopTop();
  EXPECT_EQ(manager->GetCount(), 1);
  Push("b");
  manager->PopTop();
  EXPECT_EQ(manager->GetCount(), 1);
  EXPECT_EQ(manager->GetTop(), a);
  EXPECT_TRUE(a->IsNormal());
  // Indexes outside the stack, such as 5 or -1, are ignored. Index 0 removes even the last dialog,
  // which PopTop would not do.
  manager->RemoveDialogAt(5);
  manager->RemoveDialogAt(-1);
  EXPECT_EQ(manager->GetCount(), 1);
  manager->RemoveDialogAt(0);
  EXPECT_EQ(manager->GetCount(), 0);
  EXPECT_EQ(manager->GetTop(), nullptr);
}

TEST_F(WndManagerTest, FindDialogReturnsTheLowestOfTwoWithTheName) {
  CountingDialog* first = Push("Twin");
  Push("Twin");
  // The search starts from the bottom and is case-sensitive. GetDialogAt also counts from the
  // bottom, so with two dialogs index 1 is the top and index 2 gives null.
  EXPECT_EQ(manager->FindDialog("Twin"), first);
  EXPECT_EQ(manager->FindDialog("twin"), nullptr);
  EXPECT_EQ(manager->GetDialogAt(1), manager->GetTop());
  EXPECT_EQ(manager->GetDialogAt(2), nullptr);
}

TEST_F(WndManagerTest, WithAnEmptyStackNoQueuedCommandRuns) {
  int runs = 0;
  // The queued command waits while the stack is empty and runs once in the first frame after a
  // dialog is pushed.
  Invoker().AddCommand(new MarkCommand(&runs));
  manager->OnFrame(30);
  EXPECT_EQ(runs, 0);
  Push("a");
  manager->OnFrame(30);
  EXPECT_EQ(runs, 1);
}

TEST_F(WndManagerTest, RebuildAllWithOnlyFinishedDialogsClosesTheWindow) {
  manager->RebuildAll();  // empty stack: nothing
  EXPECT_TRUE(platform::headless::WindowExists());
  CountingDialog* a = Push("a");
  a->SetCanDeleteState();
  // A stack holding only a finished dialog is emptied and the headless window is closed, whereas
  // an empty stack leaves the window open.
  manager->RebuildAll();
  EXPECT_EQ(manager->GetCount(), 0);
  EXPECT_FALSE(platform::headless::WindowExists());  // closed
}

TEST_F(WndManagerTest, RemovingADialogTakesItsClipsOffTheSharedList) {
  CountingDialog* a = Push("a");
  CountingDialog* b = Push("b");
  const int before = globals->GetClipArray()->Count();
  // AddClips adds one clip to the shared list, and removing b in the next frame takes that clip
  // off again.
  b->AddClips();
  EXPECT_EQ(globals->GetClipArray()->Count(), before + 1);
  b->SetCanDeleteState();
  manager->OnFrame(30);
  EXPECT_EQ(globals->GetClipArray()->Count(), before);
  EXPECT_EQ(manager->GetTop(), a);
}

TEST_F(WndManagerTest, RebuildAllBuildsEveryDialogAgainFromItsFileAndRedrawsThem) {
  for (int i = 0; i < 2; ++i) {
    auto* d = new GDialog;
    ASSERT_EQ(d->Create(globals, WString("../backdrop.cfg")), 1);
    manager->PushDialog(d);
  }
  GDialog* bottom = manager->GetDialogAt(0);
  GDialog* top = manager->GetDialogAt(1);
  OClip picture;  // something visible in the shared list to redraw
  // The clip's frame and positions are scaled by 256, so this holds the CURSOR bitmap's index, and
  // in the next test a position of 20 is written as 20 * 256.
  picture.frame = globals->GetGraphicsResources()->FindBitmap("CURSOR", 0, -1) * 256;
  picture.visible = 1;
  top->AddClip(&picture);
  manager->OnFrame(30);
  platform::headless::ClearPresented();
  // Rebuilding recreates both dialogs from backdrop.cfg. The count stays at 2, the bottom goes
  // back to Waiting, the top goes back to Normal, and something is presented.
  manager->RebuildAll();
  EXPECT_EQ(manager->GetCount(), 2);
  EXPECT_TRUE(bottom->IsWaiting());
  EXPECT_TRUE(top->IsNormal());
  EXPECT_EQ(top->GetName(), WString("Backdrop"));
  EXPECT_EQ(top->AddClips(), 0);  // its clips are back in
  EXPECT_FALSE(platform::headless::PresentedRects().empty());
  // The clip lives on the stack, so it is taken off before the test ends.
  top->RemoveClip(&picture);
}

TEST_F(WndManagerTest, AFramePresentsOnlyTheRectanglesThatChangedAndAnIdleFrameNothing) {
  auto* d = new GDialog;
  ASSERT_EQ(d->Create(globals, WString("../backdrop.cfg")), 1);
  manager->PushDialog(d);
  // Two pictures far apart, in opposite corners.
  OClip left, right;
  for (OClip* c : {&left, &right}) {
    c->frame = globals->GetGraphicsResources()->FindBitmap("CURSOR", 0, -1) * 256;
    c->visible = 1;
    d->AddClip(c);
  }
  left.x = 20 * 256, left.y = 20 * 256;
  right.x = 700 * 256, right.y = 500 * 256;
  // Three frames bring both pictures on screen; after that, an unchanged frame presents nothing.
  for (int i = 0; i < 3; ++i) manager->OnFrame(30);  // shown and settled

  namespace hl = platform::headless;
  hl::ClearPresented();
  manager->OnFrame(30);
  EXPECT_TRUE(hl::PresentedRects().empty()) << "a frame with nothing changed presents nothing";

  // Moving left 3 to the right and right 3 down changes two areas, near (23,20) and (700,503).
  // Each is presented as its own rectangle less than 200 across, whereas their union would stretch
  // from under 100 to past 600.
  left.x += 3 * 256;
  right.y += 3 * 256;
  manager->OnFrame(30);
  const auto rects = hl::PresentedRects();
  ASSERT_EQ(rects.size(), 2u) << "each changed area is presented on its own, not their union";
  for (const auto& r : rects) {
    EXPECT_LT(r.right - r.left, 200);
    EXPECT_LT(r.bottom - r.top, 200);
  }
  const bool nearLeft = rects[0].left < 100 || rects[1].left < 100;
  const bool nearRight = rects[0].left > 600 || rects[1].left > 600;
  EXPECT_TRUE(nearLeft && nearRight);
  // Both clips live on the stack, so they are removed before they go out of scope.
  d->RemoveClip(&left);
  d->RemoveClip(&right);
}

TEST_F(WndManagerTest, RemovingTheTopRedrawsTheDialogBelowWhole) {
  CountingDialog* a = Push("a");
  CountingDialog* b = Push("b");
  OClip picture;
  picture.frame = globals->GetGraphicsResources()->FindBitmap("CURSOR", 0, -1) * 256;
  picture.visible = 1;
  a->AddClip(&picture);
  manager->OnFrame(30);
  // b has now been drawn. Its removal in the next frame must present something for a below it,
  // even though a's picture has not moved.
  b->Repaint(1);  // drawn once
  b->SetCanDeleteState();
  platform::headless::ClearPresented();
  manager->OnFrame(30);
  EXPECT_FALSE(platform::headless::PresentedRects().empty());
  a->RemoveClip(&picture);
}

TEST_F(WndManagerTest, PasteCopiesAtMostTheBufferAndCopyPutsTheBufferOnTheClipboard) {
  platform::headless::SetClipboard(std::string(3000, 'x'));
  // 3000 characters are offered but only 2047 are copied, leaving room for the terminator in the
  // 2048 bytes that the test writes into the buffer.
  EXPECT_EQ(manager->PasteFromClipboard(), 2047);
  std::snprintf(globals->GetClipboardBuffer(), 2048, "%s", "ember");
  manager->CopyToClipboard();
  EXPECT_EQ(platform::headless::Clipboard(), "ember");
}

}  // namespace
