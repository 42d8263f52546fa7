#pragma once
// The game's resource singleton: the pointers the board's visuals need and the
// store indexes of the named game pictures, each looked up once and cached.
// Beside it: the loaders of XML key-frame animations and the micro-help key
// maps that turn a board object into its help picture and help index.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/WString.h"

class GAnimationBuilder;
class GLevelLoader;
class GOptions;
class OGraphicsResources;

class GGameResources {
 public:
  static GGameResources* Instance();
  // Deletes the one instance (the globals do this when they go).
  static void Destroy();

  // Stores the pointers and forgets every cached index.
  void Init(void* framework, OGraphicsResources* library, GLevelLoader* levelLoader, void* soundManager,
            GOptions* options);

  OGraphicsResources* GetLibrary() const { return library_; }
  GLevelLoader* GetLevelLoader() const { return levelLoader_; }
  void* GetSoundManager() const { return soundManager_; }
  GOptions* GetOptions() const { return options_; }
  void* GetFramework() const { return framework_; }

  // Pictures. A colour or direction argument steps through the pictures that
  // follow the base picture in the store.
  int16_t GetBlackCell();
  int16_t GetHoleCell();
  int16_t GetGrayCell(int colour);
  int16_t GetColorCell(int colour);
  int16_t GetColorCellHighlight(int colour);
  int16_t GetArrow(int direction);
  int16_t GetRepainterActive();
  int16_t GetGenericCube(int colour);
  int16_t GetGenericCubeShadow(int colour);
  int16_t GetSphericCube(int colour);
  int16_t GetSphericCubeShadow(int colour);
  int16_t GetRepainterCube(int colour);
  int16_t GetStickyCube(int colour);
  int16_t GetImmovableCube();
  int16_t GetWoodyCube();
  int16_t GetBombCube();
  int16_t GetFireCube();
  int16_t GetSteelCube();
  int16_t GetFireCell();
  int16_t GetCellHighlight();
  int16_t GetGlassAnimation();
  int16_t GetPharaohFace();
  int16_t GetPharaohHead(int frame);
  int16_t GetBackgroundAnimation(int a, int b);
  // Any named picture, uncached; -1 when the store has none of that name.
  int16_t Find(const char* name) const;

  // Builds "800x600/GAME/ANIMATIONS/<name>" or "800x600/INTERFACE/<name>", reads
  // it as a scrambled XML data set and loads the animator from it. 0 when the
  // file cannot be read; the problem handler then hears the file, the reason
  // and whether the game can go on without it (not when it is essential).
  static int LoadGameAnimation(GAnimationBuilder* animator, const char* fileName);
  static int LoadInterfaceAnimation(GAnimationBuilder* animator, const char* fileName, bool essential = false);
  using AnimationProblemHandler =
      std::function<void(const std::string& file, const std::string& reason, bool essential)>;
  void SetAnimationProblemHandler(AnimationProblemHandler handler) { animationProblem_ = std::move(handler); }

  // Micro-help: an object is a cube kind 0 to 10, or -1 for no cube with a cell kind.
  int16_t GetHelpPictureClip(int cubeKind, int cellKind) const;
  static int GetHelpPictureFrameCount(int cubeKind, int cellKind);
  static int GetHelpIndex(int cubeKind, int cellKind);
  // 1 with the object of a help index; 0 with both set to 65535 otherwise.
  static int GetHelpObject(int helpIndex, int& cubeKind, int& cellKind);
  // -2 without options; -1 for an index that is no cube kind 0 to 10;
  // otherwise the current player's presented flag of that help object.
  int IsHelpPresented(int index) const;
  // The options live above the game: the globals tell how to read the
  // current player's presented flags.
  using PresentedQuery = int (*)(GOptions* options, int index);
  void SetPresentedQuery(PresentedQuery query) { presentedQuery_ = query; }
  // The object's name ("Text") or its description ("ObjDescription") from
  // the level loader's object table; hint picks the level-start table. Empty
  // without a running game.
  void GetObjectText(WString& out, int cubeKind, int cellKind, int hint) const;
  void GetObjectDescription(WString& out, int cubeKind, int cellKind, int hint) const;

  enum Cached : int {
    kHole,
    kBlack,
    kGray,
    kColor,
    kArrow,
    kFireCell,
    kHighlight,
    kArrowShadow,
    kGlass,
    kGeneric,
    kGenericShadow,
    kSphere,
    kSphereShadow,
    kRepainter,
    kSticky,
    kImmovable,
    kWoody,
    kWoodyShadow,
    kBomb,
    kFireCube,
    kSteel,
    kCachedCount
  };
  static const char* CachedName(int which);
  int16_t GetCached(int which) const { return which >= 0 && which < kCachedCount ? cache_[which] : -1; }

 private:
  GGameResources() = default;
  int16_t Cached(int which, int stride, int argument);
  static int LoadAnimation(GAnimationBuilder* animator, const char* format, const char* fileName, bool essential);

  AnimationProblemHandler animationProblem_;
  OGraphicsResources* library_ = nullptr;
  GOptions* options_ = nullptr;
  void* framework_ = nullptr;
  GLevelLoader* levelLoader_ = nullptr;
  void* soundManager_ = nullptr;
  PresentedQuery presentedQuery_ = nullptr;
  int16_t cache_[kCachedCount] = {};
};
