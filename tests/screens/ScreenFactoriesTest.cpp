// The game's state and listener factories: their class-name tables, the
// framework's states first, and the delete-profile confirmation's commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <cstring>
#include <typeinfo>

#include "engine/OBitmap.h"
#include "gui/GDialog.h"
#include "screens/GControlListenerFactory.h"
#include "screens/GDialogStateFactory.h"
#include "screens/GGlobal.h"
#include "screens/GLogoDialog.h"

namespace {

// The factory answers a framework state's name itself and falls back to the game's own table for
// the rest. The table must hold exactly 30 names, so adding or removing a game state means
// updating this count.
TEST(ScreenStateFactory, FrameworkStatesFirstThenTheGameTable) {
  GDialogStateFactory factory;
  GDialog dialog;
  GDialogContext* context = dialog.GetContext();
  EXPECT_EQ(GDialogStateFactory::kStateNameCount, 30);
  // A standard state never reaches the game's table.
  std::unique_ptr<GDialogState> normal(factory.CreateState("GDialogNormalState", &dialog, context));
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(std::string(normal->GetStateName().GetText()), "GDialogNormalState");
  // A state made from the game's table keeps the dialog and the context it was created with, just
  // like a framework state.
  std::unique_ptr<GDialogState> logo(factory.CreateState("GLogoDialog", &dialog, context));
  ASSERT_NE(dynamic_cast<GLogoDialog*>(logo.get()), nullptr);
  EXPECT_EQ(std::string(logo->GetStateName().GetText()), "GLogoDialog");
  EXPECT_EQ(logo->GetOwner(), &dialog);
  EXPECT_EQ(logo->GetContext(), context);
  std::unique_ptr<GDialogState> particles(factory.CreateState("G_PRT_WndNormalState", &dialog, context));
  ASSERT_NE(dynamic_cast<G_PRT_WndNormalState*>(particles.get()), nullptr);
  EXPECT_EQ(std::string(particles->GetStateName().GetText()), "G_PRT_WndNormalState");
  // Names must match exactly. A lowercase spelling, a trailing space, an empty string, an unknown
  // name or a null pointer all make no state.
  for (const char* name : {"glogodialog", "GLogoDialog ", "", "GNoSuchState"})
    EXPECT_EQ(factory.CreateState(name, &dialog, context), nullptr) << name;
  EXPECT_EQ(factory.CreateState(nullptr, &dialog, context), nullptr);
}

// Every name of both tables makes an object of the class it names.
TEST(ScreenStateFactory, EveryNameMakesItsOwnClass) {
  GDialogStateFactory factory;
  GDialog dialog;
  // This covers each of the 30 names in kStateNames, in table order, all built against the same
  // dialog.
  for (int i = 0; i < GDialogStateFactory::kStateNameCount; ++i) {
    const char* name = GDialogStateFactory::kStateNames[i];
    std::unique_ptr<GDialogState> state(factory.CreateState(name, &dialog, dialog.GetContext()));
    ASSERT_NE(state, nullptr) << name;
    // The mangled type name holds the class name with its length in front.
    const std::string mangled = std::to_string(std::strlen(name)) + name;
    // Through a reference: typeid over *state.get() reads as a call clang warns about.
    const GDialogState& made = *state;
    // Under the Itanium C++ ABI used by GCC and Clang, a class outside any namespace mangles as
    // its length followed by its name. For example, "GLogoDialog" becomes "11GLogoDialog", so a
    // table entry that builds the wrong class fails here.
    EXPECT_EQ(std::string(typeid(made).name()), mangled) << name;
    EXPECT_EQ(state->GetOwner(), &dialog) << name;
  }
}

TEST(ScreenListenerFactory, EveryNameMakesItsListenerWithTheGlobals) {
  GGlobal globals;
  GControlListenerFactory factory;
  factory.SetGlobal(&globals);
  // This list runs parallel to kListenerNames index by index. It gives each slot's class name,
  // because a table key need not be that name.
  const char* classes[] = {"GGameControlListener",          "GSelectPlayerWndControlListener",
                           "GOptionsWndControlListener",    "GNewUserWndControlListener",
                           "GSelectGameWndControlListener", "GTopWndControlListener",
                           "GConfirmNewGameWndControlListener", "GConfirmDeleteWndControlListener"};
  // If the table's size differs from the eight entries above, classes[i] would read past its end,
  // so the loop must not run.
  ASSERT_EQ(GControlListenerFactory::kListenerNameCount, 8);
  for (int i = 0; i < GControlListenerFactory::kListenerNameCount; ++i) {
    const char* name = GControlListenerFactory::kListenerNames[i];
    std::unique_ptr<GUserControlListener> listener(factory.CreateListener(name, nullptr));
    ASSERT_NE(listener, nullptr) << name;
    const std::string mangled = std::to_string(std::strlen(classes[i])) + classes[i];
    const GUserControlListener& made = *listener;
    EXPECT_EQ(std::string(typeid(made).name()), mangled) << name;
    // Every listener the factory creates carries the pointer given to SetGlobal.
    EXPECT_EQ(listener->GetGlobals(), &globals) << name;
  }
}

TEST(ScreenListenerFactory, ShortNameMakesTheConfirmDeleteListener) {
  GGlobal globals;
  GControlListenerFactory factory;
  // SetGlobal hands back the pointer it was given.
  EXPECT_EQ(factory.SetGlobal(&globals), &globals);
  EXPECT_EQ(GControlListenerFactory::kListenerNameCount, 8);
  std::unique_ptr<GUserControlListener> confirm(factory.CreateListener("GConfirmDeleteWndCL", nullptr));
  ASSERT_NE(dynamic_cast<GConfirmDeleteWndControlListener*>(confirm.get()), nullptr);
  EXPECT_EQ(confirm->GetGlobals(), &globals);
  std::unique_ptr<GUserControlListener> game(factory.CreateListener("GGameControlListener", nullptr));
  ASSERT_NE(dynamic_cast<GGameControlListener*>(game.get()), nullptr);
  // The confirm-delete listener answers only to its short key. Its full class name, an empty
  // string and a lowercase first letter make nothing.
  for (const char* name : {"GConfirmDeleteWndControlListener", "", "gGameControlListener"})
    EXPECT_EQ(factory.CreateListener(name, nullptr), nullptr) << name;
  EXPECT_EQ(factory.CreateListener(nullptr, nullptr), nullptr);
}

// At position 50 of 100, a 50-column picture shows 25 columns. At 99 it shows 49, and at the full
// 100 it still shows 49, one short of its width. A 200-wide picture at 100 likewise stops at 199
// columns.
TEST(LogoProgress, ColumnsShownByPosition) {
  struct {
    int width, position, columns;
  } rows[] = {{50, 0, 0}, {50, 1, 0}, {50, 50, 25}, {50, 99, 49}, {50, 100, 49}, {200, 100, 199}, {7, 60, 0}};
  for (const auto& r : rows)
    EXPECT_EQ(GPictureProgress::ShownColumns(r.width, r.position, 100), r.columns) << r.width << " " << r.position;
}

TEST(LogoProgress, RevealsThePictureFromTheLeftAndNeverItsLastColumn) {
  std::unique_ptr<OBitmap> picture(CreateBitmap(10, 2, 0, kKindMaskedAlpha));
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetAlpha(), nullptr);
  // Whatever the alpha bytes hold when Attach is called is what revealed columns get back later,
  // so the mask has to be in place before Attach.
  for (int i = 0; i < 20; ++i) picture->GetAlpha()[i] = static_cast<uint8_t>(i);  // the saved mask
  GPictureProgress progress;
  ASSERT_TRUE(progress.Attach(picture.get()));
  // A negative position clamps to 0. At 0 every alpha byte is forced to 255, so no column keeps
  // its saved mask.
  progress.SetPosition(-5);
  EXPECT_EQ(progress.GetPosition(), 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(picture->GetAlpha()[i], 255);
  progress.SetPosition(500);  // clamped to the total
  EXPECT_EQ(progress.GetPosition(), 100);
  for (int y = 0; y < 2; ++y) {
    // At the full position, columns 0 to 8 regain their saved values, while column 9 stays at 255,
    // matching ShownColumns' width-minus-one limit.
    for (int x = 0; x < 9; ++x) EXPECT_EQ(picture->GetAlpha()[y * 10 + x], y * 10 + x);
    EXPECT_EQ(picture->GetAlpha()[y * 10 + 9], 255);
  }
  // Half of a 10-wide picture: columns 0 to 4 are restored, and column 5 onward is forced back to
  // 255.
  progress.SetPosition(50);
  EXPECT_EQ(picture->GetAlpha()[4], 4);
  EXPECT_EQ(picture->GetAlpha()[5], 255);
}

}  // namespace
