/*
 * Keeps three tables of class records (controls, animators and user-data storages), each matched
 * by exact class-id text, and builds objects from cfg or XML descriptions by calling the matching
 * record's creator. Registering either appends a new record or fills the empty creator slot of the
 * record already there. Making a control reads its "Type", tries the records of that id, then
 * picks an animator id (the control's own, else the class default), builds the animator from the
 * control's animator description and finishes the control. Until SetGlobals is called, creators
 * receive null globals and errors go unlogged; Clear empties everything.
 */
#include "gui/GClassRegistry.h"

#include <cstring>

#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "app/OLogFile.h"
#include "gui/GBaseControl.h"
#include "gui/GBaseGroupControl.h"
#include "gui/GBaseUserDataStorage.h"
#include "gui/GCAnimator.h"

namespace {

// Null text reads as empty, so a null id is stored and matched as "".
const char* Text(const char* s) { return s ? s : ""; }

// Exact, case-sensitive match; a differing length is rejected before the text is compared.
bool SameId(const CString& id, const char* text) {
  const char* t = Text(text);
  return id.GetLength() == std::strlen(t) && std::strcmp(id.GetText(), t) == 0;
}

// The id of a WString as 8-bit text.
CString ToCString(const WString& text) { return CString(text.IsEmpty() ? "" : text.GetChars()); }

}  // namespace

// A function-local static: built on the first call and destroyed at program exit, when its
// destructor runs Clear.
GClassRegistry& GClassRegistry::Instance() {
  static GClassRegistry registry;
  return registry;
}

void GClassRegistry::SetGlobals(GGlobalBase* globals, OLogFile* (*logOf)(GGlobalBase*),
                                GExtensionsUserControlListener* (*listenerOf)(GGlobalBase*)) {
  // Null globals replace the old ones but clear nothing; the tables keep their records.
  globals_ = globals;
  logOf_ = logOf;
  listenerOf_ = listenerOf;
  // The framework's own classes come with the globals, so that they are back
  // after the tables were emptied with the previous globals.
  if (globals) RegisterFrameworkClasses(*this);
}

// Linear search starting at index from. The from argument lets the create loops resume past a
// record whose creator gave null; a from at or past the count returns null.
GControlClassRecord* GClassRegistry::FindControl(const char* classId, uint32_t from) {
  for (uint32_t i = from; i < controls_.GetCount(); ++i) {
    if (SameId(controls_[i].classId, classId)) return &controls_[i];
  }
  return nullptr;
}

// Always searches from 0. Registration never adds a second record for an id it already holds, so
// the first match is the only one.
GAnimatorClassRecord* GClassRegistry::FindAnimator(const char* classId) {
  for (uint32_t i = 0; i < animators_.GetCount(); ++i) {
    if (SameId(animators_[i].classId, classId)) return &animators_[i];
  }
  return nullptr;
}

GUserDataClassRecord* GClassRegistry::FindUserData(const char* classId) {
  for (uint32_t i = 0; i < userDataStorages_.GetCount(); ++i) {
    if (SameId(userDataStorages_[i].classId, classId)) return &userDataStorages_[i];
  }
  return nullptr;
}

// Nothing is written until SetGlobals has supplied both globals and a log accessor, or when the
// accessor returns null. The format has %s slots; b defaults to "" for the one-argument messages.
void GClassRegistry::LogError(const char* format, const char* a, const char* b) {
  OLogFile* log = globals_ && logOf_ ? logOf_(globals_) : nullptr;
  if (!log) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  log->Error(format, a, b);
#pragma GCC diagnostic pop
}

// A new id gets a record even when creator is null, and the call returns 1. A known id keeps its
// class id and default animator, and only an empty cfg slot is filled, so a second cfg
// registration returns 0 and the first creator stays.
int GClassRegistry::RegisterControl(const char* classId, const char* defaultAnimatorId,
                                    GControlCfgCreator creator) {
  if (GControlClassRecord* r = FindControl(classId)) return FillCreator(r, &GControlClassRecord::cfgCreator, creator);
  GControlClassRecord record;
  record.cfgCreator = creator;
  record.classId = Text(classId);
  record.defaultAnimatorId = Text(defaultAnimatorId);
  // A failed Add (no room) also gives 0, the same result as a duplicate.
  return controls_.Add(record) ? 1 : 0;
}

int GClassRegistry::RegisterControlXml(const char* classId, const char* defaultAnimatorId,
                                       GControlXmlCreator creator) {
  // A class read from both dialog forms keeps one record with both creators.
  if (GControlClassRecord* r = FindControl(classId)) return FillCreator(r, &GControlClassRecord::xmlCreator, creator);
  // A new record carries only the XML creator; a later RegisterControl for the same id fills the
  // cfg slot but cannot change defaultAnimatorId.
  GControlClassRecord record;
  record.xmlCreator = creator;
  record.classId = Text(classId);
  record.defaultAnimatorId = Text(defaultAnimatorId);
  return controls_.Add(record) ? 1 : 0;
}

// Same rule as for controls: a new id is added even with a null creator, and a known id only gains
// a creator in an empty slot.
int GClassRegistry::RegisterAnimator(const char* classId, GAnimatorCfgCreator creator) {
  if (GAnimatorClassRecord* r = FindAnimator(classId)) return FillCreator(r, &GAnimatorClassRecord::cfgCreator, creator);
  GAnimatorClassRecord record;
  record.cfgCreator = creator;
  record.classId = Text(classId);
  return animators_.Add(record) ? 1 : 0;
}

int GClassRegistry::RegisterAnimatorXml(const char* classId, GAnimatorXmlCreator creator) {
  if (GAnimatorClassRecord* r = FindAnimator(classId)) return FillCreator(r, &GAnimatorClassRecord::xmlCreator, creator);
  GAnimatorClassRecord record;
  record.xmlCreator = creator;
  record.classId = Text(classId);
  return animators_.Add(record) ? 1 : 0;
}

int GClassRegistry::RegisterUserDataStorage(const char* classId, GUserDataCfgCreator creator) {
  if (GUserDataClassRecord* r = FindUserData(classId)) return FillCreator(r, &GUserDataClassRecord::cfgCreator, creator);
  GUserDataClassRecord record;
  record.cfgCreator = creator;
  record.classId = Text(classId);
  return userDataStorages_.Add(record) ? 1 : 0;
}

int GClassRegistry::RegisterUserDataStorageXml(const char* classId, GUserDataXmlCreator creator) {
  if (GUserDataClassRecord* r = FindUserData(classId)) return FillCreator(r, &GUserDataClassRecord::xmlCreator, creator);
  GUserDataClassRecord record;
  record.xmlCreator = creator;
  record.classId = Text(classId);
  return userDataStorages_.Add(record) ? 1 : 0;
}

// Runs after the animator step whatever its outcome, so a control whose animator failed still gets
// a null animator, its owner, the extension listener and its type. AddListener receives null when
// no listener accessor was set.
void GClassRegistry::Finish(GBaseControl* control, GCAnimator* animator, GControlListener* ownerListener,
                            const char* typeId) {
  control->SetAnimator(animator);
  control->SetOwnerListener(ownerListener);
  control->AddListener(globals_ && listenerOf_ ? listenerOf_(globals_) : nullptr);
  control->SetType(WString(typeId));
}

// Returns null for a null object or an empty "Type" without logging; it logs only when no record's
// cfg creator produced a control.
GBaseControl* GClassRegistry::CreateControlFromCfg(CfgNode* object, GControlListener* ownerListener) {
  if (!object) return nullptr;
  // A copy: creators may change the tree the text lives in.
  const CString typeId(object->Get("Type", ""));
  if (typeId.IsEmpty()) return nullptr;
  GBaseControl* control = nullptr;
  // A creator that gives null lets a later record of the same id try.
  for (GControlClassRecord* r = FindControl(typeId.GetText()); r && !control;
       r = FindControl(typeId.GetText(), static_cast<uint32_t>(r - controls_.GetData()) + 1)) {
    // A record with only an XML creator is skipped, and the loop goes on.
    if (r->cfgCreator) control = r->cfgCreator(object, globals_);
  }
  if (!control) {
    LogError("Control class with id:%s: not registered", typeId.GetText());
    return nullptr;
  }
  CString animatorId = ToCString(control->GetAnimatorClass());
  // An empty own animator class falls back to the class default. If that default is also empty,
  // the lookup for "" below fails and logs, unless an animator was registered under an empty id.
  if (animatorId.IsEmpty()) animatorId = GetDefaultAnimatorId(typeId.GetText());
  // Creators read their keys from the object, so one that is missing reads as empty.
  CfgNode empty;
  // Only the first "animator" object is used. When there is none, the local empty node is passed
  // instead; it lives only for this call.
  CfgNode* animatorObject = GetCfgObject(object->FindObject("animator"), 0);
  GCAnimator* animator = CreateAnimatorFromCfg(animatorId.GetText(), animatorObject ? animatorObject : &empty, control);
  // A missing animator is logged but is not fatal: the control is still finished and returned.
  if (!animator) {
    LogError("Cannot create animator %s.Control class with id:%s:", animatorId.GetText(), typeId.GetText());
  }
  Finish(control, animator, ownerListener, typeId.GetText());
  return control;
}

// An unknown id is logged. A known id with no cfg creator returns null without logging here, and
// the caller then logs.
GCAnimator* GClassRegistry::CreateAnimatorFromCfg(const char* animatorId, CfgNode* object, GBaseControl* control) {
  GAnimatorClassRecord* r = FindAnimator(animatorId);
  if (!r) {
    LogError("DefAnimator class with id:%s: not registered", Text(animatorId));
    return nullptr;
  }
  return r->cfgCreator ? r->cfgCreator(object, globals_, control) : nullptr;
}

CString GClassRegistry::GetDefaultAnimatorId(const char* classId) {
  GControlClassRecord* r = FindControl(classId);
  if (!r) {
    LogError("Control class with id:%s: have not default animator", Text(classId));
    return CString();
  }
  return r->defaultAnimatorId;
}

// Reads "class" rather than "Type" and tries a single record. No error is logged when that record
// has no cfg creator.
GBaseUserDataStorage* GClassRegistry::CreateUserDataStorageFromCfg(CfgNode* object) {
  if (!object) return nullptr;
  const CString classId(object->Get("class", ""));
  if (classId.IsEmpty()) return nullptr;
  GUserDataClassRecord* r = FindUserData(classId.GetText());
  if (!r) {
    LogError("UserDataStorage class with id:%s: not registered", classId.GetText());
    return nullptr;
  }
  return r->cfgCreator ? r->cfgCreator(object) : nullptr;
}

// Mirrors CreateControlFromCfg: "Type" is read as wide text and narrowed before the lookup, and
// only XML creators are tried.
GBaseControl* GClassRegistry::CreateControlFromXml(OBaseDataset* node, GControlListener* ownerListener) {
  if (!node) return nullptr;
  const WString type = node->GetS("Type", "");
  if (type.IsEmpty()) return nullptr;
  const CString typeId = ToCString(type);
  GBaseControl* control = nullptr;
  for (GControlClassRecord* r = FindControl(typeId.GetText()); r && !control;
       r = FindControl(typeId.GetText(), static_cast<uint32_t>(r - controls_.GetData()) + 1)) {
    if (r->xmlCreator) control = r->xmlCreator(node, globals_);
  }
  if (!control) {
    LogError("Control class with id:%s: not registered", typeId.GetText());
    return nullptr;
  }
  CString animatorId = ToCString(control->GetAnimatorClass());
  if (animatorId.IsEmpty()) animatorId = GetDefaultAnimatorId(typeId.GetText());
  // Only the first Animator child is passed on; unlike the cfg path, no empty node is substituted
  // when there is none.
  OBaseDataset* animatorNode = node->GetFirstChild("Animator");
  GCAnimator* animator = CreateAnimatorFromXml(animatorId.GetText(), animatorNode, control);
  if (!animator) {
    LogError("Cannot create animator %s.Control class with id:%s:", animatorId.GetText(), typeId.GetText());
  }
  Finish(control, animator, ownerListener, typeId.GetText());
  return control;
}

GCAnimator* GClassRegistry::CreateAnimatorFromXml(const char* animatorId, OBaseDataset* node,
                                                  GBaseControl* control) {
  GAnimatorClassRecord* r = FindAnimator(animatorId);
  if (!r) {
    LogError("DefAnimator class with id:%s: not registered", Text(animatorId));
    return nullptr;
  }
  return r->xmlCreator ? r->xmlCreator(node, globals_, control) : nullptr;
}

GBaseUserDataStorage* GClassRegistry::CreateUserDataStorageFromXml(OBaseDataset* node) {
  if (!node) return nullptr;
  const WString cls = node->GetS("class", "");
  if (cls.IsEmpty()) return nullptr;
  const CString classId = ToCString(cls);
  GUserDataClassRecord* r = FindUserData(classId.GetText());
  if (!r) {
    LogError("UserDataStorage class with id:%s: not registered", classId.GetText());
    return nullptr;
  }
  return r->xmlCreator ? r->xmlCreator(node) : nullptr;
}

// The destructor also runs this. Only the records go; objects that creators have already made are
// untouched. A later SetGlobals with non-null globals calls RegisterFrameworkClasses again.
void GClassRegistry::Clear() {
  controls_.Free();
  animators_.Free();
  userDataStorages_.Free();
  globals_ = nullptr;
  logOf_ = nullptr;
  listenerOf_ = nullptr;
}
