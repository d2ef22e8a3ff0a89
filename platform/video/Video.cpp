/*
 * Plays short video clips and writes AVI ones through FFmpeg. Opening a clip decodes its first
 * picture on the calling thread; after that a worker decodes ahead into a bounded queue of
 * pictures and a capped buffer of sound, both guarded by one mutex. The window thread takes
 * pictures as its clock reaches their times, and asks for seeks by raising a generation number
 * that makes older pictures stale. The writer has no thread: its header is written when it is
 * created, pictures and sound are encoded as they are added, and finishing drains the encoders
 * before writing the trailer.
 */
#include "platform/video/Video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::video {
namespace {

// Containers and decoders a launcher clip may use.
constexpr const char* kFormats = "avi,matroska,webm,mov,mp4";
// This list is used twice: FFmpeg gets it as its codec whitelist, and DecoderAllowed searches it
// for the decoder that was picked. Names are separated by single commas with no spaces, which the
// search relies on.
constexpr const char* kDecoders =
    "mjpeg,mpeg4,msmpeg4v2,msmpeg4v3,h264,vp8,vp9,theora,rawvideo,cinepak,msvideo1,msrle,"
    "pcm_s16le,pcm_u8,pcm_s24le,pcm_f32le,adpcm_ms,adpcm_ima_wav,mp3,vorbis,opus,aac";
// Both limits bound the decoded pictures that wait in memory. Open turns the byte limit into a
// number of pictures and uses the smaller of the two, though at least 2.
constexpr size_t kMaxQueuedPictures = 6;
constexpr size_t kMaxQueuedBytes = 48u << 20;
// Errors tolerated while looking for one picture. DecodeNext starts its count afresh on each call,
// so 50 are passed over and the 51st gives the clip up.
constexpr int kMaxBadPackets = 50;
constexpr int kAudioSeconds = 4;

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// Commas are put around both the list and the name so that only a whole entry matches: "mpeg" does
// not pass because of "mpeg4". A null codec is refused.
bool DecoderAllowed(const AVCodec* codec) {
  if (!codec) return false;
  const std::string list = std::string(",") + kDecoders + ",";
  return list.find(std::string(",") + codec->name + ",") != std::string::npos;
}

// A decoded picture on its way from the worker to the window thread. Its generation is the one
// current when its decoding began; if a seek has raised the clip's number since, the picture is
// dropped and not shown.
struct Picture {
  gui::Pixels pixels;
  int64_t ptsMs = 0;
  uint64_t generation = 0;
  // Such a picture is due whatever the clock says and even while the clip is stopped. The first
  // picture after opening carries it too.
  bool showAtOnce = false;  // the result of a seek
  bool last = false;        // the clip's last picture, shown by a seek to the end
};

}  // namespace

// Once the worker runs, the FFmpeg contexts, the frame and the packet are used by it alone until
// it has been joined, so they need no lock. The sizes, duration and audio format are settled
// before it starts and only read afterwards.
struct VideoClip::Impl {
  std::string path;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int videoStream = -1, audioStream = -1;
  int width = 0, height = 0;
  size_t maxQueued = kMaxQueuedPictures;
  int64_t durationMs = 0;
  int64_t frameMs = 40;  // the time of one picture, when the file gives none
  // The time given to a picture that carries none: the previous picture's time plus frameMs. After
  // a picture at 400 ms with 40 ms each, the guess is 440.
  int64_t nextGuessMs = 0;
  AudioFormat audioFormat;

  std::thread worker;
  mutable std::mutex mutex;
  std::condition_variable wake;    // to the worker
  std::condition_variable idle;    // from the worker (tests)
  // Atomic because Interrupt and DecodeNext read it without holding the mutex.
  std::atomic<bool> quit{false};
  // True while the worker decodes outside the lock. An empty queue alone does not mean that the
  // clip has ended, since a picture may still be on its way.
  bool busy = false;
  // Shared under mutex.
  std::deque<Picture> queue;
  // Raised by each seek. It lets a seek discard a picture that the worker is decoding at that
  // moment and that is not yet in the queue to be cleared.
  uint64_t generation = 0;
  enum class Seek { None, Start, End } seek = Seek::None;
  // Nothing more is to be decoded, though pictures may still be queued. It keeps the worker asleep
  // until a seek is asked for.
  bool eof = false;
  bool failed = false;
  std::string error;
  std::deque<int16_t> sound;
  // The window thread's own.
  bool playing = false;
  // The clock is a pair: at wall time clockWall the clip stood at clockPts. The present clip time
  // is clockPts plus the wall time passed since.
  uint32_t clockWall = 0;
  int64_t clockPts = 0;
  int64_t shownPts = 0;
  bool atEnd = false;

  // The worker has to be joined before anything is freed, because it decodes with these contexts.
  // An Impl dropped by a failed Open has no worker, and its unset pointers are null, which the
  // free functions accept.
  ~Impl() {
    quit = true;
    wake.notify_all();
    if (worker.joinable()) worker.join();
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
  }

  // FFmpeg calls this during blocking reads; a non-zero answer breaks the read off, so closing a
  // clip need not wait for a slow file.
  static int Interrupt(void* opaque) { return static_cast<Impl*>(opaque)->quit.load() ? 1 : 0; }

  // Turns a stream's own time units into milliseconds: 50 ticks of 1/25 s become 2000. A missing
  // timestamp gives -1, which DecodeNext takes as no time at all.
  int64_t ToMs(int64_t ts, int stream) const {
    if (ts == AV_NOPTS_VALUE) return -1;
    return av_rescale_q(ts, format->streams[stream]->time_base, AVRational{1, 1000});
  }

  // Scales to the size found at opening, so a stream that changes its picture size midway still
  // yields pictures of the same size. The scaler is kept between calls and remade when the
  // incoming size or format differs.
  bool Convert(const AVFrame* f, gui::Pixels& out) {
    scaler = sws_getCachedContext(scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), width, height,
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    out = gui::Pixels(width, height);
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.data.data()), nullptr, nullptr, nullptr};
    int dstStride[4] = {width * 4, 0, 0, 0};
    sws_scale(scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
    // On a little-endian machine the top byte of each BGRA value is its alpha; setting it makes
    // the picture opaque whatever the source held.
    for (auto& px : out.data) px |= 0xFF000000u;
    return true;
  }

  // Converts a decoded frame to interleaved 16-bit samples and appends them to the shared buffer.
  // The conversion runs outside the lock, which is taken only for the append. The mutex is not
  // recursive, so neither this nor DecodeNext may be called with it held.
  void PushSound(const AVFrame* f) {
    if (!resampler) return;
    // An upper bound per channel, including what the resampler still holds. swr_convert then
    // reports the number really produced, and only that part of the buffer is kept.
    const int outMax = swr_get_out_samples(resampler, f->nb_samples);
    if (outMax <= 0) return;
    std::vector<int16_t> buf(static_cast<size_t>(outMax) * audioFormat.channels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(buf.data())};
    const int got = swr_convert(resampler, out, outMax, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0) return;
    std::lock_guard<std::mutex> lock(mutex);
    // Counted in single values, not in frames: 48000 Hz in stereo allows 48000 * 2 * 4 = 384000.
    const size_t limit = static_cast<size_t>(audioFormat.sampleRate) * audioFormat.channels * kAudioSeconds;
    sound.insert(sound.end(), buf.begin(), buf.begin() + static_cast<size_t>(got) * audioFormat.channels);
    // Nobody listening: the oldest sound goes, never the pictures.
    while (sound.size() > limit) sound.pop_front();
  }

  // Decodes the next picture. 1: one in out; 0: the end; -1: damaged beyond use.
  int DecodeNext(gui::Pixels& out, int64_t& ptsMs, std::string& why) {
    // The decoder is asked for a picture first and fed a packet only when it has none ready, since
    // one packet may release several pictures or none. Audio packets met on the way are decoded at
    // once, so the sound buffer fills as a side effect of looking for pictures.
    int bad = 0;
    while (!quit) {
      int r = avcodec_receive_frame(video, frame);
      if (r == 0) {
        int64_t pts = ToMs(frame->best_effort_timestamp, videoStream);
        // Negative times count as missing too, so the guess stands in for them.
        if (pts < 0) pts = nextGuessMs;
        nextGuessMs = pts + frameMs;
        ptsMs = pts;
        const bool ok = Convert(frame, out);
        av_frame_unref(frame);
        if (!ok) {
          why = "its pictures cannot be converted";
          return -1;
        }
        return 1;
      }
      if (r == AVERROR_EOF) return 0;
      // EAGAIN only means that the decoder wants more input. Any other error is counted as damage,
      // and decoding goes on with the next packet.
      if (r != AVERROR(EAGAIN)) {
        if (++bad > kMaxBadPackets) {
          why = "its pictures are damaged (" + AvError(r) + ")";
          return -1;
        }
      }
      r = av_read_frame(format, packet);
      if (r == AVERROR_EOF) {
        // An empty packet tells the decoder that no more input follows. It then hands out the
        // pictures it was holding back, and after those reports the end, which returns 0 above.
        avcodec_send_packet(video, nullptr);
        continue;
      }
      if (r < 0) {
        if (++bad > kMaxBadPackets) {
          why = "it cannot be read on (" + AvError(r) + ")";
          return -1;
        }
        continue;
      }
      if (packet->stream_index == videoStream) {
        if (avcodec_send_packet(video, packet) < 0 && ++bad > kMaxBadPackets) {
          av_packet_unref(packet);
          why = "its pictures are damaged";
          return -1;
        }
      } else if (audio && packet->stream_index == audioStream) {
        if (avcodec_send_packet(audio, packet) == 0) {
          while (avcodec_receive_frame(audio, frame) == 0) {
            PushSound(frame);
            av_frame_unref(frame);
          }
        }
      }
      // The packet is reused for the next read, so its data must be released here, also when it
      // belonged to a stream that is not played.
      av_packet_unref(packet);
    }
    // Reached only when the clip is being closed. Run leaves its loop next, so this 0 is not seen
    // as an end of the clip.
    return 0;
  }

  // Moves to the key frame at or before the given time. The time is first turned into stream units
  // and shifted by the stream's start, as a stream need not begin at zero. If no key frame can be
  // found, the second try accepts any frame.
  bool SeekTo(int64_t ms) {
    const AVStream* s = format->streams[videoStream];
    int64_t ts = av_rescale_q(ms, AVRational{1, 1000}, s->time_base);
    if (s->start_time != AV_NOPTS_VALUE) ts += s->start_time;
    if (av_seek_frame(format, videoStream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format, videoStream, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
      return false;
    // Without the flush the decoders would return pictures and sound from before the jump, and one
    // that had reached its end would take no more packets.
    avcodec_flush_buffers(video);
    if (audio) avcodec_flush_buffers(audio);
    nextGuessMs = ms;
    return true;
  }

  void Fail(const std::string& why) {
    std::lock_guard<std::mutex> lock(mutex);
    failed = true;
    error = why;
  }

  // The worker's loop. It sleeps until there is a seek to do or room for another picture, copies
  // the request under the lock, decodes with the lock released, then takes it again to publish the
  // result. The window thread thus waits only for short exchanges and not for decoding.
  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit) {
      busy = false;
      idle.notify_all();
      wake.wait(lock, [&] {
        // A seek wakes the worker even when the queue is full or the clip has ended or failed;
        // plain decoding needs room and neither of those states.
        return quit || seek != Seek::None || (!eof && !failed && queue.size() < maxQueued);
      });
      if (quit) break;
      busy = true;
      const Seek todo = seek;
      // Request and generation are copied together under one lock, so the picture is marked with
      // the generation of the seek it answers.
      const uint64_t gen = generation;
      seek = Seek::None;
      lock.unlock();

      Picture pic;
      pic.generation = gen;
      std::string why;
      int got = 0;
      if (todo != Seek::None) {
        pic.showAtOnce = true;
        {
          std::lock_guard<std::mutex> g(mutex);
          // Sound from before the jump is dropped, and the end is lifted so that decoding goes on
          // after this picture.
          sound.clear();
          eof = false;
        }
        if (todo == Seek::Start) {
          got = SeekTo(0) ? DecodeNext(pic.pixels, pic.ptsMs, why) : -1;
          if (got < 0 && why.empty()) why = "it cannot be wound back";
        } else {
          // The last picture: decoded on from a little before the end.
          got = SeekTo(std::max<int64_t>(0, durationMs - 2000)) ? DecodeNext(pic.pixels, pic.ptsMs, why) : -1;
          if (got < 0 && why.empty()) why = "its end cannot be found";
          gui::Pixels next;
          int64_t nextPts = 0;
          // Each newer picture replaces the one before it, so the last one that decodes is kept.
          // Damage met after the first picture ends the search but does not fail the seek.
          while (got == 1 && !quit) {
            const int more = DecodeNext(next, nextPts, why);
            if (more != 1) break;
            pic.pixels = std::move(next);
            pic.ptsMs = nextPts;
          }
          pic.last = true;
          // Marking the end keeps the worker from decoding on, and the sound gathered on the way
          // here is thrown away. This guard must end with the block, because the same mutex is
          // locked again right after it.
          std::lock_guard<std::mutex> g(mutex);
          eof = true;
          sound.clear();
        }
      } else {
        got = DecodeNext(pic.pixels, pic.ptsMs, why);
      }

      lock.lock();
      if (got < 0) {
        failed = true;
        error = why;
      } else if (got == 0) {
        eof = true;
      }
      // If another seek came in during decoding, the generations differ and the picture is
      // dropped; the new request is handled on the next turn.
      if (got == 1 && gen == generation) queue.push_back(std::move(pic));
    }
    busy = false;
    idle.notify_all();
  }
};

VideoClip::VideoClip(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoClip::~VideoClip() = default;

// Builds the clip step by step. On any failure the half-built Impl is destroyed on return, which
// frees what it had so far, and the reason goes to error when one is given. Trouble with the
// pictures refuses the clip, while trouble with the sound only leaves it silent.
std::unique_ptr<VideoClip> VideoClip::Open(const std::string& nativePath, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<VideoClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (nativePath.empty() || nativePath[0] != '/') return fail("not a file path");
  av_log_set_level(AV_LOG_QUIET);
  auto impl = std::make_unique<Impl>();
  impl->path = nativePath;
  // Allocated here and not by avformat_open_input, so that the interrupt callback is in place
  // before the first read. It holds a raw pointer to the Impl, which stays valid because moving
  // the unique_ptr does not move the object.
  impl->format = avformat_alloc_context();
  if (!impl->format) return fail("out of memory");
  impl->format->interrupt_callback.callback = &Impl::Interrupt;
  impl->format->interrupt_callback.opaque = impl.get();
  AVDictionary* options = nullptr;
  // Restricts FFmpeg to local files and to the listed containers and decoders, so a clip cannot
  // make it open a network address named inside the file.
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kFormats, 0);
  av_dict_set(&options, "codec_whitelist", kDecoders, 0);
  // Opening runs on the window thread: it looks at no more than this.
  av_dict_set(&options, "probesize", "2097152", 0);
  av_dict_set(&options, "analyzeduration", "2000000", 0);
  // The explicit prefix keeps a colon within the path from being read as the name of a protocol.
  const std::string url = "file:" + nativePath;
  int r = avformat_open_input(&impl->format, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (r < 0) {
    impl->format = nullptr;  // freed by the failed open
    return fail("cannot be opened as a clip (" + AvError(r) + ")");
  }
  if ((r = avformat_find_stream_info(impl->format, nullptr)) < 0) return fail("holds no readable streams (" + AvError(r) + ")");

  const AVCodec* decoder = nullptr;
  impl->videoStream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (impl->videoStream < 0) return fail("holds no pictures");
  if (!DecoderAllowed(decoder)) return fail(std::string("its pictures are coded as ") + (decoder ? decoder->name : "unknown") + ", which is not played");
  const AVCodecParameters* par = impl->format->streams[impl->videoStream]->codecpar;
  if (par->width <= 0 || par->height <= 0 || par->width > kMaxVideoSide || par->height > kMaxVideoSide)
    return fail("its picture size is out of range");
  impl->width = par->width;
  impl->height = par->height;
  // A picture of 2560x1440 takes 14745600 bytes, of which 3 fit into the 48 MiB, so 3 are queued.
  // Small pictures stop at 6, and very large ones still get 2 so that one can wait while another
  // is decoded.
  impl->maxQueued = std::clamp<size_t>(kMaxQueuedBytes / (static_cast<size_t>(par->width) * par->height * 4), 2,
                                       kMaxQueuedPictures);
  impl->video = avcodec_alloc_context3(decoder);
  if (!impl->video || avcodec_parameters_to_context(impl->video, par) < 0) return fail("its decoder cannot be set up");
  AVDictionary* codecOptions = nullptr;
  av_dict_set(&codecOptions, "codec_whitelist", kDecoders, 0);
  av_dict_set(&codecOptions, "threads", "1", 0);
  // The size check above sees only what the container says; this limit also holds for the size
  // found in the coded stream.
  av_dict_set_int(&codecOptions, "max_pixels", static_cast<int64_t>(kMaxVideoSide) * kMaxVideoSide, 0);
  r = avcodec_open2(impl->video, decoder, &codecOptions);
  av_dict_free(&codecOptions);
  if (r < 0) return fail("its decoder cannot be opened (" + AvError(r) + ")");

  const AVStream* vs = impl->format->streams[impl->videoStream];
  const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
  // The time of one picture from its rate: 25 per second give 40 ms, and 30000/1001 give 33. The
  // clamp keeps odd rates between 1 ms and 1 s; without a usable rate the default of 40 stays.
  if (rate.num > 0 && rate.den > 0) impl->frameMs = std::clamp<int64_t>(av_rescale(1000, rate.den, rate.num), 1, 1000);
  // The container's length is in microseconds, so it is divided by 1000. The stream's own length
  // is used when the container gives none, and 0 stays when neither does.
  if (impl->format->duration > 0) impl->durationMs = impl->format->duration / (AV_TIME_BASE / 1000);
  else if (vs->duration > 0) impl->durationMs = impl->ToMs(vs->duration, impl->videoStream);

  // Sound: the best audio stream, when a decoder on the list reads it.
  const AVCodec* audioDecoder = nullptr;
  impl->audioStream = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, impl->videoStream, &audioDecoder, 0);
  if (impl->audioStream >= 0 && DecoderAllowed(audioDecoder)) {
    const AVCodecParameters* ap = impl->format->streams[impl->audioStream]->codecpar;
    AVCodecContext* a = avcodec_alloc_context3(audioDecoder);
    AVDictionary* aopts = nullptr;
    av_dict_set(&aopts, "codec_whitelist", kDecoders, 0);
    av_dict_set(&aopts, "threads", "1", 0);
    bool ok = a && avcodec_parameters_to_context(a, ap) >= 0 && avcodec_open2(a, audioDecoder, &aopts) >= 0 &&
              a->sample_rate >= 8000 && a->sample_rate <= 192000 && a->ch_layout.nb_channels > 0;
    av_dict_free(&aopts);
    if (ok) {
      // Mono stays mono, and more than two channels are mixed down to stereo. The sample rate is
      // kept.
      const int channels = std::min(2, a->ch_layout.nb_channels);
      AVChannelLayout outLayout;
      av_channel_layout_default(&outLayout, channels);
      ok = swr_alloc_set_opts2(&impl->resampler, &outLayout, AV_SAMPLE_FMT_S16, a->sample_rate, &a->ch_layout,
                               a->sample_fmt, a->sample_rate, 0, nullptr) == 0 &&
           swr_init(impl->resampler) == 0;
      av_channel_layout_uninit(&outLayout);
      if (ok) {
        // Set only when decoder and resampler both work. Otherwise the block below frees what was
        // made, and DecodeNext skips the audio packets.
        impl->audio = a;
        impl->audioFormat = AudioFormat{channels, a->sample_rate};
      }
    }
    if (!impl->audio) {
      avcodec_free_context(&a);
      swr_free(&impl->resampler);
      impl->audioStream = -1;
    }
  } else {
    impl->audioStream = -1;
  }

  impl->frame = av_frame_alloc();
  impl->packet = av_packet_alloc();
  if (!impl->frame || !impl->packet) return fail("out of memory");
  // The first picture decides: a clip that shows none is refused.
  Picture first;
  std::string why;
  const int got = impl->DecodeNext(first.pixels, first.ptsMs, why);
  if (got != 1) return fail(got == 0 ? "holds no picture" : why);
  first.showAtOnce = true;
  // No lock is needed yet, since the worker starts on the next line. It must start last: from then
  // on the decoding state belongs to it.
  impl->queue.push_back(std::move(first));
  impl->worker = std::thread([p = impl.get()] { p->Run(); });
  return std::unique_ptr<VideoClip>(new VideoClip(std::move(impl)));
}

int VideoClip::Width() const { return impl_->width; }
int VideoClip::Height() const { return impl_->height; }
int64_t VideoClip::DurationMs() const { return impl_->durationMs; }
const std::string& VideoClip::Path() const { return impl_->path; }

// Starts the clock from the picture now shown, so time spent stopped is not made up for. Nothing
// happens when the clip already plays, stands at its end (wind it back first), has failed or has
// nothing left to show.
void VideoClip::Play(uint32_t nowMs) {
  Impl& m = *impl_;
  if (m.playing || m.atEnd) return;
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.failed || (m.eof && m.queue.empty() && m.seek == Impl::Seek::None)) return;
  }
  m.playing = true;
  m.clockWall = nowMs;
  m.clockPts = m.shownPts;
}

void VideoClip::Stop() { impl_->playing = false; }

// Only leaves a request: the old picture stays until TakeFrame gets the new one. The clip is
// stopped by this, but Play may follow at once, as a pending seek counts as something to show. A
// newer seek replaces one the worker has not yet picked up.
void VideoClip::SeekToStart() {
  Impl& m = *impl_;
  m.playing = false;
  m.atEnd = false;
  std::lock_guard<std::mutex> lock(m.mutex);
  ++m.generation;
  m.queue.clear();
  m.eof = false;
  m.seek = Impl::Seek::Start;
  m.wake.notify_all();
}

// AtEnd does not change here; it turns true when TakeFrame delivers the last picture.
void VideoClip::SeekToEnd() {
  Impl& m = *impl_;
  m.playing = false;
  std::lock_guard<std::mutex> lock(m.mutex);
  ++m.generation;
  m.queue.clear();
  m.seek = Impl::Seek::End;
  m.wake.notify_all();
}

bool VideoClip::Playing() const { return impl_->playing; }
bool VideoClip::AtEnd() const { return impl_->atEnd; }
int64_t VideoClip::PositionMs() const { return impl_->shownPts; }

// Hands out the newest picture that is due and skips the older ones, so a late caller catches up
// and does not fall behind. With pictures at 40, 80 and 120 ms and the clock at 90, the one at 80
// is returned. False means that nothing new is due and out is untouched.
bool VideoClip::TakeFrame(uint32_t nowMs, gui::Pixels& out) {
  Impl& m = *impl_;
  std::lock_guard<std::mutex> lock(m.mutex);
  bool got = false;
  while (!m.queue.empty()) {
    Picture& front = m.queue.front();
    if (front.generation != m.generation) {
      m.queue.pop_front();
      continue;
    }
    // The unsigned difference is read as signed, so the clock survives the wrap of the 32-bit wall
    // time: from 0xFFFFFFFB to 5 is 10 ms.
    const int64_t clock = m.clockPts + static_cast<int32_t>(nowMs - m.clockWall);
    if (!front.showAtOnce && !(m.playing && front.ptsMs <= clock)) break;
    if (front.showAtOnce) {
      // A wound clip plays on from the picture it now shows.
      m.clockWall = nowMs;
      m.clockPts = front.ptsMs;
      m.atEnd = front.last;
      if (front.last) m.playing = false;
    }
    out = std::move(front.pixels);
    m.shownPts = front.ptsMs;
    m.queue.pop_front();
    got = true;
  }
  // Taking a picture made room in the queue, which the worker may be waiting for.
  if (got) m.wake.notify_all();
  // Playback is over only when the queue is empty, no more will be decoded, and neither a seek nor
  // a decode is under way. A clip that broke off through damage stops as well but does not count
  // as being at its end.
  if (m.playing && m.queue.empty() && (m.eof || m.failed) && m.seek == Impl::Seek::None && !m.busy) {
    m.playing = false;
    m.atEnd = m.eof && !m.failed;
  }
  return got;
}

// How many milliseconds the caller may wait before calling TakeFrame: 0 for now, at most 1000, and
// -1 when nothing will come by itself. With the clock at 1000 and the next picture at 1040 the
// answer is 40.
int VideoClip::NextFrameDelay(uint32_t nowMs) const {
  const Impl& m = *impl_;
  std::lock_guard<std::mutex> lock(m.mutex);
  for (const Picture& p : m.queue) {
    if (p.generation != m.generation) continue;
    if (p.showAtOnce) return 0;
    if (!m.playing) return -1;
    const int64_t clock = m.clockPts + static_cast<int32_t>(nowMs - m.clockWall);
    return static_cast<int>(std::clamp<int64_t>(p.ptsMs - clock, 0, 1000));
  }
  // Waiting for the worker: look again soon.
  if (m.seek != Impl::Seek::None || m.busy) return 5;
  // With nothing left to come, 0 brings the caller back to TakeFrame at once, which then ends
  // playback.
  if (m.playing) return (m.eof || m.failed) ? 0 : 5;
  return -1;
}

bool VideoClip::Failed() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->failed;
}

std::string VideoClip::Error() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->error;
}

AudioFormat VideoClip::Audio() const { return impl_->audioFormat; }

// Takes up to count single values, not frames, in the interleaved order of Audio(). It does not
// wait or pad: the result may be less than count, and is 0 when no sound is buffered. The worker
// needs no wake-up, since a full sound buffer does not hold it up.
size_t VideoClip::ReadAudio(int16_t* samples, size_t count) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const size_t n = std::min(count, impl_->sound.size());
  std::copy_n(impl_->sound.begin(), n, samples);
  impl_->sound.erase(impl_->sound.begin(), impl_->sound.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

// Waits until the worker has nothing left to do: no seek pending, and the queue full, the end
// reached or the clip failed. False means that the time ran out first.
bool VideoClip::WaitIdle(int timeoutMs) {
  Impl& m = *impl_;
  std::unique_lock<std::mutex> lock(m.mutex);
  return m.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return !m.busy && m.seek == Impl::Seek::None && (m.eof || m.failed || m.queue.size() >= m.maxQueued);
  });
}

// ------------------------------------------------------------------ writer

struct VideoWriter::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int width = 0, height = 0;
  int64_t framesWritten = 0;
  int64_t samplesWritten = 0;
  std::vector<int16_t> pendingSound;
  bool opened = false;
  bool finished = false;

  ~Impl() {
    // Closes a file that was opened but not finished, as when the header could not be written.
    // This has to come before the context is freed, because freeing it does not close the file.
    if (opened && !finished) avio_closep(&format->pb);
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(format);
  }

  // Writes out the packets the encoder has ready. EAGAIN (it wants more input) and EOF (it is
  // fully drained) both mean success, so this serves during writing as well as in Finish.
  bool Drain(AVCodecContext* codec, AVStream* stream) {
    while (true) {
      const int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The encoder counts in its own time base, but writing the header may have given the stream
      // another one; unscaled times would play at the wrong speed.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

VideoWriter::VideoWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoWriter::~VideoWriter() = default;

// Streams and encoders are set up first, then the file is opened and the header written, because
// the header describes the streams. A bad setting thus fails before the file is touched. Zero
// audio channels make a clip without sound.
std::unique_ptr<VideoWriter> VideoWriter::Create(const std::string& nativePath, int width, int height, int fps,
                                                 const AudioFormat& audio, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<VideoWriter> {
    if (error) *error = why;
    return nullptr;
  };
  // The picture format stores colour at half the width and half the height, hence the even sides.
  if (width <= 0 || height <= 0 || width % 2 || height % 2 || fps <= 0) return fail("bad picture size or rate");
  av_log_set_level(AV_LOG_QUIET);
  auto impl = std::make_unique<Impl>();
  impl->width = width;
  impl->height = height;
  if (avformat_alloc_output_context2(&impl->format, nullptr, "avi", nativePath.c_str()) < 0 || !impl->format)
    return fail("the AVI writer is missing");
  impl->format->flags |= AVFMT_FLAG_BITEXACT;

  const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!mjpeg) return fail("the Motion-JPEG encoder is missing");
  impl->videoStream = avformat_new_stream(impl->format, nullptr);
  impl->video = avcodec_alloc_context3(mjpeg);
  if (!impl->videoStream || !impl->video) return fail("out of memory");
  AVCodecContext* v = impl->video;
  v->width = width;
  v->height = height;
  v->time_base = AVRational{1, fps};
  v->framerate = AVRational{fps, 1};
  v->pix_fmt = AV_PIX_FMT_YUVJ420P;
  // QSCALE makes the encoder work at a fixed quality, taken from global_quality, and not towards a
  // bit rate. AddFrame repeats that quality on each frame.
  v->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
  v->global_quality = FF_QP2LAMBDA * 4;
  v->thread_count = 1;
  // This has to be set before the encoder is opened, and the stream's parameters are copied after
  // it, when the encoder has filled them in.
  if (impl->format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(v, mjpeg, nullptr) < 0) return fail("the Motion-JPEG encoder cannot be opened");
  avcodec_parameters_from_context(impl->videoStream->codecpar, v);
  impl->videoStream->time_base = v->time_base;

  if (audio.channels > 0) {
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    impl->audioStream = avformat_new_stream(impl->format, nullptr);
    impl->audio = pcm ? avcodec_alloc_context3(pcm) : nullptr;
    if (!impl->audioStream || !impl->audio) return fail("the PCM encoder is missing");
    AVCodecContext* a = impl->audio;
    a->sample_fmt = AV_SAMPLE_FMT_S16;
    a->sample_rate = audio.sampleRate;
    av_channel_layout_default(&a->ch_layout, audio.channels);
    a->time_base = AVRational{1, audio.sampleRate};
    a->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(a, pcm, nullptr) < 0) return fail("the PCM encoder cannot be opened");
    avcodec_parameters_from_context(impl->audioStream->codecpar, a);
    impl->audioStream->time_base = a->time_base;
  }

  impl->frame = av_frame_alloc();
  impl->packet = av_packet_alloc();
  if (!impl->frame || !impl->packet) return fail("out of memory");
  if (avio_open(&impl->format->pb, nativePath.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot write " + nativePath);
  impl->opened = true;
  if (avformat_write_header(impl->format, nullptr) < 0) return fail("cannot write the header");
  return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(impl)));
}

// Encodes one picture of exactly the size given to Create; any other size is refused. Pictures are
// timed by their count alone, so number 50 at 25 per second is shown at 2 s.
bool VideoWriter::AddFrame(const gui::Pixels& picture) {
  Impl& m = *impl_;
  if (picture.width != m.width || picture.height != m.height) return false;
  AVFrame* f = m.frame;
  // The encoder may still hold the previous buffer, so each picture gets a new one. Releasing the
  // old one also resets the frame's fields, which is why they are all set again.
  av_frame_unref(f);
  f->format = m.video->pix_fmt;
  f->width = m.width;
  f->height = m.height;
  if (av_frame_get_buffer(f, 0) < 0) return false;
  m.scaler = sws_getCachedContext(m.scaler, m.width, m.height, AV_PIX_FMT_BGRA, m.width, m.height, m.video->pix_fmt,
                                  SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
  if (!m.scaler) return false;
  const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(picture.data.data()), nullptr, nullptr, nullptr};
  const int srcStride[4] = {m.width * 4, 0, 0, 0};
  sws_scale(m.scaler, src, srcStride, 0, m.height, f->data, f->linesize);
  f->pts = m.framesWritten++;
  f->quality = m.video->global_quality;
  if (avcodec_send_frame(m.video, f) < 0) return false;
  return m.Drain(m.video, m.videoStream);
}

// Takes interleaved samples, with count in single values, and passes them on in blocks. What does
// not fill a block waits in pendingSound for the next call. False when the clip was made without
// sound or encoding fails.
bool VideoWriter::AddAudio(const int16_t* samples, size_t count) {
  Impl& m = *impl_;
  if (!m.audio) return false;
  const int channels = m.audio->ch_layout.nb_channels;
  m.pendingSound.insert(m.pendingSound.end(), samples, samples + count);
  // Whole blocks of a tenth of a second.
  const size_t block = static_cast<size_t>(m.audio->sample_rate / 10) * channels;
  while (m.pendingSound.size() >= block) {
    AVFrame* f = m.frame;
    av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_S16;
    // Samples per channel, not in all: 44100 Hz in stereo gives a block of 8820 values and 4410
    // here. The timestamps below count in the same unit, as the time base is one over the sample
    // rate.
    f->nb_samples = static_cast<int>(block / channels);
    av_channel_layout_copy(&f->ch_layout, &m.audio->ch_layout);
    f->sample_rate = m.audio->sample_rate;
    if (av_frame_get_buffer(f, 0) < 0) return false;
    std::copy_n(m.pendingSound.begin(), block, reinterpret_cast<int16_t*>(f->data[0]));
    m.pendingSound.erase(m.pendingSound.begin(), m.pendingSound.begin() + static_cast<std::ptrdiff_t>(block));
    f->pts = m.samplesWritten;
    m.samplesWritten += f->nb_samples;
    if (avcodec_send_frame(m.audio, f) < 0 || !m.Drain(m.audio, m.audioStream)) return false;
  }
  return true;
}

// A null frame tells each encoder that no more follows, so that it gives up what it still holds.
// This must come before the trailer, and the trailer before the file is closed.
bool VideoWriter::Finish(std::string* error) {
  Impl& m = *impl_;
  bool ok = avcodec_send_frame(m.video, nullptr) >= 0 && m.Drain(m.video, m.videoStream);
  if (m.audio) ok = ok && avcodec_send_frame(m.audio, nullptr) >= 0 && m.Drain(m.audio, m.audioStream);
  // The call stands before "&& ok" so that the trailer is written and the file closed even after
  // an earlier failure, while the result still reports it.
  ok = av_write_trailer(m.format) == 0 && ok;
  ok = avio_closep(&m.format->pb) == 0 && ok;
  m.finished = true;
  if (!ok && error) *error = "the clip could not be written completely";
  return ok;
}

}  // namespace platform::video
