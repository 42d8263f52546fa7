/*
 * Tests the group control, which holds numbered child controls, loading them from cfg text or XML
 * through the class registry with a fake button and animator registered under test names. A global
 * Seen record collects the controls made, the listener and owner calls and the deletions, and each
 * fixture's SetUp resets it. Each child is a FakeControl 10 pixels wide placed at its x, so
 * presses, moves and hit tests pick a child by coordinate. The tests cover focus moves, key and
 * paste routing, the order of listener and owner calls, nested groups, the group animator,
 * deletion, and a child's command posted through a real dialog.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CfgNode.h"
#include "app/OXmlDataset.h"
#include "gui/GBaseGroupControl.h"
#include "gui/GClassRegistry.h"
#include "gui/GStControlListenerFactory.h"
#include "gui/GUserControlListener.h"
#include "tests/gui/DialogTestSupport.h"
#include "tests/gui/FakeControls.h"
#include "tests/Numbered.h"

namespace {

// What the fake classes saw, for the tests to look at.
struct Seen {
  // Names in the order MakeButton or MakeXmlButton made them, so tests can see where loading
  // stopped.
  std::vector<std::string> made;     // names of the controls made, in order
  std::vector<std::string> events;   // listener and owner calls, in order
  int controlsDeleted = 0;
  int listenersDeleted = 0;
} seen;

class CountedControl : public FakeControl {
 public:
  // Counts deletions, so tests can see the group delete its children.
  ~CountedControl() override { ++seen.controlsDeleted; }
};

// "GROUP TEST BUTTON": a fake button; its animator is placed by x, y, w, h of its "animator" object.
GBaseControl* MakeButton(CfgNode* object, GGlobalBase*) {
  auto* c = new CountedControl;
  // Reads Name, OnClick and Input, where Input defaults to 1 so children accept focus unless the
  // text says otherwise.
  c->SetNameA(object->Get("Name", ""));
  c->SetCommandA(object->Get("OnClick", ""));
  c->SetAcceptsInput(object->GetI("Input", 1));
  seen.made.push_back(c->Name());
  return c;
}
GCAnimator* MakeAnimator(CfgNode* object, GGlobalBase*, GBaseControl* control) {
  auto* a = new FakeAnimator;
  // With no w or h the rectangle covers 0..9 both ways. A child at x 20 is hit at 29 but not at
  // 30.
  a->SetRect(ORect(0, 0, object->GetI("w", 10) - 1, object->GetI("h", 10) - 1));
  a->SetPos(object->GetI("x", 0), object->GetI("y", 0));
  a->SetOwnerForTest(control);
  return a;
}

class RecordingListener : public GUserControlListener {
 public:
  RecordingListener(std::string name, int takes) : name_(std::move(name)), takes_(takes) {}
  ~RecordingListener() override { ++seen.listenersDeleted; }
  // Returns takes_, which is 1 only for GTaker; a 1 ends the walk over the group's listeners.
  int OnControlEvent(GDialog*, GDialogContext*, GBaseControl* control, int) override {
    seen.events.push_back(name_ + ":" + control->GetName().ToUTF8());
    return takes_;
  }
  int OnControlEvent2(GDialog*, GDialogContext*, GBaseControl* control, int) override {
    seen.events.push_back(name_ + "2:" + control->GetName().ToUTF8());
    return takes_;
  }

 private:
  std::string name_;
  int takes_;
};

// Makes a listener for every class name except "GNone"; "GTaker" takes the event.
class TestListenerFactory : public GStControlListenerFactory {
 public:
  // Records every class asked for, even GNone, for which it makes nothing.
  GUserControlListener* CreateListener(const char* className, const char*) override {
    names.push_back(className);
    if (std::string(className) == "GNone") return nullptr;
    return new RecordingListener(className, std::string(className) == "GTaker");
  }
  std::vector<std::string> names;
};

class RecordingOwner : public GControlListener {
 public:
  int OnControlEvent(GBaseControl* c) override {
    seen.events.push_back("owner:" + c->GetName().ToUTF8());
    return 1;
  }
  int OnControlEvent2(GBaseControl* c) override {
    seen.events.push_back("owner2:" + c->GetName().ToUTF8());
    return 1;
  }
};

// ParseBuffer needs a writable buffer, so the text is copied; a parse error fails the test.
CfgNode Parse(const std::string& text) {
  CfgNode node;
  std::string buf = text;
  EXPECT_TRUE(node.ParseBuffer(buf.data(), buf.size())) << text;
  return node;
}

// Builds a "controlN" object of the test button type with the given name and animator x, y 0, and
// extra lines placed before the animator.
std::string Button(int n, const std::string& name, int x, const std::string& extra = "") {
  return "control" + std::to_string(n) + " = {\n Type = 'GROUP TEST BUTTON'\n Name = " + name + "\n" + extra +
         " animator = {\n  x = " + std::to_string(x) + "\n  y = 0\n }\n}\n";
}

// Three buttons a, b, c side by side, 10 pixels wide each.
std::string ThreeButtons(const std::string& extraB = "") {
  return Button(0, "a", 0) + Button(1, "b", 10, extraB) + Button(2, "c", 20);
}

class GroupControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // seen is global and outlives each test, so it starts empty here.
    seen = {};
    GClassRegistry& r = GClassRegistry::Instance();
    RegisterFrameworkClasses();
    r.RegisterControl("GROUP TEST BUTTON", "GroupTestAnimator", MakeButton);
    r.RegisterAnimator("GroupTestAnimator", MakeAnimator);
  }

  std::unique_ptr<GBaseGroupControl> Load(const std::string& text) {
    CfgNode node = Parse(text);
    auto group = std::make_unique<GBaseGroupControl>();
    // Loaded with no globals; the owner is set only afterwards.
    EXPECT_EQ(group->LoadCfg(&node, nullptr), 1);
    group->SetOwnerListener(&owner_);
    return group;
  }
  // The cast holds because every child here comes from MakeButton.
  FakeControl* Child(GBaseGroupControl& g, int i) { return static_cast<FakeControl*>(g.GetChildAt(int16_t(i))); }

  RecordingOwner owner_;
};

TEST_F(GroupControlTest, ChildrenStopAtTheFirstGapInTheNumbering) {
  // control2 is missing, so loading stops after b and d is never made.
  auto g = Load("Name = grp\nCycled = 1\n" + Button(0, "a", 0) + Button(1, "b", 10) + Button(3, "d", 30));
  EXPECT_EQ(g->GetChildCount(), 2);
  EXPECT_EQ(seen.made, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(g->GetName(), "grp");
  EXPECT_EQ(g->GetCycled(), 1);
  EXPECT_EQ(g->GetChildAt(2), nullptr);
  EXPECT_EQ(g->GetChildAt(-1), nullptr);
  EXPECT_EQ(g->FindChild("b"), g->GetChildAt(1));
  EXPECT_EQ(g->FindChild("d"), nullptr);
  EXPECT_EQ(g->GetChildAt(0)->GetOwnerListener(), g.get());
}

TEST_F(GroupControlTest, AtMostAHundredChildren) {
  std::string text;
  // Builds 121 buttons; only the first 100 are made, so b99 is the last.
  for (int n = 0; n <= 120; ++n) text += Button(n, ld_test::Numbered("b", n), n);
  auto g = Load(text);
  EXPECT_EQ(g->GetChildCount(), 100);
  EXPECT_EQ(seen.made.back(), "b99");
}

TEST_F(GroupControlTest, ListenersStopAtTenOrAtTheFirstEmptyText) {
  std::string many = "Listeners = {\n";
  for (int n = 0; n <= 12; ++n) many += " listener" + std::to_string(n) + " = L" + std::to_string(n) + "\n";
  many += "}\n";
  // The cases: 13 listeners are cut at ten; an empty text ends the list after A; GNone makes
  // nothing and isn't counted, but B after it is loaded; with no Listeners object LoadListeners
  // isn't called and the count stays 0.
  const struct {
    std::string text;
    int expected;
  } cases[] = {{many, 10},
               {"Listeners = {\n listener0 = A\n listener1 = ''\n listener2 = C\n}\n", 1},
               {"Listeners = {\n listener0 = GNone\n listener1 = B\n}\n", 1},
               {"Name = x\n", 0}};
  for (const auto& t : cases) {
    CfgNode node = Parse(t.text);
    TestListenerFactory factory;
    GBaseGroupControl g;
    // Null when the text has no Listeners object.
    CfgNode* listeners = GetCfgObject(node.FindObject("Listeners"), 0);
    if (listeners) {
      EXPECT_EQ(g.LoadListeners(listeners, &factory), 1);
    }
    EXPECT_EQ(g.GetUserListenerCount(), t.expected) << t.text;
    // Without a factory LoadListeners returns 0.
    EXPECT_EQ(g.LoadListeners(listeners, nullptr), 0);  // no factory
  }
}

TEST_F(GroupControlTest, ArrowsStopAtTheEndsUnlessCycled) {
  for (int cycled : {0, 1}) {
    auto g = Load(ThreeButtons());
    g->SetCycled(cycled);
    g->SetFocusIndex(2);
    ASSERT_EQ(g->GetFocusIndex(), 2);
    const int right = 5;
    // From the last child, right arrow wraps to child 0 only when cycled; otherwise it isn't taken
    // and focus stays on 2.
    EXPECT_EQ(g->OnKeyDown(right), cycled ? 1 : 0);
    EXPECT_EQ(g->GetFocusIndex(), cycled ? 0 : 2);
    if (cycled) {
      EXPECT_TRUE(Child(*g, 0)->IsActive());
      EXPECT_TRUE(Child(*g, 2)->IsNormal());
    }
  }
}

TEST_F(GroupControlTest, FocusMovesSkipHiddenDisabledAndRefusingChildren) {
  // b is hidden and c disabled below, and d refuses input through Input = 0.
  const std::string text = Button(0, "a", 0) + Button(1, "b", 10) + Button(2, "c", 20) +
                           Button(3, "d", 30, " Input = 0\n") + Button(4, "e", 40);
  auto g = Load(text);
  Child(*g, 1)->Hide();
  Child(*g, 2)->Disable();
  g->SetFocusIndex(0);
  // Forward from a skips b, c and d and lands on e; backward from e returns to a.
  EXPECT_EQ(g->MoveFocus(1, 0), 1);
  EXPECT_EQ(g->GetFocusIndex(), 4);
  EXPECT_EQ(g->MoveFocus(0, 0), 1);
  EXPECT_EQ(g->GetFocusIndex(), 0);
  // Focusing a hidden, disabled or refusing child directly is ignored too.
  for (int i : {1, 2, 3}) {
    g->SetFocusIndex(i);
    EXPECT_EQ(g->GetFocusIndex(), 0);
  }
  // Focusing by pointer works for a child that can take focus.
  g->SetFocusControl(Child(*g, 4));
  EXPECT_EQ(g->GetFocusIndex(), 4);
}

TEST_F(GroupControlTest, AnEmptyGroupIsHiddenNormalAndDisabledButNeverPressedOrDone) {
  GBaseGroupControl g;
  // With no children the group answers these as shown and reports state -1.
  EXPECT_EQ(g.IsHidden(), 1);
  EXPECT_EQ(g.IsNormal(), 1);
  EXPECT_EQ(g.IsDisabled(), 1);
  EXPECT_EQ(g.IsPressed(), 0);
  EXPECT_EQ(g.IsAppearDone(), 0);
  EXPECT_EQ(g.IsDisappearDone(), 0);
  EXPECT_EQ(g.MoveFocus(1, 0), 0);
  EXPECT_EQ(g.AcceptsInput(), 0);
  EXPECT_EQ(g.IsContainer(), 1);
  EXPECT_EQ(g.GetState(), -1);
  g.Activate();  // ignored without children
  EXPECT_EQ(g.IsActive(), 0);
  EXPECT_EQ(g.GetClassId(), "GBaseGroupControl");
}

TEST_F(GroupControlTest, AClickFiresOnceAndTellsTheGroupsListenersThenItsOwner) {
  auto g = Load(ThreeButtons(" OnClick = cmClose\n"));
  TestListenerFactory factory;
  CfgNode listeners = Parse("listener0 = GFirst\nlistener1 = GTaker\nlistener2 = GNever\n");
  g->LoadListeners(&listeners, &factory);
  g->SetNameA("grp");

  // (15, 5) lies in b's 10..19, so the press focuses and presses b.
  EXPECT_EQ(g->OnLButtonDown(15, 5), 1);
  EXPECT_EQ(g->GetFocusIndex(), 1);
  EXPECT_TRUE(Child(*g, 1)->IsPressed());
  // The release returns 0. The listeners run in load order until GTaker returns 1, so GNever never
  // hears it; the owner then hears the group's own name.
  EXPECT_EQ(g->OnLButtonUp(15, 5), 0);
  // The focused child hears the release twice but fires once.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"GFirst:b", "GTaker:b", "owner:grp"}));
  EXPECT_TRUE(Child(*g, 1)->IsActive());  // released, still focused

  seen.events.clear();
  // The second event path follows the same order, with the "2" calls.
  g->OnControlEvent2(Child(*g, 0));
  EXPECT_EQ(seen.events, (std::vector<std::string>{"GFirst2:a", "GTaker2:a", "owner2:grp"}));
}

TEST_F(GroupControlTest, APressOutsideEveryChildIsNotTaken) {
  auto g = Load(ThreeButtons());
  // x 100 is outside all three children (0..29), so neither press is taken.
  EXPECT_EQ(g->OnLButtonDown(100, 5), 0);
  EXPECT_EQ(g->OnRButtonDown(100, 5), 0);
  // A right press on a child is taken.
  EXPECT_EQ(g->OnRButtonDown(5, 5), 1);
  EXPECT_EQ(g->HitTest(29, 9), 1);
  EXPECT_EQ(g->HitTest(30, 9), 0);
}

TEST_F(GroupControlTest, TheFocusFollowsTheMouse) {
  auto g = Load(ThreeButtons());
  g->SetFocusIndex(0);
  // Moving to x 25 focuses c and returns the old focus a to normal.
  EXPECT_EQ(g->OnMouseMove(25, 5), 1);
  EXPECT_EQ(g->GetFocusIndex(), 2);
  EXPECT_TRUE(Child(*g, 0)->IsNormal());
  EXPECT_TRUE(Child(*g, 2)->IsActive());
}

TEST_F(GroupControlTest, KeysGoToTheFocusedChildFirst) {
  auto g = Load(ThreeButtons());
  g->SetFocusIndex(1);
  Child(*g, 1)->takesKeys = 1;
  // Key 5 is taken by the focused child, so the group doesn't move focus.
  EXPECT_EQ(g->OnKeyDown(5), 1);
  EXPECT_EQ(g->GetFocusIndex(), 1);  // the child took it, no move
  Child(*g, 1)->takesKeys = 0;
  EXPECT_EQ(g->OnKeyDown(9), 1);  // Space presses
  EXPECT_TRUE(Child(*g, 1)->IsPressed());
  EXPECT_EQ(g->OnKeyUp(9), 1);  // and its release activates again
  EXPECT_TRUE(Child(*g, 1)->IsActive());
  EXPECT_EQ(g->OnKeyDown(11), 0);  // Esc is the dialog's
  EXPECT_EQ(g->OnKeyDown(20), 1);
  // A paste goes to the focused child, and is refused once that child is disabled.
  EXPECT_EQ(g->OnPaste("hi", 2), 1);
  EXPECT_EQ(Child(*g, 1)->pasted, "hi");
  Child(*g, 1)->Disable();
  EXPECT_EQ(g->OnPaste("x", 1), 0);
}

TEST_F(GroupControlTest, VisibilityAndEnablingReachEveryChild) {
  auto g = Load(ThreeButtons());
  // Visibility and enabling are passed down to every child, and the group's predicates report the
  // children's shared state.
  g->SetVisible(0);
  EXPECT_EQ(g->IsHidden(), 1);
  g->SetVisible(1);
  EXPECT_EQ(g->IsNormal(), 1);
  g->Disable();
  EXPECT_EQ(g->IsDisabled(), 1);
  g->SetNormal();
  EXPECT_EQ(g->IsNormal(), 1);
  g->Appear();
  g->Update();
  EXPECT_EQ(Child(*g, 2)->appears, 1);
  EXPECT_EQ(Child(*g, 2)->updates, 1);
}

TEST_F(GroupControlTest, LeavesAreFoundThroughNestedGroups) {
  // A CONTAINER object nests a group at control1, holding x at 10 and y at 20 beside a at 0.
  const std::string inner = "control1 = {\n Type = CONTAINER\n Name = inner\n" + Button(0, "x", 10) +
                            Button(1, "y", 20) + "}\n";
  auto g = Load(Button(0, "a", 0) + inner);
  auto* innerGroup = dynamic_cast<GBaseGroupControl*>(g->GetChildAt(1));
  ASSERT_NE(innerGroup, nullptr);
  ASSERT_NE(innerGroup->GetAnimator(), nullptr);
  EXPECT_EQ(innerGroup->GetAnimator()->GetClassId(), "GBaseGroupControlAnimator");
  // x 25 lies in y's 20..29, so the search goes down through the inner group to the leaf.
  EXPECT_EQ(FindLeafControlAt(g.get(), 25, 5), innerGroup->GetChildAt(1));
  EXPECT_EQ(FindLeafControlAt(g.get(), 5, 5), g->GetChildAt(0));
  EXPECT_EQ(FindLeafControlAt(g.get(), 95, 5), nullptr);

  // With no focus set there is no focused leaf.
  EXPECT_EQ(GetFocusedLeaf(g.get()), nullptr);
  innerGroup->SetFocusIndex(0);
  // Focus must be set at both levels before the leaf is reached.
  g->SetFocusIndex(1);
  EXPECT_EQ(GetFocusedLeaf(g.get()), innerGroup->GetChildAt(0));
}

TEST_F(GroupControlTest, TheGroupAnimatorMovesTheChildrenAlong) {
  auto g = Load(Button(0, "a", 30) + Button(1, "b", 50));
  GBaseGroupControlAnimator a;
  a.SetGroup(g.get());
  // The position starts from 0 and takes the smallest child x, here min(0, 30, 50) = 0.
  EXPECT_EQ(a.GetPos().x, 0);  // the smallest of 0 and the children's positions
  // Moving the group to (100, 40) moves each child by the same offset: 30 becomes 130, 50 becomes
  // 150, and y 0 becomes 40.
  a.SetPos(100, 40);
  EXPECT_EQ(g->GetChildAt(0)->GetAnimator()->GetPos().x, 130);
  EXPECT_EQ(g->GetChildAt(1)->GetAnimator()->GetPos().x, 150);
  EXPECT_EQ(g->GetChildAt(1)->GetAnimator()->GetPos().y, 40);
  // 155 lies in b's 150..159; 145 falls in the gap after a's 130..139.
  EXPECT_EQ(a.IsInRect(155, 45), 1);
  EXPECT_EQ(a.IsInRect(145, 45), 0);
  EXPECT_EQ(a.GetOwner(), g->GetChildAt(0));
  EXPECT_EQ(a.GetFramesLeft(), 1);
  static_cast<FakeAnimator*>(g->GetChildAt(1)->GetAnimator())->framesLeft = 0;
  // One child reporting 0 frames left makes the group report 0.
  EXPECT_EQ(a.GetFramesLeft(), 0);
  // Adding clips is passed on to the children's animators.
  a.AddClips(nullptr);
  EXPECT_EQ(static_cast<FakeAnimator*>(g->GetChildAt(1)->GetAnimator())->addClips, 1);
}

TEST_F(GroupControlTest, DestructionDeletesListenersAndChildren) {
  {
    auto g = Load(ThreeButtons());
    TestListenerFactory factory;
    CfgNode listeners = Parse("listener0 = A\nlistener1 = B\n");
    g->LoadListeners(&listeners, &factory);
  }
  // The group deleted its three children and both listeners it loaded.
  EXPECT_EQ(seen.controlsDeleted, 3);
  EXPECT_EQ(seen.listenersDeleted, 2);
}

GBaseControl* MakeXmlButton(OBaseDataset* node, GGlobalBase*) {
  auto* c = new CountedControl;
  // The XML maker reads only Name.
  c->SetName(node->GetS("Name", ""));
  seen.made.push_back(c->Name());
  return c;
}

TEST_F(GroupControlTest, TheXmlFormReadsTheSameDescription) {
  GClassRegistry::Instance().RegisterControlXml("GROUP TEST XML BUTTON", "", MakeXmlButton);
  OXmlDataset doc;
  // The comment between a and b doesn't stop the walk over Control elements, but the Other element
  // does, so the last control is never made.
  ASSERT_TRUE(doc.Parse(WString(
      "<Group Name='grp' Cycled='1'><Animator Class='GBaseGroupControlAnimator'/>"
      "<Control Type='GROUP TEST XML BUTTON' Name='a'/><!-- b next --><Control Type='GROUP TEST XML BUTTON' Name='b'/>"
      "<Other/><Control Type='GROUP TEST XML BUTTON' Name='after the walk ended'/>"
      "<Listeners><Listener Class='A'/><Listener Class='B'/></Listeners></Group>")));
  OBaseDataset* node = doc.GetFirstChild("Group");
  ASSERT_NE(node, nullptr);
  GBaseGroupControl g;
  EXPECT_EQ(g.LoadXml(node, nullptr), 1);
  EXPECT_EQ(g.GetName(), "grp");
  EXPECT_EQ(g.GetCycled(), 1);
  // The Animator child names the group's animator class.
  EXPECT_EQ(g.GetAnimatorClass(), "GBaseGroupControlAnimator");
  EXPECT_EQ(seen.made, (std::vector<std::string>{"a", "b"}));
  TestListenerFactory factory;
  EXPECT_EQ(g.LoadListenersXml(node->GetFirstChild("Listeners"), &factory), 1);
  // The XML listeners are made in document order.
  EXPECT_EQ(factory.names, (std::vector<std::string>{"A", "B"}));
}

// On a dialog, over the application-wide objects.
class GroupOnDialogTest : public GuiWorld {
 protected:
  void SetUp() override {
    // GuiWorld's SetUp runs first, so the globals and invoker exist before anything is registered.
    GuiWorld::SetUp();
    seen = {};
    RegisterFrameworkClasses();
    GClassRegistry::Instance().RegisterControl("GROUP TEST BUTTON", "GroupTestAnimator", MakeButton);
    GClassRegistry::Instance().RegisterAnimator("GroupTestAnimator", MakeAnimator);
  }
};

TEST_F(GroupOnDialogTest, AChildsCommandIsPostedThenTheDialogHandlesTheGroupsOwnEvent) {
  GDialog* dialog = MakeDialog("dlg");
  // This listener returns 0, so it doesn't take the event.
  dialog->AddListener(new RecordingListener("dialog", 0));
  CfgNode node = Parse("Type = CONTAINER\nName = grp\n" + Button(0, "btnClose", 0, " OnClick = cmClose\n"));
  // Made with the dialog as its context, the group gets the dialog as its owner listener.
  GBaseControl* control = GClassRegistry::Instance().CreateControlFromCfg(&node, dialog);
  auto* group = dynamic_cast<GBaseGroupControl*>(control);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetType(), "CONTAINER");
  EXPECT_EQ(group->GetOwnerListener(), dialog);

  // Pressing and releasing btnClose posts its OnClick text to the globals' command invoker.
  EXPECT_EQ(group->OnLButtonDown(5, 5), 1);
  group->OnLButtonUp(5, 5);
  ASSERT_EQ(Invoker().GetQueueCount(), 1u);  // the group's own command is empty: nothing more
  EXPECT_STREQ(Invoker().GetQueued(0)->GetParam().GetText(), "cmClose");
  // The dialog's listener hears the group as the source, not the child.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"dialog:grp"}));
  // The test owns both objects, and deletes the group before the dialog it points to.
  delete group;
  delete dialog;
}

}  // namespace
