// The sound service: the output devices, the master volume and listener, a
// table of loaded sounds addressed by small indices and shared by file name,
// the sound section of the configuration file, and a music player that
// streams one track of a playlist at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/sound/Sound.h"

namespace platform::audio {
class Device;
}
class StreamingSound;

// LoadSound flags beside the buffer capability flags.
constexpr int kSoundShare = 0x100000;     // share an entry loaded under the same name
constexpr int kSoundReserved = 0x200000;  // removed like the share flag

struct MusicTrack {
  std::string name;
};

class SoundManager {
 public:
  static constexpr int kMaxDrivers = 6;
  static constexpr int kInitialCapacity = 200;
  static constexpr int kCapacityStep = 50;

  SoundManager();
  // Writes the sound section, stops the music (waiting for its worker) and
  // deletes every sound and device.
  virtual ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Stops positional sounds out of range and resumes those in range.
  virtual void Update();
  // The sound section of the configuration file; 1 on success (and when the
  // section is left alone, see below).
  virtual int SaveConfig(const std::string& path);
  // From now on the sound section is never written: a run on a stand-in
  // device (headless) leaves the player's sound settings as it found them.
  void LeaveConfigAlone() { leaveConfigAlone_ = true; }
  virtual int LoadConfig(const std::string& path);

  // Reads the sound section and opens the configured device (the first one
  // when it is not present); 1 on success.
  int Init(const std::string& configPath);
  // Lists the output devices again (at most six); 1 on success.
  virtual int EnumerateDrivers();
  int CreatePrimaryBuffer();

  // The index of a sound; -1 when sound is disabled or the file is missing;
  // 0 for music (kind 2), which is never loaded this way.
  int LoadSound(const std::string& path, int flags, int kind);
  // One use less; the slot is freed with the last. 1 when released.
  int ReleaseSound(int index);
  // These forward to the sound in the slot; 0 when sound is disabled, the
  // index is outside the table or the slot is empty.
  int PlaySound(int index, int playFlags);
  int StopSound(int index);
  int SetSoundFrequency(int index, int hertz);
  int SetSoundVolume(int index, int millibels);
  int IsSoundPlaying(int index);

  // Settings of the sound options.
  int SetSoundOn(int on);
  int SetMusicOn(int on);
  int SetVolume(int millibels);
  int SetQuality(int bits);
  int SelectDriver(int index);
  int DriverCount() const;
  // "No Drivers Available" for an index outside the table.
  std::string DriverName(int index) const;
  std::string CurrentDriverName() const;

  // Music: each returns 1 when a track was started.
  void SetPlaylist(std::vector<MusicTrack> tracks);
  int PlayMusicByName(const std::string& name);
  int PlayMusicTrack(int index);
  int PlayRandomTrack();

  int EnableSound() const { return enableSound_; }
  int SoundOn() const { return soundOn_; }
  int MusicOn() const { return musicOn_; }
  int SoundQuality() const { return soundQuality_; }
  int Volume() const { return volume_; }
  const std::string& SoundDriverName() const { return soundDriver_; }
  int SelectedDriver() const { return selectedDriver_; }
  const std::string& CurrentTrackName() const { return trackName_; }
  int CurrentTrackIndex() const { return trackIndex_; }
  StreamingSound* MusicStream() const { return music_.get(); }
  SoundListener* Listener() const { return listener_.get(); }
  // The open output device, or nullptr when sound is disabled.
  platform::audio::Device* OutputDevice() const;

  // The table, for inspection.
  int Capacity() const { return static_cast<int>(sounds_.size()); }
  int HighWaterMark() const { return highWater_; }
  Sound* SoundAt(int index) const;

  // The manager that last completed Init; sounds make their buffers on its device.
  static SoundManager* Current();

 protected:
  // Appends a device to the list (at most six).
  void AddDriver(const std::string& systemName);
  int AddSound(std::unique_ptr<Sound> sound);
  void RemoveSound(int index);
  // Starts the current track; 0 when the previous track's worker has not
  // ended yet (tried again later) or the track cannot be played.
  int StartMusicStream();
  // Stops and deletes the music, waiting for its worker.
  void DeleteMusicStream();

  int enableSound_ = 0;
  int soundOn_ = 1;
  int musicOn_ = 1;
  int soundQuality_ = 16;
  int volume_ = 0;
  std::string soundDriver_;
  std::string configPath_;
  bool leaveConfigAlone_ = false;
  std::string soundFolder_ = "sounds";
  std::string trackName_;
  int trackIndex_ = -1;
  std::vector<MusicTrack> playlist_;
  std::unique_ptr<StreamingSound> music_;
  int musicTimerOn_ = 1;
  uint32_t musicStartTime_ = 0;
  // The last StartMusicStream waited for the previous track's worker.
  bool musicSwitchPending_ = false;

 private:
  std::vector<std::unique_ptr<SoundDriver>> drivers_;
  int selectedDriver_ = -1;
  bool driversEnumerated_ = false;
  std::vector<std::unique_ptr<Sound>> sounds_;
  // Slots ever handed out; freed slots below it wait on the stack.
  int highWater_ = 0;
  std::vector<int> freeSlots_;
  std::unique_ptr<SoundListener> listener_;

  // The sound in a slot while sound is enabled, else nullptr.
  Sound* Live(int index) const;
};
