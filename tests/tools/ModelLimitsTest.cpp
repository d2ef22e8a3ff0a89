// Every generated model reads back through the game's model loader within
// the limits the renderer and the physics world rely on, and every texture
// and render-state script it needs is there and readable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "tests/tools/DatasetSupport.h"

namespace {

// Reads a little-endian number of up to four bytes: 0x80 0x02 gives 0x80 + 0x200 = 640. The cast
// to unsigned char keeps bytes above 127 from spreading their sign into the higher bits, and at()
// throws when the read runs past the end.
uint32_t Word(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(static_cast<unsigned char>(s.at(at + i))) << (8 * i);
  return v;
}

// v & (v - 1) clears the lowest set bit, so it leaves zero just for a power of two: 256 & 255 is
// 0, while 96 & 95 is 64.
bool PowerOfTwo(uint32_t v) { return v >= 8 && v <= 1024 && (v & (v - 1)) == 0; }

float RowLength(const VX_NodeTM& node, int r) { return Length(node.Row(r)); }

// Rigid means three unit rows at right angles that form a right-handed set. Rows 0 and 2 are not
// compared directly: with unit rows, the triple product can reach 1 only when row 2 points along
// the cross product of the other two. A mirrored transform gives -1.
void ExpectRigid(const VX_NodeTM& node, const std::string& what) {
  for (int r = 0; r < 3; ++r) {
    EXPECT_NEAR(RowLength(node, r), 1.0f, 1e-3f) << what << " row " << r;
  }
  EXPECT_NEAR(Dot(node.Row(0), node.Row(1)), 0.0f, 1e-3f) << what;
  EXPECT_NEAR(Dot(node.Row(1), node.Row(2)), 0.0f, 1e-3f) << what;
  EXPECT_NEAR(Dot(Cross(node.Row(0), node.Row(1)), node.Row(2)), 1.0f, 1e-3f) << what << " is mirrored";
}

TEST(DatasetModels, EveryModelReadsBackWithinTheLimits) {
  const std::vector<std::string> files = dataset::FilesUnder("Models", ".vxf");
  ASSERT_GT(files.size(), 60u) << "the data set has not been generated in " << dataset::Path("");
  for (const std::string& rel : files) {
    SCOPED_TRACE(rel);
    // A fresh loader for each file keeps its error list to this model alone.
    dataset::Loader loader;
    Model* model = loader.Load(rel);
    ASSERT_NE(model, nullptr);
    // front() would be undefined on an empty list, but gtest evaluates the streamed message only
    // when the expectation fails.
    EXPECT_TRUE(loader.Errors().empty()) << loader.Errors().front();
    EXPECT_TRUE(model->loaded);
    // A 33rd point or collision object would be silently left out.
    EXPECT_LE(dataset::CountObjects(*model, VXID_ATTACHMENTPT), Model::kMaxTableEntries);
    int collisions = 0;
    // The loop counts on the collision ids being consecutive from mesh to plane, both ends
    // included.
    for (int t = VXID_COLLISION_MESH; t <= VXID_COLLISION_PLANE; ++t) collisions += dataset::CountObjects(*model, t);
    EXPECT_LE(collisions, Model::kMaxTableEntries);
    EXPECT_EQ(dataset::CountObjects(*model, VXID_COLLISION_PLANE), 0) << "planes never collide";
    ASSERT_GE(model->GeoObjectCount(), 1);

    const bool arena = rel.rfind("Models/Arenas/", 0) == 0;
    // Without a material list the count is 0, so the range check on materialRef below stops the
    // test before the list is used.
    const int materials = model->materialList ? model->materialList->Count() : 0;
    for (int i = 0; i < model->GeoObjectCount(); ++i) {
      const VX_GeoObject& geo = *model->GeoObject(i);
      SCOPED_TRACE(geo.name);
      const VX_Mesh& mesh = geo.mesh;
      // These are ASSERTs because the code after them indexes the mesh's arrays and the material
      // list.
      ASSERT_TRUE(mesh.IsConsistent());
      ASSERT_GE(mesh.materialRef, 0);
      ASSERT_LT(mesh.materialRef, materials);
      ExpectRigid(geo.nodeTM, geo.name);
      const VX_Material& material = *model->materialList->Item(mesh.materialRef);
      // With several sub-materials each face picks its own by materialId, which must stay below
      // the count. A material with one or none is treated as a single batch and has to meet the
      // size limits instead.
      if (material.SubMaterialCount() > 1) {
        for (const VxfFace& f : mesh.faces) {
          EXPECT_LT(f.materialId, material.SubMaterialCount());
        }
      } else {
        // Drawn through prepared arrays: the renderer skips larger meshes.
        EXPECT_GE(mesh.builtVertexCount, 1);
        EXPECT_LE(mesh.builtVertexCount, 767);
        EXPECT_LE(mesh.FaceCount(), 511);
      }
      // The reach is the largest single coordinate, not a distance: a vertex at (3, -40, 5) gives
      // 40. The vertices are measured as stored, without the node's transform.
      float reach = 0;
      for (const Vector3& v : mesh.vertices) reach = std::max({reach, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
      EXPECT_LE(reach, arena ? 1000.0f : 100.0f);
      // Each face has its own normal and one for each corner. With unit normals, a dot product
      // above 0.3 keeps a corner's normal within about 72 degrees of the face's.
      for (size_t f = 0; f < mesh.normals.size(); ++f) {
        for (const Vector3& n : mesh.normals[f].vertex) {
          EXPECT_NEAR(Length(n), 1.0f, 1e-3f);
          // Smooth corners lean with their face, never against it.
          EXPECT_GT(Dot(n, mesh.normals[f].face), 0.3f) << "face " << f;
        }
      }
    }
    for (int i = 0; i < model->AttachmentPointCount(); ++i) ExpectRigid(model->AttachmentPoint(i)->nodeTM, "point");
    for (int i = 0; i < model->CollisionObjectCount(); ++i) {
      const VX_CollisionObject& c = *model->CollisionObject(i);
      ExpectRigid(c.nodeTM, c.name);
      // As returns null for the other kinds of shape, so the vertex limit applies to collision
      // meshes alone.
      if (const auto* mesh = c.As<VX_CollisionMesh>()) {
        EXPECT_LE(mesh->mesh.VertexCount(), 64) << c.name;
      }
    }
    for (const std::string& bitmap : dataset::TextureNames(*model)) {
      const std::string path = dataset::MapsFolderOf(rel) + bitmap;
      EXPECT_TRUE(dataset::Exists(path)) << path;
      EXPECT_LE(path.size(), 255u);
    }
  }
}

// Runs a check on every robot, hazard and other model (not the arenas).
void ForEachPartModel(const std::function<void(const Model&)>& check) {
  // The ASSERT below leaves this function, so the walk stops at the first model that can't be
  // loaded.
  for (const char* folder : {"Models/Bots", "Models/Hazards", "Models/Other"}) {
    for (const std::string& rel : dataset::FilesUnder(folder, ".vxf")) {
      SCOPED_TRACE(rel);
      dataset::Loader loader;
      Model* model = loader.Load(rel);
      ASSERT_NE(model, nullptr);
      check(*model);
    }
  }
}

// The signed volume of a mesh from its face normals: positive when the faces
// turn outwards.
TEST(DatasetModels, PartMeshesFaceOutwards) {
  ForEachPartModel([](const Model& model) {
    for (int i = 0; i < model.GeoObjectCount(); ++i) {
      const VX_Mesh& mesh = model.GeoObject(i)->mesh;
      // The mean of the vertices serves as the apex of the pyramids summed below.
      Vector3 centre;
      for (const Vector3& v : mesh.vertices) centre += v;
      centre = centre / static_cast<float>(mesh.vertices.size());
      float signedVolume = 0, absVolume = 0;
      for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const Vector3& a = mesh.vertices[mesh.faces[f].a];
        const Vector3& b = mesh.vertices[mesh.faces[f].b];
        const Vector3& c = mesh.vertices[mesh.faces[f].c];
        const float area = Length(Cross(b - a, c - a)) / 2;
        // Each face spans a pyramid from the centre, with volume height times area over 3; the
        // height is negative when the normal points inwards. For a cube of side 2 each triangle
        // has height 1 and area 2, so it adds 2/3, and the 12 triangles make 8.
        const float v = Dot((a + b + c) / 3 - centre, mesh.normals[f].face) * area / 3;
        signedVolume += v;
        absVolume += std::fabs(v);
      }
      // The limit is relative to the volume without signs, so it works for parts of different
      // sizes. A flat mesh has its centre in its own plane and gives 0 on both sides, which
      // passes; a closed convex mesh turned inside out gives -absVolume and fails.
      EXPECT_GE(signedVolume, -0.02f * absVolume) << model.GeoObject(i)->name;
    }
  });
}

// The corners start inside out, so the first point added sets both of them; no separate flag for
// an empty box is needed.
struct Bounds {
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  void Add(const Vector3& p) {
    lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
};

// The corners of a collision object's shape in the model's space.
Bounds ShapeBounds(const VX_CollisionObject& c) {
  Bounds b;
  // Takes a point from the shape's own space to the model's: the rows of the node's transform are
  // the shape's axes, and the translation is added last.
  const auto place = [&](float x, float y, float z) {
    b.Add(c.nodeTM.Row(0) * x + c.nodeTM.Row(1) * y + c.nodeTM.Row(2) * z + c.nodeTM.Translation());
  };
  if (const auto* box = c.As<VX_CollisionBox>()) {
    // The origin lies in the middle of the box's base, not at its centre. A box of width 4, height
    // 6 and length 2 runs from -2 to 2 in x, 0 to 6 in y and -1 to 1 in z.
    for (float x : {-box->width / 2, box->width / 2}) {
      for (float y : {0.0f, box->height}) {
        for (float z : {-box->length / 2, box->length / 2}) place(x, y, z);
      }
    }
  } else if (const auto* cyl = c.As<VX_CollisionCylinder>()) {
    // Twelve points, 30 degrees apart, stand for each end circle. Between two of them the circle
    // bulges out by at most 1 - cos 15, about 3.4 percent of the radius. The cylinder starts at
    // its base, like the box.
    for (int i = 0; i < 12; ++i) {
      const float a = 6.2831853f * i / 12;
      place(cyl->radius * std::cos(a), 0, cyl->radius * std::sin(a));
      place(cyl->radius * std::cos(a), cyl->height, cyl->radius * std::sin(a));
    }
  } else if (const auto* sphere = c.As<VX_CollisionSphere>()) {
    // When the node's axes lie along the model's, two opposite corners of the cube around the
    // sphere are enough for its bounds.
    for (float s : {-sphere->radius, sphere->radius}) place(s, s, s);
  } else if (const auto* mesh = c.As<VX_CollisionMesh>()) {
    // Mesh vertices are added as stored, just as the drawn geometry's are in the test below.
    for (const Vector3& v : mesh->mesh.vertices) b.Add(v);
  }
  return b;
}

TEST(DatasetModels, CollisionFollowsTheVisibleParts) {
  // What collides is what is drawn: every collision shape lies within the
  // model's geometry (a flame's reach excepted).
  ForEachPartModel([](const Model& model) {
    Bounds drawn;
    for (int i = 0; i < model.GeoObjectCount(); ++i) {
      for (const Vector3& v : model.GeoObject(i)->mesh.vertices) drawn.Add(v);
    }
    for (int i = 0; i < model.CollisionObjectCount(); ++i) {
      const VX_CollisionObject& c = *model.CollisionObject(i);
      if (c.name.find("flame_particle") != std::string::npos) continue;
      const Bounds shape = ShapeBounds(c);
      // The slack is in model units and applies on each side of the drawn bounds.
      const float slack = 1.0f;
      EXPECT_TRUE(shape.lo.x >= drawn.lo.x - slack && shape.lo.y >= drawn.lo.y - slack &&
                  shape.lo.z >= drawn.lo.z - slack && shape.hi.x <= drawn.hi.x + slack &&
                  shape.hi.y <= drawn.hi.y + slack && shape.hi.z <= drawn.hi.z + slack)
          << c.name;
    }
  });
}

TEST(DatasetTextures, TexturesAreReadablePictures) {
  std::vector<std::string> files = dataset::FilesUnder("Models", ".bmp");
  const std::vector<std::string> tgas = dataset::FilesUnder("Models", ".tga");
  files.insert(files.end(), tgas.begin(), tgas.end());
  ASSERT_GT(files.size(), 80u);
  for (const std::string& rel : files) {
    SCOPED_TRACE(rel);
    const std::string bytes = dataset::Read(rel);
    // 54 bytes are the two headers of a plain bitmap. The check also covers the 18 header bytes
    // read from a TGA file.
    ASSERT_GE(bytes.size(), 54u);
    uint32_t width, height;
    if (rel.substr(rel.size() - 4) == ".bmp") {
      ASSERT_EQ(bytes.substr(0, 2), "BM");
      // Both numbers are little-endian at fixed places in the header. Height is read unsigned, so
      // a bitmap stored top row first, whose height is negative, turns into a huge number and
      // fails.
      width = Word(bytes, 18, 4), height = Word(bytes, 22, 4);
      EXPECT_EQ(Word(bytes, 28, 2), 24u);
      // Each row is padded to a multiple of four bytes: 10 pixels take 30 bytes, stored as 32. The
      // exact size leaves no room for a palette or trailing data.
      EXPECT_EQ(bytes.size(), 54u + ((width * 3 + 3) & ~3u) * height);
    } else {
      EXPECT_EQ(bytes[1], 0) << "no colour map";
      EXPECT_EQ(bytes[2], 2) << "uncompressed true colour";
      width = Word(bytes, 12, 2), height = Word(bytes, 14, 2);
      const uint32_t depth = static_cast<unsigned char>(bytes[16]);
      ASSERT_TRUE(depth == 24 || depth == 32);
      EXPECT_EQ(bytes[17] & 0x20, 0) << "rows stored bottom first";
      // Byte 0 is the length of the optional text after the 18-byte header. A 64 x 64 picture of
      // 32 bits without that text has 18 + 16384 = 16402 bytes, with no footer allowed.
      EXPECT_EQ(bytes.size(), 18u + static_cast<unsigned char>(bytes[0]) + width * height * depth / 8);
    }
    // 3D textures are square powers of two; the arena previews are pictures
    // of the menu (208 x 120).
    const bool preview = rel.find("/Maps/") == std::string::npos;
    if (preview) {
      EXPECT_EQ(width, 208u);
      EXPECT_EQ(height, 120u);
    } else {
      EXPECT_TRUE(PowerOfTwo(width) && width == height) << width << " x " << height;
    }
  }
}

// The value words each key of a render-state script accepts.
const std::map<std::string, std::set<std::string>>& ScriptWords() {
  static const std::map<std::string, std::set<std::string>> words = {
      {"SortType", {"OPAQUE", "ALPHA"}},
      {"EnableAlpha", {"TRUE", "FALSE"}},
      {"EnableLight", {"TRUE", "FALSE"}},
      {"ZWrite", {"TRUE", "FALSE"}},
      {"ZTest", {"TRUE", "FALSE"}},
      {"ColorKeyEnable", {"TRUE", "FALSE"}},
      {"CullMode", {"D3DCULL_NONE", "D3DCULL_CW", "D3DCULL_CCW"}},
      {"SrcBlend", {"D3DBLEND_ZERO", "D3DBLEND_ONE", "D3DBLEND_SRCALPHA", "D3DBLEND_INVSRCALPHA"}},
      {"DstBlend", {"D3DBLEND_ZERO", "D3DBLEND_ONE", "D3DBLEND_SRCALPHA", "D3DBLEND_INVSRCALPHA"}},
      {"TSSAddress", {"WRAP", "MIRROR", "CLAMP"}},
  };
  // The map is static, so each call returns the same object. The lookup below depends on that when
  // it compares an iterator from one call with the end() of another.
  return words;
}

TEST(DatasetTextures, RenderStateScriptsUseKnownWords) {
  std::vector<std::string> scripts;
  for (const std::string& rel : dataset::FilesUnder("Models", ".txt")) {
    if (rel.find("/Maps/") != std::string::npos) scripts.push_back(rel);
  }
  ASSERT_FALSE(scripts.empty());
  for (const std::string& rel : scripts) {
    SCOPED_TRACE(rel);
    // The stem keeps its dot, which is why the extensions are added without one.
    const std::string stem = rel.substr(0, rel.size() - 3);
    EXPECT_TRUE(dataset::Exists(stem + "tga") || dataset::Exists(stem + "bmp")) << "a script without its texture";
    const std::string text = dataset::Read(rel);
    // getline splits at the line feed only; a carriage return would stay on the end of the value.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // One pair per line, one blank between key and value.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      // The line is cut at its first blank, so a second or trailing blank becomes part of the
      // value and matches no word. An empty line fails as well.
      const size_t blank = line.find(' ');
      ASSERT_NE(blank, std::string::npos) << line;
      const std::string key = line.substr(0, blank), value = line.substr(blank + 1);
      auto it = ScriptWords().find(key);
      ASSERT_NE(it, ScriptWords().end()) << key;
      EXPECT_TRUE(it->second.count(value)) << key << " " << value;
    }
  }
}

}  // namespace
