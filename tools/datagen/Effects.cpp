// The textures of the match's effects, with their render-state scripts:
// particles (sparks, smoke, radio waves, the eight frames of an explosion,
// flame puffs and licks), the damage marks hits leave on robots, and the
// swoosh of weapon trails. All are square pictures with alpha; everything
// outside a particle's or a mark's shape is transparent, so that quads and
// marks never show their edges.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/datagen/Generator.h"
#include "tools/datagen/TextureKit.h"

namespace {

using tex::Clamp01;
using tex::Fbm;
using tex::Hex;
using tex::Image;
using tex::Mix;
using tex::Rgb;
using tex::Smooth;

const std::string kGameFolder = "Graphics/Main Game/";

// Particles add light (sparks, fire) or cover what is behind them (smoke);
// both are drawn sorted, unlit, from both sides, without writing depth.
std::string ParticleScript(bool additive) {
  return std::string("SortType ALPHA\n"
                     "EnableAlpha TRUE\n"
                     "SrcBlend D3DBLEND_SRCALPHA\n") +
         (additive ? "DstBlend D3DBLEND_ONE\n" : "DstBlend D3DBLEND_INVSRCALPHA\n") +
         "ZWrite FALSE\n"
         "EnableLight FALSE\n"
         "CullMode D3DCULL_NONE\n"
         "TSSAddress CLAMP\n";
}

// Marks are lit with the part they sit on; clamped, so that faces reaching
// past the mark's box show its transparent border, not the mark again.
const char* const kDecalScript =
    "SortType ALPHA\n"
    "EnableAlpha TRUE\n"
    "SrcBlend D3DBLEND_SRCALPHA\n"
    "DstBlend D3DBLEND_INVSRCALPHA\n"
    "ZWrite FALSE\n"
    "CullMode D3DCULL_NONE\n"
    "TSSAddress CLAMP\n";

// Distance from the picture's middle, 1 at the middle of an edge.
float Radius(float u, float v) {
  const float du = u - 0.5f, dv = v - 0.5f;
  return 2.0f * std::sqrt(du * du + dv * dv);
}

void Write(datagen::Context& ctx, const std::string& name, const Image& image, const std::string& script) {
  ctx.WriteFile(name + ".tga", image.Tga(true));
  ctx.WriteFile(name + ".txt", script);
}

Image Spark() {
  Image img(32, 32);
  img.Paint([](float u, float v, int, int) { return Mix(Rgb{1, 1, 0.92f}, Hex(0xFFB030), Smooth(0.1f, 0.7f, Radius(u, v))); });
  img.PaintAlpha([](float u, float v, int, int) {
    const float r = Radius(u, v);
    return std::pow(Clamp01(1 - r), 1.6f);
  });
  return img;
}

// A soft puff with a billowing edge; grey, tinted by the particles' colours.
Image Puff(Rgb colour, uint32_t seed, float density) {
  Image img(64, 64);
  img.Paint([&](float u, float v, int, int) { return colour * (0.8f + 0.3f * Fbm(u, v, 4, 4, seed)); });
  img.PaintAlpha([&](float u, float v, int, int) {
    const float edge = 0.75f + 0.25f * Fbm(u, v, 4, 3, seed + 7);
    return density * Smooth(edge, edge * 0.35f, Radius(u, v)) * (0.7f + 0.3f * Fbm(u, v, 8, 3, seed + 11));
  });
  return img;
}

Image RadioWave() {
  Image img(64, 64);
  img.Paint([](float, float, int, int) { return Rgb{0.75f, 1.0f, 1.0f}; });
  img.PaintAlpha([](float u, float v, int, int) {
    const float r = Radius(u, v);
    const float ring = std::exp(-std::pow((r - 0.72f) / 0.09f, 2.0f)) + 0.6f * std::exp(-std::pow((r - 0.45f) / 0.06f, 2.0f));
    return ring * (r < 0.98f ? 1.0f : 0.0f);
  });
  return img;
}

// Frame k of 8: a fireball that swells, cools from white through orange to
// red and thins into smoke.
Image ExplosionFrame(int k) {
  const float t = k / 7.0f;
  Image img(64, 64);
  const float size = 0.45f + 0.5f * t;
  img.Paint([&](float u, float v, int, int) {
    const float r = Radius(u, v) / size;
    const float heat = Clamp01(1.0f - t * 0.9f - r * 0.5f + 0.25f * Fbm(u, v, 4, 4, 200 + k));
    Rgb c = Mix(Hex(0x401810), Hex(0xFF7A10), Smooth(0.1f, 0.5f, heat));
    return Mix(c, Rgb{1, 0.95f, 0.7f}, Smooth(0.55f, 0.95f, heat));
  });
  img.PaintAlpha([&](float u, float v, int, int) {
    const float r = Radius(u, v) / size;
    const float edge = 0.8f + 0.25f * Fbm(u, v, 4, 3, 300 + k);
    return (1.0f - 0.6f * t) * Smooth(edge, edge * 0.5f, r);
  });
  return img;
}

// A tongue of flame: wide at the bottom, pointed at the top.
Image FlameLick() {
  Image img(64, 64);
  img.Paint([](float u, float v, int, int) { return Rgb{1, 1, 1} * (0.85f + 0.15f * Fbm(u, v, 4, 3, 41)); });
  img.PaintAlpha([](float u, float v, int, int) {
    const float height = 1.0f - v;  // 0 at the bottom
    const float halfWidth = 0.42f * (1.0f - height) * (0.85f + 0.3f * Fbm(u, v, 4, 3, 43));
    const float across = std::fabs(u - 0.5f);
    const float inside = Smooth(halfWidth, halfWidth * 0.4f, across);
    return inside * Smooth(0.0f, 0.12f, height) * Smooth(1.0f, 0.8f, height);
  });
  return img;
}

// The damage marks (32 x 32, a transparent border three pixels wide).
Image Mark(int kind, uint32_t seed) {
  Image img(32, 32);
  img.Paint([&](float u, float v, int, int) {
    const float n = Fbm(u, v, 4, 4, seed);
    switch (kind) {
      case 0: return Mix(Hex(0x2A2A2C), Hex(0x6A6A70), n);                    // batter: a dent
      case 1: return Radius(u, v) < 0.28f ? Hex(0x0A0A0A) : Hex(0x8A8C90) * (0.7f + 0.3f * n);  // pierce
      case 2: return Mix(Hex(0xB8BCC4), Hex(0x50545C), n);                    // slash: bright scratches
      default: return Mix(Hex(0x120C08), Hex(0x3C2414), n);                  // fire: scorch
    }
  });
  img.PaintAlpha([&](float u, float v, int x, int y) {
    if (x < 3 || y < 3 || x >= 29 || y >= 29) return 0.0f;
    const float r = Radius(u, v);
    const float n = Fbm(u, v, 4, 3, seed + 5);
    switch (kind) {
      case 0: return Smooth(0.85f, 0.35f, r + 0.3f * (n - 0.5f)) * 0.85f;
      case 1: return Smooth(0.7f, 0.25f, r + 0.2f * (n - 0.5f));
      case 2: {
        // Three parallel scratches on the diagonal.
        float best = 0;
        for (int s = -1; s <= 1; ++s) {
          const float off = std::fabs((u - v) + 0.18f * s + 0.05f * (seed % 3));
          best = std::max(best, Smooth(0.05f, 0.0f, off) * Smooth(0.9f, 0.6f, r));
        }
        return best;
      }
      default: return Smooth(0.95f, 0.3f, r + 0.35f * (n - 0.5f)) * 0.9f;
    }
  });
  return img;
}

// The weapon trail's ribbon: bright along its middle, fading to both edges
// and toward its older end.
Image Swoosh() {
  Image img(64, 64);
  img.Paint([](float, float, int, int) { return Rgb{1, 1, 1}; });
  img.PaintAlpha([](float u, float v, int, int) {
    const float across = 1.0f - std::fabs(2.0f * v - 1.0f);
    return Smooth(0.0f, 0.6f, across) * (0.35f + 0.65f * u);
  });
  return img;
}

}  // namespace

DATAGEN_GENERATOR(EffectTextures) {
  Write(ctx, kGameFolder + "spark", Spark(), ParticleScript(true));
  Write(ctx, kGameFolder + "smoke0", Puff(Rgb{0.55f, 0.55f, 0.57f}, 17, 0.8f), ParticleScript(false));
  Write(ctx, kGameFolder + "radiowave", RadioWave(), ParticleScript(true));
  for (int k = 0; k < 8; ++k)
    Write(ctx, kGameFolder + "ExplosionB000" + std::to_string(k), ExplosionFrame(k), ParticleScript(true));
  Write(ctx, kGameFolder + "firepuff_white", Puff(Rgb{1, 1, 1}, 29, 1.0f), ParticleScript(true));
  Write(ctx, kGameFolder + "firelick_white", FlameLick(), ParticleScript(true));
  const char* families[3] = {"batter", "pierce", "slash"};
  for (int kind = 0; kind < 3; ++kind)
    for (int n = 1; n <= 2; ++n)
      Write(ctx, kGameFolder + "ch_damage_" + families[kind] + "0" + std::to_string(n),
            Mark(kind, static_cast<uint32_t>(500 + 10 * kind + n)), kDecalScript);
  Write(ctx, kGameFolder + "ch_damage_fire", Mark(3, 540), kDecalScript);
  Write(ctx, "Models/Other/Maps/Swoosh", Swoosh(), ParticleScript(false));
}
