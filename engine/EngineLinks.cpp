#include "engine/EngineLinks.h"

#include "engine/OGraphicsResources.h"

OBitmap* PictureAt(const OGraphicsResources* resources, int32_t index) {
  return resources != nullptr ? resources->GetBitmap(index) : nullptr;
}
