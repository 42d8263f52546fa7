/*
 * Builds and tears down the application-wide objects. Init takes over the factories and dictionary
 * it is given, opens the log and makes it the alert log, then creates the bitmap store, clip and
 * rect arrays, clipboard buffer, invoker and font managers in that order, returning 0 at the first
 * of these that fails. A missing dictionary or factory is made afterwards, and there a failure is
 * only logged. The class registry then receives this object. The destructor deletes whatever Init
 * got as far as making, so a half-finished Init is still cleaned up.
 */
#include "gui/GGlobalBase.h"

#include <cstring>
#include <new>

#include "app/Alert.h"
#include "app/OLogFile.h"
#include "app/WDictionary.h"
#include "engine/OBitmap.h"
#include "engine/OClipArray.h"
#include "engine/OGraphicsResources.h"
#include "engine/ORectArray.h"
#include "gui/CommandStrings.h"
#include "gui/GClassRegistry.h"
#include "gui/GCommandInvoker.h"
#include "gui/GDialogStates.h"
#include "gui/GExtensionsUserControlListener.h"
#include "gui/GStControlListenerFactory.h"
#include "gui/GBmpFontManager.h"
#include "gui/GOldFontManager.h"
#include "gui/GStandartCommandFactory.h"
#include "gui/GWndManager.h"

namespace {

constexpr const char* kDefaultLogName = "LanternDusk.html";
constexpr const char* kPictureFolder = "800x600";

}  // namespace

GGlobalBase::GGlobalBase() : parser_(new CommandParser), resourcePath_("800x600\\") {}

GGlobalBase::~GGlobalBase() {
  // The registry was handed this object and accessors to its log and listener in Init; it is
  // cleared first, while those still exist.
  GClassRegistry::Instance().Clear();
  DeleteFontManagers();
  delete resources_;
  delete clips_;
  delete rects_;
  delete[] clipboard_;
  // Another log may have become the alert log since Init; only this one is detached before it is
  // deleted.
  if (GetAlertLog() == log_) SetAlertLog(nullptr);
  delete log_;
  delete dictionary_;
  delete invoker_;
  delete commandFactory_;
  delete stateFactory_;
  delete listenerFactory_;
  // The listener set through SetExtensionsUserControlListener is deleted here too, so the setter
  // hands over ownership.
  delete extensionListener_;
}

void GGlobalBase::OnAnimationFailed(const std::string& file, const std::string& reason, bool /*essential*/) {
  if (log_) log_->Error("Cannot load the animation %s: %s", file.c_str(), reason.c_str());
}

void GGlobalBase::OnPictureFailed(const std::string& file, const std::string& reason) {
  if (log_) log_->Error("Cannot load the picture %s: %s", file.c_str(), reason.c_str());
}

int GGlobalBase::Init(GWndManager* manager, GStandartCommandFactory* commandFactory,
                      GStDialogStateFactory* stateFactory, GStControlListenerFactory* listenerFactory,
                      WDictionary* dictionary, const char* logName) {
  // What the caller hands over is ours from here on, whatever happens below.
  dictionary_ = dictionary;
  stateFactory_ = stateFactory;
  commandFactory_ = commandFactory;
  listenerFactory_ = listenerFactory;

  manager_ = manager;
  // With a null name the default file name is used; if this fails, Init stops before anything else
  // exists.
  log_ = new (std::nothrow) OLogFile(logName ? logName : kDefaultLogName);
  if (!log_) return 0;
  // What the player is told in a box from here on, the log keeps too.
  SetAlertLog(log_);
  resources_ = CreateGraphicsResources(kPictureFolder, kMemCount, kLoadCount);
  if (!resources_) {
    log_->Error("Graphics resources initialization failed. Path=%s, MemCount=%d, LoadCount=%d", kPictureFolder,
                kMemCount, kLoadCount);
    return 0;
  }
  clips_ = new (std::nothrow) OClipArray(NUM_CLIPS);
  if (!clips_) {
    log_->Error("Cannot create clip array. NUM_CLIPS=%d", static_cast<int>(NUM_CLIPS));
    return 0;
  }
  rects_ = new (std::nothrow) ORectArray(NUM_RECTS);
  if (!rects_) {
    log_->Error("Cannot create rect array. NUM_RECTS=%d", static_cast<int>(NUM_RECTS));
    return 0;
  }
  // The trailing () zero-fills the buffer, so it starts as an empty string.
  clipboard_ = new (std::nothrow) char[kClipboardSize]();
  if (!clipboard_) {
    log_->Error("Cannot initialize clipboard buffer. CLIPBOARD_SIZE=%d", kClipboardSize);
    return 0;
  }
  invoker_ = new (std::nothrow) GCommandInvoker;
  if (!invoker_) {
    log_->Error("Cannot create %s object", "GCommandInvoker");
    return 0;
  }
  // The font managers are built over resources_, so they must come after the store.
  if (!CreateFontManagers()) return 0;
  // From here on a failed allocation is only logged: Init still returns 1 and leaves that member
  // null.
  if (!dictionary_) {
    dictionary_ = new (std::nothrow) WDictionary;
    if (!dictionary_) log_->Error("Cannot create dictionary");
  }
  if (!stateFactory_) {
    stateFactory_ = new (std::nothrow) GStDialogStateFactory;
    if (!stateFactory_) log_->Error("Cannot create control factory");
  }
  if (!commandFactory_) {
    commandFactory_ = new (std::nothrow) GStandartCommandFactory;
    // Only a factory made here is given this object; one passed in keeps whatever globals its
    // maker set.
    if (commandFactory_)
      commandFactory_->SetGlobal(this);
    else
      log_->Error("Cannot create command factory");
  }
  // The lambdas read the log and listener when called, not now.
  GClassRegistry::Instance().SetGlobals(
      this, [](GGlobalBase* g) { return g->GetLog(); },
      [](GGlobalBase* g) { return g->GetExtensionsUserControlListener(); });
  return 1;
}

int GGlobalBase::CreateFontManagers() {
  bmpFonts_ = new (std::nothrow) GBmpFontManager(resources_);
  if (!bmpFonts_) {
    log_->Error("Cannot create %s object", "GBmpFontManager");
    return 0;
  }
  oldFonts_ = new (std::nothrow) GOldFontManager;
  if (!oldFonts_) {
    log_->Error("Cannot create %s object", "GOldFontManager");
    // The bitmap font manager made above stays for DeleteFontManagers to delete.
    return 0;
  }
  oldFonts_->SetGraphicsResources(resources_);
  return 1;
}

void GGlobalBase::DeleteFontManagers() {
  delete bmpFonts_;
  delete oldFonts_;
  // Nulled so a later Init or the destructor does not delete them twice.
  bmpFonts_ = nullptr;
  oldFonts_ = nullptr;
}

void GGlobalBase::SetOldFontManager(GOldFontManager* manager) {
  // Setting the same manager again must not delete it; any other manager replaces and deletes the
  // old one and is owned from now on.
  if (manager == oldFonts_) return;
  delete oldFonts_;
  oldFonts_ = manager;
}

int GGlobalBase::CreateBackgroundBitmap() {
  if (!resources_ || !manager_) return -1;
  OBitmapSlotTable* slots = resources_->GetSlotTable();
  if (!slots) return -1;
  // The slot found on the previous call (-1 the first time) is passed along.
  const uint16_t slot = slots->AddBitmap(manager_->GetWidth(), manager_->GetHeight(), 0, kKindCopy, nullptr,
                                         nullptr, backgroundSlot_);
  if (slot == kNoSlot) return -1;
  backgroundSlot_ = slot;
  OBitmap* bitmap = slots->GetSlot(slot);
  bitmap->SetName("BGR_GRAY");
  if (uint8_t* bits = bitmap->GetBits()) {
    // Clearing pitch times height covers row padding too: a pitch of 1600 bytes and a height of
    // 600 clear 960000 bytes.
    std::memset(bits, 0, static_cast<size_t>(bitmap->GetPitch()) * static_cast<size_t>(bitmap->height));
  }
  // Run-time slots are numbered after the stored pictures: with 120 stored, slot 3 is picture 123.
  backgroundBitmap_ = static_cast<int16_t>(resources_->GetStoredCount() + slot);
  return backgroundBitmap_;
}

int16_t GGlobalBase::PostCommands(const WString& text) { return PostCommands(text.GetChars()); }

int16_t GGlobalBase::PostCommands(const char* text) {
  // A null or empty string posts nothing and counts no failures.
  if (!text || !*text) return 0;
  return PostCommandString(*parser_, text, commandFactory_, invoker_, log_);
}

int GGlobalBase::PostCommand(const char* name, const char* params) {
  // A single command skips the parser: name and parameters go straight to the factory.
  return PostOneCommand(name, params, commandFactory_, invoker_, log_);
}
