#pragma once
// Turns a scrambled dialog file (cfg tree text) into a living dialog: its own
// keys, its six states, its user listeners, its user data and its controls.
#include <cstddef>
#include <cstdint>

class CfgNode;
class OBaseDataset;
class GStControlListenerFactory;
class GDialog;
class GStDialogStateFactory;
class OLogFile;

// The scrambler's start key of dialog files.
constexpr int kDialogFileKey = 0xC5;

class GDialogBuilderOldDataset {
 public:
  // Build error codes; LogBuildError writes their texts.
  enum Error {
    kNotInitialized = 0,
    kFileNotFound = 1,
    kFileNotLoaded = 2,
    kEmptyFileName = 3,
    kNoAppearState = 4,
    kNoInvisibleState = 5,
    kNoCanDeleteState = 6,
    kNoWaitState = 7,
    kNoDisappearState = 8,
    kNoNormalState = 9,
    kNoStateFactory = 10,
  };

  void Init(GDialog* dialog, GStDialogStateFactory* stateFactory, GStControlListenerFactory* listenerFactory,
            OLogFile* log) {
    dialog_ = dialog;
    stateFactory_ = stateFactory;
    listenerFactory_ = listenerFactory;
    log_ = log;
  }
  // folder is put directly before the dialog's file name; null: the name alone.
  int BuildDialog(const char* folder);
  // The same from a file text already in memory (still scrambled).
  int BuildFromBuffer(char* text, size_t size);
  int BuildStates(CfgNode& tree);
  // 1 when listeners were read; 0 without a listener object or factory.
  int BuildListeners(CfgNode& tree);
  void LogBuildError(int code) const;
  static const char* ErrorText(int code);

 private:
  GDialog* dialog_ = nullptr;
  GStDialogStateFactory* stateFactory_ = nullptr;
  GStControlListenerFactory* listenerFactory_ = nullptr;
  OLogFile* log_ = nullptr;
};

// The same description read from a scrambled XML file into the dialog's own
// data set: a root element "Dialog" with the dialog's keys as attributes, and
// "Listeners"/"Listener", "UserData" and "Control" elements.
class GDialogBuilderNewDataset {
 public:
  void Init(GDialog* dialog, GStDialogStateFactory* stateFactory, GStControlListenerFactory* listenerFactory,
            OLogFile* log) {
    helper_.Init(dialog, stateFactory, listenerFactory, log);
    dialog_ = dialog;
    stateFactory_ = stateFactory;
    listenerFactory_ = listenerFactory;
    log_ = log;
  }
  int BuildDialog(const char* folder);
  // The same from a document already loaded.
  int BuildFromDataset(OBaseDataset& data);
  int BuildStates(OBaseDataset& root);
  int BuildListeners(OBaseDataset& root);

 private:
  // Its error lines are the cfg builder's.
  GDialogBuilderOldDataset helper_;
  GDialog* dialog_ = nullptr;
  GStDialogStateFactory* stateFactory_ = nullptr;
  GStControlListenerFactory* listenerFactory_ = nullptr;
  OLogFile* log_ = nullptr;
};
