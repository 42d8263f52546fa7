// Keys and the clipboard on a screen with two name fields, through the
// window's own event path on the headless back end: Enter in a field runs the
// field's command once; keys typed with nothing focused go to the screen's
// default field; Ctrl+V goes to the field under the pointer first, then to
// the one holding the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameWindowFixture.h"
#include "PlayerInput.h"
#include "app/KeyCodes.h"
#include "app/Scrambler.h"
#include "controls/GTextEdit.h"
#include "gui/GDialog.h"
#include "platform/Headless.h"
#include "screens/GGlobal.h"

namespace hl = platform::headless;
namespace fs = std::filesystem;
using platform::EventType;

namespace {

// Two fields of the sample font; the second is the default one. Enter in the
// first shows a small screen of its own.
const char kTwoFields[] =
    "Dialog {\r\n"
    "  Name = TwoFields\r\n"
    "  DefaultControlName = edSecond\r\n"
    "  control0 {\r\n"
    "    Type = TEXTEDIT\r\n"
    "    Name = edFirst\r\n"
    "    OnClick = \"cmShowDialog(shown.cfg)\"\r\n"
    "    animator {\r\n"
    "      class = GStBMPTextEditAnimator\r\n"
    "      pos_x = 250\r\n"
    "      pos_y = 200\r\n"
    "      Width = 300\r\n"
    "      Height = 24\r\n"
    "      Fontname = Normal16\r\n"
    "    }\r\n"
    "  }\r\n"
    "  control1 {\r\n"
    "    Type = TEXTEDIT\r\n"
    "    Name = edSecond\r\n"
    "    animator {\r\n"
    "      class = GStBMPTextEditAnimator\r\n"
    "      pos_x = 250\r\n"
    "      pos_y = 300\r\n"
    "      Width = 300\r\n"
    "      Height = 24\r\n"
    "      Fontname = Normal16\r\n"
    "    }\r\n"
    "  }\r\n"
    "}\r\n";
const char kShown[] = "Dialog {\r\n  Name = Shown\r\n}\r\n";

constexpr int kFirstX = 300, kFirstY = 212;
constexpr int kSecondX = 300, kSecondY = 312;
constexpr int kEmptyX = 20, kEmptyY = 580;

class DialogInputRules : public GameWindowTest {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    SavePlayer();
    StartToMainMenu();
    // The screens are read from the test's own folder from now on.
    const fs::path folder = home_ / "screens";
    const fs::path language = folder / Globals()->GetBaseFolder();
    fs::create_directories(language);
    WriteScreen(language / "two_fields.cfg", kTwoFields);
    WriteScreen(language / "shown.cfg", kShown);
    Globals()->SetResourcePath((folder.string() + "/").c_str());
    Globals()->PostCommands("cmShowDialog(two_fields.cfg)");
    ASSERT_TRUE(RunUntilTop("TwoFields")) << TopName();
  }
  static void WriteScreen(const fs::path& path, const std::string& text) {
    std::string scrambled(text.size(), '\0');
    ScrambleBytes(const_cast<char*>(text.data()), scrambled.data(), text.size(), 0xC5);
    std::ofstream(path, std::ios::binary) << scrambled;
  }
  std::string Text(const char* field) {
    GDialog* d = window_->FindDialog("TwoFields");
    auto* edit = d ? dynamic_cast<GTextEdit*>(d->GetContext()->FindControl(field)) : nullptr;
    return edit ? edit->GetText().ToUTF8() : "(no field)";
  }
  static void Paste(const char* text) {
    hl::SetClipboard(text);
    hl::PushEvent(hl::KeyEvent(EventType::KeyDown, vk::Control));
    Key('V', 0x16);
    hl::PushEvent(hl::KeyEvent(EventType::KeyUp, vk::Control));
  }
  static void MoveTo(int x, int y) { hl::PushEvent(hl::MouseEvent(EventType::MouseMove, x, y)); }
  int CountShown() const {
    int n = 0;
    for (int i = 0; i < window_->GetCount(); ++i)
      n += window_->GetDialogAt(static_cast<int16_t>(i))->GetName() == WString("Shown");
    return n;
  }
};

// The window takes one press a frame: each step gets frames of its own.
TEST_F(DialogInputRules, EnterInAFieldRunsItsCommandOnce) {
  Click(kFirstX, kFirstY);
  Type("ab");
  RunFor(200);
  Key(vk::Return, 0x0D);
  RunFor(3000);
  EXPECT_EQ(Text("edFirst"), "ab");
  EXPECT_EQ(CountShown(), 1);
}

TEST_F(DialogInputRules, KeysTypedWithNothingFocusedGoToTheDefaultField) {
  Click(kFirstX, kFirstY);
  Type("a");
  RunFor(200);
  Click(kEmptyX, kEmptyY);  // the first field lets the keyboard go
  RunFor(200);
  Type("b");
  RunFor(200);
  EXPECT_EQ(Text("edFirst"), "a");
  EXPECT_EQ(Text("edSecond"), "b");
}

TEST_F(DialogInputRules, PasteGoesToTheFieldUnderThePointerFirstThenToTheOneHoldingTheKeyboard) {
  Click(kFirstX, kFirstY);
  Type("k");
  RunFor(200);
  MoveTo(kSecondX, kSecondY);
  Paste("dusk");
  Type("!");  // the keyboard went along with the paste
  RunFor(200);
  EXPECT_EQ(Text("edFirst"), "k");
  EXPECT_EQ(Text("edSecond"), "dusk!");

  RunFor(1000);  // not a double click
  Click(kFirstX, kFirstY);
  RunFor(200);
  MoveTo(kEmptyX, kEmptyY);
  Paste("ly");
  RunFor(200);
  EXPECT_EQ(Text("edFirst"), "kly");
  EXPECT_EQ(Text("edSecond"), "dusk!");
}

}  // namespace
