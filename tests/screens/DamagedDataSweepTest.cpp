// One file of each kind the game reads, damaged in a copy of the sample data
// (or in the player's folder) in each way that makes sense for it: a returning
// player starts the game headless, goes on to the screen that reads the file
// when only one does (the board, or the select-player screen and back), and
// closes. Each case ends with an alert or a log line
// naming the file, or with the game running on unharmed and closing with
// status 0; never a crash, a black screen, or a player's file overwritten
// without a word. A player's damaged file is told once: the next start says
// nothing more of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GarbageBytes.h"
#include "GameWindowFixture.h"
#include "app/Alert.h"
#include "app/Scrambler.h"
#include "controls/GStaticLabel.h"
#include "screens/GTopScores.h"
#include "tests/ParamNames.h"

namespace hl = platform::headless;
namespace fs = std::filesystem;

namespace {

enum class Damage { Empty, Half, Garbage, Missing, Folder, Fifo, HugeNumbers, CountOutOfRange, EndLabelGone };
const char* DamageName(Damage d) {
  switch (d) {
    case Damage::Empty: return "empty";
    case Damage::Half: return "half";
    case Damage::Garbage: return "garbage";
    case Damage::Missing: return "missing";
    case Damage::Folder: return "folder";
    case Damage::Fifo: return "fifo";
    case Damage::HugeNumbers: return "huge numbers";
    case Damage::CountOutOfRange: return "count out of range";
    case Damage::EndLabelGone: return "end label gone";
  }
  return "?";
}

// Where the game first reads the file: before the main menu takes input, on
// the select-player screen, or only once a game starts.
enum class ReadAt { StartUp, SelectPlayer, Board };

struct FileKind {
  const char* kind;
  const char* file;  // relative to the data folder, or to the player's folder
  bool playerFile;
  bool text;  // scrambled text: its numbers can be made huge
  ReadAt readAt;
  bool onlyGone = false;  // only the damages that take the whole content
};

const FileKind kKinds[] = {
    {"screen cfg", "800x600/INTERFACE/ENGLISH/main_form.cfg", false, true, ReadAt::Board},
    {"level list csv", "LEVELS/levellist.csv", false, true, ReadAt::StartUp},
    {"sound csv", "SOUNDS/sound.csv", false, true, ReadAt::StartUp},
    {"level options ini", "LEVELS/options.ini", false, true, ReadAt::Board},
    {"music ini", "MUSIC/music.ini", false, true, ReadAt::StartUp},
    {"start up xml", "start_up_options.xml", false, true, ReadAt::StartUp},
    {"dictionary xml", "800x600/LANG/ENGLISH/dictionary.xml", false, true, ReadAt::StartUp},
    {"fonts xml", "800x600/INTERFACE/fonts.xml", false, true, ReadAt::StartUp},
    {"picture store", "800x600/GAME/bmst.bin", false, false, ReadAt::Board},
    {"picture data", "800x600/GAME/bmdt0.bin", false, false, ReadAt::Board},
    {"resource pack", "800x600/Data0.dat", false, false, ReadAt::StartUp},
    {"jpeg pack", "LEVELS/Data0.dat", false, false, ReadAt::Board},
    {"level map", "LEVELS/level01.map", false, false, ReadAt::Board},
    {"animation", "800x600/GAME/ANIMATIONS/simple_cube.xml", false, true, ReadAt::Board},
    {"figure animation", "800x600/INTERFACE/ANIMATIONS/lamplighter_left.xml", false, true, ReadAt::SelectPlayer, true},
    {"particles", "800x600/PARTICLES/ptclfx_58.prt", false, true, ReadAt::Board},
    {"ogg sound", "SOUNDS/click.ogg", false, false, ReadAt::StartUp},
    {"music", "MUSIC/dusk.skm", false, false, ReadAt::StartUp},
    {"profile", "00000000.bin", true, false, ReadAt::StartUp},
    {"top scores", "00009999.bin", true, false, ReadAt::StartUp},
};

struct SweepCase {
  std::string name;
  FileKind kind;
  Damage damage;
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

std::vector<SweepCase> AllCases() {
  std::vector<SweepCase> out;
  for (const FileKind& k : kKinds)
    for (const Damage d : {Damage::Empty, Damage::Half, Damage::Garbage, Damage::Missing, Damage::Folder,
                           Damage::Fifo, Damage::HugeNumbers, Damage::CountOutOfRange}) {
      if (d == Damage::HugeNumbers && !k.text) continue;
      if (k.onlyGone && d != Damage::Missing && d != Damage::Garbage) continue;
      // One damaged word in front of sound player records.
      if (d == Damage::CountOutOfRange && std::string(k.kind) != "profile") continue;
      out.push_back({std::string(k.kind) + " " + DamageName(d), k, d});
    }
  // Files swept in one or two damages only; each of these must be named.
  const FileKind menuBackground{"menu background", "800x600/INTERFACE/Data0.dat", false, false, ReadAt::StartUp};
  const FileKind languagePictures{"language pictures", "800x600/LANG/ENGLISH/bmst.bin", false, false, ReadAt::StartUp};
  const FileKind figure{"figure animation", "800x600/INTERFACE/ANIMATIONS/lamplighter_left.xml", false, true,
                        ReadAt::SelectPlayer};
  for (const auto& [k, d] : {std::pair{menuBackground, Damage::Fifo}, std::pair{menuBackground, Damage::Empty},
                             std::pair{languagePictures, Damage::Fifo}, std::pair{languagePictures, Damage::Empty},
                             std::pair{figure, Damage::EndLabelGone}})
    out.push_back({std::string(k.kind) + " " + DamageName(d), k, d});
  return out;
}

std::string ReadAll(const fs::path& path) {
  if (!fs::is_regular_file(path)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every run of digits becomes a number no field can hold.
std::string WithHugeNumbers(std::string bytes) {
  constexpr int kKey = 0xC5;
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), kKey);
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(bytes[i]))) {
      text += bytes[i];
      continue;
    }
    while (i + 1 < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i + 1]))) ++i;
    text += "98765432109876543210";
  }
  ScrambleBytes(text.data(), nullptr, text.size(), kKey);
  return text;
}

// The file is replaced, never written through: the data copy links to the
// pristine sample data.
void Damaged(const fs::path& path, Damage damage) {
  std::string bytes = ReadAll(path);
  fs::remove(path);
  switch (damage) {
    case Damage::Missing: return;
    case Damage::Folder: fs::create_directories(path / "inside"); return;
    // With no writer: a reader that waited for one would wait for ever.
    case Damage::Fifo: ::mkfifo(path.c_str(), 0600); return;
    case Damage::Empty: bytes.clear(); break;
    case Damage::Half: bytes.resize(bytes.size() / 2); break;
    case Damage::Garbage: ld_test::FillWithGarbage(bytes); break;
    case Damage::HugeNumbers: bytes = WithHugeNumbers(bytes); break;
    case Damage::EndLabelGone: {
      // The walk out loses only its end label: the figure's leaving could never end.
      constexpr int kKey = 0xC5;
      const std::string label = " KeyFrame=\"stDisappearEnd\"";
      UnscrambleBytes(bytes.data(), nullptr, bytes.size(), kKey);
      const size_t at = bytes.find(label);
      EXPECT_NE(at, std::string::npos) << "no such label in " << path;
      if (at != std::string::npos) bytes.erase(at, label.size());
      ScrambleBytes(bytes.data(), nullptr, bytes.size(), kKey);
      break;
    }
    case Damage::CountOutOfRange: {
      constexpr size_t kCount = 7480;  // the profile file's count of players
      UnscrambleBytes(bytes.data(), nullptr, bytes.size(), GOptions::kFileNumber);
      for (size_t i = 0; i < 4; ++i) bytes[kCount + i] = static_cast<char>(0xFF);  // -1
      ScrambleBytes(bytes.data(), nullptr, bytes.size(), GOptions::kFileNumber);
      break;
    }
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Paths as messages give them ("800x600\\GAME\\bmst.bin", "800x600/GAME/\\bmst.bin")
// in one comparable form, lower case.
std::string Normal(std::string s) {
  for (char& c : s) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t p; (p = s.find("//")) != std::string::npos;) s.erase(p, 1);
  return s;
}
// Whether the text names the file by its path in the data folder, by its
// last folder and name, or by its name in the player's folder.
bool Names(const std::string& text, const FileKind& k) {
  const std::string t = Normal(text), file = Normal(k.file);
  if (t.find(file) != std::string::npos) return true;
  // A screen file is named from its own folder ("english/main_form.cfg").
  const size_t folder = file.rfind('/', file.rfind('/') - 1);
  return folder != std::string::npos && t.find(file.substr(folder + 1)) != std::string::npos;
}

class DamagedDataSweep : public GameWindowTest, public ::testing::WithParamInterface<SweepCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GameWindowTest::SetUp());
    // Folders of links to the one pristine copy: only the damaged file is new.
    data_ = home_ / "data";
    const fs::path pristine = LD_BINARY_DIR "/data";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(pristine)) {
      const fs::path to = data_ / e.path().lexically_relative(pristine);
      if (e.is_directory()) fs::create_directories(to);
      else fs::create_symlink(e.path(), to);
    }
    ASSERT_EQ(chdir(data_.c_str()), 0);
    SetAlertHook([this](const std::string& text) { alerts_.push_back(text); });
    SetExitHook([this](int code) {
      if (!exited_) code_ = code;
      exited_ = true;
    });
  }
  void TearDown() override {
    SetAlertHook(nullptr);
    SetExitHook(nullptr);
    GameWindowTest::TearDown();
    EXPECT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
  }

  // Runs the window until one of the named dialogs takes input or the program ends.
  bool RunUntil(const char* name, const char* orName = nullptr) {
    for (uint32_t t = 0; t < 8000 && !exited_; t += 100) {
      RunFor(100);
      GDialog* top = window_->GetTop();
      if (!top || !top->IsNormal()) continue;
      if (top->GetName() == WString(name) || (orName && top->GetName() == WString(orName))) return true;
    }
    return false;
  }
  bool Click(const char* control, const char* next) { return !exited_ && ClickControl(control) && RunUntil(next); }

  // Whether the game got as far as the file's screen and ran some frames there.
  bool Play(ReadAt readAt) {
    window_ = std::make_unique<GWindow>();
    if (!window_->Create("LanternDusk", "LanternDusk", 800, 600, 0) || exited_) return false;
    window_->Show();
    // Without a readable profile the new-user screen comes up over the menu.
    if (!RunUntil("MainMenu", "NewUser")) return false;
    if (readAt == ReadAt::Board) {
      if (!Click("btnPlay", "SelectGame") || !Click("btnNormalMode", "HowToPlay") || !Click("btnPlay", "MainForm"))
        return false;
    }
    // The screen comes up and takes the player's way back.
    if (readAt == ReadAt::SelectPlayer) {
      if (!Click("btnProfile", "SelectPlayer")) return false;
      Key(vk::Escape, 0x1B);
      if (!RunUntil("MainMenu")) return false;
    }
    RunFor(2000);
    return !exited_;
  }

  fs::path data_;
  std::vector<std::string> alerts_;
  bool exited_ = false;
  int code_ = 0;
};

TEST_P(DamagedDataSweep, EndsNamingTheFileOrRunsOnUnharmed) {
  const SweepCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(SavePlayer());
  GTopScores scores;
  ASSERT_TRUE(scores.AddResult(0, 1234, WString("Ann")));
  ASSERT_TRUE(scores.Save(ProfileFolder().c_str()));

  const fs::path path = (c.kind.playerFile ? ProfileFolder() : data_) / c.kind.file;
  Damaged(path, c.damage);
  const std::string damaged = ReadAll(path);
  const bool wasFile = fs::is_regular_file(path);

  const bool reached = Play(c.kind.readAt);
  if (reached && TopName() == "MainMenu") {
    // No screen shows what the one before it left: the menu's backdrop shows
    // a picture over the whole window, its own or a plain stand-in.
    GBaseControl* backdrop = Control("Backdrop");
    auto* look = backdrop ? dynamic_cast<GBaseBackgroundAnimator*>(backdrop->GetAnimator()) : nullptr;
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->GetClip()->visible && look->GetClip()->frame != kNoFrame) << "the menu shows no backdrop";
    EXPECT_EQ(look->GetRect(), ORect(0, 0, 799, 599));
  }
  if (!exited_) {
    platform::headless::PushEvent(platform::headless::SimpleEvent(platform::EventType::CloseRequest));
    window_->Run();
  }
  window_.reset();

  const std::string log = ReadAll(ProfileFolder() / "LanternDusk.html");
  bool told = false;
  for (const std::string& a : alerts_) told = told || Names(a, c.kind);
  const bool named = told || Names(log, c.kind);
  std::printf("SWEEP %-22s %-13s %-7s code=%d told=%d logged=%d%s%s\n", c.kind.kind, DamageName(c.damage),
              reached ? "ran on" : exited_ ? "exit" : "stopped", code_, told, Names(log, c.kind),
              named ? "" : " SILENT", alerts_.empty() ? "" : (" first=\"" + alerts_[0] + "\"").c_str());

  if (exited_) {
    // A program that ends by itself tells the player, and the file is named.
    EXPECT_NE(code_, 0);
    EXPECT_FALSE(alerts_.empty());
    EXPECT_TRUE(named) << (alerts_.empty() ? "(no alert)" : alerts_[0]);
  } else if (!reached) {
    // Short of its screen, the game has said which file stopped it.
    EXPECT_TRUE(named) << "stopped on " << TopName();
  } else {
    EXPECT_EQ(code_, 0);
    // A data file whose whole content is gone is never taken without a word;
    // a shortened one or one with huge numbers may still read as valid. A
    // player's file that is not there is a first start.
    const bool contentGone = c.damage == Damage::Empty || c.damage == Damage::Garbage ||
                             c.damage == Damage::Missing || c.damage == Damage::Folder || c.damage == Damage::Fifo ||
                             c.damage == Damage::EndLabelGone;
    if (contentGone && !c.kind.playerFile) {
      EXPECT_TRUE(named) << "ran on without naming the file";
    }
  }
  if (c.kind.playerFile && wasFile) {
    // A player's damaged file is kept as it was, or replaced only with a word
    // and a copy of what it held.
    const bool kept = fs::is_regular_file(path) && ReadAll(path) == damaged;
    bool copied = false;
    for (const auto& e : fs::directory_iterator(ProfileFolder()))
      copied = copied || (e.path().filename().string().rfind(std::string(c.kind.file) + ".bad", 0) == 0 &&
                          ReadAll(e.path()) == damaged);
    EXPECT_TRUE(kept || (named && (copied || damaged.empty()))) << "the damaged file was replaced without a copy or a word";
  }
  if (c.damage == Damage::CountOutOfRange) {
    // The players behind the damaged count are kept, and saved again.
    GOptions saved;
    ASSERT_TRUE(saved.Load(ProfileFolder().c_str()));
    ASSERT_EQ(saved.GetProfileCount(), 1);
    EXPECT_EQ(saved.GetProfile(0)->GetName(), WString("Ann"));
  }
  if (c.kind.playerFile && wasFile && reached) {
    // Told once: the next start says nothing more of the file.
    alerts_.clear();
    const bool again = Play(ReadAt::StartUp);
    if (!exited_) {
      platform::headless::PushEvent(platform::headless::SimpleEvent(platform::EventType::CloseRequest));
      window_->Run();
    }
    window_.reset();
    EXPECT_TRUE(again);
    bool toldAgain = false;
    for (const std::string& a : alerts_) toldAgain = toldAgain || Names(a, c.kind);
    EXPECT_FALSE(toldAgain) << "told again at the next start: " << alerts_[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedDataSweep, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           return ld_test::CaseName(info.index, info.param.name);
                         });

}  // namespace
