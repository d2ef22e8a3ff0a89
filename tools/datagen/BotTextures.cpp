// The textures of the robot models (Models\Bots\Maps): the chassis paints,
// the armour skins the Bot Lab puts on a chassis, and the shared surfaces of
// the part models.
#include <cmath>

#include "tools/datagen/BotModels.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/TextureKit.h"

namespace {

using namespace tex;

// The paint colours the chassis's base texture and also enters its steel, aluminium and plastic
// skins.
struct ChassisPaint {
  const char* stem;  // first nine characters of the chassis model file
  uint32_t paint;
};
// Seeds are handed out in table order, so a row inserted in the middle changes the random wear of
// all chassis after it.
const ChassisPaint kChassisPaints[] = {
    {"ch_type01", 0xE07A1F}, {"ch_type02", 0xC0282A}, {"ch_type03", 0x1E9A9A},
    {"ch_type04", 0xE0B81E}, {"ch_type05", 0x4AA83A}, {"ch_type06", 0x7A3AB0},
};

void Put(datagen::Context& ctx, const std::string& name, const std::string& bytes) {
  ctx.WriteFile(std::string(bots::kMaps) + name, bytes);
}

// Pulls each pixel towards the tint by the given amount. The tint is first scaled by the pixel's
// own brightness, which keeps the light and dark pattern: a mean of 0.5 gives the tint times 0.8.
// The image is taken by value, so the caller's copy stays as it was.
Image Tinted(Image img, Rgb tint, float amount) {
  for (Rgb& c : img.rgb) {
    const float l = (c.r + c.g + c.b) / 3;
    c = Mix(c, tint * (l * 1.6f), amount);
  }
  return img;
}

// One armour skin of one chassis.
Image ArmourSkin(const std::string& word, Rgb paint, uint32_t seed) {
  // Any word other than the three metals below ends up as plastic, without an error.
  if (word == "steel1") return Tinted(HeavyPlates(128, Hex(0x70757B), 2, seed), paint, 0.08f);
  if (word == "aluminum1") return Tinted(DiamondPlate(128, Hex(0xC9CED3), seed), paint, 0.06f);
  if (word == "titanium1") {
    Image img = HeavyPlates(128, Hex(0x7E889C), 4, seed);
    // Heat tint towards the plate edges.
    img.Shade([&](float u, float v) { return 0.95f + 0.1f * Fbm(u, v, 4, 3, seed + 1); });
    // Titanium is tinted with a fixed blue instead of the chassis paint, so its tone is alike on
    // every chassis.
    return Tinted(img, Hex(0x6A7AB8), 0.12f);
  }
  // Plastic: bright, clean, almost unworn.
  return PaintedPanels(128, Mix(paint, Hex(0xFFFFFF), 0.15f), 2, 0.0f, seed);
}

Image HubCap(Rgb tone, int bolts, uint32_t seed) {
  Image img = BareMetal(64, tone, 0.4f, seed);
  // The function returns a brightness factor for each point. Later tests overwrite earlier ones,
  // so the bolts win over the rim, groove and boss.
  img.Shade([&](float u, float v) {
    const float du = u - 0.5f, dv = v - 0.5f, r = std::sqrt(du * du + dv * dv);
    float s = 1.0f;
    if (r > 0.46f) s = 0.55f;                   // the rim edge
    if (std::fabs(r - 0.3f) < 0.02f) s = 0.7f;  // a groove
    if (r < 0.1f) s = 1.25f;                    // the centre boss
    for (int b = 0; b < bolts; ++b) {
      // The bolts are spread evenly on a circle of radius 0.2; five of them stand 72 degrees
      // apart.
      const float a = 2 * 3.14159265f * b / bolts;
      const float bu = 0.5f + 0.2f * std::cos(a) - u, bv = 0.5f + 0.2f * std::sin(a) - v;
      // 0.0016 is the square of the bolt radius 0.04. The half towards smaller u and v is darkened
      // and the other half brightened, which makes the head look raised.
      if (bu * bu + bv * bv < 0.0016f) s = bu + bv > 0 ? 0.7f : 1.35f;
    }
    return s;
  });
  return img;
}

// A lightning bolt around (cu, cv). The last three corners mirror the first three through the
// centre, so keep them in step. At s = 0.7 it is 0.42 high and 0.21 wide.
std::vector<std::pair<float, float>> Bolt(float cu, float cv, float s) {
  return {{cu + 0.05f * s, cv - 0.3f * s}, {cu - 0.15f * s, cv + 0.05f * s}, {cu + 0.0f * s, cv + 0.05f * s},
          {cu - 0.05f * s, cv + 0.3f * s}, {cu + 0.15f * s, cv - 0.05f * s}, {cu + 0.0f * s, cv - 0.05f * s}};
}

// Outer and inner corners alternate, starting at the smallest v. Five points give ten corners, 36
// degrees apart, with the inner ones at 0.42 of the radius.
std::vector<std::pair<float, float>> Star(float cu, float cv, float r, int points) {
  std::vector<std::pair<float, float>> out;
  for (int i = 0; i < points * 2; ++i) {
    const float a = -3.14159265f / 2 + 3.14159265f * i / points;
    const float rr = i % 2 == 0 ? r : r * 0.42f;
    out.emplace_back(cu + rr * std::cos(a), cv + rr * std::sin(a));
  }
  return out;
}

}  // namespace

DATAGEN_GENERATOR(BotTextures) {
  // Chassis paints and the 24 armour skins. The armour parts name their skin
  // with ".bmp" for most chassis and ".tga" for the ultralight one, and the
  // Bot Lab composes the same name with the other extension; both exist.
  uint32_t seed = 100;
  // Each chassis uses five seeds, one for its base paint and four for its skins: the first takes
  // 100 to 104, the second 105 to 109. The shared textures further down have fixed seeds of their
  // own, so changes to this table don't alter them.
  for (const ChassisPaint& c : kChassisPaints) {
    const Rgb paint = Hex(c.paint);
    Put(ctx, std::string(c.stem) + "_base.bmp", PaintedPanels(128, paint, 2, 0.35f, seed++).Bmp());
    for (const char* word : {"steel1", "aluminum1", "titanium1", "plastic1"}) {
      // The skin is made once and encoded twice, so both files show the same picture.
      const Image skin = ArmourSkin(word, paint, seed++);
      const std::string stem = std::string(c.stem) + "_color_" + word;
      Put(ctx, stem + ".bmp", skin.Bmp());
      Put(ctx, stem + ".tga", skin.Tga(false));
    }
  }

  Put(ctx, bots::kDarkMetal, BareMetal(64, Hex(0x4A4E54), 0.8f, 11).Bmp());
  Put(ctx, bots::kChrome, BareMetal(64, Hex(0xD5DADF), 1.0f, 12).Bmp());
  Put(ctx, bots::kHazard, HazardStripes(64, Hex(0xE8C020), Hex(0x202020), 4, 13).Bmp());
  Put(ctx, bots::kBlade, BareMetal(64, Hex(0xBCC2C8), 1.0f, 14).Bmp());
  Put(ctx, bots::kTyre, TyreTread(64, 15).Bmp());
  Put(ctx, bots::kTread, TreadLinks(64, 16).Bmp());
  Put(ctx, bots::kHub, HubCap(Hex(0xA8AEB4), 5, 17).Bmp());
  Put(ctx, bots::kRedPaint, PaintedPanels(64, Hex(0xB02820), 1, 0.2f, 18).Bmp());

  {
    // Later fills cover earlier ones in these blocks, so the order runs from the ground colour to
    // the topmost mark.
    Image img = PaintedPanels(64, Hex(0x2456B8), 1, 0.1f, 19);
    img.FillPolygon({{0, 0.3f}, {1, 0.3f}, {1, 0.7f}, {0, 0.7f}}, Hex(0xF0C818));
    img.FillPolygon(Bolt(0.5f, 0.5f, 0.7f), Hex(0x202020));
    Put(ctx, bots::kBattery, img.Bmp());
  }
  {
    Image img = PaintedPanels(64, Hex(0x1C1C20), 1, 0.05f, 20);
    img.FillPolygon({{0, 0.25f}, {1, 0.25f}, {1, 0.75f}, {0, 0.75f}}, Hex(0xD8A828));
    // The two bolts are centred 0.36 apart and each is 0.21 wide, so a gap remains between them.
    img.FillPolygon(Bolt(0.32f, 0.5f, 0.7f), Hex(0x101010));
    img.FillPolygon(Bolt(0.68f, 0.5f, 0.7f), Hex(0x101010));
    Put(ctx, bots::kBatteryDlx, img.Bmp());
  }
  {
    Image img = PaintedPanels(64, Hex(0xC02420), 1, 0.15f, 21);
    img.FillPolygon({{0, 0.4f}, {1, 0.4f}, {1, 0.6f}, {0, 0.6f}}, Hex(0xF0F0F0));
    img.FillDisc(0.5f, 0.5f, 0.12f, Hex(0x202020));
    // The smaller light disc leaves a dark ring 0.02 wide of the disc beneath it.
    img.FillDisc(0.5f, 0.5f, 0.1f, Hex(0xF8F8F0));
    Put(ctx, bots::kAirTank, img.Bmp());
  }
  {
    Image img(64, 64);
    img.Paint([](float u, float v, int, int) {
      const float du = u - 0.5f, dv = v - 0.5f, r = std::sqrt(du * du + dv * dv);
      if (r > 0.45f) return Hex(0x303438);
      // The glow falls from 1 at the centre to 0.19 at the lens edge, r = 0.45.
      const float glow = 1.0f - r * 1.8f;
      Rgb c = Mix(Hex(0x7090C0), Hex(0xFFFFF0), Clamp01(glow));
      if (std::fabs(r - 0.32f) < 0.015f) c = c * 0.75f;
      // A white square of side 0.08, off centre towards smaller u and v, serves as the glint. It
      // is tested last so that it lies over the groove.
      if (du + 0.12f > 0 && du + 0.12f < 0.08f && dv + 0.14f > 0 && dv + 0.14f < 0.08f) c = Hex(0xFFFFFF);
      return c;
    });
    Put(ctx, bots::kLens, img.Bmp());
  }
  {
    Image img(64, 64);
    img.Paint([](float u, float v, int, int) {
      const float du = u - 0.5f, dv = v - 0.5f, r = std::sqrt(du * du + dv * dv);
      if (r > 0.47f) return Hex(0x2A2A2A);
      if (r < 0.12f) return Hex(0x505458) * (1.2f - r * 3);
      // The cosine repeats about every 0.105 of radius, giving a little over three rings between
      // the dome at 0.12 and the frame at 0.47.
      const float ring = 0.5f + 0.5f * std::cos(r * 60);
      return Hex(0x26282C) * (0.8f + 0.35f * ring);
    });
    Put(ctx, bots::kSpeaker, img.Bmp());
  }
  {
    Image img(64, 64);
    img.Paint([](float u, float v, int x, int y) {
      Rgb c = Hex(0x1E4A2A) * (0.85f + 0.3f * Noise(u, v, 16, 22));
      // The image is divided into cells of 16 pixels. The hash takes the cell's number, not the
      // pixel's, so a cell shows both its vertical and its horizontal trace or neither.
      if ((x % 16 == 3 || y % 16 == 9) && Hash01(x / 16, y / 16, 23) > 0.4f) c = Hex(0xB89040);  // traces
      return c;
    });
    for (int i = 0; i < 6; ++i) {
      // Six lamps run from u = 0.15 to 0.85, and the three colours repeat after the third.
      const uint32_t led[] = {0xFF3020, 0x30FF40, 0xFFD020};
      img.FillDisc(0.15f + 0.14f * i, 0.2f, 0.04f, Hex(led[i % 3]));
    }
    img.FillPolygon({{0.2f, 0.45f}, {0.8f, 0.45f}, {0.8f, 0.85f}, {0.2f, 0.85f}}, Hex(0x101010));
    Put(ctx, bots::kPanel, img.Bmp());
  }
  {
    Image img(64, 64);
    img.Paint([](float u, float v, int, int) {
      Rgb c = Hex(0xE8E0C8) * (0.82f + 0.22f * Fbm(u, v, 4, 4, 24));
      // The noise is near 0.5 only along thin winding lines. Darkening those pixels draws cracks,
      // and a larger limit than 0.012 would widen them.
      const float ridge = std::fabs(Fbm(u, v, 4, 3, 25) - 0.5f);
      if (ridge < 0.012f) c = c * 0.55f;
      return c;
    });
    Put(ctx, bots::kBone, img.Bmp());
  }
  {
    Image img(64, 64);
    img.Paint([](float u, float v, int, int) { return Hex(0xD01818) * (0.85f + 0.2f * Noise(u, v, 8, 26)); });
    img.FillPolygon({{0, 0}, {1, 0}, {1, 0.12f}, {0, 0.12f}}, Hex(0xF8F8F8));
    img.FillPolygon({{0, 0.88f}, {1, 0.88f}, {1, 1}, {0, 1}}, Hex(0xF8F8F8));
    img.FillPolygon(Star(0.5f, 0.5f, 0.3f, 5), Hex(0xF8D020));
    Put(ctx, bots::kFlag, img.Bmp());
    ctx.WriteFile(std::string(bots::kMaps) + "ac_flag.txt", TwoSidedScript());
  }
  {
    Image img = PaintedPanels(64, Hex(0x1A2A5A), 1, 0.05f, 27);
    img.FillDisc(0.5f, 0.5f, 0.34f, Hex(0xC8A030));
    // Filling the middle with the ground colour turns the gold disc into a ring.
    img.FillDisc(0.5f, 0.5f, 0.22f, Hex(0x1A2A5A));
    for (int t = 0; t < 8; ++t) {
      const float a = 2 * 3.14159265f * t / 8;
      const float cu = 0.5f + 0.36f * std::cos(a), cv = 0.5f + 0.36f * std::sin(a);
      // The eight teeth reach from radius 0.29 to 0.43, so they overlap the ring, which ends at
      // 0.34, and join it into a gear.
      img.FillDisc(cu, cv, 0.07f, Hex(0xC8A030));
    }
    img.FillPolygon(Bolt(0.5f, 0.5f, 0.55f), Hex(0xF0D060));
    Put(ctx, bots::kLogo, img.Bmp());
  }
  {
    Image img(64, 64);
    img.Paint([](float, float, int, int) { return Hex(0x000000); });
    img.PaintAlpha([](float u, float v, int, int) {
      // A soft blot: dark in the middle, fading out over the outer third.
      const float du = std::fabs(u - 0.5f) * 2, dv = std::fabs(v - 0.5f) * 2;
      // The fourth powers give a square with rounded corners instead of a circle. At the middle of
      // an edge d is 1 and in a corner about 1.19, so the opacity has dropped from 0.6 to zero by
      // the image border.
      const float d = std::pow(std::pow(du, 4.0f) + std::pow(dv, 4.0f), 0.25f);
      return 0.6f * (1.0f - Smooth(0.55f, 1.0f, d));
    });
    // The true keeps the alpha painted above in the file; the armour skins pass false.
    Put(ctx, bots::kShadow, img.Tga(true));
    ctx.WriteFile(std::string(bots::kMaps) + "ch_shadow.txt", AlphaScript());
  }
  {
    // The renderer's collision-display texture.
    Image img(32, 32);
    img.Paint([](float u, float v, int, int) {
      // Four cells each way make squares of 8 pixels, and an even sum of column and row picks the
      // bright green.
      const bool on = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) % 2 == 0;
      return on ? Hex(0x40FF40) : Hex(0x104010);
    });
    Put(ctx, "Collision.bmp", img.Bmp());
  }
}
