/*
 * Runs one level. BuildBoard creates cells and cubes from the level record, wires the grid, rule
 * and generator to it, makes the launcher and collects the session's listeners. Update is called
 * once per frame: it ticks the time warnings, the grid and the launcher, then moves the state
 * machine in StateStep and the grid's opening label in BoardStartUp. SetState runs each state's
 * entry actions, and StateStep decides when to leave a state. A shot goes from ShootToCell to the
 * grid; once the grid reports groups, BurnPass burns them over several frames, end of turn lights
 * bonus fires, and CheckTurn picks won, failed or the next shot.
 */
#include "game/GLogicalSpace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/Alert.h"
#include "game/GBoardTwins.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGameListener.h"
#include "game/GLevelRecord.h"
#include "game/GRandomState.h"
#include "game/GVisualSpace.h"
#include "platform/Platform.h"

namespace {

constexpr int kEffectBurn = 3;
constexpr int kEffectBonusBurn = 48;
constexpr int kEffectHighlight = 52;
constexpr int kSoundGlassBreak = 26;
constexpr int kMusicGameOver = 2;
constexpr uint32_t kFailedDelayMs = 1500;

// Points shown for a turn, and a fire's life, add up without overflowing: they stop at the ends of 32 bits.
int32_t Saturated32(int64_t points) {
  // The template argument widens both bounds to int64_t; for example, 250 points times 10,000,000
  // target cells yields INT32_MAX instead of a negative wrapped value.
  return static_cast<int32_t>(std::clamp<int64_t>(points, INT32_MIN, INT32_MAX));
}

// BurnPass and OnBurnStep remove and delete only cubes that pass this test; a cube still in
// kCubeBurning is left for a later frame.
bool Finished(const GCube* cube) { return cube->GetState() == kCubeBurnt || cube->GetState() == kCubeGone; }

}  // namespace

// Seeding from the tick count makes fire lifetimes differ between runs; SeedRandom replaces the
// seed.
GLogicalSpace::GLogicalSpace() : random_(platform::TickCountMs()) {}

// Because the destructor goes through Reset, every listener still receives OnGameEnd before it is
// deleted.
GLogicalSpace::~GLogicalSpace() { Reset(); }

template <typename F>
void GLogicalSpace::Broadcast(F&& call, size_t from) {
  for (size_t i = from; i < listeners_.size(); ++i) call(listeners_[i]);
}

// Without a session the mode reads as 0, the normal mode.
int32_t GLogicalSpace::Mode() const { return session_ ? session_->GetGameMode() : 0; }

// Returns 1 only when everything was created. On a 0 return, scene, session and record stay
// assigned, and cells or cubes already placed remain in the grid until Reset.
int GLogicalSpace::BuildBoard(GGameScene* scene, const GLevelRecord* record, GGameSession* session) {
  scene_ = scene;
  session_ = session;
  if (scene_) scene_->PrepareFactory(factory_);
  record_ = record;
  // The record must hold exactly width × height cells; the product is taken in size_t so large
  // maps do not overflow int.
  if (!record_ || record_->cells.size() != static_cast<size_t>(record_->width) * record_->height) return 0;
  // The grid receives the rule and this engine as its listener before any cell is placed.
  if (!grid_.Init(record_, &rule_, this)) return 0;

  grid_.SetDelays(record_->DelayRepaintBefore, record_->DelayRepaintAfter, record_->DelayBeforeSphericalMove);
  grid_.SetKillReturned(record_->KillReturned);
  // The hook captures this, so it must not be called after the engine is gone; without a session,
  // sounds are dropped.
  grid_.SetSoundHook([this](int event) {
    if (session_) session_->PlaySound(event);
  });
  SetBurnDelays(record_->DelayGroupRemove, record_->DelayRunenRemove, record_->DelayBeforeExplode);
  rule_.SetRecord(record_);
  if (session_) {
    rule_.SetKindShownQuery([this](int32_t kind) { return session_->IsKindShown(kind); });
  }
  generator_.SetRule(&rule_, record_);
  combo_ = 0;

  const int width = record_->width;
  for (int row = 0; row < record_->height; ++row) {
    int16_t number = 0;
    // Columns are walked right to left, so storage index and column number run in opposite
    // directions: with width 4, index row*4+3 gets column number 0 and index row*4+0 gets 3.
    for (int column = width - 1; column >= 0; --column) {
      const int index = row * width + column;
      GCell* cell = factory_.CreateCell(record_->cells[index]);
      if (!cell) {
        ShowAlert("Cannot create cell!");
        return 0;
      }
      cell->SetColumnRow(number++, static_cast<int16_t>(row));
      grid_.SetCell(index, cell);
    }
  }
  if (scene_) scene_->SetCubeMoveSpeed(record_->CubeMoveSpeed);

  // The descriptor is copied by value, so changing its kind below leaves the record untouched.
  for (GCubeDescriptor descriptor : record_->cubes) {
    // Sticky cubes of the map are stuck from the start.
    if (descriptor.kind == kCubeSticky) descriptor.kind = kCubeGlued;
    GCube* cube = factory_.CreateCube(descriptor);
    if (!cube) {
      ShowAlert("Cannot create cube!");
      return 0;
    }
    // Only a cube the grid refuses is deleted here; placed cubes are deleted later by BurnPass or
    // OnBurnStep after RemoveCube.
    if (!grid_.PutCube(cube, descriptor.column, descriptor.row)) delete cube;
  }
  // Colours are computed once every map cube is placed; entering kGameLevelStart computes them
  // again with the flag false.
  generator_.SetColours(grid_.ComputeColours(record_->ColorCount, true));

  // Deleting any previous launcher lets BuildBoard run again; the visual is only made when there
  // is a scene.
  delete gun_;
  gun_ = factory_.CreateGun(this, &generator_, scene_ ? scene_->MakeGunVisual() : nullptr);
  if (!gun_) return 0;

  if (session_) {
    // Null listeners are dropped. The ones kept are deleted by Reset, and their order counts:
    // index 0 receives the extra burn-start OnCubeExploded call in BurnPass.
    for (GGameListener* listener : session_->CreateListeners())
      if (listener) listeners_.push_back(listener);
  }
  Broadcast([](GGameListener* l) { l->OnGameStart(); });
  return 1;
}

void GLogicalSpace::Reset() {
  for (GGameListener* listener : listeners_) {
    listener->OnGameEnd();
    delete listener;
  }
  listeners_.clear();
  delete gun_;
  gun_ = nullptr;
  // The pending bonus cells point into the grid, so they are cleared together with it.
  grid_.Clear();
  burning_.clear();
  pendingBonus_.clear();
}

void GLogicalSpace::SetClockRunning(int32_t flag) {
  // Repeating the current value does nothing, so the launcher is disabled only when the clock
  // actually changes to stopped.
  if (flag == clockRunning_) return;
  clockRunning_ = flag;
  if (!flag && gun_) gun_->SetState(kGunDisabled);
}

void GLogicalSpace::StartDelay(uint32_t ms) {
  delayMs_ = ms;
  delayStart_ = platform::TickCountMs();
}

// Unsigned subtraction survives a tick-count wraparound: a start of 0xFFFFFFF0 and a current tick
// of 0x10 give 0x20 elapsed.
bool GLogicalSpace::DelayExpired() const { return platform::TickCountMs() - delayStart_ >= delayMs_; }

void GLogicalSpace::SetBurnDelays(int32_t groupRemove, int32_t runenRemove, int32_t beforeExplode) {
  delayGroupRemove_ = groupRemove;
  delayRunenRemove_ = runenRemove;
  delayBeforeExplode_ = beforeExplode;
}

void GLogicalSpace::BroadcastGameMode(int32_t mode) {
  Broadcast([mode](GGameListener* l) { l->OnGameMode(mode); });
}

void GLogicalSpace::HighlightTargets(int32_t colour) {
  // Occupied target cells of the colour glow with 8 and empty ones with 6; each gets the highlight
  // effect even when it has no twin.
  for (int i = grid_.GetSlotCount() - 1; i >= 0; --i) {
    GCell* cell = grid_.CellAt(i);
    if (!cell || cell->GetKind() != kCellTarget || cell->GetColour() != colour) continue;
    if (cell->GetTwin()) cell->GetTwin()->SetGlow(cell->IsOccupied() ? 8 : 6);
    if (scene_) scene_->PlayEffect(kEffectHighlight, cell);
  }
}

void GLogicalSpace::AddScore(int32_t points) {
  if (session_) session_->AddScore(points);
}

void GLogicalSpace::BroadcastGunRecharged(GCube* wasFront, GCube* nowFront) {
  Broadcast([=](GGameListener* l) { l->OnGunRecharged(wasFront, nowFront, 1); });
}

void GLogicalSpace::BroadcastCubeArrived(GCube* cube) {
  Broadcast([=](GGameListener* l) { l->OnCubeArrived(cube, 1); });
}

void GLogicalSpace::Hurry() {
  // Only the won and failed states wait on StartDelay; a zero delay makes DelayExpired true on the
  // next StateStep.
  if (state_ == kGameWon || state_ == kGameFailed) StartDelay(0);
  if ((state_ == kGameWon || state_ == kGameWonLeaving || state_ == kGameFailed || state_ == kGameLifeLost) &&
      scene_) {
    scene_->StopFaceEffect();
    scene_->FinishPharaohFace();
  }
}

void GLogicalSpace::ShootToCell(GCell* cell) {
  // A shot needs an idle grid, a cell and a ready launcher that yields a cube. Otherwise, except
  // when TakeCube gives nothing, listeners get OnShot with nulls and 0.
  if (grid_.IsIdle() && cell && gun_ && gun_->GetState() == kGunReady) {
    GCube* cube = gun_->TakeCube();
    if (!cube) return;
    if (grid_.Shoot(cube, cell)) {
      SetState(kGameShotInFlight);
      gun_->SetState(kGunRecharge);
      Broadcast([=](GGameListener* l) { l->OnShot(cell, cube, 1); });
    } else {
      Broadcast([=](GGameListener* l) { l->OnShot(cell, cube, 0); });
      // A rejected shot puts the cube back in the launcher, and kGameWaitShot sets the launcher
      // ready again.
      gun_->ReturnCube(cube);
      SetState(kGameWaitShot);
    }
    return;
  }
  Broadcast([](GGameListener* l) { l->OnShot(nullptr, nullptr, 0); });
}

void GLogicalSpace::TimeWarnings() {
  if (!session_) return;
  const int32_t mode = Mode();
  if (mode == 0) {
    // warnCounter_ starts at warnEvery_, so the first frame under the threshold warns at once;
    // after that, with 50, a warning comes every 50 Update calls.
    if (session_->RemainingLevelTimeMs() < warnThresholdMs_) {
      if (++warnCounter_ >= warnEvery_) {
        warnCounter_ = 0;
        if (scene_) scene_->WarnTime(1);
        Broadcast([](GGameListener* l) { l->OnTimeWarning(); });
      }
    } else if (scene_) {
      scene_->WarnTime(0);
    }
  } else if (mode == 2) {
    // Blinking and warnings run on separate counters; both start above their limits, so the first
    // frame under the threshold does both. Blinking then repeats every 10 frames and warnings
    // every 61, because the warning test is > rather than >=.
    const int32_t remaining = session_->RemainingTimedGameMs();
    if (remaining < timedThresholdMs_) {
      if (++blinkCounter_ >= blinkEvery_) {
        blinkCounter_ = 0;
        // The flag is 1 while at least 2000 ms remain and 0 below that.
        if (scene_) scene_->BlinkBudget(remaining >= 2000 ? 1 : 0);
      }
      if (++timedWarnCounter_ > timedWarnEvery_) {
        timedWarnCounter_ = 0;
        Broadcast([](GGameListener* l) { l->OnTimeWarning(); });
      }
    } else if (scene_) {
      scene_->BlinkBudget(0);
    }
  }
}

void GLogicalSpace::Update() {
  // The grid and the launcher move before StateStep, so the state machine sees the grid state of
  // this same frame.
  TimeWarnings();
  grid_.Update();
  if (gun_) gun_->Update();
  const int32_t running = clockRunning_;
  Broadcast([running](GGameListener* l) { l->OnTick(running); });
  StateStep();
  BoardStartUp();
}

void GLogicalSpace::StateStep() {
  const bool timed = Mode() == 2;
  switch (state_) {
    case kGameLevelStart:
      // Level start ends once the grid leaves its appear phase. sadMood_ is cleared here, so a
      // later lost life shows mood 2 unless CheckTurn failed a rule.
      if (grid_.GetState() != kGridAppear) {
        sadMood_ = 0;
        if (timed && scene_ && session_) scene_->SetTimedBudget(session_->RemainingTimedGameMs() / 1000);
        if (gun_) gun_->SetState(kGunAppear);
        SetState(kGameWaitShot);
      }
      break;
    case kGameWaitShot:
      // Time is only checked while waiting for a shot, so a shot in flight or a burn always
      // finishes first; the timed game's budget is checked before the level clock.
      if (timed && session_ && session_->IsTimedGameUp()) {
        SetState(kGameFailed);
      } else if (session_ && session_->IsLevelTimeUp()) {
        SetState(kGameFailed);
      }
      break;
    case kGameShotInFlight:
      // The grid's group state means the shot has settled and the burn list is filled.
      if (grid_.GetState() == kGridGroups) SetState(kGameBurning);
      break;
    case kGameBurning: BurnPass(); break;
    case kGameWon:
      if (DelayExpired()) SetState(kGameWonLeaving);
      break;
    case kGameWonLeaving:
      if (!scene_ || scene_->IsFaceEffectEmpty()) SetState(kGameCompleted);
      break;
    case 12: SetState(kGameCompleted); break;
    case 13:
      SetState(kGameCompleted);
      [[fallthrough]];
    case kGameFailed:
      // Once the failed delay is over, a finished timed game zeroes the lives and ends the game.
      // Otherwise a remaining life leads to kGameLifeLost and none to kGameOver. Without a session
      // the game is always over.
      if (DelayExpired()) {
        if (timed && session_ && session_->IsTimedGameUp()) {
          session_->SetLives(0);
          SetState(kGameOver);
        } else if (session_ && session_->GetLives() > 0) {
          SetState(kGameLifeLost);
        } else {
          SetState(kGameOver);
        }
      }
      break;
    case kGameLifeLost:
      if (!scene_ || scene_->IsFaceEffectEmpty()) SetState(kGameFaceLeaves);
      break;
    case kGameFaceLeaves: {
      const bool livesLeft = session_ && session_->GetLives() > 0;
      // With lives left, the exit waits for the scene to report that play continues; with none, it
      // waits for the face effect to finish. A missing scene passes at once.
      if (livesLeft ? (!scene_ || scene_->IsGameContinuing()) : (!scene_ || scene_->IsFaceEffectDone()))
        SetState(kGameEnded);
      break;
    }
    case kGameOver:
      if (!scene_ || scene_->IsFaceAtEnd()) SetState(kGameFaceLeaves);
      break;
    default: break;
  }
}

void GLogicalSpace::BoardStartUp() {
  // Two-step handshake with the grid: the label state shows the level message once and moves to
  // label done; the next frame moves to activate and sends the target count. Level index 0 shows
  // as "Level 1"; the fixed text is used when the dictionary has no entry.
  if (grid_.GetState() == kGridShowLabel) {
    if (scene_) {
      WString label = session_ ? session_->Translate("lblLevelNum") : WString();
      if (label.IsEmpty()) label = "Level ";
      char number[16];
      std::snprintf(number, sizeof number, "%ld", static_cast<long>((record_ ? record_->levelIndex : 0) + 1));
      label += number;
      scene_->ShowMessage(label, 30);
    }
    grid_.SetState(kGridLabelDone);
  } else if (grid_.GetState() == kGridLabelDone) {
    grid_.SetState(kGridActivate);
    if (scene_) scene_->SetTargets(grid_.CountTargets());
  }
}

void GLogicalSpace::SetState(int32_t state) {
  // The state is stored before its entry actions run. Several actions call SetState again, so
  // state_ may have moved on by the return: kGameSwap ends in kGameWaitShot, kGameRestart in
  // kGameLevelStart, and kGameEndOfTurn in whatever CheckTurn picks.
  state_ = state;
  switch (state) {
    case kGameLevelStart:
      clockRunning_ = 0;
      grid_.SetState(kGridAppear);
      if (record_) generator_.SetColours(grid_.ComputeColours(record_->ColorCount, false));
      if (scene_) scene_->WarnTime(0);
      {
        const int16_t level = record_ ? record_->levelIndex : 0;
        Broadcast([level](GGameListener* l) { l->OnLevelStart(level, 1); });
      }
      break;
    case kGameWaitShot:
      if (gun_) gun_->SetState(kGunReady);
      break;
    case kGameHint:
      if (gun_) gun_->SetState(kGunHint);
      break;
    case kGameSwap:
      // The launcher swaps only while the pointer is over the board and it is not already
      // swapping.
      if (gun_ && gun_->GetState() != kGunSwap && scene_ && scene_->IsGunOverBoard()) gun_->SetState(kGunSwap);
      SetState(kGameWaitShot);
      break;
    case kGameBurning:
      // A burn starts with an empty burning list and lastRemoved_ 0, and bonus cells are chosen
      // from the burn list before any cube is removed.
      burning_.clear();
      lastRemoved_ = 0;
      CollectBonusInformation();
      break;
    case kGameEndOfTurn: {
      for (GCell* cell : pendingBonus_) {
        // Each pending cell that is not yet a bonus cell gets a fire of FireBaseLifeTime plus
        // GRandomInRange over 0 to FireDeviationLifeTime, and one OnBonusAppear per fire.
        if (cell->GetKind() == kCellBonus) continue;
        // Long fires saturate rather than wrap round to one already out.
        const int64_t life = static_cast<int64_t>(record_ ? record_->FireBaseLifeTime : 0) +
                             GRandomInRange(random_, 0, record_ ? record_->FireDeviationLifeTime : 0);
        cell->StartFire(Saturated32(life));
        Broadcast([](GGameListener* l) { l->OnBonusAppear(); });
      }
      pendingBonus_.clear();
      // The mask is recomputed from the board after the burn; generator and launcher are updated
      // only when it changed.
      const uint32_t mask = grid_.ComputeColours(record_ ? record_->ColorCount : 0, false);
      if (mask != generator_.GetColours()) {
        generator_.SetColours(mask);
        if (gun_) gun_->SetColours(mask);
      }
      CheckTurn();
      break;
    }
    case kGameWon:
      SetClockRunning(0);
      if (gun_) gun_->SetState(kGunShotDone);
      // A negative DelayAfterComplete becomes 0 before the cast to unsigned, so it cannot turn
      // into a huge wait.
      StartDelay(record_ ? static_cast<uint32_t>(std::max(0, record_->DelayAfterComplete)) : 0);
      if (session_ && record_) session_->RecordLevelWon(record_->levelIndex);
      break;
    case kGameWonLeaving:
      if (scene_) scene_->ShowPharaohFace(0);
      grid_.SetState(kGridDisappear);
      Broadcast([](GGameListener* l) { l->OnLevelWon(1); });
      break;
    case kGameFailed:
      // Only normal mode costs a life, and lives never drop below 0.
      if (Mode() == 0 && session_) {
        session_->SetLives(std::max(0, session_->GetLives() - 1));
        if (scene_) scene_->SetLives(session_->GetLives());
      }
      SetClockRunning(0);
      if (gun_) gun_->SetState(kGunShotDone);
      StartDelay(kFailedDelayMs);
      break;
    case kGameLifeLost: {
      // Mood 3 when CheckTurn failed a rule, mood 2 when time ran out.
      const int mood = sadMood_ ? 3 : 2;
      if (scene_) {
        scene_->SetFaceMood(mood);
        scene_->ShowPharaohFace(mood);
      }
      grid_.SetState(kGridDisappear);
      Broadcast([](GGameListener* l) { l->OnLevelLost(1); });
      break;
    }
    case kGameFaceLeaves:
      if (scene_) scene_->HidePharaohFace();
      break;
    case kGameOver:
      if (scene_) {
        scene_->SetFaceMood(1);
        scene_->ShowPharaohFace(1);
      }
      if (session_) session_->PlayMusicTrack(kMusicGameOver);
      grid_.SetState(kGridDisappear);
      Broadcast([](GGameListener* l) { l->OnLevelLost(1); });
      break;
    case kGameCompleted:
      SetClockRunning(0);
      if (session_) session_->PostCommand("cmShowDialog", "level_completed.cfg");
      break;
    case kGameEnded:
      // The face is finished unless it shows mood 1, the laugh that game over sets.
      if (scene_ && scene_->GetFaceMood() != 1) scene_->FinishPharaohFace();
      SetClockRunning(0);
      Broadcast([](GGameListener* l) { l->OnLevelEnd(1); });
      break;
    case kGameRestart:
      Broadcast([](GGameListener* l) { l->OnLevelEnd(1); });
      SetState(kGameLevelStart);
      break;
    default: break;
  }
}

void GLogicalSpace::AddPending(GCell* cell) {
  // Each cell is kept once, so a cell picked by several bonus rules gets a single fire; null is
  // ignored.
  if (cell && std::find(pendingBonus_.begin(), pendingBonus_.end(), cell) == pendingBonus_.end())
    pendingBonus_.push_back(cell);
}

void GLogicalSpace::CollectBonusInformation() {
  // The burn list holds groups separated by null entries. Three rules pick cells: a run of
  // bonus-counting cubes inside one group, the burnt target cells, and the number of groups. A
  // threshold of 0 or less never matches the cube rule, while -1 lets any nonempty target list and
  // any separator count qualify.
  pendingBonus_.clear();
  const std::vector<GCube*>& burn = grid_.BurnList();
  const int32_t cubesForBonus = record_ ? record_->CubesDestroyedForBonus : -1;
  const int32_t cellsForBonus = record_ ? record_->CellsDestroyedForBonus : -1;
  const int32_t groupsForBonus = record_ ? record_->CubeGroupsDestroyedForBonus : -1;
  std::vector<GCell*> burntTargets;
  std::vector<size_t> nulls;
  int32_t counted = 0;
  for (size_t i = 0; i < burn.size(); ++i) {
    GCube* cube = burn[i];
    if (!cube) {
      counted = 0;
      nulls.push_back(i);
      continue;
    }
    GCell* cell = grid_.CellOf(cube);
    if (!cell) {
      ShowAlert("CollectBonusInformation: Null cell 1!");
      continue;
    }
    if (GRule::BurnsTarget(cube, cell)) burntTargets.push_back(cell);
    if (!GRule::CountsForBonus(cube)) continue;
    // counted starts again at each separator. When it reaches n, the cell of the entry n-1 places
    // back is taken: with n 5 and the fifth counted cube at index 7, that is burn[3].
    if (++counted == cubesForBonus) {
      const int64_t first = static_cast<int64_t>(i) - (cubesForBonus - 1);
      GCube* firstCube = first >= 0 ? burn[first] : nullptr;
      if (firstCube) {
        GCell* firstCell = grid_.CellOf(firstCube);
        if (firstCell) {
          AddPending(firstCell);
        } else {
          ShowAlert("CollectBonusInformation: Null cell 2!");
        }
      }
    }
  }
  if (!burntTargets.empty() && static_cast<int64_t>(burntTargets.size()) >= cellsForBonus) {
    for (GCell* cell : burntTargets) AddPending(cell);
  }
  if (static_cast<int64_t>(nulls.size()) > groupsForBonus) {
    for (size_t k = 0; k < nulls.size(); ++k) {
      // Each separator picks the entry one past its group's start: nulls at 3 and 7 give indices 1
      // and 5. Out-of-range or null entries are skipped.
      const size_t index = k == 0 ? 1 : nulls[k - 1] + 2;
      if (index >= burn.size() || !burn[index]) continue;
      GCell* cell = grid_.CellOf(burn[index]);
      if (cell) {
        AddPending(cell);
      } else {
        ShowAlert("CollectBonusInformation: Null cell 4!");
      }
    }
  }
  // The pre-explosion wait applies only when something is queued to burn.
  burnCountdown_ = burn.empty() ? 0 : delayBeforeExplode_;
}

void GLogicalSpace::BurnPass() {
  // Called once per frame in kGameBurning; each call does one step and returns, starting with the
  // countdown.
  if (burnCountdown_ > 0) {
    --burnCountdown_;
    return;
  }
  std::vector<GCell*>& targets = grid_.TargetList();
  if (!targets.empty()) {
    float sumX = 0, sumY = 0;
    const size_t count = targets.size();
    // Targets queued by the previous pass burn out first. Their positions are summed,
    // OnEmptyCellHit empties each, and one popup shows ScoresPerTargetCell times their count at
    // the mean position: 3 targets at 250 show 750. The loop runs over a copy, and the list is
    // only cleared afterwards.
    for (GCell* cell : std::vector<GCell*>(targets)) {
      int x = 0, y = 0;
      cell->GetPosition(x, y);
      sumX += static_cast<float>(x);
      sumY += static_cast<float>(y);
      OnEmptyCellHit(cell);
    }
    if (scene_ && record_) {
      const float x = sumX / static_cast<float>(count);
      const float y = sumY / static_cast<float>(count);
      const int64_t points = static_cast<int64_t>(record_->ScoresPerTargetCell) * static_cast<int64_t>(count);
      scene_->ShowScorePopup(Saturated32(points), x, y, y - 20, y - 120, 40);
    }
    targets.clear();
    burnCountdown_ = delayGroupRemove_;
    return;
  }
  // While any cube started by an earlier pass is still burning, nothing else happens this frame.
  for (GCube* cube : burning_)
    if (cube->GetState() == kCubeBurning) return;
  burning_.clear();

  std::vector<GCube*>& burn = grid_.BurnList();
  // Only the group before the first null is walked. Unstarted cubes get an effect (none for
  // bombs), start burning, are told to the first listener and gather in burning_. Finished cubes
  // queue their target cell or report a target cell they burnt, then go to the other listeners and
  // are removed and deleted.
  for (GCube*& entry : burn) {
    if (!entry) break;
    GCube* cube = entry;
    if (cube->GetState() == kCubeBurning) continue;
    GCell* cell = grid_.CellOf(cube);
    if (!Finished(cube)) {
      if (cube->GetKind() != kCubeBomb && scene_)
        scene_->PlayEffect(cube->GetKind() == kCubeBonus ? kEffectBonusBurn : kEffectBurn, cell);
      cube->Burn();
      if (cube->GetKind() != kCubeImmovable && !listeners_.empty())
        listeners_[0]->OnCubeExploded(cube, cube, cell, 1, combo_);
      burning_.push_back(cube);
      continue;
    }
    if (cell && GRule::BurnsTarget(cube, cell) && !cube->takeAlong) {
      if (std::find(targets.begin(), targets.end(), cell) == targets.end()) targets.push_back(cell);
    } else if (cell && cell->GetKind() == kCellTarget) {
      const int32_t combo = combo_;
      Broadcast([=](GGameListener* l) { l->OnCellBurned(cube, cell, 0, combo); });
      if (rule_.RepaintsTarget(cube, cell)) cell->SetColour(cube->GetColour());
    }
    const int32_t combo = combo_;
    Broadcast([=](GGameListener* l) { l->OnCubeExploded(cube, cube, cell, 1, combo); }, 1);
    grid_.RemoveCube(cube);
    delete cube;
    // The entry is nulled, not erased, so the loop's references stay valid; the leading nulls are
    // erased below.
    entry = nullptr;
  }

  if (!burning_.empty()) {
    int64_t total = 0;
    float sumX = 0, minY = 0;
    bool first = true;
    for (GCube* cube : burning_) {
      // Only cubes started in this pass are scored, each with the current combo. The sum is
      // clamped, and one popup at their mean x and smallest y shows it.
      if (session_) total = Saturated32(total + session_->ScoreCube(cube, combo_));
      int x = 0, y = 0;
      if (GCell* cell = grid_.CellOf(cube)) cell->GetPosition(x, y);
      sumX += static_cast<float>(x);
      if (first || y < minY) minY = static_cast<float>(y);
      first = false;
    }
    if (total > 0 && scene_) {
      const float x = sumX / static_cast<float>(burning_.size());
      scene_->ShowScorePopup(static_cast<int32_t>(total), x, minY, minY, minY - 100, 40);
    }
  }

  size_t removed = 0;
  while (removed < burn.size() && !burn[removed]) ++removed;
  if (removed > 0) {
    lastRemoved_ = removed;
    burnCountdown_ = removed < burn.size() ? delayGroupRemove_ : 0;
    if (!targets.empty()) burnCountdown_ = delayRunenRemove_;
    burn.erase(burn.begin(), burn.begin() + static_cast<std::ptrdiff_t>(removed));
  }

  std::vector<GCube*>& bombs = grid_.BombList();
  std::vector<GCube*>& nextBombs = grid_.NextBombList();
  // Bombs go off only once nothing is left to burn or queue. Current bombs explode first;
  // otherwise the next-round bombs become current and explode. Both paths return so later passes
  // handle what the explosion adds.
  if (burn.empty() && targets.empty()) {
    if (!bombs.empty()) {
      grid_.ExplodeBombs();
      return;
    }
    if (!nextBombs.empty()) {
      bombs = nextBombs;
      nextBombs.clear();
      grid_.ExplodeBombs();
      return;
    }
  }
  if (!burn.empty() || !targets.empty() || !bombs.empty()) return;

  // The praise follows the last group removed, even when its targets burnt after it.
  if (lastRemoved_ >= 3) {
    ++combo_;
    const int32_t combo = combo_;
    Broadcast([combo](GGameListener* l) { l->OnPraise(combo, 1); });
  } else {
    combo_ = 0;
  }
  grid_.SetState(kGridTurnReset);
  SetState(kGameEndOfTurn);
}

void GLogicalSpace::CheckTurn() {
  // Counts the target cells, generic cubes and other cubes left. The field is full unless some
  // cell other than black, hole or way is empty. Failure is tested before completion, so a board
  // meeting both rules counts as failed.
  int32_t targetsLeft = 0, colourCubes = 0, otherCubes = 0;
  bool fieldFull = true;
  bool movesLeft = false;
  for (int i = 0; i < grid_.GetSlotCount(); ++i) {
    GCell* cell = grid_.CellAt(i);
    GCube* cube = grid_.CubeAt(i);
    if (cell && cell->GetKind() == kCellTarget) ++targetsLeft;
    if (cube) {
      if (cube->GetKind() == kCubeGeneric) {
        ++colourCubes;
      } else {
        ++otherCubes;
      }
    }
    if (cell && !cube && cell->GetKind() != kCellBlack && cell->GetKind() != kCellHole &&
        cell->GetKind() != kCellWay)
      fieldFull = false;
  }
  if (gun_) {
    for (int i = 0; i < grid_.GetSlotCount() && !movesLeft; ++i) {
      GCell* cell = grid_.CellAt(i);
      if (!cell || cell->GetKind() != kCellWay) continue;
      // Only the first two queued cubes are tried on each way cell. Without a launcher no move is
      // found, so a level with a no-moves rule can fail.
      for (size_t q = 0; q < 2 && q < gun_->Queue().size() && !movesLeft; ++q)
        movesLeft = grid_.CanShootInto(cell, grid_.CubeAt(i), gun_->Queue()[q]);
    }
  }
  if (rule_.LevelFailed(fieldFull, !movesLeft)) {
    sadMood_ = 1;
    SetState(kGameFailed);
  } else if (!rule_.LevelComplete(targetsLeft, colourCubes, otherCubes)) {
    SetState(kGameWaitShot);
    grid_.SetState(kGridWaitShot);
  } else {
    SetState(kGameWon);
  }
}

void GLogicalSpace::OnCubeBlocked(GCube* moving, GCube* blocking) {
  GCell* movingCell = grid_.CellOf(moving);
  GCell* blockingCell = grid_.CellOf(blocking);
  Broadcast([=](GGameListener* l) { l->OnCubeHitCube(moving, blocking, movingCell, blockingCell, 1); });
}

void GLogicalSpace::OnCubeStep(GCube* cube, GCell* next) {
  GCell* from = grid_.CellOf(cube);
  Broadcast([=](GGameListener* l) { l->OnCubeMoved(cube, from, next, 1); });
}

void GLogicalSpace::OnCubeLost(GCube* cube) {
  // The cube is marked as arrived before it joins the launcher's flights; with no launcher it is
  // deleted after OnCubeReturned with 0.
  cube->TakeArrival(1);
  if (!gun_) {
    Broadcast([=](GGameListener* l) { l->OnCubeReturned(cube, 0); });
    delete cube;
    return;
  }
  // The launcher deletes a cube it cannot take: tell the listeners first.
  if (gun_->Flights().size() >= kMaxFlights) {
    Broadcast([=](GGameListener* l) { l->OnCubeReturned(cube, 0); });
    gun_->AddFlyingCube(cube);
    return;
  }
  // Below the limit, listeners learn of the return after the launcher has taken the cube.
  gun_->AddFlyingCube(cube);
  Broadcast([=](GGameListener* l) { l->OnCubeReturned(cube, 1); });
}

void GLogicalSpace::OnBonusCell(GCell* cell) {
  // The bonus cube starts from the cell's centre and flies to the launcher, or is deleted without
  // one; the cell is emptied even if creating the cube failed.
  GCubeDescriptor descriptor;
  descriptor.kind = kCubeBonus;
  GCube* cube = factory_.CreateCube(descriptor);
  if (cube) {
    if (cube->GetTwin() && cell->GetTwin()) {
      // A cube's position is its top-left corner: the cell's centre less half a cell.
      float x = 0, y = 0;
      cell->GetTwin()->GetCenter(x, y);
      constexpr float kHalfCell = GVisualSpace::kCellSize / 2.0f;
      cube->GetTwin()->SetPos(x - kHalfCell, y - kHalfCell);
    }
    if (gun_) {
      gun_->AddFlyingCube(cube);
    } else {
      delete cube;
    }
  }
  cell->MakeEmpty();
}

void GLogicalSpace::OnCubeRest(GCube* cube, GCell* cell) {
  Broadcast([=](GGameListener* l) { l->OnCubeStopped(cube, cell, 1); });
}

void GLogicalSpace::OnEmptyCellHit(GCell* cell) {
  // Only bonus and target cells react; a target starts its burn visual and reports OnCellBurned
  // with no cube and flag 1, then either kind is emptied.
  if (!cell || (cell->GetKind() != kCellBonus && cell->GetKind() != kCellTarget)) return;
  if (cell->GetKind() == kCellTarget) {
    if (cell->GetTwin()) cell->GetTwin()->StartBurn();
    const int32_t combo = combo_;
    Broadcast([=](GGameListener* l) { l->OnCellBurned(nullptr, cell, 1, combo); });
  }
  cell->MakeEmpty();
}

void GLogicalSpace::OnCubeFallen(GCube* /*cube*/) {}

void GLogicalSpace::OnBurnStep() {
  // Unlike BurnPass, this walks the whole burn list past every separator: finished cubes are
  // removed, deleted and nulled, and the rest start burning, glass with its break sound.
  for (GCube*& entry : grid_.BurnList()) {
    if (!entry || entry->GetState() == kCubeBurning) continue;
    if (Finished(entry)) {
      grid_.RemoveCube(entry);
      delete entry;
      entry = nullptr;
      continue;
    }
    if (entry->GetKind() != kCubeBonus && entry->GetKind() != kCubeBomb && scene_)
      scene_->PlayEffect(kEffectBurn, grid_.CellOf(entry));
    entry->Burn();
    if (entry->GetKind() == kCubeGlass && session_) session_->PlaySound(kSoundGlassBreak);
  }
}

void GLogicalSpace::OnTurnReset() {
  if (gun_) gun_->SetState(kGunReady);
}

void GLogicalSpace::OnReady() {
  // Readiness starts the level clock, then the session presents the level's object.
  SetClockRunning(1);
  if (session_ && record_) session_->PresentLevelObject(record_->levelIndex);
}
