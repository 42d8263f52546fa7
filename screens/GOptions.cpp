#include "screens/GOptions.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/FileUtils.h"
#include "screens/ByteRecord.h"

namespace {

// Offsets inside the player state.
constexpr uint32_t kStMusicVolume = 4, kStSoundVolume = 8, kStReserved12 = 12, kStReserved13 = 13,
                   kStReserved16 = 16, kStFullScreen = 40, kStProgress = 44, kStAutoHelp = 632, kStPresented = 636;
// Offsets inside a profile.
constexpr uint32_t kPrState = 32, kPrNumber = 688, kPrCurrent = 692, kPrReserved = 704, kPrLastScore = 716,
                   kPrMode = 720, kPrHighest = 724, kPrStageIntro = 736;
// Offsets inside the options block.
constexpr uint32_t kOpCount = 7480, kOpCurrent = 7484, kOpOwner = 7488, kOpReserved = 7492, kOpSet = 7496,
                   kOpTimed = 7500, kOpState = 7504;

static_assert(kStPresented + GPlayerState::kPresentedFlags == GPlayerState::kSize);
static_assert(kStProgress + 4 * GPlayerState::kProgressWords == kStAutoHelp);
static_assert(kPrStageIntro + 12 == GProfile::kSize);
static_assert(kOpState + GPlayerState::kSize == GOptions::kFileSize);
static_assert(GOptions::kMaxProfiles * GProfile::kSize == kOpCount);

// The number of a record that holds no player.
constexpr int32_t kFreeNumber = -1;

bool ValidMode(int mode) { return static_cast<unsigned>(mode) < static_cast<unsigned>(GProfile::kModes); }

}  // namespace

// ---- GPlayerState ----

void GPlayerState::SetDefaults() {
  soundOn = 1;
  musicOn = 1;
  musicVolume = 3000;
  soundVolume = 5000;
  reserved12 = 1;
  reserved13 = 0;
  std::fill(std::begin(reserved16), std::end(reserved16), 0);
  fullScreen = 1;
  progress[kProgressLives] = 3;
  autoHelp = 1;
  std::fill(std::begin(presented), std::end(presented), 0);
}

void GPlayerState::CopyOptions(const GPlayerState& from) {
  soundOn = from.soundOn;
  musicOn = from.musicOn;
  musicVolume = from.musicVolume;
  soundVolume = from.soundVolume;
  reserved12 = from.reserved12;
  reserved13 = from.reserved13;
  std::copy(std::begin(from.reserved16), std::end(from.reserved16), reserved16);
  fullScreen = from.fullScreen;
  autoHelp = from.autoHelp;
  std::copy(std::begin(from.presented), std::end(from.presented), presented);
}

void GPlayerState::SetPresentedFlag(int index, uint8_t value) {
  if (static_cast<unsigned>(index) < static_cast<unsigned>(kPresentedFlags)) presented[index] = value;
}

int GPlayerState::GetPresentedFlag(int index) const {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(kPresentedFlags)) return -1;
  return presented[index];
}

void GPlayerState::Write(uint8_t* out) const {
  std::memset(out, 0, kSize);
  out[0] = soundOn;
  out[1] = musicOn;
  bytes::PutI32(out + kStMusicVolume, musicVolume);
  bytes::PutI32(out + kStSoundVolume, soundVolume);
  out[kStReserved12] = reserved12;
  out[kStReserved13] = reserved13;
  for (int i = 0; i < 6; ++i) bytes::PutI32(out + kStReserved16 + 4 * i, reserved16[i]);
  bytes::PutI32(out + kStFullScreen, fullScreen);
  for (int i = 0; i < kProgressWords; ++i) bytes::PutI32(out + kStProgress + 4 * i, progress[i]);
  bytes::PutI32(out + kStAutoHelp, autoHelp);
  std::memcpy(out + kStPresented, presented, kPresentedFlags);
}

void GPlayerState::Read(const uint8_t* in) {
  soundOn = in[0];
  musicOn = in[1];
  musicVolume = bytes::GetI32(in + kStMusicVolume);
  soundVolume = bytes::GetI32(in + kStSoundVolume);
  reserved12 = in[kStReserved12];
  reserved13 = in[kStReserved13];
  for (int i = 0; i < 6; ++i) reserved16[i] = bytes::GetI32(in + kStReserved16 + 4 * i);
  fullScreen = bytes::GetI32(in + kStFullScreen);
  for (int i = 0; i < kProgressWords; ++i) progress[i] = bytes::GetI32(in + kStProgress + 4 * i);
  autoHelp = bytes::GetI32(in + kStAutoHelp);
  std::memcpy(presented, in + kStPresented, kPresentedFlags);
}

// ---- GProfile ----

GProfile::GProfile() {
  state.SetDefaults();
  Reset();
}

void GProfile::Reset() {
  std::fill(std::begin(name), std::end(name), u'\0');
  number = kFreeNumber;
  for (int m = 0; m < kModes; ++m) {
    currentLevel[m] = 0;
    reserved[m] = 0;
    highestLevel[m] = -1;
    stageIntro[m] = 0;
  }
  gameMode = 0;
}

bool GProfile::SetCurrentLevel(int level) {
  // A negative level is as far out of the campaign as one above 149.
  if (static_cast<unsigned>(level) >= static_cast<unsigned>(kMaxLevels) || !ValidMode(gameMode)) return false;
  currentLevel[gameMode] = level;
  return true;
}

bool GProfile::UpdateReachedLevel(int level) {
  if (!ValidMode(gameMode)) return false;
  if (level == -1) {
    highestLevel[gameMode] = -1;
    return false;
  }
  if (static_cast<unsigned>(level) >= static_cast<unsigned>(kMaxLevels)) return false;
  if (level > highestLevel[gameMode]) highestLevel[gameMode] = level;
  return true;
}

void GProfile::SetStageIntroFlag(int mode) {
  if (ValidMode(mode)) stageIntro[mode] = 1;
}

void GProfile::ClearStageIntroFlag(int mode) {
  if (ValidMode(mode)) stageIntro[mode] = 0;
}

bool GProfile::IsStageIntroPending(int mode) const { return ValidMode(mode) && stageIntro[mode] == 0; }

WString GProfile::GetName() const {
  WString text;
  for (int i = 0; i < kNameChars && name[i]; ++i) text += name[i];
  return text;
}

void GProfile::SetName(const WString& text) {
  std::fill(std::begin(name), std::end(name), u'\0');
  const int n = std::min(text.GetLength(), kNameChars);
  for (int i = 0; i < n; ++i) name[i] = text[i];
}

void GProfile::Write(uint8_t* out) const {
  std::memset(out, 0, kSize);
  for (int i = 0; i <= kNameChars; ++i) bytes::PutU16(out + 2 * i, name[i]);
  state.Write(out + kPrState);
  bytes::PutI32(out + kPrNumber, number);
  for (int m = 0; m < kModes; ++m) {
    bytes::PutI32(out + kPrCurrent + 4 * m, currentLevel[m]);
    bytes::PutI32(out + kPrReserved + 4 * m, reserved[m]);
    bytes::PutI32(out + kPrHighest + 4 * m, highestLevel[m]);
    bytes::PutI32(out + kPrStageIntro + 4 * m, stageIntro[m]);
  }
  bytes::PutI32(out + kPrLastScore, lastScore);
  bytes::PutI32(out + kPrMode, gameMode);
}

void GProfile::Read(const uint8_t* in) {
  for (int i = 0; i <= kNameChars; ++i) name[i] = bytes::GetU16(in + 2 * i);
  state.Read(in + kPrState);
  number = bytes::GetI32(in + kPrNumber);
  for (int m = 0; m < kModes; ++m) {
    currentLevel[m] = bytes::GetI32(in + kPrCurrent + 4 * m);
    reserved[m] = bytes::GetI32(in + kPrReserved + 4 * m);
    highestLevel[m] = bytes::GetI32(in + kPrHighest + 4 * m);
    stageIntro[m] = bytes::GetI32(in + kPrStageIntro + 4 * m);
  }
  lastScore = bytes::GetI32(in + kPrLastScore);
  gameMode = bytes::GetI32(in + kPrMode);
}

// ---- GOptions ----

GOptions::GOptions() {
  options_.SetDefaults();
  SetDefaults();
}

void GOptions::SetDefaults() {
  options_.SetDefaults();
  owner_ = this;
  reserved_ = 0;
  setWord_ = 1;
  timedTimeLeft_ = 0;
}

bool GOptions::Save(const char* folder) {
  setWord_ = 0;
  if (folder && *folder) MakeDirectory(folder);  // usually there already
  std::vector<uint8_t> image(kFileSize);
  Write(image.data());
  return SaveBinFile(kFileNumber, image.data(), kFileSize, folder);
}

bool GOptions::Load(const char* folder) {
  std::vector<uint8_t> image(kFileSize);
  // The reader zero-fills its buffer even when it then fails on an empty file;
  // reading into a copy keeps the block whole in that case.
  const bool ok = LoadBinFile(kFileNumber, image.data(), kFileSize, folder,
                              [](uint8_t* in, uint32_t got) { return RepairImage(in, got); });
  if (ok) Read(image.data());
  owner_ = this;
  return ok;
}

namespace {

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Collects what a repair set back, as one line for the player.
class Repairs {
 public:
  void Add(const std::string& who, const char* what) { AddLine(who.empty() ? std::string(what) : who + ": " + what); }
  // The other's lines after these.
  void Append(const Repairs& other) {
    for (const std::string& line : other.lines_) AddLine(line);
  }
  std::string Text() const {
    std::string text;
    for (const std::string& line : lines_) text += (text.empty() ? "" : "; ") + line;
    return text;
  }

 private:
  void AddLine(std::string line) {
    for (const std::string& seen : lines_)
      if (seen == line) return;
    lines_.push_back(std::move(line));
  }

  std::vector<std::string> lines_;
};

void PutI32If(uint8_t* at, bool bad, int32_t value, Repairs& repairs, const std::string& who, const char* what) {
  if (!bad) return;
  bytes::PutI32(at, value);
  repairs.Add(who, what);
}

// Sets the player state's fields the game cannot have written back to their
// defaults.
void RepairState(uint8_t* in, Repairs& repairs, const std::string& who) {
  GPlayerState defaults;
  defaults.SetDefaults();
  if (in[0] > 1 || in[1] > 1) {
    if (in[0] > 1) in[0] = defaults.soundOn;
    if (in[1] > 1) in[1] = defaults.musicOn;
    repairs.Add(who, "a sound or music switch is out of range");
  }
  const int32_t music = bytes::GetI32(in + kStMusicVolume), sound = bytes::GetI32(in + kStSoundVolume);
  PutI32If(in + kStMusicVolume, !InRange(music, 0, 10000), defaults.musicVolume, repairs, who, "a volume is out of range");
  PutI32If(in + kStSoundVolume, !InRange(sound, 0, 10000), defaults.soundVolume, repairs, who, "a volume is out of range");
  for (int i = 0; i < GPlayerState::kPresentedFlags; ++i) {
    if (in[kStPresented + i] <= 1) continue;
    in[kStPresented + i] = 0;
    repairs.Add(who, "a help flag is out of range");
  }
}

// A name field of the given characters: control characters end the name, and
// nothing may follow its end; a name with no room for its terminator is cut.
// True when the field had to be mended.
bool RepairName(uint8_t* in, int chars, bool terminated) {
  bool mended = false;
  int end = 0;
  while (end < chars && bytes::GetU16(in + 2 * end) >= 0x20) ++end;
  if (terminated && end == chars) {
    end = chars - 1;
    mended = true;
  }
  for (int i = end; i < chars; ++i) {
    if (!bytes::GetU16(in + 2 * i)) continue;
    bytes::PutU16(in + 2 * i, u'\0');
    mended = true;
  }
  return mended;
}

std::string PlayerLabel(int index) { return "player " + std::to_string(index + 1); }

void RepairProfile(uint8_t* in, int index, Repairs& repairs) {
  const std::string who = PlayerLabel(index);
  // Only a player's number tells its record from a free one once the count is
  // lost; the number it would have had, added at this place, keeps it a player.
  PutI32If(in + kPrNumber, !InRange(bytes::GetI32(in + kPrNumber), 1, GOptions::kMaxProfiles), index + 1, repairs,
           who, "the player number is out of range");
  PutI32If(in + kPrMode, !ValidMode(bytes::GetI32(in + kPrMode)), 0, repairs, who, "the game mode is out of range");
  for (int m = 0; m < GProfile::kModes; ++m) {
    PutI32If(in + kPrCurrent + 4 * m, !InRange(bytes::GetI32(in + kPrCurrent + 4 * m), 0, GProfile::kMaxLevels - 1), 0,
             repairs, who, "a level is outside the campaign");
    PutI32If(in + kPrHighest + 4 * m, !InRange(bytes::GetI32(in + kPrHighest + 4 * m), -1, GProfile::kMaxLevels - 1), -1,
             repairs, who, "a level is outside the campaign");
    PutI32If(in + kPrStageIntro + 4 * m, !InRange(bytes::GetI32(in + kPrStageIntro + 4 * m), 0, 1), 0, repairs, who,
             "a stage flag is out of range");
  }
  RepairState(in + kPrState, repairs, who);
}

WString NameOf(const uint8_t* record) {
  GProfile profile;
  profile.Read(record);
  return profile.GetName();
}

void PutName(uint8_t* record, const std::string& name) {
  for (size_t i = 0; i < name.size(); ++i) bytes::PutU16(record + 2 * i, static_cast<char16_t>(name[i]));
}

// Mends the names of the first count records. A player is known by the name,
// so a name that is lost, or that repeats an earlier player's, becomes
// "Player N" with an N that no player's name uses, also after the repair.
void RepairNames(uint8_t* in, int count, Repairs& repairs) {
  std::vector<WString> names;
  for (int i = 0; i < count; ++i) {
    uint8_t* record = in + i * GProfile::kSize;
    if (RepairName(record, GProfile::kNameChars + 1, true)) repairs.Add(PlayerLabel(i), "the name is damaged");
    names.push_back(NameOf(record));
  }
  for (int i = 0; i < count; ++i) {
    const bool repeated = std::find(names.begin(), names.begin() + i, names[i]) != names.begin() + i;
    if (!names[i].IsEmpty() && !repeated) continue;
    for (int n = i + 1;; ++n) {
      const std::string name = "Player " + std::to_string(n);
      if (std::find(names.begin(), names.end(), WString(name.c_str())) != names.end()) continue;
      PutName(in + i * GProfile::kSize, name);
      names[i] = WString(name.c_str());
      break;
    }
    repairs.Add(PlayerLabel(i), repeated ? "the name is another player's" : "the name is missing");
  }
}

// An unused record as the game writes it (a fresh profile), or the zeros a
// cut file reads as: never a player.
bool IsEmptyRecord(const uint8_t* record, const std::vector<uint8_t>& unused) {
  return std::equal(unused.begin(), unused.end(), record) ||
         std::all_of(record, record + GProfile::kSize, [](uint8_t b) { return b == 0; });
}

// The record a delete leaves, with a number the game never gives a player
// (players are numbered 1 to kMaxProfiles): one damaged byte in its -1 makes
// it a number below zero or one of 16,777,215 and more, and never a player.
// A fresh player whose name is lost keeps its number, and stays a player.
bool IsFreedRecord(const uint8_t* record, const std::vector<uint8_t>& unused) {
  const auto* number = unused.data() + kPrNumber;
  return !InRange(bytes::GetI32(record + kPrNumber), 1, GOptions::kMaxProfiles) &&
         std::equal(unused.data(), number, record) &&
         std::equal(number + 4, unused.data() + unused.size(), record + kPrNumber + 4);
}

// The records that hold the players: those within the count the file states
// (none when it is lost) that are neither empty nor free, and after them
// every record that holds a player's number and a name the game could have
// written that no earlier record names. A delete clears the record it frees,
// so such a record is there only because the count was damaged. A free
// record's number is -1 and a player's is never below 1, and within the count
// a cleared record whose number no player is given is free too, so one
// damaged byte in a free record, in its name, its number or elsewhere, never
// makes it a player, also where a damaged count reaches over it. Older saves
// left the freed record as it was: after deleting an earlier player that is a
// copy of the last one, which repeats a kept name and is passed over; after
// deleting the last player it is that player, and it is kept like any other.
std::vector<int> PlayerRecords(const uint8_t* in, int stated, int whole, const std::vector<uint8_t>& unused) {
  std::vector<int> records;
  std::vector<WString> names;
  for (int i = 0; i < whole; ++i) {
    const uint8_t* record = in + i * GProfile::kSize;
    const WString name = NameOf(record);
    const int32_t number = bytes::GetI32(record + kPrNumber);
    if (i < stated) {
      if (number == kFreeNumber || IsEmptyRecord(record, unused) || IsFreedRecord(record, unused)) continue;
    } else if (number < 1 || !bytes::GetU16(record) ||
               bytes::NameFieldProblem(record, GProfile::kNameChars + 1, true) ||
               std::find(names.begin(), names.end(), name) != names.end()) {
      continue;
    }
    records.push_back(i);
    names.push_back(name);
  }
  return records;
}

// Moves the players' records to the front in their order; the records after
// them become unused, and the current player follows its record (none when
// its record holds no player).
void GatherRecords(uint8_t* in, const std::vector<int>& records, const std::vector<uint8_t>& unused) {
  std::vector<uint8_t> area(in, in + kOpCount);
  int32_t current = bytes::GetI32(in + kOpCurrent);
  const auto at = std::find(records.begin(), records.end(), current);
  if (at != records.end()) current = static_cast<int32_t>(at - records.begin());
  else if (InRange(current, 0, GOptions::kMaxProfiles - 1)) current = -1;
  bytes::PutI32(in + kOpCurrent, current);
  for (int i = 0; i < GOptions::kMaxProfiles; ++i) {
    const uint8_t* from = i < static_cast<int>(records.size()) ? area.data() + records[i] * GProfile::kSize : unused.data();
    std::copy(from, from + GProfile::kSize, in + i * GProfile::kSize);
  }
}

}  // namespace

BinFileVerdict GOptions::RepairImage(uint8_t* in, uint32_t length) {
  BinFileVerdict verdict;
  Repairs repairs;
  // A file cut before the count word reads zeros there; the count is lost then.
  const bool counted = length >= kOpCount + 4;
  int32_t count = counted ? bytes::GetI32(in + kOpCount) : -1;
  const bool lost = !InRange(count, 0, kMaxProfiles);
  std::vector<uint8_t> unused(GProfile::kSize);
  GProfile().Write(unused.data());
  const std::vector<int> records =
      PlayerRecords(in, lost ? 0 : count, static_cast<int>(std::min<uint32_t>(length / GProfile::kSize, kMaxProfiles)),
                    unused);
  const int kept = static_cast<int>(records.size());
  std::string countWhy;
  if (lost || kept != count || (kept && records.back() != kept - 1)) {
    countWhy = !counted ? "the file ends before the count of players"
               : lost   ? "the count of players is out of range"
                        : "the count of players does not match the records";
    if (lost && !kept) {
      verdict.refused = countWhy + " and no record holds a player";
      return verdict;
    }
    GatherRecords(in, records, unused);
    count = kept;
    bytes::PutI32(in + kOpCount, count);
  }
  // The names first, so that the count's line names each player as kept.
  Repairs nameRepairs;
  RepairNames(in, count, nameRepairs);
  if (!countWhy.empty()) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (list.empty() ? "" : ", ") + NameOf(in + i * GProfile::kSize).ToUTF8();
    repairs.Add("", (countWhy + (count ? "; the players kept are " + list : "; no record holds a player")).c_str());
  }
  // A current player past the count is what deleting the last player leaves:
  // no player is current then, and nothing needs mending.
  PutI32If(in + kOpCurrent, !InRange(bytes::GetI32(in + kOpCurrent), -1, kMaxProfiles - 1), -1, repairs, "",
           "the current player is out of range");
  // The timed game's time takes any value: the countdown runs it below zero,
  // and the next choice of a game mode sets a negative one afresh.
  repairs.Append(nameRepairs);
  // Records past the count are unused, whatever they hold.
  for (int i = 0; i < count; ++i) RepairProfile(in + i * GProfile::kSize, i, repairs);
  RepairState(in + kOpState, repairs, "the options");
  verdict.reset = repairs.Text();
  return verdict;
}

std::string GOptions::CheckImage(const uint8_t* in) {
  std::vector<uint8_t> copy(in, in + kFileSize);
  const BinFileVerdict verdict = RepairImage(copy.data());
  return verdict.refused.empty() ? verdict.reset : verdict.refused;
}

GProfile* GOptions::GetActiveProfile() { return GetProfile(current_); }

GPlayerState* GOptions::GetCurrentPlayerState() {
  GProfile* profile = GetActiveProfile();
  return profile ? &profile->state : &options_;
}

GProfile* GOptions::GetProfile(int index) {
  if (index < 0 || index >= kMaxProfiles || index >= count_) return nullptr;
  return &profiles_[index];
}

bool GOptions::SelectProfile(int index) {
  if (index < 0 || index >= count_) return false;
  current_ = index;
  return true;
}

bool GOptions::AddProfile(const WString& text) {
  if (!owner_ || text.IsEmpty() || count_ >= kMaxProfiles) return false;
  const GPlayerState& live = *GetCurrentPlayerState();
  GProfile& profile = profiles_[count_];
  profile.Reset();
  profile.SetName(text);
  profile.state.CopyOptions(options_);
  profile.number = count_ + 1;
  profile.state.musicOn = live.musicOn;
  profile.state.musicVolume = live.musicVolume;
  profile.state.soundOn = live.soundOn;
  profile.state.soundVolume = live.soundVolume;
  profile.state.fullScreen = (profile.state.fullScreen & ~0xFF) | (live.fullScreen & 0xFF);
  ++count_;
  return true;
}

bool GOptions::DeleteProfile(int index) {
  if (index < 0 || index >= count_) return false;
  for (int i = index; i + 1 < count_; ++i) profiles_[i] = profiles_[i + 1];
  --count_;
  // The record left behind is cleared: a copy of a player there could come
  // back as a player when a damaged count is mended, and a player added there
  // later starts from a fresh record.
  profiles_[count_] = GProfile();
  return true;
}

bool GOptions::HasProfileName(const WString& text) const {
  for (int i = 0; i < count_; ++i)
    if (profiles_[i].GetName() == text) return true;
  return false;
}

void GOptions::Write(uint8_t* out) const {
  for (int i = 0; i < kMaxProfiles; ++i) profiles_[i].Write(out + i * GProfile::kSize);
  bytes::PutI32(out + kOpCount, count_);
  bytes::PutI32(out + kOpCurrent, current_);
  // Only the low 32 bits of the address fit; the word is never read back.
  bytes::PutU32(out + kOpOwner, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner_)));
  bytes::PutI32(out + kOpReserved, reserved_);
  bytes::PutI32(out + kOpSet, setWord_);
  bytes::PutI32(out + kOpTimed, timedTimeLeft_);
  options_.Write(out + kOpState);
}

void GOptions::Read(const uint8_t* in) {
  // A damaged count must not let the profile loops run past the ten records.
  count_ = std::clamp(bytes::GetI32(in + kOpCount), 0, static_cast<int32_t>(kMaxProfiles));
  // The records past the count hold no player. What an older save left there
  // is not carried into the next save, where a later delete could make it look
  // like a player no other record names.
  for (int i = 0; i < kMaxProfiles; ++i) {
    if (i < count_) profiles_[i].Read(in + i * GProfile::kSize);
    else profiles_[i] = GProfile();
  }
  current_ = bytes::GetI32(in + kOpCurrent);
  owner_ = this;
  reserved_ = bytes::GetI32(in + kOpReserved);
  setWord_ = bytes::GetI32(in + kOpSet);
  timedTimeLeft_ = bytes::GetI32(in + kOpTimed);
  options_.Read(in + kOpState);
}
