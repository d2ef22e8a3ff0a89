/*
 * Plays wave files through voices made on the output device, and gives the device's listener the
 * same interface. A sound looks up the current device at each load, reads its file into memory and
 * builds a voice from it; the control calls then forward to that voice and return 0 while there is
 * none. The listener has no voice and forwards to the device pointer it was given, which it does
 * not own.
 */
#include "core/sound/Sound.h"

#include <vector>

#include "core/sound/SoundManager.h"
#include "platform/Report.h"
#include "platform/Text.h"
#include "platform/audio/Audio.h"

namespace audio = platform::audio;

audio::PcmFormat PcmOf(const WaveFormat& format) {
  audio::PcmFormat f;
  f.channels = format.channels;
  f.bitsPerSample = format.bitsPerSample;
  f.sampleRate = static_cast<int>(format.samplesPerSec);
  return f;
}

void ReportSoundProblem(const std::string& text) { platform::Report("Sound", text); }

// ---------------------------------------------------------------------------
// SoundDriver

SoundDriver::SoundDriver(std::string systemName)
    : systemName_(std::move(systemName)), description_(platform::Utf8ToCp1251(systemName_)) {}

SoundDriver::~SoundDriver() = default;

int SoundDriver::Open() {
  // The old device is let go before the new one is opened, so a failed open leaves no device at
  // all.
  Close();
  device_ = audio::Device::Open(systemName_, kPrimaryRate);
  return device_ ? 1 : 0;
}

void SoundDriver::Close() { device_.reset(); }

// ---------------------------------------------------------------------------
// Sound

Sound::Sound(std::string fileName, int flags, int kind) : fileName_(std::move(fileName)), flags_(flags), kind_(kind) {}

Sound::~Sound() = default;

audio::Device* Sound::CurrentDevice() {
  SoundManager* manager = SoundManager::Current();
  return manager ? manager->OutputDevice() : nullptr;
}

// A failed load leaves loaded_ at 0, so each later Play tries again; the flag keeps that to one
// report per object.
void Sound::ReportLoadFailure(const std::string& why) {
  if (reported_) return;
  reported_ = true;
  ReportSoundProblem(why);
}

int Sound::Load() {
  audio::Device* device = CurrentDevice();
  if (!device) return 0;
  // Released only once a device is known: without one the old voice stays, while a failure further
  // down leaves the sound unloaded.
  ReleaseBuffer();
  auto file = std::make_unique<WaveFile>(fileName_);
  if (file->DataSize() == 0) {
    ReportLoadFailure(file->Error());
    return 0;
  }
  std::vector<unsigned char> data(file->DataSize());
  const uint32_t count = file->ReadAt(data.data(), file->DataSize());
  if (count == 0) {
    ReportLoadFailure(file->Error().empty() ? fileName_ + ": cannot be read" : file->Error());
    return 0;
  }
  // Only the bytes really read are passed on, so a short read gives a shorter sound, not one
  // padded with zeros.
  auto voice = device->CreateStatic(PcmOf(file->Format()), data.data(), count);
  if (!voice) {
    ReportLoadFailure(fileName_ + ": no sound buffer could be made for it");
    return 0;
  }
  // Taken before the move empties the local pointer. It owns nothing and is valid only as long as
  // voice_, so ReleaseBuffer clears both.
  staticVoice_ = voice.get();
  voice_ = std::move(voice);
  source_ = std::move(file);
  loaded_ = 1;
  return 1;
}

void Sound::ReleaseBuffer() {
  staticVoice_ = nullptr;
  voice_.reset();
  source_.reset();
  loaded_ = 0;
}

int Sound::Play(int playFlags) {
  // A disabled sound counts as played: it returns 1, loads nothing and leaves lastPlayFlags_ as it
  // was.
  if (!enabled_) return 1;
  lastPlayFlags_ = playFlags;
  if (!loaded_) Load();
  // Still null when the load just above failed.
  if (!staticVoice_) return 0;
  return staticVoice_->Play((playFlags & kPlayLooping) != 0) ? 1 : 0;
}

int Sound::Stop() { return voice_ && voice_->Stop() ? 1 : 0; }

int Sound::GetFrequency(int* out) {
  // Needs a voice, a destination and the control flag given at construction; otherwise the
  // destination is left unwritten. The setters check the same flags.
  if (!voice_ || !out || !(flags_ & kSoundCtrlFrequency)) return 0;
  *out = voice_->Frequency();
  return 1;
}

int Sound::GetVolume(int* out) {
  if (!voice_ || !out || !(flags_ & kSoundCtrlVolume)) return 0;
  *out = voice_->Volume();
  return 1;
}

int Sound::SetFrequency(int hertz) {
  if (!voice_ || !(flags_ & kSoundCtrlFrequency)) return 0;
  return voice_->SetFrequency(hertz) ? 1 : 0;
}

int Sound::SetPan(int pan) {
  if (!voice_ || !(flags_ & kSoundCtrlPan)) return 0;
  return voice_->SetPan(pan) ? 1 : 0;
}

int Sound::SetVolume(int millibels) {
  if (!voice_ || !(flags_ & kSoundCtrlVolume)) return 0;
  return voice_->SetVolume(millibels) ? 1 : 0;
}

int Sound::IsLooping() { return voice_ && voice_->IsLooping() ? 1 : 0; }

int Sound::IsPlaying() { return voice_ && voice_->IsPlaying() ? 1 : 0; }

// The mixer's buffers are never lost.
int Sound::Restore() { return voice_ ? 1 : 0; }

// A plain sound has no place in space. The getters return 1 without writing to their argument, so
// a caller must not take 1 to mean that it was filled.
int Sound::IsPositional() { return 0; }
int Sound::GetMaxDistance(float*) { return 1; }
int Sound::GetPosition(SoundPoint*) { return 1; }
int Sound::GetVelocity(SoundPoint*) { return 1; }
int Sound::SetPosition(float, float, float, int) { return 1; }
int Sound::SetVelocity(float, float, float, int) { return 1; }
float Sound::DistanceSquaredTo(float, float, float) { return 0.0f; }

// ---------------------------------------------------------------------------
// SoundListener

SoundListener::SoundListener(audio::Device* device)
    : Sound(std::string(), kSoundPrimary | kSound3D | kSoundCtrlVolume, kSoundEffect), device_(device) {
  // No file stands behind the listener, so loaded_ means that it has a device, and Load merely
  // returns it.
  loaded_ = device_ ? 1 : 0;
}

// The device mixes all the time; there is nothing to start or stop.
int SoundListener::Play(int playFlags) {
  lastPlayFlags_ = playFlags;
  return device_ ? 1 : 0;
}
int SoundListener::Stop() { return device_ ? 1 : 0; }
int SoundListener::Load() { return loaded_; }
// Does nothing on purpose: the base version would clear loaded_, which the listener's Load never
// sets again.
void SoundListener::ReleaseBuffer() {}

int SoundListener::GetVolume(int* out) {
  if (!device_ || !out) return 0;
  *out = device_->MasterVolume();
  return 1;
}

int SoundListener::SetVolume(int millibels) { return device_ && device_->SetMasterVolume(millibels) ? 1 : 0; }

int SoundListener::GetPosition(SoundPoint* out) {
  if (!device_ || !out) return 0;
  float p[3];
  device_->GetListenerPosition(p);
  lastPosition_ = {p[0], p[1], p[2]};
  *out = lastPosition_;
  return 1;
}

int SoundListener::GetVelocity(SoundPoint* out) {
  if (!device_ || !out) return 0;
  float v[3];
  device_->GetListenerVelocity(v);
  *out = {v[0], v[1], v[2]};
  return 1;
}

int SoundListener::SetPosition(float x, float y, float z, int deferred) {
  if (!device_) return 0;
  // Remembered at once, even when the device is told to defer the change; a later GetPosition
  // overwrites it with what the device reports.
  lastPosition_ = {x, y, z};
  device_->SetListenerPosition(x, y, z, deferred != 0);
  return 1;
}

int SoundListener::SetVelocity(float x, float y, float z, int deferred) {
  if (!device_) return 0;
  device_->SetListenerVelocity(x, y, z, deferred != 0);
  return 1;
}

// Deferred positions and velocities wait in the device for this call, which GameSoundManager makes
// once per Update.
void SoundListener::CommitDeferredSettings() {
  if (device_) device_->CommitDeferred();
}
