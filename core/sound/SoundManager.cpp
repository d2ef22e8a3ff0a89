/*
 * Ties one open output device, a table of sounds and one music stream together, with enableSound_
 * deciding whether sounds can be reached at all. Init reads the settings, opens a device and makes
 * the listener; LoadSound then hands out slot indices that the play, stop and release calls
 * resolve through Live. Music bypasses the table: choosing a track ends in StartMusicStream, which
 * declines while the old worker still runs. Teardown goes from music and listener to sounds and
 * last the device, because the former use what the device made.
 */
#include "core/sound/SoundManager.h"

#include <algorithm>

#include "core/ConfigFile.h"
#include "core/DataFileLocator.h"
#include "core/math/Random.h"
#include "core/sound/StreamingSound.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"

namespace {

SoundManager* g_current = nullptr;

constexpr const char* kSection = "Sound";
constexpr const char* kNoDrivers = "No Drivers Available";

}  // namespace

SoundManager* SoundManager::Current() { return g_current; }

SoundManager::SoundManager() : sounds_(kInitialCapacity) {}

// Settings are saved first, while drivers_ and selectedDriver_ can still supply the device
// description. If Init never ran, configPath_ is empty and nothing is written.
SoundManager::~SoundManager() {
  SaveConfig(configPath_);
  DeleteMusicStream();
  listener_.reset();
  sounds_.clear();
  freeSlots_.clear();
  highWater_ = 0;
  drivers_.clear();
  selectedDriver_ = -1;
  if (g_current == this) g_current = nullptr;
}

platform::audio::Device* SoundManager::OutputDevice() const {
  if (!enableSound_ || selectedDriver_ < 0 || selectedDriver_ >= static_cast<int>(drivers_.size())) return nullptr;
  return drivers_[static_cast<size_t>(selectedDriver_)]->Device();
}

// ---------------------------------------------------------------------------
// Configuration

int SoundManager::LoadConfig(const std::string& path) {
  // Keys that the section lacks leave their members unchanged, so the defaults or the values in
  // use stay.
  return config::ReadSection(path, kSection, [this](const std::string& line) {
    const std::string key = config::Key(line);
    // EnableSound is not read back: it tells only whether the device opened.
    if (key == "SoundOn") {
      soundOn_ = config::IntValue(line);
    } else if (key == "MusicOn") {
      musicOn_ = config::IntValue(line);
    } else if (key == "SoundQuality") {
      soundQuality_ = config::IntValue(line);
    } else if (key == "Volume") {
      // A stored 500 becomes 0 and -20000 becomes -10000.
      volume_ = std::clamp(config::IntValue(line), -10000, 0);
    } else if (key == "SoundDriver") {
      soundDriver_ = config::TextValue(line);
    }
  });
}

int SoundManager::SaveConfig(const std::string& path) {
  // Tested before the path, so a run that leaves the settings alone reports success even without a
  // path.
  if (leaveConfigAlone_) return 1;
  if (path.empty()) return 0;
  const bool selected = selectedDriver_ >= 0 && selectedDriver_ < static_cast<int>(drivers_.size());
  std::vector<std::string> lines = {
      "EnableSound=" + std::to_string(enableSound_),
      "SoundOn=" + std::to_string(soundOn_),
      "MusicOn=" + std::to_string(musicOn_),
      "SoundQuality=" + std::to_string(soundQuality_),
      "Volume=" + std::to_string(volume_),
      "SoundDriver=" + (selected ? drivers_[static_cast<size_t>(selectedDriver_)]->Description()
                                 : std::string("None Selected")),
  };
  return config::RewriteSection(path, kSection, lines);
}

// ---------------------------------------------------------------------------
// Devices

int SoundManager::Init(const std::string& configPath) {
  configPath_ = configPath;
  // The section is read before anything can fail, so that a failed start
  // writes the player's settings back rather than the defaults.
  LoadConfig(configPath);
  // A second Init keeps the existing list, since listing again would destroy the SoundDriver
  // objects, the open one included.
  if (!driversEnumerated_) {
    if (!EnumerateDrivers()) return 0;
    driversEnumerated_ = true;
  }
  if (drivers_.empty()) return 0;
  // Index 0 stands unless a description equals the saved name exactly, so a device that has gone
  // falls back to the first one listed.
  selectedDriver_ = 0;
  for (size_t i = 0; i < drivers_.size(); ++i) {
    if (drivers_[i]->Description() == soundDriver_) {
      selectedDriver_ = static_cast<int>(i);
      break;
    }
  }
  if (!drivers_[static_cast<size_t>(selectedDriver_)]->Open()) return 0;
  enableSound_ = 1;
  // Set only after Open succeeded, so a sound that loads through Current() finds an open device.
  g_current = this;
  CreatePrimaryBuffer();
  return 1;
}

// Emptying the list invalidates the selection, hence the reset to -1. Finding no device still
// returns 1; Init tests for the empty list itself.
int SoundManager::EnumerateDrivers() {
  drivers_.clear();
  selectedDriver_ = -1;
  for (const std::string& name : platform::audio::OutputDevices(kMaxDrivers)) AddDriver(name);
  return 1;
}

void SoundManager::AddDriver(const std::string& systemName) {
  if (drivers_.size() < kMaxDrivers) drivers_.push_back(std::make_unique<SoundDriver>(systemName));
}

// Returns 0 on success and -1 when sound is disabled, unlike the 1 and 0 of its neighbours. The
// old listener is deleted before the new one is made, so two never exist at once, and the volume
// is set before playing starts.
int SoundManager::CreatePrimaryBuffer() {
  if (!enableSound_) return -1;
  listener_.reset();
  listener_ = std::make_unique<SoundListener>(OutputDevice());
  // The mixer takes every sample format, so SoundQuality needs no fallback.
  listener_->SetVolume(volume_);
  listener_->Play(kPlayLooping);
  return 0;
}

int SoundManager::SetQuality(int bits) {
  soundQuality_ = bits;
  if (listener_) listener_->Play(kPlayLooping);
  return 1;
}

int SoundManager::SetVolume(int millibels) {
  // A refused change leaves volume_ as it was, so SaveConfig does not write a level that was never
  // applied.
  if (!enableSound_ || !listener_) return 0;
  volume_ = millibels;
  return listener_->SetVolume(millibels);
}

// Everything made on the old device is given up before that device closes. Sounds keep their slots
// and lose only their buffers, so indices held by callers stay valid across the change.
int SoundManager::SelectDriver(int index) {
  if (index < 0 || index >= static_cast<int>(drivers_.size())) return 0;
  if (index == selectedDriver_) return 1;
  DeleteMusicStream();
  listener_.reset();
  for (auto& sound : sounds_)
    if (sound) sound->ReleaseBuffer();
  if (selectedDriver_ >= 0) drivers_[static_cast<size_t>(selectedDriver_)]->Close();
  selectedDriver_ = index;
  if (!drivers_[static_cast<size_t>(index)]->Open()) {
    // With enableSound_ at 0, OutputDevice and Live return nullptr, so nothing reaches the device
    // that failed to open.
    enableSound_ = 0;
    return 0;
  }
  // A device that opens enables sound again, also after a failed start.
  enableSound_ = 1;
  g_current = this;
  CreatePrimaryBuffer();
  // The music stream was deleted above, so this picks a random track rather than resuming the
  // previous one.
  if (musicOn_) SetMusicOn(1);
  return 1;
}

int SoundManager::DriverCount() const { return static_cast<int>(drivers_.size()); }

std::string SoundManager::DriverName(int index) const {
  if (index < 0 || index >= static_cast<int>(drivers_.size())) return kNoDrivers;
  return drivers_[static_cast<size_t>(index)]->Description();
}

std::string SoundManager::CurrentDriverName() const { return DriverName(selectedDriver_); }

// ---------------------------------------------------------------------------
// The sound table

Sound* SoundManager::SoundAt(int index) const {
  if (index < 0 || index >= static_cast<int>(sounds_.size())) return nullptr;
  return sounds_[static_cast<size_t>(index)].get();
}

// While sound is disabled this hides filled slots too, so ReleaseSound then returns 0 and leaves
// the use count alone.
Sound* SoundManager::Live(int index) const { return enableSound_ ? SoundAt(index) : nullptr; }

int SoundManager::LoadSound(const std::string& name, int flags, int kind) {
  if (!enableSound_) return -1;
  if (kind == kSoundMusic) return 0;
  int found = 0;
  const std::string path = FindDataFile(name, &found);
  if (!found || path.empty()) return -1;
  const int bufferFlags = flags & ~(kSoundShare | kSoundReserved);
  std::unique_ptr<Sound> sound;
  if (flags & kSoundShare) {
    // Entries are compared by the located path, not by the name passed in. Joining a shared entry
    // adds a use and keeps the flags and kind it was first loaded with; an entry loaded without
    // the share flag is not joined.
    for (size_t i = 0; i < sounds_.size(); ++i) {
      Sound* s = sounds_[i].get();
      if (!s || s->FileName() != path) continue;
      if (s->Shared()) {
        s->AddUse();
        return static_cast<int>(i);
      }
      break;
    }
    sound = std::make_unique<Sound>(path, bufferFlags, kind);
    sound->SetShared(1);
  } else {
    sound = std::make_unique<Sound>(path, bufferFlags, kSoundEffect);
  }
  // The sound still gets a slot while effects are off; SetSoundOn(1) enables it later if its kind
  // is kSoundEffect.
  if (!soundOn_) sound->SetEnabled(0);
  return AddSound(std::move(sound));
}

int SoundManager::AddSound(std::unique_ptr<Sound> sound) {
  // Freed slots are used before new ones. With 200 slots taken and none free, index 200 grows the
  // table to 250; Sound pointers survive this because the table holds owning pointers, not
  // objects.
  const int index = freeSlots_.empty() ? highWater_ : freeSlots_.back();
  if (index >= static_cast<int>(sounds_.size())) sounds_.resize(sounds_.size() + kCapacityStep);
  sounds_[static_cast<size_t>(index)] = std::move(sound);
  if (freeSlots_.empty())
    ++highWater_;
  else
    freeSlots_.pop_back();
  return index;
}

int SoundManager::ReleaseSound(int index) {
  Sound* sound = Live(index);
  if (!sound) return 0;
  // The count starts at 1. A sound loaded three times with sharing has 3 uses: two releases bring
  // it to 1 and the third empties the slot.
  if (sound->UseCount() <= 1)
    RemoveSound(index);
  else
    sound->DropUse();
  return 1;
}

void SoundManager::RemoveSound(int index) {
  if (!SoundAt(index)) return;
  sounds_[static_cast<size_t>(index)].reset();
  // The last slot handed out lowers the mark; others wait to be reused, the
  // last freed first.
  if (freeSlots_.empty() && index == highWater_ - 1)
    --highWater_;
  else
    freeSlots_.push_back(index);
}

int SoundManager::PlaySound(int index, int playFlags) {
  Sound* sound = Live(index);
  return sound ? sound->Play(playFlags) : 0;
}

int SoundManager::StopSound(int index) {
  Sound* sound = Live(index);
  return sound ? sound->Stop() : 0;
}

int SoundManager::SetSoundFrequency(int index, int hertz) {
  Sound* sound = Live(index);
  return sound ? sound->SetFrequency(hertz) : 0;
}

int SoundManager::SetSoundVolume(int index, int millibels) {
  Sound* sound = Live(index);
  return sound ? sound->SetVolume(millibels) : 0;
}

int SoundManager::IsSoundPlaying(int index) {
  Sound* sound = Live(index);
  return sound ? sound->IsPlaying() : 0;
}

// Turning effects on again only enables them; those stopped here are not restarted.
int SoundManager::SetSoundOn(int on) {
  soundOn_ = on;
  for (auto& sound : sounds_) {
    if (!sound || sound->Kind() != kSoundEffect) continue;
    if (!on) sound->Stop();
    sound->SetEnabled(on ? 1 : 0);
  }
  return 1;
}

void SoundManager::Update() {
  if (!listener_) return;
  SoundPoint at;
  listener_->GetPosition(&at);
  for (auto& sound : sounds_) {
    if (!sound || !sound->IsPositional()) continue;
    float range = 0;
    sound->GetMaxDistance(&range);
    // Squares are compared to avoid a root: a range of 10 is exceeded above 100, and exactly 100
    // still counts as in range. An in-range sound that is silent starts again with its last flags,
    // which keeps a loop looping.
    if (sound->DistanceSquaredTo(at.x, at.y, at.z) > range * range)
      sound->Stop();
    else if (!sound->IsPlaying())
      sound->Play(sound->LastPlayFlags());
  }
}

// ---------------------------------------------------------------------------
// Music

int SoundManager::SetMusicOn(int on) {
  // The wish is stored even if no track can start, and the result is 1 either way. Switching off
  // keeps the stream, so switching on again plays the same track.
  musicOn_ = on;
  if (on) {
    if (music_) {
      music_->Play(kPlayLooping);
    } else {
      musicStartTime_ = platform::TickCount();
      PlayRandomTrack();
    }
  } else if (music_) {
    music_->Stop();
  }
  return 1;
}

void SoundManager::SetPlaylist(std::vector<MusicTrack> tracks) { playlist_ = std::move(tracks); }

int SoundManager::PlayMusicByName(const std::string& name) {
  for (size_t i = 0; i < playlist_.size(); ++i)
    if (playlist_[i].name == name) return PlayMusicTrack(static_cast<int>(i));
  return 0;
}

int SoundManager::PlayRandomTrack() {
  // An empty playlist would make the modulo below divide by zero.
  if (playlist_.empty()) return 0;
  return PlayMusicTrack(GameRand() % static_cast<int>(playlist_.size()));
}

int SoundManager::PlayMusicTrack(int index) {
  if (index < 0 || index >= static_cast<int>(playlist_.size())) return 0;
  // Index and name are set before the start is tried, so after a declined switch they already name
  // the track that a later StartMusicStream will open.
  trackIndex_ = index;
  trackName_ = playlist_[static_cast<size_t>(index)].name;
  return StartMusicStream();
}

// Deleting a stream waits for its worker, so this stops the old one and, if the worker has not
// ended, returns 0 with musicSwitchPending_ set and the old stream kept. A later call completes
// the switch.
int SoundManager::StartMusicStream() {
  musicSwitchPending_ = false;
  if (!enableSound_) return 0;
  if (music_) {
    music_->Stop();
    if (!music_->WorkerEnded()) {
      musicSwitchPending_ = true;
      return 0;
    }
    music_.reset();
  }
  int found = 0;
  const std::string path = FindDataFile("\\" + soundFolder_ + "\\" + trackName_, &found);
  if (!found || path.empty()) {
    ReportSoundProblem("music track " + trackName_ + " not found");
    return 0;
  }
  music_ = std::make_unique<StreamingSound>(path, kSoundCtrlVolume | kSoundCtrlPan | kSoundSoftware, kSoundMusic);
  // A failed load shows up here as 0. The stream object stays in music_, and the next start
  // replaces it at once because it has no worker.
  return music_->Play(kPlayLooping);
}

void SoundManager::DeleteMusicStream() {
  if (!music_) return;
  // Unlike StartMusicStream this blocks until the worker ends, so that the device can be closed
  // afterwards.
  music_->WaitForWorker();
  music_.reset();
}
