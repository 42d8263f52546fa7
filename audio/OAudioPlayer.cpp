/*
 * Streams music through one device buffer made of kSegments segments of segmentSize_ bytes.
 * PlayTrack opens an entry with an input chosen by file extension, fills the whole buffer and
 * starts it looping. Each segment-end notification signals the worker, and HandleNotification
 * refills the segments the cursor has left. When a track runs dry mid-fill, FillFrom moves on by
 * play mode through NextEntry, or marks an end segment where playback stops. The instance slot
 * allows one running player per slot, and every public method takes the shared recursive lock
 * because notifications are handled on the worker thread.
 */
#include "audio/OAudioPlayer.h"

#include <cstdlib>
#include <cstring>

#include "platform/Platform.h"

namespace {

// The one running music player of the process.
OAudioPlayer* gInstance = nullptr;

std::recursive_mutex& MusicLock() {
  static std::recursive_mutex m;
  return m;
}

bool EndsWith(const std::string& path, const char* ext) {
  const size_t n = std::strlen(ext);
  return path.size() >= n && path.compare(path.size() - n, n, ext) == 0;
}

}  // namespace

OAudioPlayer::OAudioPlayer(platform::AudioDevice* device, OWindow* window, const char* folder)
    : OAudioPlayer(device, window, folder, Shape{kBufferSize, kSegmentSize, "Audio Player", &gInstance, &MusicLock()}) {}

OAudioPlayer::OAudioPlayer(platform::AudioDevice* device, OWindow* window, const char* folder, const Shape& shape)
    : bufferSize_(shape.bufferSize),
      segmentSize_(shape.segmentSize),
      errorCaption_(shape.errorCaption),
      instance_(shape.instance),
      lock_(shape.lock),
      device_(device),
      window_(window),
      folder_(folder ? folder : "") {
  // The folder is capped at 1023 characters.
  if (folder_.size() > 1023) folder_.resize(1023);
}

OAudioPlayer::~OAudioPlayer() { Shutdown(); }

bool OAudioPlayer::IsRunning() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return *instance_ == this;
}

int OAudioPlayer::Start(bool runWorker) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // This fails when the slot holds any player, including this one.
  if (*instance_ != nullptr) return 0;
  playlist_.clear();
  playlist_.reserve(kMaxTracks);
  playlistMade_ = true;
  if (runWorker && !worker_.Start([this] { return WorkerStep(); })) return 0;
  *instance_ = this;
  return 1;
}

bool OAudioPlayer::WorkerStep() {
  bool failed = false;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // Only a playing buffer of the running instance is serviced; a 0 from HandleNotification
    // counts as failure.
    failed = *instance_ == this && buffer_ && (buffer_->GetStatus() & platform::kAudioStatusPlaying) &&
             !HandleNotification();
  }
  // The box waits for the player; the frame loop must not wait with it for
  // the player's lock.
  if (failed)
    platform::ShowMessageBox("Error handling DirectSound notifications", errorCaption_, platform::MessageBoxKind::Ok);
  return !failed;
}

void OAudioPlayer::Shutdown() {
  bool running;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    running = *instance_ == this;
  }
  if (running) {
    // Stopping happens only for the running instance; the buffer and inputs below are released in
    // either case.
    Stop();
    // Without the lock: the worker may be waiting for it.
    worker_.Stop();
  }
  std::lock_guard<std::recursive_mutex> g(Lock());
  buffer_.reset();  // no notification runs once this returns
  skaleInput_.reset();
  ownedInput_.reset();
  current_ = nullptr;
  if (*instance_ == this) *instance_ = nullptr;
  playlist_.clear();
  playlistMade_ = false;
}

int OAudioPlayer::CreateSkaleInput() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // This gives 0 when no tracker is available or the input already exists, so the tracker player
  // is set up only once.
  if (!trackerAvailable_ || skaleInput_) return 0;
  auto input = std::make_unique<OSkaleInput>(trackerAvailable_);
  if (!input->InitPlayer()) return 0;
  skaleInput_ = std::move(input);
  return 1;
}

int OAudioPlayer::AddTrack(const char* name, int startValue) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Entries are refused before Start or beyond kMaxTracks; names over kMaxNameLength are cut.
  if (name == nullptr || !playlistMade_ || static_cast<int>(playlist_.size()) >= kMaxTracks) return 0;
  Entry e;
  e.name = name;
  if (e.name.size() > kMaxNameLength) e.name.resize(kMaxNameLength);
  e.startValue = startValue;
  playlist_.push_back(std::move(e));
  return 1;
}

void OAudioPlayer::RemoveTrack(int index) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (index < 0 || index >= static_cast<int>(playlist_.size())) return;
  playlist_.erase(playlist_.begin() + index);
}

void OAudioPlayer::ClearPlaylist() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  playlist_.clear();
}

int OAudioPlayer::GetTrackCount() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return static_cast<int>(playlist_.size());
}

std::string OAudioPlayer::GetTrackName(int index) const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (index < 0 || index >= static_cast<int>(playlist_.size())) return std::string();
  return playlist_[static_cast<size_t>(index)].name;
}

void OAudioPlayer::SetPlayMode(int mode) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  playMode_ = mode;
}

void OAudioPlayer::SetShuffle(int flag) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  shuffle_ = flag;
}

int OAudioPlayer::GetCurrentIndex() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return currentIndex_;
}

uint64_t OAudioPlayer::GetStreamedTotal() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return streamedTotal_;
}

int OAudioPlayer::GetEndSegment() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return endSegment_;
}

void OAudioPlayer::DropInput() {
  // The tracker input is reused from track to track, while an Ogg input is made per track and
  // freed here.
  if (current_ != nullptr && current_ == skaleInput_.get()) {
    skaleInput_->Close();  // the tracker input is kept for the next track
  } else {
    ownedInput_.reset();
  }
  current_ = nullptr;
}

int OAudioPlayer::SetNotifications() {
  if (!buffer_) return 0;
  const uint32_t align = streamFormat_.blockAlign ? streamFormat_.blockAlign : 1;
  std::vector<uint32_t> offsets;
  // Each offset is the last byte of a segment rounded down to a block boundary: segment 4096 and
  // align 4 give 4095 / 4 * 4 = 4092 for k = 1. Align falls back to 1 before any format is known,
  // so the division is never by zero.
  for (uint32_t k = 1; k <= kSegments; ++k) offsets.push_back((k * segmentSize_ - 1) / align * align);
  return buffer_->SetNotificationPositions(offsets, [this] { worker_.Signal(); }) ? 1 : 0;
}

OBaseAudioInput* OAudioPlayer::MakeInput(const std::string& path, bool& tracker) {
  tracker = false;
  if (EndsWith(path, "ogg")) {
    ownedInput_ = std::make_unique<OOggInput>();
    return ownedInput_.get();
  }
  if (EndsWith(path, "skm") || EndsWith(path, ".xm") || EndsWith(path, "mod")) {
    if (!skaleInput_ && !CreateSkaleInput()) return nullptr;
    tracker = true;
    return skaleInput_.get();
  }
  return nullptr;
}

int OAudioPlayer::OpenTrack(const std::string& path, int startValue, bool keepFormat) {
  // The lock is held by every caller; only the running instance may open tracks.
  if (*instance_ != this || path.empty()) return 0;
  DropInput();
  bool tracker = false;
  OBaseAudioInput* input = MakeInput(path, tracker);
  if (!input) return 0;
  if (!input->Open(path.c_str(), startValue)) {
    // On a failed open the tracker input is only closed, for reuse, while an Ogg input is freed.
    if (tracker) {
      skaleInput_->Close();
    } else {
      ownedInput_.reset();
    }
    return 0;
  }
  current_ = input;
  streamedTotal_ = 0;
  // With the same format and an existing buffer, the buffer and its notifications are reused as
  // they are.
  if (input->GetFormat() == streamFormat_ && buffer_) return 1;
  // A running stream cannot change its format mid-buffer; the caller ends it.
  if (keepFormat) {
    DropInput();
    return 0;
  }
  streamFormat_ = input->GetFormat();
  // The old buffer is freed before a new one is made, and also when there is no device to make
  // one.
  buffer_.reset();
  if (device_ == nullptr) return 0;
  buffer_ = device_->CreateBuffer(streamFormat_.ToDevice(), bufferSize_);
  if (!buffer_) return 0;
  // A new buffer starts at the stored volume, which SetVolume may have set while no buffer
  // existed.
  buffer_->SetVolume(VolumeToHundredthsDb(volume_));
  return SetNotifications();
}

int OAudioPlayer::NextEntry() {
  const int count = static_cast<int>(playlist_.size());
  if (count == 0) return -1;
  int next;
  if (playMode_ == kModeRepeat) {
    // Repeat replays the current index, or entry 0 when there is no valid current index.
    next = currentIndex_ < 0 || currentIndex_ >= count ? 0 : currentIndex_;
  } else if (playMode_ == kModeNext && shuffle_) {
    // Shuffle needs at least two entries to find one different from the current; with one entry
    // the stream ends.
    if (count <= 1) return -1;
    do {
      next = std::rand() % count;
    } while (next == currentIndex_);
  } else if (playMode_ == kModeNext) {
    // Example: after a stream end sets currentIndex_ to -1 this gives 0; with 3 entries and
    // current 2 it also gives 0.
    next = (currentIndex_ + 1) % count;
    if (next < 0) next = 0;
  } else {
    return -1;
  }
  currentIndex_ = next;
  currentPath_ = folder_ + playlist_[static_cast<size_t>(next)].name;
  return next;
}

int OAudioPlayer::FillFrom(uint32_t offset, uint32_t size) {
  // Written as a subtraction, the check cannot overflow the way offset + size could.
  if (!buffer_ || offset >= bufferSize_ || size > bufferSize_ - offset) return 0;
  std::vector<uint8_t> block(size);
  uint32_t got = 0;
  if (current_) current_->Read(block.data(), size, &got);
  if (got > size) got = size;
  while (got < size) {
    const int next = NextEntry();
    uint32_t more = 0;
    // keepFormat is true here, so a next track with a different format ends the stream instead of
    // replacing a buffer that is still playing.
    if (next >= 0 && OpenTrack(currentPath_, playlist_[static_cast<size_t>(next)].startValue, true)) {
      current_->Read(block.data() + got, size - got, &more);
      if (more > size - got) more = size - got;
    }
    if (more == 0) {
      // No next track, or one that gives nothing: the stream ends here
      // (re-reading an empty track would never fill the stretch).
      endSegment_ = static_cast<int>(((offset + got) / segmentSize_ + 1) % kSegments);
      // Silence is 128 for unsigned 8-bit samples and 0 for 16-bit ones.
      std::memset(block.data() + got, streamFormat_.bitsPerSample == 8 ? 128 : 0, size - got);
      // With no current index, the next NextEntry in next mode starts again from entry 0.
      currentIndex_ = -1;
      break;
    }
    got += more;
  }
  // The block is always written whole, padded with silence when the tracks ran out.
  buffer_->Write(offset, block.data(), size);
  return 1;
}

int OAudioPlayer::PlayTrack(int index, int startValue) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (index < 0 || index >= static_cast<int>(playlist_.size())) return 0;
  Entry& entry = playlist_[static_cast<size_t>(index)];
  currentIndex_ = index;
  currentPath_ = folder_ + entry.name;
  // The stored startValue is what FillFrom passes when repeat mode reopens this entry.
  entry.startValue = startValue;
  Stop();
  int ok = 0;
  if (*instance_ == this) {
    playing_ = 0;
    endSegment_ = -1;
    // The whole buffer is filled from offset 0 before playing, so nothing stale is heard.
    ok = OpenTrack(currentPath_, startValue, false) && FillFrom(0, bufferSize_);
    // Marking the last segment as refilled makes the first refill walk begin at segment 0.
    lastRefilled_ = kSegments - 1;
    if (buffer_) buffer_->SetCurrentPosition(0);
  }
  if (ok) {
    buffer_->SetVolume(VolumeToHundredthsDb(volume_));
    buffer_->Play(true);
    return 1;
  }
  // A failed play removes the entry, so the entries after it move up by one.
  RemoveTrack(index);
  currentIndex_ = -1;
  return 0;
}

int OAudioPlayer::Stop() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (*instance_ == this && buffer_) {
    buffer_->Stop();
    paused_ = 0;
  }
  return 1;
}

void OAudioPlayer::Pause() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (buffer_ && (buffer_->GetStatus() & platform::kAudioStatusPlaying)) {
    buffer_->Stop();
    paused_ = 1;
  }
}

int OAudioPlayer::Resume() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!buffer_) return 0;
  buffer_->Play(true);
  paused_ = 0;
  return 1;
}

int OAudioPlayer::SetVolume(int volume) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Volumes above 10000 are refused, and any value of 0 or less maps to -10000. The value is kept
  // even without a buffer, in which case the result is 0.
  if (*instance_ != this || volume > 10000) return 0;
  volume_ = volume;
  if (!buffer_) return 0;
  buffer_->SetVolume(VolumeToHundredthsDb(volume));
  return 1;
}

int OAudioPlayer::GetVolume() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return volume_;
}

int OAudioPlayer::IsPlaying() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return *instance_ == this && buffer_ && (buffer_->GetStatus() & platform::kAudioStatusPlaying) ? 1 : 0;
}

float OAudioPlayer::GetPositionMs() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!buffer_ || streamFormat_.avgBytesPerSec == 0) return 0.0f;
  // Bytes heard so far: all bytes streamed, less playing_ segments, plus the cursor. At 176400
  // bytes per second (stereo, 44100 Hz, 16-bit), 176400 bytes give 1000 ms.
  const double bytes = static_cast<double>(streamedTotal_) - static_cast<double>(playing_) * segmentSize_ +
                       buffer_->GetCurrentPosition();
  return static_cast<float>(bytes * 1000.0 / streamFormat_.avgBytesPerSec);
}

int OAudioPlayer::HandleNotification() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // A stream whose last track failed to open still runs to its end segment.
  if (!buffer_ || (!current_ && endSegment_ < 0)) return 1;
  const uint32_t s = buffer_->GetCurrentPosition() / segmentSize_;
  // A cursor past the eight segments is a device gone wrong; the refill walk
  // below would never reach it.
  if (s >= kSegments) return 0;
  // The cursor is still in the segment seen last time, so there is nothing to refill.
  if (s == playing_) return 1;
  // The cursor has reached the segment after the last real audio, so playback stops here.
  if (endSegment_ >= 0 && s == static_cast<uint32_t>(endSegment_)) {
    buffer_->Stop();
    return 1;
  }
  if (endSegment_ >= 0) {
    // When the cursor is one segment short of the end, the end segment is silenced so the stretch
    // played before stopping is quiet.
    if ((s + 1) % kSegments == static_cast<uint32_t>(endSegment_)) {
      buffer_->FillSilence(static_cast<uint32_t>(endSegment_) * segmentSize_, segmentSize_);
    }
  } else {
    // Segments between the last refilled one and playing_ were skipped by missed notifications and
    // are filled here; playing_ itself, which the cursor has just left, is filled after them.
    // Example: lastRefilled_ 2, playing_ 5, s 6 fills 3, 4, then 5.
    for (uint32_t seg = (lastRefilled_ + 1) % kSegments; seg != playing_; seg = (seg + 1) % kSegments) {
      if (!FillFrom(seg * segmentSize_, segmentSize_)) return 0;
      streamedTotal_ += segmentSize_;
    }
    if (!FillFrom(playing_ * segmentSize_, segmentSize_)) return 0;
  }
  streamedTotal_ += segmentSize_;
  lastRefilled_ = playing_;
  // The cursor's segment becomes playing_, so the next notification refills it once the cursor
  // leaves.
  playing_ = s;
  return 1;
}
