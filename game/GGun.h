#pragma once
// The launcher: the two cubes the player shoots, a new cube after each shot,
// the swap of the two, and the cubes flying back from the board.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/GBoard.h"

class GCube;
class GCubeGenerator;
class GGrid;
class GObjectFactory;

// A cube flying back from the board to the launcher.
struct GFlight {
  GCube* cube = nullptr;
  float startX = 0, startY = 0;
  float targetX = 0, targetY = 0;
  float deltaX = 0, deltaY = 0;
  float speed = 20.0f;
};

// What the launcher asks of its visual.
class GGunVisual {
 public:
  virtual ~GGunVisual() = default;
  // 1 on success. The visual reads the queue and the flights as they change.
  virtual int Init(std::vector<GCube*>* queue, std::vector<GFlight>* flights) = 0;
  virtual void SetState(int state) = 0;
  // Places the queued cubes again.
  virtual void Refresh() = 0;
  virtual bool AllowsSecondCube() const = 0;
  // The front cube is lifted when it hovers over the board.
  virtual bool LiftsFront() const = 0;
  // Where returning cubes fly to.
  virtual void GetReturnPoint(float& x, float& y) const = 0;
};

// What the launcher asks of the rules engine that owns it.
class GGunOwner {
 public:
  virtual ~GGunOwner() = default;
  virtual GGrid* GetGrid() = 0;
  virtual GObjectFactory* GetFactory() = 0;
  // Every target cell of the colour flashes.
  virtual void HighlightTargets(int32_t colour) = 0;
  virtual void BroadcastGunRecharged(GCube* wasFront, GCube* nowFront) = 0;
};

enum GGunState : int32_t {
  kGunAppear = 0,
  kGunReady = 1,
  kGunRecharge = 2,
  kGunSwap = 3,
  kGunShotDone = 5,
  kGunHint = 7,
  kGunDisabled = 8,
};

constexpr size_t kMaxFlights = 46;
// The first two cubes may be balls whatever the board holds.
constexpr int32_t kStartTargetCount = 1000;

class GGun {
 public:
  GGun() = default;
  GGun(const GGun&) = delete;
  GGun& operator=(const GGun&) = delete;
  // Deletes the visual and every cube still queued or flying.
  ~GGun();

  // Takes the visual. 0 when anything is missing or the visual fails.
  int Init(GGunOwner* owner, GCubeGenerator* generator, GGunVisual* visual);
  void SetState(int32_t state);
  int32_t GetState() const { return state_; }
  void Update();
  // The front cube leaves the queue; none when empty.
  GCube* TakeCube();
  void ReturnCube(GCube* cube);
  const GCubeDescriptor* GetCubeDescriptor(int index) const;
  // 1 when the cube flies back; with the sky full it is deleted and 0 returned.
  int AddFlyingCube(GCube* cube);
  void SetColours(uint32_t mask);

  const std::vector<GCube*>& Queue() const { return queue_; }
  const std::vector<GFlight>& Flights() const { return flights_; }
  GGunVisual* GetVisual() const { return visual_; }
  GCube* GetNewestCube() const { return newest_; }

 private:
  GCube* MakeCube(int32_t targetCount);
  static void SetQueuedOffset(GCube* cube);
  void LiftFront();
  void EnterReady(int32_t previous);

  std::vector<GCube*> queue_;
  std::vector<GFlight> flights_;
  int32_t state_ = kGunReady;
  GGunVisual* visual_ = nullptr;
  GGunOwner* owner_ = nullptr;
  GCubeGenerator* generator_ = nullptr;
  GCube* newest_ = nullptr;
};
