/*
 * Decodes an Ogg Vorbis source, from a file or from memory, whole into data_ and gives it a device
 * buffer of exactly the decoded size, which is filled once and then only played, stopped and
 * adjusted. MakeBuffer is also the path for samples held elsewhere: pcm_ then points at that
 * memory, not into data_. Drop empties everything, so a failed load leaves no buffer, and every
 * playback call is then a no-op.
 */
#include "audio/OBankSound.h"

#include <algorithm>
#include <cstring>

#include "audio/OOggFileReader.h"

OBankSound::OBankSound(platform::AudioDevice* device) : device_(device) {}

OBankSound::~OBankSound() = default;

int OBankSound::Create(const char* path) {
  OOggFileReader reader;
  if (reader.Open(path) != 0) return 0;
  return Build(reader);
}

int OBankSound::CreateFromMemory(const void* data, size_t size) {
  OOggFileReader reader;
  if (reader.OpenMemory(data, size) != 0) return 0;
  return Build(reader);
}

int OBankSound::Build(OOggFileReader& reader) {
  if (device_ == nullptr) return 0;
  const uint32_t size = reader.GetDecodedSize();
  // A buffer the device would refuse anyway is not worth decoding (and a
  // forged length must not make us allocate gigabytes).
  const platform::AudioFormat af = reader.GetFormat().ToDevice();
  // Zero bytes, more than 64 MiB, or more than two channels refuse the load before any allocation.
  if (size == 0 || size > (64u << 20) || af.channels > 2) return 0;
  data_.assign(size, 0);
  uint32_t got = 0;
  reader.Read(data_.data(), size, &got);
  // A short read means the stream was cut; a partly decoded sound is never kept.
  if (got < size) {
    Drop();
    return 0;
  }
  // Copied out before Close, so the format outlives the reader.
  const OWaveFormat format = reader.GetFormat();
  reader.Close();
  return MakeBuffer(format, data_.data(), size);
}

int OBankSound::MakeBuffer(const OWaveFormat& format, const uint8_t* pcm, uint32_t size) {
  format_ = format;
  pcm_ = pcm;
  pcmSize_ = size;
  readPos_ = 0;
  // The buffer is as large as the samples, so Fill normally copies all data with no silence after
  // it.
  buffer_ = device_ ? device_->CreateBuffer(format.ToDevice(), size) : nullptr;
  if (!buffer_) {
    Drop();
    return 0;
  }
  Fill();
  return 1;
}

void OBankSound::Drop() {
  buffer_.reset();
  pcm_ = nullptr;
  pcmSize_ = 0;
  readPos_ = 0;
  data_.clear();
  data_.shrink_to_fit();
}

uint32_t OBankSound::CopyData(uint8_t* destination, uint32_t size) {
  // readPos_ only grows by n, which is at most left, so this never wraps. For example, pcmSize_
  // 1000, readPos_ 900 and size 256 give n = 100, and 156 bytes of silence follow.
  const uint32_t left = pcmSize_ - readPos_;
  const uint32_t n = std::min(size, left);
  if (n > 0) std::memcpy(destination, pcm_ + readPos_, n);
  readPos_ += n;
  if (n < size) std::memset(destination + n, format_.bitsPerSample == 8 ? 128 : 0, size - n);
  return n;
}

void OBankSound::Fill() {
  if (!buffer_) return;
  readPos_ = 0;
  std::vector<uint8_t> block(buffer_->GetSize());
  CopyData(block.data(), static_cast<uint32_t>(block.size()));
  buffer_->Write(0, block.data(), static_cast<uint32_t>(block.size()));
}

void OBankSound::Play(int restart) {
  if (!buffer_) return;
  // Our buffers live in memory we own, so they are never lost and need no refill.
  if (restart) {
    // Stopped before the rewind so a restart begins from the first sample.
    if (buffer_->GetStatus() & platform::kAudioStatusPlaying) buffer_->Stop();
    buffer_->SetCurrentPosition(0);
  }
  buffer_->Play(false);
}

void OBankSound::Stop() {
  if (!buffer_) return;
  buffer_->Stop();
  buffer_->SetCurrentPosition(0);
}

int OBankSound::IsPlaying() const {
  return buffer_ && (buffer_->GetStatus() & platform::kAudioStatusPlaying) ? 1 : 0;
}

void OBankSound::SetVolume(int volume) {
  if (buffer_) buffer_->SetVolume(VolumeToHundredthsDb(volume));
}

void OBankSound::SetPan(int pan) {
  if (buffer_) buffer_->SetPan(pan);
}

void OBankSound::SetFrequency(uint32_t hz) {
  if (buffer_) buffer_->SetFrequency(hz);
}

uint32_t OBankSound::GetFrequency() const { return buffer_ ? buffer_->GetFrequency() : 0; }
