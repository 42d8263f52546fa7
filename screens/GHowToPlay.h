#pragma once
// The animated tutorial: five short scenes played in a loop (1, 2, 3, 5, 4)
// with a shaded cross-fade between them. Each scene is a step machine whose
// waits come from the screen's user data; its figures are drawn with clips
// handed out by the screen's clip storages.
#include <cstdint>
#include <vector>

#include "gui/GAnimationBuilder.h"
#include "gui/GDialogStates.h"

class GBaseControl;
class GClipStorageAnimator;
class GHowToPlayWnd;
class GHowToPlayUserData;
class GParticleDepot;
class GParticlesPerformer;
class OClip;
class OGraphicsResources;
class OLogFile;

// A cube of the tutorial, played by its key-frame animation: each state moves
// the animation to its label, and the animation's end labels move the cube on.
// States: 0 hidden, 1 moving, 2 move ended, 3 hidden, 4 normal, 5 exploding,
// 6 explosion ended, 7 and 9 recharging, 8 and 10 recharge ended. The frames
// are relative to the cube's rest place (SetPos).
class GHCube : public GAnimatorListener {
 public:
  void Bind(OClip* clip, OClip* shadow, GParticleDepot* depot);
  GAnimationBuilder& Animation() { return animation_; }
  void SetPicture(int16_t picture, int16_t shadowPicture);
  void SetPos(int x, int y);
  void SetState(int state);
  int GetState() const { return state_; }
  void Tick();
  OClip* GetClip() const { return clip_; }
  GParticlesPerformer* GetEffect() const { return effect_; }
  void OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int index) override;

 private:
  void StartEffect(int number, int32_t duration);
  // The shadow lies under the clip, as seen as the clip.
  void PlaceShadow();
  GAnimationBuilder animation_;
  OClip* clip_ = nullptr;
  OClip* shadow_ = nullptr;
  GParticleDepot* depot_ = nullptr;
  GParticlesPerformer* effect_ = nullptr;
  int state_ = 0;
  int x_ = 0, y_ = 0;
};

// The mouse picture with its button glow; the glow is played by the
// animation: 0 hidden, 1 shown, 2 and 3 glowing (back to 1 at the glow's end).
class GSwapMouse : public GAnimatorListener {
 public:
  // After the animation is loaded (its file names a base picture). The glow
  // lies glowDx to the right of the mouse picture's corner, over the button to press.
  void Bind(OClip* glow, OClip* mouse, int glowPicture, int mousePicture, int x, int y, int glowDx = 0);
  GAnimationBuilder& Animation() { return animation_; }
  void SetState(int state);
  int GetState() const { return state_; }
  void Tick();
  void OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int index) override;

 private:
  GAnimationBuilder animation_;
  OClip* glow_ = nullptr;
  OClip* mouse_ = nullptr;
  int state_ = 0;
};

class GHSimpleObject {
 public:
  virtual ~GHSimpleObject() = default;
  virtual void Place(int x, int y, bool shot = false, int tx = 0, int ty = 0) = 0;
  virtual void SetUp() = 0;
  virtual void Show(bool on) = 0;
};

// The launcher and its second figure, each with a shadow.
class GHGun : public GHSimpleObject {
 public:
  void Bind(OClip* gun, OClip* gunShadow, OClip* second, OClip* secondShadow);
  void Place(int x, int y, bool shot = false, int tx = 0, int ty = 0) override;
  void SetUp() override;
  void Show(bool on) override;
  OClip* GetGun() const { return clips_[0]; }
  OClip* GetSecond() const { return clips_[2]; }

 private:
  OClip* clips_[4] = {};
};

// An obstacle with an optional shadow.
class GHUnmovableObj : public GHSimpleObject {
 public:
  void Bind(OClip* object, OClip* shadow);
  void Place(int x, int y, bool shot = false, int tx = 0, int ty = 0) override;
  void SetUp() override;
  void Show(bool on) override;
  // 0 shows it at full opacity, 1 starts its fade.
  void SetFade(int kind);
  void Tick();

 private:
  OClip* object_ = nullptr;
  OClip* shadow_ = nullptr;
  int fading_ = 0;
};

class GBaseScene {
 public:
  static constexpr int kBoardCell = 40;
  virtual ~GBaseScene() = default;
  virtual void Tick();
  virtual void SetStep(int step);
  virtual void Init(GHowToPlayWnd* window, GParticleDepot* depot);
  virtual void OnStepEnd(int step);
  virtual void Stop() {}
  virtual void Start();

  int GetNumber() const { return number_; }
  int GetStep() const { return step_; }
  int GetWait() const { return wait_; }
  void SetNumber(int n) { number_ = n; }
  // The scene's ground (its board cells) and its text, shown while the scene
  // is revealed and plays, hidden once its shade covers it.
  void ShowBackdrop(bool on);
  void SetText(GBaseControl* text) { text_ = text; }
  // The scene's cubes and mouse picture, for a look at how they play.
  virtual GHCube* GetCube(int /*index*/) { return nullptr; }
  virtual GSwapMouse* GetMouse() { return nullptr; }
  // The effect the scene itself plays (the burning cell), if any.
  virtual GParticlesPerformer* GetEffect() const { return nullptr; }

 protected:
  // The wait of the step entered, from the user data; -1 for a step that ends by event.
  virtual int WaitOf(int step) const = 0;
  virtual int LastStep() const = 0;
  // Objects move on; true when an event ends the current step.
  virtual bool UpdateObjects() { return false; }
  // True when something of the current step ends it before its wait is over.
  virtual bool EndedEarly() const { return false; }
  int Timing(const char* key) const;
  OClip* TakeClip(const char* storage, const char* picture);
  OClip* TakeClip(const char* storage, int picture);
  int Picture(const char* name) const;
  // Loads a key-frame file of the interface folder; a file that cannot be
  // loaded is logged and leaves the animation empty.
  bool LoadAnimation(GAnimationBuilder& animation, const char* file) const;
  // A cube of the scene: its pictures in the game's colour, its animation file.
  void SetUpCube(GHCube& cube, const char* storage, int colour, const char* file);
  // A board cell under the scene's figures; a block of them, columns by rows
  // from the cell centred at (x, y).
  void AddGround(int picture, int x, int y);
  void AddBoard(int x, int y, int columns, int rows);
  // A steel block with its shadow: nothing moves it, and it stops cubes.
  void AddBlock(GHUnmovableObj& block, int x, int y);

  GHowToPlayWnd* window_ = nullptr;
  GParticleDepot* depot_ = nullptr;
  int number_ = 0;
  int16_t step_ = 0;
  int32_t wait_ = 0;
  GBaseControl* text_ = nullptr;
  std::vector<GHUnmovableObj> ground_;
};

class GHowToPlayWnd : public GDialogNormalState {
 public:
  static constexpr int kScenes = 5;
  GHowToPlayWnd();
  ~GHowToPlayWnd() override;
  int OnBeginState() override;
  int OnEndState(int nextKind) override;
  int OnUpdate() override;

  // The finished scene asks for the next one: 1, 2, 3, 5, 4, then 1 again.
  void SwitchScene(int finished);
  // The next clip of the named storage not handed out yet, or null.
  OClip* TakeClip(const char* storage);
  const GHowToPlayUserData* GetTimings() const;
  OGraphicsResources* GetStore() const;
  GBaseControl* GetControl(const char* name) const;
  OLogFile* GetLog() const;
  int GetCurrentScene() const { return current_; }
  int GetPhase() const { return phase_; }
  GBaseScene* GetScene(int n) const { return n >= 1 && n <= kScenes ? scenes_[n - 1] : nullptr; }
  static int NextScene(int finished);

 private:
  void SetPhase(int phase);
  GBaseScene* scenes_[kScenes] = {};
  struct Storage {
    const char* name;
    GClipStorageAnimator* look = nullptr;
    int handed = 0;
  };
  Storage storages_[5] = {{"objClips"}, {"objGunClips"}, {"objShdGunClips"}, {"objShdClips"}, {"objTopClips"}};
  bool built_ = false;
  int current_ = 1;
  GBaseControl* shades_[kScenes] = {};
  int16_t phase_ = 0;
  int16_t reveal_ = -1;
  int16_t cover_ = -1;
  int16_t shadeAlpha_ = 0;
};
