#pragma once
// The visual layer of the board: places the visuals of the cells and cubes on
// the 40-pixel grid, owns the pools of drawable clips that they and the
// launcher visual borrow, hit-tests the board and highlights the hovered cell.
// Every clip is made up front and reused through busy flags, so nothing is
// created or destroyed while a level plays.
#include <cstdint>
#include <memory>

#include "engine/OClip.h"

class GCell;
class GGrid;
class GObjectFactory;
class GRClip;
class OEngine;
class OGraphicsResources;
class GVGun;

class GVisualSpace {
 public:
  static constexpr int kLayerSlots = 450;
  static constexpr int kPlainLayers = 4;
  static constexpr int kPlainSlots = kLayerSlots * kPlainLayers;
  static constexpr int kRotatingLayerSlots = 55;
  static constexpr int kRotatingSlots = 112;
  // Board cell size in pixels.
  static constexpr int kCellSize = 40;

  GVisualSpace();
  virtual ~GVisualSpace();
  GVisualSpace(const GVisualSpace&) = delete;
  GVisualSpace& operator=(const GVisualSpace&) = delete;

  // Gives the rotating clips the bitmap store they draw from. 1.
  int Init(OGraphicsResources* store);
  // Adds every clip to the engine, once.
  void AttachClips(OEngine* engine);
  void RemoveClips();
  bool IsAttached() const { return engine_ != nullptr; }

  // The object factory makes cells and cubes with their visuals.
  void PrepareFactory(GObjectFactory& factory);

  // Places every cell's and cube's visual on the board; 1.
  int Build(GGrid* grid);
  // 0 when no board was built; else forgets the board and frees every clip.
  int Reset();
  // Advances the launcher visual.
  void Update();
  // Top left of the board on screen.
  void GetOrigin(int& x, int& y) const;

  // The first cell (in index order) whose visual contains the point; none.
  GCell* HitTest(int x, int y) const;
  // Highlights the cell when it accepts a shot; every other highlight goes.
  void Hover(GCell* cell);

  // Plain clip pools, layers 0 to 3: cells, cube shadows, cubes, target glows.
  OClip* TakeClip(int layer);
  void FreeClip(OClip* clip, int layer);
  // Rotating clip pools, layers 4 (shadows) and 5 (cubes) of the launcher.
  GRClip* TakeRotatingClip(int layer);
  void FreeRotatingClip(GRClip* clip, int layer);
  int CountBusy(int layer) const;

  // Pixels per frame of a sliding cube (the level's setting).
  void SetCubeMoveSpeed(int32_t speed) { cubeMoveSpeed_ = speed > 0 ? speed : 1; }
  int32_t GetCubeMoveSpeed() const { return cubeMoveSpeed_; }

  void SetGunVisual(GVGun* gun) { gun_ = gun; }
  GVGun* GetGunVisual() const { return gun_; }
  GGrid* GetGrid() const { return grid_; }
  OGraphicsResources* GetStore() const { return store_; }
  OClip* GetPlainSlot(int index) { return index >= 0 && index < kPlainSlots ? &clips_[index] : nullptr; }

 private:
  static void ResetClip(OClip& clip);

  std::unique_ptr<GRClip> rotating_[kRotatingSlots];
  uint8_t rotatingBusy_[kRotatingSlots] = {};
  OClip clips_[kPlainSlots];
  uint8_t busy_[kPlainSlots] = {};
  GGrid* grid_ = nullptr;
  GVGun* gun_ = nullptr;
  OEngine* engine_ = nullptr;
  OGraphicsResources* store_ = nullptr;
  int32_t cubeMoveSpeed_ = 10;
  int originX_ = 0;
  int originY_ = 0;
};
