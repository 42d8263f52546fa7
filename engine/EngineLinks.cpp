#include "engine/EngineLinks.h"

OBitmap* WindowBackBuffer(OWindow* /*window*/) { return nullptr; }

OBitmap* PictureAt(const OGraphicsResources* /*resources*/, int32_t /*index*/) { return nullptr; }
