/*
 * Keeps the game board as a row-major vector of slots, each owning an optional cell and an
 * optional cube, and runs one shot from launch to burning. Shoot puts a cube on a way cell and
 * calls MoveCube, which works out a push chain with the rule object and moves it one cell. Update
 * advances cells and cubes each frame and then the state machine: MoveStep keeps pushing the lead
 * cube, then arrival, glass, burn wait, repaint and group search follow in that order. SetState
 * runs each state's entry action, so one call can pass through several states. Group search fills
 * burn_ with batches closed by null entries, and bombs_ with bombs for ExplodeBombs, while the
 * listener hears each event.
 */
#include "game/GGrid.h"

#include <algorithm>

#include "app/Alert.h"
#include "game/GBoardTwins.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GLevelRecord.h"
#include "game/GRandomState.h"
#include "game/GRule.h"
#include "platform/Platform.h"

namespace {

// Compares pointers only, with a linear scan.
template <typename T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Keeps a list free of duplicates, at the cost of a linear scan per insert.
template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (!Contains(list, item)) list.push_back(item);
}

// The erase-remove idiom drops every copy of the pointer, not just the first.
template <typename T>
void RemoveAll(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Both kinds end a path: CanPath accepts them as a stop and MoveStep queues a cube standing on one
// to burn.
bool IsBlackOrHole(const GCell* cell) { return cell->GetKind() == kCellBlack || cell->GetKind() == kCellHole; }

// True when the way is set against travel, e.g. a cube moving right onto a way that points left.
bool PointsBack(const GCell* cell, int32_t direction) {
  return cell->GetDirection() == OppositeDirection(direction);
}

// Group search and burn collateral visit neighbours in this order, which sets the order cubes join
// a group.
constexpr int32_t kDirections[] = {kDirUp, kDirRight, kDirDown, kDirLeft};

}  // namespace

// Seeded from the clock; SeedRandom replaces it when ComputeColours must repeat its picks.
GGrid::GGrid() : random_(platform::TickCountMs()) {}

GGrid::~GGrid() { Clear(); }

// The check runs before Clear, so a rejected record leaves the old board intact. Slots start empty
// and cells are added later with SetCell. The size_t cast makes the product wide: 65535 by 65535
// would not fit in int.
int GGrid::Init(const GLevelRecord* record, GRule* rule, GGridListener* listener) {
  if (!record || record->width == 0 || record->height == 0) return 0;
  Clear();
  width_ = record->width;
  height_ = record->height;
  rule_ = rule;
  listener_ = listener;
  slots_.assign(static_cast<size_t>(width_) * height_, Slot{});
  countdown_ = 0;
  return 1;
}

// Frame counts: RepaintStep loads repaintBefore_ and repaintAfter_ into countdown_, and each
// Update lowers it by one.
void GGrid::SetDelays(int32_t repaintBefore, int32_t repaintAfter, int32_t beforeSphericalMove) {
  repaintBefore_ = repaintBefore;
  repaintAfter_ = repaintAfter;
  beforeSphericalMove_ = beforeSphericalMove;
}

// Row-major: with width 5, column 2 row 3 is slot 17.
GCell* GGrid::CellAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return nullptr;
  return CellAt(row * width_ + column);
}

// Returns null for any bad index, so the -1 from IndexOf flows through CellOf and CubeIn as null.
GCell* GGrid::CellAt(int index) const {
  if (index < 0 || index >= GetSlotCount()) return nullptr;
  return slots_[index].cell;
}

GCube* GGrid::CubeAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return nullptr;
  return CubeAt(row * width_ + column);
}

GCube* GGrid::CubeAt(int index) const {
  if (index < 0 || index >= GetSlotCount()) return nullptr;
  return slots_[index].cube;
}

// A linear scan by pointer, so every lookup by cell or cube costs a pass over the board.
int GGrid::IndexOf(const GCell* cell) const {
  if (!cell) return -1;
  for (int i = 0; i < GetSlotCount(); ++i)
    if (slots_[i].cell == cell) return i;
  return -1;
}

int GGrid::IndexOf(const GCube* cube) const {
  if (!cube) return -1;
  for (int i = 0; i < GetSlotCount(); ++i)
    if (slots_[i].cube == cube) return i;
  return -1;
}

GCell* GGrid::CellOf(const GCube* cube) const { return CellAt(IndexOf(cube)); }

GCube* GGrid::CubeIn(const GCell* cell) const { return CubeAt(IndexOf(cell)); }

// Up and down rely on the final range check for the top and bottom rows. Left and right test the
// column so a move never wraps into the next row: with width 4, slot 7 going right gives 8, and 8
// % 4 == 0 returns -1. The width check prevents a modulo by zero.
int GGrid::NeighbourIndex(int index, int32_t direction) const {
  const int count = GetSlotCount();
  if (index < 0 || index >= count || width_ == 0) return -1;
  int n = -1;
  switch (direction) {
    case kDirUp: n = index - width_; break;
    case kDirDown: n = index + width_; break;
    case kDirRight: n = (index + 1) % width_ == 0 ? -1 : index + 1; break;
    case kDirLeft: n = index % width_ == 0 ? -1 : index - 1; break;
    default: return -1;
  }
  return n >= 0 && n < count ? n : -1;
}

GCell* GGrid::Neighbour(const GCell* cell, int32_t direction) const {
  return CellAt(NeighbourIndex(IndexOf(cell), direction));
}

GCube* GGrid::CubeNeighbour(const GCube* cube, int32_t direction) const {
  return CubeAt(NeighbourIndex(IndexOf(cube), direction));
}

// The grid owns the cell: a bad index deletes it at once, and a different cell already in the slot
// is deleted. The slot's cube is left alone.
void GGrid::SetCell(int index, GCell* cell) {
  if (index < 0 || index >= GetSlotCount()) {
    delete cell;
    return;
  }
  if (slots_[index].cell != cell) delete slots_[index].cell;
  slots_[index].cell = cell;
}

// A cell not on the board gives index -1, which the index overload rejects.
int GGrid::PutCube(GCube* cube, GCell* cell) { return cell ? PutCube(cube, IndexOf(cell)) : 0; }

int GGrid::PutCube(GCube* cube, int column, int row) {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
  return PutCube(cube, row * width_ + column);
}

// A slot without a cell may still take a cube; only a present cell is flagged occupied.
int GGrid::PutCube(GCube* cube, int index) {
  if (!cube || index < 0 || index >= GetSlotCount() || slots_[index].cube) return 0;
  slots_[index].cube = cube;
  if (slots_[index].cell) slots_[index].cell->SetOccupied(1);
  return 1;
}

// The cube is not deleted, and a found index guarantees the cell is non-null.
void GGrid::RemoveCubeFrom(GCell* cell) {
  int index = IndexOf(cell);
  if (index < 0) return;
  slots_[index].cube = nullptr;
  cell->SetOccupied(0);
}

void GGrid::RemoveCube(GCube* cube) {
  int index = IndexOf(cube);
  if (index < 0) return;
  slots_[index].cube = nullptr;
  if (slots_[index].cell) slots_[index].cell->SetOccupied(0);
}

// Resets only per-shot bookkeeping; burn_, bombs_ and targets_ survive.
void GGrid::ClearTurnLists() {
  moving_.clear();
  moved_.clear();
  blockers_.clear();
  passedWays_.clear();
  lead_ = nullptr;
}

// Walks ahead without moving anything: way cells steer, and each cube met becomes the one the rule
// tests for the next entry. It succeeds at a black or hole cell, a way set against travel, or an
// empty plain cell. It fails when the rule refuses entry.
bool GGrid::CanPath(GCell* cell, GCube* cube, int32_t direction) const {
  if (direction == kDirNone || !cell || !cube || !rule_) return false;
  // The 100-step cap ends a walk around a closed loop of ways, which then counts as no path.
  for (int step = 0; step < 100; ++step) {
    if (cell->GetKind() == kCellWay) {
      if (PointsBack(cell, direction)) return true;
      direction = cell->GetDirection();
    }
    if (IsBlackOrHole(cell)) return true;
    GCell* next = Neighbour(cell, direction);
    GCube* nextCube = CubeIn(next);
    if (!rule_->CanEnter(cube, nextCube, cell, next)) return false;
    if (nextCube) {
      cube = nextCube;
    } else if (next->GetKind() != kCellWay) {
      return true;
    }
    cell = next;
  }
  return false;
}

// Builds the chain from the pushed cube to the first empty cell. Each link stops on a way set
// against travel, a refused entry, or an entered way with no onward path. The chain moves only if
// it fits MaxCubesInChain. moved_ holds this step's chain, and moving_ grows over the whole turn.
int GGrid::MoveCube(GCube* cube) {
  GCell* cell = CellOf(cube);
  if (!cell || !rule_) return 0;
  lead_ = nullptr;
  moved_.clear();
  // A cube standing on a way follows the way, not its own facing.
  int32_t direction = cell->GetKind() == kCellWay ? cell->GetDirection() : cube->GetDirection();

  const int32_t maxChain = rule_->MaxCubesInChain();
  // One link beyond the limit lets the loop find an over-long chain. With a maximum of 2, three
  // occupied cells leave moved_ at 3 and the check below refuses. A negative maximum gives no
  // links, and an empty moved_ still exceeds it, so nothing moves. The 64-bit type keeps INT32_MAX
  // + 1 from overflowing.
  const int64_t links = maxChain < 0 ? 0 : static_cast<int64_t>(maxChain) + 1;
  bool failed = false;
  GCube* current = cube;
  GCell* currentCell = cell;
  GCube* pusher = nullptr;
  for (int64_t link = 0; link < links; ++link) {
    if (currentCell->GetKind() == kCellWay) {
      // Only a pushed cube can block here; the first cube took the way's own direction, so its way
      // never points back.
      if (PointsBack(currentCell, direction)) {
        // A cube resting on a way that points against the push holds fast:
        // the chain cannot move into its cell.
        if (pusher) {
          AddOnce(blockers_, current);
          if (listener_) listener_->OnCubeBlocked(pusher, current);
          failed = true;
        }
        break;
      }
      direction = currentCell->GetDirection();
    }
    GCell* next = Neighbour(currentCell, direction);
    GCube* nextCube = CubeIn(next);
    if (!rule_->CanEnter(current, nextCube, currentCell, next)) {
      if (nextCube) {
        AddOnce(blockers_, nextCube);
        if (listener_) listener_->OnCubeBlocked(current, nextCube);
      }
      failed = true;
      break;
    }
    // Entering a way that runs onward is allowed only if CanPath finds where it ends; otherwise
    // the whole push fails.
    if (next->GetKind() == kCellWay && !PointsBack(next, direction) && !CanPath(next, current, direction)) {
      failed = true;
      break;
    }
    // The move loop below reads each cube's direction to find its target cell.
    current->SetDirection(direction);
    AddOnce(moving_, current);
    // moved_ runs from the pushing cube to the far end.
    moved_.push_back(current);
    if (!nextCube) break;
    // A bonus cube never pushes: it stops where it is.
    if (cube->GetKind() == kCubeBonus) {
      // The state change runs ArrivalStep at once, which clears moved_.
      SetState(kGridArrival);
      return 1;
    }
    pusher = current;
    current = nextCube;
    currentCell = next;
  }

  // On refusal nothing moves and lead_ is dropped.
  if (failed || static_cast<int64_t>(moved_.size()) > maxChain) {
    moved_.clear();
    lead_ = nullptr;
    return 0;
  }

  // Far end first, so every cube moves into a cell already vacated.
  for (size_t i = moved_.size(); i-- > 0;) {
    GCube* mover = moved_[i];
    if (!mover) {
      ShowAlert("MoveCube: Cube not found?!");
      return 0;
    }
    GCell* from = CellOf(mover);
    if (!from) {
      ShowAlert("MoveCube: Cell not found?!");
      return 0;
    }
    GCell* to = Neighbour(from, mover->GetDirection());
    if (!to) {
      ShowAlert("MoveCube: Top cube cannot moving!");
      return 0;
    }
    // A cube landing on a way takes the way's direction unless the way opposes it.
    if (to->GetKind() == kCellWay && !PointsBack(to, mover->GetDirection())) mover->SetDirection(to->GetDirection());
    // The listener is told before the slot changes, so CellOf still gives the old cell.
    if (listener_) listener_->OnCubeStep(mover, to);
    // The target slot is free because the cube ahead of this one moved first. The cube is placed
    // before the old slot is emptied.
    if (!PutCube(mover, to)) {
      ShowAlert("MoveCube: Cannot put cube in cell! Early shoot!!!!!!");
      return 0;
    }
    RemoveCubeFrom(from);
    mover->MoveTo(to);
  }

  // lead_ is the cube MoveStep pushes again on the next step; a lone cube leads only if the rule
  // lets it continue.
  if (moved_.size() == 1) {
    if (rule_->CanContinue(moved_[0], CellOf(moved_[0]))) lead_ = moved_[0];
  } else if (moved_.size() > 1) {
    // The first cube, counted from the pusher, that now rides a way in the way's own direction.
    int wayLead = -1;
    for (size_t i = 0; i < moved_.size(); ++i) {
      GCell* at = CellOf(moved_[i]);
      if (at && at->GetKind() == kCellWay && at->GetDirection() == moved_[i]->GetDirection()) {
        wayLead = static_cast<int>(i);
        break;
      }
    }
    int rollLead = -1;
    // Only the far-end cube with a cell is checked; the loop always stops after it.
    for (size_t i = moved_.size(); i-- > 0;) {
      GCell* at = CellOf(moved_[i]);
      if (!at) continue;
      if (moved_[i]->GetKind() == kCubeSpherical && rule_->CanContinue(moved_[i], at)) rollLead = static_cast<int>(i);
      break;
    }
    // If both exist the one nearer the pusher wins: wayLead 0 and rollLead 2 pick 0.
    int chosen = wayLead < 0 ? rollLead : (rollLead < 0 ? wayLead : std::min(wayLead, rollLead));
    if (chosen >= 0) lead_ = moved_[chosen];
  }
  // Set directly, with no entry action; Update then calls MoveStep.
  state_ = kGridMove;
  return 1;
}

// Accepted only while waiting for a shot with no chain in progress, onto a way cell. Marking the
// entry way means a cube that later runs back onto it counts as returned in MoveStep.
int GGrid::Shoot(GCube* cube, GCell* cell) {
  if (state_ != kGridWaitShot || !cube || !cell || cell->GetKind() != kCellWay || !moved_.empty()) return 0;
  if (!PutCube(cube, cell)) return 0;
  cube->SetDirection(cell->GetDirection());
  ClearTurnLists();
  lead_ = cube;
  if (MoveCube(cube)) {
    if (cube->GetTwin()) cube->GetTwin()->PlayShot();
    cell->SetMark(1);
    return 1;
  }
  // A bonus cube that could not move still counts as a shot and goes straight to the move state.
  if (cube->GetKind() == kCubeBonus) {
    if (cube->GetTwin()) cube->GetTwin()->PlayShot();
    AddOnce(moving_, cube);
    state_ = kGridMove;
    return 1;
  }
  // Any other refusal undoes the placement; the cube stays with the caller.
  RemoveCubeFrom(cell);
  ClearTurnLists();
  if (listener_) listener_->OnTurnReset();
  return 0;
}

// Tries a path with a local probe cube of the launcher's kind and colour. The probe must leave the
// slot before the function returns, since it is destroyed at scope end. A bonus launcher skips the
// test.
bool GGrid::CanShootInto(GCell* cell, GCube* cubeInCell, const GCube* launcherCube) {
  if (!cell || cell->GetKind() != kCellWay || cubeInCell || CubeIn(cell) || !launcherCube) return false;
  if (launcherCube->GetKind() == kCubeBonus) return true;
  GCube probe;
  GCubeDescriptor descriptor;
  descriptor.kind = launcherCube->GetKind();
  descriptor.colour = static_cast<uint8_t>(launcherCube->GetColour());
  probe.Init(descriptor, nullptr, nullptr, nullptr);
  probe.SetState(kCubeIdle);
  if (!PutCube(&probe, cell)) return false;
  bool answer = CanPath(cell, &probe, cell->GetDirection());
  RemoveCubeFrom(cell);
  return answer;
}

// Idle means nothing moving, burning, targeted or waiting to explode.
bool GGrid::IsIdle() const { return moving_.empty() && burn_.empty() && targets_.empty() && bombs_.empty(); }

int GGrid::CountTargets() const {
  int count = 0;
  for (const Slot& slot : slots_)
    if (slot.cell && slot.cell->GetKind() == kCellTarget) ++count;
  return count;
}

// handled keeps GroupSearch from pulling the cube into a group, since that search resets visited
// but not handled.
void GGrid::QueueToBurn(GCube* cube) {
  AddOnce(burn_, cube);
  if (listener_) listener_->OnCubeFallen(cube);
  cube->visited = 1;
  cube->handled = 1;
}

void GGrid::DropFromMoving(GCube* cube) { RemoveAll(moving_, cube); }

// Runs each frame in the move state. It waits for any moving cube's animation and then for
// countdown_. After that it checks the cell under every moving cube, and goes on to push the lead
// cube again.
void GGrid::MoveStep() {
  for (GCube* cube : moving_)
    if (cube->GetState() == kCubeMoving) return;
  if (countdown_ > 0) {
    --countdown_;
    return;
  }
  bool anyLeft = false;
  for (size_t i = moving_.size(); i-- > 0;) {
    // A removal can leave i past the end, and that index is skipped.
    if (i >= moving_.size()) continue;
    GCube* cube = moving_[i];
    GCell* cell = CellOf(cube);
    if (!cell) continue;
    switch (cell->GetKind()) {
      case kCellWay: {
        bool back = PointsBack(cell, cube->GetDirection());
        if (!back && !cell->GetMark()) {
          // The second pass over the same way cell means the cube runs in a loop.
          if (!Contains(passedWays_, cell)) {
            passedWays_.push_back(cell);
          } else {
            cell->SetMark(1);
          }
        }
        // A cube back on a way set against it, or on a marked (looping) way, leaves the move.
        // killReturned_ chooses between burning it and handing it to the listener, after which
        // lead_ and moved_ no longer refer to it.
        if (back || cell->GetMark()) {
          anyLeft = true;
          if (killReturned_) {
            QueueToBurn(cube);
            DropFromMoving(cube);
          } else {
            RemoveCube(cube);
            DropFromMoving(cube);
            RemoveAll(moved_, cube);
            if (lead_ == cube) lead_ = nullptr;
            if (listener_) listener_->OnCubeLost(cube);
          }
        }
        break;
      }
      // A bonus cube on a target ends the move at once and reports the target as hit.
      case kCellTarget:
        if (cube->GetKind() == kCubeBonus) {
          if (listener_) listener_->OnEmptyCellHit(cell);
          SetState(kGridArrival);
          return;
        }
        break;
      // Reported on every step a moving cube stands on the cell; movement goes on.
      case kCellBonus:
        if (listener_) listener_->OnBonusCell(cell);
        break;
      case kCellBlack:
      case kCellHole:
        anyLeft = true;
        QueueToBurn(cube);
        DropFromMoving(cube);
        break;
      default: break;
    }
  }
  // Any cube leaving ends movement for the whole turn.
  if (anyLeft) {
    lead_ = nullptr;
    SetState(kGridArrival);
    return;
  }
  // Cubes that moved earlier but are not in this push get their rest callback.
  if (lead_ && MoveCube(lead_)) {
    for (GCube* cube : moving_) {
      if (Contains(moved_, cube)) continue;
      if (cube->TakeArrival(1) && listener_) listener_->OnCubeRest(cube, CellOf(cube));
    }
  } else {
    lead_ = nullptr;
    SetState(kGridArrival);
  }
}

// Entered with countdown_ at 0. For each moving cube it reports rest, drops off the board a cube
// the rule says falls off, turns sticky cubes glued and sets cubes idle. Erasing at i is harmless
// while walking backwards. visited skips the fall check for cubes already queued to burn.
void GGrid::ArrivalStep() {
  if (countdown_ > 0) {
    --countdown_;
    return;
  }
  moved_.clear();
  for (size_t i = moving_.size(); i-- > 0;) {
    GCube* cube = moving_[i];
    GCell* cell = CellOf(cube);
    if (cube->TakeArrival(1) && listener_) listener_->OnCubeRest(cube, cell);
    if (cube->GetState() == kCubeIdle || !cell) continue;
    GCell* next = Neighbour(cell, cube->GetDirection());
    if (!cube->visited && rule_ && rule_->FallsOff(cube, CubeIn(next), cell, next)) {
      RemoveCube(cube);
      moving_.erase(moving_.begin() + static_cast<std::ptrdiff_t>(i));
      if (listener_) listener_->OnCubeLost(cube);
      continue;
    }
    if (cube->GetKind() == kCubeSticky) cube->SetKind(kCubeGlued);
    if (cube->TakeArrival(1) && listener_) listener_->OnCubeRest(cube, cell);
    cube->SetState(kCubeIdle);
  }
  // The glass state runs GlassCheck at once.
  SetState(kGridGlass);
}

// Glass cubes that blocked a chain this shot are queued to burn, without the OnCubeFallen
// callback.
void GGrid::GlassCheck() {
  for (GCube* cube : blockers_) {
    if (cube->GetKind() != kCubeGlass) continue;
    AddOnce(burn_, cube);
    cube->visited = 1;
    cube->handled = 1;
  }
  // With nothing to burn, the turn goes straight to repainting; otherwise Update keeps calling
  // BurnWait.
  if (burn_.empty()) SetState(kGridRepaint);
}

// The grid waits while burn_ holds entries. It moves on once burn_ is empty or starts with a null
// batch separator, which it then discards.
void GGrid::BurnWait() {
  if (countdown_ > 0) --countdown_;
  if (listener_) listener_->OnBurnStep();
  if (!burn_.empty() && burn_.front() == nullptr) burn_.clear();
  if (burn_.empty()) SetState(kGridRepaint);
}

// A moving repainter looks at the cube in front. The first sight of a repaintable cube arms
// repaintPending_ and waits repaintBefore_ frames. The next pass repaints both cubes, plays the
// sound and waits repaintAfter_ frames. A same-colour generic cube in front, or a non-repaintable
// one, just turns the repainter generic.
void GGrid::RepaintStep() {
  if (countdown_ > 0) {
    --countdown_;
    return;
  }
  bool waiting = false;
  for (size_t i = moving_.size(); i-- > 0;) {
    GCube* cube = moving_[i];
    if (cube->GetState() == kCubeRepainting) {
      waiting = true;
      continue;
    }
    if (cube->GetKind() != kCubeRepainter) continue;
    GCell* frontCell = Neighbour(CellOf(cube), cube->GetDirection());
    GCube* front = CubeIn(frontCell);
    const bool repaintable = GRule::IsRepaintable(front);
    if (repaintPending_) {
      countdown_ = repaintAfter_;
      repaintPending_ = 0;
      if (repaintable) {
        front->Repaint(cube->GetColour());
        if (sound_) sound_(kSoundRepaint);
        cube->Repaint(cube->GetColour());
      } else {
        cube->SetKind(kCubeGeneric);
      }
    } else if (repaintable) {
      if (front->GetKind() == kCubeGeneric && front->GetColour() == cube->GetColour()) {
        cube->SetKind(kCubeGeneric);
      } else {
        countdown_ = repaintBefore_;
        repaintPending_ = 1;
        waiting = true;
      }
    } else if (frontCell) {
      cube->SetKind(kCubeGeneric);
    }
  }
  // A repaint finishes with the animation: group colours are read only after it.
  for (const Slot& slot : slots_)
    if (slot.cube && slot.cube->GetState() == kCubeRepainting) waiting = true;
  // Any repainting cube on the board holds back group search, not only moving ones.
  if (!waiting && countdown_ <= 0) SetState(kGridGroups);
}

// Covers the eight cells around the centre, never the centre itself.
void GGrid::Explode(GCell* cell, int radius, std::vector<GCube*>& list, bool bonus) {
  if (radius != 1) {
    ShowAlert("Not released: Explode Radius more then 1");
    return;
  }
  if (!cell) return;
  GCell* left = Neighbour(cell, kDirLeft);
  GCell* right = Neighbour(cell, kDirRight);
  GCell* up = Neighbour(cell, kDirUp);
  GCell* down = Neighbour(cell, kDirDown);
  std::vector<GCell*> covered;
  auto cover = [&covered](GCell* c) {
    if (c) AddOnce(covered, c);
  };
  if (left) {
    cover(left);
    cover(Neighbour(left, kDirUp));
    cover(Neighbour(left, kDirDown));
  }
  if (right) {
    cover(right);
    cover(Neighbour(right, kDirUp));
    cover(Neighbour(right, kDirDown));
  }
  for (GCell* vertical : {up, down}) {
    if (!vertical) continue;
    cover(vertical);
    // The diagonal is reached through the vertical neighbour when the side slot exists but has no
    // cell.
    if (!left) cover(Neighbour(vertical, kDirLeft));
    if (!right) cover(Neighbour(vertical, kDirRight));
  }
  // Caught cubes are flagged to go along. Bombs are not added to the list; they wait in nextBombs_
  // for the next ExplodeBombs round unless already queued. Empty cells are reported only for a
  // bonus blast.
  for (GCell* target : covered) {
    GCube* cube = CubeIn(target);
    if (cube) {
      if (!Contains(list, cube)) {
        cube->visited = 1;
        cube->takeAlong = 1;
        if (cube->GetKind() != kCubeBomb) {
          list.push_back(cube);
        } else {
          cube->handled = 1;
          if (!Contains(bombs_, cube)) AddOnce(nextBombs_, cube);
        }
      }
      if (rule_ && rule_->RepaintsTarget(cube, target)) target->SetColour(cube->GetColour());
    } else if (bonus && listener_) {
      listener_->OnEmptyCellHit(target);
    }
  }
}

// Handles one generation of bombs: each one not yet burning is burnt with its 3x3 block. Bombs
// caught in those blasts become the next bombs_. Newly caught cubes join burn_ as one batch closed
// by null.
void GGrid::ExplodeBombs() {
  std::vector<GCube*> covered;
  for (GCube* bomb : bombs_) {
    if (Contains(burn_, bomb)) continue;
    bomb->visited = 1;
    bomb->takeAlong = 1;
    burn_.push_back(bomb);
    Explode(CellOf(bomb), 1, covered, false);
    bomb->handled = 1;
  }
  bool added = false;
  for (GCube* cube : covered) {
    if (Contains(burn_, cube)) continue;
    cube->visited = 1;
    cube->takeAlong = 1;
    burn_.push_back(cube);
    added = true;
  }
  if (added) burn_.push_back(nullptr);
  bombs_ = nextBombs_;
  nextBombs_.clear();
}

// Entry action of the group state. It fills burn_ with same-colour groups grown from cubes that
// moved this turn, then adds what those groups drag along.
void GGrid::GroupSearch() {
  // Closes any batch already in burn_ before new groups start.
  if (!burn_.empty()) burn_.push_back(nullptr);
  targets_.clear();
  bombs_.clear();
  nextBombs_.clear();
  for (Slot& slot : slots_) {
    // Clears way marks, both loop marks and the shot's entry mark, for the next turn.
    if (slot.cell) slot.cell->SetMark(0);
    if (slot.cube) slot.cube->visited = 0;
  }

  const int32_t minCubes = rule_ ? rule_->MinCubesToExplode() : 0;
  for (GCube* start : std::vector<GCube*>(moving_)) {
    const int32_t kind = start->GetKind();
    const bool isBomb = kind == kCubeBomb;
    const bool isBonus = kind == kCubeBonus;
    if (!GRule::IsColourable(start) && !isBomb && !isBonus) continue;
    std::vector<GCube*> group{start};
    start->visited = 1;
    if (isBomb || isBonus) start->takeAlong = 1;
    // Breadth-first: the group grows while it is being read by index.
    for (size_t next = 0; next < group.size(); ++next) {
      GCube* member = group[next];
      for (int32_t direction : kDirections) {
        GCube* neighbour = CubeNeighbour(member, direction);
        if (!neighbour || neighbour->visited || neighbour->handled) continue;
        if (member == start && isBonus && direction == start->GetDirection()) {
          // A bonus cube always takes the cube it runs into.
          neighbour->visited = 1;
          neighbour->takeAlong = 1;
          group.push_back(neighbour);
          continue;
        }
        int32_t colourLink = 0;
        // Only colour links grow a group here; links with no colour are taken in the collateral
        // pass below.
        if (GRule::Connects(member, neighbour, colourLink) && colourLink) {
          neighbour->visited = 1;
          group.push_back(neighbour);
        }
      }
    }
    // With a minimum of 3, a pair of same-colour cubes is skipped; a bonus cube's group always
    // burns.
    if (static_cast<int32_t>(group.size()) < minCubes && !isBonus) continue;
    // Fixed here so cubes added by Explode are not exploded again in this pass.
    const size_t members = group.size();
    for (size_t i = 0; i < members; ++i) {
      GCube* member = group[i];
      if (member->GetKind() == kCubeBomb) {
        Explode(CellOf(member), 1, group, false);
        start->handled = 1;
      } else if (member->GetKind() == kCubeBonus) {
        Explode(CellOf(member), 1, group, true);
      }
    }
    bool appended = false;
    for (GCube* member : group) {
      // A cube already in burn_ is not added twice; null closes each group's batch.
      if (Contains(burn_, member)) continue;
      burn_.push_back(member);
      appended = true;
    }
    if (appended) burn_.push_back(nullptr);
  }

  // Bombs, wood and immovable stones next to what burns go with it.
  std::vector<GCube*> collateral;
  // Only entries present now are scanned, so collateral cubes do not drag in their own neighbours,
  // and handled entries are skipped.
  const size_t entries = burn_.size();
  for (size_t i = 0; i < entries; ++i) {
    GCube* entry = burn_[i];
    if (!entry || entry->handled) continue;
    for (int32_t direction : kDirections) {
      GCube* neighbour = CubeNeighbour(entry, direction);
      if (!neighbour || neighbour->visited) continue;
      int32_t colourLink = 0;
      if (GRule::Connects(entry, neighbour, colourLink) && !colourLink) {
        neighbour->visited = 1;
        neighbour->takeAlong = 1;
        collateral.push_back(neighbour);
      }
    }
  }
  bool collateralBomb = false;
  while (!collateral.empty()) {
    GCube* cube = collateral.back();
    collateral.pop_back();
    if (cube->GetKind() == kCubeBomb) {
      bombs_.push_back(cube);
      collateralBomb = true;
    } else if (!Contains(burn_, cube)) {
      burn_.push_back(cube);
    }
  }
  // A bomb already burning is not exploded again.
  bombs_.erase(std::remove_if(bombs_.begin(), bombs_.end(), [this](GCube* b) { return Contains(burn_, b); }),
               bombs_.end());
  // With a collateral bomb pending the batch stays open, so ExplodeBombs' additions join it.
  if (!collateralBomb) burn_.push_back(nullptr);
  moving_.clear();
  passedWays_.clear();
}

// Builds a bitmask, bit c for colour c, of colours on target cells and colourable cubes. A restart
// clears the histories and then randomly adds absent colours until colourCount is reached. With
// colours 0 and 2 present (0b101) and colourCount 3, one absent colour is drawn, giving for
// example 0b111.
uint32_t GGrid::ComputeColours(int32_t colourCount, bool restart) {
  if (restart) {
    std::fill(std::begin(chosen_), std::end(chosen_), 0);
    std::fill(std::begin(seenCubes_), std::end(seenCubes_), 0);
    std::fill(std::begin(seenTargets_), std::end(seenTargets_), 0);
  }
  uint32_t present = 0;
  for (const Slot& slot : slots_) {
    if (slot.cell && (slot.cell->GetKind() == kCellTarget || slot.cell->GetBaseKind() == kCellTarget)) {
      int32_t colour = slot.cell->GetColour();
      if (colour < kColourCount) {
        seenTargets_[colour] = 1;
        present |= 1u << colour;
      }
    }
    if (slot.cube && GRule::IsColourable(slot.cube)) {
      int32_t colour = slot.cube->GetColour();
      if (colour < kColourCount) {
        seenCubes_[colour] = 1;
        present |= 1u << colour;
      }
    }
  }
  const bool canDrop = rule_ && rule_->CanDropColour();
  if (!restart) {
    uint32_t mask = present;
    for (int c = 0; c < kColourCount; ++c) {
      if (!chosen_[c]) continue;
      if (!(present & (1u << c))) {
        mask |= 1u << c;
      } else if (canDrop) {
        // With dropping allowed, a chosen colour that is back on the board stops being chosen,
        // while a chosen colour missing from the board stays in the mask.
        chosen_[c] = 0;
      }
    }
    // Without dropping, later calls return the mask from the last restart.
    return canDrop ? mask : colourMask_;
  }

  int absent[kColourCount];
  int absentCount = 0;
  int presentCount = 0;
  for (int c = 0; c < kColourCount; ++c) {
    if (present & (1u << c)) {
      ++presentCount;
    } else {
      absent[absentCount++] = c;
    }
  }
  if (colourCount > presentCount) {
    int need = colourCount - presentCount;
    if (colourCount < kColourCount) {
      int remaining = absentCount;
      while (need-- > 0 && remaining > 0) {
        // The drawn slot is refilled with the last unused colour, so no colour is chosen twice.
        int r = GRandomStep(random_) % remaining;
        chosen_[absent[r]] = 1;
        absent[r] = absent[--remaining];
      }
    } else {
      for (int i = 0; i < absentCount; ++i) chosen_[absent[i]] = 1;
    }
  }
  uint32_t result = present;
  for (int c = 0; c < kColourCount; ++c) {
    if (chosen_[c]) result |= 1u << c;
    // Without dropping, every colour in play is marked chosen as well.
    if (!canDrop && (present & (1u << c))) chosen_[c] = 1;
  }
  colourMask_ = result;
  return result;
}

bool GGrid::AllCellsAppeared() const {
  for (const Slot& slot : slots_)
    if (slot.cell && slot.cell->IsPlayable() && slot.cell->GetState() == kCellAppearing) return false;
  return true;
}

// Stores the state and runs its entry action. A turn with nothing to burn or repaint can pass from
// arrival through glass and repaint to group search inside one call.
void GGrid::SetState(int32_t state) {
  state_ = state;
  switch (state) {
    case kGridAppear:
      for (Slot& slot : slots_)
        if (slot.cell) slot.cell->SetState(kCellAppearing);
      break;
    case kGridActivate:
      for (Slot& slot : slots_)
        if (slot.cell && slot.cell->GetKind() != slot.cell->GetBaseKind()) slot.cell->Activate();
      break;
    case kGridCubesAppear:
      for (Slot& slot : slots_)
        if (slot.cube) slot.cube->SetState(kCubeAppearing);
      break;
    case kGridReady:
      // Ready never stays: it becomes waiting for a shot and the listener is told.
      state_ = kGridWaitShot;
      if (listener_) listener_->OnReady();
      break;
    case kGridDisappear:
      for (Slot& slot : slots_) {
        if (slot.cell) slot.cell->SetState(kCellDisappearing);
        if (slot.cube) slot.cube->SetState(kCubeDisappearing);
      }
      break;
    case kGridGone:
      for (Slot& slot : slots_) {
        if (slot.cell) slot.cell->SetState(kCellGone);
        if (slot.cube) slot.cube->SetState(kCubeGone);
      }
      break;
    case kGridTurnReset:
      if (listener_) listener_->OnTurnReset();
      ClearTurnLists();
      break;
    case kGridGroups: GroupSearch(); break;
    case kGridArrival:
      // Clears leftover delays so the step runs now.
      countdown_ = 0;
      repaintPending_ = 0;
      ArrivalStep();
      break;
    case kGridRepaint:
      countdown_ = 0;
      repaintPending_ = 0;
      RepaintStep();
      break;
    case kGridGlass: GlassCheck(); break;
    default: break;
  }
}

// Cubes and cells update first, so the checks below see this frame's animation states. States not
// listed wait for an outside SetState.
void GGrid::Update() {
  for (Slot& slot : slots_) {
    if (slot.cube) slot.cube->Update();
    if (slot.cell) slot.cell->Update();
  }
  switch (state_) {
    case kGridAppear:
      if (AllCellsAppeared()) SetState(kGridShowLabel);
      break;
    case kGridActivate:
      if (AllCellsAppeared()) SetState(kGridCubesAppear);
      break;
    case kGridCubesAppear: {
      bool settled = true;
      for (const Slot& slot : slots_)
        if (slot.cube && slot.cube->GetState() != kCubeIdle && slot.cube->GetState() != kCubeBurnt) settled = false;
      if (settled) SetState(kGridReady);
      break;
    }
    case kGridDisappear: {
      bool idle = true;
      for (const Slot& slot : slots_)
        if (slot.cell && slot.cell->GetState() != kCellIdle) idle = false;
      if (idle) SetState(kGridGone);
      break;
    }
    case kGridMove: MoveStep(); break;
    case kGridArrival: ArrivalStep(); break;
    case kGridRepaint: RepaintStep(); break;
    case kGridGlass: BurnWait(); break;
    default: break;
  }
}

// The grid owns every cell and cube in its slots; pointers held only in the lists are dropped
// without deletion. The slot count stays the same.
void GGrid::Clear() {
  for (Slot& slot : slots_) {
    delete slot.cube;
    delete slot.cell;
    slot = Slot{};
  }
  burn_.clear();
  targets_.clear();
  bombs_.clear();
  nextBombs_.clear();
  ClearTurnLists();
}
