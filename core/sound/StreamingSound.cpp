/*
 * Plays a sound through one of two voices that Load chooses by length: a stream of two half
 * buffers refilled by a worker, or one static buffer holding everything. stream_ and staticVoice_
 * are non-owning views of voice_, at most one of them set, and are cleared before voice_ goes. The
 * worker reads source_, so voice_ has to be destroyed before the source is closed or replaced.
 */
#include "core/sound/StreamingSound.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/audio/Audio.h"

namespace audio = platform::audio;

StreamingSound::StreamingSound(std::string fileName, int flags, int kind)
    : Sound(std::move(fileName), flags, kind) {
  // The name is captured by value, and every Load opens the file afresh through this. A failed
  // Load in the constructor shows only as Play returning 0.
  openSource_ = [name = fileName_]() -> std::unique_ptr<SoundSource> { return std::make_unique<WaveFile>(name); };
  Load();
}

StreamingSound::StreamingSound(std::unique_ptr<SoundSource> source, int flags, int kind)
    : Sound(std::string(), flags, kind) {
  source_ = std::move(source);
  Load();
}

StreamingSound::~StreamingSound() {
  // The voice first: its deletion waits for the worker, which reads the source.
  stream_ = nullptr;
  staticVoice_ = nullptr;
  voice_.reset();
  source_.reset();
}

void StreamingSound::ReleaseBuffer() {
  stream_ = nullptr;
  staticVoice_ = nullptr;
  voice_.reset();
  // A source that openSource_ can recreate is dropped. One handed in by the caller cannot be
  // recreated, so it is only closed and serves the next Load.
  if (openSource_)
    source_.reset();
  else if (source_)
    source_->Close();
  loaded_ = 0;
  streaming_ = 0;
}

int StreamingSound::Load() {
  audio::Device* device = CurrentDevice();
  // Returning before ReleaseBuffer keeps an existing voice when there is no current device.
  if (!device) return 0;
  ReleaseBuffer();
  if (openSource_) source_ = openSource_();
  if (!source_ || source_->DataSize() == 0) {
    auto* file = dynamic_cast<WaveFile*>(source_.get());
    ReportLoadFailure(file ? file->Error() : fileName_ + ": no sound data");
    return 0;
  }
  const WaveFormat& format = source_->Format();
  const audio::PcmFormat pcm = PcmOf(format);
  const uint32_t dataSize = source_->DataSize();
  const uint32_t threeSeconds = 3 * format.avgBytesPerSec;
  bufferBytes_ = std::min(threeSeconds, dataSize);
  halfBytes_ = 0;

  // Exactly three seconds still plays from a static buffer.
  if (threeSeconds < dataSize) {
    streaming_ = 1;
    flags_ = (flags_ & ~(kSoundStatic | kSoundHardware)) | kSoundSoftware | kSoundPositionNotify |
             kSoundAccuratePosition;
    halfBytes_ = threeSeconds / 2;
    // Each half must hold whole frames. At 11025 Hz, 16-bit mono, three seconds are 66150 bytes
    // and half is 33075, which is cut to 33074 for 2-byte frames.
    halfBytes_ -= halfBytes_ % format.blockAlign;
    auto stream = device->CreateStream(pcm, halfBytes_, 2);
    if (!stream || !source_->Rewind()) {
      ReportLoadFailure(fileName_ + ": no stream could be made for it");
      ReleaseBuffer();
      return 0;
    }
    std::vector<uint8_t> first(halfBytes_);
    // Only the first half is queued here. The source stays positioned behind it, so the first
    // refill continues without a gap.
    const uint32_t count = source_->Read(first.data(), halfBytes_);
    if (!stream->Queue(first.data(), count)) {
      ReportLoadFailure(fileName_ + ": cannot be read");
      ReleaseBuffer();
      return 0;
    }
    stream_ = stream.get();
    voice_ = std::move(stream);
  } else {
    // A sound no longer than the buffer plays whole from one buffer, looping.
    std::vector<uint8_t> data(dataSize);
    const uint32_t count = source_->ReadAt(data.data(), dataSize);
    auto voice = count ? device->CreateStatic(pcm, data.data(), count) : nullptr;
    if (!voice) {
      ReportLoadFailure(fileName_ + ": cannot be read");
      ReleaseBuffer();
      return 0;
    }
    staticVoice_ = voice.get();
    voice_ = std::move(voice);
  }
  loaded_ = 1;
  return 1;
}

int StreamingSound::Play(int playFlags) {
  if (!enabled_) return 1;
  lastPlayFlags_ = playFlags;
  if (!voice_) return 0;
  if (stream_) {
    // The source is touched only when no worker runs, since a running one may be reading it. An
    // open source is not rewound, so reading continues where it stopped.
    if (stream_->WorkerEnded() && !source_->IsOpen() && !source_->Rewind()) return 0;
    SoundSource* source = source_.get();
    // Runs on the worker, so it captures the source pointer and a copy of the name rather than
    // this object.
    auto refill = [source, name = fileName_](uint8_t* dest, size_t length) -> size_t {
      const uint32_t count = source->Read(dest, static_cast<uint32_t>(std::min<size_t>(length, UINT32_MAX)));
      if (count == 0) {
        auto* file = dynamic_cast<WaveFile*>(source);
        ReportSoundProblem((file ? file->Error() : "a sound stream " + name + " cannot be read") + "; it stops");
      }
      return count;
    };
    return stream_->Play(refill) ? 1 : 0;
  }
  return staticVoice_->Play((playFlags & kPlayLooping) != 0) ? 1 : 0;
}

int StreamingSound::Stop() { return voice_ && voice_->Stop() ? 1 : 0; }

int StreamingSound::Restore() { return voice_ ? 1 : 0; }

bool StreamingSound::WorkerEnded() const { return !stream_ || stream_->WorkerEnded(); }

void StreamingSound::WaitForWorker() {
  if (!stream_) return;
  // The source wraps around and never runs out by itself, so joining without this stop could wait
  // forever.
  stream_->Stop();
  stream_->JoinWorker();
}
