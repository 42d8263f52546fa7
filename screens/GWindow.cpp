#include "screens/GWindow.h"

#include <new>

#include "app/AppMain.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "engine/ORectArray.h"
#include "engine/ResourcePacks.h"

namespace {

// The picture folder, its run-time slots and how many pictures it may hold.
constexpr const char* kPictureFolder = "800x600";
constexpr int kMemCount = 5000;
constexpr int kLoadCount = 4100;
// The resource pack holding the background picture.
constexpr int kBackgroundPack = 0;

}  // namespace

OWindow* CreateMainWindow() { return new (std::nothrow) GWindow; }

GWindow::GWindow() = default;

GWindow::~GWindow() {
  // The engine and the clips go before the store their frames index.
  engine_.reset();
  resources_.reset();
}

int GWindow::Init() {
  SetFrameMeter(0);
  // A missing or damaged store ends the program inside; null means an exit hook
  // let the call come back.
  resources_.reset(CreateGraphicsResources(kPictureFolder, kMemCount, kLoadCount));
  if (!resources_) return 0;
  clips_ = std::make_unique<OClipArray>(NUM_CLIPS);
  dirty_ = std::make_unique<ORectArray>(NUM_RECTS);
  engine_ = std::make_unique<OEngine>();
  engine_->Init(this, resources_.get(), clips_.get(), dirty_.get());

  background_ = std::make_unique<OClip>();
  LoadBackground();
  engine_->AddClip(background_.get());

  // The shadow lies under the cursor, so it comes first in the list.
  cursorShadow_ = std::make_unique<OClip>();
  cursor_ = std::make_unique<OClip>();
  cursorShadow_->frame = resources_->FindBitmap("CURSOR_SHADOW", 0, -1) * 256;
  cursor_->frame = resources_->FindBitmap("CURSOR", 0, -1) * 256;
  engine_->AddClip(cursorShadow_.get());
  engine_->AddClip(cursor_.get());

  SetCursorState(0, 0);
  SetFrameInterval(30);
  return 1;
}

// The background comes from a resource pack into a run-time slot, in whichever
// of the three pack forms it is stored.
void GWindow::LoadBackground() {
  OBitmapSlotTable* slots = resources_->GetSlotTable();
  int slot = -1;
  if (LoadTgaFromPack(kBackgroundPack, &slot, slots, kPictureFolder) ||
      LoadJpegFromPack(kBackgroundPack, &slot, slots, kPictureFolder, kJpmStartKey) ||
      DecodePackJpeg(kBackgroundPack, &slot, slots, kPictureFolder)) {
    background_->frame = (resources_->GetStoredCount() + slot) * 256;
    background_->visible = 1;
  } else {
    background_->frame = kNoFrame;
  }
}

void GWindow::Shutdown() {}

// Inside the client area our own cursor follows the mouse and the system one
// stays hidden; above the window the system cursor takes over.
void GWindow::FollowMouse() {
  int16_t x = 0;
  int16_t y = 0;
  GetMousePos(x, y);
  const bool inside = y >= 0;
  if (inside && GetCursorShown()) SetCursorState(0, 0);
  if (!inside && !GetCursorShown()) SetCursorState(1, 0);
  for (OClip* c : {cursorShadow_.get(), cursor_.get()}) {
    c->visible = inside ? 1 : 0;
    c->x = x * 256;
    c->y = y * 256;
  }
}

void GWindow::OnFrame(uint32_t) {
  if (!engine_) return;
  engine_->UpdateChildren();
  FollowMouse();
  ORect rect(0, 0, GetWidth() - 1, GetHeight() - 1);
  if (engine_->DrawDirty(rect, repaintAll_ ? 1 : 0, 0)) Paint(&rect);
  repaintAll_ = false;
}

void GWindow::OnKeyDown(uint32_t) {}
