/*
 * Turns positions on a chassis into mounting frames by pairing each with an outward normal and an
 * up direction, and gives part models their numbered points and output path.
 */
#include "tools/datagen/BotModels.h"

namespace bots {

using kit::Frame;

Frame Top(float x, float y, float z) { return Frame::At(x, y, z); }
Frame Front(float x, float y, float z) { return Frame::Mount(Vector3(x, y, z), Vector3(0, 0, -1), Vector3(0, 1, 0)); }
Frame Rear(float x, float y, float z) { return Frame::Mount(Vector3(x, y, z), Vector3(0, 0, 1), Vector3(0, 1, 0)); }
Frame Side(float x, float y, float z) {
  return Frame::Mount(Vector3(x, y, z), Vector3(x < 0 ? -1.0f : 1.0f, 0, 0), Vector3(0, 1, 0));
}
Frame Bottom(float x, float y, float z) { return Frame::Mount(Vector3(x, y, z), Vector3(0, -1, 0), Vector3(0, 0, -1)); }
// Near a vertical normal, +Y is almost parallel to it and can't serve as up, so +Z takes over
// above 0.9.
Frame OnSurface(float x, float y, float z, const Vector3& normal) {
  const bool upward = normal.y > 0.9f;
  return Frame::Mount(Vector3(x, y, z), normal, upward ? Vector3(0, 0, 1) : Vector3(0, 1, 0));
}

void PartPoints(kit::ModelBuilder& model, int count) {
  for (int i = 1; i <= count; ++i) {
    // With a count of 3, mount1 carries "size=3" and the others an empty text.
    model.Point("mount" + std::to_string(i), Frame(), i == 1 ? "size=" + std::to_string(count) + "\r\n" : "");
  }
}

void WriteBotModel(datagen::Context& ctx, const std::string& file, kit::ModelBuilder& model) {
  ctx.WriteFile(std::string(kModels) + file, model.Bytes());
}

}  // namespace bots
