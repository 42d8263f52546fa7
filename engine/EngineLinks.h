#pragma once
// Where the engine meets the window and the bitmap store.
#include <cstdint>

class OBitmap;
class OWindow;
class OGraphicsResources;

// The window's back buffer as a drawing target, or null without one.
OBitmap* WindowBackBuffer(OWindow* window);
// The store's picture at a global index, or null when the index names none.
OBitmap* PictureAt(const OGraphicsResources* resources, int32_t index);
