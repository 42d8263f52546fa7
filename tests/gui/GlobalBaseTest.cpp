// The application-wide objects: what Init makes, what it takes over, and the
// dimming picture.
#include "DialogTestSupport.h"
#include "app/WDictionary.h"
#include "engine/OBitmap.h"
#include "engine/OClipArray.h"
#include "engine/OGraphicsResources.h"
#include "engine/ORectArray.h"
#include "gui/GStControlListenerFactory.h"
#include "gui/GStandartCommandFactory.h"

namespace {

// Counts its own deletion.
template <typename Base>
class Counted : public Base {
 public:
  // Adds one to the shared counter when destroyed, so tests can tell whether the globals deleted
  // what they were given.
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }

 private:
  int* deaths_;
};

// A listener factory that makes no listeners and counts its own deletion.
class NoListeners : public GStControlListenerFactory {
 public:
  explicit NoListeners(int* deaths) : deaths_(deaths) {}
  ~NoListeners() override { ++*deaths_; }
  GUserControlListener* CreateListener(const char*, const char*) override { return nullptr; }

 private:
  int* deaths_;
};

TEST(GlobalBaseTest, FreshGlobalsHaveTheInterfaceFolderAndNothingElse) {
  GGlobalBase g;
  // The default path is the resolution folder only; GuiWorld adds the INTERFACE part itself.
  EXPECT_EQ(g.GetResourcePath(), WString("800x600\\"));
  EXPECT_EQ(g.GetClipboardSize(), 2048);
  EXPECT_EQ(g.GetCommandInvoker(), nullptr);
  // -1 until CreateBackgroundBitmap makes the picture.
  EXPECT_EQ(g.GetBackgroundBitmap(), -1);
  // With no factory a command is still counted; a null text counts none.
  EXPECT_EQ(g.PostCommands("cmClose"), 1);  // no factory: logged nowhere, counted
  EXPECT_EQ(g.PostCommands(nullptr), 0);
}

TEST(GlobalBaseTest, RandomRangeIncludesBothEndsAndAlwaysAdvances) {
  GRandom r(7);
  const uint32_t before = r.GetState();
  // A range of one value returns that value, yet the state still moves on.
  EXPECT_EQ(r.NextInRange(3, 3), 3);
  EXPECT_NE(r.GetState(), before);
  for (int i = 0; i < 200; ++i) {
    const int v = r.NextInRange(-2, 2);
    EXPECT_GE(v, -2);
    EXPECT_LE(v, 2);
  }
  // A reversed range returns its first bound.
  EXPECT_EQ(r.NextInRange(5, 4), 5);  // backwards: no division by zero
}

class GlobalBaseWorld : public GuiWorld {};

TEST_F(GlobalBaseWorld, InitMakesTheSharedObjectsAndTheStandardFactories) {
  EXPECT_EQ(globals->GetWndManager(), manager.get());
  ASSERT_NE(globals->GetClipArray(), nullptr);
  // The clip array is made with room for 20000 clips.
  EXPECT_EQ(globals->GetClipArray()->Capacity(), 20000);
  ASSERT_NE(globals->GetRectArray(), nullptr);
  ASSERT_NE(globals->GetGraphicsResources(), nullptr);
  EXPECT_NE(globals->GetClipboardBuffer(), nullptr);
  EXPECT_NE(globals->GetDictionary(), nullptr);
  EXPECT_NE(globals->GetDialogStateFactory(), nullptr);
  ASSERT_NE(globals->GetCommandFactory(), nullptr);
  EXPECT_EQ(globals->GetCommandFactory()->GetGlobal(), globals);
  // No listener factory is made when none is given, unlike the command and state factories.
  EXPECT_EQ(globals->GetControlListenerFactory(), nullptr);
  EXPECT_NE(globals->GetBmpFontManager(), nullptr);
  // Init started the log file as HTML.
  EXPECT_NE(LogText().find("<HTML>"), std::string::npos);
}

TEST_F(GlobalBaseWorld, TheDimmingPictureIsBlackScreenSizedAndFoundByName) {
  const int index = globals->CreateBackgroundBitmap();
  ASSERT_GE(index, 0);
  EXPECT_EQ(globals->GetBackgroundBitmap(), index);
  OGraphicsResources* store = globals->GetGraphicsResources();
  // The dimming picture is found again in the store under the name BGR_GRAY.
  EXPECT_EQ(store->FindBitmap("BGR_GRAY", 0, -1), index);
  OBitmap* b = store->GetBitmap(index);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 800);
  EXPECT_EQ(b->height, 600);
  // The first byte is 0, that is, black.
  EXPECT_EQ(b->GetBits()[0], 0);
  // A second call reuses the slot.
  EXPECT_EQ(globals->CreateBackgroundBitmap(), index);
  // A dialog finds it for its dimming clip.
  GDialog d;
  // The dialog's file doesn't exist, so Init fails, yet the dimming clip is still set up.
  d.GetContext()->fileName = WString("none.cfg");
  EXPECT_EQ(d.Init(globals), 0);  // no such file
  // The clip's frame is the picture index times 256; index 3, for instance, gives 768. The clip is
  // 120 opaque and starts hidden.
  EXPECT_EQ(d.GetBackgroundClip().frame, index * 256);
  EXPECT_EQ(d.GetBackgroundClip().opacity, 120);
  EXPECT_EQ(d.GetBackgroundClip().visible, 0);
}

TEST(GlobalBaseOwnershipTest, GivenFactoriesAndDictionaryAreReturnedAndDeletedWithTheGlobals) {
  // The same set-up as GuiWorld, but with the globals given objects made here.
  ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
  platform::headless::Reset();
  TempDir dir;
  int deaths = 0;
  auto* commands = new Counted<GStandartCommandFactory>(&deaths);
  auto* states = new Counted<GStDialogStateFactory>(&deaths);
  auto* listeners = new NoListeners(&deaths);
  auto* words = new Counted<WDictionary>(&deaths);
  {
    TestWndManager manager;
    auto* g = new GGlobalBase;
    manager.SetContext(g);
    ASSERT_EQ(g->Init(&manager, commands, states, listeners, words, (dir / "own.html").c_str()), 1);
    EXPECT_EQ(g->GetCommandFactory(), commands);
    // Init hands the given command factory over as it is, without giving it the globals.
    EXPECT_EQ(commands->GetGlobal(), nullptr);  // its maker gives it the globals
    EXPECT_EQ(g->GetDialogStateFactory(), states);
    EXPECT_EQ(g->GetControlListenerFactory(), listeners);
    EXPECT_EQ(g->GetDictionary(), words);
    // Nothing is deleted while the globals live.
    EXPECT_EQ(deaths, 0);
  }
  // g is never deleted here. Leaving the scope destroys the manager that holds it as its context,
  // and the count shows that all four given objects went with it.
  EXPECT_EQ(deaths, 4);
}

}  // namespace
