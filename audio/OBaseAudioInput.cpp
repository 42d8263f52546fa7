/*
 * Supplies PCM for the music stream from two sources. The Ogg input passes the reader's decoded
 * bytes straight through. The tracker input renders 2048-frame float stereo blocks, converts them
 * to 16-bit, and hands them out in whatever byte counts are asked; leftover_ carries the unread
 * tail of a block into the next Read. The player's end-of-song event sets ended and halts the
 * player, which stops rendering. InitPlayer must run before Open, which refuses to work without a
 * player.
 */
#include "audio/OBaseAudioInput.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/FileUtils.h"

// ---- OOggInput ------------------------------------------------------------------

int OOggInput::Open(const char* path, int /*startValue*/) {
  Close();
  if (reader_.Open(path) != 0) return 0;
  const OWaveFormat& f = reader_.GetFormat();
  format_ = MakePcm16Format(f.channels, f.samplesPerSec, 18);
  // Length counts frames: decoded bytes divided by the block alignment.
  length_ = reader_.GetDecodedSize() / f.blockAlign;
  return 1;
}

void OOggInput::Close() {
  reader_.Close();
  length_ = 0;
}

int OOggInput::Read(void* destination, uint32_t count, uint32_t* delivered) {
  uint32_t got = 0;
  reader_.Read(destination, count, &got);
  if (delivered) *delivered = got;
  // Always 1; a short read shows only in delivered.
  return 1;
}

int OOggInput::Rewind() { return reader_.Rewind() == 0 ? 1 : 0; }

// ---- OSkaleInput ----------------------------------------------------------------

void OSkaleInputEvent::OnTrackerEvent(int code, intptr_t /*argument*/) {
  // owner stays null until InitPlayer succeeds, so earlier events are ignored.
  if (owner == nullptr || code != platform::kTrackerEventEnded) return;
  ended = true;
  if (owner->player_) owner->player_->Command(platform::kTrackerCommandHalt);
}

OSkaleInput::OSkaleInput(bool available) : available_(available) {}

OSkaleInput::~OSkaleInput() {
  Close();
  player_.reset();
}

int OSkaleInput::InitPlayer() { return available_ ? InitPlayer(platform::CreateTrackerPlayer()) : 0; }

int OSkaleInput::InitPlayer(std::unique_ptr<platform::TrackerPlayer> player) {
  player_ = std::move(player);
  if (player_) {
    const platform::TrackerSettings settings{4, 0, 44100, 0};
    if (player_->Init(settings) != 0) {
      player_.reset();
      return 0;
    }
    event_.owner = this;
  }
  // Set even when no player was given, in which case the call still returns 1.
  format_ = MakePcm16Format(2, 44100, 18);
  return 1;
}

int OSkaleInput::Open(const char* path, int startValue) {
  if (!player_ || path == nullptr) return 0;
  length_ = 0;
  event_.ended = false;
  player_->SetEventHandler(&event_);
  const std::string resolved = ResolveDataPath(path);
  song_ = player_->LoadSong(resolved.c_str());
  if (song_ == 0) return 0;
  player_->SelectSong(song_);
  player_->SetStartValue(startValue);
  player_->Command(platform::kTrackerCommandStart);
  // Any tail left from an earlier song is dropped.
  leftover_ = -1;
  return 1;
}

void OSkaleInput::Close() {
  if (player_ && song_ != 0) {
    player_->FreeSong(song_);
    song_ = 0;
  }
  leftover_ = -1;
}

int OSkaleInput::Rewind() {
  if (player_ && song_ != 0) {
    event_.ended = false;
    player_->Command(platform::kTrackerCommandStart);
    leftover_ = -1;
  }
  return 1;
}

void OSkaleInput::RenderBlock() {
  player_->Render(render_, kRenderFrames);
  for (int i = 0; i < kRenderFrames * 2; ++i) {
    // Clamped: the player may overshoot -1..1.
    const long v = std::lround(static_cast<double>(render_[i]) * 32768.0);
    samples_[i] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
  }
}

int OSkaleInput::Read(void* destination, uint32_t count, uint32_t* delivered) {
  auto* out = static_cast<uint8_t*>(destination);
  // Zeroed first, so whatever is not delivered stays silent.
  if (count > 0) std::memset(out, 0, count);
  uint32_t done = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(samples_);
  // With kSampleBytes 8192 and leftover_ 6000, a count of 1000 is served from the tail (leftover_
  // becomes 7000); a count of 3000 takes the 2192 bytes left and renders the rest.
  if (leftover_ >= 0 && player_) {
    const uint32_t left = kSampleBytes - static_cast<uint32_t>(leftover_);
    if (count <= left) {
      std::memcpy(out, bytes + leftover_, count);
      leftover_ += static_cast<int32_t>(count);
      if (static_cast<uint32_t>(leftover_) >= kSampleBytes) leftover_ = -1;
      if (delivered) *delivered = count;
      return 1;
    }
    std::memcpy(out, bytes + leftover_, left);
    leftover_ = -1;
    done = left;
    count -= left;
  }
  // Ends early once the song has ended, and delivered then reports less than was asked.
  while (player_ && song_ != 0 && !event_.ended) {
    RenderBlock();
    // A count exactly equal to a block falls through below, takes the whole block, and leaves
    // nothing over.
    if (count > kSampleBytes) {
      std::memcpy(out + done, bytes, kSampleBytes);
      done += kSampleBytes;
      count -= kSampleBytes;
      continue;
    }
    std::memcpy(out + done, bytes, count);
    // The rest of this block is kept for the next Read.
    if (count < kSampleBytes) leftover_ = static_cast<int32_t>(count);
    done += count;
    break;
  }
  if (delivered) *delivered = done;
  return 1;
}
