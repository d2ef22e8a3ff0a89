// One VXF file in memory: its chunk objects, the tables the game looks things
// up in, converted to the game's Y-up space, with draw arrays for its meshes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/Matrix4.h"
#include "assets/vxf/VxfObjects.h"
#include "assets/vxf/VxfStream.h"

// Bits of an attachment point's type field, from the words of its "type" key.
// Bits 1-8 say which components may be mounted there; the bits from 128 up
// are the hazard kinds.
enum AttachmentTypeBits : uint32_t {
  ATTACH_N = 1,
  ATTACH_W = 2,
  ATTACH_T = 4,
  ATTACH_S = 8,
  HAZARD_OIL_SLICK = 128,        // "OS"
  HAZARD_WATER_PUDDLE = 256,     // "WS"
  HAZARD_FLOOR_SPIKES = 512,     // "SP"
  HAZARD_SAW_BLADES = 1024,      // "SB"
  HAZARD_HARPOON = 2048,         // "HP"
  HAZARD_MOUNTED_HAMMER = 4096,  // "WH"
  HAZARD_NO_MODEL = 8192,        // "WA"
  HAZARD_FLAMETHROWER = 16384,   // "WF"
};
inline constexpr uint32_t kHazardTypeMask = 0x7F80;

// A hazard code ("OS", "WS", "SP", "SB", "HP", "WH", "WA", "WF"; exact case) as
// its bit; -1 for null or any other text.
int HazardTypeFromCode(const char* code);
// A word of the "type" key as its bit, 0 for a word not in the table.
uint32_t AttachmentTypeBitFromWord(std::string_view word);

// The name a model is shared under: the path with its file name cut at the
// file name's first "." (leading dots of the file name skipped). Folders keep
// their dots, so "a.v1/x.vxf" and "a.v1/y.vxf" stay two models while
// "x.lod.vxf" and "x.vxf" in one folder are one.
std::string ModelKeyFromPath(std::string_view path);

// The tokenizer of the attachment points' user data: copies characters of
// text from cursor into token until delimiter (consumed), stop (not consumed)
// or the end of the text, never copying CR or LF and keeping at most 255.
// False at the end of the text, and when the cursor stands on stop (which is
// then consumed), without a token.
bool NextUserDataToken(std::string_view text, size_t& cursor, char delimiter, char stop, std::string& token);

class Model : public VX_Object {
 public:
  static constexpr int kMaxTableEntries = 32;
  // Draw arrays use 16-bit indices.
  static constexpr int kMaxBuiltVertices = 65536;

  // An empty model shared under ModelKeyFromPath(name).
  explicit Model(const char* name);
  ~Model() override;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // The chunks; on the first successful read the tables are built and the
  // model converted to Y-up. 0 when the chunks failed (what was read stays).
  int Read(VxfStream& stream) override;
  virtual int ReadChunks(VxfStream& stream);
  virtual int PostLoad();
  virtual int ConvertToYUp();
  virtual void BuildVertexArrays();

  // Writes the model as a file: the binary header, then the scene, the
  // material list and the object list, each when present. A text stream
  // gets the text form of the same objects (no header).
  int WriteFile(VxfStream& stream, const VxfHeader& header = VxfHeader());
  // The same into memory; empty when something could not be written.
  std::string WriteBytes(const VxfHeader& header = VxfHeader());

  VX_Light* LightObject(int i) const;
  VX_Camera* CameraObject(int i) const;
  // The identity with rows 0-3, columns 0-2 taken from the point's node
  // transform; the identity for an index out of range.
  Matrix4 AttachmentPointMatrix(int i) const;
  // The same of the i-th camera's node transform (where it stands and how it
  // is turned); the identity without that camera.
  Matrix4 CameraMatrix(int i) const;
  bool AttachmentPointHasType(int i, uint32_t mask) const;
  // The link count (0 out of range); when above 0 the two arrays of five link
  // indices are copied out (-1 where unset).
  int AttachmentPointLinks(int i, int32_t first[VX_AttachmentPt::kMaxLinks],
                           int32_t second[VX_AttachmentPt::kMaxLinks]) const;
  std::string AttachmentPointName(int i) const;
  int FindAttachmentPoint(std::string_view name) const;
  // The n-th attachment point whose upper-cased name contains "HAZARDPOINT".
  VX_AttachmentPt* HazardPoint(int n) const;
  static int HazardKindCount(const VX_AttachmentPt* point);
  // One of hazard point n's hazard bits at random (GameRand); -1 without.
  int PickHazardType(int n) const;

  // Y-up of a point of the files: (x, y, z) becomes (x, z, y).
  static Vector3 ToYUp(const Vector3& p) { return Vector3(p.x, p.z, p.y); }
  // Y-up of a node transform: the translation as a point, the rotation
  // through its Euler angles.
  static void ConvertNodeToYUp(VX_NodeTM& node);

  int AttachmentPointCount() const { return attachmentPointCount; }
  int CollisionObjectCount() const { return collisionObjectCount; }
  int GeoObjectCount() const { return static_cast<int>(geoObjects.size()); }
  int LightCount() const { return lightCount; }
  int CameraCount() const { return cameraCount; }
  VX_AttachmentPt* AttachmentPoint(int i) const { return i >= 0 && i < attachmentPointCount ? attachmentPoints[i] : nullptr; }
  VX_CollisionObject* CollisionObject(int i) const {
    return i >= 0 && i < collisionObjectCount ? collisionObjects[i] : nullptr;
  }
  VX_GeoObject* GeoObject(int i) const { return i >= 0 && i < GeoObjectCount() ? geoObjects[i] : nullptr; }

  VX_Mesh* firstMesh = nullptr;
  std::unique_ptr<VX_ObjectList> objectList;
  Matrix4 transform = Matrix4::Identity();
  std::unique_ptr<VX_MaterialList> materialList;
  bool converted = false;
  std::unique_ptr<VX_Scene> scene;
  bool loaded = false;
  int32_t referenceCount = 0;
  std::string key;

  int32_t attachmentPointCount = 0;
  VX_AttachmentPt* attachmentPoints[kMaxTableEntries] = {};
  int32_t sizeValue = 0;
  int32_t collisionObjectCount = 0;
  VX_CollisionObject* collisionObjects[kMaxTableEntries] = {};
  std::vector<VX_GeoObject*> geoObjects;
  int32_t lightCount = 0;
  VX_Light* lights[kMaxTableEntries] = {};
  int32_t cameraCount = 0;
  VX_Camera* cameras[kMaxTableEntries] = {};

 private:
  void ParseUserData(VX_AttachmentPt& point);
  void ParseSetLine(std::string_view text, size_t& cursor);
  // Index of the point named "att-point" + word, -1 when none.
  int LinkedPoint(std::string_view word) const;
  void CheckMaterialReferences();
};
