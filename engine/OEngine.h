#pragma once
// Composes frames: finds the clips that changed since they were last drawn,
// records the areas they leave and enter as dirty rectangles, and redraws only
// those areas, every clip that touches them in list order. Base of every dialog.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/ORect.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/ORectArray.h"

class OBitmap;
class OSysBitmap;
class OWindow;
class OGraphicsResources;

class OEngine {
 public:
  OEngine();
  virtual ~OEngine();
  OEngine(const OEngine&) = delete;
  OEngine& operator=(const OEngine&) = delete;

  // Input and notification handlers; the base accepts everything.
  virtual int OnEvent1() { return 1; }
  virtual int OnEvent2() { return 1; }
  // Per-frame pass: every clip of the whole list prepares itself.
  virtual int UpdateChildren();
  virtual int OnKeyDown(int /*key*/) { return 1; }
  virtual int OnKeyUp(int /*key*/) { return 1; }
  virtual int OnChar(int /*character*/) { return 1; }
  virtual int OnLButtonDown(int /*x*/, int /*y*/) { return 1; }
  virtual int OnLButtonDblClk(int /*x*/, int /*y*/) { return 1; }
  virtual int OnRButtonDblClk(int /*x*/, int /*y*/) { return 1; }
  virtual int OnLButtonUp(int /*x*/, int /*y*/) { return 1; }
  virtual int OnMouseMove(int /*x*/, int /*y*/) { return 1; }
  virtual int OnEvent12() { return 1; }
  virtual int TrackMouse(int /*x*/, int /*y*/) { return 1; }
  virtual int OnRButtonDown(int /*x*/, int /*y*/) { return 1; }
  virtual int OnRButtonUp(int /*x*/, int /*y*/) { return 1; }
  virtual uint8_t SetPaused(uint8_t paused) { return paused_ = paused; }
  // Refresh hook called after the clip list was changed behind the engine.
  virtual int Draw(int /*a*/, int /*b*/, int /*c*/) { return 0; }

  // Binds the engine to the window (whose back buffer becomes the target), the
  // bitmap store and the two shared lists; returns OnEvent1's result.
  int Init(OWindow* window, OGraphicsResources* resources, OClipArray* clipList, ORectArray* dirtyList);
  // Draws into another bitmap from now on; null returns to the window's back buffer.
  void SetTarget(OBitmap* target);

  // 0 when the clip list is full.
  int AddClip(OClip* clip);
  // Takes the first entry equal to the clip off the list and marks the area it
  // was last drawn in dirty, so the next frame repaints it. 0 when not there.
  int RemoveClip(OClip* clip);
  // Marks the clip's last drawn area dirty and forgets that it was drawn; for
  // clips taken off the list by other means.
  void ForgetDrawnArea(OClip& clip);

  // Redraws what changed from the start index on. With add set the given
  // rectangle is redrawn as well. Returns 1 and the union of the dirty
  // rectangles in rect when anything was redrawn, else 0 (rect unchanged).
  int DrawDirty(ORect& rect, int add, int start);
  // Presents on the window just the rectangles the last DrawDirty redrew (they
  // do not overlap), rather than their union; nothing when it redrew nothing.
  void PresentDrawn();

  // The renderers: one clip, whole or inside the dirty rectangles by its change state.
  void DrawClip(OClip& clip);
  void DrawSubPixelClip(OClip& clip);

  // The second drawing pass: as DrawDirty, but clips of kind 11 are lines
  // across their screen rectangle in their line colour (ends chosen by the
  // anchor), and nothing is mirrored.
  int DrawDirtyWithLines(ORect& rect, int add, int start);
  // Redraws every shown clip from the start index. With a rectangle: cut to
  // the target, filled with the background colour, every clip confined to it.
  // Without: the whole target (filled when clear background is 1), every clip
  // whole where its anchor places it. Returns 1 when the target could be drawn.
  int RedrawAll(int start, const ORect* rect);

  uint8_t IsPaused() const { return paused_; }
  OBitmap* GetTarget() const { return target_; }
  OWindow* GetWindow() const { return window_; }
  OGraphicsResources* GetResources() const { return resources_; }
  OClipArray* GetClipList() const { return clips_; }
  ORectArray* GetDirtyList() const { return dirty_; }
  uint32_t GetBackgroundColour() const { return backgroundColour_; }
  void SetBackgroundColour(uint32_t colour) { backgroundColour_ = colour; }
  uint8_t GetClearBackground() const { return clearBackground_; }
  void SetClearBackground(uint8_t clear) { clearBackground_ = clear; }

 protected:
  // The picture a frame index names, or null when it names none.
  virtual OBitmap* GetPicture(int32_t index) const;

 private:
  void TestClip(OClip& clip);
  void TestSubPixelClip(OClip& clip);
  void AddArea(const ORect& r);
  // "only" confines a draw to one rectangle; without it the change state
  // decides between whole and inside the dirty rectangles.
  void Blit(OClip& clip, OBitmap& picture, uint8_t kind, uint8_t mirror, int x, int y, const ORect* only = nullptr);
  void BlitSubPixel(OClip& clip, OBitmap& picture, uint8_t kind, uint8_t mirror, int x, int y, int fx, int fy,
                    const ORect* only = nullptr);
  void DrawSelf(OClip& clip, const ORect* only = nullptr);
  void DrawClipIn(OClip& clip, const ORect* only);
  void DrawSubPixelClipIn(OClip& clip, const ORect* only);
  // The second pass's change tests and renderers.
  void TestClipWithLines(OClip& clip);
  void DrawClipWithLines(OClip& clip);
  void DrawSubPixelClipWithLines(OClip& clip);
  void DrawLineClip(OClip& clip, const ORect* only);
  // Places the clip's picture by its anchor; false when it has none.
  bool PlaceClip(OClip& clip);
  void SaveDrawnState(OClip& clip, bool rampAndMirror);
  // Rebuilds the view of the window's back buffer after the window took a
  // new size, so nothing draws into the old pixels.
  void FollowWindow();

  uint8_t paused_ = 0;
  OBitmap* target_ = nullptr;
  OWindow* window_ = nullptr;
  OGraphicsResources* resources_ = nullptr;
  OClipArray* clips_ = nullptr;
  ORectArray* dirty_ = nullptr;
  std::vector<ORect> drawn_;  // what the last DrawDirty redrew
  uint32_t backgroundColour_ = 0;
  uint8_t clearBackground_ = 0;
  // The window's back buffer seen as a bitmap; the window owns the pixels.
  std::unique_ptr<OSysBitmap> windowTarget_;
};

// Makes and binds an engine; null when memory runs out.
OEngine* CreateEngine(OWindow* window, OGraphicsResources* resources, OClipArray* clipList, ORectArray* dirtyList);
