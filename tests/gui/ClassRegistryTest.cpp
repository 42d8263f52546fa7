/*
 * Tests GClassRegistry, which maps type ids to creator functions for controls, animators and
 * user-data storage and builds them from parsed CfgNode objects. The fixture registers a BUTTON
 * control whose default animator is GStButtonAnimator. It also gives the registry a globals
 * pointer plus two accessors, which the registry uses to reach the log and the extension listener.
 * The global `seen` records which creators ran and what they read. Failures are checked through
 * the log's error count and the text written to the log file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/CfgNode.h"
#include "app/OLogFile.h"
#include "gui/GBaseUserDataStorage.h"
#include "gui/GClassRegistry.h"
#include "gui/GExtensionsUserControlListener.h"
#include "tests/app/TempDir.h"
#include "tests/gui/FakeControls.h"

namespace {

// Stands in for the application-wide objects: the registry asks them for the
// log and the extension listener.
struct TestGlobals {
  OLogFile* log = nullptr;
  GExtensionsUserControlListener* listener = nullptr;
};
// A TestGlobals is passed off as a GGlobalBase; LogOf and ListenerOf cast it back to hand the
// registry its log and listener.
GGlobalBase* AsGlobals(TestGlobals* g) { return reinterpret_cast<GGlobalBase*>(g); }
OLogFile* LogOf(GGlobalBase* g) { return reinterpret_cast<TestGlobals*>(g)->log; }
GExtensionsUserControlListener* ListenerOf(GGlobalBase* g) { return reinterpret_cast<TestGlobals*>(g)->listener; }

struct ReadCount {
  int controls = 0;
  int animators = 0;
  std::string animatorColour;
} seen;

GBaseControl* MakeButton(CfgNode* object, GGlobalBase*) {
  ++seen.controls;
  auto* c = new FakeControl;
  // "animator.class" reads `class` from the nested animator object; an empty value leaves the
  // registry to use the control type's default animator.
  c->SetNameA(object->Get("Name", ""));
  c->SetAnimatorClassA(object->Get("animator.class", ""));
  return c;
}
GBaseControl* MakeNothing(CfgNode*, GGlobalBase*) { return nullptr; }
GCAnimator* MakeAnimator(CfgNode* object, GGlobalBase*, GBaseControl* control) {
  ++seen.animators;
  // The node passed here is the control's nested animator object, which is why Colour comes from
  // inside `animator = { ... }`.
  seen.animatorColour = object->Get("Colour", "");
  auto* a = new FakeAnimator;
  // Links the animator back to its control so tests can check GetOwner.
  a->SetOwnerForTest(control);
  return a;
}
GCAnimator* MakeOtherAnimator(CfgNode*, GGlobalBase*, GBaseControl*) { return new FakeAnimator; }

struct MapData : GBaseUserDataStorage {
  explicit MapData(int v) : value(v) {}
  WString GetClassId() const override { return WString("GMapUserData"); }
  int value;
};
GBaseUserDataStorage* MakeMapData(CfgNode* object) { return new MapData(object->GetI("Points", 0)); }

CfgNode Parse(const std::string& text) {
  CfgNode node;
  std::string buf = text;
  // EXPECT records a parse failure but still returns the node, so the calling test carries on.
  EXPECT_TRUE(node.ParseBuffer(buf.data(), buf.size()));
  return node;
}

class ClassRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // `seen` is a global shared by every test, so each test starts from zero counts.
    seen = {};
    log_ = std::make_unique<OLogFile>((dir_ / "log.html").c_str());
    globals_.log = log_.get();
    globals_.listener = &listener_;
    // Besides wiring the log and listener, SetGlobals also registers the framework's own CONTAINER
    // class and its animator, as the tests below rely on.
    registry_.SetGlobals(AsGlobals(&globals_), LogOf, ListenerOf);
    registry_.RegisterControl("BUTTON", "GStButtonAnimator", MakeButton);
    registry_.RegisterAnimator("GStButtonAnimator", MakeAnimator);
  }
  std::string LogText() const {
    std::ifstream in(dir_ / "log.html");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempDir dir_;
  std::unique_ptr<OLogFile> log_;
  TestGlobals globals_;
  GExtensionsUserControlListener listener_;
  GClassRegistry registry_;
};

struct Owner : GControlListener {
  int OnControlEvent(GBaseControl*) override { return 1; }
  int OnControlEvent2(GBaseControl*) override { return 1; }
};

TEST_F(ClassRegistryTest, AControlWithoutTypeIsNullWithoutAMessage) {
  CfgNode object = Parse("Name = btnA\n");
  // A node without Type, or no node at all, gives null without logging or calling any creator.
  EXPECT_EQ(registry_.CreateControlFromCfg(&object, nullptr), nullptr);
  EXPECT_EQ(registry_.CreateControlFromCfg(nullptr, nullptr), nullptr);
  EXPECT_EQ(log_->GetErrorCount(), 0u);
  EXPECT_EQ(seen.controls, 0);
}

TEST_F(ClassRegistryTest, AButtonGetsItsDefaultAnimatorFromItsAnimatorObject) {
  CfgNode object = Parse("Type = BUTTON\nName = btnPlay\nanimator = {\n Colour = red\n}\n");
  Owner owner;
  GBaseControl* c = registry_.CreateControlFromCfg(&object, &owner);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetName(), "btnPlay");
  EXPECT_EQ(c->GetType(), "BUTTON");
  EXPECT_EQ(c->GetOwnerListener(), &owner);
  ASSERT_NE(c->GetAnimator(), nullptr);
  EXPECT_EQ(c->GetAnimator()->GetOwner(), c);
  EXPECT_EQ(seen.animatorColour, "red");
  // The globals' extension listener is attached to each created control.
  EXPECT_EQ(c->GetListenerCount(), 1);
  EXPECT_EQ(c->GetListener(0), &listener_);
  EXPECT_EQ(log_->GetErrorCount(), 0u);
  delete c;
}

TEST_F(ClassRegistryTest, AnUnregisteredAnimatorLogsTwiceAndTheControlComesWithoutOne) {
  CfgNode object = Parse("Type = BUTTON\nanimator = {\n class = GNoSuchAnimator\n}\n");
  GBaseControl* c = registry_.CreateControlFromCfg(&object, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetAnimator(), nullptr);
  // An unknown animator class logs two errors, one for the animator lookup and one for the
  // control, yet the control is still returned, just without an animator.
  EXPECT_EQ(log_->GetErrorCount(), 2u);
  const std::string text = LogText();
  EXPECT_NE(text.find("DefAnimator class with id:GNoSuchAnimator: not registered"), std::string::npos);
  EXPECT_NE(text.find("Cannot create animator GNoSuchAnimator.Control class with id:BUTTON:"), std::string::npos);
  delete c;
}

TEST_F(ClassRegistryTest, UnknownTypesAndCreatorsThatFailAreNotRegistered) {
  // SLIDER was never registered and BROKEN's creator returns null; both are reported as "not
  // registered".
  registry_.RegisterControl("BROKEN", "GStButtonAnimator", MakeNothing);
  for (const char* type : {"SLIDER", "BROKEN"}) {
    CfgNode object = Parse(std::string("Type = '") + type + "'\n");
    EXPECT_EQ(registry_.CreateControlFromCfg(&object, nullptr), nullptr);
    EXPECT_NE(LogText().find(std::string("Control class with id:") + type + ": not registered"), std::string::npos);
  }
  EXPECT_EQ(log_->GetErrorCount(), 2u);
}

TEST_F(ClassRegistryTest, ASecondRegistrationOfAnIdIsRefusedAndTheFirstStays) {
  // Each duplicate id is refused with 0. The counts stay at two: BUTTON plus CONTAINER, and the
  // two animators. seen.animators == 1 below shows the first animator creator still runs.
  EXPECT_EQ(registry_.RegisterControl("BUTTON", "Other", MakeNothing), 0);
  EXPECT_EQ(registry_.RegisterAnimator("GStButtonAnimator", MakeOtherAnimator), 0);
  EXPECT_EQ(registry_.RegisterControlXml("BUTTON", "Other", nullptr), 0);
  EXPECT_EQ(registry_.GetControlCount(), 2u);  // with the framework's "CONTAINER"
  EXPECT_EQ(registry_.GetAnimatorCount(), 2u);
  EXPECT_STREQ(registry_.GetDefaultAnimatorId("BUTTON").GetText(), "GStButtonAnimator");
  CfgNode object = Parse("Type = BUTTON\n");
  GBaseControl* c = registry_.CreateControlFromCfg(&object, nullptr);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(seen.animators, 1);
  delete c;
}

TEST_F(ClassRegistryTest, DefaultAnimatorOfAnUnknownClassIsEmptyAndLogged) {
  // An unknown control class has no default animator id; the lookup returns empty and logs it.
  EXPECT_TRUE(registry_.GetDefaultAnimatorId("LIST BOX").IsEmpty());
  EXPECT_NE(LogText().find("Control class with id:LIST BOX: have not default animator"), std::string::npos);
}

TEST_F(ClassRegistryTest, UserDataIsMadeByItsClass) {
  EXPECT_EQ(registry_.RegisterUserDataStorage("GMapUserData", MakeMapData), 1);
  CfgNode object = Parse("class = GMapUserData\nPoints = 5\n");
  GBaseUserDataStorage* data = registry_.CreateUserDataStorageFromCfg(&object);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetClassId(), "GMapUserData");
  EXPECT_EQ(static_cast<MapData*>(data)->value, 5);
  delete data;

  CfgNode none = Parse("Points = 5\n");
  // A node without a class gives null silently, while an unregistered class is logged.
  EXPECT_EQ(registry_.CreateUserDataStorageFromCfg(&none), nullptr);
  EXPECT_EQ(log_->GetErrorCount(), 0u);
  CfgNode other = Parse("class = GHowToPlayUserData\n");
  EXPECT_EQ(registry_.CreateUserDataStorageFromCfg(&other), nullptr);
  EXPECT_NE(LogText().find("UserDataStorage class with id:GHowToPlayUserData: not registered"), std::string::npos);
}

TEST_F(ClassRegistryTest, WithoutGlobalsNothingIsLoggedAndNoListenerAdded) {
  GClassRegistry bare;
  // This registry has no globals and no animator creator, so the control gets neither the
  // extension listener nor an animator.
  bare.RegisterControl("BUTTON", "GStButtonAnimator", MakeButton);
  CfgNode object = Parse("Type = BUTTON\n");
  GBaseControl* c = bare.CreateControlFromCfg(&object, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetListenerCount(), 0);
  EXPECT_EQ(c->GetAnimator(), nullptr);
  delete c;
}

TEST_F(ClassRegistryTest, GlobalsBringTheFrameworksOwnClasses) {
  EXPECT_STREQ(registry_.GetDefaultAnimatorId("CONTAINER").GetText(), "GBaseGroupControlAnimator");
  CfgNode object = Parse("Type = CONTAINER\nName = grp\n");
  GBaseControl* c = registry_.CreateControlFromCfg(&object, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->IsContainer(), 1);
  ASSERT_NE(c->GetAnimator(), nullptr);
  EXPECT_EQ(c->GetAnimator()->GetClassId(), "GBaseGroupControlAnimator");
  delete c;
  GClassRegistry bare;
  // A registry that never received globals starts with no control classes at all.
  EXPECT_EQ(bare.GetControlCount(), 0u);
}

TEST_F(ClassRegistryTest, ClearEmptiesTheTablesAndForgetsTheGlobals) {
  // Clear drops every registration and the globals, so a later create returns null and, with no
  // log reachable, records no error.
  registry_.Clear();
  EXPECT_EQ(registry_.GetControlCount(), 0u);
  EXPECT_EQ(registry_.GetAnimatorCount(), 0u);
  EXPECT_EQ(registry_.GetGlobals(), nullptr);
  CfgNode object = Parse("Type = BUTTON\n");
  EXPECT_EQ(registry_.CreateControlFromCfg(&object, nullptr), nullptr);
  EXPECT_EQ(log_->GetErrorCount(), 0u);
}

}  // namespace
