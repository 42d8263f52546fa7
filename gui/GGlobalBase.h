#pragma once
// The application-wide objects every dialog, control and command reaches: the
// log, the bitmap store, the shared clip and dirty lists, the clipboard
// buffer, the command invoker and parser, the font managers, the dictionary,
// the factories, the random source and the resource folder. It owns all of
// them, including those handed to Init.
#include <cstdint>
#include <memory>
#include <string>

#include "app/GRandom.h"
#include "app/OXmlDataset.h"
#include "app/WString.h"

class CommandParser;
class GBmpFontManager;
class GCommandInvoker;
class GStControlListenerFactory;
class GExtensionsUserControlListener;
class GOldFontManager;
class GStandartCommandFactory;
class GStDialogStateFactory;
class GWndManager;
class OClipArray;
class OGraphicsResources;
class OLogFile;
class ORectArray;
class WDictionary;

class GGlobalBase {
 public:
  static constexpr int kClipboardSize = 2048;
  static constexpr int kMemCount = 5000;
  static constexpr int kLoadCount = 4100;

  GGlobalBase();
  virtual ~GGlobalBase();
  GGlobalBase(const GGlobalBase&) = delete;
  GGlobalBase& operator=(const GGlobalBase&) = delete;

  // Creates the objects in their fixed order; 0 when a step that stops it
  // failed (what was made so far stays for the destructor). The factories and
  // the dictionary given here (each may be null) are owned from now on.
  virtual int Init(GWndManager* manager, GStandartCommandFactory* commandFactory,
                   GStDialogStateFactory* stateFactory, GStControlListenerFactory* listenerFactory,
                   WDictionary* dictionary, const char* logName);
  virtual WString GetResourcePath() const { return resourcePath_; }
  // A black bitmap of the window's size named "BGR_GRAY" in a run-time slot of
  // the store; its picture index, negative when no slot was free.
  virtual int CreateBackgroundBitmap();
  // A show command could not build the dialog of this file (the builder has
  // logged why). The framework goes on; the game may stop on screens it needs.
  virtual void OnScreenFileFailed(const WString& /*path*/) {}
  // An animation file could not be loaded (its path, and why): logged here;
  // the game reports each file once and stops on the ones it cannot do without.
  virtual void OnAnimationFailed(const std::string& file, const std::string& reason, bool essential);
  // A screen's picture file could not be read (its path, and why), so the
  // screen cannot look as it should: logged here; the game also tells the
  // player, once a file.
  virtual void OnPictureFailed(const std::string& file, const std::string& reason);

  // Splits a command string at ";" and posts each command; returns how many
  // no factory made.
  int16_t PostCommands(const char* text);
  int16_t PostCommands(const WString& text);
  // One command through the factory into the invoker's queue; 0 on failure.
  int PostCommand(const char* name, const char* params);

  OGraphicsResources* GetGraphicsResources() const { return resources_; }
  GExtensionsUserControlListener* GetExtensionsUserControlListener() const { return extensionListener_; }
  void SetExtensionsUserControlListener(GExtensionsUserControlListener* l) { extensionListener_ = l; }
  GStandartCommandFactory* GetCommandFactory() const { return commandFactory_; }
  GWndManager* GetWndManager() const { return manager_; }
  OLogFile* GetLog() const { return log_; }
  OLogFile* GetLogFile() const { return log_; }
  char* GetClipboardBuffer() const { return clipboard_; }
  int16_t GetClipboardSize() const { return kClipboardSize; }
  WDictionary* GetDictionary() const { return dictionary_; }
  GCommandInvoker* GetCommandInvoker() const { return invoker_; }
  GRandom* GetRandom() { return &random_; }
  OClipArray* GetClipArray() const { return clips_; }
  ORectArray* GetRectArray() const { return rects_; }
  void SetResourcePath(const char* text) { resourcePath_ = WString(text ? text : ""); }
  GStDialogStateFactory* GetDialogStateFactory() const { return stateFactory_; }
  GStControlListenerFactory* GetControlListenerFactory() const { return listenerFactory_; }
  GBmpFontManager* GetBmpFontManager() const { return bmpFonts_; }
  GOldFontManager* GetOldFontManager() const { return oldFonts_; }
  void SetOldFontManager(GOldFontManager* manager);
  OXmlDataset* GetDictionaryDataset() { return &dictionaryDataset_; }
  int16_t GetBackgroundBitmap() const { return backgroundBitmap_; }
  // The folder "cmShowDialog" puts before a dialog file name ("%s/%s"); the
  // game's globals set it.
  const char* GetBaseFolder() const { return baseFolder_.c_str(); }
  void SetBaseFolder(const char* text) { baseFolder_ = text ? text : ""; }

 private:
  OGraphicsResources* resources_ = nullptr;
  GExtensionsUserControlListener* extensionListener_ = nullptr;
  GStandartCommandFactory* commandFactory_ = nullptr;
  GWndManager* manager_ = nullptr;
  OLogFile* log_ = nullptr;
  char* clipboard_ = nullptr;
  WDictionary* dictionary_ = nullptr;
  GCommandInvoker* invoker_ = nullptr;
  GRandom random_;
  std::unique_ptr<CommandParser> parser_;
  OClipArray* clips_ = nullptr;
  ORectArray* rects_ = nullptr;
  WString resourcePath_;
  GStDialogStateFactory* stateFactory_ = nullptr;
  GStControlListenerFactory* listenerFactory_ = nullptr;
  GBmpFontManager* bmpFonts_ = nullptr;
  GOldFontManager* oldFonts_ = nullptr;
  OXmlDataset dictionaryDataset_;
  int16_t backgroundBitmap_ = -1;
  std::string baseFolder_;
  int CreateFontManagers();
  void DeleteFontManagers();

  // The run-time slot of the background bitmap, kept for later calls.
  int backgroundSlot_ = -1;
};
