#pragma once
// Where the engine meets the bitmap store.
#include <cstdint>

class OBitmap;
class OGraphicsResources;

// The store's picture at a global index, or null when the index names none.
OBitmap* PictureAt(const OGraphicsResources* resources, int32_t index);
