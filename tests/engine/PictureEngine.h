#pragma once
// An engine over a small table of pictures of its own instead of the store.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/OBitmap.h"
#include "engine/OEngine.h"

class PictureEngine : public OEngine {
 public:
  std::vector<std::unique_ptr<OBitmap>> pictures;

 protected:
  OBitmap* GetPicture(int32_t index) const override {
    if (index < 0 || index >= static_cast<int32_t>(pictures.size())) return nullptr;
    return pictures[static_cast<size_t>(index)].get();
  }
};
