#pragma once
// Turns the mouse events of the game dialog into actions on the board: a left
// click shoots (or, in hint mode, opens the help of the clicked object), the
// right button swaps the launcher's cubes or leaves hint mode, and moving the
// mouse highlights the way cell the launcher could shoot into.
#include <cstdint>

class GLogicalSpace;
class GVisualSpace;

// What the controller needs of the application globals. The globals live above
// the game library, so they answer through this.
class GGameControllerHost {
 public:
  virtual ~GGameControllerHost() = default;
  // The object the hint screen explains: a cube kind with cell kind -1, or
  // cube kind -1 with a cell kind.
  virtual void SetHelpObject(int32_t cubeKind, int32_t cellKind) = 0;
  virtual void PostCommand(const char* name, const char* parameter) = 0;
};

class GGameController {
 public:
  GGameController() = default;
  virtual ~GGameController() = default;
  GGameController(const GGameController&) = delete;
  GGameController& operator=(const GGameController&) = delete;

  virtual void Init(GLogicalSpace* space, GVisualSpace* visual, GGameControllerHost* host);
  virtual void OnClick(int x, int y);
  virtual void OnRelease(int x, int y);
  virtual void OnMouseMove(int x, int y);
  virtual void OnRightClick(int x, int y);

 private:
  GLogicalSpace* space_ = nullptr;
  GVisualSpace* visual_ = nullptr;
  GGameControllerHost* host_ = nullptr;
};
