#pragma once
// One cube on the board or in the launcher: its kind and colour, its moves,
// repaints and burning, and the marks the grid's searches leave on it.
#include <cstdint>

#include "game/GBoard.h"

class GCell;
class GCubeTwin;
class GParticleDepot;
class GVisualSpace;

class GCubeListener {
 public:
  virtual ~GCubeListener() = default;
  // The twin's current animation has finished.
  virtual void OnAnimationFinished() = 0;
};

enum GCubeState : int32_t {
  kCubeAppearing = 0,
  kCubeIdle = 1,
  kCubeMoving = 2,
  kCubeStopped = 3,
  kCubeRepainting = 4,
  kCubeBurning = 5,
  kCubeDisappearing = 6,
  kCubeBurnt = 8,
  kCubeGone = 10,
};

constexpr int32_t kNoPendingColour = 255;

class GCube : public GCubeListener {
 public:
  GCube() = default;
  GCube(const GCube&) = delete;
  GCube& operator=(const GCube&) = delete;
  // Destroys the twin.
  ~GCube() override;

  // Takes the twin (or none). 1 on success: with a twin, the twin's answer.
  int Init(const GCubeDescriptor& descriptor, GParticleDepot* depot, GCubeTwin* twin, GVisualSpace* space);
  void SetState(int32_t state);
  void Update();
  void OnAnimationFinished() override;
  void MoveTo(GCell* cell);
  void Repaint(int32_t colour);
  void Burn();
  void SetKind(int32_t kind);
  void SetColour(int32_t colour);
  void SetDescriptor(const GCubeDescriptor& descriptor);
  // Reports a finished move once: 1 when the cube was moving and flag is set.
  int TakeArrival(int32_t flag);

  int32_t GetKind() const { return descriptor_.kind; }
  int32_t GetColour() const { return descriptor_.colour; }
  const GCubeDescriptor& GetDescriptor() const { return descriptor_; }
  int32_t GetState() const { return state_; }
  int32_t GetDirection() const { return direction_; }
  void SetDirection(int32_t direction) { direction_ = direction; }
  int32_t GetPendingColour() const { return pendingColour_; }
  int32_t IsMoving() const { return moving_; }
  int32_t IsArrived() const { return arrived_; }
  GCubeTwin* GetTwin() const { return twin_; }

  // Marks of the grid's group and explosion searches.
  int32_t visited = 0;
  int32_t takeAlong = 0;
  int32_t handled = 0;
  // Keeps the cube from burning a target cell.
  int32_t noBurn = 0;

 private:
  int32_t arrived_ = 0;
  int32_t moving_ = 0;
  int32_t state_ = kCubeIdle;
  GCubeDescriptor descriptor_;
  GCubeTwin* twin_ = nullptr;
  int32_t direction_ = kDirNone;
  int32_t pendingColour_ = kNoPendingColour;
};
