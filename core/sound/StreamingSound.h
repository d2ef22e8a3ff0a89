// A long sound (the music) played through a three-second buffer whose halves
// a worker thread refills from the file as they are played; the file wraps
// around, so the sound loops until it is stopped.
#pragma once
#include <functional>
#include <memory>

#include "core/sound/Sound.h"

namespace platform::audio {
class StreamVoice;
}

class StreamingSound : public Sound {
 public:
  // Opens the file and fills the first half of the buffer.
  StreamingSound(std::string fileName, int flags, int kind);
  // The same with a source of the caller's (tests).
  StreamingSound(std::unique_ptr<SoundSource> source, int flags, int kind);
  // Stops the worker and waits for it before the buffer and the file go.
  ~StreamingSound() override;

  int Play(int playFlags) override;
  int Stop() override;
  int Restore() override;
  int Load() override;
  void ReleaseBuffer() override;

  // 1 when the sound is longer than its buffer and is streamed.
  int Streaming() const { return streaming_; }
  // The whole buffer (three seconds, or the sound when it is shorter) and
  // the half that each refill replaces.
  uint32_t BufferBytes() const { return bufferBytes_; }
  uint32_t HalfBytes() const { return halfBytes_; }
  // True when no worker runs; only then may the sound be deleted without
  // waiting.
  bool WorkerEnded() const;
  // Waits for a worker that was told to stop.
  void WaitForWorker();
  platform::audio::StreamVoice* Stream() const { return stream_; }

 private:
  std::function<std::unique_ptr<SoundSource>()> openSource_;
  platform::audio::StreamVoice* stream_ = nullptr;  // voice_ while streaming
  int streaming_ = 0;
  uint32_t bufferBytes_ = 0;
  uint32_t halfBytes_ = 0;
};
