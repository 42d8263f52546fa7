// A long run of the real main window over the sample data, headless, fed with
// seeded random input: mouse moves, clicks, drags and wheel turns, keys with
// and without modifiers, typed characters, losing and regaining focus,
// minimising and restoring, and close requests that are refused until the
// last frame. With LD_SOAK_PLAY=1 a player among the noise also gives a name,
// presses Play and shoots at the board, so levels are started, won and lost.
// When the game ends itself (Escape on the main menu leaves no dialog), it must
// end with status 0; the game is then started again and the input goes on.
// Each save of the profile file and of the top scores is read back as it
// lands and must pass the loader's own check. At the end the top dialog must
// still be whole, the saved profile file must read back, and memory must have
// stopped growing.
//
// Memory is the game's live heap, compared between rests of one screen: the
// same screen holds about the same memory each time it rests (the board of one
// level, a menu), and a leak raises it. The resident set is no measure: the
// allocator keeps its high-water mark, which rises in a step whenever more
// happens to be held at once than ever before, at a frame that depends on the
// seed.
//
// LD_SOAK_FRAMES sets the number of frames (default 20000), LD_SOAK_SEED the
// seed (default 1). LD_SOAK_LEAK (bytes, default 0) keeps that much memory at
// every level start, as a leaking game would: the check must then fail. Any
// sanitizer report ends the process, failing the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/FileUtils.h"
#include "game/GGame.h"
#include "game/GGrid.h"
#include "gui/GDialog.h"
#include "platform/Headless.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"
#include "screens/GTopScores.h"
#include "screens/GWindow.h"

namespace hl = platform::headless;
namespace fs = std::filesystem;
using platform::EventType;
using platform::MouseButton;

// A soak keeps freed blocks out of reuse only briefly, or the sanitizer's
// quarantine alone would look like growth.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::strtoull(text, nullptr, 10);
}

#if defined(__SANITIZE_ADDRESS__)
#define LD_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LD_SOAK_ASAN 1
#endif
#endif

#ifdef LD_SOAK_ASAN
}  // namespace
// The sanitizer runtime's own count of live heap bytes. Declared here since
// GCC ships no <sanitizer/allocator_interface.h>; both runtimes export it.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
namespace {
uint64_t LiveHeapBytes() { return __sanitizer_get_current_allocated_bytes(); }
#else
// Bytes the allocator has handed out and not had back, mapped blocks included.
uint64_t LiveHeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
}
#endif

// Resident memory of this process, in bytes (shown, not judged; under the
// address sanitizer it is mostly the sanitizer's own).
uint64_t ResidentBytes() {
  unsigned long size = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu %lu", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<uint64_t>(resident) * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// The memory check. The first third of a run loads what each screen, level,
// sound and effect needs the first time it is wanted, and keeps it; over the
// last two thirds, each resting screen's live heap is noted at its first rest
// and at its latest. A rest is an unbroken stretch of looks at one screen (the
// top dialog at rest, with the dialogs under it and the level on the board),
// and its figure is its lowest, when the screen's passing work is gone. A
// level's board holds more as it fills up in play, so a screen over a level
// counts only in the first rest after the level starts, while the board is as
// the level sets it up; a level start ends the rest it falls in. A leak,
// whatever makes it, raises every screen that rests again after it, so the
// growth is the largest rise of one screen from its first rest to its latest.
// A leak is seen only where it lands between two such rests of one screen:
// what leaks after the last of them (a level started near the end and played
// to the end) is not.
class MemoryWatch {
 public:
  // Clean runs of 20,000 frames to a million rise by less than a quarter of
  // this; a megabyte leaked between two rests clears it with room to spare.
  static constexpr int64_t kLimit = 512 * 1024;

  explicit MemoryWatch(uint64_t frames) : from_(frames / 3), every_(std::max<uint64_t>(1, frames / 20000)) {}
  MemoryWatch(const MemoryWatch&) = delete;
  MemoryWatch& operator=(const MemoryWatch&) = delete;

  // The frames looked at: from the first third on, every one, or in a run of
  // more than 20,000 frames evenly as many, so that looking costs the same at
  // any length.
  bool Due(uint64_t frame) const { return frame >= from_ && frame % every_ == 0; }

  // Told at every frame a level starts, looked at or not.
  void LevelStarted() {
    resting_ = screens_.end();
    levelStarted_ = true;
  }

  // The live heap at a frame looked at; the screen is empty while none rests,
  // and over a level while a game is on.
  void Look(const std::string& screen, bool overLevel, uint64_t bytes) {
    if (looks_++ == 0) startBytes_ = bytes;
    if (resting_ != screens_.end() && resting_->first == screen) {
      Rests& rests = resting_->second;
      rests.latest = std::min(rests.latest, bytes);
      if (rests.count == 1) rests.first = rests.latest;
      return;
    }
    resting_ = screens_.end();
    if (screen.empty() || (overLevel && !std::exchange(levelStarted_, false))) return;
    resting_ = screens_.try_emplace(screen, Rests{bytes, bytes, 0}).first;
    ++resting_->second.count;
    resting_->second.latest = bytes;
  }

  struct Growth {
    int64_t bytes = 0;   // the largest rise of one screen, from its first rest to its latest
    std::string screen;  // that screen
    int screens = 0;     // the screens that rested more than once
  };
  Growth Judge() const {
    Growth growth;
    for (const auto& [screen, rests] : screens_) {
      if (rests.count < 2) continue;
      const int64_t rise = static_cast<int64_t>(rests.latest) - static_cast<int64_t>(rests.first);
      if (growth.screens++ == 0 || rise > growth.bytes) {
        growth.bytes = rise;
        growth.screen = screen;
      }
    }
    return growth;
  }

  // The live heap at the first frame looked at.
  uint64_t StartBytes() const { return startBytes_; }

 private:
  struct Rests {
    uint64_t first, latest;  // the lowest figure of the first rest and of the latest
    int count;
  };
  uint64_t from_, every_;
  uint64_t looks_ = 0, startBytes_ = 0;
  bool levelStarted_ = false;
  std::map<std::string, Rests> screens_;
  std::map<std::string, Rests>::iterator resting_ = screens_.end();
};

// A numbered file the game saves: after each save seen (the save renames a
// fresh file into place, so the file's identity changes), its bytes are read
// back, unscrambled, and run through the loader's own check.
class SaveWatch {
 public:
  SaveWatch(const char* what, int number, uint32_t size, std::string (*check)(const uint8_t*))
      : what(what), number_(number), size_(size), check_(check) {}

  void Look(const std::string& folder, uint64_t frame) {
    struct stat st;
    if (::stat(BinFileName(number_, folder.c_str()).c_str(), &st) != 0) return;
    const Stamp now{static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_mtim.tv_sec),
                    static_cast<int64_t>(st.st_mtim.tv_nsec), static_cast<int64_t>(st.st_size)};
    if (now == last_) return;
    last_ = now;
    ++saves;
    std::string problem;
    std::vector<uint8_t> image(size_);
    if (now.size != static_cast<int64_t>(size_))
      problem = "size " + std::to_string(now.size) + " instead of " + std::to_string(size_);
    else if (!LoadBinFileC(number_, image.data(), size_, folder.c_str()))
      problem = "cannot be read back";
    else
      problem = check_(image.data());
    if (problem.empty()) return;
    ++problems.try_emplace(problem, Problem{frame, 0}).first->second.count;
  }

  struct Problem {
    uint64_t firstFrame;
    int count;
  };
  const char* what;
  int saves = 0;
  std::map<std::string, Problem> problems;

 private:
  struct Stamp {
    uint64_t inode = 0;
    int64_t seconds = -1, nanoseconds = -1, size = -1;
    bool operator==(const Stamp&) const = default;
  };
  int number_;
  uint32_t size_;
  std::string (*check_)(const uint8_t*);
  Stamp last_;
};

// What one soak carries across the game's restarts.
struct SoakRun {
  SoakRun(uint64_t frames, uint64_t seed, bool play, uint64_t leak)
      : frames(frames), rng(seed), play(play), leak(leak), memory(frames) {}

  void LookAtSaves(const std::string& folder) {
    for (SaveWatch* watch : {&options, &scores}) watch->Look(folder, done);
  }

  uint64_t frames;
  std::mt19937_64 rng;
  bool play;
  uint64_t leak;
  uint64_t done = 0;
  int levelsStarted = 0;
  int shots = 0;
  int restarts = 0;
  uint64_t residentAtThird = 0;
  uint64_t residentAtEnd = 0;
  MemoryWatch memory;
  // What LD_SOAK_LEAK keeps: still reachable, so only the growth check sees it.
  std::vector<std::unique_ptr<char[]>> kept;
  bool topWasValid = false;
  std::string topName;
  SaveWatch options{"profile file", GOptions::kFileNumber, GOptions::kFileSize, &GOptions::CheckImage};
  SaveWatch scores{"top scores", GTopScores::kFileNumber, GTopScores::kFileSize, &GTopScores::CheckImage};
};

class SoakWindow : public GWindow {
 public:
  explicit SoakWindow(SoakRun& run) : run_(run), rng_(run.rng) {}

  // Closing is refused until the last frame, whoever asks, unless the game has
  // ended itself: with no dialog left there is nothing to go on with.
  int OnClose() override { return closing_ || GetCount() == 0 ? GWindow::OnClose() : 0; }

  void OnFrame(uint32_t elapsedMs) override {
    GWindow::OnFrame(elapsedMs);
    // The back end lists every presented rectangle for the tests that look at
    // them; left alone, the list would grow by 2 MB over the first 100,000
    // presents, in steps at frames that depend on the length, not on the game.
    hl::ClearPresented();
    ++run_.done;
    ++framesHere_;
    run_.LookAtSaves(GetGlobal()->GetProfilesFolder());
    // A playing run loads each level's and stage's pictures once as the
    // campaign goes on; memory is judged after that warm-up.
    if (run_.done == run_.frames / 3) run_.residentAtThird = ResidentBytes();
    NoteLevelStart();
    if (run_.memory.Due(run_.done)) run_.memory.Look(RestingScreen(), Game() != nullptr, LiveHeapBytes());
    if (run_.done >= run_.frames) {
      if (!closing_) Finish();
      return;
    }
    if (Chance(50)) PushRandomInput();
    if (run_.play) Play();
  }

  uint64_t framesHere_ = 0;

 private:
  void Finish() {
    run_.residentAtEnd = ResidentBytes();
    GDialog* top = GetTop();
    run_.topWasValid = top != nullptr && GetCount() > 0 && GetDialogAt(static_cast<int16_t>(GetCount() - 1)) == top;
    if (top) run_.topName = top->GetName().ToUTF8();
    closing_ = true;
    hl::PushEvent(hl::SimpleEvent(EventType::CloseRequest));
  }

  GGame* Game() { return GetGlobal() ? GetGlobal()->GetGame() : nullptr; }

  // A level starts when its game begins to play, whoever pressed Play.
  void NoteLevelStart() {
    GGame* game = Game();
    const bool playing = game && game->GetStatus() == kStatusPlaying;
    if (playing && !wasPlaying_) {
      ++run_.levelsStarted;
      run_.memory.LevelStarted();
      if (run_.leak) {
        run_.kept.emplace_back(new char[run_.leak]);
        std::fill(run_.kept.back().get(), run_.kept.back().get() + run_.leak, 1);
      }
    }
    wasPlaying_ = playing;
  }

  // The top dialog at rest, with the dialogs under it and the level on the
  // board; empty while a dialog comes or goes.
  std::string RestingScreen() {
    GDialog* top = GetTop();
    if (!top || !top->IsNormal()) return std::string();
    GGame* game = Game();
    return top->GetName().ToUTF8() + " over " + std::to_string(GetCount() - 1) + ", level " +
           std::to_string(game ? game->GetLevelIndex() : -1);
  }

  bool TopIs(const char* name) {
    GDialog* top = GetTop();
    return top && top->GetName() == name && top->IsNormal();
  }

  // The board waits for the player's shot.
  bool BoardReady(GGame* game) {
    if (!game || GetTop() != game || game->GetStatus() != kStatusPlaying) return false;
    GLogicalSpace* rules = game->GetLogicalSpace();
    return rules->GetState() == kGameWaitShot && rules->GetGrid()->GetState() == kGridWaitShot;
  }

  void Click(int x, int y, uint32_t delayMs) {
    Mouse(EventType::MouseMove, x, y, MouseButton::Left, delayMs);
    Mouse(EventType::MouseDown, x, y, MouseButton::Left, delayMs + 1);
    Mouse(EventType::MouseUp, x, y, MouseButton::Left, delayMs + 2);
  }

  // What a player does among the noise: a name for a new player, Play from
  // the main menu, shots at the board's cells.
  void Play() {
    GGame* game = Game();
    if (TopIs("NewUser") && Chance(5)) {
      const char* names[] = {"Ann", "Bo", "Cy", "Dee"};
      for (const char* c = names[Pick(0, 3)]; *c; ++c) {
        const uint32_t vk = static_cast<uint32_t>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
        At(hl::KeyEvent(EventType::KeyDown, vk), 0);
        At(hl::CharEvent(static_cast<char16_t>(*c)), 0);
        At(hl::KeyEvent(EventType::KeyUp, vk), 0);
      }
      Key(0x0D, 1);
    } else if (TopIs("MainMenu") && Chance(5)) {
      Click(400, 250, 0);
    } else if (BoardReady(game) && Chance(20)) {
      int ox = 0, oy = 0;
      game->GetVisualSpace()->GetOrigin(ox, oy);
      Click(ox + 40 * Pick(0, 12) + 20, oy + 40 * Pick(0, 12) + 20, 0);
      ++run_.shots;
    } else if (TopIs("LevelCompleted") && Chance(5)) {
      Click(400, 300, 0);
    }
  }

  bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng_) < percent; }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  void At(const platform::Event& e, uint32_t delayMs) { hl::PushEventAt(e, hl::NowMs() + delayMs); }

  void Mouse(EventType type, int x, int y, MouseButton button, uint32_t delayMs) {
    At(hl::MouseEvent(type, x, y, button), delayMs);
  }

  void Key(uint32_t vk, uint32_t delayMs) {
    At(hl::KeyEvent(EventType::KeyDown, vk), delayMs);
    At(hl::KeyEvent(EventType::KeyUp, vk), delayMs + 20);
  }

  uint32_t RandomKey() {
    static constexpr uint32_t kKeys[] = {0x08, 0x09, 0x0D, 0x13, 0x1B, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
                                         0x27, 0x28, 0x2D, 0x2E, 0x60, 0x65, 0x69, 0x6B, 0x6D, 0x70, 0x71, 0x72,
                                         0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x90, 0xBA, 0xC0};
    if (Chance(50)) return static_cast<uint32_t>(Chance(70) ? Pick('A', 'Z') : Pick('0', '9'));
    return kKeys[Pick(0, static_cast<int>(std::size(kKeys)) - 1)];
  }

  void PushRandomInput() {
    const int x = Pick(-20, 819), y = Pick(-20, 619);
    const int roll = Pick(0, 99);
    if (roll < 35) {
      hl::SetMousePosition(x, y);
      Mouse(EventType::MouseMove, x, y, MouseButton::Left, 0);
    } else if (roll < 55) {  // a click, now and then a double click
      Mouse(EventType::MouseDown, x, y, MouseButton::Left, 0);
      Mouse(EventType::MouseUp, x, y, MouseButton::Left, static_cast<uint32_t>(Pick(5, 150)));
      if (Chance(15)) {
        Mouse(EventType::MouseDown, x, y, MouseButton::Left, 200);
        Mouse(EventType::MouseUp, x, y, MouseButton::Left, 230);
      }
    } else if (roll < 60) {  // a drag
      Mouse(EventType::MouseDown, x, y, MouseButton::Left, 0);
      const int x2 = Pick(0, 799), y2 = Pick(0, 599);
      for (int step = 1; step <= 4; ++step)
        Mouse(EventType::MouseMove, x + (x2 - x) * step / 4, y + (y2 - y) * step / 4, MouseButton::Left,
              static_cast<uint32_t>(step * 35));
      Mouse(EventType::MouseUp, x2, y2, MouseButton::Left, 180);
    } else if (roll < 64) {
      const MouseButton button = Chance(70) ? MouseButton::Right : MouseButton::Middle;
      Mouse(EventType::MouseDown, x, y, button, 0);
      Mouse(EventType::MouseUp, x, y, button, 60);
    } else if (roll < 66) {
      platform::Event wheel = hl::MouseEvent(EventType::MouseWheel, x, y);
      wheel.wheel = Chance(50) ? 120 : -120;
      At(wheel, 0);
    } else if (roll < 80) {  // a key, sometimes with Ctrl, Shift or Alt held
      const uint32_t modifiers[] = {0x11, 0x10, 0x12};
      const bool held = Chance(15);
      const uint32_t modifier = modifiers[Pick(0, 2)];
      if (held) At(hl::KeyEvent(EventType::KeyDown, modifier), 0);
      Key(RandomKey(), 5);
      if (held) At(hl::KeyEvent(EventType::KeyUp, modifier), 40);
    } else if (roll < 93) {  // typed characters, mostly printable
      const char16_t c = Chance(85) ? static_cast<char16_t>(Pick(0x20, 0x7E)) : static_cast<char16_t>(Pick(1, 0xFFFF));
      At(hl::CharEvent(c), 0);
    } else if (roll < 96) {  // the player leaves for another program and comes back
      At(hl::SimpleEvent(EventType::Deactivate), 0);
      At(hl::SimpleEvent(EventType::Activate), static_cast<uint32_t>(Pick(50, 1500)));
    } else if (roll < 98) {  // minimised from the task bar and brought back
      At(hl::SimpleEvent(EventType::Minimize), 0);
      At(hl::SimpleEvent(EventType::Restore), static_cast<uint32_t>(Pick(50, 1500)));
    } else {
      At(hl::SimpleEvent(EventType::CloseRequest), 0);
    }
  }

  SoakRun& run_;
  std::mt19937_64& rng_;
  bool closing_ = false;
  bool wasPlaying_ = false;
};

// Every problem a save watch saw, one line each.
std::string Problems(const SaveWatch& watch) {
  std::string text;
  for (const auto& [problem, seen] : watch.problems)
    text += std::string(watch.what) + ": " + problem + " (" + std::to_string(seen.count) + " saves, first by frame " +
            std::to_string(seen.firstFrame) + ")\n";
  return text;
}

TEST(Soak, TheMainWindowSurvivesRandomInput) {
  const uint64_t frames = EnvNumber("LD_SOAK_FRAMES", 20000);
  const uint64_t seed = EnvNumber("LD_SOAK_SEED", 1);
  const bool play = EnvNumber("LD_SOAK_PLAY", 0) != 0;
  const uint64_t leak = EnvNumber("LD_SOAK_LEAK", 0);
  ASSERT_GE(frames, 10u);
  ASSERT_EQ(::chdir(LD_BINARY_DIR "/data"), 0);
  hl::Reset();

  SoakRun run(frames, seed, play, leak);
  std::string profiles;
  while (run.done < frames) {
    SoakWindow window(run);
    ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    profiles = window.GetGlobal()->GetProfilesFolder();
    window.Show();
    // Ended by the soak at the last frame, or by the game itself before.
    EXPECT_EQ(window.Run(), 0) << "by frame " << run.done;
    // The options are saved at shut-down, after the last frame.
    run.LookAtSaves(profiles);
    if (run.done < frames) {
      ASSERT_GT(window.framesHere_, 0u) << "the game ended before its first frame";
      ++run.restarts;
    }
  }

  EXPECT_EQ(run.done, frames);
  EXPECT_TRUE(run.topWasValid) << "top dialog at the end: " << run.topName;
  const fs::path file = fs::path(profiles) / "00000000.bin";
  ASSERT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(fs::file_size(file), GOptions::kFileSize);
  GOptions readBack;
  EXPECT_TRUE(readBack.Load(profiles.c_str()));
  EXPECT_GT(run.options.saves, 0);
  EXPECT_TRUE(run.options.problems.empty()) << Problems(run.options);
  EXPECT_TRUE(run.scores.problems.empty()) << Problems(run.scores);
  const MemoryWatch::Growth growth = run.memory.Judge();
  std::printf(
      "soak: %llu frames, seed %llu, %d levels started, %d shots, %d restarts, %d profile and %d top-score "
      "saves checked, top \"%s\", live heap %.1f MB after the first third, growth %+lld bytes after (the "
      "largest rise of one screen from its first rest to its latest, \"%s\", of %d screens that rested "
      "again), resident %.1f MB at a third and %.1f MB at the end\n",
      static_cast<unsigned long long>(frames), static_cast<unsigned long long>(seed), run.levelsStarted, run.shots,
      run.restarts, run.options.saves, run.scores.saves, run.topName.c_str(), run.memory.StartBytes() / 1048576.0,
      static_cast<long long>(growth.bytes), growth.screen.c_str(), growth.screens, run.residentAtThird / 1048576.0,
      run.residentAtEnd / 1048576.0);
  if (play && frames >= 20000) {
    EXPECT_GT(run.levelsStarted, 0);
    EXPECT_GT(run.shots, 0);
  }
  if (frames >= 20000) {
    EXPECT_GT(growth.screens, 0) << "no screen rested twice in the last two thirds";
  }
  EXPECT_LT(growth.bytes, MemoryWatch::kLimit) << "\"" << growth.screen << "\" rose from its first rest to its latest";
}

// The memory check over made-up series of looks, so that what it sees and what
// it lets pass is tested without a long run. A series is the rests of its
// screens, each with its figure, the frames at which a level starts, and what
// is kept from a frame on; every frame the check is due for is looked at.
struct Rest {
  const char* screen;  // names its level; "level -1" is none
  uint64_t from, to;   // frames, both in the rest
  int64_t kb;
};
struct Leak {
  uint64_t frame;
  int64_t kb;
};
struct Series {
  const char* name = "";
  uint64_t frames = 20000;
  std::vector<Rest> rests = {};
  std::vector<uint64_t> starts = {};  // the frames at which a level starts, in order
  int64_t leakKb = 0;                 // kept at every level start
  std::vector<Leak> leaks = {};       // kept from their frame on, in order
  int64_t busyKb = 0;                 // passing work, held for the first 20 frames of every rest
  int64_t fillKb = 0;                 // what a board holds more for every 1,000 frames since its level started
  bool grows = false;
};

void PrintTo(const Series& series, std::ostream* out) { *out << series.name; }

MemoryWatch::Growth Watch(const Series& series) {
  MemoryWatch watch(series.frames);
  int64_t kept = 0;
  uint64_t started = 0;
  size_t start = 0, leak = 0;
  for (uint64_t frame = 1; frame <= series.frames; ++frame) {
    if (start < series.starts.size() && series.starts[start] == frame) {
      ++start;
      watch.LevelStarted();
      kept += series.leakKb;
      started = frame;
    }
    for (; leak < series.leaks.size() && series.leaks[leak].frame == frame; ++leak) kept += series.leaks[leak].kb;
    if (!watch.Due(frame)) continue;
    std::string screen;
    bool overLevel = false;
    int64_t kb = kept;
    for (const Rest& rest : series.rests) {
      if (frame < rest.from || frame > rest.to) continue;
      screen = rest.screen;
      overLevel = !screen.ends_with("level -1");
      kb += rest.kb + (frame < rest.from + 20 ? series.busyKb : 0) +
            (overLevel ? static_cast<int64_t>(frame - started) * series.fillKb / 1000 : 0);
    }
    watch.Look(screen, overLevel, static_cast<uint64_t>(kb) * 1024);
  }
  return watch.Judge();
}

// A run of 20,000 frames as the soak plays it: menus, then a level started
// four times, won once, and the next level, its board first reached there,
// played to the end. The menus rest between the level starts, twice in some
// sixths of the run.
const std::vector<uint64_t> kStarts = {9473, 14570, 15950, 17958};
const std::vector<Rest> kPlayed = {
    {"MainMenu over 0, level -1", 6782, 6796, 25100},
    {"SelectGame over 1, level -1", 6797, 6879, 25320},
    {"HowToPlay over 1, level -1", 6880, 7186, 25650},
    {"MainForm over 1, level 0", 9473, 9924, 29300},
    {"LocalMenu over 2, level 0", 9925, 10380, 29800},
    {"MainForm over 1, level 0", 10390, 12100, 29300},
    {"MainMenu over 0, level -1", 12576, 12593, 25100},
    {"SelectGame over 1, level -1", 12594, 12719, 25320},
    {"HowToPlay over 1, level -1", 12720, 13434, 25650},
    {"MainMenu over 0, level -1", 13435, 13451, 25100},
    {"SelectGame over 1, level -1", 13452, 13929, 25320},
    {"HowToPlay over 1, level -1", 13930, 14362, 25650},
    {"MainForm over 1, level 0", 14570, 14715, 29300},
    {"MainMenu over 0, level -1", 15094, 15110, 25100},
    {"SelectGame over 1, level -1", 15111, 15310, 25320},
    {"MainForm over 1, level 0", 15950, 16214, 29300},
    {"LevelCompleted over 2, level 0", 16215, 16800, 30400},
    {"LevelCompleted over 2, level 0", 17400, 17614, 30400},
    {"Map over 2, level 0", 17615, 17620, 31580},
    {"Map over 2, level 0", 17634, 17814, 31580},
    {"MainForm over 1, level 1", 17958, 18439, 29940},
    {"LocalMenu over 2, level 1", 18440, 18746, 29930},
    {"MainForm over 1, level 1", 18747, 19357, 29940},
    {"LocalMenu over 2, level 1", 19358, 20000, 29930},
};

std::vector<Rest> WithNoise(std::vector<Rest> rests) {
  int64_t step = 0;
  for (Rest& rest : rests) rest.kb += (step++ % 5 - 2) * 40;  // up to 80 KB either way, rest by rest
  return rests;
}

std::vector<Rest> WithEarlyMenu(std::vector<Rest> rests) {
  rests.insert(rests.begin(), {"MainMenu over 0, level -1", 1500, 1600, 25100});
  return rests;
}

// A long run: the main menu and a level started afresh, by turns.
constexpr uint64_t kLong = 300000;
std::vector<Rest> ByTurns() {
  std::vector<Rest> rests = {};
  for (uint64_t from = 1000; from + 2000 <= kLong; from += 2000) {
    rests.push_back({"MainMenu over 0, level -1", from, from + 300, 25100});
    rests.push_back({"MainForm over 1, level 2", from + 600, from + 1800, 29500});
  }
  return rests;
}
std::vector<uint64_t> ByTurnsStarts() {
  std::vector<uint64_t> starts;
  for (uint64_t from = 1000; from + 2000 <= kLong; from += 2000) starts.push_back(from + 600);
  return starts;
}

std::vector<Leak> Every(uint64_t frames, uint64_t step, int64_t kb) {
  std::vector<Leak> leaks;
  for (uint64_t frame = step; frame < frames; frame += step) leaks.push_back({frame, kb});
  return leaks;
}

class SoakMemoryCheck : public ::testing::TestWithParam<Series> {};

TEST_P(SoakMemoryCheck, SeesALeakBetweenTwoRestsOfOneScreen) {
  const Series& series = GetParam();
  const MemoryWatch::Growth growth = Watch(series);
  EXPECT_GT(growth.screens, 0);
  EXPECT_EQ(growth.bytes >= MemoryWatch::kLimit, series.grows)
      << growth.bytes << " bytes, \"" << growth.screen << "\" of " << growth.screens << " screens";
}

INSTANTIATE_TEST_SUITE_P(
    Series, SoakMemoryCheck,
    ::testing::Values(
        Series{.name = "clean", .rests = WithNoise(kPlayed), .starts = kStarts},
        Series{.name = "clean_with_passing_work", .rests = WithNoise(kPlayed), .starts = kStarts, .busyKb = 3000},
        Series{.name = "clean_while_boards_fill_in_play", .rests = kPlayed, .starts = kStarts, .fillKb = 600},
        // The first third loads what the game keeps: not judged.
        Series{.name = "first_loads_in_the_first_third",
               .rests = WithEarlyMenu(kPlayed),
               .starts = kStarts,
               .leaks = {{2426, 4000}, {5000, 1500}}},
        Series{.name = "a_megabyte_at_each_level_start",
               .rests = WithNoise(kPlayed),
               .starts = kStarts,
               .leakKb = 1024,
               .grows = true},
        Series{.name = "a_quarter_megabyte_at_each_level_start",
               .rests = WithNoise(kPlayed),
               .starts = kStarts,
               .leakKb = 256,
               .grows = true},
        Series{.name = "a_megabyte_once_between_two_rests_of_the_menu",
               .rests = kPlayed,
               .starts = kStarts,
               .leaks = {{13000, 1024}},
               .grows = true},
        Series{.name = "a_megabyte_in_play_while_boards_fill",
               .rests = kPlayed,
               .starts = kStarts,
               .leaks = {{10000, 512}, {11000, 512}},
               .fillKb = 600,
               .grows = true},
        Series{.name = "a_megabyte_in_small_steps_over_the_last_two_thirds",
               .rests = WithNoise(kPlayed),
               .starts = kStarts,
               .leaks = Every(20000, 400, 32),
               .grows = true},
        Series{.name = "clean_long", .frames = kLong, .rests = ByTurns(), .starts = ByTurnsStarts(), .fillKb = 200},
        Series{.name = "a_megabyte_in_small_steps_over_a_long_run",
               .frames = kLong,
               .rests = ByTurns(),
               .starts = ByTurnsStarts(),
               .leaks = Every(kLong, 3000, 16),
               .fillKb = 200,
               .grows = true}),
    [](const ::testing::TestParamInfo<Series>& info) { return std::string(info.param.name); });

}  // namespace
