#pragma once
// Maps the class ids that dialog files name ("BUTTON", "GStButtonAnimator",
// "GMapUserData") to creator functions. Classes are registered by explicit
// calls at start-up (a static library would drop self-registering objects
// nobody references); the dialog builder and the group controls then make any
// registered control with its animator, and dialogs their user data.
#include <cstdint>

#include "app/CString.h"
#include "app/OVArrayEx.h"

class CfgNode;
class GBaseControl;
class GBaseUserDataStorage;
class GCAnimator;
class GControlListener;
class GExtensionsUserControlListener;
class GGlobalBase;
class OBaseDataset;
class OLogFile;

// A new control that has read its own keys from its cfg object, or null.
using GControlCfgCreator = GBaseControl* (*)(CfgNode* object, GGlobalBase* globals);
using GControlXmlCreator = GBaseControl* (*)(OBaseDataset* node, GGlobalBase* globals);
// A new animator read from the control's "animator" object, or null.
using GAnimatorCfgCreator = GCAnimator* (*)(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
using GAnimatorXmlCreator = GCAnimator* (*)(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);
// A new storage read from the "Dialog.UserData" object, or null.
using GUserDataCfgCreator = GBaseUserDataStorage* (*)(CfgNode* object);
using GUserDataXmlCreator = GBaseUserDataStorage* (*)(OBaseDataset* node);

struct GControlClassRecord {
  GControlXmlCreator xmlCreator = nullptr;
  GControlCfgCreator cfgCreator = nullptr;
  CString classId;
  // The animator a control gets when its description names none.
  CString defaultAnimatorId;
};

template <typename CfgCreator, typename XmlCreator>
struct GClassRecord {
  XmlCreator xmlCreator = nullptr;
  CfgCreator cfgCreator = nullptr;
  CString classId;
};

using GAnimatorClassRecord = GClassRecord<GAnimatorCfgCreator, GAnimatorXmlCreator>;
using GUserDataClassRecord = GClassRecord<GUserDataCfgCreator, GUserDataXmlCreator>;

class GClassRegistry {
 public:
  // The one registry, made empty on first use.
  static GClassRegistry& Instance();

  GClassRegistry() = default;
  GClassRegistry(const GClassRegistry&) = delete;
  GClassRegistry& operator=(const GClassRegistry&) = delete;
  ~GClassRegistry() { Clear(); }

  // The globals are passed to every creator. The log and extension listener
  // are asked of them at each use: the game sets its listener after start-up.
  // Non-null globals also register the framework's own classes.
  void SetGlobals(GGlobalBase* globals, OLogFile* (*logOf)(GGlobalBase*) = nullptr,
                  GExtensionsUserControlListener* (*listenerOf)(GGlobalBase*) = nullptr);
  GGlobalBase* GetGlobals() const { return globals_; }

  // 1 when added; 0 when the id is already there (the first registration stays).
  // A class registered for one dialog form takes the other form's creator
  // into the same record, so one class id serves cfg and XML dialogs.
  int RegisterControl(const char* classId, const char* defaultAnimatorId, GControlCfgCreator creator);
  int RegisterAnimator(const char* classId, GAnimatorCfgCreator creator);
  int RegisterUserDataStorage(const char* classId, GUserDataCfgCreator creator);
  int RegisterControlXml(const char* classId, const char* defaultAnimatorId, GControlXmlCreator creator);
  int RegisterAnimatorXml(const char* classId, GAnimatorXmlCreator creator);
  int RegisterUserDataStorageXml(const char* classId, GUserDataXmlCreator creator);

  // A control of the object's "Type" with its animator (null when it cannot be
  // made; the control is still returned), its owner listener, the globals'
  // extension listener and its type text. Null for no "Type" or no creator.
  GBaseControl* CreateControlFromCfg(CfgNode* object, GControlListener* ownerListener);
  GCAnimator* CreateAnimatorFromCfg(const char* animatorId, CfgNode* object, GBaseControl* control);
  // The control class's default animator id; empty when the class is unknown.
  CString GetDefaultAnimatorId(const char* classId);
  // A storage of the object's "class", or null.
  GBaseUserDataStorage* CreateUserDataStorageFromCfg(CfgNode* object);

  GBaseControl* CreateControlFromXml(OBaseDataset* node, GControlListener* ownerListener);
  GCAnimator* CreateAnimatorFromXml(const char* animatorId, OBaseDataset* node, GBaseControl* control);
  GBaseUserDataStorage* CreateUserDataStorageFromXml(OBaseDataset* node);

  // Empties the three tables and forgets the globals (which are going away).
  void Clear();

  uint32_t GetControlCount() const { return controls_.GetCount(); }
  uint32_t GetAnimatorCount() const { return animators_.GetCount(); }
  uint32_t GetUserDataStorageCount() const { return userDataStorages_.GetCount(); }

 private:
  GControlClassRecord* FindControl(const char* classId, uint32_t from = 0);
  GAnimatorClassRecord* FindAnimator(const char* classId);
  GUserDataClassRecord* FindUserData(const char* classId);
  void LogError(const char* format, const char* a, const char* b = "");
  // 1 when the record had no creator of this form and now has this one.
  template <typename Record, typename Creator>
  static int FillCreator(Record* r, Creator Record::*slot, Creator creator) {
    if (!creator || r->*slot) return 0;
    r->*slot = creator;
    return 1;
  }
  // Animator, owner, extension listener and type for a control just made.
  void Finish(GBaseControl* control, GCAnimator* animator, GControlListener* ownerListener, const char* typeId);

  GGlobalBase* globals_ = nullptr;
  OLogFile* (*logOf_)(GGlobalBase*) = nullptr;
  GExtensionsUserControlListener* (*listenerOf_)(GGlobalBase*) = nullptr;
  OVArrayEx<GControlClassRecord> controls_;
  OVArrayEx<GAnimatorClassRecord> animators_;
  OVArrayEx<GUserDataClassRecord> userDataStorages_;
};
