// The video element's player: one open clip with the operations the video
// actions use (open, play from the current position, stop, wind to the start
// or the end, name the open file), its current picture, and its sound.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "launcher/Picture.h"

namespace platform::video {
class VideoClip;
}
namespace platform::audio {
class StreamVoice;
}

namespace launcher {

class ClipPlayer {
 public:
  ClipPlayer();
  ~ClipPlayer();
  ClipPlayer(const ClipPlayer&) = delete;
  ClipPlayer& operator=(const ClipPlayer&) = delete;

  // Opens a clip in place of the open one. A clip that cannot be opened or is
  // refused leaves the player as it was; false, with the reason.
  [[nodiscard]] bool Open(const std::string& nativePath, const std::string& name, std::string* error);
  void Close();
  bool IsOpen() const { return clip_ != nullptr; }
  // The name the open clip was opened by; empty when none is open.
  const std::string& FileName() const { return name_; }
  int Width() const;
  int Height() const;

  void Play(uint32_t now);
  void Stop();
  void SeekToStart();
  void SeekToEnd();
  bool Playing() const;

  // Takes the picture due now; true when the picture shown changed.
  bool Update(uint32_t now);
  // Milliseconds until Update has work; -1 for none.
  int NextDelay(uint32_t now) const;
  const Image& Frame() const { return frame_; }
  platform::video::VideoClip* Clip() const { return clip_.get(); }

 private:
  void StopSound();
  std::unique_ptr<platform::video::VideoClip> clip_;
  std::unique_ptr<platform::audio::StreamVoice> voice_;
  std::string name_;
  Image frame_;
  bool reported_ = false;
};

}  // namespace launcher
