#pragma once
// The visual layer of the board: places the visuals of the cells and cubes on
// the 40-pixel grid, owns the pools of drawable clips that they and the
// launcher visual borrow, hit-tests the board and highlights the hovered cell,
// flies the score labels, plays the pharaoh's face and head with their moods
// and runs the board's particle effects. Every clip is made up front and
// reused through busy flags, so nothing is created or destroyed while a level
// plays.
#include <cstdint>
#include <memory>

#include "engine/GLayer.h"
#include "engine/OClip.h"
#include "gui/GAnimationBuilder.h"
#include "particles/GCurveMover.h"

class GBackgroundObject;
class GBaseControl;
class GBmpFontManager;
class GCell;
class GParticleDepot;
class GParticlesPerformer;
class GString;
class GVIndicators;
class GGrid;
class GObjectFactory;
class GRClip;
class GRandom;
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

  static constexpr int kScoreRecords = 5;
  // Face moods.
  static constexpr int kMoodNone = -1;
  static constexpr int kMoodSmile = 0;
  static constexpr int kMoodLaugh = 1;
  static constexpr int kMoodSad = 2;
  static constexpr int kMoodSadRule = 3;

  // Gives the rotating clips the bitmap store they draw from and sets the
  // pharaoh's face and head up. 1.
  int Init(OGraphicsResources* store);
  // The game's and the interface's particle depots (either may be none).
  void SetParticleDepots(GParticleDepot* game, GParticleDepot* interface);
  GParticleDepot* GetGameDepot() const { return gameDepot_; }
  // Where the score labels take their "Score20" font from (none: no labels).
  void SetFontManager(GBmpFontManager* fonts) { fonts_ = fonts; }
  // The head-up display whose targets label a landed rune refreshes.
  void SetIndicators(GVIndicators* indicators) { indicators_ = indicators; }
  // The shared random source the background objects take turns by.
  void SetRandom(GRandom* random) { random_ = random; }
  static constexpr int kBackgroundObjects = 6;
  // The form's background objects (none where the form has no such object):
  // each takes the level's variant and all stand still, then the last one
  // there starts. None at all: nothing animates.
  void BindBackgroundObjects(GBackgroundObject* const objects[kBackgroundObjects], int variant);
  void StopBackgroundObjects();
  GBackgroundObject* GetBackgroundObject(int i) const {
    return i >= 0 && i < kBackgroundObjects ? backgroundObjects_[i] : nullptr;
  }
  int GetCurrentBackgroundObject() const { return currentObject_; }
  bool AreBackgroundObjectsRunning() const { return objectsRunning_; }
  // The menu button the face disables while it shows.
  void SetMenuButton(GBaseControl* button) { menuButton_ = button; }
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
  // Per frame: flying scores, the launcher visual, face and head, the game
  // particle depot.
  void Update();

  // A score label flying from (x1, y1) to (x2, y2) over the frames.
  void LaunchScore(int x1, int y1, int x2, int y2, int frames, int32_t points);
  const GCurveMover& GetScoreMover(int i) const { return scores_[i].mover; }
  GString* GetScoreLabel(int i) const { return scores_[i].label; }
  // Effect n (or the cell's cube kind + 11 for n < 0) at the cell's centre.
  void StartCellEffect(GCell* cell, int n);

  // The pharaoh's face.
  void ShowPharaohFace(int mood);
  void SetFaceMood(int mood);
  bool IsFaceAtEnd() const;
  void HidePharaohFace(int lock);
  void FinishPharaohFace();
  bool IsFaceEffectDone() const;
  void StopFaceEffect();
  bool IsFaceEffectEmpty() const;
  int GetFaceMood() const { return mood_; }
  const GAnimator& GetFaceAnimator() const { return faceAnimator_; }
  const GAnimator& GetHeadAnimator() const { return headAnimator_; }
  OClip* GetFaceClip() { return &faceClip_; }
  OClip* GetHeadClip() { return &headClip_; }

  // A rune has landed on the head-up display.
  void RefreshTargets();
  void PlayRuneLanding();
  // Plays a sound event through the game's sound manager.
  static void PlaySoundEvent(int event);
  // Effect number of the depot at (x, y), started; none without the depot or
  // the effect's file.
  static GParticlesPerformer* StartEffect(GParticleDepot* depot, int number, int x, int y, int delay,
                                          int duration);
  // Top left of the board on screen.
  void GetOrigin(int& x, int& y) const;
  // Where the mouse is in the window; false before the clips are attached.
  bool GetMousePos(int& x, int& y) const;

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
  // The launcher's hint label and target marker, over the board's cubes.
  void TakeGunClips(OClip*& hint, OClip*& marker);
  // Draws the launcher's cube (and its shadow) in the order of its draw layer:
  // higher layers over lower ones, every shadow under every cube.
  void SetRotatingLayer(OClip* clip, OClip* shadow, int layer);
  int GetRotatingLayer(const OClip* clip) const;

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
  struct FlyingScore {
    GCurveMover mover;
    GString* label = nullptr;
  };
  void UpdateScore(FlyingScore& score);
  void PlayFace(const char* smile, const char* laugh, const char* sad, bool resetSad);
  const char* MoodLabel(const char* smile, const char* laugh, const char* sad) const;

  int RotatingSlot(const OClip* clip) const;
  // Per frame: the objects take turns, each repeating its run a few times.
  void UpdateBackgroundObjects();

  FlyingScore scores_[kScoreRecords];
  int rotatingLayers_[kRotatingSlots] = {};
  std::unique_ptr<GLayer> rotatingRun_;
  GParticlesPerformer* moodEffect_ = nullptr;
  GParticlesPerformer* faceEffect_ = nullptr;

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
  GParticleDepot* gameDepot_ = nullptr;
  GParticleDepot* interfaceDepot_ = nullptr;
  GBmpFontManager* fonts_ = nullptr;
  GVIndicators* indicators_ = nullptr;
  GBaseControl* menuButton_ = nullptr;
  // The two further clips: the pharaoh's face and head.
  OClip faceClip_;
  OClip headClip_;
  GAnimationBuilder faceAnimator_;
  GAnimationBuilder headAnimator_;
  // The last key frame each of them reached: a stop action forgets the
  // animator's own, and the end labels are what the face is asked about.
  struct KeyWatch : GAnimatorListener {
    int key = -1;
    void OnAnimatorEvent(GAnimator*, const GKeyFrame&, int index) override { key = index; }
  };
  KeyWatch faceKey_;
  KeyWatch headKey_;
  static bool IsAt(const GAnimator& animator, const KeyWatch& watch, const char* label);
  int mood_ = kMoodNone;
  int lock_ = 0;
  GBackgroundObject* backgroundObjects_[kBackgroundObjects] = {};
  bool objectsRunning_ = false;
  int currentObject_ = -1;
  int objectRepeats_ = 0;
  GRandom* random_ = nullptr;
};
