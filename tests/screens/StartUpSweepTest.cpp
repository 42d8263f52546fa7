// Every file the start-up reads, damaged in the ways a disk or a careless copy
// damages files, through the real window on the headless back end with the
// virtual clock: the start-up either reaches the main menu, or tells the
// player which file is damaged and ends with a non-zero status; an optional
// file may instead leave a line naming it in the log. It never stays on a
// black or half-built screen.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GarbageBytes.h"
#include "app/Alert.h"
#include "app/KeyCodes.h"
#include "gui/GDialog.h"
#include "platform/Headless.h"
#include "screens/GWindow.h"
#include "tests/ParamNames.h"

namespace hl = platform::headless;
namespace fs = std::filesystem;
using platform::EventType;

namespace {

enum class Need { Required, Optional };

struct SweptFile {
  const char* path;  // relative to the data folder
  Need need;
};

// What the start-up reads before the main menu takes input, for a first start
// (no player yet: the new-user screen comes up over the menu). The cursor
// pictures live in the main store; the level options file is read only when a
// game starts. A picture data file that lost its pictures leaves them empty and
// is named in the log, so the game still starts.
const SweptFile kFiles[] = {
    {"start_up_options.xml", Need::Required},
    {"800x600/LANG/ENGLISH/dictionary.xml", Need::Required},
    {"800x600/bmst.bin", Need::Required},
    {"800x600/bmdt0.bin", Need::Optional},
    {"800x600/bmdt1.bin", Need::Optional},
    {"800x600/GAME/bmst.bin", Need::Required},
    {"800x600/GAME/bmdt0.bin", Need::Optional},
    {"800x600/INTERFACE/bmst.bin", Need::Required},
    {"800x600/INTERFACE/bmdt0.bin", Need::Optional},
    {"800x600/logo.cfg", Need::Required},
    {"800x600/INTERFACE/ENGLISH/main_menu.cfg", Need::Required},
    {"800x600/INTERFACE/ENGLISH/new_user.cfg", Need::Required},
    // The start-up goes on without its fonts after telling the player.
    {"800x600/INTERFACE/fonts.xml", Need::Optional},
    {"800x600/INTERFACE/FONTS/Data0.dat", Need::Optional},
    {"800x600/INTERFACE/FONTS/Data1.dat", Need::Optional},
    {"800x600/INTERFACE/FONTS/Data2.dat", Need::Optional},
    {"800x600/Data0.dat", Need::Optional},
    {"800x600/PARTICLES/ptclfx_58.prt", Need::Optional},
    {"LEVELS/levellist.csv", Need::Optional},
    {"SOUNDS/sound.csv", Need::Optional},
    {"SOUNDS/click.ogg", Need::Optional},
    {"MUSIC/music.ini", Need::Optional},
    {"MUSIC/dusk.skm", Need::Optional},
};

enum class Damage { Missing, Empty, Half, Garbage, FlippedHeader };
constexpr Damage kDamages[] = {Damage::Missing, Damage::Empty, Damage::Half, Damage::Garbage, Damage::FlippedHeader};
const char* DamageName(Damage d) {
  switch (d) {
    case Damage::Missing: return "missing";
    case Damage::Empty: return "empty";
    case Damage::Half: return "half";
    case Damage::Garbage: return "garbage";
    case Damage::FlippedHeader: return "flipped";
  }
  return "?";
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Damaged(const fs::path& path, Damage damage) {
  std::string bytes = ReadAll(path);
  switch (damage) {
    case Damage::Missing:
      fs::remove(path);
      return;
    case Damage::Empty: bytes.clear(); break;
    case Damage::Half: bytes.resize(bytes.size() / 2); break;
    case Damage::Garbage: ld_test::FillWithGarbage(bytes); break;
    case Damage::FlippedHeader:
      if (!bytes.empty()) bytes[0] = static_cast<char>(bytes[0] ^ 0xFF);
      break;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Paths as messages give them ("800x600\\GAME\\bmst.bin", "a//b", "x/../y")
// in one comparable form, lower case.
std::string Normal(std::string s) {
  for (char& c : s) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t p; (p = s.find("//")) != std::string::npos;) s.erase(p, 1);
  for (size_t up; (up = s.find("/../")) != std::string::npos && up > 0;) {
    const size_t start = s.find_last_of("/ ", up - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    s.erase(from, up + 4 - from);
  }
  return s;
}

enum class Outcome { Menu, Exited, Stuck };

struct StartResult {
  Outcome outcome = Outcome::Stuck;
  int code = 0;
  std::vector<std::string> alerts;
  std::string log;
};

class StartUpSweep : public ::testing::TestWithParam<SweptFile> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ld_sweep_" + std::to_string(getpid()));
    SetAlertHook([this](const std::string& text) { run_.alerts.push_back(text); });
    SetExitHook([this](int code) {
      if (run_.code == 0) run_.code = code;
      exited_ = true;
    });
  }
  void TearDown() override {
    SetAlertHook(nullptr);
    SetExitHook(nullptr);
    ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(root_);
  }

  // A first start over a fresh copy of the sample data with one file damaged:
  // the logo, the new-user screen (the player types a name and presses
  // Enter), then the main menu.
  StartResult Start(const char* file, const Damage* damage) {
    run_ = StartResult{};
    exited_ = false;
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    fs::copy(LD_BINARY_DIR "/data", root_ / "data", fs::copy_options::recursive);
    if (damage) Damaged(root_ / "data" / file, *damage);
    setenv("XDG_DATA_HOME", (root_ / "home").c_str(), 1);
    EXPECT_EQ(chdir((root_ / "data").c_str()), 0);
    hl::Reset();
    {
      GWindow window;
      const int created = window.Create("LanternDusk", "LanternDusk", 800, 600, 0);
      if (created && !exited_) {
        window.Show();
        bool named = false;
        for (uint32_t t = 0; t < 12000 && !exited_; t += 100) {
          hl::PushEventAt(hl::SimpleEvent(EventType::Quit), hl::NowMs() + 100);
          window.Run();
          GDialog* top = window.GetTop();
          if (!top || !top->IsNormal()) continue;
          if (top->GetName() == WString("MainMenu")) {
            run_.outcome = Outcome::Menu;
            break;
          }
          if (top->GetName() == WString("NewUser") && !named) {
            named = true;
            for (const char c : std::string("ANN")) {
              hl::PushEvent(hl::KeyEvent(EventType::KeyDown, static_cast<uint32_t>(c)));
              hl::PushEvent(hl::CharEvent(static_cast<char16_t>(c)));
              hl::PushEvent(hl::KeyEvent(EventType::KeyUp, static_cast<uint32_t>(c)));
            }
            hl::PushEvent(hl::KeyEvent(EventType::KeyDown, vk::Return));
            hl::PushEvent(hl::CharEvent(0x0D));
            hl::PushEvent(hl::KeyEvent(EventType::KeyUp, vk::Return));
          }
        }
      }
    }
    if (exited_) run_.outcome = Outcome::Exited;
    run_.log = ReadAll(root_ / "home" / "Tarnwhistle" / "LanternDusk" / "LanternDusk.html");
    EXPECT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
    return run_;
  }

  fs::path root_;
  StartResult run_;
  bool exited_ = false;
};

bool Names(const std::string& text, const char* file) { return Normal(text).find(Normal(file)) != std::string::npos; }

TEST_P(StartUpSweep, EveryDamageEndsInTheMenuOrNamesTheFile) {
  const SweptFile f = GetParam();
  // The undamaged data reaches the menu and names none of its files.
  const StartResult clean = Start(f.path, nullptr);
  ASSERT_EQ(clean.outcome, Outcome::Menu);
  ASSERT_TRUE(clean.alerts.empty()) << clean.alerts[0];
  ASSERT_FALSE(Names(clean.log, f.path)) << "the clean log already names " << f.path;

  for (const Damage damage : kDamages) {
    const StartResult r = Start(f.path, &damage);
    bool toldPlayer = false;
    for (const std::string& a : r.alerts) toldPlayer = toldPlayer || Names(a, f.path);
    const bool logged = Names(r.log, f.path);
    const char* outcome = r.outcome == Outcome::Menu ? "menu" : r.outcome == Outcome::Exited ? "exit" : "stuck";
    const bool silent = !toldPlayer && !logged;
    // One line per case: the sweep's figures come from these.
    std::printf("SWEEP %-42s %-8s %-5s code=%d told=%d logged=%d alerts=%zu%s%s\n", f.path, DamageName(damage),
                outcome, r.code, toldPlayer, logged, r.alerts.size(), silent ? " SILENT" : "",
                r.alerts.empty() ? "" : (" first=\"" + r.alerts[0] + "\"").c_str());
    SCOPED_TRACE(std::string(f.path) + " " + DamageName(damage));
    // Never a black or half-built screen for ever.
    EXPECT_NE(r.outcome, Outcome::Stuck);
    if (r.outcome == Outcome::Exited) {
      EXPECT_NE(r.code, 0);
      EXPECT_TRUE(toldPlayer) << (r.alerts.empty() ? "(no alert)" : r.alerts[0]);
      continue;
    }
    if (r.outcome != Outcome::Menu) continue;
    // A file whose whole content is gone is never taken without a word; a
    // shortened or slightly changed one may still read as a valid file.
    const bool contentGone = damage == Damage::Missing || damage == Damage::Empty || damage == Damage::Garbage;
    if (contentGone) {
      EXPECT_FALSE(silent);
    }
    if (f.need == Need::Required && contentGone) {
      ADD_FAILURE() << "a required file without its content reached the menu";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, StartUpSweep, ::testing::ValuesIn(kFiles), ld_test::NameBy<&SweptFile::path>());

}  // namespace
