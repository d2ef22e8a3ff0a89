/*
 * Turns a model file into a shaded picture inside a box on a canvas. DrawModel first gathers the
 * mesh faces as flat-coloured or textured triangles in view space, then measures their extent to
 * find one scale and offset, so nothing can be rasterised until every mesh has been read.
 * Triangles go into sample buffers three times finer than the box, with a depth test for
 * visibility, and the buffers are averaged onto the canvas through Blend. Textures sit in a cache
 * that lasts for the whole run, and the triangles point into it.
 */
#include "tools/datagen/PartRender.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "assets/vxf/Model.h"
#include "assets/vxf/ModelManager.h"
#include "platform/Files.h"
#include "render/BitmapReader.h"
#include "render/TgaFile.h"

namespace pic {
namespace {

// Width stays 0 when loading failed; Sample needs at least one texel, so callers test the width
// first.
struct Texture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // top row first
  uint32_t Sample(float u, float v) const {
    // v counts from the bottom of the picture, as the model files store it.
    const float fu = u - std::floor(u), fv = v - std::floor(v);
    // Coordinates outside 0..1 repeat the picture, since just the fraction is kept. The clamp
    // covers the upper end: v = 0 gives (1 - 0) * height, one past the last row, and is pulled
    // back to the bottom row.
    const int x = std::min(width - 1, static_cast<int>(fu * width));
    const int y = std::min(height - 1, static_cast<int>((1.0f - fv) * height));
    return rgb[static_cast<size_t>(y) * width + x];
  }
};

// A texture below the program folder, empty when it cannot be read.
const Texture& LoadTexture(const std::string& programDir, const std::string& name) {
  static std::map<std::string, Texture> cache;
  const std::string key = programDir + "|" + name;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // The entry is made before anything is read, so a failed load is remembered as an empty texture
  // and not tried again. References into a std::map survive later insertions, which lets triangles
  // hold pointers to these entries.
  Texture& t = cache[key];
  const std::string path = platform::ResolveDataPath(programDir, name);
  if (path.empty()) return t;
  const std::string bytes = ReadFileBytes(path);
  std::string lower = name;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".tga") == 0) {
    tga::Image img;
    if (!tga::Decode(bytes, img)) return t;
    const int w = img.header.width, h = img.header.height, bpp = img.header.pixelDepth / 8;
    t.width = w, t.height = h;
    t.rgb.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The decoded rows are taken bottom first, so row h - 1 - y lands in row y. The bytes of a
        // pixel lie blue, green, red and are packed as 0xRRGGBB.
        const uint8_t* p = &img.pixels[(static_cast<size_t>(h - 1 - y) * w + x) * bpp];
        t.rgb[static_cast<size_t>(y) * w + x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      }
    }
  } else {
    bmp::DecodedBitmap img;
    if (!bmp::Decode(bytes, img)) return t;
    t.width = img.image.width, t.height = img.image.height;
    t.rgb = img.image.pixels;
  }
  return t;
}

struct Vertex {
  float x, y, z;  // picture space: x right, y down, z towards the viewer
  float u, v;
};

struct Tri {
  Vertex p[3];
  Vector3 normal;  // view space, facing the viewer
  // Borrowed from the LoadTexture cache; null means the flat colour is used.
  const Texture* texture;
  uint32_t colour;
};

// Works with y up and z towards the viewer. The order matters because each turn acts on the result
// of the one before. With a pitch of a quarter turn (0, 1, 0) becomes (0, 0, 1), so a positive
// pitch tips the top of the model towards the viewer.
Vector3 Turn(const Vector3& p, const View& view) {
  // Yaw about the vertical axis, then pitch about the horizontal one, then
  // roll in the picture plane.
  const float cy = std::cos(view.yaw), sy = std::sin(view.yaw);
  Vector3 a(p.x * cy + p.z * sy, p.y, -p.x * sy + p.z * cy);
  const float cp = std::cos(view.pitch), sp = std::sin(view.pitch);
  Vector3 b(a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp);
  const float cr = std::cos(view.roll), sr = std::sin(view.roll);
  return Vector3(b.x * cr - b.y * sr, b.x * sr + b.y * cr, b.z);
}

}  // namespace

bool DrawModel(Canvas& canvas, const Rect& box, const std::string& programDir, const std::string& modelPath,
               const View& view) {
  const std::string path = platform::ResolveDataPath(programDir, modelPath);
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the folder becomes plain
  // "Maps/". A path "a/b/c" gives "a/b/Maps/".
  const std::string maps = modelPath.substr(0, modelPath.find_last_of('/') + 1) + "Maps/";
  if (path.empty()) return false;
  ModelManager manager;
  Model* model = manager.Load(path.c_str());
  if (!model) return false;

  // Seen from the front: the game's forward is -Z, so the model is turned
  // half round before the view's own turns; the picture's z grows towards
  // the viewer.
  std::vector<Tri> tris;
  for (int g = 0; g < model->GeoObjectCount(); ++g) {
    const VX_Mesh& mesh = model->GeoObject(g)->mesh;
    if (mesh.typeId != VXID_MESH || !mesh.IsConsistent()) continue;
    const VX_Material* material = model->materialList ? model->materialList->Item(mesh.materialRef) : nullptr;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
      const VxfFace& face = mesh.faces[f];
      const VX_Material* m = material;
      // Face ids may be negative or beyond the list, so they are wrapped: id 5 with 3
      // sub-materials picks number 2.
      if (m && m->SubMaterialCount() > 0) m = m->SubMaterial(std::abs(face.materialId) % m->SubMaterialCount());
      Tri t{};
      t.texture = nullptr;
      t.colour = m ? static_cast<uint32_t>(m->diffuse) & 0xFFFFFF : 0xB0B0B0;
      // Black would stay black under any light, as Scale multiplies it, and the shape would be
      // lost; grey stands in.
      if (t.colour == 0) t.colour = 0xB0B0B0;
      if (m && m->TextureCount() > 0 && m->Texture(0)) {
        const Texture& tex = LoadTexture(programDir, maps + m->Texture(0)->bitmapFile);
        // An unreadable texture leaves the pointer null and the face falls back to its colour.
        if (tex.width > 0) t.texture = &tex;
      }
      const int32_t corners[3] = {face.a, face.b, face.c};
      Vector3 q[3];
      for (int k = 0; k < 3; ++k) {
        const Vector3& v = mesh.vertices[corners[k]];
        q[k] = Turn(Vector3(-v.x, v.y, -v.z), view);
        // y is flipped here and not in q, so the normal taken from q below stays in the y-up space
        // the lights are given in.
        t.p[k].x = q[k].x, t.p[k].y = -q[k].y, t.p[k].z = q[k].z;
        if (!mesh.textureFaces.empty()) {
          const VxfIndexTriple& tf = mesh.textureFaces[f];
          const Vector3& uv = mesh.textureVertices[k == 0 ? tf.a : k == 1 ? tf.b : tf.c];
          t.p[k].u = uv.x, t.p[k].v = uv.y;
        }
      }
      Vector3 n = Cross(q[1] - q[0], q[2] - q[0]);
      const float len = Length(n);
      // A face without area has no direction, and dividing by its length would spread NaN into the
      // shading.
      if (len <= 0.0f) continue;
      n = n / len;
      if (n.z < 0) n = -n;  // both sides lit alike
      t.normal = n;
      tris.push_back(t);
    }
  }
  if (tris.empty()) return false;

  float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
  for (const Tri& t : tris) {
    for (const Vertex& v : t.p) {
      minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
  }
  const int ss = 3;
  const int w = box.w * ss, h = box.h * ss;
  // One scale for both axes keeps the proportions; the tighter axis decides. For a 100 x 100 box
  // and fill 0.9 there are 270 samples to use, so a model 2 wide and 1 high gets min(135, 270) =
  // 135. The 1e-3 floor guards against a model with no extent along an axis.
  const float scale = std::min(w * view.fill / std::max(1e-3f, maxX - minX), h * view.fill / std::max(1e-3f, maxY - minY));
  const float ox = w / 2.0f - (minX + maxX) / 2 * scale, oy = h / 2.0f - (minY + maxY) / 2 * scale;
  // Larger z is nearer, so the buffer starts at the lowest float and the first hit on a sample
  // passes.
  std::vector<float> depth(static_cast<size_t>(w) * h, -std::numeric_limits<float>::max());
  std::vector<uint32_t> colour(static_cast<size_t>(w) * h, 0);
  std::vector<uint8_t> covered(static_cast<size_t>(w) * h, 0);

  const Vector3 key = [] {
    Vector3 l(-0.45f, 0.75f, 0.6f);
    return l / Length(l);
  }();
  const Vector3 fillLight = [] {
    Vector3 l(0.7f, -0.1f, 0.5f);
    return l / Length(l);
  }();
  for (const Tri& t : tris) {
    Vertex s[3];
    for (int k = 0; k < 3; ++k) {
      s[k] = t.p[k];
      s[k].x = t.p[k].x * scale + ox;
      s[k].y = t.p[k].y * scale + oy;
    }
    // Twice the signed area. The sign is kept: dividing by it makes the weights below positive
    // inside the triangle for either winding, so back faces are drawn too and the depth test sorts
    // them out.
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    if (std::fabs(area) < 1e-6f) continue;
    // Lit from the upper left, a cool fill from the right, a little shine.
    const float diffuse = std::max(0.0f, Dot(t.normal, key));
    const float fill = std::max(0.0f, Dot(t.normal, fillLight));
    const Vector3 half = (key + Vector3(0, 0, 1)) / Length(key + Vector3(0, 0, 1));
    const float shine = std::pow(std::max(0.0f, Dot(t.normal, half)), 24.0f) * 0.35f;
    // One light value serves the whole triangle. A face square to the key light gets 0.32 + 0.78 =
    // 1.10, the fill adding nothing from there; Scale clamps what exceeds full brightness.
    const float light = 0.32f + 0.78f * diffuse + 0.22f * fill;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        // Each weight is the share of the corner opposite an edge, and the three add up to 1. The
        // projection is parallel, so blending z, u and v linearly with them is exact.
        const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
        const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
        const size_t i = static_cast<size_t>(y) * w + x;
        // On a shared edge both triangles may cover a sample; at equal depth the first one drawn
        // stays.
        if (z <= depth[i]) continue;
        depth[i] = z;
        uint32_t base = t.colour;
        if (t.texture) {
          base = t.texture->Sample(w0 * s[0].u + w1 * s[1].u + w2 * s[2].u, w0 * s[0].v + w1 * s[1].v + w2 * s[2].v);
        }
        colour[i] = Mix(Scale(base, light), 0xFFFFFF, shine);
        covered[i] = 1;
      }
    }
  }
  // A dark outline where the part meets the background keeps small parts
  // readable on any ground.
  for (int y = 0; y < box.h; ++y) {
    for (int x = 0; x < box.w; ++x) {
      int hits = 0;
      float r = 0, g = 0, b = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const size_t i = static_cast<size_t>(y * ss + sy) * w + (x * ss + sx);
          if (!covered[i]) continue;
          ++hits;
          r += (colour[i] >> 16) & 0xFF, g += (colour[i] >> 8) & 0xFF, b += colour[i] & 0xFF;
        }
      }
      // The colour is averaged over the covered samples alone, so the empty ones do not darken the
      // rim; they lower the coverage instead. Five of nine samples give 0.56, which also passes
      // the half coverage Blend asks for over the key colour, while four do not.
      if (hits == 0) continue;
      const uint32_t avg = static_cast<uint32_t>(r / hits) << 16 | static_cast<uint32_t>(g / hits) << 8 |
                           static_cast<uint32_t>(b / hits);
      canvas.Blend(box.x + x, box.y + y, avg, static_cast<float>(hits) / (ss * ss));
    }
  }
  return true;
}

}  // namespace pic
