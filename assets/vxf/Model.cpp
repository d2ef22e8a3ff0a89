/*
 * Reads a VXF model, sorts its objects into lookup tables and prepares its meshes for drawing.
 * Read runs ReadChunks, then on the first success PostLoad and ConvertToYUp; BuildVertexArrays is
 * a separate call that belongs after them, because it walks the mesh table and copies the
 * converted positions. The tables hold plain pointers to objects owned by objectList, so they are
 * valid only as long as that list is. Links between attachment points are kept as indices into the
 * point table.
 */
#include "assets/vxf/Model.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/math/Random.h"
#include "platform/LittleEndian.h"

namespace {

struct CodeBit {
  const char* word;
  uint32_t bit;
};

// Mounting words and hazard words share one table, so a "type" line may mix them: "N W OS" gives 1
// + 2 + 128 = 131.
const CodeBit kAttachmentWords[] = {
    {"N", ATTACH_N},
    {"W", ATTACH_W},
    {"T", ATTACH_T},
    {"S", ATTACH_S},
    {"OS", HAZARD_OIL_SLICK},
    {"WS", HAZARD_WATER_PUDDLE},
    {"SP", HAZARD_FLOOR_SPIKES},
    {"SB", HAZARD_SAW_BLADES},
    {"HP", HAZARD_HARPOON},
    {"WH", HAZARD_MOUNTED_HAMMER},
    {"WA", HAZARD_NO_MODEL},
    {"WF", HAZARD_FLAMETHROWER},
};

// The prefix takes 9 of these characters, which leaves 70 for the word.
constexpr size_t kMaxLinkName = 79;
constexpr const char* kLinkPrefix = "att-point";

// A decimal integer as the C library's atoi reads one, held at the int32
// limits instead of overflowing.
int32_t DecimalValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Held at 2147483648, one above INT32_MAX, so that "-2147483648" still comes out exactly, and
    // the next multiplication by ten stays far inside 64 bits.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool ContainsHazardPoint(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("HAZARDPOINT") != std::string::npos;
}

// The key under which two built vertices are the same: the bit patterns of
// what is compared, with -0 taken as 0 so that the comparison stays the one of
// floats.
struct VertexKey {
  // Position, normal, u, v and colour, in that order; a mesh without texture or colour has 0 in
  // those places.
  uint32_t bits[9];
  bool operator==(const VertexKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};
size_t HashKey(const VertexKey& k) {
  uint64_t h = 1469598103934665603ull;
  // The table's mask keeps only the low bits, so the final xor below folds higher bits into them.
  for (uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

// The first built vertex with each key, in one flat open-addressed table (the
// meshes of an arena have thousands of corners).
class VertexIndex {
 public:
  explicit VertexIndex(size_t corners) {
    // A power of two, so that size - 1 works as a mask, and at least twice the corners, so that a
    // probe always meets an empty slot and ends. 12 corners give 32 slots.
    size_t size = 16;
    while (size < corners * 2) size *= 2;
    slots_.assign(size, 0);
    keys_.reserve(corners);
  }
  // The index of the vertex with this key, or next after recording it as such.
  uint32_t FindOrAdd(const VertexKey& key, uint32_t next) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = HashKey(key) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == 0) {
        slots_[i] = next + 1;
        // Keys are stored by vertex index. Vertices with a NaN take an index without coming here,
        // so next can lie beyond the end; the gap is filled with keys that no slot refers to.
        keys_.resize(std::max<size_t>(keys_.size(), next + 1));
        keys_[next] = key;
        return next;
      }
      if (keys_[slots_[i] - 1] == key) return slots_[i] - 1;
    }
  }

 private:
  std::vector<uint32_t> slots_;  // vertex index + 1, 0 empty
  std::vector<VertexKey> keys_;
};

// The flag is only ever set, never cleared, so one flag gathers the result over all the floats of
// a vertex.
uint32_t FloatKey(float f, bool& isNaN) {
  if (std::isnan(f)) isNaN = true;
  if (f == 0.0f) return 0;
  return std::bit_cast<uint32_t>(f);
}

// A top-level chunk into its slot; a second chunk of the kind fails the read.
template <class T>
bool ReadTopChunk(VxfStream& s, std::unique_ptr<T>& slot, const char* duplicate, const char* failure) {
  // The object list passes no duplicate text, so a second one fails silently.
  if (slot) {
    if (duplicate) vxf::DebugLine(duplicate);
    return false;
  }
  auto read = std::make_unique<T>();
  if (!read->Read(s)) {
    vxf::DebugLine(failure);
    return false;
  }
  // The slot is filled only after a full read; a chunk that failed leaves it empty.
  slot = std::move(read);
  return true;
}

// The identity with rows 0-3, columns 0-2 taken from a node transform.
Matrix4 NodeMatrix(const VX_NodeTM* node) {
  Matrix4 m = Matrix4::Identity();
  if (node) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 3; ++c) m.m[4 * r + c] = node->m[r][c];
    }
  }
  return m;
}

}  // namespace

int HazardTypeFromCode(const char* code) {
  if (code == nullptr) return -1;
  const uint32_t bit = AttachmentTypeBitFromWord(code);
  // Mounting words are in the table too, but lie outside the mask: "N" finds bit 1 and still gives
  // -1.
  return (bit & kHazardTypeMask) != 0 ? static_cast<int>(bit) : -1;
}

uint32_t AttachmentTypeBitFromWord(std::string_view word) {
  for (const auto& entry : kAttachmentWords) {
    if (word == entry.word) return entry.bit;
  }
  return 0;
}

std::string ModelKeyFromPath(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string key(path.substr(0, nameStart));
  std::string_view name = path.substr(nameStart);
  // "cars/..van.lod.vxf" becomes "cars/van"; a file name of dots alone leaves just the folder.
  const size_t first = name.find_first_not_of('.');
  if (first == std::string_view::npos) return key;
  name = name.substr(first);
  key.append(name.substr(0, name.find('.')));
  return key;
}

bool NextUserDataToken(std::string_view text, size_t& cursor, char delimiter, char stop, std::string& token) {
  token.clear();
  if (cursor >= text.size()) return false;
  if (text[cursor] == stop) {
    ++cursor;
    return false;
  }
  while (cursor < text.size()) {
    const char c = text[cursor];
    // Two delimiters in a row yield an empty token and true, so callers must cope with empty
    // words; the type table simply finds no bit for one.
    if (c == delimiter) {
      ++cursor;
      break;
    }
    // Stop is left in place so that the last token is still delivered; the next call consumes it
    // and returns false, which ends the caller's loop. It is tested before the CR/LF skip, or a CR
    // could not serve as stop.
    if (c == stop) break;
    ++cursor;
    if (c == '\r' || c == '\n') continue;
    // A longer token is cut; the rest of it is still consumed.
    if (token.size() < 255) token.push_back(c);
  }
  return true;
}

Model::Model(const char* name) : VX_Object(VXID_NULL) { key = ModelKeyFromPath(name ? name : ""); }

Model::~Model() = default;

int Model::Read(VxfStream& s) {
  // After a failed read the tables stay unbuilt, although the chunks already read are kept.
  if (!ReadChunks(s)) return 0;
  if (!loaded) {
    PostLoad();
    ConvertToYUp();
    loaded = true;
  }
  return 1;
}

int Model::ReadChunks(VxfStream& s) {
  for (;;) {
    unsigned char word[4] = {};
    if (!s.Read(word, 1, 4)) return 0;
    // The end shows only once a read of the next id has been tried, so this test must come before
    // the word is used.
    if (s.AtEnd()) return 1;
    const int32_t id = static_cast<int32_t>(platform::ReadLe32(word));
    if (id == VXID_SCENE) {
      if (!ReadTopChunk(s, scene, "Scene already generated\n", "ERROR READING VX_SCENE\n")) return 0;
    } else if (id == VXID_MATERIAL_LIST) {
      if (!ReadTopChunk(s, materialList, "Material List already generated\n", "ERROR READING VX_MATERIALLIST\n")) {
        return 0;
      }
    } else if (id == VXID_OBJECT_LIST) {
      if (!ReadTopChunk(s, objectList, nullptr, "ERROR READING VXOBJECTLIST\n")) return 0;
    } else {
      // Stepped over four bytes at a time.
      vxf::DebugLine("\n*********ERRONEOUS DATA IN MODEL FILE********\n");
    }
  }
}

int Model::PostLoad() {
  geoObjects.clear();
  firstMesh = nullptr;
  attachmentPointCount = collisionObjectCount = lightCount = cameraCount = 0;
  if (objectList) {
    for (const auto& item : objectList->items) {
      VX_Object* object = item.get();
      if (auto* geo = object->As<VX_GeoObject>()) {
        geoObjects.push_back(geo);
      } else if (VX_CollisionObject::IsCollisionType(object->typeId)) {
        // From the 33rd of a kind on, objects stay in objectList but are not reachable through the
        // table. Mesh objects have no such limit.
        if (collisionObjectCount < kMaxTableEntries) {
          collisionObjects[collisionObjectCount++] = static_cast<VX_CollisionObject*>(object);
        }
      } else if (auto* point = object->As<VX_AttachmentPt>()) {
        if (attachmentPointCount < kMaxTableEntries) attachmentPoints[attachmentPointCount++] = point;
      } else if (auto* light = object->As<VX_Light>()) {
        if (lightCount < kMaxTableEntries) lights[lightCount++] = light;
      } else if (auto* camera = object->As<VX_Camera>()) {
        if (cameraCount < kMaxTableEntries) cameras[cameraCount++] = camera;
      }
    }
  }
  if (!geoObjects.empty()) firstMesh = &geoObjects.front()->mesh;
  CheckMaterialReferences();
  // User data is parsed only once the point table is complete, because a "set" line may name
  // points that come later in the file.
  for (int i = 0; i < attachmentPointCount; ++i) {
    if (!attachmentPoints[i]->userData.empty()) ParseUserData(*attachmentPoints[i]);
  }
  return 1;
}

void Model::CheckMaterialReferences() {
  // The renderer indexes the material list with a mesh's reference; one that
  // names no material is drawn without one.
  const int materials = materialList ? materialList->Count() : 0;
  for (VX_GeoObject* geo : geoObjects) {
    int32_t& ref = geo->mesh.materialRef;
    // -1 means no material. With three materials 0 to 2 are kept and 3 becomes -1; without a
    // material list every reference from 0 up does.
    if (ref < -1 || ref >= materials) {
      vxf::DebugLine("Mesh " + geo->name + " names material " + std::to_string(ref) + ", which the model lacks\n");
      ref = -1;
    }
  }
}

void Model::ParseUserData(VX_AttachmentPt& point) {
  // The text is a C string: it ends at its first zero byte.
  std::string_view text(point.userData.data(), strnlen(point.userData.data(), point.userData.size()));
  size_t cursor = 0;
  std::string key, word;
  // For "type=N W\r\nsize=3\r\n" the first key is "type"; its words end at the CR, which is
  // consumed. The LF is dropped while reading the next key, "size", whose value goes to the model
  // and not to the point.
  while (NextUserDataToken(text, cursor, '=', '\0', key)) {
    if (key == "type") {
      while (NextUserDataToken(text, cursor, ' ', '\r', word)) point.typeBits |= AttachmentTypeBitFromWord(word);
    } else if (key == "set") {
      ParseSetLine(text, cursor);
    } else if (key == "size") {
      while (NextUserDataToken(text, cursor, ' ', '\r', word)) sizeValue = DecimalValue(word);
    }
    // Any other key consumes nothing more.
  }
}

// "set=1 2 3" gives att-point1 a link whose first end is att-point2 and second end att-point3,
// stored as table indices, or -1 for an unknown name. Further words are ignored. With an unknown
// owner or no free slot the words are still consumed, so the cursor ends up past the line either
// way.
void Model::ParseSetLine(std::string_view text, size_t& cursor) {
  std::string word;
  VX_AttachmentPt* owner = nullptr;
  int slot = -1;
  for (int n = 0; NextUserDataToken(text, cursor, ' ', '\r', word); ++n) {
    if (n == 0) {
      const int index = LinkedPoint(word);
      owner = index >= 0 ? attachmentPoints[index] : nullptr;
      // Five link slots per owner; a further line for it is ignored.
      if (owner && owner->linkCount < VX_AttachmentPt::kMaxLinks) slot = owner->linkCount++;
    } else if (slot >= 0 && n <= 2) {
      owner->links[n - 1][slot] = LinkedPoint(word);
    }
  }
}

int Model::LinkedPoint(std::string_view word) const {
  std::string name = kLinkPrefix;
  name.append(word);
  // Longer names cannot be formed; they name no point.
  if (name.size() > kMaxLinkName) return -1;
  return FindAttachmentPoint(name);
}

int Model::ConvertToYUp() {
  // Swapping y and z twice would restore the file's axes, so a second call must do nothing.
  if (converted) return 1;
  for (VX_GeoObject* geo : geoObjects) {
    for (Vector3& v : geo->mesh.vertices) v = ToYUp(v);
    for (VxfFaceNormals& n : geo->mesh.normals) {
      n.face = ToYUp(n.face);
      for (Vector3& vn : n.vertex) vn = ToYUp(vn);
    }
    ConvertNodeToYUp(geo->nodeTM);
  }
  for (int i = 0; i < collisionObjectCount; ++i) {
    ConvertNodeToYUp(collisionObjects[i]->nodeTM);
    if (auto* mesh = collisionObjects[i]->As<VX_CollisionMesh>()) {
      for (Vector3& v : mesh->mesh.vertices) v = ToYUp(v);
    }
  }
  for (int i = 0; i < attachmentPointCount; ++i) ConvertNodeToYUp(attachmentPoints[i]->nodeTM);
  for (int i = 0; i < lightCount; ++i) {
    ConvertNodeToYUp(lights[i]->nodeTM);
    ConvertNodeToYUp(lights[i]->target);
  }
  for (int i = 0; i < cameraCount; ++i) {
    ConvertNodeToYUp(cameras[i]->nodeTM);
    ConvertNodeToYUp(cameras[i]->target);
  }
  converted = true;
  return 1;
}

void Model::ConvertNodeToYUp(VX_NodeTM& node) {
  const Vector3 t = ToYUp(node.Translation());
  node.SetTranslation(t.x, t.y, t.z);
  Matrix4 rotation = Matrix4::Identity();
  for (int r = 0; r < 3; ++r) {
    // Rounding can leave an entry just outside -1 to 1, where an inverse sine or cosine has no
    // value; the clamp brings it back before the angles are taken.
    for (int c = 0; c < 3; ++c) rotation.m[4 * r + c] = std::clamp(node.m[r][c], -1.0f, 1.0f);
  }
  float a = 0, b = 0, c = 0;
  rotation.ToEuler(a, b, c);
  // X(a) Z(-b) Y(c) is the file's rotation with y and z swapped on both sides.
  Matrix4 rx, rz, ry;
  rx.SetRotationX(a);
  rz.SetRotationZ(-b);
  ry.SetRotationY(c);
  Matrix4 product = Matrix4::Identity();
  MatrixMultiply(product.m, product.m, rx.m);
  MatrixMultiply(product.m, product.m, rz.m);
  MatrixMultiply(product.m, product.m, ry.m);
  // Only the rotation is replaced; the translation set above stays. Being rebuilt from angles, the
  // result carries no scale.
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col) node.m[r][col] = product.m[4 * r + col];
  }
}

void Model::BuildVertexArrays() {
  for (VX_GeoObject* geo : geoObjects) {
    VX_Mesh& mesh = geo->mesh;
    if (mesh.typeId != VXID_MESH) continue;
    // Emptied before any of the skips below, so a mesh that is passed over has no draw arrays
    // instead of old ones.
    mesh.builtVertexCount = 0;
    mesh.builtVertices.clear();
    mesh.builtIndices.clear();
    if (mesh.materialRef >= 0 && materialList) {
      // Drawn through its sub-materials elsewhere.
      const VX_Material* material = materialList->Item(mesh.materialRef);
      if (material && material->SubMaterialCount() > 1) continue;
    }
    // The loops below index vertices, normals, colours and texture coordinates without range
    // checks and rely on this test.
    if (!mesh.IsConsistent()) continue;
    const bool textured = !mesh.textureVertices.empty();
    const bool coloured = !mesh.colorVertices.empty();
    std::vector<VxfVertex> built;
    std::vector<uint16_t> indices;
    built.reserve(mesh.faces.size() * 3);
    indices.reserve(mesh.faces.size() * 3);
    VertexIndex known(mesh.faces.size() * 3);
    bool tooMany = false;
    for (size_t f = 0; f < mesh.faces.size() && !tooMany; ++f) {
      const VxfFace& face = mesh.faces[f];
      const int32_t corners[3] = {face.a, face.b, face.c};
      // Swapping y and z mirrors the mesh and turns its winding round; taking the corners as 0, 2,
      // 1 turns it back. Two faces (0,1,2) and (0,2,3) whose shared corners match in all
      // attributes give four vertices and the indices 0,1,2,0,3,1.
      for (int k : {0, 2, 1}) {
        VxfVertex v{};
        const Vector3& p = mesh.vertices[corners[k]];
        const Vector3& n = mesh.normals[f].vertex[k];
        v.x = p.x, v.y = p.y, v.z = p.z;
        v.nx = n.x, v.ny = n.y, v.nz = n.z;
        v.color = 0xFFFFFFFFu;
        if (coloured) {
          const VxfIndexTriple& t = mesh.colorFaces[f];
          v.color = VX_Mesh::PackColor(mesh.colorVertices[k == 0 ? t.a : k == 1 ? t.b : t.c]);
        }
        if (textured) {
          const VxfIndexTriple& t = mesh.textureFaces[f];
          const Vector3& uv = mesh.textureVertices[k == 0 ? t.a : k == 1 ? t.b : t.c];
          v.u = uv.x, v.v = uv.y;
        }
        bool isNaN = false;
        VertexKey key{{FloatKey(v.x, isNaN), FloatKey(v.y, isNaN), FloatKey(v.z, isNaN), FloatKey(v.nx, isNaN),
                       FloatKey(v.ny, isNaN), FloatKey(v.nz, isNaN), textured ? FloatKey(v.u, isNaN) : 0,
                       textured ? FloatKey(v.v, isNaN) : 0, coloured ? v.color : 0}};
        uint32_t index = static_cast<uint32_t>(built.size());
        // A NaN equals nothing, so such a vertex is never shared.
        if (!isNaN) index = known.FindOrAdd(key, index);
        // FindOrAdd returns the index passed in when the key is new, so equality with the size
        // means the vertex still has to be appended.
        if (index == built.size()) {
          // Indices 0 to 65535 fit in 16 bits, so only the 65537th distinct vertex fails. The
          // break leaves the corner loop; the flag ends the face loop.
          if (built.size() == kMaxBuiltVertices) {
            tooMany = true;
            break;
          }
          built.push_back(v);
        }
        indices.push_back(static_cast<uint16_t>(index));
      }
    }
    if (tooMany) {
      vxf::DebugLine("Mesh " + geo->name + " has more than 65536 vertices: no draw arrays\n");
      continue;
    }
    built.shrink_to_fit();
    // The count is taken before the vector is moved away.
    mesh.builtVertexCount = static_cast<int32_t>(built.size());
    mesh.builtVertices = std::move(built);
    mesh.builtIndices = std::move(indices);
  }
}

int Model::WriteFile(VxfStream& s, const VxfHeader& header) {
  // The text form has neither the binary header nor the chunk ids: each
  // object's tag line names it.
  const bool text = s.Mode() == VxfStream::kText;
  if (!text && !s.WriteBinaryHeader(header)) return 0;
  const auto chunk = [&](VX_Object* object, int32_t id) {
    // An absent object counts as written. The id goes before its object, as ReadChunks expects,
    // and the first failure stops the rest.
    return !object || ((text || s.WriteInt(id)) && object->Write(s));
  };
  const bool ok = chunk(scene.get(), VXID_SCENE) && chunk(materialList.get(), VXID_MATERIAL_LIST) &&
                  chunk(objectList.get(), VXID_OBJECT_LIST);
  return ok ? 1 : 0;
}

std::string Model::WriteBytes(const VxfHeader& header) {
  VxfStream s;
  s.CreateMemory();
  return WriteFile(s, header) ? s.TakeOutput() : std::string();
}

VX_Light* Model::LightObject(int i) const { return i >= 0 && i < lightCount ? lights[i] : nullptr; }
VX_Camera* Model::CameraObject(int i) const { return i >= 0 && i < cameraCount ? cameras[i] : nullptr; }

Matrix4 Model::AttachmentPointMatrix(int i) const {
  const VX_AttachmentPt* point = AttachmentPoint(i);
  return NodeMatrix(point ? &point->nodeTM : nullptr);
}

Matrix4 Model::CameraMatrix(int i) const {
  const VX_Camera* camera = CameraObject(i);
  return NodeMatrix(camera ? &camera->nodeTM : nullptr);
}

bool Model::AttachmentPointHasType(int i, uint32_t mask) const {
  const VX_AttachmentPt* point = AttachmentPoint(i);
  return point != nullptr && point->HasTypeBits(mask);
}

int Model::AttachmentPointLinks(int i, int32_t first[VX_AttachmentPt::kMaxLinks],
                                int32_t second[VX_AttachmentPt::kMaxLinks]) const {
  const VX_AttachmentPt* point = AttachmentPoint(i);
  if (point == nullptr) return 0;
  // Without links the caller's arrays are not touched, so their contents count only when the
  // result is above 0.
  if (point->linkCount > 0) {
    std::copy(std::begin(point->links[0]), std::end(point->links[0]), first);
    std::copy(std::begin(point->links[1]), std::end(point->links[1]), second);
  }
  return point->linkCount;
}

std::string Model::AttachmentPointName(int i) const {
  const VX_AttachmentPt* point = AttachmentPoint(i);
  return point ? point->name : std::string();
}

int Model::FindAttachmentPoint(std::string_view name) const {
  for (int i = 0; i < attachmentPointCount; ++i) {
    if (attachmentPoints[i]->name == name) return i;
  }
  return -1;
}

VX_AttachmentPt* Model::HazardPoint(int n) const {
  if (n < 0) return nullptr;
  for (int i = 0; i < attachmentPointCount; ++i) {
    // n drops only on a matching name, since && skips the decrement otherwise; for n = 1 the first
    // match brings it to 0 and the second is returned.
    if (ContainsHazardPoint(attachmentPoints[i]->name) && n-- == 0) return attachmentPoints[i];
  }
  return nullptr;
}

int Model::HazardKindCount(const VX_AttachmentPt* point) {
  return point ? std::popcount(point->typeBits & kHazardTypeMask) : 0;
}

int Model::PickHazardType(int n) const {
  const VX_AttachmentPt* point = HazardPoint(n);
  const int kinds = HazardKindCount(point);
  // Covers a missing point as well, whose count is 0, and leaves GameRand uncalled when there is
  // nothing to choose from.
  if (kinds <= 0) return -1;
  int r = GameRand() % kinds;
  for (uint32_t bit = HAZARD_OIL_SLICK; bit <= HAZARD_FLAMETHROWER; bit <<= 1) {
    // r counts down over the set bits, lowest first: with 128 and 2048 set, r = 1 passes over 128
    // and returns 2048.
    if ((point->typeBits & bit) != 0 && r-- == 0) return static_cast<int>(bit);
  }
  return -1;
}
