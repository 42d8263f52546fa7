#include "game/GVisualSpace.h"

#include "app/Alert.h"
#include "engine/GRClip.h"
#include "engine/OEngine.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGrid.h"
#include "game/GObjectFactory.h"
#include "game/GVCell.h"
#include "game/GVGun.h"

namespace {

// Parked clips wait off screen.
constexpr int32_t kParkedX = -2560;

}  // namespace

GVisualSpace::GVisualSpace() {
  for (auto& r : rotating_) {
    r = std::make_unique<GRClip>();
    ResetClip(*r);
  }
  for (OClip& c : clips_) ResetClip(c);
}

GVisualSpace::~GVisualSpace() { RemoveClips(); }

void GVisualSpace::ResetClip(OClip& clip) {
  clip.x = kParkedX;
  clip.opacity = 255;
  clip.frame = 0;
  clip.visible = 0;
}

int GVisualSpace::Init(OGraphicsResources* store) {
  store_ = store;
  for (auto& r : rotating_) {
    if (!engine_) r->resources = store;
    r->x = kParkedX;
  }
  return 1;
}

void GVisualSpace::AttachClips(OEngine* engine) {
  if (engine_ || !engine) return;
  engine_ = engine;
  for (OClip& c : clips_) engine_->AddClip(&c);
  for (auto& r : rotating_) engine_->AddClip(r.get());
}

void GVisualSpace::RemoveClips() {
  if (!engine_) return;
  for (OClip& c : clips_) engine_->RemoveClip(&c);
  for (auto& r : rotating_) engine_->RemoveClip(r.get());
  engine_ = nullptr;
}

void GVisualSpace::PrepareFactory(GObjectFactory& factory) {
  factory.SetTwinMakers([]() -> GCellTwin* { return new GVCell(); }, []() -> GCubeTwin* { return new GVCube(); });
}

void GVisualSpace::GetOrigin(int& x, int& y) const {
  x = originX_;
  y = originY_;
}

int GVisualSpace::Build(GGrid* grid) {
  grid_ = grid;
  if (!grid_) return 1;
  const int columns = grid_->GetWidth(), rows = grid_->GetHeight();
  originX_ = (20 - columns) * 20;
  originY_ = (15 - rows) * 20 + 20;
  const int count = grid_->GetSlotCount();
  for (int pass = 0; pass < 2; ++pass) {
    int x = originX_, y = originY_;
    for (int i = 0; i < count; ++i) {
      if (pass == 0) {
        if (GCell* cell = grid_->CellAt(i))
          if (auto* v = dynamic_cast<GVCell*>(cell->GetTwin())) v->SetPos(x, y);
      } else if (GCube* cube = grid_->CubeAt(i)) {
        if (GCubeTwin* t = cube->GetTwin()) t->SetPos(static_cast<float>(x), static_cast<float>(y));
      }
      x += kCellSize;
      if (columns > 0 && (i + 1) % columns == 0) {
        x = originX_;
        y += kCellSize;
      }
    }
  }
  return 1;
}

int GVisualSpace::Reset() {
  if (!grid_) return 0;
  grid_ = nullptr;
  for (int i = 0; i < kPlainSlots; ++i) {
    busy_[i] = 0;
    ResetClip(clips_[i]);
  }
  for (int i = 0; i < kRotatingSlots; ++i) {
    rotatingBusy_[i] = 0;
    ResetClip(*rotating_[i]);
    rotating_[i]->angle = 0;
    rotating_[i]->scale = 256;
  }
  return 1;
}

void GVisualSpace::Update() {
  if (gun_) gun_->Update();
}

GCell* GVisualSpace::HitTest(int x, int y) const {
  if (!grid_) return nullptr;
  const int count = grid_->GetSlotCount();
  for (int i = 0; i < count; ++i) {
    GCell* cell = grid_->CellAt(i);
    if (!cell) continue;
    auto* v = dynamic_cast<GVCell*>(cell->GetTwin());
    if (v && v->HitTest(x, y)) return cell;
  }
  return nullptr;
}

void GVisualSpace::Hover(GCell* hovered) {
  if (!grid_) return;
  const int count = grid_->GetSlotCount();
  for (int i = 0; i < count; ++i) {
    GCell* cell = grid_->CellAt(i);
    if (!cell || cell == hovered) continue;
    auto* v = dynamic_cast<GVCell*>(cell->GetTwin());
    if (v && v->GetVisualState() == kVCellHighlighted) v->Unhighlight();
  }
  if (!hovered || hovered->GetState() != kCellShown) return;
  auto* v = dynamic_cast<GVCell*>(hovered->GetTwin());
  if (v && v->GetVisualState() != kVCellHighlighted) v->Highlight();
}

OClip* GVisualSpace::TakeClip(int layer) {
  if (layer < 0 || layer >= kPlainLayers) {
    ShowAlert("Gun Error: Incorrect param in TakeCLip!");
    return nullptr;
  }
  for (int i = layer * kLayerSlots; i < (layer + 1) * kLayerSlots; ++i) {
    if (!busy_[i]) {
      busy_[i] = 1;
      return &clips_[i];
    }
  }
  ShowAlert("Gun Error: All clips in layer is busy!");
  return nullptr;
}

void GVisualSpace::FreeClip(OClip* clip, int layer) {
  if (layer < 0 || layer >= kPlainLayers) {
    ShowAlert("Grid Error: cannot free clip in layer! Incorrect layer");
    return;
  }
  for (int i = 0; i < kPlainSlots; ++i) {
    if (&clips_[i] == clip) {
      busy_[i] = 0;
      clip->frame = kNoFrame;
      clip->visible = 0;
      return;
    }
  }
  ShowAlert("Grid Error: cannot free clip in layer!");
}

GRClip* GVisualSpace::TakeRotatingClip(int layer) {
  if (layer != 4 && layer != 5) {
    ShowAlert("Gun Error: Incorrect param in TakeCLip!");
    return nullptr;
  }
  const int first = (layer - 4) * kRotatingLayerSlots;
  for (int i = first; i < first + kRotatingLayerSlots; ++i) {
    if (!rotatingBusy_[i]) {
      rotatingBusy_[i] = 1;
      GRClip* c = rotating_[i].get();
      ResetClip(*c);
      c->angle = 0;
      c->scale = 256;
      return c;
    }
  }
  ShowAlert("Gun Error: All clips in layer is busy!");
  return nullptr;
}

void GVisualSpace::FreeRotatingClip(GRClip* clip, int layer) {
  if (layer < 3 || layer > 5) {
    ShowAlert("Gun Error: cannot free clip in layer! Incorrect layer");
    return;
  }
  for (int i = 0; i < kRotatingSlots; ++i) {
    if (rotating_[i].get() == clip) {
      rotatingBusy_[i] = 0;
      ResetClip(*clip);
      clip->frame = kNoFrame;
      return;
    }
  }
  ShowAlert("Gun Error: cannot free clip in layer!");
}

int GVisualSpace::CountBusy(int layer) const {
  int n = 0;
  if (layer >= 0 && layer < kPlainLayers) {
    for (int i = layer * kLayerSlots; i < (layer + 1) * kLayerSlots; ++i) n += busy_[i];
  } else if (layer == 4 || layer == 5) {
    const int first = (layer - 4) * kRotatingLayerSlots;
    for (int i = first; i < first + kRotatingLayerSlots; ++i) n += rotatingBusy_[i];
  }
  return n;
}
