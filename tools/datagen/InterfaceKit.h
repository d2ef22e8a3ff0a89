// Drawing pieces shared by the interface's pictures: bevelled steel plates
// with rounded corners on the magenta colour key, and labels in the
// Liberation Sans face (code page 1251 text).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/SystemFont.h"
#include "render/BitmapWriter.h"

namespace uikit {

constexpr uint32_t kKey = 0xFF00FF;

// The colours of a plate and its label.
struct Look {
  uint32_t faceTop, faceBottom;  // the plate's vertical gradient
  uint32_t light, dark;          // bevel: top-left and bottom-right edges
  uint32_t ink, shadow;          // label and its drop shadow
  int press;                     // the label moves this far down and right
};

uint32_t Mix(uint32_t a, uint32_t b, float t);
// A deterministic value in -1..1 per pixel row and column (brushed grain).
float Grain(int x, int y);

// A rounded rectangle of the picture's size on the key colour.
class Plate {
 public:
  Plate(int w, int h, int radius = -1);
  bool Inside(int x, int y) const;
  // The face with its gradient, grain (unless flat) and two bevel rings.
  void Paint(const Look& look, bool flat);
  // Blends a colour over the plate by coverage (0..1); never onto the key.
  void Blend(int x, int y, uint32_t colour, float coverage);
  // A filled triangle, 4 x 4 samples a pixel.
  void Triangle(float ax, float ay, float bx, float by, float cx, float cy, uint32_t colour);
  // A sunken rectangle: dark upper-left edge, light lower-right edge.
  void Well(int left, int top, int width, int height, uint32_t fill, uint32_t dark, uint32_t light);

  bmp::RgbImage img;

 private:
  int radius_;
};

// The lines of a text with '\n' breaks.
std::vector<std::string> Lines(const char* text);
int LineWidth(platform::SystemFont& font, const std::string& line);
std::unique_ptr<platform::SystemFont> OpenFace(int emPixels, bool bold);
// The largest bold face (16 down to 7 pixels) whose lines fit in the room;
// throws when none does.
std::unique_ptr<platform::SystemFont> FitFont(const std::vector<std::string>& lines, int roomW, int roomH);
// One line from the pen on its baseline, with a drop shadow one pixel down
// and right (none when shadow is the key colour).
void DrawLine(Plate& plate, platform::SystemFont& font, const std::string& line, int pen, int baseline,
              uint32_t ink, uint32_t shadow);
// Lines centred between left and right and, as a block, centred vertically
// on their capitals in the plate.
void DrawLabel(Plate& plate, platform::SystemFont& font, const std::vector<std::string>& lines, int left, int right,
               const Look& look);

}  // namespace uikit
