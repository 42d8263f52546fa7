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
  number = -1;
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
                              [](const uint8_t* in, uint32_t) { return CheckImage(in); });
  if (ok) Read(image.data());
  owner_ = this;
  return ok;
}

namespace {

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// What is wrong with a player state, null when nothing is.
const char* StateProblem(const uint8_t* in) {
  if (in[0] > 1 || in[1] > 1) return "a sound or music switch is out of range";
  if (!InRange(bytes::GetI32(in + kStMusicVolume), 0, 10000) || !InRange(bytes::GetI32(in + kStSoundVolume), 0, 10000))
    return "a volume is out of range";
  for (int i = 0; i < GPlayerState::kPresentedFlags; ++i)
    if (in[kStPresented + i] > 1) return "a help flag is out of range";
  return nullptr;
}

const char* ProfileProblem(const uint8_t* in) {
  if (const char* name = bytes::NameFieldProblem(in, GProfile::kNameChars + 1, true)) return name;
  if (!bytes::GetU16(in)) return "a player has no name";
  if (!ValidMode(bytes::GetI32(in + kPrMode))) return "a game mode is out of range";
  for (int m = 0; m < GProfile::kModes; ++m) {
    if (!InRange(bytes::GetI32(in + kPrCurrent + 4 * m), 0, GProfile::kMaxLevels - 1) ||
        !InRange(bytes::GetI32(in + kPrHighest + 4 * m), -1, GProfile::kMaxLevels - 1))
      return "a level is outside the campaign";
    if (!InRange(bytes::GetI32(in + kPrStageIntro + 4 * m), 0, 1)) return "a stage flag is out of range";
  }
  return StateProblem(in + kPrState);
}

}  // namespace

std::string GOptions::CheckImage(const uint8_t* in) {
  const int32_t count = bytes::GetI32(in + kOpCount);
  if (!InRange(count, 0, kMaxProfiles)) return "the count of players is out of range";
  if (!InRange(bytes::GetI32(in + kOpCurrent), -1, kMaxProfiles - 1)) return "the current player is out of range";
  if (bytes::GetI32(in + kOpTimed) < -1) return "the time of the timed game is out of range";
  // Records past the count are unused, whatever they hold.
  for (int i = 0; i < count; ++i)
    if (const char* problem = ProfileProblem(in + i * GProfile::kSize)) return problem;
  const char* problem = StateProblem(in + kOpState);
  return problem ? problem : std::string();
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
  for (int i = 0; i < kMaxProfiles; ++i) profiles_[i].Read(in + i * GProfile::kSize);
  // A damaged count must not let the profile loops run past the ten records.
  count_ = std::clamp(bytes::GetI32(in + kOpCount), 0, static_cast<int32_t>(kMaxProfiles));
  current_ = bytes::GetI32(in + kOpCurrent);
  owner_ = this;
  reserved_ = bytes::GetI32(in + kOpReserved);
  setWord_ = bytes::GetI32(in + kOpSet);
  timedTimeLeft_ = bytes::GetI32(in + kOpTimed);
  options_.Read(in + kOpState);
}
