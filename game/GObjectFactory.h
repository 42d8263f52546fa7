#pragma once
// Makes the board's cells and cubes together with their visual twins.
#include <cstdint>
#include <functional>

#include "game/GBoard.h"

class GCell;
class GCellTwin;
class GCube;
class GCubeGenerator;
class GCubeTwin;
class GGun;
class GGunOwner;
class GGunVisual;
class GParticleDepot;
class GVisualSpace;

class GObjectFactory {
 public:
  // The visual layer supplies the twins; without makers objects have none.
  using CellTwinMaker = std::function<GCellTwin*()>;
  using CubeTwinMaker = std::function<GCubeTwin*()>;

  GObjectFactory() = default;
  virtual ~GObjectFactory() = default;

  int SetVisualSpace(GVisualSpace* space) {
    space_ = space;
    return 1;
  }
  // The game's particle depot and the random state the cells share with it.
  void SetParticleDepot(GParticleDepot* depot, uint32_t* randomState) {
    depot_ = depot;
    depotRandom_ = randomState;
  }
  void SetTwinMakers(CellTwinMaker cellMaker, CubeTwinMaker cubeMaker) {
    cellMaker_ = std::move(cellMaker);
    cubeMaker_ = std::move(cubeMaker);
  }

  // None when the object or its twin fails to initialise.
  GCell* CreateCell(const GCellRecord& record) const;
  GCube* CreateCube(const GCubeDescriptor& descriptor) const;
  // The launcher with its visual, which it owns from here; none (and the
  // visual gone) when either fails to initialise.
  GGun* CreateGun(GGunOwner* owner, GCubeGenerator* generator, GGunVisual* visual) const;

 private:
  GParticleDepot* depot_ = nullptr;
  GVisualSpace* space_ = nullptr;
  uint32_t* depotRandom_ = nullptr;
  CellTwinMaker cellMaker_;
  CubeTwinMaker cubeMaker_;
};
