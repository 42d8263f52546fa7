#pragma once
// What the board's model objects ask of the visual twins that draw them. The
// twins play the numbered states the models name and report the end of each
// animation back through the model's listener operation.
#include "game/GBoard.h"

class GCell;
class GCube;
class GParticleDepot;
class GVisualSpace;

class GCellTwin {
 public:
  virtual ~GCellTwin() = default;
  // 1 on success.
  virtual int Init(const GCellRecord& record, GParticleDepot* depot, GCell* cell, GVisualSpace* space) = 0;
  virtual void Update() = 0;
  virtual void SetVisualState(int state) = 0;
  virtual void Appear() = 0;
  virtual void Disappear() = 0;
  // Rebuilds the picture from the cell's kind, colour and direction.
  virtual void Refresh() = 0;
  // The glow of a target cell: occupied, empty and its flash phases.
  virtual int GetGlow() const = 0;
  virtual void SetGlow(int glow) = 0;
  virtual void StartBurn() = 0;
  // Screen position of the cell's centre.
  virtual void GetCenter(float& x, float& y) const = 0;
};

class GCubeTwin {
 public:
  virtual ~GCubeTwin() = default;
  // 1 on success.
  virtual int Init(const GCubeDescriptor& descriptor, GParticleDepot* depot, GVisualSpace* space, GCube* cube) = 0;
  virtual void Update() = 0;
  virtual void SetVisualState(int state) = 0;
  // Rebuilds the picture from the cube's kind and colour.
  virtual void Rebuild() = 0;
  // Starts the slide toward the twin of the cell the cube now stands on.
  virtual void MoveTo(GCellTwin* cell) = 0;
  virtual void StartBurn() = 0;
  virtual void PlayShot() = 0;
  // Where the cube's shadow falls, in pixels from the cube.
  virtual void SetShadowOffset(int dx, int dy) = 0;
  // Screen position in pixels.
  virtual void GetPos(float& x, float& y) const = 0;
  virtual void SetPos(float x, float y) = 0;
};
