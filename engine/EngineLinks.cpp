#include "engine/EngineLinks.h"

OBitmap* PictureAt(const OGraphicsResources* /*resources*/, int32_t /*index*/) { return nullptr; }
