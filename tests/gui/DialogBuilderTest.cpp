// Dialog files: keys, states, listeners, controls and the pop-up rule.
#include <cstring>

#include "DialogTestSupport.h"
#include "app/CfgNode.h"
#include "gui/GClassRegistry.h"
#include "gui/GDialogBuilder.h"
#include "gui/GStControlListenerFactory.h"
#include "gui/GUserControlListener.h"
#include "app/Alert.h"
#include "app/OBaseDataset.h"

namespace {

// A control whose class id and position come from its description.
class DescribedControl : public TestControl {
 public:
  // The class id is taken from the description, which the pop-up cases below vary.
  WString GetClassId() const override { return classId; }
  WString classId{"GBaseControl"};
};

// Maker registered for Type = TEST. It takes Name and ClassId from the control's node, with
// ClassId defaulting to GBaseControl.
GBaseControl* MakeDescribed(CfgNode* object, GGlobalBase*) {
  auto* c = new DescribedControl;
  c->SetNameA(object->Get("Name", ""));
  c->classId = WString(object->Get("ClassId", "GBaseControl"));
  return c;
}

// Maker for Type = NOTHING. The first builder test shows that a null control is skipped and later
// controls are still read.
GBaseControl* MakeNothing(CfgNode*, GGlobalBase*) { return nullptr; }

// Animator maker for TestAnimator. It uses a fixed rect and places it at pos_x and pos_y from the
// animator node, or at the origin when there is no node.
GCAnimator* MakePlaced(CfgNode* object, GGlobalBase*, GBaseControl*) {
  auto* a = new FakeAnimator;
  a->SetRect(ORect(0, 0, 9, 9));
  a->SetPos(object ? object->GetI("pos_x", 0) : 0, object ? object->GetI("pos_y", 0) : 0);
  return a;
}

class TestListenerFactory : public GStControlListenerFactory {
 public:
  GUserControlListener* CreateListener(const char* className, const char*) override {
    // Class names beginning with "Good" get a listener. Every other name answers null, which the
    // builder logs and skips.
    if (std::strncmp(className, "Good", 4) != 0) return nullptr;
    return new GUserControlListener;
  }
};

class DialogBuilderTest : public GuiWorld {
 protected:
  // Registers the test makers before any build. It ties the dialog's context to the shared globals
  // and initialises the engine with the globals' resources and clip and rect arrays. The builder's
  // Init takes the dialog pointer, so the dialog must exist before it.
  void SetUp() override {
    GuiWorld::SetUp();
    GClassRegistry& r = GClassRegistry::Instance();
    r.RegisterControl("TEST", "TestAnimator", &MakeDescribed);
    r.RegisterControl("NOTHING", "TestAnimator", &MakeNothing);
    r.RegisterAnimator("TestAnimator", &MakePlaced);
    dialog = std::make_unique<GDialog>();
    dialog->GetContext()->globals = globals;
    dialog->OEngine::Init(manager.get(), globals->GetGraphicsResources(), globals->GetClipArray(),
                          globals->GetRectArray());
    builder.Init(dialog.get(), globals->GetDialogStateFactory(), &listeners, globals->GetLog());
  }
  void TearDown() override {
    // The dialog goes before the world is torn down because it was initialised on the world's
    // manager and arrays.
    dialog.reset();
    GuiWorld::TearDown();
  }
  // Writes the text scrambled as "d.cfg" and builds the dialog from it.
  int Build(const std::string& text) {
    dir.Write("d.cfg", ScrambleDialogText(text));
    dialog->GetContext()->fileName = WString("d.cfg");
    // BuildDialog gets the directory with a trailing slash, while the file name comes from the
    // dialog's context.
    return builder.BuildDialog((dir.Path() + "/").c_str());
  }
  std::string ControlNames() {
    std::string out;
    // Each name is followed by a comma, so three controls compare as "a,b,c,".
    for (GBaseControl* c : dialog->GetContext()->controls) out += c->GetName().ToUTF8() + ",";
    return out;
  }

  TestListenerFactory listeners;
  std::unique_ptr<GDialog> dialog;
  GDialogBuilderOldDataset builder;
};

TEST_F(DialogBuilderTest, ReadsTheDialogsOwnKeysAndTheControlsUpToTheFirstGap) {
  ASSERT_EQ(Build("Dialog {\n Name = Options\n AutoHide = 0x10\n DefaultControlName = b\n"
                  " EscCommand = cmCloseTop\n OkCommand = \"\"\n"
                  " control0 { Type = TEST\n Name = a }\n control1 { Type = TEST\n Name = b }\n"
                  " control2 { Type = NOTHING }\n control3 { Type = TEST\n Name = c }\n"
                  " control5 { Type = TEST\n Name = never }\n}\n"),
            1);
  GDialogContext& c = *dialog->GetContext();
  EXPECT_EQ(dialog->GetName(), WString("Options"));
  // AutoHide written as 0x10 in the file reads as 16.
  EXPECT_EQ(c.autoHide, 16);
  // control2 yields no control and is skipped. control4 is absent, so reading ends there and
  // control5 is never built.
  EXPECT_EQ(ControlNames(), "a,b,c,");
  ASSERT_NE(c.defaultControl, nullptr);
  EXPECT_EQ(c.defaultControl->GetName(), WString("b"));
  EXPECT_EQ(c.escCommand, WString("cmCloseTop"));
  // OkCommand = "" gives an empty command rather than a failure.
  EXPECT_TRUE(c.okCommand.IsEmpty());
  // The controls were built with the dialog as their listener and put on the engine.
  EXPECT_EQ(c.controls[0]->GetOwnerListener(), dialog.get());
  EXPECT_EQ(static_cast<FakeAnimator*>(c.controls[0]->GetAnimator())->addClips, 1);
  // The build already put the controls on the engine, so a further AddClips answers 0.
  EXPECT_EQ(dialog->AddClips(), 0);
  // Without state keys the six standard states are made.
  dialog->SetAppearState();
  EXPECT_TRUE(dialog->IsNormal());
  dialog->SetWaitState();
  EXPECT_TRUE(dialog->IsWaiting());
}

TEST_F(DialogBuilderTest, AnUnknownStateClassFailsTheBuildWithThatStatesMessage) {
  struct Case {
    const char* key;
    const char* message;
  } cases[] = {
      {"StateWait", "undeclared class for wait state handler"},
      {"StateAppear", "undeclared class for appear state handler"},
      {"StateInvisible", "undeclared class for invisible state handler"},
  };
  // Each state key naming an unknown class fails the whole build. The log message names that state
  // and the dialog file.
  for (const Case& k : cases) {
    EXPECT_EQ(Build(std::string("Dialog { ") + k.key + " = GNoSuchState }"), 0) << k.key;
    EXPECT_NE(LogText().find(std::string("unsuccess creating dialog: ") + k.message + " (dialog d.cfg)"),
              std::string::npos)
        << k.key;
  }
}

TEST_F(DialogBuilderTest, MissingAndUnparsableFilesAreLoggedWithThePath) {
  dialog->GetContext()->fileName = WString("nowhere.cfg");
  // Three failure paths, each logged with the dialog's file name: a missing file, a file with an
  // unclosed quote, and an empty file name with a null path.
  EXPECT_EQ(builder.BuildDialog((dir.Path() + "/").c_str()), 0);
  EXPECT_NE(LogText().find("unsuccess creating dialog: config file cannot be founded (dialog nowhere.cfg)"),
            std::string::npos);
  EXPECT_EQ(Build("Dialog { a = \"open"), 0);
  EXPECT_NE(LogText().find("config file cannot be loaded"), std::string::npos);
  dialog->GetContext()->fileName = WString();
  EXPECT_EQ(builder.BuildDialog(nullptr), 0);
  EXPECT_NE(LogText().find("empty config file name"), std::string::npos);
}

TEST_F(DialogBuilderTest, BackgroundsAwayFromTheOriginMakeThePopUp) {
  struct Case {
    const char* controls;
    int popup;
  } cases[] = {
      {"control0 { Type = TEST\n ClassId = GBackground\n animator { pos_x = 0\n pos_y = 0 } }", 0},
      {"control0 { Type = TEST\n ClassId = GBackground\n animator { pos_x = 120\n pos_y = 40 } }", 1},
      {"control0 { Type = TEST\n ClassId = GStaticLabel\n animator { pos_x = 0\n pos_y = 7 } }", 1},
      {"control0 { Type = TEST }\n control1 { Type = TEST\n ClassId = GStaticLabel\n animator { pos_x = 9 } }", 0},
      {"control0 { Type = TEST\n ClassId = GButton\n animator { pos_x = 9 } }", 0},
  };
  for (const Case& k : cases) {
    // Release drops the controls of the previous case, so each build starts empty.
    dialog->Release();
    ASSERT_EQ(Build(std::string("Dialog { ") + k.controls + " }"), 1) << k.controls;
    EXPECT_EQ(dialog->GetRefreshValue(), k.popup) << k.controls;
  }
}

TEST_F(DialogBuilderTest, ListenersAreMadeByNameAndUnknownOnesLoggedAndSkipped) {
  // listener1 names Bad and is logged and skipped. listener3 is absent, so listener4 is never
  // read, leaving Good1 and Good2.
  ASSERT_EQ(Build("Dialog { Listeners { listener0 = Good1\n listener1 = Bad\n listener2 = Good2\n"
                  " listener4 = Good4 } }"),
            1);
  EXPECT_EQ(dialog->GetListenerCount(), 2);
  EXPECT_NE(LogText().find("Error creating listener: Bad"), std::string::npos);
}

TEST_F(DialogBuilderTest, ErrorTextsCoverTheTableAndNothingElse) {
  // Codes 0 to 10 have texts. 11 and negative codes fall back to "Undeclared error".
  EXPECT_STREQ(GDialogBuilderOldDataset::ErrorText(0), "unsuccess creating dialog: class not initialized");
  EXPECT_STREQ(GDialogBuilderOldDataset::ErrorText(10), "state factory uninitialized");
  EXPECT_STREQ(GDialogBuilderOldDataset::ErrorText(11), "Undeclared error");
  EXPECT_STREQ(GDialogBuilderOldDataset::ErrorText(-1), "Undeclared error");
  GDialogBuilderOldDataset lone;
  // A builder set up with no dialog fails with code 0's text and names the dialog as unknown.
  lone.Init(nullptr, nullptr, nullptr, globals->GetLog());
  EXPECT_EQ(lone.BuildDialog(nullptr), 0);
  EXPECT_NE(LogText().find("class not initialized (dialog unknown)"), std::string::npos);
}

}  // namespace

namespace {

// XML maker for Type = TESTX; only the Name attribute is read.
GBaseControl* MakeDescribedXml(OBaseDataset* node, GGlobalBase*) {
  auto* c = new DescribedControl;
  c->SetName(node->GetS("Name", ""));
  return c;
}

class XmlDialogBuilderTest : public DialogBuilderTest {
 protected:
  void SetUp() override {
    DialogBuilderTest::SetUp();
    // TESTX is registered for the XML builder, and a second builder is pointed at the same dialog,
    // factory and log.
    GClassRegistry::Instance().RegisterControlXml("TESTX", "TestAnimator", &MakeDescribedXml);
    xml.Init(dialog.get(), globals->GetDialogStateFactory(), &listeners, globals->GetLog());
  }
  int BuildXml(const std::string& text) {
    dir.Write("d.xml", ScrambleDialogText(text));
    dialog->GetContext()->fileName = WString("d.xml");
    return xml.BuildDialog((dir.Path() + "/").c_str());
  }
  GDialogBuilderNewDataset xml;
};

TEST_F(XmlDialogBuilderTest, ReadsTheSameDescriptionFromAttributesAndElements) {
  // The dialog keys are read as attributes and listeners as Listener elements. As in the text
  // format, the Bad listener and the NOTHING control are skipped.
  ASSERT_EQ(BuildXml("<Dialog Name=\"Help\" AutoHide=\"2\" DefaultControlName=\"b\" OkCommand=\"cmCloseTop\">"
                     "<Listeners><Listener Class=\"Good\"/><Listener Class=\"Bad\"/></Listeners>"
                     "<Control Type=\"TESTX\" Name=\"a\"/><Control Type=\"NOTHING\"/>"
                     "<Control Type=\"TESTX\" Name=\"b\"/></Dialog>"),
            1);
  GDialogContext& c = *dialog->GetContext();
  EXPECT_EQ(dialog->GetName(), WString("Help"));
  EXPECT_EQ(c.autoHide, 2);
  EXPECT_EQ(c.okCommand, WString("cmCloseTop"));
  EXPECT_EQ(ControlNames(), "a,b,");
  ASSERT_NE(c.defaultControl, nullptr);
  EXPECT_EQ(c.defaultControl->GetName(), WString("b"));
  EXPECT_EQ(dialog->GetListenerCount(), 1);
  dialog->SetAppearState();
  EXPECT_TRUE(dialog->IsNormal());
}

TEST_F(XmlDialogBuilderTest, UnknownStatesFailAndAMissingRootIsReported) {
  // StateDisappear with an unknown class fails like the other state keys.
  EXPECT_EQ(BuildXml("<Dialog StateDisappear=\"GNoSuchState\"/>"), 0);
  EXPECT_NE(LogText().find("undeclared class for disappear state handler (dialog d.xml)"), std::string::npos);
  std::string shown;
  // A root other than Dialog is reported through an alert, caught here by the hook, instead of the
  // log.
  SetAlertHook([&shown](const std::string& text) { shown = text; });
  EXPECT_EQ(BuildXml("<Screen/>"), 0);
  // The hook is cleared before the lambda's captured local goes out of scope.
  SetAlertHook(nullptr);
  EXPECT_EQ(shown, "GDialogBuilderNewDataset::BuildDialog\nDialog Node not found!");
  dialog->GetContext()->fileName = WString("none.xml");
  EXPECT_EQ(xml.BuildDialog((dir.Path() + "/").c_str()), 0);
  EXPECT_NE(LogText().find("config file cannot be founded (dialog none.xml)"), std::string::npos);
}

}  // namespace
