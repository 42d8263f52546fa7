/*
 * Checks radio groups and tab controls built from nested config text. Child writes a 20 x 20 child
 * with the RADIO picture at a given x, and Radio adds an OnClick command. When a check moves, the
 * invoker queues one command and the group's owner gets one OnControlEvent, which GroupEvents
 * counts. The three radios sit at x 0, 30 and 60, and clicks at 5, 35 and 65 land on them. Tabs
 * puts such a group before two container pages whose visibility follows TabIndex.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OldControlsTestSupport.h"
#include "app/KeyCodes.h"
#include "controls/ControlRegistrationsK.h"
#include "controls/ControlRegistrationsL.h"
#include "controls/GRadioGroup.h"
#include "controls/GTabControl.h"
#include "gui/GClassRegistry.h"
#include "gui/GCommandInvoker.h"
#include "tests/Numbered.h"

namespace {

struct GroupEvents : GControlListener {
  // Returns the running count; OnControlEvent2 stays at 0 because no test here counts it.
  int OnControlEvent(GBaseControl*) override { return ++fired; }
  int OnControlEvent2(GBaseControl*) override { return 0; }
  int fired = 0;
};

// A 20 x 20 control at (x, 0).
std::string Child(int n, const char* type, const char* name, int x, const std::string& extra = "") {
  return "control" + std::to_string(n) + " = {\n Type = '" + type + "'\n Name = " + name + "\n" + extra +
         " animator = {\n  ID = RADIO\n  region_x2 = 19\n  region_y2 = 19\n  pos_x = " + std::to_string(x) +
         "\n }\n}\n";
}

std::string Radio(int n, int x) {
  const std::string name = ld_test::Numbered("r", n);
  // The button's name goes into its OnClick command, so each button carries a distinct command.
  std::string click = " OnClick = 'cmShowDialog(";
  click += name;
  click += ".cfg)'\n";
  return Child(n, "RADIO BUTTON", name.c_str(), x, click);
}

class RadioTabWorld : public ControlWorld {
 protected:
  void SetUp() override {
    ControlWorld::SetUp();
    RegisterControlClassesK();
    RegisterControlClassesL();
    // Only the first picture is named RADIO, the ID every child uses; the others fill the store
    // with differing colours.
    for (int i = 0; i < 6; ++i) AddPicture(20, 20, 0x101010 * (i + 1), i == 0 ? "RADIO" : "");
  }

  GBaseControl* Make(const std::string& text) {
    CfgNode node;
    std::string copy = text;
    // Parses a copy, so the caller's text is never handed to ParseBuffer.
    EXPECT_TRUE(node.ParseBuffer(copy.data(), copy.size()));
    GBaseControl* c = GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr);
    // SetNormal makes the control ready for clicks; the caller owns what comes back.
    if (c) c->SetNormal();
    return c;
  }

  static void Click(GBaseControl* c, int x, int y = 5) {
    // Down and up at the same point; y 5 lies inside the 20-high children.
    c->OnLButtonDown(x, y);
    c->OnLButtonUp(x, y);
  }
};

std::string ThreeRadios(const std::string& extra = "") {
  return "Type = 'RADIO GROUP'\nName = g\n" + extra + Radio(0, 0) + Radio(1, 30) + Radio(2, 60);
}

}  // namespace

TEST_F(RadioTabWorld, GroupStartsOnItsItemIndex) {
  std::unique_ptr<GBaseControl> made(Make(ThreeRadios("ItemIndex = 2\n")));
  auto* g = dynamic_cast<GRadioGroup*>(made.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetItemIndex(), 2);
  EXPECT_EQ(g->GetChildAt(2)->IsChecked(), 1);
  EXPECT_EQ(g->GetChildAt(0)->IsChecked(), 0);
  EXPECT_EQ(g->GetChildAt(0)->GetClassId(), "GRadioButton");

  // ItemIndex 7 is past the three buttons, so the group reports -1.
  std::unique_ptr<GBaseControl> outside(Make(ThreeRadios("ItemIndex = 7\n")));
  EXPECT_EQ(static_cast<GRadioGroup*>(outside.get())->GetItemIndex(), -1);
}

TEST_F(RadioTabWorld, ClickingAnotherButtonMovesTheCheck) {
  std::unique_ptr<GBaseControl> made(Make(ThreeRadios()));
  auto* g = static_cast<GRadioGroup*>(made.get());
  GroupEvents events;
  g->SetOwnerListener(&events);
  // With no ItemIndex the first button starts checked, so clicking it changes nothing.
  Click(g, 5);  // the checked one
  EXPECT_EQ(events.fired, 0);
  EXPECT_EQ(Invoker().GetQueueCount(), 0u);
  EXPECT_EQ(g->GetChildAt(0)->IsChecked(), 1);

  // Clicking the second button moves the check, fires the owner once and queues that button's
  // OnClick.
  Click(g, 35);
  EXPECT_EQ(events.fired, 1);
  EXPECT_EQ(g->GetItemIndex(), 1);
  EXPECT_EQ(g->GetChildAt(1)->IsChecked(), 1);
  EXPECT_EQ(g->GetChildAt(0)->IsChecked(), 0);
  ASSERT_EQ(Invoker().GetQueueCount(), 1u);
}

TEST_F(RadioTabWorld, ReleaseOutsideNeitherChecksNorFires) {
  std::unique_ptr<GBaseControl> made(Make(ThreeRadios()));
  auto* g = static_cast<GRadioGroup*>(made.get());
  GroupEvents events;
  g->SetOwnerListener(&events);
  GBaseControl* second = g->GetChildAt(1);
  // The press starts inside the second button, but the release at x 200 is outside all three, so
  // OnLButtonUp returns 0.
  second->OnLButtonDown(35, 5);
  EXPECT_EQ(second->OnLButtonUp(200, 5), 0);
  EXPECT_EQ(second->IsChecked(), 0);
  EXPECT_EQ(events.fired, 0);
}

TEST_F(RadioTabWorld, SetItemIndexChecksWithoutFiring) {
  std::unique_ptr<GBaseControl> made(Make(ThreeRadios()));
  auto* g = static_cast<GRadioGroup*>(made.get());
  GroupEvents events;
  g->SetOwnerListener(&events);
  // 5 is out of range and leaves the index at 0; setting 1 moves the check quietly, with no event
  // and no queued command.
  g->SetItemIndex(5);
  EXPECT_EQ(g->GetItemIndex(), 0);
  g->SetItemIndex(1);
  EXPECT_EQ(g->GetItemIndex(), 1);
  EXPECT_EQ(g->GetChildAt(1)->IsChecked(), 1);
  EXPECT_EQ(g->GetChildAt(0)->IsChecked(), 0);
  EXPECT_EQ(events.fired, 0);
  EXPECT_EQ(Invoker().GetQueueCount(), 0u);
}

TEST_F(RadioTabWorld, OtherChildrenCountButStayAlone) {
  std::unique_ptr<GBaseControl> made(Make("Type = 'RADIO GROUP'\n" + Child(0, "CHECKBOX", "box", 0) +
                                          Radio(1, 30) + Radio(2, 60)));
  auto* g = static_cast<GRadioGroup*>(made.get());
  g->GetChildAt(0)->SetChecked(1);  // the plain box, checked by ItemIndex 0 anyway
  // The checkbox takes index 0 but is not a radio, so moving the check to the third child leaves
  // it checked.
  Click(g, 65);
  EXPECT_EQ(g->GetItemIndex(), 2);
  EXPECT_EQ(g->GetChildAt(0)->IsChecked(), 1);
}

TEST_F(RadioTabWorld, SpaceReleaseChecksAnUncheckedButton) {
  std::unique_ptr<GBaseControl> made(Make(ThreeRadios()));
  auto* g = static_cast<GRadioGroup*>(made.get());
  GroupEvents events;
  g->SetOwnerListener(&events);
  GBaseControl* third = g->GetChildAt(2);
  // Press, then key up: Space checks the unchecked third button and fires once.
  third->Press();
  EXPECT_EQ(third->OnKeyUp(static_cast<int>(vk::Space)), 1);
  EXPECT_EQ(third->IsChecked(), 1);
  EXPECT_EQ(g->GetItemIndex(), 2);
  EXPECT_EQ(events.fired, 1);
  third->Press();
  EXPECT_EQ(third->OnKeyUp(static_cast<int>(vk::Return)), 1);
  EXPECT_EQ(third->IsChecked(), 1);
  EXPECT_EQ(events.fired, 1);  // a checked button stays checked and fires nothing
  // Left does not release the button and returns 0.
  EXPECT_EQ(third->OnKeyUp(static_cast<int>(vk::Left)), 0);
}

namespace {

std::string Tabs(int tabIndex) {
  // The tab row is control0; page n (1 or 2) shows for TabIndex n - 1, and each page holds a
  // checkbox at x 100.
  const std::string row = "control0 = {\n Type = 'RADIO GROUP'\n Name = tabs\n" + Radio(0, 0) + Radio(1, 30) + "}\n";
  auto page = [](int n, const char* name, int x) {
    return "control" + std::to_string(n) + " = {\n Type = CONTAINER\n Name = " + name + "\n" +
           Child(0, "CHECKBOX", "inner", x) + "}\n";
  };
  return "Type = 'TAB CONTROL'\nName = tc\nTabIndex = " + std::to_string(tabIndex) + "\n" + row +
         page(1, "pageA", 100) + page(2, "pageB", 100);
}

}  // namespace

TEST_F(RadioTabWorld, NormalShowsTheSelectedPageOnly) {
  std::unique_ptr<GBaseControl> made(Make(Tabs(1)));
  auto* tc = dynamic_cast<GTabControl*>(made.get());
  ASSERT_NE(tc, nullptr);
  EXPECT_EQ(tc->GetTabIndex(), 1);
  ASSERT_NE(tc->GetTabRow(), nullptr);
  // TabIndex 1 shows pageB and hides pageA; the tab row stays on show.
  EXPECT_EQ(tc->FindChild("pageA")->IsHidden(), 1);
  EXPECT_EQ(tc->FindChild("pageB")->IsHidden(), 0);
  EXPECT_EQ(tc->FindChild("tabs")->IsHidden(), 0);
}

TEST_F(RadioTabWorld, ClickingATabSwitchesPages) {
  std::unique_ptr<GBaseControl> made(Make(Tabs(1)));
  auto* tc = static_cast<GTabControl*>(made.get());
  // TabIndex 1 does not move the row's check off button 0.
  Click(tc, 5);  // tab 0 is checked already: nothing fires
  EXPECT_EQ(tc->GetTabIndex(), 1);
  Click(tc, 35);  // the row now agrees with the tab index: nothing to switch
  EXPECT_EQ(tc->GetTabIndex(), 1);
  EXPECT_EQ(tc->FindChild("pageA")->IsHidden(), 1);
  EXPECT_EQ(tc->FindChild("pageB")->IsHidden(), 0);
  // Back on tab 0, the row and the index differ, so the pages swap.
  Click(tc, 5);
  EXPECT_EQ(tc->GetTabIndex(), 0);
  EXPECT_EQ(tc->FindChild("pageA")->IsHidden(), 0);
  EXPECT_EQ(tc->FindChild("pageB")->IsHidden(), 1);
}

TEST_F(RadioTabWorld, TabIndexOutsideTheChildrenStaysZero) {
  // TabIndex 5 is beyond the two pages, so the control keeps 0.
  std::unique_ptr<GBaseControl> made(Make(Tabs(5)));
  EXPECT_EQ(static_cast<GTabControl*>(made.get())->GetTabIndex(), 0);
}

TEST_F(RadioTabWorld, FocusGoingToTheTabsLeavesThePageAsItWas) {
  std::unique_ptr<GBaseControl> made(Make(Tabs(0)));
  auto* tc = static_cast<GTabControl*>(made.get());
  // Focus indexes the children: 1 is pageA, which is on show for tab 0.
  tc->SetFocusIndex(1);
  GBaseControl* page = tc->GetChildAt(1);
  EXPECT_EQ(tc->GetFocusIndex(), 1);
  tc->SetFocusIndex(0);
  EXPECT_EQ(tc->GetFocusIndex(), 0);
  EXPECT_EQ(page->IsHidden(), 0);
  tc->SetFocusIndex(2);  // hidden page: refused
  EXPECT_EQ(tc->GetFocusIndex(), 0);
  // -1 clears focus and is accepted.
  tc->SetFocusIndex(-1);
  EXPECT_EQ(tc->GetFocusIndex(), -1);
}
