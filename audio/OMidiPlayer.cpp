/*
 * Plays numbered MIDI files through a software synthesizer whose output is streamed into a looping
 * sound buffer of kSegments segments. Start creates the buffer with a notification just before the
 * end of each segment. The worker, or a test calling HandleNotification, then renders the next
 * stretch of music into every segment the play cursor has left. Play checks and loads a file,
 * renders the whole buffer ahead and starts it. When a song ends during a render, auto-next loads
 * a random other file; otherwise silent tail segments are counted until playback stops. One
 * process-wide recursive mutex guards all of it, and a global pointer marks the running player, so
 * Init must come before Start, and Start before Play.
 */
#include "audio/OMidiPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/Alert.h"
#include "app/FileUtils.h"
#include "audio/AudioFormat.h"
#include "audio/OMidiFile.h"
#include "platform/Platform.h"
#include "platform/ReadableFile.h"

namespace {

// The one running MIDI player of the process.
OMidiPlayer* gMidiPlayer = nullptr;

}  // namespace

// A function-local static exists on first use and is shared by every player; it is recursive
// because locked methods call others that lock again, such as Play calling Stop.
std::recursive_mutex& OMidiPlayer::Lock() {
  static std::recursive_mutex m;
  return m;
}

OMidiPlayer::OMidiPlayer(platform::AudioDevice* device, OWindow* window, int fileCount, const char* folder)
    : fileCount_(fileCount), device_(device), window_(window), folder_(folder ? folder : "MIDI\\") {
  // The cap keeps folder, number and ".mid" within the 1100-byte path buffer in LoadSong: 1023 +
  // 11 digits + 4 + 1 is 1039.
  if (folder_.size() > 1023) folder_.resize(1023);
}

OMidiPlayer::~OMidiPlayer() { Shutdown(); }

int OMidiPlayer::Init(const std::string& soundFont) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // A second call after a success changes nothing and reports success.
  if (synth_) return 1;
  auto synth = platform::CreateMidiSynth();
  if (!synth) {
    ShowAlert("Cannot init music performance!");
    return 0;
  }
  if (!synth->LoadSoundFont(soundFont.empty() ? platform::DefaultSoundFontPath() : soundFont)) {
    ShowAlert("Cannot init music loader!");
    return 0;
  }
  // The device is checked last, so on its absence the synthesizer made above is dropped, synth_
  // stays null and Start refuses to run.
  if (device_ == nullptr) {
    ShowAlert("Warning: No sound card found!");
    return 0;
  }
  synth_ = std::move(synth);
  return 1;
}

bool OMidiPlayer::IsRunning() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return gMidiPlayer == this;
}

int OMidiPlayer::Start(bool runWorker) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (gMidiPlayer != nullptr || !synth_ || !device_) return 0;
  platform::AudioFormat format;  // 44100 Hz 16-bit stereo, as the synthesizer renders
  buffer_ = device_->CreateBuffer(format, kBufferSize);
  if (!buffer_) return 0;
  std::vector<uint32_t> offsets;
  // Each offset is one 4-byte frame before a segment's end: 16380, 32764, and so on up to 131068.
  for (uint32_t k = 1; k <= kSegments; ++k) offsets.push_back(k * kSegmentSize - 4);
  // The callback only wakes the worker; the rendering happens in HandleNotification on the worker
  // thread, under the lock.
  if (!buffer_->SetNotificationPositions(offsets, [this] { worker_.Signal(); })) return 0;
  if (runWorker && !worker_.Start([this] {
        if (HandleNotification()) return true;
        platform::ShowMessageBox("Error handling DirectSound notifications", "MIDI Player",
                                 platform::MessageBoxKind::Ok);
        return false;
      })) {
    // On a worker failure the buffer is dropped and gMidiPlayer stays null, so a later Start may
    // try again.
    buffer_.reset();
    return 0;
  }
  gMidiPlayer = this;
  return 1;
}

// Only the running player shuts anything down. The second lock clears the buffer and the global
// pointer after the worker has stopped.
void OMidiPlayer::Shutdown() {
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (gMidiPlayer != this) return;
    Stop();
  }
  // Without the lock: the worker may be waiting for it.
  worker_.Stop();
  std::lock_guard<std::recursive_mutex> g(Lock());
  buffer_.reset();
  gMidiPlayer = nullptr;
}

// With one file or none, file 0 is the only choice. Otherwise numbers are drawn until one differs
// from current_; for 3 files with current_ 1, only 0 or 2 are kept, and while current_ is -1 the
// first draw is kept.
int OMidiPlayer::PickRandom() const {
  if (fileCount_ <= 1) return 0;
  int n;
  do {
    n = std::rand() % fileCount_;
  } while (n == current_);
  return n;
}

int OMidiPlayer::LoadSong(int n) {
  char path[1100];
  std::snprintf(path, sizeof path, "%s%d.mid", folder_.c_str(), n);
  FILE* in = platform::OpenReadableStream(ResolveDataPath(path), platform::kAnyFileSize);
  if (!in) return 0;  // a missing file is no error worth a box
  std::vector<uint8_t> bytes;
  bytes.reserve(4096);
  // The loop stops once size exceeds kMaxFileSize, so a too-large file is read only to
  // kMaxFileSize + 1 bytes, which the check below rejects.
  for (int c; bytes.size() <= kMaxFileSize && (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(in);
  OMidiFileInfo info;
  // A single file with auto-next on is looped by the synthesizer itself, since PickRandom could
  // only pick it again.
  const bool repeat = autoNext_ && fileCount_ == 1;
  if (bytes.size() > kMaxFileSize || !ReadMidiFile(bytes.data(), bytes.size(), info) ||
      !synth_->Play(bytes.data(), bytes.size(), repeat)) {
    ShowAlert("Unable to load object from file");
    return 0;
  }
  // A new song resets the tail, so its end may again lead to another song.
  tailSegments_ = 0;
  return 1;
}

int OMidiPlayer::Play(int n) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // current_ is set before loading, so GetCurrent reports n even when the load fails.
  if (gMidiPlayer != this || fileCount_ <= 0 || n >= fileCount_) return 0;
  if (n < 0) n = PickRandom();
  current_ = n;
  Stop();
  if (!LoadSong(n)) return 0;
  // Every segment is rendered before playing starts, and playing_ 0 matches the cursor set to 0.
  for (uint32_t s = 0; s < kSegments; ++s) RenderSegment(s);
  playing_ = 0;
  buffer_->SetCurrentPosition(0);
  buffer_->SetVolume(VolumeToHundredthsDb(volume_));
  buffer_->Play(true);
  return 1;
}

void OMidiPlayer::Stop() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (buffer_) buffer_->Stop();
  if (synth_) synth_->Stop();
}

void OMidiPlayer::SetAutoNext(int flag) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  autoNext_ = flag;
}

void OMidiPlayer::SetVolume(int volume) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (volume > 10000) return;
  volume_ = volume;
  if (buffer_) buffer_->SetVolume(VolumeToHundredthsDb(volume));
}

int OMidiPlayer::GetVolume() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return volume_;
}

int OMidiPlayer::IsPlaying() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return buffer_ && (buffer_->GetStatus() & platform::kAudioStatusPlaying) ? 1 : 0;
}

int OMidiPlayer::GetCurrent() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return current_;
}

// render_ holds kSegmentFrames stereo frames of 16-bit samples, 8192 values or 16384 bytes,
// exactly one segment.
void OMidiPlayer::RenderSegment(uint32_t segment) {
  render_.resize(kSegmentFrames * 2);
  synth_->Render(render_.data(), kSegmentFrames);
  buffer_->Write(segment * kSegmentSize, render_.data(), kSegmentSize);
  if (synth_->IsPlaying()) return;
  // The song has ended inside this segment: on with another one, once; a
  // next song that does not load ends the music instead of being retried.
  if (autoNext_ && fileCount_ > 0 && tailSegments_ == 0) {
    current_ = PickRandom();
    if (LoadSong(current_)) return;
  }
  ++tailSegments_;
}

int OMidiPlayer::HandleNotification() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // A stopped or released player answers 1, so the worker keeps waiting instead of failing.
  if (gMidiPlayer != this || !buffer_ || !synth_ || !(buffer_->GetStatus() & platform::kAudioStatusPlaying)) return 1;
  // The segment under the cursor, which is playing now; a cursor at 40000 is in segment 2.
  const uint32_t s = buffer_->GetCurrentPosition() / kSegmentSize;
  // The segments the cursor has left are heard; each takes the next stretch.
  for (; playing_ != s; playing_ = (playing_ + 1) % kSegments) {
    // A whole buffer of the ended song's fading tail has been rendered: stop.
    if (tailSegments_ > kSegments) {
      // The check runs before rendering, so playback stops once more than kSegments silent
      // segments have been rendered.
      buffer_->Stop();
      return 1;
    }
    RenderSegment(playing_);
  }
  return 1;
}
