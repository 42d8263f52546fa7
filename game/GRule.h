#pragma once
// The one place where the level's movement, grouping, burning and end-of-level
// rules are decided, switched by the options of the current level.
#include <cstdint>
#include <functional>

class GCell;
class GCube;
struct GLevelRecord;

class GRule {
 public:
  // Whether the current player has already been shown the object of a cube kind.
  using KindShownQuery = std::function<bool(int32_t kind)>;

  GRule() = default;
  virtual ~GRule() = default;

  void SetRecord(const GLevelRecord* record) { record_ = record; }
  const GLevelRecord* GetRecord() const { return record_; }
  // Without a query no kind counts as shown.
  void SetKindShownQuery(KindShownQuery query) { kindShown_ = std::move(query); }

  // Movement.
  bool CanEnter(const GCube* cube, const GCube* nextCube, const GCell* cell, const GCell* nextCell) const;
  bool FallsOff(const GCube* cube, const GCube* nextCube, const GCell* cell, const GCell* nextCell) const;
  bool CanContinue(const GCube* cube, const GCell* cell) const;
  int32_t MaxCubesInChain() const;
  int32_t MinCubesToExplode() const;

  // Groups and explosions.
  static bool IsColourable(const GCube* cube);
  // Whether b links to a; colourLink tells a same-colour link from one that
  // only takes b along with the group.
  static bool Connects(const GCube* a, const GCube* b, int32_t& colourLink);
  static int32_t ExplosionRadius(const GCube* cube);
  static bool BurnsTarget(const GCube* cube, const GCell* cell);
  bool RepaintsTarget(const GCube* cube, const GCell* cell) const;
  static bool IsRepaintable(const GCube* cube);
  static bool CountsForBonus(const GCube* cube);

  // Supply.
  bool CanDropColour() const;
  bool IsKindAvailable(int32_t kind) const;

  // End of level.
  bool LevelComplete(int32_t targetsLeft, int32_t colourCubesLeft, int32_t otherCubesLeft) const;
  bool LevelFailed(bool fieldFull, bool noMovesLeft) const;

 private:
  const GLevelRecord* record_ = nullptr;
  KindShownQuery kindShown_;
};
