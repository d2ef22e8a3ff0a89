// Video clips: local files decoded on a worker thread into pictures (and
// 16-bit sound) that the window thread takes when they are due, and a writer
// of small clips for the data generator.
//
// Opening is restricted to what a launcher's clip needs: the file protocol
// only (no network, no playlists that name other files), the containers
// AVI, Matroska/WebM and QuickTime/MP4, a list of decoders, and pictures of
// at most kMaxVideoSide. A clip that breaks any of this, or whose data turns
// out damaged while it plays, is refused or stopped with a reason; nothing
// it holds can make the caller read outside the file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/GuiWindow.h"

namespace platform::video {

constexpr int kMaxVideoSide = 2048;

struct AudioFormat {
  int channels = 0;  // 1 or 2; 0 when the clip has no sound
  int sampleRate = 0;
};

class VideoClip {
 public:
  // Opens a clip and shows (decodes) its first picture. Null, with the
  // reason, when the file cannot be opened or is refused.
  static std::unique_ptr<VideoClip> Open(const std::string& nativePath, std::string* error);
  ~VideoClip();
  VideoClip(const VideoClip&) = delete;
  VideoClip& operator=(const VideoClip&) = delete;

  int Width() const;
  int Height() const;
  // The clip's length as the file says (0 when it does not).
  int64_t DurationMs() const;
  const std::string& Path() const;

  // Plays on from the picture shown; nothing at the end of the clip.
  void Play(uint32_t nowMs);
  // Stops on the picture shown.
  void Stop();
  // Stops and shows the first or the last picture.
  void SeekToStart();
  void SeekToEnd();
  bool Playing() const;
  bool AtEnd() const;

  // The picture due at nowMs when it differs from the one taken last: true
  // and out filled. Ends playing at the end of the clip or when its data
  // fails (Failed() then tells why).
  bool TakeFrame(uint32_t nowMs, gui::Pixels& out);
  // Milliseconds until TakeFrame has work (a picture due, or one being
  // decoded that will be shown at once); -1 when nothing will come.
  int NextFrameDelay(uint32_t nowMs) const;
  // The presentation time of the picture taken last.
  int64_t PositionMs() const;
  bool Failed() const;
  std::string Error() const;

  // The sound, 16-bit interleaved, as it follows the pictures: read by the
  // sound output's own thread while the clip plays.
  AudioFormat Audio() const;
  size_t ReadAudio(int16_t* samples, size_t count);

  // Waits (at most timeoutMs) until the worker is idle: tests only.
  bool WaitIdle(int timeoutMs);

 private:
  struct Impl;
  explicit VideoClip(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Writes an AVI file of Motion-JPEG pictures, with 16-bit PCM sound when
// audio.channels > 0. The output is the same for the same input.
class VideoWriter {
 public:
  static std::unique_ptr<VideoWriter> Create(const std::string& nativePath, int width, int height, int framesPerSecond,
                                             const AudioFormat& audio, std::string* error);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;
  bool AddFrame(const gui::Pixels& picture);
  // Interleaved samples, count a multiple of the channels.
  bool AddAudio(const int16_t* samples, size_t count);
  // Writes the index and closes the file.
  [[nodiscard]] bool Finish(std::string* error);

 private:
  struct Impl;
  explicit VideoWriter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::video
