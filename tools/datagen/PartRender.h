// Pictures of the robot parts drawn from their own generated models: the
// model file read back through the game's model reader, its textures from the
// robots' maps folder, drawn with a small software rasteriser (depth buffer,
// two lights, 3 x 3 samples a pixel) so that the Bot Lab's icons and
// information pictures show the very parts the player mounts.
#pragma once
#include <string>

#include "tools/datagen/PictureKit.h"

namespace pic {

struct View {
  float yaw = 0.6f;     // turn about the vertical axis, radians
  float pitch = 0.45f;  // then tipped towards the viewer
  float roll = 0.0f;    // then turned in the picture's plane
  float fill = 0.9f;    // share of the box the model's outline fills
};

// Draws the model (a path below the program folder, its textures in the
// "Maps" folder beside it) fitted into the box over what the canvas holds
// there. False when the model cannot be read or has nothing to draw.
bool DrawModel(Canvas& canvas, const Rect& box, const std::string& programDir, const std::string& modelPath,
               const View& view);

}  // namespace pic
