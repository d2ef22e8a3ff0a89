/*
 * Plays sound through OpenAL: a Device opens the output and creates voices, and a shared Context
 * keeps the device open until the last of them is gone. Calls that change a voice first bind that
 * context, since OpenAL acts on whichever one is current, and the setters store a value for later
 * reading. A static voice owns one filled buffer. A streamed voice circulates several: the worker
 * takes played buffers off the source, fills them through the caller's refill function and queues
 * them again. The worker's mutex orders stopping against restarting, so an underrun is repaired
 * but a stopped voice stays silent.
 */
#include "platform/audio/Audio.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/Report.h"

namespace platform::audio {

// One device with its mixing context. Voices keep it alive, so that a voice
// deleted after its device never calls into a closed device.
class Context {
 public:
  // Takes ownership of both handles; the destructor releases them.
  Context(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  ~Context() {
    // The order matters: a context should not be current when destroyed, and a device cannot be
    // closed while it still has a context.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }
  // Makes this context the one the calls of this thread go to.
  bool Bind() const {
    if (alcGetCurrentContext() == context_) return true;
    return alcMakeContextCurrent(context_) == ALC_TRUE;
  }
  // For a worker thread: its calls go to this context whatever the others do.
  void BindThread() const {
    // Without the extension the thread uses the context that is current for the whole process.
    if (alcIsExtensionPresent(device_, "ALC_EXT_thread_local_context")) alcSetThreadContext(context_);
  }
  static void UnbindThread(const Context& c) {
    if (alcIsExtensionPresent(c.device_, "ALC_EXT_thread_local_context")) alcSetThreadContext(nullptr);
  }
  // A loopback device mixes the next frames into out when asked.
  bool Render(int16_t* out, int frames) const {
    // OpenAL can render on request from loopback devices alone, so others are refused here.
    if (!loopback || frames < 0) return false;
    (void)alcGetError(device_);
    alcRenderSamplesSOFT(device_, out, frames);
    return alcGetError(device_) == ALC_NO_ERROR;
  }
  bool loopback = false;

 private:
  ALCdevice* device_;
  ALCcontext* context_;
};

namespace {

constexpr int kMaxVolume = 0;
constexpr int kMinVolume = -10000;
constexpr int kMinFrequency = 100;
constexpr int kMaxFrequency = 200000;

// Relies on IsPlayable having passed: a channel count other than 1 is taken as stereo, and a
// sample size other than 8 as 16 bits.
ALenum AlFormat(const PcmFormat& f) {
  if (f.channels == 1) return f.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return f.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// Clears a pending error so that the next check sees only its own call.
void ClearError() { (void)alGetError(); }
// Reading the error also clears it, so a second call would not see the same failure.
bool Ok() { return alGetError() == AL_NO_ERROR; }

// Returns 0 on failure, which is not a valid source name.
ALuint NewSource() {
  ClearError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (!Ok()) return 0;
  // Nothing the game plays is positional: voices sit on the listener.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  // With no rolloff, distance does not change the loudness, so the position SetPan gives affects
  // direction alone.
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  return source;
}

}  // namespace

// A format that passes has frames of 1, 2 or 4 bytes, so the remainders taken by FrameBytes when
// voices are created never divide by zero.
bool PcmFormat::IsPlayable() const {
  return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
         sampleRate >= kMinFrequency && sampleRate <= kMaxFrequency;
}

float GainFromMillibels(int millibels) {
  millibels = std::clamp(millibels, kMinVolume, kMaxVolume);
  if (millibels == kMinVolume) return 0.0f;
  // Twenty decibels are a factor of ten in amplitude, hence 2000 hundredths: -2000 gives 0.1 and
  // -600 about 0.5. The lowest volume would still give 0.00001 here, so it is turned into true
  // silence above.
  return static_cast<float>(std::pow(10.0, millibels / 2000.0));
}

std::vector<std::string> OutputDevices(size_t max) {
  std::vector<std::string> names;
  auto add = [&](const char* name) {
    if (!name || !*name || names.size() >= max) return;
    // The default device appears again in the full list, and this check keeps it from being named
    // twice.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  };
  const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
  add(alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER));
  // A list of names each ending in a NUL, the list ending in an empty name.
  const char* list = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
  // For "A", NUL, "B", NUL, NUL the steps are 2 and 2 bytes, and the walk ends on the empty name.
  for (const char* p = list; p && *p; p += std::strlen(p) + 1) add(p);
  return names;
}

// ---------------------------------------------------------------------------
// Voice

Voice::Voice(std::shared_ptr<Context> context, unsigned source, const PcmFormat& format)
    : context_(std::move(context)), source_(source), format_(format) {}

// Runs after the derived destructor, which has already detached and deleted the buffers. The
// context is released after this body, so the source is deleted while its device is still open.
Voice::~Voice() {
  if (!context_->Bind()) return;
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteSources(1, &source_);
}

bool Voice::Stop() {
  if (!context_->Bind()) return false;
  ClearError();
  alSourceStop(source_);
  return Ok();
}

// A paused voice and one that has not started count as not playing, as does one whose context
// cannot be bound.
bool Voice::IsPlaying() const {
  if (!context_->Bind()) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool Voice::IsLooping() const {
  // The loop flag stays set on a source that has stopped, so playing is checked first.
  if (!IsPlaying()) return false;
  ALint looping = AL_FALSE;
  alGetSourcei(source_, AL_LOOPING, &looping);
  return looping == AL_TRUE;
}

bool Voice::SetVolume(int millibels) {
  // Out-of-range volumes are refused here, while GainFromMillibels would clamp them.
  if (millibels < kMinVolume || millibels > kMaxVolume || !context_->Bind()) return false;
  ClearError();
  alSourcef(source_, AL_GAIN, GainFromMillibels(millibels));
  if (!Ok()) return false;
  volume_ = millibels;
  return true;
}

bool Voice::SetFrequency(int hertz) {
  if (hertz != 0 && (hertz < kMinFrequency || hertz > kMaxFrequency)) return false;
  if (!context_->Bind()) return false;
  ClearError();
  // OpenAL takes a ratio to the buffer's own rate: a 22050 Hz sound set to 44100 gets pitch 2.
  const float pitch = hertz == 0 ? 1.0f : static_cast<float>(hertz) / static_cast<float>(format_.sampleRate);
  alSourcef(source_, AL_PITCH, pitch);
  if (!Ok()) return false;
  frequency_ = hertz;
  return true;
}

int Voice::Frequency() const { return frequency_ == 0 ? format_.sampleRate : frequency_; }

bool Voice::SetPan(int pan) {
  if (pan < -10000 || pan > 10000 || !context_->Bind()) return false;
  // Stored for two-channel voices too, so Pan returns it although their sound does not change.
  pan_ = pan;
  // One-channel voices are placed on a half circle in front of the listener;
  // the mixer does not place two-channel voices.
  if (format_.channels == 1) {
    // Pan 0 gives the point (0, 0, -1) straight ahead, 10000 gives (1, 0, 0) at the right, and
    // 5000 lies at 45 degrees. The distance stays 1 throughout.
    const double angle = (pan / 10000.0) * (3.14159265358979 / 2.0);
    ClearError();
    alSource3f(source_, AL_POSITION, static_cast<float>(std::sin(angle)), 0.0f,
               static_cast<float>(-std::cos(angle)));
    return Ok();
  }
  return true;
}

// ---------------------------------------------------------------------------
// StaticVoice

StaticVoice::StaticVoice(std::shared_ptr<Context> context, unsigned source, unsigned buffer, const PcmFormat& format)
    : Voice(std::move(context), source, format), buffer_(buffer) {}

StaticVoice::~StaticVoice() {
  if (!context_->Bind()) return;
  alSourceStop(source_);
  // OpenAL refuses to delete a buffer that is attached to a source, so it is detached first. The
  // source itself is left to the base destructor.
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteBuffers(1, &buffer_);
}

bool StaticVoice::Play(bool loop) {
  if (!context_->Bind()) return false;
  ClearError();
  alSourceRewind(source_);
  alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(source_);
  return Ok();
}

// ---------------------------------------------------------------------------
// StreamVoice

struct StreamVoice::Worker {
  // The voice outlives its worker, because its destructor joins the thread before anything is
  // freed.
  StreamVoice* voice = nullptr;
  Refill refill;
  std::mutex mutex;
  std::condition_variable wake;
  // Guarded by the mutex; the worker leaves its loop once it sees this set.
  bool stop = false;
  // Atomic because WorkerEnded reads it without the lock.
  std::atomic<bool> ended{false};
  pthread_t thread{};
  // True from a successful start until the thread has been joined, so it is joined once.
  bool joinable = false;
  std::vector<uint8_t> scratch;

  static void* Main(void* arg) {
    auto* w = static_cast<Worker*>(arg);
    w->voice->context_->BindThread();
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(w->mutex);
        if (w->stop) break;
        // Played chunks are looked for about every 15 ms, and a stop request cuts the wait short.
        // The lock is dropped before Service, so a slow refill does not hold up Stop.
        w->wake.wait_for(lock, std::chrono::milliseconds(15), [w] { return w->stop; });
        if (w->stop) break;
      }
      if (!w->Service()) {
        // Set before ended, so whoever sees the worker ended also sees the reason. A chunk refused
        // by the mixer counts as a failure too.
        w->voice->refillFailed_ = true;
        break;
      }
    }
    Context::UnbindThread(*w->voice->context_);
    w->ended = true;
    return nullptr;
  }

  // Refills the chunks that have been played and keeps the voice playing
  // through an underrun. False when a refill gave nothing.
  bool Service() {
    StreamVoice& v = *voice;
    ALint processed = 0;
    alGetSourcei(v.source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint b = 0;
      ClearError();
      alSourceUnqueueBuffers(v.source_, 1, &b);
      if (!Ok()) break;
      v.idle_.push_back(b);
    }
    while (!v.idle_.empty()) {
      size_t n = refill(scratch.data(), scratch.size());
      n = std::min(n, scratch.size());
      // Part of a frame is dropped: with 4-byte frames, 4099 bytes become 4096. A refill shorter
      // than one frame therefore ends the stream.
      n -= n % static_cast<size_t>(v.format_.FrameBytes());
      if (n == 0) return false;
      // The buffer leaves the idle list after it has been queued, so a refused one is not lost.
      const ALuint b = v.idle_.back();
      ClearError();
      alBufferData(b, AlFormat(v.format_), scratch.data(), static_cast<ALsizei>(n), v.format_.sampleRate);
      alSourceQueueBuffers(v.source_, 1, &b);
      if (!Ok()) return false;
      v.idle_.pop_back();
      ++v.refills_;
    }
    // Stop holds the same lock while it sets the flag and stops the source, so this restart cannot
    // come after it.
    std::lock_guard<std::mutex> lock(mutex);
    if (!stop) {
      // Starts as playing so that a failed query does not cause a restart.
      ALint state = AL_PLAYING;
      alGetSourcei(v.source_, AL_SOURCE_STATE, &state);
      if (state == AL_STOPPED) alSourcePlay(v.source_);
    }
    return true;
  }
};

StreamVoice::StreamVoice(std::shared_ptr<Context> context, unsigned source, std::vector<unsigned> buffers,
                         const PcmFormat& format, size_t chunkBytes)
    : Voice(std::move(context), source, format), buffers_(std::move(buffers)), chunkBytes_(chunkBytes) {
  // Buffers are taken from the back, so the reversed list hands them out in their original order:
  // 1, 2, 3 is stored as 3, 2, 1.
  idle_.assign(buffers_.rbegin(), buffers_.rend());
}

StreamVoice::~StreamVoice() {
  Stop();
  // The worker uses the source, the buffers and the idle list, so it must be finished before they
  // go. JoinWorker sets the stop flag itself, which covers a Stop that could not bind the context.
  JoinWorker();
  if (!context_->Bind()) return;
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
}

bool StreamVoice::Queue(const void* data, size_t length) {
  length -= length % static_cast<size_t>(format_.FrameBytes());
  // The worker test comes first because the idle list may not be touched while a worker runs.
  if (!WorkerEnded() || idle_.empty() || length == 0 || length > chunkBytes_ || !context_->Bind()) return false;
  const ALuint b = idle_.back();
  ClearError();
  alBufferData(b, AlFormat(format_), data, static_cast<ALsizei>(length), format_.sampleRate);
  alSourceQueueBuffers(source_, 1, &b);
  if (!Ok()) return false;
  idle_.pop_back();
  return true;
}

bool StreamVoice::Play(Refill refill) {
  if (!context_->Bind()) return false;
  ALint state = AL_INITIAL;
  // While a worker runs, the new refill is dropped and the old one goes on. If that worker has
  // been told to stop, control leaves this block, which releases the lock that JoinWorker needs
  // next.
  if (worker_ && !worker_->ended) {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    if (!worker_->stop) {
      // Already streaming: keep going.
      alGetSourcei(source_, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) alSourcePlay(source_);
      return true;
    }
  }
  JoinWorker();
  worker_.reset();
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // A voice that has not started yet keeps what Queue gave it, so chunks prepared beforehand are
  // played.
  if (state == AL_STOPPED) {
    // What was queued before the stop is stale: start over from the refill.
    alSourcei(source_, AL_BUFFER, 0);
    idle_.assign(buffers_.rbegin(), buffers_.rend());
  }
  // With nothing queued there would be nothing to play, so one chunk is fetched here, on the
  // caller's thread. An empty result makes Queue, and so Play, fail.
  if (idle_.size() == buffers_.size()) {
    std::vector<uint8_t> first(chunkBytes_);
    size_t n = std::min(refill(first.data(), first.size()), first.size());
    if (!Queue(first.data(), n)) return false;
  }
  if (state != AL_PLAYING) {
    ClearError();
    // A looping source does not report its buffers as processed, so the worker would never get one
    // back.
    alSourcei(source_, AL_LOOPING, AL_FALSE);
    alSourcePlay(source_);
    if (!Ok()) return false;
  }

  auto w = std::make_unique<Worker>();
  w->voice = this;
  w->refill = std::move(refill);
  w->scratch.resize(chunkBytes_);
  refillFailed_ = false;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The size is in bytes: 1 MiB of stack.
  pthread_attr_setstacksize(&attr, 0x100000);
  // The thread keeps this raw pointer; moving the unique_ptr into worker_ below does not change
  // the address.
  const bool started = pthread_create(&w->thread, &attr, &Worker::Main, w.get()) == 0;
  pthread_attr_destroy(&attr);
  if (!started) {
    // Without a worker the queue would run dry, so the voice is silenced and Play reports failure.
    alSourceStop(source_);
    return false;
  }
  w->joinable = true;
  worker_ = std::move(w);
  return true;
}

bool StreamVoice::Stop() {
  if (!context_->Bind()) return false;
  if (!worker_) return Voice::Stop();
  {
    // Under the worker's lock, so that it cannot restart the voice after this.
    std::lock_guard<std::mutex> lock(worker_->mutex);
    // The worker may still be inside a refill when this returns, so WorkerEnded can stay false for
    // a while.
    worker_->stop = true;
    alSourceStop(source_);
  }
  worker_->wake.notify_all();
  return true;
}

bool StreamVoice::WorkerEnded() const { return !worker_ || worker_->ended; }

// Must not be called from within a refill, as the thread would then wait for itself. What is
// already queued goes on playing.
void StreamVoice::JoinWorker() {
  if (!worker_ || !worker_->joinable) return;
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->stop = true;
  }
  worker_->wake.notify_all();
  pthread_join(worker_->thread, nullptr);
  worker_->joinable = false;
}

bool StreamVoice::RefillFailed() const { return refillFailed_; }
uint64_t StreamVoice::Refills() const { return refills_; }

// ---------------------------------------------------------------------------
// Device

namespace {

// What the sound libraries write on standard error while a device opens:
// without a sound card that is a screenful of lines about missing cards.
class ErrorOutputCatch {
 public:
  ErrorOutputCatch() {
    // Text still buffered belongs to the real standard error, so it is flushed before the switch.
    std::fflush(stderr);
    file_ = std::tmpfile();
    // A saved descriptor of -1 means nothing is being caught; Finish then returns an empty string.
    saved_ = file_ ? dup(STDERR_FILENO) : -1;
    if (saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) Restore();
  }
  ~ErrorOutputCatch() { Restore(); }
  // Standard error back as it was; what was caught.
  std::string Finish() {
    std::string text;
    if (saved_ >= 0) {
      // Flushes pending text into the file before the descriptor is switched back.
      std::fflush(stderr);
      dup2(saved_, STDERR_FILENO);
      // The redirected descriptor shares its file position with file_, which now stands at the
      // end.
      std::rewind(file_);
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    }
    Restore();
    return text;
  }

 private:
  // Can run repeatedly: it resets both members, so the destructor does nothing after Finish.
  void Restore() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

// Every loaded sound holds a voice of its own, and the game's sound table
// grows past 200 entries: ask for more voices than the default 256.
constexpr ALCint kMonoVoices = 1000;
constexpr ALCint kStereoVoices = 24;

// A context made current on an opened device; the device is closed again
// when no context can be made.
std::shared_ptr<Context> NewContext(ALCdevice* dev, const ALCint* attrs) {
  // Takes over the device in all cases. If binding fails, the Context destructor closes it.
  if (!dev) return nullptr;
  ALCcontext* ctx = alcCreateContext(dev, attrs);
  if (!ctx) {
    alcCloseDevice(dev);
    return nullptr;
  }
  auto context = std::make_shared<Context>(dev, ctx);
  if (!context->Bind()) return nullptr;
  return context;
}

}  // namespace

std::unique_ptr<Device> Device::Open(const std::string& name, int mixRate) {
  // The redirection holds for the whole process, so what other threads write during the opening is
  // caught as well. The text is dropped when no device opens.
  ErrorOutputCatch caught;
  ALCdevice* dev = alcOpenDevice(name.empty() ? nullptr : name.c_str());
  const std::string said = caught.Finish();
  if (!dev) {
    // One short line instead, once for the program.
    static std::atomic<bool> reported{false};
    // The exchange lets one caller through, even when several threads fail at once.
    if (!reported.exchange(true)) platform::Report("Sound", "no sound device, sound off");
    return nullptr;
  }
  // A device that opened keeps what was said on the way.
  if (!said.empty()) std::fputs(said.c_str(), stderr);
  // Pairs of attribute and value, ended by a 0.
  const ALCint attrs[] = {ALC_FREQUENCY, mixRate, ALC_MONO_SOURCES, kMonoVoices, ALC_STEREO_SOURCES, kStereoVoices, 0};
  auto context = NewContext(dev, attrs);
  if (!context) return nullptr;
  // For the default device this asks the opened device for its real name, which Name then returns
  // instead of an empty string.
  const char* actual = alcGetString(dev, ALC_ALL_DEVICES_SPECIFIER);
  return Adopt(std::move(context), name.empty() && actual ? actual : name);
}

std::unique_ptr<Device> Device::OpenLoopback(int mixRate) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
  ALCdevice* dev = alcLoopbackOpenDeviceSOFT(nullptr);
  // A null device skips this test and is turned away by NewContext.
  if (dev && alcIsRenderFormatSupportedSOFT(dev, mixRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
    alcCloseDevice(dev);
    return nullptr;
  }
  // A loopback context must be told its output format. Stereo 16-bit samples match what Render
  // writes, 4 bytes per frame.
  const ALCint attrs[] = {ALC_FREQUENCY,      mixRate,       ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_MONO_SOURCES,         kMonoVoices,
                          ALC_STEREO_SOURCES, kStereoVoices, 0};
  auto context = NewContext(dev, attrs);
  if (!context) return nullptr;
  context->loopback = true;
  return Adopt(std::move(context), "Loopback");
}

std::unique_ptr<Device> Device::Adopt(std::shared_ptr<Context> context, std::string name) {
  std::unique_ptr<Device> d(new Device());
  d->context_ = std::move(context);
  d->name_ = std::move(name);
  // These calls go to the current context, so the one passed in must be bound already, as
  // NewContext leaves it.
  alListenerf(AL_GAIN, 1.0f);
  alListener3f(AL_POSITION, 0, 0, 0);
  alListener3f(AL_VELOCITY, 0, 0, 0);
  return d;
}

bool Device::Render(int16_t* out, int frames) { return context_->Render(out, frames); }

// Gives up this device's share of the context; remaining voices keep the OpenAL device open and
// can go on playing.
Device::~Device() = default;

std::unique_ptr<StaticVoice> Device::CreateStatic(const PcmFormat& format, const void* data, size_t length) {
  if (!format.IsPlayable() || !data || !context_->Bind()) return nullptr;
  length -= length % static_cast<size_t>(format.FrameBytes());
  // The upper limit is the largest size OpenAL's signed length can hold. The length is tested
  // after the cut, so 3 bytes of 4-byte frames become 0 and are refused.
  if (length == 0 || length > 0x7FFFFFFF) return nullptr;
  ClearError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (!Ok()) return nullptr;
  // OpenAL copies the samples, so the caller may free data once this returns.
  alBufferData(buffer, AlFormat(format), data, static_cast<ALsizei>(length), format.sampleRate);
  if (!Ok()) {
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  ALuint source = NewSource();
  if (!source) {
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  return std::unique_ptr<StaticVoice>(new StaticVoice(context_, source, buffer, format));
}

std::unique_ptr<StreamVoice> Device::CreateStream(const PcmFormat& format, size_t chunkBytes, int chunkCount) {
  // A stream needs at least two chunks, so that one can play while the other is refilled.
  if (!format.IsPlayable() || chunkCount < 2 || chunkCount > 16 || !context_->Bind()) return nullptr;
  chunkBytes -= chunkBytes % static_cast<size_t>(format.FrameBytes());
  if (chunkBytes == 0 || chunkBytes > 0x7FFFFFFF) return nullptr;
  std::vector<ALuint> buffers(static_cast<size_t>(chunkCount));
  ClearError();
  alGenBuffers(chunkCount, buffers.data());
  if (!Ok()) return nullptr;
  ALuint source = NewSource();
  if (!source) {
    alDeleteBuffers(chunkCount, buffers.data());
    return nullptr;
  }
  return std::unique_ptr<StreamVoice>(new StreamVoice(context_, source, std::move(buffers), format, chunkBytes));
}

bool Device::SetMasterVolume(int millibels) {
  if (millibels < kMinVolume || millibels > kMaxVolume || !context_->Bind()) return false;
  ClearError();
  // The listener's gain multiplies that of each source, so the voices keep their own volumes.
  alListenerf(AL_GAIN, GainFromMillibels(millibels));
  if (!Ok()) return false;
  masterVolume_ = millibels;
  return true;
}

void Device::SetListenerPosition(float x, float y, float z, bool deferred) {
  SetPending(pendingPosition_, &positionPending_, x, y, z, deferred);
}

void Device::SetListenerVelocity(float x, float y, float z, bool deferred) {
  SetPending(pendingVelocity_, &velocityPending_, x, y, z, deferred);
}

void Device::SetPending(float* pending, bool* flag, float x, float y, float z, bool deferred) {
  pending[0] = x;
  pending[1] = y;
  pending[2] = z;
  *flag = true;
  // An immediate change also applies what was deferred before: a deferred position followed by an
  // immediate velocity commits both.
  if (!deferred) CommitDeferred();
}

// Returns the committed position; a deferred one shows after CommitDeferred.
void Device::GetListenerPosition(float out[3]) const { std::copy(position_, position_ + 3, out); }
void Device::GetListenerVelocity(float out[3]) const { std::copy(velocity_, velocity_ + 3, out); }

void Device::CommitDeferred() {
  // If the context cannot be bound the flags stay set, and a later commit applies the values.
  if (!context_->Bind()) return;
  if (positionPending_) {
    std::copy(pendingPosition_, pendingPosition_ + 3, position_);
    alListener3f(AL_POSITION, position_[0], position_[1], position_[2]);
    positionPending_ = false;
  }
  if (velocityPending_) {
    std::copy(pendingVelocity_, pendingVelocity_ + 3, velocity_);
    alListener3f(AL_VELOCITY, velocity_[0], velocity_[1], velocity_[2]);
    velocityPending_ = false;
  }
}

}  // namespace platform::audio
