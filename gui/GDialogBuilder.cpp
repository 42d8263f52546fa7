/*
 * Builds a GDialog from its description file in one of two forms: a scrambled cfg tree read by
 * GDialogBuilderOldDataset, or an XML document loaded into the dialog's own data set by
 * GDialogBuilderNewDataset. Both follow the same order: the dialog's own keys, then the six states
 * through the state factory, the user listeners through the listener factory, the user-data
 * storage, and the controls in file order through GClassRegistry. After that the dialog adds its
 * clips and the default control is looked up by name. The XML builder keeps a cfg builder only to
 * share its error texts and log. Failures return 0, usually after a log line.
 */
#include "gui/GDialogBuilder.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/Alert.h"
#include "app/CfgNode.h"
#include "app/OXmlDataset.h"
#include "app/FileUtils.h"
#include "app/OLogFile.h"
#include "app/Scrambler.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GClassRegistry.h"
#include "gui/GStControlListenerFactory.h"
#include "gui/GDialog.h"
#include "gui/GDialogStates.h"
#include "gui/GUserControlListener.h"

namespace {

// Indexed by GDialogBuilderOldDataset::Error, so the order must follow the enum: kNotInitialized
// is entry 0 and kNoStateFactory is entry 10.
const char* const kErrorTexts[] = {
    "unsuccess creating dialog: class not initialized",
    "unsuccess creating dialog: config file cannot be founded",
    "unsuccess creating dialog: config file cannot be loaded",
    "unsuccess creating dialog: empty config file name",
    "unsuccess creating dialog: undeclared class for appear state handler",
    "unsuccess creating dialog: undeclared class for invisible state handler",
    "unsuccess creating dialog: undeclared class for can delete state handler",
    "unsuccess creating dialog: undeclared class for wait state handler",
    "unsuccess creating dialog: undeclared class for disappear state handler",
    "unsuccess creating dialog: undeclared class for normal state handler",
    "state factory uninitialized",
};

// A picture at the origin covers the screen; anywhere else it is a pop-up.
bool MarksPopup(GBaseControl* control, long index) {
  // Only a GBackground, or a GStaticLabel that is the first control (index 0), can mark a pop-up.
  // A GBackground whose animator sits at 0,0 gives false; at 10,0 it gives true. A control without
  // an animator never marks.
  const WString id = control->GetClassId();
  if (!(id == "GBackground" || (index == 0 && id == "GStaticLabel"))) return false;
  GCAnimator* animator = control->GetAnimator();
  if (!animator) return false;
  const GAnimatorPos pos = animator->GetPos();
  return pos.x > 0 || pos.y > 0;
}

// One row of a state table: the key naming a state class, the class used when that key is absent,
// and the error code logged when a named class cannot be made.
struct StateSlot {
  const char* key;
  const char* standard;
  int error;
};

}  // namespace

// Codes outside the table, including negative ones, get a fixed fallback text instead of reading
// past the array.
const char* GDialogBuilderOldDataset::ErrorText(int code) {
  if (code < 0 || code >= static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0])) return "Undeclared error";
  return kErrorTexts[code];
}

// Nothing is written without a log file. When a dialog is bound, its source name is appended, e.g.
// "unsuccess creating dialog: config file cannot be founded (dialog menu.cfg)".
void GDialogBuilderOldDataset::LogBuildError(int code) const {
  if (!log_) return;
  if (dialog_)
    log_->Error("%s (dialog %s)", ErrorText(code), dialog_->GetSourceName().GetChars());
  else
    log_->Error("%s (dialog unknown)", ErrorText(code));
}

// Init must have bound a dialog, and the dialog must have a file name. The folder is joined as is,
// so it needs its own trailing separator: "data/" and "menu.cfg" give "data/menu.cfg". The loaded
// buffer is freed when BuildFromBuffer returns.
int GDialogBuilderOldDataset::BuildDialog(const char* folder) {
  if (!dialog_) {
    LogBuildError(kNotInitialized);
    return 0;
  }
  const WString fileName = dialog_->GetSourceName();
  if (fileName.IsEmpty()) {
    LogBuildError(kEmptyFileName);
    return 0;
  }
  std::string path = folder ? folder : "";
  path += fileName.GetChars();
  size_t size = 0;
  std::unique_ptr<char[]> text = LoadWholeFile(path.c_str(), &size);
  if (!text) {
    LogBuildError(kFileNotFound);
    return 0;
  }
  return BuildFromBuffer(text.get(), size);
}

int GDialogBuilderOldDataset::BuildFromBuffer(char* text, size_t size) {
  if (!dialog_) {
    LogBuildError(kNotInitialized);
    return 0;
  }
  UnscrambleBytes(text, nullptr, size, kDialogFileKey);
  CfgNode tree;
  // A file without its "Dialog" object (damaged, or not scrambled as a
  // dialog file is) would give a screen with nothing on it.
  if (!tree.ParseBuffer(text, size) || !tree.IsObject("Dialog")) {
    LogBuildError(kFileNotLoaded);
    return 0;
  }
  tree.SetSourceName(dialog_->GetSourceName().ToUTF8());
  GDialogContext* context = dialog_->GetContext();
  if (tree.IsParam("Dialog.Name")) dialog_->SetName(WString(tree.Get("Dialog.Name", "")));
  // AutoHide is always written, so an absent key resets it to 0.
  context->autoHide = tree.IsParam("Dialog.AutoHide") ? tree.GetI("Dialog.AutoHide", 0) : 0;
  std::string defaultName;
  // The default control can only be looked up once the controls exist, so its name is kept until
  // the end. Without the key, the default is cleared now.
  const bool hasDefault = tree.IsParam("Dialog.DefaultControlName");
  if (hasDefault)
    defaultName = tree.Get("Dialog.DefaultControlName", "");
  else
    context->defaultControl = nullptr;
  // Esc and Ok commands are overwritten only by non-empty values, so an absent key keeps what the
  // context held.
  const char* esc = tree.Get("Dialog.EscCommand", "");
  if (esc && *esc) context->escCommand = WString(esc);
  const char* ok = tree.Get("Dialog.OkCommand", "");
  if (ok && *ok) context->okCommand = WString(ok);

  // A state failure ends the build with 0. BuildListeners' result is ignored, so missing or
  // failing listeners never stop the build.
  if (!BuildStates(tree)) return 0;
  BuildListeners(tree);

  GClassRegistry& registry = GClassRegistry::Instance();
  // The user-data storage is replaced only when the registry makes one from the UserData object.
  if (tree.IsObject("Dialog.UserData")) {
    CfgObjectPos pos = tree.FindObject("Dialog.UserData");
    if (CfgNode* object = GetCfgObject(pos, 0)) {
      if (auto* storage = registry.CreateUserDataStorageFromCfg(object)) context->SetUserData(storage);
    }
  }
  // The pop-up flag is reset before the controls are read: one marking control sets it to 1, and
  // none leaves it at 0.
  dialog_->SetRefreshValue(0);

  // Controls are read as control0, control1, ... until the first missing index, so a gap ends the
  // list: control0, control1, control3 yield two controls. A control the registry cannot create is
  // skipped, but its index still counts for MarksPopup.
  for (long i = 0;; ++i) {
    char key[48];
    std::snprintf(key, sizeof key, "Dialog.control%ld", i);
    CfgObjectPos pos = tree.FindObject(key);
    CfgNode* object = GetCfgObject(pos, 0);
    if (!object) break;
    GBaseControl* control = registry.CreateControlFromCfg(object, dialog_);
    if (!control) continue;
    context->AddControl(control);
    if (MarksPopup(control, i)) dialog_->SetRefreshValue(1);
  }
  // Clips are added once all controls are in the context. FindControl then takes the first control
  // with that name, and leaves the default null if none matches.
  dialog_->AddClips();
  if (hasDefault && !defaultName.empty()) context->defaultControl = context->FindControl(defaultName.c_str());
  return 1;
}

// Each slot takes the class named in the file or, when the key is absent, the standard class. Only
// a named class that cannot be created aborts; a failing standard class just leaves that state
// null. On abort the dialog gets the states made so far, with later slots null.
int GDialogBuilderOldDataset::BuildStates(CfgNode& tree) {
  if (!stateFactory_) {
    LogBuildError(kNoStateFactory);
    return 0;
  }
  struct Slot {
    const char* key;
    const char* standard;
    int error;
  };
  // The slot order matches the parameter order of SetStates: appear, normal, disappear, wait,
  // canDelete, invisible.
  static const Slot kSlots[6] = {
      {"Dialog.StateAppear", "GDialogStandardAppear", kNoAppearState},
      {"Dialog.StateNormal", "GDialogNormalState", kNoNormalState},
      {"Dialog.StateDisappear", "GDialogStandardDisappear", kNoDisappearState},
      {"Dialog.StateWait", "GDialogStandardWait", kNoWaitState},
      {"Dialog.StateCanDelete", "GDialogStandardCanDelete", kNoCanDeleteState},
      {"Dialog.StateInvisible", "GDialogStandardInvisible", kNoInvisibleState},
  };
  GDialogState* made[6] = {};
  for (int i = 0; i < 6; ++i) {
    const bool named = tree.IsParam(kSlots[i].key);
    const char* className = named ? tree.Get(kSlots[i].key, "") : kSlots[i].standard;
    made[i] = stateFactory_->CreateState(className, dialog_, dialog_->GetContext());
    if (named && !made[i]) {
      // The states made so far go to the dialog, which deletes them.
      dialog_->SetStates(made[0], made[1], made[2], made[3], made[4], made[5]);
      LogBuildError(kSlots[i].error);
      return 0;
    }
  }
  dialog_->SetStates(made[0], made[1], made[2], made[3], made[4], made[5]);
  return 1;
}

// Reads Dialog.Listeners.listener0, listener1, ... until the first missing key. A class the
// factory cannot make is logged and skipped without ending the loop.
int GDialogBuilderOldDataset::BuildListeners(CfgNode& tree) {
  if (!tree.IsObject("Dialog.Listeners")) return 0;
  if (!listenerFactory_) {
    LogBuildError(kNotInitialized);
    return 0;
  }
  for (int16_t n = 0; n >= 0; ++n) {
    char key[64];
    std::snprintf(key, sizeof key, "Dialog.Listeners.listener%d", n);
    if (!tree.IsParam(key)) break;
    const char* className = tree.Get(key, "");
    GUserControlListener* listener = listenerFactory_->CreateListener(className, nullptr);
    if (listener)
      dialog_->AddListener(listener);
    else if (log_)
      log_->Error("Error creating listener: %s", className);
  }
  return 1;
}

// ---- The XML form ----

namespace {

// Attribute names have no "Dialog." prefix because they are read from the Dialog element itself.
// The standard classes and error codes are those of the cfg table.
const StateSlot kXmlStates[6] = {
    {"StateAppear", "GDialogStandardAppear", GDialogBuilderOldDataset::kNoAppearState},
    {"StateNormal", "GDialogNormalState", GDialogBuilderOldDataset::kNoNormalState},
    {"StateDisappear", "GDialogStandardDisappear", GDialogBuilderOldDataset::kNoDisappearState},
    {"StateWait", "GDialogStandardWait", GDialogBuilderOldDataset::kNoWaitState},
    {"StateCanDelete", "GDialogStandardCanDelete", GDialogBuilderOldDataset::kNoCanDeleteState},
    {"StateInvisible", "GDialogStandardInvisible", GDialogBuilderOldDataset::kNoInvisibleState},
};

}  // namespace

// The XML document is loaded into the dialog's own data set, which must already exist. The first
// file load only separates a missing file (kFileNotFound) from one the data set then fails to read
// (kFileNotLoaded).
int GDialogBuilderNewDataset::BuildDialog(const char* folder) {
  if (!dialog_) {
    helper_.LogBuildError(GDialogBuilderOldDataset::kNotInitialized);
    return 0;
  }
  const WString fileName = dialog_->GetSourceName();
  if (fileName.IsEmpty()) {
    helper_.LogBuildError(GDialogBuilderOldDataset::kEmptyFileName);
    return 0;
  }
  OXmlDataset* data = dialog_->GetDataset();
  if (!data) {
    helper_.LogBuildError(GDialogBuilderOldDataset::kNotInitialized);
    return 0;
  }
  std::string path = folder ? folder : "";
  path += fileName.GetChars();
  size_t size = 0;
  if (!LoadWholeFile(path.c_str(), &size)) {
    helper_.LogBuildError(GDialogBuilderOldDataset::kFileNotFound);
    return 0;
  }
  if (!data->Load(path.c_str(), static_cast<uint8_t>(kDialogFileKey))) {
    helper_.LogBuildError(GDialogBuilderOldDataset::kFileNotLoaded);
    return 0;
  }
  return BuildFromDataset(*data);
}

int GDialogBuilderNewDataset::BuildFromDataset(OBaseDataset& data) {
  if (!dialog_) {
    helper_.LogBuildError(GDialogBuilderOldDataset::kNotInitialized);
    return 0;
  }
  // A document without a Dialog element raises an alert instead of writing a log line.
  OBaseDataset* root = data.GetFirstChild("Dialog");
  if (!root) {
    ShowAlert("GDialogBuilderNewDataset::BuildDialog\nDialog Node not found!");
    return 0;
  }
  GDialogContext* context = dialog_->GetContext();
  const WString name = root->GetS("Name", "");
  if (!name.IsEmpty()) dialog_->SetName(name);
  context->autoHide = root->GetI("AutoHide", 0);
  const WString defaultName = root->GetS("DefaultControlName", "");
  // An absent attribute and an empty one both read as empty text, so either clears the default
  // control.
  if (defaultName.IsEmpty()) context->defaultControl = nullptr;
  const WString esc = root->GetS("EscCommand", "");
  if (!esc.IsEmpty()) context->escCommand = esc;
  const WString ok = root->GetS("OkCommand", "");
  if (!ok.IsEmpty()) context->okCommand = ok;

  if (!BuildStates(*root)) return 0;
  BuildListeners(*root);

  GClassRegistry& registry = GClassRegistry::Instance();
  if (OBaseDataset* userData = root->GetFirstChild("UserData")) {
    if (auto* storage = registry.CreateUserDataStorageFromXml(userData)) context->SetUserData(storage);
  }
  dialog_->SetRefreshValue(0);
  long i = 0;
  // Control elements are taken in document order, and i counts every element, created or not. Only
  // the first Control element can be the GStaticLabel that marks a pop-up.
  for (OBaseDataset* node = root->GetFirstChild("Control"); node; node = root->GetNextChild(node, "Control"), ++i) {
    GBaseControl* control = registry.CreateControlFromXml(node, dialog_);
    if (!control) continue;
    context->AddControl(control);
    if (MarksPopup(control, i)) dialog_->SetRefreshValue(1);
  }
  dialog_->AddClips();
  if (!defaultName.IsEmpty()) context->defaultControl = context->FindControl(defaultName.GetChars());
  return 1;
}

// A slot counts as named only when its attribute is non-empty; an empty attribute falls back to
// the standard class, as an absent one does.
int GDialogBuilderNewDataset::BuildStates(OBaseDataset& root) {
  if (!stateFactory_) {
    helper_.LogBuildError(GDialogBuilderOldDataset::kNoStateFactory);
    return 0;
  }
  GDialogState* made[6] = {};
  for (int i = 0; i < 6; ++i) {
    const WString value = root.GetS(kXmlStates[i].key, "");
    const bool named = !value.IsEmpty();
    const std::string className = named ? std::string(value.GetChars()) : std::string(kXmlStates[i].standard);
    made[i] = stateFactory_->CreateState(className.c_str(), dialog_, dialog_->GetContext());
    if (named && !made[i]) {
      dialog_->SetStates(made[0], made[1], made[2], made[3], made[4], made[5]);
      helper_.LogBuildError(kXmlStates[i].error);
      return 0;
    }
  }
  dialog_->SetStates(made[0], made[1], made[2], made[3], made[4], made[5]);
  return 1;
}

int GDialogBuilderNewDataset::BuildListeners(OBaseDataset& root) {
  OBaseDataset* list = root.GetFirstChild("Listeners");
  if (!list) return 0;
  if (!listenerFactory_) {
    helper_.LogBuildError(GDialogBuilderOldDataset::kNotInitialized);
    return 0;
  }
  // Each class name comes from a Listener element's Class attribute. An element without one passes
  // an empty name to the factory.
  for (OBaseDataset* node = list->GetFirstChild("Listener"); node; node = list->GetNextChild(node, "Listener")) {
    const std::string className = node->GetS("Class", "").GetChars();
    GUserControlListener* listener = listenerFactory_->CreateListener(className.c_str(), nullptr);
    if (listener)
      dialog_->AddListener(listener);
    else if (log_)
      log_->Error("Error creating listener: %s", className.c_str());
  }
  return 1;
}
