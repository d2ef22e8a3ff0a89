/*
 * Plays one clip at a time, with pictures and sound on separate paths. The caller drives the
 * pictures by calling Update with the time, while the sound voice pulls samples from the same clip
 * through a callback. That callback holds a bare pointer to the clip, so the voice is stopped and
 * joined before the clip is wound or destroyed.
 */
#include "launcher/ClipPlayer.h"

#include <algorithm>
#include <vector>

#include "launcher/Messages.h"
#include "platform/Text.h"
#include "platform/audio/Audio.h"
#include "platform/video/Video.h"

namespace launcher {

namespace {

// The launcher's one sound output, opened when a clip first has sound to play.
platform::audio::Device* SoundDevice() {
  static std::unique_ptr<platform::audio::Device> device;
  // Opening is tried once per run; after a failure later calls return null without trying again.
  static bool tried = false;
  if (!tried) {
    tried = true;
    // Without one the clips play silently; the sound output says so itself.
    device = platform::audio::Device::Open("", 44100);
  }
  return device.get();
}

}  // namespace

ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() { Close(); }

bool ClipPlayer::Open(const std::string& nativePath, const std::string& name, std::string* error) {
  std::string why;
  auto clip = platform::video::VideoClip::Open(nativePath, &why);
  if (!clip) {
    if (error) *error = platform::Utf8ToCp1251(why);
    return false;
  }
  // The old clip goes only now that the new one has opened, which is what keeps the player
  // unchanged on failure.
  Close();
  clip_ = std::move(clip);
  name_ = name;
  frame_ = Image(clip_->Width(), clip_->Height(), 0xFF000000u);
  reported_ = false;
  Update(0);
  return true;
}

void ClipPlayer::Close() {
  StopSound();
  // The voice goes with its clip, since it was created for that clip's channels and sample rate.
  voice_.reset();
  clip_.reset();
  name_.clear();
  frame_ = Image();
}

int ClipPlayer::Width() const { return clip_ ? clip_->Width() : 0; }
int ClipPlayer::Height() const { return clip_ ? clip_->Height() : 0; }
bool ClipPlayer::Playing() const { return clip_ && clip_->Playing(); }

void ClipPlayer::Play(uint32_t now) {
  if (!clip_) return;
  clip_->Play(now);
  if (!clip_->Playing()) return;
  const platform::video::AudioFormat audio = clip_->Audio();
  if (audio.channels == 0) return;
  platform::audio::Device* device = SoundDevice();
  if (!device) return;
  const platform::audio::PcmFormat pcm{audio.channels, 16, audio.sampleRate};
  // A tenth of a second of 16-bit sound: 44100 Hz in two channels gives 4410 * 2 * 2 = 17640
  // bytes.
  const size_t chunk = static_cast<size_t>(audio.sampleRate / 10) * audio.channels * 2;
  if (!voice_) voice_ = device->CreateStream(pcm, chunk, 3);
  if (!voice_) return;
  // Silence while the decoder is behind, so that the stream never ends on its own.
  platform::video::VideoClip* clip = clip_.get();
  std::vector<uint8_t> silence(chunk, 0);
  voice_->Queue(silence.data(), silence.size());
  voice_->Play([clip](uint8_t* dest, size_t length) -> size_t {
    const size_t samples = length / 2;
    auto* out = reinterpret_cast<int16_t*>(dest);
    // ReadAudio counts int16 values, not bytes or frames, hence the halving above and the doubling
    // on return.
    const size_t got = clip->ReadAudio(out, samples);
    std::fill(out + got, out + samples, int16_t{0});
    return samples * 2;
  });
}

void ClipPlayer::StopSound() {
  if (voice_) {
    voice_->Stop();
    voice_->JoinWorker();
  }
}

void ClipPlayer::Stop() {
  if (!clip_) return;
  clip_->Stop();
  StopSound();
}

void ClipPlayer::SeekToStart() {
  if (!clip_) return;
  StopSound();
  clip_->SeekToStart();
}

void ClipPlayer::SeekToEnd() {
  if (!clip_) return;
  StopSound();
  clip_->SeekToEnd();
}

bool ClipPlayer::Update(uint32_t now) {
  if (!clip_) return false;
  const bool wasPlaying = clip_->Playing();
  const bool changed = clip_->TakeFrame(now, frame_);
  // TakeFrame can itself end the playing, so the state is compared before and after it.
  if (wasPlaying && !clip_->Playing()) StopSound();
  if (clip_->Failed() && !reported_) {
    // A failure is reported once per opened clip, although Update keeps being called.
    reported_ = true;
    Diagnostic("clip \"" + name_ + "\" stops: " + platform::Utf8ToCp1251(clip_->Error()));
  }
  return changed;
}

int ClipPlayer::NextDelay(uint32_t now) const { return clip_ ? clip_->NextFrameDelay(now) : -1; }

}  // namespace launcher
