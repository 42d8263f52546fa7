// The tutorial as a player meets it: opened from the main menu with clicks,
// its scenes played by their key-frame files in the window's own frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "GameWindowFixture.h"
#include "app/OLogFile.h"
#include "controls/GTextLabel.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/GString.h"
#include "engine/OGraphicsResources.h"
#include "particles/GParticleEffect.h"
#include "particles/ParticleStrategies.h"
#include "screens/GGameAnimators.h"
#include "screens/GHowToPlay.h"

namespace {

class HowToPlayScenes : public GameWindowTest {
 protected:
  // From the main menu to the tutorial, as a first game opens it.
  void OpenTutorial() {
    SavePlayer();
    auto* window = new WatchedWindow;
    window_.reset(window);
    ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    window_->Show();
    ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
    ASSERT_TRUE(ClickControl("btnPlay"));
    ASSERT_TRUE(RunUntilTop("SelectGame")) << TopName();
    ASSERT_TRUE(ClickControl("btnNormalMode"));
    ASSERT_TRUE(RunUntilTop("HowToPlay")) << TopName();
    tutorial_ = dynamic_cast<GHowToPlayWnd*>(window_->GetTop()->GetState());
    ASSERT_NE(tutorial_, nullptr);
  }
  // Runs frames, calling look after each, until it answers true.
  bool Watch(const std::function<bool()>& look, uint32_t limitMs = 120000) {
    bool done = false;
    static_cast<WatchedWindow*>(window_.get())->watch = [&] {
      if (!done) done = look();
    };
    for (uint32_t t = 0; t < limitMs && !done; t += 500) RunFor(500);
    static_cast<WatchedWindow*>(window_.get())->watch = nullptr;
    return done;
  }
  GHowToPlayWnd* tutorial_ = nullptr;
};

// States in the order they were first seen after one another.
void Note(std::vector<int>& seen, int state) {
  if (seen.empty() || seen.back() != state) seen.push_back(state);
}

// Everything an effect holds as its file gave it, in words: its numbers, its
// strategies and their tunes, its picture and its points. Left out is what
// running changes by itself (the random states and the shape's points yet
// to draw).
std::string Describe(const GParticleEffect& e) {
  std::ostringstream out;
  out << e.fileName << " quantity " << e.EmTrPointQuantity << " jets " << e.iOnesJetNum << " pass " << e.iTicPass
      << " rotation " << e.iLetRndRotation << " blend " << e.iBlendMode;
  const std::pair<const char*, const GLinearStrategy*> lines[] = {
      {"scale", e.scale.get()}, {"alpha", e.alpha.get()}, {"age", e.age.get()}};
  for (const auto& [name, l] : lines) {
    out << " " << name;
    for (int i = 0; l && i < 4; ++i) out << " " << l->k[i] << ":" << l->q[i];
  }
  if (e.colour) {
    out << " colour " << e.colour->mode << " " << e.colour->tableCount;
    for (const OColourRamp& t : e.colour->tables)
      for (uint32_t c : t) out << " " << c;
  }
  for (const GSTRTG_Movement* m : {e.mainMove.get(), e.firstMove.get(), e.secondMove.get()})
    out << " move " << (m ? typeid(*m).name() : "none");
  for (const GJetShapeStrategy* shape : {e.beginShape.get(), e.endShape.get()}) {
    out << " shape";
    if (const auto* c = dynamic_cast<const GJShCircle*>(shape)) {
      out << " circle " << c->count << " " << c->radius << " " << c->jitter << " " << c->startAngle;
      for (const GJShCircle::Point& p : c->points) out << " " << p.x << "," << p.y;
    }
  }
  if (const GAnimationStrategy* a = e.animation.get())
    out << " picture " << a->firstFrame << " frames " << a->frameCount << " offset " << a->offset << " type "
        << a->clipType << " range " << a->range;
  for (const auto* points : {&e.trackPoints, &e.curvePoints}) {
    out << " points";
    for (const GPointF& p : *points) out << " " << p.x << "," << p.y;
  }
  return out.str();
}

// A label's text as the last frame drew it: empty while none of its glyphs
// showed. Each drawn glyph lies inside the frame given, or is counted in outside.
std::string DrawnText(GBaseControl* c, const ORect& frame, int& outside) {
  auto* look = c ? dynamic_cast<GStBmpTextLabelAnimator*>(c->GetAnimator()) : nullptr;
  GString* text = look ? look->GetString() : nullptr;
  bool drawn = false;
  for (int i = 0; text && i < text->GetGlyphsUsed(); ++i) {
    const OClip* glyph = text->GetGlyphClip(i);
    if (!glyph || !glyph->shownAtLastDraw) continue;
    drawn = true;
    const ORect& r = glyph->screenRect;
    outside += r.left < frame.left || r.right > frame.right || r.top < frame.top || r.bottom > frame.bottom;
  }
  return drawn ? look->GetText().ToUTF8() : std::string();
}

bool InOrder(const std::vector<int>& seen, const std::vector<int>& wanted) {
  size_t k = 0;
  for (int s : seen)
    if (k < wanted.size() && s == wanted[k]) ++k;
  return k == wanted.size();
}

// One whole loop of the scenes (1, 2, 3, 5, 4 and back to 1), watched frame
// by frame: the cubes move through their animations' labels, their effects
// follow them, the burning cell's step lasts its wait, the mouse's glow plays
// only while it glows, and the time bar's flash pulses one step a frame.
// The texts say the rules as the game plays them, inside the panel: a sign
// burns only under a group of its target's colour, and the bar is the
// level's time in the normal game as in the timed one.
TEST_F(HowToPlayScenes, EveryScenePlaysItsKeyFramesThroughOneLoop) {
  OpenTutorial();
  OLogFile* log = Globals()->GetLog();
  const uint32_t errorsBefore = log->GetErrorCount();
  std::vector<std::string> empty;
  for (int n = 1; n <= 4; ++n) {
    GBaseScene* scene = tutorial_->GetScene(n);
    for (int i = 0; scene->GetCube(i); ++i)
      if (scene->GetCube(i)->Animation().GetKeyFrameCount() == 0)
        empty.push_back("scene " + std::to_string(n) + " cube " + std::to_string(i));
    if (scene->GetMouse() && scene->GetMouse()->Animation().GetKeyFrameCount() == 0)
      empty.push_back("scene " + std::to_string(n) + " mouse");
  }
  EXPECT_TRUE(empty.empty()) << ::testing::PrintToString(empty);

  std::vector<int> scenes, shot, group, glow;
  int followed = 0, strayed = 0, burnFrames = 0, flashFrames = 0, flashJump = 0;
  int lastAlpha = -1, glowPlaying = 0, restPlaying = 0;
  auto* bar = dynamic_cast<GFlashProgressBarAnimator*>(Control("pbTime")->GetAnimator());
  ASSERT_NE(bar, nullptr);
  const ORect panel = Control("Background")->GetAnimator()->GetRect();
  std::string signText, timeText;
  int textOutside = 0;
  ASSERT_TRUE(Watch([&] {
    const int current = tutorial_->GetCurrentScene();
    if (scenes.empty() || scenes.back() != current) scenes.push_back(current);
    GBaseScene* scene = tutorial_->GetScene(current);
    if (current == 3 && signText.empty()) signText = DrawnText(Control("lblScene3Text"), panel, textOutside);
    if (current == 5 && timeText.empty()) timeText = DrawnText(Control("lblScene5Text"), panel, textOutside);
    if (current == 1) {
      GHCube* cube = scene->GetCube(0);
      Note(shot, cube->GetState());
      Note(glow, scene->GetMouse()->GetState());
      if (GParticlesPerformer* effect = cube->GetEffect()) {
        ++followed;
        strayed += effect->GetEmitX() != cube->GetClip()->x / 256 || effect->GetEmitY() != cube->GetClip()->y / 256;
      }
    }
    if (current == 2) Note(group, scene->GetCube(0)->GetState());
    if (GSwapMouse* mouse = scene->GetMouse()) {
      const bool playing = mouse->Animation().GetState() == kAnimPlaying;
      (mouse->GetState() >= 2 ? glowPlaying : restPlaying) += playing;
    }
    if (current == 3 && scene->GetStep() == 15) ++burnFrames;
    if (current == 5 && scene->GetStep() == 3) {
      const int alpha = bar->GetFlashAlpha();
      if (lastAlpha >= 0 && std::abs(alpha - lastAlpha) > 50) ++flashJump;
      lastAlpha = alpha;
      ++flashFrames;
    }
    return scenes.size() >= 6;
  })) << ::testing::PrintToString(scenes);
  EXPECT_EQ(scenes, (std::vector<int>{1, 2, 3, 5, 4, 1}));
  EXPECT_EQ(log->GetErrorCount(), errorsBefore);
  // The shot: ready in the launcher, moving, at rest on the target; the mouse's glow ends by its animation.
  EXPECT_TRUE(InOrder(shot, {4, 1, 2})) << ::testing::PrintToString(shot);
  EXPECT_TRUE(InOrder(glow, {1, 2, 1})) << ::testing::PrintToString(glow);
  // The group: the first cube moves in, then the group explodes and its end is heard.
  EXPECT_TRUE(InOrder(group, {1, 2, 5, 6})) << ::testing::PrintToString(group);
  EXPECT_GT(followed, 0);
  EXPECT_EQ(strayed, 0) << "frames the shot's effect stayed behind its cube";
  EXPECT_EQ(burnFrames, tutorial_->GetTimings()->Get("Scene3.ExplodeCell"));
  EXPECT_GT(glowPlaying, 0);
  EXPECT_EQ(restPlaying, 0) << "frames the mouse's glow played while the mouse was hidden or at rest";
  EXPECT_GT(flashFrames, 0);
  EXPECT_EQ(flashJump, 0) << "frames the time bar's flash moved more than one step";
  // The dictionary keeps a line break as the two characters the label breaks at.
  auto Words = [](std::string text) {
    for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
  };
  EXPECT_NE(Words(signText).find("a target cell of its own colour burns the cell's sign"), std::string::npos)
      << signText;
  EXPECT_NE(Words(signText).find("A group of another colour leaves the sign"), std::string::npos) << signText;
  EXPECT_NE(Words(timeText).find("In the normal game and the timed game each level has a time, shown by the bar"),
            std::string::npos)
      << timeText;
  EXPECT_EQ(textOutside, 0) << "glyphs of the scenes' texts outside the panel";
}

// A cube's next state ends the effect of the one before, its sparks with it,
// and the new effect starts where the cube is.
TEST_F(HowToPlayScenes, ACubesNewStateEndsItsEffectBefore) {
  OpenTutorial();
  // A cube of a scene not playing: the window's frames run its effect, not its animation.
  GHCube* cube = tutorial_->GetScene(2)->GetCube(0);
  cube->SetState(1);
  GParticlesPerformer* moving = cube->GetEffect();
  ASSERT_NE(moving, nullptr);
  RunFor(200);
  ASSERT_GT(moving->GetLiveCount(), 0u);
  cube->SetState(5);
  EXPECT_FALSE(moving->IsEmitting());
  EXPECT_TRUE(moving->IsEmpty());
  ASSERT_NE(cube->GetEffect(), nullptr);
  EXPECT_NE(cube->GetEffect(), moving);
  EXPECT_TRUE(cube->GetEffect()->IsEmitting());
  EXPECT_EQ(cube->GetEffect()->GetEmitX(), cube->GetClip()->x / 256);
}

// The burnt cell's sign is the effect the map's sparkle flies with: the
// tutorial plays it as it stands, so after the tutorial the sparkle is the
// effect its file describes, its picture, length and number of sparks and
// all, and the scene leaves most of the screens' sparks free for their buttons.
TEST_F(HowToPlayScenes, TheBurntCellsSignLeavesTheSharedEffectAsItWas) {
  OpenTutorial();
  GParticleDepot* sparks = Globals()->GetInterfaceParticles();
  const char* const file = "800x600/PARTICLES/ptclfx_49.prt";
  GParticleEffect* rune = sparks->GetCache().Load(file);
  ASSERT_NE(rune, nullptr);
  // The effect as its file gives it, read afresh beside the shared one.
  GParticleEffectCache fresh;
  fresh.SetResources(sparks->GetCache().GetResources());
  fresh.allowClipType = sparks->GetCache().allowClipType;
  const GParticleEffect* asLoaded = fresh.Load(file);
  ASSERT_NE(asLoaded, nullptr);
  ASSERT_TRUE(asLoaded->animation) << "the sign has a picture";
  bool signShown = false, sceneOver = false;
  size_t mostInUse = 0;
  ASSERT_TRUE(Watch([&] {
    GBaseScene* scene = tutorial_->GetScene(3);
    if (tutorial_->GetCurrentScene() == 3) {
      mostInUse = std::max(mostInUse, sparks->GetInUseCount());
      signShown = signShown || scene->GetStep() == 16;
    }
    sceneOver = signShown && tutorial_->GetCurrentScene() != 3;
    return sceneOver;
  }));
  EXPECT_EQ(Describe(*rune), Describe(*asLoaded));
  EXPECT_LT(mostInUse, static_cast<size_t>(GParticleDepot::kPoolSize / 4));
}

}  // namespace
