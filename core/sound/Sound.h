// The objects behind the sound manager: output devices (drivers), sounds
// held whole in a device buffer, and the listener of the primary output.
#pragma once
#include <memory>
#include <string>

#include "core/sound/WaveFile.h"

namespace platform::audio {
class Device;
class Voice;
class StaticVoice;
struct PcmFormat;
}  // namespace platform::audio

// Buffer capability flags of a sound (the values the game's callers pass).
enum SoundBufferFlags : int {
  kSoundPrimary = 0x1,
  kSoundStatic = 0x2,
  kSoundHardware = 0x4,
  kSoundSoftware = 0x8,
  kSound3D = 0x10,
  kSoundCtrlFrequency = 0x20,
  kSoundCtrlPan = 0x40,
  kSoundCtrlVolume = 0x80,
  kSoundPositionNotify = 0x100,
  kSoundAccuratePosition = 0x10000,
};

// Sound kinds.
enum SoundKind : int { kSoundEffect = 1, kSoundMusic = 2 };

// Play flag: loop until stopped.
constexpr int kPlayLooping = 1;

// The mixing rate of the primary output.
constexpr int kPrimaryRate = 22050;

// The format a device plays for a WAVE format.
platform::audio::PcmFormat PcmOf(const WaveFormat& format);

// Writes a sound problem (a refused file, a failed stream) to the log.
void ReportSoundProblem(const std::string& text);

// One output device. Its description is the system's name in code page 1251,
// as the options show it and the configuration file keeps it.
class SoundDriver {
 public:
  explicit SoundDriver(std::string systemName);
  ~SoundDriver();
  SoundDriver(const SoundDriver&) = delete;
  SoundDriver& operator=(const SoundDriver&) = delete;

  // Closes an open device and opens it again; 1 on success.
  int Open();
  void Close();
  // The open device, or nullptr.
  platform::audio::Device* Device() const { return device_.get(); }
  const std::string& Description() const { return description_; }

 private:
  std::string systemName_;
  std::string description_;
  std::unique_ptr<platform::audio::Device> device_;
};

struct SoundPoint {
  float x = 0, y = 0, z = 0;
};

// A sound effect: read from its WAVE file into a device buffer on its first
// play, and played from there.
class Sound {
 public:
  Sound(std::string fileName, int flags, int kind);
  virtual ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Plays from the beginning (playFlags 1: looping); 1 when it started. A
  // disabled sound succeeds without a sound.
  virtual int Play(int playFlags);
  virtual int Stop();
  // Queries and settings of the buffer: 1 on success, 0 without a buffer or
  // when the buffer was made without the matching control flag.
  virtual int GetFrequency(int* out);
  virtual int GetVolume(int* out);
  virtual int SetFrequency(int hertz);
  virtual int SetPan(int pan);
  virtual int SetVolume(int millibels);
  virtual int IsLooping();
  virtual int Restore();
  // 3D: no sound of the game is positional; the listener overrides these.
  virtual int IsPositional();
  virtual int GetMaxDistance(float* out);
  virtual int GetPosition(SoundPoint* out);
  virtual int GetVelocity(SoundPoint* out);
  virtual int SetPosition(float x, float y, float z, int deferred);
  virtual int SetVelocity(float x, float y, float z, int deferred);
  virtual float DistanceSquaredTo(float x, float y, float z);
  // Reads the file into a new buffer; 1 on success.
  virtual int Load();
  // Gives the buffer back (device change); the sound reloads on its next play.
  virtual void ReleaseBuffer();

  int IsPlaying();

  const std::string& FileName() const { return fileName_; }
  int Flags() const { return flags_; }
  int Kind() const { return kind_; }
  int Shared() const { return shared_; }
  void SetShared(int shared) { shared_ = shared; }
  int UseCount() const { return useCount_; }
  void AddUse() { ++useCount_; }
  void DropUse() { --useCount_; }
  int Enabled() const { return enabled_; }
  void SetEnabled(int enabled) { enabled_ = enabled; }
  int Loaded() const { return loaded_; }
  int LastPlayFlags() const { return lastPlayFlags_; }

 protected:
  // The device of the current sound manager, or nullptr.
  static platform::audio::Device* CurrentDevice();
  // Logs a file that cannot be loaded, once per sound.
  void ReportLoadFailure(const std::string& why);
  platform::audio::Voice* ActiveVoice() const { return voice_.get(); }

  std::unique_ptr<SoundSource> source_;
  std::unique_ptr<platform::audio::Voice> voice_;
  platform::audio::StaticVoice* staticVoice_ = nullptr;  // voice_ when it is a whole-sound buffer
  std::string fileName_;
  int flags_ = 0;
  int shared_ = 0;
  int useCount_ = 1;
  int enabled_ = 1;
  int kind_ = kSoundEffect;
  int loaded_ = 0;
  int lastPlayFlags_ = 0;
  bool reported_ = false;
};

// The primary output with its 3D listener: its volume is the master volume.
class SoundListener : public Sound {
 public:
  explicit SoundListener(platform::audio::Device* device);

  int Play(int playFlags) override;
  int Stop() override;
  int GetVolume(int* out) override;
  int SetVolume(int millibels) override;
  int GetPosition(SoundPoint* out) override;
  int GetVelocity(SoundPoint* out) override;
  int SetPosition(float x, float y, float z, int deferred) override;
  int SetVelocity(float x, float y, float z, int deferred) override;
  int Load() override;
  void ReleaseBuffer() override;
  // Applies the deferred position and velocity.
  void CommitDeferredSettings();

 private:
  platform::audio::Device* device_;
  SoundPoint lastPosition_;
};
