// Keys on a screen with two name fields, through the window's own event path
// on the headless back end: Enter in a field runs the field's command once.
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

}  // namespace
