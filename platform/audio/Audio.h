// Sound output: output devices, voices that play a whole sound held in
// memory, streamed voices refilled by a worker thread, and the listener.
// Volumes are hundredths of a decibel (0 full, -10000 silent); frequencies
// are samples per second (0 = the sound's own rate); pan runs from -10000
// (left only) to 10000 (right only).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// Linear PCM, interleaved, little-endian 16-bit or unsigned 8-bit samples.
struct PcmFormat {
  int channels = 0;
  int bitsPerSample = 0;
  int sampleRate = 0;
  int FrameBytes() const { return channels * bitsPerSample / 8; }
  // 1 or 2 channels, 8 or 16 bits, a rate the mixer takes (100..200000).
  bool IsPlayable() const;
};

// The gain factor of a volume in hundredths of a decibel, clamped to
// -10000..0; -10000 is silence.
float GainFromMillibels(int millibels);

// Names of the output devices, the system's default first, at most max.
std::vector<std::string> OutputDevices(size_t max);

class Context;

// A playing voice: the parts that static and streamed voices share.
class Voice {
 public:
  virtual ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  virtual bool Stop();
  bool IsPlaying() const;
  // Playing and set to loop.
  bool IsLooping() const;
  bool SetVolume(int millibels);
  int Volume() const { return volume_; }
  // 0 restores the sound's own rate; outside 100..200000 is refused.
  bool SetFrequency(int hertz);
  int Frequency() const;
  // -10000..10000; heard on one-channel sounds.
  bool SetPan(int pan);
  int Pan() const { return pan_; }
  const PcmFormat& Format() const { return format_; }

 protected:
  Voice(std::shared_ptr<Context> context, unsigned source, const PcmFormat& format);
  std::shared_ptr<Context> context_;
  unsigned source_ = 0;
  PcmFormat format_;
  int volume_ = 0;
  int frequency_ = 0;
  int pan_ = 0;
};

// A whole sound in one buffer.
class StaticVoice : public Voice {
 public:
  ~StaticVoice() override;
  // Plays from the beginning, once or looping; a playing voice restarts.
  bool Play(bool loop);

 private:
  friend class Device;
  StaticVoice(std::shared_ptr<Context> context, unsigned source, unsigned buffer, const PcmFormat& format);
  unsigned buffer_ = 0;
};

// A sound played from a queue of chunks that a worker thread refills as they
// are played. The worker ends when the voice is stopped, when a refill fails
// and when the voice is deleted (which waits for it).
class StreamVoice : public Voice {
 public:
  // Fills dest with up to length bytes and returns the count; 0 ends the
  // stream (the voice plays out what it holds and falls silent).
  using Refill = std::function<size_t(uint8_t* dest, size_t length)>;

  ~StreamVoice() override;
  size_t ChunkBytes() const { return chunkBytes_; }
  int ChunkCount() const { return static_cast<int>(buffers_.size()); }

  // Queues one chunk before playing (the first fill); false when every
  // chunk is queued already or the data is refused.
  bool Queue(const void* data, size_t length);
  // Starts the worker unless one is running and plays. A worker that was told
  // to stop is waited for first. The worker calls refill on its own thread.
  bool Play(Refill refill);
  // Stops playing and tells the worker to end; does not wait for it.
  bool Stop() override;
  // True when no worker runs (never started, stopped, or ended on a failure).
  bool WorkerEnded() const;
  // Tells the worker to end (without stopping the voice) and waits for it.
  void JoinWorker();
  // The last worker ended because a refill gave nothing.
  bool RefillFailed() const;
  // Chunks filled by workers so far.
  uint64_t Refills() const;

 private:
  friend class Device;
  struct Worker;
  StreamVoice(std::shared_ptr<Context> context, unsigned source, std::vector<unsigned> buffers,
              const PcmFormat& format, size_t chunkBytes);
  std::vector<unsigned> buffers_;
  size_t chunkBytes_;
  // Buffers not in the source's queue; the worker's own while it runs.
  std::vector<unsigned> idle_;
  std::unique_ptr<Worker> worker_;
  std::atomic<uint64_t> refills_{0};
  std::atomic<bool> refillFailed_{false};
};

// An open output device with its mixer and listener.
class Device {
 public:
  // Opens the named device (empty: the default one), mixing at mixRate.
  // nullptr when it cannot be opened; the first failure of the program says
  // so on standard error in one line, in place of the sound libraries' own.
  static std::unique_ptr<Device> Open(const std::string& name, int mixRate);
  // A device that sends nothing to a speaker and mixes only when asked
  // (Render), in 16-bit stereo: what it plays advances exactly as far as the
  // caller renders. nullptr where the mixer cannot do it.
  static std::unique_ptr<Device> OpenLoopback(int mixRate);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  const std::string& Name() const { return name_; }

  // A loopback device's next frames into out (frames * 4 bytes); false on
  // any other device.
  bool Render(int16_t* out, int frames);

  // nullptr when the format or length is refused or the mixer has no voice
  // left. length is cut to whole frames.
  std::unique_ptr<StaticVoice> CreateStatic(const PcmFormat& format, const void* data, size_t length);
  // A stream of chunkCount chunks of chunkBytes (cut to whole frames).
  std::unique_ptr<StreamVoice> CreateStream(const PcmFormat& format, size_t chunkBytes, int chunkCount);

  // The volume of everything the device plays.
  bool SetMasterVolume(int millibels);
  int MasterVolume() const { return masterVolume_; }

  // The listener. A deferred change waits for CommitDeferred.
  void SetListenerPosition(float x, float y, float z, bool deferred);
  void SetListenerVelocity(float x, float y, float z, bool deferred);
  void GetListenerPosition(float out[3]) const;
  void GetListenerVelocity(float out[3]) const;
  void CommitDeferred();

 private:
  Device() = default;
  // The device on a bound context, its listener at rest.
  static std::unique_ptr<Device> Adopt(std::shared_ptr<Context> context, std::string name);
  void SetPending(float* pending, bool* flag, float x, float y, float z, bool deferred);
  std::shared_ptr<Context> context_;
  std::string name_;
  int masterVolume_ = 0;
  float position_[3] = {0, 0, 0};
  float velocity_[3] = {0, 0, 0};
  float pendingPosition_[3] = {0, 0, 0};
  float pendingVelocity_[3] = {0, 0, 0};
  bool positionPending_ = false;
  bool velocityPending_ = false;
};

}  // namespace platform::audio
