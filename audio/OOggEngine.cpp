/*
 * Plays one numbered Ogg Vorbis file at a time through OOggStream, which owns the decoder and a
 * sound buffer split into two halves, each with a notification just before its end. Open fills the
 * whole buffer. After that, each notification, handled on the worker thread through
 * HandleNotification, rewrites the half the cursor has just left with the next decoded bytes,
 * looping the file or padding it with silence. OOggEngine wraps the stream with a process-wide
 * recursive mutex and a global pointer naming the running engine. Start must come before Play, and
 * Shutdown stops the worker outside the lock before releasing the stream.
 */
#include "audio/OOggEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/AudioFormat.h"
#include "platform/Platform.h"

namespace {

// The one running engine of the process.
OOggEngine* gEngine = nullptr;

}  // namespace

// ---- OOggStream ----

OOggStream::OOggStream(platform::AudioDevice* device) : device_(device) {}

OOggStream::~OOggStream() {
  buffer_.reset();  // no notification runs once the buffer is gone
  decoder_.Close();
}

int OOggStream::Open(const char* path, bool loop, std::function<void()> notify) {
  loop_ = loop;
  if (device_ == nullptr || decoder_.Open(path) != 0) return 0;
  const OWaveFormat& format = decoder_.GetFormat();
  // 8-bit PCM is unsigned with its midpoint at 128, so silence is 128 there; other widths are
  // silent at 0.
  silence_ = format.bitsPerSample == 8 ? 128 : 0;
  buffer_ = device_->CreateBuffer(format.ToDevice(), kBufferSize);
  if (!buffer_) return 0;
  // Sizes follow the buffer actually made, not the size asked for.
  bufferSize_ = buffer_->GetSize();
  const uint32_t align = format.blockAlign ? format.blockAlign : 1;
  // Half the buffer rounded down to whole frames; 0x400000 bytes of 4-byte frames gives 0x200000.
  notifySize_ = bufferSize_ / 2 / align * align;
  // Just before the middle and just before the end: the half behind the cursor is free.
  const std::vector<uint32_t> offsets = {(notifySize_ - 1) / align * align, (bufferSize_ - 1) / align * align};
  if (!buffer_->SetNotificationPositions(offsets, std::move(notify))) return 0;
  // Fill rewinds the decoder and writes the whole buffer, and only then is the cursor put back to
  // 0.
  if (!Fill()) return 0;
  return buffer_->SetCurrentPosition(0) ? 1 : 0;
}

void OOggStream::Read(uint8_t* out, uint32_t size) {
  uint32_t got = 0;
  bool emptyAfterRewind = false;
  while (got < size && !endReached_) {
    uint32_t n = 0;
    decoder_.Read(out + got, size - got, &n);
    // A decoder answering more than the space left is cut to it, so got never passes size.
    if (n > size - got) n = size - got;
    got += n;
    if (got == size) break;
    // The end of the file. A file that gives nothing even from its start
    // would loop forever, so it ends too.
    if (!loop_ || (n == 0 && emptyAfterRewind) || decoder_.Rewind() != 0) {
      endReached_ = true;
      break;
    }
    emptyAfterRewind = n == 0;
  }
  // Whatever was not decoded is filled with the silence value, so a read always fills its whole
  // size.
  if (got < size) std::memset(out + got, silence_, size - got);
}

int OOggStream::Fill() {
  if (!buffer_) return 0;
  // Rewinding first makes a refill of an already played stream start again at the file's
  // beginning.
  if (decoder_.Rewind() != 0) return 0;
  endReached_ = false;
  std::vector<uint8_t> block(bufferSize_);
  Read(block.data(), bufferSize_);
  // The end of a short file reached in the first fill is found again by the
  // first refill, which reads nothing more.
  endReached_ = false;
  if (!buffer_->Write(0, block.data(), bufferSize_)) return 0;
  // The first notification is expected at the middle, and its refill goes to offset 0, the half
  // just heard.
  nextNotify_ = notifySize_;
  nextWrite_ = 0;
  lastPlayCursor_ = 0;
  bytesPlayed_ = 0;
  return 1;
}

int OOggStream::OnNotification() {
  if (!buffer_) return 0;
  const uint32_t cursor = buffer_->GetCurrentPosition();
  // Reached when the cursor is in the half that starts at the notification point.
  const uint32_t intoHalf = (cursor + bufferSize_ - nextNotify_) % bufferSize_;
  if (intoHalf >= notifySize_) return 1;
  std::vector<uint8_t> block(notifySize_);
  Read(block.data(), notifySize_);
  if (!buffer_->Write(nextWrite_, block.data(), notifySize_)) return 0;
  // Cursor movement since the last notification, modulo the buffer; from 0 to 0x200010 it adds
  // 0x200010.
  bytesPlayed_ += (cursor + bufferSize_ - lastPlayCursor_) % bufferSize_;
  lastPlayCursor_ = cursor;
  // Once the file has ended and the cursor has covered its whole decoded length, the buffer stops.
  if (endReached_ && bytesPlayed_ >= decoder_.GetDecodedSize()) buffer_->Stop();
  // Notification point and write point both move one half on and wrap, so they alternate between
  // the two halves.
  nextNotify_ = (nextNotify_ + notifySize_) % bufferSize_;
  nextWrite_ = (nextWrite_ + notifySize_) % bufferSize_;
  return 1;
}

// ---- OOggEngine ----

std::recursive_mutex& OOggEngine::Lock() {
  static std::recursive_mutex m;
  return m;
}

OOggEngine::OOggEngine(platform::AudioDevice* device, OWindow* window, int fileCount, const char* folder)
    : fileCount_(fileCount), device_(device), window_(window), folder_(folder ? folder : "OGG\\") {
  // The cap keeps folder, number and ".ogg" within Play's 1100-byte path buffer.
  if (folder_.size() > 1023) folder_.resize(1023);
}

OOggEngine::~OOggEngine() { Shutdown(); }

bool OOggEngine::IsRunning() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return gEngine == this;
}

int OOggEngine::Start(bool runWorker) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // No device is needed to start; OOggStream::Open checks it at Play.
  if (gEngine != nullptr) return 0;
  if (runWorker && !worker_.Start([this] {
        if (HandleNotification()) return true;
        platform::ShowMessageBox("Error handling DirectSound notifications", "Ogg Engine",
                                 platform::MessageBoxKind::Ok);
        return false;
      })) {
    return 0;
  }
  gEngine = this;
  return 1;
}

void OOggEngine::Shutdown() {
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (gEngine != this) return;
    Stop();
  }
  // Without the lock: the worker may be waiting for it.
  worker_.Stop();
  std::lock_guard<std::recursive_mutex> g(Lock());
  stream_.reset();
  gEngine = nullptr;
}

int OOggEngine::Play(int n) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (gEngine != this || fileCount_ <= 0 || n >= fileCount_) return 0;
  // A random pick may be the file already playing.
  if (n < 0) n = std::rand() % fileCount_;
  char path[1100];
  std::snprintf(path, sizeof path, "%s%d.ogg", folder_.c_str(), n);
  Stop();
  // The old stream and its buffer go before the new one opens; with the lock held the worker
  // cannot touch it meanwhile.
  stream_.reset();
  auto stream = std::make_unique<OOggStream>(device_);
  // On a failure stream_ stays null, since the old stream is already gone.
  if (!stream->Open(path, loop_ != 0, [this] { worker_.Signal(); })) return 0;
  stream_ = std::move(stream);
  stream_->GetBuffer()->SetVolume(VolumeToHundredthsDb(volume_));
  stream_->GetBuffer()->Play(true);
  paused_ = 0;
  return 1;
}

void OOggEngine::Stop() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (stream_ && stream_->GetBuffer()) stream_->GetBuffer()->Stop();
  paused_ = 0;
}

void OOggEngine::Pause() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Paused is marked only while the buffer plays, so Resume does nothing after a stream has
  // stopped at its end.
  if (IsPlaying()) {
    stream_->GetBuffer()->Stop();
    paused_ = 1;
  }
}

void OOggEngine::Resume() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!paused_ || !stream_ || !stream_->GetBuffer()) return;
  stream_->GetBuffer()->Play(true);
  paused_ = 0;
}

void OOggEngine::SetVolume(int volume) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (volume > 10000) return;
  volume_ = volume;
  if (stream_ && stream_->GetBuffer()) stream_->GetBuffer()->SetVolume(VolumeToHundredthsDb(volume));
}

int OOggEngine::GetVolume() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return volume_;
}

int OOggEngine::IsPlaying() const {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return stream_ && stream_->GetBuffer() && (stream_->GetBuffer()->GetStatus() & platform::kAudioStatusPlaying) ? 1
                                                                                                              : 0;
}

void OOggEngine::SetLoop(int flag) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  loop_ = flag;
  // The current stream reads the new flag on its next Read; later streams get loop_ at Play.
  if (stream_) stream_->SetLoop(flag != 0);
}

int OOggEngine::HandleNotification() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Only while the buffer plays: a stopped stream has nothing to refill.
  if (gEngine != this || !IsPlaying()) return 1;
  // A stream failure returns 0, which ends the worker after a message box.
  return stream_->OnNotification();
}
