#include "screens/GWindow.h"

#include "engine/EngineLinks.h"

#include <memory>
#include <new>

#include "app/AppMain.h"
#include "app/OLogFile.h"
#include "engine/EngineLinks.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OGraphicsResources.h"
#include "engine/ResourcePacks.h"
#include "gui/GCommand.h"
#include "gui/GDialog.h"
#include "gui/GStandartCommandFactory.h"
#include "audio/GMusicManager.h"
#include "particles/GParticleDepot.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"

namespace {

// The picture folder holding the backdrop's resource pack.
constexpr const char* kPictureFolder = "800x600";
constexpr int kBackdropPack = 0;
// The first screen, relative to the interface folder.
constexpr const char* kFirstDialog = "../logo.cfg";

}  // namespace

OWindow* CreateMainWindow() {
  // The window builds its font and tells the engine its size through these.
  InstallEngineWindowLinks();
  return new (std::nothrow) GWindow;
}

GWindow::GWindow() = default;

GWindow::~GWindow() {
  // The dialogs and the shared clip list go with the manager; our clips must
  // not be in the list by then.
  if (GGlobalBase* g = GetGlobals()) {
    if (OClipArray* list = g->GetClipArray()) {
      for (OClip* c : {backdrop_.get(), cursorShadow_.get(), cursor_.get()}) {
        const int i = c ? list->IndexOf(c) : -1;
        if (i >= 0) list->RemoveRange(i, 1);
      }
    }
  }
}

int GWindow::Init() {
  global_ = GGlobal::Create(this);
  if (!global_) return 0;
  // The manager owns the globals from here, also when the start-up stops half way.
  SetContext(global_);
  global_->SetResourcePath(GGlobal::kInterfaceFolder);
  if (!global_->StartUp(this)) return 0;
  // The player's options are read before any screen shows; the command queues
  // "cmOptionsChanged", which applies them (full screen, sound, music) in the
  // first frame.
  if (GStandartCommandFactory* factory = global_->GetCommandFactory()) {
    std::unique_ptr<GCommand> load(factory->CreateCommand("cmLoadOptions", nullptr));
    if (load) load->Execute();
  }
  SetFrameMeter(0);

  backdrop_ = std::make_unique<OClip>();
  cursorShadow_ = std::make_unique<OClip>();
  cursor_ = std::make_unique<OClip>();
  LoadBackdrop();
  // Beneath every dialog's clips: first in the shared list.
  global_->GetClipArray()->InsertAt(0, backdrop_.get());
  SetCursorPictures();

  SetCursorState(0, 0);
  global_->LoadIntroResources();
  // The first screen is shown at once, not through the queue.
  if (GStandartCommandFactory* factory = global_->GetCommandFactory()) {
    std::unique_ptr<GCommand> show(factory->CreateCommand("cmShowDialog", kFirstDialog));
    if (show) show->Execute();
  }
  // Without its first screen the window would stay black for ever.
  if (GetCount() == 0) return 0;
  SetFrameInterval(30);
  return 1;
}

void GWindow::SetCursorPictures() {
  if (!global_ || !cursor_) return;
  OGraphicsResources* store = global_->GetGraphicsResources();
  const int cursor = FindPictureQuietly(store, "CURSOR");
  const int shadow = FindPictureQuietly(store, "CURSOR_SHADOW");
  // A missing picture leaves its clip without one, and so never shown.
  cursor_->frame = cursor >= 0 ? cursor * 256 : kNoFrame;
  cursorShadow_->frame = shadow >= 0 ? shadow * 256 : kNoFrame;
}

// The backdrop comes from a resource pack into a run-time slot, in whichever
// of the three pack forms it is stored.
void GWindow::LoadBackdrop() {
  OGraphicsResources* store = global_->GetGraphicsResources();
  int slot = -1;
  std::string problem;
  if (LoadPackPicture(kBackdropPack, &slot, store->GetSlotTable(), kPictureFolder, kJpmStartKey, &problem) !=
      PackForm::None) {
    backdrop_->frame = (store->GetStoredCount() + slot) * 256;
    backdrop_->visible = 1;
  } else {
    backdrop_->frame = kNoFrame;
    if (OLogFile* log = global_->GetLog())
      log->Error("Cannot load the backdrop picture %s: %s", PackFileName(kBackdropPack, kPictureFolder).c_str(),
                 problem.c_str());
  }
}

void GWindow::Shutdown() {
  if (global_ && global_->GetOptions()) global_->GetOptions()->Save(global_->GetProfilesFolder());
}

// The interface particles move with the top dialog.
void GWindow::PushDialog(GDialog* dialog) {
  GParticleDepot* particles = global_ ? global_->GetInterfaceParticles() : nullptr;
  if (particles && dialog) particles->RemoveClips(dialog);
  GWndManager::PushDialog(dialog);
  if (particles && dialog) {
    particles->AddClips(dialog);
    OnPushed(nullptr, dialog);  // the cursor stays above the particles
  }
}

void GWindow::PopTop() {
  GParticleDepot* particles = global_ ? global_->GetInterfaceParticles() : nullptr;
  if (particles && GetTop()) particles->RemoveClips(GetTop());
  GWndManager::PopTop();
  if (particles && GetTop()) {
    particles->RemoveClips(GetTop());
    particles->AddClips(GetTop());
  }
}

// Game screens play the game music (timed mode its own), the main menu the
// menu music; the end-of-game music is never cut by a game screen.
void GWindow::OnTopChanged(GDialog* top) {
  GMusicManager* music = global_ ? global_->GetMusicManager() : nullptr;
  if (!top || !music) return;
  const WString name = top->GetName();
  const bool gameScreen = top == global_->GetGameDialog() || name == "Map";
  const int current = music->GetCurrentTrack();
  if (gameScreen) {
    if (current == kTrackGameEnd) return;
    GOptions* options = global_->GetOptions();
    GProfile* profile = options ? options->GetActiveProfile() : nullptr;
    const int track = profile && profile->gameMode == 2 ? kTrackGameTimed : kTrackGame;
    if (current != track) music->PlayTrack(track);
  } else if (name == "MainMenu") {
    if (current != kTrackMenu) music->PlayTrack(kTrackMenu);
  }
  // A music file that would not play is named in the log.
  global_->LogLoadProblems();
}

// The cursor clips move to the new top dialog's engine, above its clips.
void GWindow::OnPushed(GDialog*, GDialog* dialog) {
  if (!dialog || !cursor_) return;
  for (OClip* c : {cursorShadow_.get(), cursor_.get()}) {
    dialog->RemoveClip(c);
    dialog->AddClip(c);
  }
}

// Inside the client area our own cursor follows the mouse and the system one
// stays hidden; above the window the system cursor takes over.
void GWindow::FollowMouse() {
  int16_t x = 0;
  int16_t y = 0;
  GetMousePos(x, y);
  const bool inside = y >= 0;
  if (inside && GetCursorShown()) SetCursorState(0, 0);
  if (!inside && !GetCursorShown()) SetCursorState(1, 0);
  // The pointer's tip sits 7 pixels into the picture; the shadow falls
  // 5 pixels left and 5 down of the cursor.
  const struct {
    OClip* clip;
    int dx, dy;
  } placed[] = {{cursorShadow_.get(), -12, -2}, {cursor_.get(), -7, -7}};
  for (const auto& p : placed) {
    p.clip->visible = inside && p.clip->frame >= 0 ? 1 : 0;
    p.clip->x = (x + p.dx) * 256;
    p.clip->y = (y + p.dy) * 256;
  }
}

void GWindow::OnFrame(uint32_t elapsedMs) {
  // The cursor is placed first so the top dialog draws it where the mouse is now.
  if (cursor_) FollowMouse();
  GWndManager::Update(elapsedMs);
  if (global_) global_->UpdateInterfaceParticles();
}

// Ctrl+Z minimises; the key still reaches the top dialog.
void GWindow::OnKeyDown(uint32_t key) {
  if (IsCtrlDown() && key == 90) Minimize(0);
  GWndManager::OnKeyDown(key);
}
