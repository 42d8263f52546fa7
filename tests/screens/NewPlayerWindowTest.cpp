// The first start as a player meets it, driven through the window's own event
// path on the headless back end: the new-user screen fades fully in, takes the
// typed name (keys, characters, paste, clicks), Enter creates the player and
// the main menu follows; saved options take effect at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FreshHome.h"
#include "PlayerInput.h"
#include "app/FileUtils.h"
#include "app/KeyCodes.h"
#include "audio/GMusicManager.h"
#include "audio/GSoundManager.h"
#include "audio/OAudioPlayer.h"
#include "controls/GStBmpFontButtonAnimator.h"
#include "controls/GTextLabel.h"
#include "controls/GTextEdit.h"
#include "engine/GBmpFont.h"
#include "engine/GString.h"
#include "engine/OClip.h"
#include "gui/GDialog.h"
#include "platform/Headless.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"
#include "screens/GWindow.h"

namespace hl = platform::headless;
namespace fs = std::filesystem;
using platform::EventType;

namespace {

class NewPlayerWindow : public FreshHomeTest {
 protected:
  // Options saved by an earlier run, with no player yet.
  void SaveOptions(int fullScreen, int musicVolume, int soundVolume) {
    GOptions saved;
    fs::create_directories(ProfileFolder());
    GPlayerState* s = saved.GetOptionsState();
    s->fullScreen = fullScreen;
    s->musicVolume = musicVolume;
    s->soundVolume = soundVolume;
    ASSERT_TRUE(saved.Save(ProfileFolder().c_str()));
  }

  void Start() {
    ASSERT_EQ(window_.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    window_.Show();
  }
  // Runs the window's own loop for the given virtual time.
  void RunFor(uint32_t ms) {
    hl::PushEventAt(hl::SimpleEvent(EventType::Quit), hl::NowMs() + ms);
    window_.Run();
  }
  // Runs until the new-user screen has come up and taken input.
  GDialog* NewUserScreen() {
    RunFor(5000);
    GDialog* top = window_.GetTop();
    if (!top || top->GetName() != WString("NewUser") || !top->IsNormal()) return nullptr;
    return top;
  }
  GTextEdit* NameEdit() {
    GDialog* d = window_.FindDialog("NewUser");
    return d ? dynamic_cast<GTextEdit*>(d->GetContext()->FindControl("edName")) : nullptr;
  }
  GBaseControl* Control(const char* name) {
    GDialog* d = window_.FindDialog("NewUser");
    return d ? d->GetContext()->FindControl(name) : nullptr;
  }

  GWindow window_;
};

TEST_F(NewPlayerWindow, FirstStartFadesTheScreenFullyInTakesTheTypedNameAndEnterCreatesThePlayer) {
  Start();
  ASSERT_NE(NewUserScreen(), nullptr);
  GTextEdit* edit = NameEdit();
  ASSERT_NE(edit, nullptr);
  auto* look = dynamic_cast<GStBMPTextEditAnimator*>(edit->GetAnimator());
  ASSERT_NE(look, nullptr);
  ASSERT_NE(look->GetCaption(), nullptr);
  // No animated figures on this screen: the controls still end fully shown.
  EXPECT_EQ(look->GetCaption()->GetOpacity(), 255);
  EXPECT_EQ(look->GetMarker().opacity, 255);
  // The first player must be made: Escape and an empty Enter change nothing.
  EXPECT_TRUE(Control("btnOk")->IsDisabled());
  EXPECT_TRUE(Control("btnCancel")->IsDisabled());
  Key(vk::Escape, 0x1B);
  Key(vk::Return, 0x0D);
  RunFor(300);
  EXPECT_EQ(window_.GetTop()->GetName(), WString("NewUser"));

  // Typing goes to the name field at once; Backspace and the arrows edit it.
  Type("Anx");
  Key(vk::Back, 0x08);
  Key(vk::Left);
  Type("i");
  Key(vk::Right);
  Type("a");
  RunFor(200);
  EXPECT_EQ(edit->GetText(), WString("Aina"));
  EXPECT_FALSE(Control("btnOk")->IsDisabled());
  auto* okLook = dynamic_cast<GStBmpFontButtonAnimator*>(Control("btnOk")->GetAnimator());
  ASSERT_NE(okLook, nullptr);
  ASSERT_NE(okLook->GetCaption(), nullptr);
  EXPECT_EQ(okLook->GetCaption()->GetOpacity(), 255);

  Key(vk::Return, 0x0D);
  RunFor(2000);
  ASSERT_NE(window_.GetTop(), nullptr);
  EXPECT_EQ(window_.GetTop()->GetName(), WString("MainMenu"));
  EXPECT_EQ(window_.FindDialog("NewUser"), nullptr);
  GOptions* options = window_.GetGlobal()->GetOptions();
  ASSERT_EQ(options->GetProfileCount(), 1);
  EXPECT_EQ(options->GetActiveProfile()->GetName(), WString("Aina"));

  // The shut-down keeps the new player.
  hl::PushEvent(hl::SimpleEvent(EventType::CloseRequest));
  EXPECT_EQ(window_.Run(), 0);
  GOptions saved;
  ASSERT_TRUE(saved.Load(ProfileFolder().c_str()));
  ASSERT_EQ(saved.GetProfileCount(), 1);
  EXPECT_EQ(saved.GetProfile(0)->GetName(), WString("Aina"));
}

// Letters of the code page's upper half, typed into the name as the window
// gets them from the keyboard, draw their own glyphs, not the font's fallback.
TEST_F(NewPlayerWindow, LettersBeyondAsciiTypedIntoTheNameDrawTheirOwnGlyphs) {
  Start();
  ASSERT_NE(NewUserScreen(), nullptr);
  GTextEdit* edit = NameEdit();
  ASSERT_NE(edit, nullptr);
  const std::u16string typed = u"\u00F1\u00E4\u00EB\u00D8\u00E9";  // ñ ä ë Ø é
  for (char16_t c : typed) hl::PushEvent(hl::CharEvent(c));
  RunFor(200);
  ASSERT_EQ(edit->GetText().ToUTF8(), "\u00F1\u00E4\u00EB\u00D8\u00E9");
  auto* look = dynamic_cast<GStBMPTextEditAnimator*>(edit->GetAnimator());
  ASSERT_NE(look, nullptr);
  GString* caption = look->GetCaption();
  ASSERT_NE(caption, nullptr);
  GBmpFont* font = caption->GetFont();
  ASSERT_NE(font, nullptr);
  std::set<int> drawn;
  for (size_t i = 0; i < typed.size(); ++i) {
    const OClip* glyph = caption->GetGlyphClip(static_cast<int>(i));
    ASSERT_NE(glyph, nullptr) << i;
    const int picture = glyph->frame / 256;
    EXPECT_EQ(picture, font->GetGlyphBitmapIndex(typed[i])) << i;
    EXPECT_NE(picture, font->GetGlyphBitmapIndex(u'!')) << i;
    EXPECT_NE(picture, font->GetGlyphBitmapIndex(u'?')) << i;
    drawn.insert(picture);
  }
  EXPECT_EQ(drawn.size(), typed.size());
}

// The blinking caret stands out from the dark name field it blinks on.
// The question stands centred over the name field it asks for.
TEST_F(NewPlayerWindow, TheQuestionStandsCentredOverTheNameField) {
  Start();
  ASSERT_NE(NewUserScreen(), nullptr);
  auto* look = dynamic_cast<GStBmpTextLabelAnimator*>(Control("Background")->GetAnimator());
  ASSERT_NE(look, nullptr);
  GString* text = look->GetString();
  ASSERT_NE(text, nullptr);
  int left = 800, right = -1;
  for (int i = 0; i < text->GetGlyphsUsed(); ++i) {
    const OClip* glyph = text->GetGlyphClip(i);
    if (!glyph || !glyph->shownAtLastDraw) continue;
    left = std::min<int>(left, glyph->screenRect.left);
    right = std::max<int>(right, glyph->screenRect.right);
  }
  ASSERT_GT(right, left);
  const ORect field = NameEdit()->GetAnimator()->GetRect();
  EXPECT_NEAR(left + right, field.left + field.right, 4);
}

TEST_F(NewPlayerWindow, TheCaretShowsAgainstTheField) {
  Start();
  ASSERT_NE(NewUserScreen(), nullptr);
  GStBMPTextEditAnimator* look = NameEdit() ? dynamic_cast<GStBMPTextEditAnimator*>(NameEdit()->GetAnimator()) : nullptr;
  ASSERT_NE(look, nullptr);
  Type("Ann");
  const OClip& caret = look->GetMarker();
  bool drawn = false;
  for (int i = 0; i < 40 && !drawn; ++i) {
    RunFor(100);
    drawn = caret.shownAtLastDraw;
  }
  ASSERT_TRUE(drawn);
  const std::vector<uint8_t> screen = hl::Screen();
  const ORect& r = caret.screenRect;
  const int y = (r.top + r.bottom) / 2;
  // The caret's line, and the field just right of the caret.
  int difference = 0;
  for (int k = 0; k < 3; ++k)
    difference += std::abs(screen[(static_cast<size_t>(y) * 800 + r.left) * 3 + k] -
                           screen[(static_cast<size_t>(y) * 800 + r.right + 3) * 3 + k]);
  EXPECT_GT(difference, 300);
}

TEST_F(NewPlayerWindow, AClickAwayDoesNotLoseTheKeyboardAndPasteReachesTheFieldWhereverThePointerIs) {
  Start();
  ASSERT_NE(NewUserScreen(), nullptr);
  GTextEdit* edit = NameEdit();
  ASSERT_NE(edit, nullptr);
  // A click on empty space lets the field go; typing brings it back.
  Click(20, 580);
  Type("Bo");
  RunFor(200);
  EXPECT_EQ(edit->GetText(), WString("Bo"));
  // A click into the field, right of the text, puts the caret at its end.
  const GAnimatorPos pos = edit->GetAnimator()->GetPos();
  Click(pos.x + 250, pos.y + 10);
  Type("b");
  RunFor(200);
  EXPECT_EQ(edit->GetText(), WString("Bob"));
  // Ctrl+V with the pointer far from the field.
  hl::SetClipboard("by");
  hl::PushEvent(hl::MouseEvent(EventType::MouseMove, 780, 20));
  hl::PushEvent(hl::KeyEvent(EventType::KeyDown, vk::Control));
  Key('V', 0x16);
  hl::PushEvent(hl::KeyEvent(EventType::KeyUp, vk::Control));
  RunFor(200);
  EXPECT_EQ(edit->GetText(), WString("Bobby"));
  EXPECT_FALSE(Control("btnOk")->IsDisabled());
}

TEST_F(NewPlayerWindow, SavedOptionsTakeEffectAtStartUp) {
  struct Case {
    int fullScreen, musicVolume, soundVolume;
  };
  for (const Case& c : {Case{1, 3000, 5000}, Case{0, 0, 0}, Case{0, 4500, 0}}) {
    SCOPED_TRACE(testing::Message() << "full screen " << c.fullScreen << ", music " << c.musicVolume << ", sound "
                                    << c.soundVolume);
    hl::Reset();
    SaveOptions(c.fullScreen, c.musicVolume, c.soundVolume);
    {
      GWindow window;
      ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
      window.Show();
      hl::PushEventAt(hl::SimpleEvent(EventType::Quit), hl::NowMs() + 300);
      window.Run();
      GGlobal* g = window.GetGlobal();
      EXPECT_EQ(window.IsFullScreen(), c.fullScreen != 0);
      EXPECT_EQ(g->GetSoundManager()->IsEnabled() != 0, c.soundVolume != 0);
      GMusicManager* music = g->GetMusicManager();
      EXPECT_EQ(music->IsEnabled() != 0, c.musicVolume != 0);
      // With music on, the menu's track plays from the start.
      EXPECT_EQ(g->GetMusicPlayer()->IsPlaying() != 0, c.musicVolume != 0);
      EXPECT_EQ(music->GetCurrentTrack(), GWindow::kTrackMenu);
    }
    fs::remove_all(ProfileFolder());
  }
}

TEST_F(NewPlayerWindow, ADamagedProfileOrTopScoreFileIsKeptBesideTheNewOne) {
  struct Case {
    const char* name;
    size_t size;  // a wrong size, or the right one with garbage in it
  };
  for (const Case c : {Case{"00000000.bin", 100}, Case{"00009999.bin", 100}, Case{"00000000.bin", 8160},
                       Case{"00009999.bin", 1080}}) {
    const char* name = c.name;
    SCOPED_TRACE(std::string(name) + " " + std::to_string(c.size));
    hl::Reset();
    fs::create_directories(ProfileFolder());
    std::string damaged(c.size, '\0');
    for (size_t i = 0; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 37 + 11);
    std::ofstream(ProfileFolder() / name, std::ios::binary) << damaged;
    {
      GWindow window;
      ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
      window.Show();
      hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), hl::NowMs() + 200);
      EXPECT_EQ(window.Run(), 0);
    }
    std::ifstream copy(ProfileFolder() / (std::string(name) + ".bad"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), damaged);
    int told = 0;
    for (const hl::ShownBox& box : hl::ShownBoxes()) told += box.text.find(name) != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1);
    // Nothing of the garbage came in: the game started as for a new player.
    GOptions saved;
    saved.Load(ProfileFolder().c_str());
    EXPECT_EQ(saved.GetProfileCount(), 0);
    fs::remove_all(ProfileFolder());
  }
}

TEST_F(NewPlayerWindow, AProfileOrTopScoreFileThatCannotBeReadIsToldAndNeverSavedOver) {
  struct Case {
    const char* name;
    bool folder;  // a folder in place of the file; else opening it is refused
    const char* reason;
  };
  // The scores first: the profile file is saved to set up the case, and a
  // file once found unreadable is never saved over again in this process.
  for (const Case c : {Case{"00009999.bin", false, "Permission denied"}, Case{"00000000.bin", false, "Permission denied"},
                       Case{"00000000.bin", true, "Is a directory"}}) {
    SCOPED_TRACE(std::string(c.name) + " " + c.reason);
    hl::Reset();
    const fs::path file = ProfileFolder() / c.name;
    std::string before;
    if (c.folder) {
      fs::create_directories(file);
    } else {
      // Ann's profile from an earlier run, then a file the game may not open
      // (root reads any file whatever its mode, so the refusal is injected).
      GOptions saved;
      fs::create_directories(ProfileFolder());
      ASSERT_TRUE(saved.AddProfile(WString("Ann")));
      ASSERT_TRUE(saved.Save(ProfileFolder().c_str()));
      if (std::string(c.name) != "00000000.bin") fs::copy_file(ProfileFolder() / "00000000.bin", file);
      std::ifstream in(file, std::ios::binary);
      before.assign(std::istreambuf_iterator<char>(in), {});
      SetOpenFaultHook([path = file.string()](const std::string& p) { return p == path ? EACCES : 0; });
    }
    {
      GWindow window;
      ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
      window.Show();
      // The player closes the window, which saves the options.
      hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), hl::NowMs() + 200);
      EXPECT_EQ(window.Run(), 0);
    }
    SetOpenFaultHook(nullptr);
    int told = 0;
    for (const hl::ShownBox& box : hl::ShownBoxes())
      told += box.text.find(file.string()) != std::string::npos && box.text.find(c.reason) != std::string::npos;
    EXPECT_EQ(told, 1);
    if (c.folder) {
      EXPECT_TRUE(fs::is_directory(file));
    } else {
      std::ifstream in(file, std::ios::binary);
      EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before) << "the file was replaced";
    }
    fs::remove_all(ProfileFolder());
  }
}

}  // namespace
