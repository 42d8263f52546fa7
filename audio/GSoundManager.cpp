/*
 * Builds sound-effect entries from a table. Each row's alias becomes an event number, and each
 * comma-separated name in SoundName is loaded into the bank under the next bank id. The volume and
 * frequency ranges are kept as floats. PlaySound takes the first entry of the event that has a
 * variant and draws three numbers from a private linear congruential generator. These choose the
 * bank id, a volume scaled by 10000 and a frequency scaled by 100. The generator state can be read
 * and set, so restoring a saved state repeats the same choices.
 */
#include "audio/GSoundManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/OCSVDataset.h"
#include "audio/OSoundBank.h"
#include "platform/Platform.h"

namespace {

// Index = event number; event 32 has no alias.
const char* const kAliases[GSoundManager::kEventCount] = {
    "GameBegin",
    "GameLvlBegin",
    "GameLvlWiner",
    "GameLvlLooser",
    "GameEnd",
    "GameAddLife",
    "NonFunctionalTileClick",
    "ObjectsSwapped",
    "GreatMessageSound",
    "SuperMessageSound",
    "ExcellentMessageSound",
    "ObjAnyGemBurnAll",
    "ObjAnyGemBurnItem",
    "ObjAnyGemPlaceOk",
    "ObjAnyGemPlaceWrong",
    "ObjAnyGemOutBegin",
    "ObjAnyGemOutInPlace",
    "ObjAnyGemArrowChange",
    "ObjAnyGemMoveOnCell",
    "ObjAnyGemPushGems",
    "ObjGlueGemStop",
    "ObjRollGemStop",
    "ObjNrmGemStop",
    "ObjTargetCellBurn",
    "ObjTargetCellBonusBurn",
    "ObjTargetCellBadBurn",
    "ObjGlassBreak",
    "ObjMatchNearMovedKilled",
    "ObjMatchNearStaticKilled",
    "BonusFireAppear",
    "BonusFireGetFlyBegin",
    "BonusFireGetFlyOk",
    nullptr,
    "GameTimeWarn",
    "MenuBtnSel",
    "MenuBtnPress",
    "GodsComeIn",
    "GodsComeOut",
    "MenuBtnNextBegin",
    "RunaFlyInGame",
    "RunaLandingInGame",
    "RunaFlyInMenu",
    "EditCharAdd",
    "RunaLandingInMenu",
    "CalculateScore",
    "RepaintCube",
    "StoryShow",
    "SaluteCalc",
    "SaluteOnPanel",
};

// A scaled value truncated toward zero and taken as 16 bits; values past the
// 32-bit range are held at its ends first, so no conversion is undefined.
int16_t TruncToShort(double v) {
  // Example: 4.0 * 10000 = 40000 fits in 32 bits, and its low 16 bits read as -25536.
  int32_t i;
  // NaN compares false against both limits, so it has to be caught before them.
  if (std::isnan(v)) {
    i = 0;
  } else if (v >= 2147483647.0) {
    i = 2147483647;
  } else if (v <= -2147483648.0) {
    i = INT32_MIN;
  } else {
    i = static_cast<int32_t>(v);
  }
  return static_cast<int16_t>(i);
}

// lo + r mod (hi - lo + 1) as 16 bits; a range with hi below lo gives lo.
int16_t PickInRange(int16_t lo, int16_t hi, int r) {
  // The width is computed in int, so the full range -32768..32767 gives 65536 without 16-bit
  // overflow.
  const int width = static_cast<int>(hi) - static_cast<int>(lo) + 1;
  if (width <= 0) return lo;
  // Example: lo 9000, hi 10000, r 12345 gives width 1001, 12345 % 1001 = 333, result 9333; r from
  // NextRandom is never negative, so the result stays within lo..hi.
  return static_cast<int16_t>(lo + r % width);
}

}  // namespace

// Seeding from the tick count makes the choices differ between runs unless SetRandomState replaces
// the state.
GSoundManager::GSoundManager() : random_(platform::TickCountMs()) {}

GSoundManager::~GSoundManager() { FreeEntries(); }

// Entries are owned raw pointers, so each is deleted before the array is emptied.
void GSoundManager::FreeEntries() {
  for (uint32_t i = 0; i < entries_.GetCount(); ++i) delete entries_[i];
  entries_.Free();
}

int GSoundManager::Init(GOptions* options, OSoundBank* bank, const char* path) {
  if (options == nullptr || bank == nullptr || path == nullptr) return 0;
  options_ = options;
  bank_ = bank;
  return LoadSounds(path);
}

int GSoundManager::GetEventId(const char* alias) {
  if (alias == nullptr) return -1;
  // The null slot for event 32 is skipped so strcmp never receives a null pointer.
  for (int i = 0; i < kEventCount; ++i) {
    if (kAliases[i] && std::strcmp(kAliases[i], alias) == 0) return i;
  }
  return -1;
}

int GSoundManager::LoadSounds(const char* path) {
  FreeEntries();
  if (path == nullptr) return 0;
  auto csv = std::make_unique<OCSVDataset>();
  if (!csv->LoadFile(path, 0, false, 0xC5)) return 0;
  return BuildEntries(*csv, path);
}

int GSoundManager::LoadSoundsFromMemory(const char* data, size_t size) {
  FreeEntries();
  auto csv = std::make_unique<OCSVDataset>();
  if (!csv->LoadBuffer(data, size, 0, false, 0xC5)) return 0;
  return BuildEntries(*csv, "the sound table");
}

int GSoundManager::BuildEntries(OCSVDataset& table, const char* tableName) {
  OCSVDataset* csv = &table;
  // Every name in every row takes the next id, including rows for unknown events and sounds that
  // fail to load. So row 1 "a,b" takes 0 and 1 and row 2 "c" takes 2, keeping ids in step with the
  // file order.
  uint16_t bankId = 0;  // runs over the whole file
  const uint32_t rows = csv->GetRowCount();
  OBaseDataset* row = rows > 0 ? csv->GetFirstChild(nullptr) : nullptr;
  for (; row != nullptr; row = csv->GetNextChild(row, nullptr)) {
    auto* e = new GSoundEntry();
    e->eventId = GetEventId(row->GetS("Alias", "").GetChars());
    // A row for no known event is a damaged line (or a damaged header).
    if (e->eventId < 0)
      problems_.push_back(std::string("The sound table ") + tableName + " has a line for the unknown event \"" +
                          row->GetS("Alias", "").GetChars() + "\"");
    const WString names = row->GetS("SoundName", "");
    const OVArrayEx<WString> pieces = names.Split(WString(","));
    for (uint32_t i = 0; i < pieces.GetCount(); ++i) {
      char file[600];
      // Names too long for the path are cut; the load then simply fails.
      std::snprintf(file, sizeof file, "SOUNDS/%s.ogg", pieces[i].GetChars());
      if (bank_ && !bank_->LoadSound(static_cast<int16_t>(bankId), file))
        problems_.push_back(std::string("Cannot load the sound ") + file);
      e->variants.Add(static_cast<int16_t>(bankId));
      ++bankId;
    }
    // Missing columns give one sound and ranges of 1.0, which PlaySound turns into volume 10000
    // and frequency 100.
    e->soundCount = static_cast<int16_t>(row->GetI("SoundCount", 1));
    e->volumeMin = row->GetF("VolumeMin", 1.0f);
    e->volumeMax = row->GetF("VolumeMax", 1.0f);
    e->freqMin = row->GetF("FreqMin", 1.0f);
    e->freqMax = row->GetF("FreqMax", 1.0f);
    entries_.Add(e);
  }
  return rows > 0 ? 1 : 0;
}

int GSoundManager::NextRandom() {
  // Unsigned arithmetic wraps modulo 2^32; bits 16..30 of the new state give a result in 0..32767.
  random_ = random_ * 1103515245u + 12345u;
  return static_cast<int>((random_ >> 16) & 0x7FFF);
}

const GSoundEntry* GSoundManager::FindPlayable(uint32_t eventId) const {
  for (uint32_t i = 0; i < entries_.GetCount(); ++i) {
    const GSoundEntry* e = entries_[i];
    // Rows with no sound names are passed over, so a later row for the same event can still play.
    if (static_cast<uint32_t>(e->eventId) == eventId && e->variants.GetCount() > 0) return e;
  }
  return nullptr;
}

int GSoundManager::PlaySound(uint32_t eventId) {
  if (bank_ == nullptr || enabled_ == 0 || entries_.GetCount() == 0) return 0;
  const GSoundEntry* e = FindPlayable(eventId);
  if (!e) return 0;
  // All three numbers are drawn on every play, in this order, so each play advances the state by
  // exactly three steps.
  const int r1 = NextRandom();
  const int r2 = NextRandom();
  const int r3 = NextRandom();
  // The variant count as an unsigned divisor: never zero, never out of range.
  const int id = e->variants[static_cast<uint32_t>(r1) % e->variants.GetCount()];
  // Volumes are scaled in double precision, frequencies in single (so 0.9
  // gives 90, not 89).
  const int16_t volume = PickInRange(TruncToShort(static_cast<double>(e->volumeMin) * 10000.0),
                                     TruncToShort(static_cast<double>(e->volumeMax) * 10000.0), r2);
  const int16_t freq = PickInRange(TruncToShort(e->freqMin * 100.0f), TruncToShort(e->freqMax * 100.0f), r3);
  // Volume and frequency are set on the chosen bank id before it starts, so they apply to this
  // play.
  bank_->SetSoundVolume(id, volume);
  bank_->SetSoundFrequency(id, freq);
  bank_->PlaySound(id, 1);
  return 1;
}

int GSoundManager::GetSoundIndex(uint32_t eventId) {
  if (bank_ == nullptr || enabled_ == 0 || entries_.GetCount() == 0) return -1;
  const GSoundEntry* e = FindPlayable(eventId);
  if (!e) return -1;
  const int r1 = NextRandom();
  // Only one number is drawn here, so the state advances by one step rather than the three that
  // PlaySound takes.
  return e->variants[static_cast<uint32_t>(r1) % e->variants.GetCount()];
}

int GSoundManager::IsPlaying(int bankId) const { return bank_ ? bank_->IsPlaying(bankId) : 0; }

void GSoundManager::SetEnabled(int value) {
  // The bank is switched as well, and enabled_ also gates PlaySound and GetSoundIndex here;
  // IsPlaying ignores it.
  if (bank_) bank_->SetEnabled(value);
  enabled_ = value;
}
