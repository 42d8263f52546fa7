/*
 * Fake twins record what the board models ask of them. The cell and cube twins count appear, burn,
 * rebuild and shot calls, and keep every visual state, glow and slide target in call order. Each
 * bumps a counter the test supplies when it is destroyed, which shows that the model deleted it.
 * Init returns initResult, which is 1 unless a test changes it. The gun visual and QuietScene give
 * fixed answers: a second cube is allowed, the return point is fixed, MakeGunVisual gives a new
 * FakeGunVisual on each call, and every face-effect query reports empty, done and at its end.
 */
#pragma once
// Twins that record what the board models ask of them, and a scene that
// shows nothing and has every face effect over at once.
#include <vector>

#include "game/GBoardTwins.h"
#include "game/GGun.h"
#include "game/GLogicalSpace.h"

struct FakeCellTwin : GCellTwin {
  int initResult = 1;
  // GetGlow reports this value, and SetGlow overwrites it and also appends to glows. A test can
  // therefore set the glow the cell will read and still see the history.
  int glow = 0;
  int refreshes = 0;
  int appears = 0;
  int disappears = 0;
  std::vector<int> states;
  std::vector<int> glows;
  // It is null by default. When set, the destructor increments the int it points to, so that int
  // must outlive the twin.
  int* destroyed = nullptr;
  ~FakeCellTwin() override {
    if (destroyed) ++*destroyed;
  }
  int Init(const GCellRecord&, GParticleDepot*, GCell*, GVisualSpace*) override { return initResult; }
  void Update() override {}
  void SetVisualState(int s) override { states.push_back(s); }
  void Appear() override { ++appears; }
  void Disappear() override { ++disappears; }
  void Refresh() override { ++refreshes; }
  int GetGlow() const override { return glow; }
  void SetGlow(int g) override {
    glow = g;
    glows.push_back(g);
  }
  void StartBurn() override {}
  // The centre has fractions so that tests can see how the cell rounds its position.
  void GetCenter(float& x, float& y) const override {
    x = 12.75f;
    y = 30.25f;
  }
};

struct FakeCubeTwin : GCubeTwin {
  int initResult = 1;
  int rebuilds = 0;
  int burns = 0;
  int shots = 0;
  std::vector<int> states;
  // Holds the cell twin passed to each MoveTo, in call order.
  std::vector<GCellTwin*> slides;
  int* destroyed = nullptr;
  ~FakeCubeTwin() override {
    if (destroyed) ++*destroyed;
  }
  int Init(const GCubeDescriptor&, GParticleDepot*, GVisualSpace*, GCube*) override { return initResult; }
  void Update() override {}
  void SetVisualState(int s) override { states.push_back(s); }
  void Rebuild() override { ++rebuilds; }
  void MoveTo(GCellTwin* cell) override { slides.push_back(cell); }
  void StartBurn() override { ++burns; }
  void PlayShot() override { ++shots; }
  void SetShadowOffset(int dx, int dy) override {
    shadowX = dx;
    shadowY = dy;
  }
  void GetPos(float& px, float& py) const override {
    px = x;
    py = y;
  }
  // SetPos stores the point that GetPos reads back and counts each call in placed.
  void SetPos(float px, float py) override {
    x = px;
    y = py;
    ++placed;
  }
  int shadowX = 0, shadowY = 0;
  float x = 0, y = 0;
  int placed = 0;
};

// The second and lift fields set what AllowsSecondCube and LiftsFront report, and states keeps
// each SetState in order.
struct FakeGunVisual : GGunVisual {
  bool second = true;
  bool lift = false;
  int refreshes = 0;
  std::vector<int> states;
  int Init(std::vector<GCube*>*, std::vector<GFlight>*) override { return 1; }
  void SetState(int s) override { states.push_back(s); }
  void Refresh() override { ++refreshes; }
  bool AllowsSecondCube() const override { return second; }
  bool LiftsFront() const override { return lift; }
  void GetReturnPoint(float& x, float& y) const override {
    x = 700;
    y = 500;
  }
};

struct QuietScene : GGameScene {
  void PrepareFactory(GObjectFactory&) override {}
  void SetCubeMoveSpeed(int32_t) override {}
  GGunVisual* MakeGunVisual() override { return new FakeGunVisual(); }
  bool IsGunOverBoard() const override { return true; }
  void PlayEffect(int, GCell*) override {}
  void ShowScorePopup(int32_t, float, float, float, float, int) override {}
  void SetFaceMood(int) override {}
  int GetFaceMood() const override { return 0; }
  void ShowPharaohFace(int) override {}
  void HidePharaohFace() override {}
  void FinishPharaohFace() override {}
  void StopFaceEffect() override {}
  // All three face queries answer true, so any wait on the face effect ends at once.
  bool IsFaceEffectEmpty() const override { return true; }
  bool IsFaceEffectDone() const override { return true; }
  bool IsFaceAtEnd() const override { return true; }
  bool IsGameContinuing() const override { return true; }
  void WarnTime(int) override {}
  void BlinkBudget(int) override {}
  void SetTimedBudget(int32_t) override {}
  void ShowMessage(const WString&, int32_t) override {}
  void SetTargets(int32_t) override {}
  void SetLives(int32_t) override {}
};
