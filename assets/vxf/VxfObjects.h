// The chunk objects of a VXF model file and their in-memory form. Each class
// reads and writes its own chunk, and writes it in text form too (a tag line
// with "{", a line for each field, nested objects a level deeper, "}"); the
// renderer, the robot code and the physics world read the fields directly.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/Vector3.h"

class VxfStream;

// Chunk kinds; also the index into the table of tags (VxfTypeTag).
enum VxfTypeId : int32_t {
  VXID_NULL = 0,
  VXID_SCENE = 1,
  VXID_GEOMOBJECT = 2,
  VXID_SHAPE = 3,
  VXID_CAMERA = 4,
  VXID_LIGHT = 5,
  VXID_HELPER = 6,
  VXID_MATERIAL_LIST = 7,
  VXID_MATERIAL = 8,
  VXID_SHADING_CONSTANT = 9,
  VXID_SHADING_PHONG = 10,
  VXID_SHADING_METAL = 11,
  VXID_SHADING_BLINN = 12,
  VXID_SHADING_OTHER = 13,
  VXID_TEXTURE_LIST = 14,
  VXID_TEXTURE = 15,
  VXID_MESH = 16,
  VXID_NODE_TM = 17,
  VXID_OBJECT_LIST = 18,
  VXID_MODEL_LIST = 19,
  VXID_MESH_LIST = 20,
  VXID_ATTACHMENTPT = 21,
  VXID_ATTACHMENTPTLIST = 22,
  VXID_COLLISION_OBJECT = 23,
  VXID_COLLISION_MESH = 24,
  VXID_COLLISION_BOX = 25,
  VXID_COLLISION_SPHERE = 26,
  VXID_COLLISION_CYLINDER = 27,
  VXID_COLLISION_PLANE = 28,
  VXID_COLLISION_OBJECT_LIST = 29,
  VXID_COUNT = 30,
};

// "*SCENE", "*GEOMOBJECT", ...; null for an id outside the table.
const char* VxfTypeTag(int32_t typeId);

// Material flags and texture channels as stored in the files.
enum : int32_t {
  VXMAT_TWO_SIDED = 1,
  VXMAT_WIRE = 2,
  VXMAT_WIRE_UNITS = 4,
  VXMAT_FACE_MAP = 8,
  VXMAT_SOFTEN = 16,
  VXMAT_FALLOFF_OUT = 32,
};
enum : int32_t { VXTEX_CHANNEL_AMBIENT = 0, VXTEX_CHANNEL_DIFFUSE = 1 };

class VX_Object {
 public:
  explicit VX_Object(int32_t typeId);
  VX_Object(const VX_Object&) = default;
  VX_Object& operator=(const VX_Object&) = default;
  virtual ~VX_Object();

  // The chunk with its header: the type id (for chunks that carry their own),
  // the version, the size word (from version 2) and the payload; in a text
  // stream the tag line, the fields and the closing brace. A failure is
  // reported ("Error Writing ... Data", "BwExport Error") and gives 0.
  virtual int Write(VxfStream& stream);
  // The chunk from the version word on (or from its own type id); 1 on success.
  virtual int Read(VxfStream& stream);
  // The size word as written; also kept in chunkSize.
  virtual int32_t ChunkSize();

  int32_t NameLength() const { return static_cast<int32_t>(name.size()) + 1; }
  template <class T>
  T* As() {
    return typeId == T::kTypeId ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* As() const {
    return typeId == T::kTypeId ? static_cast<const T*>(this) : nullptr;
  }

  std::string name;
  int32_t typeId;
  int32_t version = 2;
  int32_t chunkSize = 0;
  // Where the chunk just read ends by its size word; 0 when unknown (version
  // below 2, or the header itself could not be read).
  uint64_t chunkEnd = 0;

 protected:
  // Chunks that are embedded in another chunk read and write their own type id.
  virtual bool CarriesTypeId() const { return false; }
  virtual bool WritePayload(VxfStream& stream);
  virtual bool ReadPayload(VxfStream& stream);
  // Reported when the chunk cannot be read.
  virtual void ReportReadFailure(VxfStream& stream);
};

// 4 x 3 transform: three rotation rows, then the translation row.
class VX_NodeTM : public VX_Object {
 public:
  static constexpr int32_t kTypeId = VXID_NODE_TM;
  VX_NodeTM();
  VX_NodeTM(const VX_NodeTM&) = default;
  VX_NodeTM& operator=(const VX_NodeTM&) = default;

  Vector3 Row(int r) const { return Vector3(m[r][0], m[r][1], m[r][2]); }
  Vector3 Translation() const { return Row(3); }
  void SetTranslation(float x, float y, float z);

  float m[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

 protected:
  bool CarriesTypeId() const override { return true; }
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

struct VxfFace {
  int32_t a = 0, b = 0, c = 0;
  int32_t materialId = 0;
};
struct VxfIndexTriple {
  int32_t a = 0, b = 0, c = 0;
};
// The face normal, then the vertex normals of corners a, b and c.
struct VxfFaceNormals {
  Vector3 face;
  Vector3 vertex[3];
};
// The vertex of the prepared draw arrays: 36 bytes.
struct VxfVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;  // ARGB
  float u, v;
};
static_assert(sizeof(VxfVertex) == 36);

class VX_Mesh : public VX_Object {
 public:
  static constexpr int32_t kTypeId = VXID_MESH;
  VX_Mesh();

  int32_t VertexCount() const { return static_cast<int32_t>(vertices.size()); }
  int32_t FaceCount() const { return static_cast<int32_t>(faces.size()); }
  int32_t TextureVertexCount() const { return static_cast<int32_t>(textureVertices.size()); }
  int32_t ColorVertexCount() const { return static_cast<int32_t>(colorVertices.size()); }
  // Colour vertices packed as 0xFFRRGGBB, each channel clamped to 0..255.
  static uint32_t PackColor(const Vector3& rgb);
  // Every array sized to its count and every index inside its array: what the
  // reader guarantees and what the users of a mesh may rely on.
  bool IsConsistent() const;
  // For meshes made in code (file space, faces counter-clockwise seen from
  // outside): one normal per face from (b - a) x (c - a), used for the face
  // and its three corners.
  void SetFlatNormals();

  int32_t timeValue = 0;
  int32_t materialRef = -1;  // index into the model's material list, -1 none
  std::vector<Vector3> vertices;
  std::vector<VxfFace> faces;
  std::vector<Vector3> textureVertices;  // u, v, w
  std::vector<VxfIndexTriple> textureFaces;  // one per face when there are texture vertices
  std::vector<Vector3> colorVertices;  // r, g, b in 0..1
  std::vector<VxfIndexTriple> colorFaces;  // one per face when there are colour vertices
  std::vector<uint32_t> packedColors;  // one per colour vertex, filled by the reader
  std::vector<VxfFaceNormals> normals;  // one per face

  // Prepared by the model: deduplicated vertices and three 16-bit indices per
  // face (corners in the order a, c, b).
  int32_t builtVertexCount = 0;
  std::vector<VxfVertex> builtVertices;
  std::vector<uint16_t> builtIndices;

 protected:
  bool CarriesTypeId() const override { return true; }
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

// The lists own their items, in file order; an item is looked up by position
// (null outside 0 .. count - 1).
template <class T>
class VX_List : public VX_Object {
 public:
  explicit VX_List(int32_t typeId_) : VX_Object(typeId_) {}
  VX_List(const VX_List&) = delete;
  VX_List& operator=(const VX_List&) = delete;

  int Count() const { return static_cast<int>(items.size()); }
  T* Item(int i) const { return i >= 0 && i < Count() ? items[static_cast<size_t>(i)].get() : nullptr; }
  T* Add(std::unique_ptr<T> item) {
    items.push_back(std::move(item));
    return items.back().get();
  }

  std::vector<std::unique_ptr<T>> items;
};

class VX_Texture;
class VX_Material;

class VX_TextureList : public VX_List<VX_Texture> {
 public:
  static constexpr int32_t kTypeId = VXID_TEXTURE_LIST;
  VX_TextureList();
  ~VX_TextureList() override;

 protected:
  bool CarriesTypeId() const override { return true; }
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

class VX_Texture : public VX_Object {
 public:
  static constexpr int32_t kTypeId = VXID_TEXTURE;
  VX_Texture();

  std::string className;
  std::string bitmapFile;
  float amount = 1.0f;
  int32_t channel = VXTEX_CHANNEL_DIFFUSE;
  int32_t mapping = 0;  // 0 explicit, 1 spherical, 2 cylindrical, 3 shrink-wrap, 4 screen
  float uOffset = 0, vOffset = 0, uTiling = 1, vTiling = 1;
  float angle = 0, blur = 1, blurOffset = 0;
  float noiseAmount = 1, noiseSize = 1;
  int32_t noiseLevel = 1;
  float noisePhase = 0;
  int32_t invert = 0;
  int32_t filter = 0;  // 0 "Pyramidal", 1 "SAT"
  VX_TextureList nestedMaps;
  // The renderer's texture index once it has loaded the bitmap; -1 until then.
  int32_t textureIndex = -1;

 protected:
  bool CarriesTypeId() const override { return true; }
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

class VX_MaterialList : public VX_List<VX_Material> {
 public:
  static constexpr int32_t kTypeId = VXID_MATERIAL_LIST;
  VX_MaterialList();
  ~VX_MaterialList() override;

  // Appends a material made in code; its reference number becomes its position.
  VX_Material* Add(std::unique_ptr<VX_Material> material);

 protected:
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

class VX_Material : public VX_Object {
 public:
  static constexpr int32_t kTypeId = VXID_MATERIAL;
  VX_Material();

  VX_Texture* Texture(int i) const { return textures.Item(i); }
  VX_Material* SubMaterial(int i) const { return subMaterials.Item(i); }
  int TextureCount() const { return textures.Count(); }
  int SubMaterialCount() const { return subMaterials.Count(); }

  int32_t referenceNumber = 0;
  std::string className;
  int32_t ambient = 0, diffuse = 0, specular = 0;  // packed colours
  float shine = 0, shineStrength = 0, transparency = 0, wireSize = 1;
  int32_t shading = VXID_SHADING_BLINN;
  float transparencyFalloff = 0, selfIllumination = 0;
  int32_t flags = 0;
  int32_t transparencyKind = 1;  // 1 filter, 2 subtractive, 3 additive
  VX_TextureList textures;
  VX_MaterialList subMaterials;  // its type id is the word stored before it

 protected:
  bool CarriesTypeId() const override { return true; }
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

class VX_Scene : public VX_Object {
 public:
  static constexpr int32_t kTypeId = VXID_SCENE;
  VX_Scene();

  std::string fileName;
  int32_t firstFrame = 0, lastFrame = 100, frameSpeed = 30, ticksPerFrame = 160;
  int32_t backgroundColor = 0, ambientColor = 0;

 protected:
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

class VX_GeoObject : public VX_Object {
 public:
  static constexpr int32_t kTypeId = VXID_GEOMOBJECT;
  VX_GeoObject();

  VX_NodeTM nodeTM;
  VX_Mesh mesh;

 protected:
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

class VX_AttachmentPt : public VX_Object {
 public:
  static constexpr int32_t kTypeId = VXID_ATTACHMENTPT;
  static constexpr int kMaxLinks = 5;
  VX_AttachmentPt();

  bool HasTypeBits(uint32_t mask) const { return (typeBits & mask) != 0; }

  VX_NodeTM nodeTM;
  // Stores text as the user data with its terminating zero; lines should end
  // in CR LF, which is what ends a list of words.
  void SetUserText(std::string_view text);

  // The user-data bytes as stored (lines of key=words, each ended by CR LF).
  std::string userData;
  uint32_t typeBits = 0;
  int32_t linkCount = 0;
  int32_t links[2][kMaxLinks] = {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}};

 protected:
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

// The base of the collision shapes: a name and a placement.
class VX_CollisionObject : public VX_Object {
 public:
  static bool IsCollisionType(int32_t typeId) {
    return typeId >= VXID_COLLISION_MESH && typeId <= VXID_COLLISION_PLANE;
  }

  VX_NodeTM nodeTM;

 protected:
  explicit VX_CollisionObject(int32_t typeId);
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  virtual bool WriteShape(VxfStream& stream) = 0;
  virtual bool ReadShape(VxfStream& stream) = 0;
  virtual const char* ShapeFailureText() const = 0;
  void ReportReadFailure(VxfStream& stream) override;

 private:
  bool baseFailed_ = false;
};

class VX_CollisionMesh : public VX_CollisionObject {
 public:
  static constexpr int32_t kTypeId = VXID_COLLISION_MESH;
  VX_CollisionMesh();
  VX_Mesh mesh;

 protected:
  bool WriteShape(VxfStream& stream) override;
  bool ReadShape(VxfStream& stream) override;
  const char* ShapeFailureText() const override { return "Error Reading CollisionMesh Data"; }
};

class VX_CollisionBox : public VX_CollisionObject {
 public:
  static constexpr int32_t kTypeId = VXID_COLLISION_BOX;
  VX_CollisionBox();
  float length = 0, width = 0, height = 0;

 protected:
  bool WriteShape(VxfStream& stream) override;
  bool ReadShape(VxfStream& stream) override;
  const char* ShapeFailureText() const override { return "Error Reading CollisionBox Data"; }
};

class VX_CollisionSphere : public VX_CollisionObject {
 public:
  static constexpr int32_t kTypeId = VXID_COLLISION_SPHERE;
  VX_CollisionSphere();
  float radius = 0;

 protected:
  bool WriteShape(VxfStream& stream) override;
  bool ReadShape(VxfStream& stream) override;
  const char* ShapeFailureText() const override { return "Error Reading CollisionSphere Data"; }
};

class VX_CollisionCylinder : public VX_CollisionObject {
 public:
  static constexpr int32_t kTypeId = VXID_COLLISION_CYLINDER;
  VX_CollisionCylinder();
  float radius = 0, height = 0;

 protected:
  bool WriteShape(VxfStream& stream) override;
  bool ReadShape(VxfStream& stream) override;
  const char* ShapeFailureText() const override { return "Error Reading CollisionCylinder Data"; }
};

class VX_CollisionPlane : public VX_CollisionObject {
 public:
  static constexpr int32_t kTypeId = VXID_COLLISION_PLANE;
  VX_CollisionPlane();
  float length = 0, width = 0;

 protected:
  bool WriteShape(VxfStream& stream) override;
  bool ReadShape(VxfStream& stream) override;
  const char* ShapeFailureText() const override { return "Error Reading CollisionPlane Data"; }
};

class VX_Light : public VX_Object {
 public:
  static constexpr int32_t kTypeId = VXID_LIGHT;
  enum : int32_t { kOmni = 0, kTarget = 1, kDirectional = 2, kFree = 4 };
  VX_Light();

  VX_NodeTM nodeTM;
  int32_t hasTarget = 0;
  VX_NodeTM target;  // read only when hasTarget is not 0
  int32_t kind = kOmni;
  int32_t shadows = 0;  // 0 off, 1 mapped, 2 ray-traced
  int32_t useLight = 1;
  int32_t spotShape = 0;  // never stored
  int32_t color = 0;  // packed, red in the lowest byte
  float intensity = 1, aspect = 1, hotspot = 0, falloff = 0;
  float attenuationStart = 0, attenuationEnd = 0, targetDistance = 0;

 protected:
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

class VX_Camera : public VX_Object {
 public:
  static constexpr int32_t kTypeId = VXID_CAMERA;
  VX_Camera();

  VX_NodeTM nodeTM;
  int32_t kind = 0;  // not 0: a target camera
  VX_NodeTM target;  // read only when kind is not 0
  int32_t unknownWord = 0;
  float hither = 0, yon = 0, nearRange = 0, farRange = 0, fieldOfView = 0, targetDistance = 0;

 protected:
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};

class VX_ObjectList : public VX_List<VX_Object> {
 public:
  static constexpr int32_t kTypeId = VXID_OBJECT_LIST;
  VX_ObjectList();
  ~VX_ObjectList() override;

  using VX_List<VX_Object>::Add;
  template <class T>
  T* Add(std::unique_ptr<T> object) {
    return static_cast<T*>(Add(std::unique_ptr<VX_Object>(std::move(object))));
  }
  // A new, empty object of a kind the lists hold (2, 4, 5, 21, 24-28), or null.
  static std::unique_ptr<VX_Object> Create(int32_t typeId);

 protected:
  bool WritePayload(VxfStream& stream) override;
  bool ReadPayload(VxfStream& stream) override;
  void ReportReadFailure(VxfStream& stream) override;
};
