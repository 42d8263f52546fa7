#pragma once
// Twins that record what the board models ask of them.
#include <vector>

#include "game/GBoardTwins.h"
#include "game/GGun.h"

struct FakeCellTwin : GCellTwin {
  int initResult = 1;
  int glow = 0;
  int refreshes = 0;
  int appears = 0;
  int disappears = 0;
  std::vector<int> states;
  std::vector<int> glows;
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
  void SetPos(float px, float py) override {
    x = px;
    y = py;
    ++placed;
  }
  int shadowX = 0, shadowY = 0;
  float x = 0, y = 0;
  int placed = 0;
};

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
