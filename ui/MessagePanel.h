// Text shown during a fight: panels of timed lines (chat and announcer, the
// line being typed, the key help, the camera's name). A line stays at full
// strength for its time and then fades out over three seconds; a panel keeps
// at most kMaxLines of them, the oldest giving way.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/Rect.h"
#include "ui/HudQuad.h"

class Font;

// Where panels draw: bitmap text and head-up display quads.
class PanelPainter {
 public:
  virtual ~PanelPainter() = default;
  // Text from the pen (moved on) within the bounds, as Game::DrawBitmapText
  // (flags 0x400 only measure); the glyph height.
  virtual int DrawText(const char* text, uint32_t colour, int& x, int& y, const Rect& bounds, const Font& font,
                       uint32_t flags) = 0;
  virtual void DrawQuad(HudQuad* quad) = 0;
};

// Text from outside (typed or received) made fit for a panel: control bytes
// dropped, at most maxLength bytes kept.
std::string CleanPanelText(const std::string& text, size_t maxLength);

class MessageLine {
 public:
  // Seconds a line takes to fade out after its time.
  static constexpr float kFadeSeconds = 3.0f;
  MessageLine(std::string text, float time, const Font* font, uint32_t colour)
      : text(std::move(text)), colour(colour), font(font), time(time) {}

  void Update(float dt) {
    time -= dt;
    caretTimer -= dt;
  }
  bool Expired() const { return time < -kFadeSeconds; }
  // The colour with the fade applied (alpha is kept).
  uint32_t FadedColour();
  // The text as drawn now (with the blinking caret); advances the caret timer.
  std::string ShownText();

  std::string text;
  uint32_t colour;
  const Font* font;
  float time;
  float caretTimer = 0.0f;
  int alpha = 255;
  bool caretOn = false;
  size_t protectedLength = 0;
};

class MessagePanel {
 public:
  static constexpr size_t kMaxLines = 24;

  void Init(uint32_t colour, int x, int y, int width, int height);
  void SetVisible(bool on);
  bool IsVisible() const { return visible_; }
  void Clear() { lines_.clear(); }
  MessageLine* FirstLine() const { return lines_.empty() ? nullptr : lines_.front().get(); }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  MessageLine* LineAt(int i) const {
    return i >= 0 && i < LineCount() ? lines_[static_cast<size_t>(i)].get() : nullptr;
  }
  MessageLine* AddLine(const std::string& text, float time, const Font* font, uint32_t colour);
  void Update(float dt);
  void Draw(PanelPainter& painter);

  int x() const { return x_; }
  int y() const { return y_; }
  const Rect& Clip() const { return clip_; }
  uint32_t Colour() const { return background_.colour; }

 private:
  int x_ = 0, y_ = 0;
  Rect clip_{};
  bool visible_ = false;
  HudQuad background_;
  std::vector<std::unique_ptr<MessageLine>> lines_;
};
