/*
 * Reads and writes the chunks of a VXF model, each class handling the fields of its own kind.
 * VX_Object::Read and Write deal with the shared header and call the virtual ReadPayload and
 * WritePayload, which in turn call Read and Write on nested objects. One WritePayload serves both
 * the binary and the text form, so its fields must stay in the order ReadPayload takes them. Lists
 * drop an item that fails and go on behind it by its chunkEnd, while a failed transform or mesh
 * fails the object that holds it. The nesting depth of texture and material lists is counted in
 * the stream, which all levels of a read share.
 */
#include "assets/vxf/VxfObjects.h"

#include <algorithm>
#include <type_traits>

#include "assets/vxf/VxfStream.h"

namespace {

// Indexed by type id, so the order must match VxfTypeId entry for entry. The five shading entries
// have no asterisk because VX_Material writes them as the value of a field, not as the tag of a
// block.
const char* const kTags[VXID_COUNT] = {
    "*NULL",
    "*SCENE",
    "*GEOMOBJECT",
    "*SHAPE",
    "*CAMERA",
    "*LIGHT",
    "*HELPER",
    "*MATERIAL_LIST",
    "*MATERIAL",
    "Constant",
    "Phong",
    "Metal",
    "Blinn",
    "Other",
    "*TEXTURE_LIST",
    "*TEXTURE",
    "*MESH",
    "*NODE_TM",
    "*OBJECT_LIST",
    "*MODEL_LIST",
    "*MESH_LIST",
    "*VXID_ATTACHMENTPT",
    "*VXID_ATTACHMENTPTLIST",
    "*VXID_COLLISION_OBJECT",
    "*VXID_COLLISION_MESH",
    "*VXID_COLLISION_BOX",
    "*VXID_COLLISION_SPHERE",
    "*VXID_COLLISION_CYLINDER",
    "*VXID_COLLISION_PLANE",
    "*VXID_COLLISION_OBJECT_LIST",
};

// Material and texture lists nest inside each other; real models go four or
// five levels deep. The bound keeps a crafted file from exhausting the stack.
constexpr int kMaxNesting = 16;

// Counts one list level for as long as it is in scope. The destructor takes the level back on
// every return path, so lists that stand side by side do not add up; only lists inside each other
// do.
class NestingGuard {
 public:
  // The count is raised before TooDeep is asked, so the outermost list sees depth 1, the sixteenth
  // level is still read and the seventeenth is refused.
  explicit NestingGuard(VxfStream& s) : s_(s) { ++s_.depth; }
  ~NestingGuard() { --s_.depth; }
  bool TooDeep() const { return s_.depth > kMaxNesting; }

 private:
  VxfStream& s_;
};

// A list's count. Nothing is allocated for it up front, and every item takes
// bytes of the file or ends the list, so a count larger than the file holds
// only means the file was cut short: the items that are there are kept.
bool ReadListCount(VxfStream& s, int32_t& count) { return s.ReadInt(count) && count >= 0; }

// After an item of a list failed: go on after it when its size word says
// where it ends; without one the place of the next item is unknown.
bool SkipFailedItem(VxfStream& s, const VX_Object& item) { return item.chunkEnd != 0 && s.SeekTo(item.chunkEnd); }

// The payload of a texture or material list: the count, then the items, each
// a chunk with its own type id. An item that fails is reported and left out.
template <class T>
bool ReadNestedItems(VxfStream& s, std::vector<std::unique_ptr<T>>& items, const char* failure) {
  // Must come before the first return, so that a refused list gives its level back too. A material
  // list, the texture list of its material and the nested maps of that texture make depths 1, 2
  // and 3.
  NestingGuard nesting(s);
  int32_t count = 0;
  // A list refused here fails the texture or material that holds it, and the list one level up
  // then tries to skip that item.
  if (nesting.TooDeep() || !ReadListCount(s, count)) return false;
  // The object may be read more than once; items of an earlier read must not stay in front of the
  // new ones.
  items.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<T>();
    // A material's reference number is its position unless the file says otherwise.
    if constexpr (std::is_same_v<T, VX_Material>) item->referenceNumber = i;
    // Only an item read completely joins the list, so positions close up: if the second of three
    // items fails and is skipped, the third ends up at position 1.
    if (item->Read(s)) {
      items.push_back(std::move(item));
      continue;
    }
    vxf::DebugLine(failure);
    // Without a known end the next item cannot be found, so the loop stops and the items read so
    // far stay.
    if (!SkipFailedItem(s, *item)) break;
  }
  // Success here means that the count was readable, not that every item was; Count() can be less
  // than the count stored in the file.
  return true;
}

// The counterpart of ReadNestedItems. The count is taken from the items present, and each item
// writes its own type id, as textures and materials carry theirs. The first item that fails ends
// the writing.
template <class T>
bool WriteNestedItems(VxfStream& s, const char* countTag, const std::vector<std::unique_ptr<T>>& items) {
  bool ok = s.FieldInt(countTag, static_cast<int32_t>(items.size()));
  for (size_t i = 0; ok && i < items.size(); ++i) ok = items[i]->Write(s) != 0;
  return ok;
}

// Resizes before it reads, so the caller must have checked count against the bytes left, as
// VX_Mesh::ReadPayload does. On failure the array keeps its full size, with zeros from the triple
// that failed onwards or partly so.
bool ReadTriples(VxfStream& s, std::vector<VxfIndexTriple>& out, size_t count) {
  out.resize(count);
  for (auto& t : out) {
    if (!s.ReadInt(t.a) || !s.ReadInt(t.b) || !s.ReadInt(t.c)) return false;
  }
  return true;
}

// The same precondition as ReadTriples: count must already be known to fit in the stream, or a
// false count would decide how much memory is asked for.
bool ReadPoints(VxfStream& s, std::vector<Vector3>& out, size_t count) {
  out.resize(count);
  for (auto& p : out) {
    if (!s.ReadFloat(p.x) || !s.ReadFloat(p.y) || !s.ReadFloat(p.z)) return false;
  }
  return true;
}

// Gathers the components into an array because a row is written from consecutive values. The index
// labels the row; it need not be a position in the whole array, since the mesh passes corner
// numbers 0 to 2 for vertex normals.
bool WritePoint(VxfStream& s, const char* tag, size_t index, const Vector3& p) {
  const float v[3] = {p.x, p.y, p.z};
  return s.FieldRow(tag, index, v, 3);
}

// An array of points, or of index triples, as one block of rows.
bool WritePoints(VxfStream& s, const char* block, const char* row, const std::vector<Vector3>& points) {
  bool ok = s.BeginBlock(block);
  for (size_t i = 0; ok && i < points.size(); ++i) ok = WritePoint(s, row, i, points[i]);
  // EndBlock stands first in the condition so that it runs even after a row has failed; the other
  // way round, the short circuit would leave the block open.
  return s.EndBlock() && ok;
}

// Copies each triple to a plain array for the row, in the order a, b, c that ReadTriples expects.
bool WriteTriples(VxfStream& s, const char* block, const char* row, const std::vector<VxfIndexTriple>& triples) {
  bool ok = s.BeginBlock(block);
  for (size_t i = 0; ok && i < triples.size(); ++i) {
    const int32_t v[3] = {triples[i].a, triples[i].b, triples[i].c};
    ok = s.FieldRow(row, i, v, 3);
  }
  return s.EndBlock() && ok;
}

// The name a writer's failure is reported under.
const char* WriterName(int32_t typeId) {
  // Goes by the type id the object holds at that moment, not by its class. A new kind of chunk
  // needs a case here, or its failures appear under VX_Object.
  switch (typeId) {
    case VXID_SCENE: return "VX_Scene";
    case VXID_GEOMOBJECT: return "VX_GeoObject";
    case VXID_CAMERA: return "VX_Camera";
    case VXID_LIGHT: return "VX_Light";
    case VXID_MATERIAL_LIST: return "VX_MaterialList";
    case VXID_MATERIAL: return "VX_Material";
    case VXID_TEXTURE_LIST: return "VX_TextureList";
    case VXID_TEXTURE: return "VX_Texture";
    case VXID_MESH: return "VX_Mesh";
    case VXID_NODE_TM: return "VX_NodeTM";
    case VXID_OBJECT_LIST: return "VX_ObjectList";
    case VXID_ATTACHMENTPT: return "VX_AttachmentPt";
    case VXID_COLLISION_MESH: return "CollisionMesh";
    case VXID_COLLISION_BOX: return "CollisionBox";
    case VXID_COLLISION_SPHERE: return "CollisionSphere";
    case VXID_COLLISION_CYLINDER: return "CollisionCylinder";
    case VXID_COLLISION_PLANE: return "CollisionPlane";
    default: return "VX_Object";
  }
}

}  // namespace

const char* VxfTypeTag(int32_t typeId) { return typeId >= 0 && typeId < VXID_COUNT ? kTags[typeId] : nullptr; }

// ---------------------------------------------------------------------------
// VX_Object

VX_Object::VX_Object(int32_t typeId_) : typeId(typeId_) {}
VX_Object::~VX_Object() = default;

// Reads the header, then leaves the fields to the class through ReadPayload. On failure the fields
// read up to then keep their new values, so a caller should drop the object or not rely on it. A
// text stream is refused without a report.
int VX_Object::Read(VxfStream& s) {
  // A stream in text mode holds no chunks.
  if (s.Mode() != VxfStream::kBinary) return 0;
  // Cleared before anything is read, so that a header that breaks off leaves 0, which
  // SkipFailedItem takes as unknown, and not the end of an earlier chunk.
  chunkEnd = 0;
  bool ok = (!CarriesTypeId() || s.ReadInt(typeId)) && s.ReadInt(version);
  // The size word only says where the chunk ends, which a list needs when
  // this object cannot be read (it goes on there). An object the reader
  // knows is read by its fields alone, so that a size word that lies loses
  // neither it nor what follows it; each field is still checked against the
  // bytes the file has left.
  if (ok && version >= 2) {
    // The size counts from behind the size word: with the stream at 100 after reading it and a
    // size of 40, chunkEnd is 140. A negative size leaves chunkEnd at 0 but does not fail the
    // object.
    ok = s.ReadInt(chunkSize);
    if (ok && chunkSize >= 0) chunkEnd = s.Position() + static_cast<uint64_t>(chunkSize);
  }
  if (ok) ok = ReadPayload(s);
  // Comes after ReadPayload because the report may depend on how far that got, as in
  // VX_CollisionObject. A failed nested object has already made its own report by then.
  if (!ok) ReportReadFailure(s);
  return ok ? 1 : 0;
}

// Gives the same fields in either form: a tagged block for text, a header with a measured size for
// binary. The result is 0 as soon as any part fails, and a nested failure makes each object around
// it fail and report as well.
int VX_Object::Write(VxfStream& s) {
  bool ok = false;
  if (s.Mode() == VxfStream::kText) {
    // The tag line stands for the type id, version and size word.
    const char* tag = VxfTypeTag(typeId);
    // An id outside the table gets the tag of id 0. That can happen to a sub-material list, whose
    // type id is taken from the file as it stands.
    ok = s.BeginBlock(tag ? tag : "*NULL");
    ok = ok && WritePayload(s);
    // The block is closed even when the payload failed, so that blocks around this one still end
    // at their own level.
    ok = s.EndBlock() && ok;
  } else {
    // The size word precedes the payload, and its value is known only once the payload is written,
    // so the payload goes to memory first. Nested objects do the same inside it. A payload that
    // fails therefore puts nothing of this chunk into s.
    VxfStream payload;
    payload.CreateMemory();
    // The size word is a signed 32-bit integer; a larger payload could not be described by it and
    // is refused.
    if (WritePayload(payload) && payload.Output().size() <= INT32_MAX) {
      chunkSize = static_cast<int32_t>(payload.Output().size());
      // Header order: type id if the chunk carries one, version, size if the version is 2 or more,
      // then the payload. The size leaves the header out, which is what Read assumes when it works
      // out chunkEnd.
      ok = (!CarriesTypeId() || s.WriteInt(typeId)) && s.WriteInt(version) && (version < 2 || s.WriteInt(chunkSize)) &&
           s.Write(payload.Output().data(), 1, payload.Output().size());
    }
  }
  if (!ok) s.ReportBox(std::string("Error Writing ") + WriterName(typeId) + " Data", vxf::kExportCaption);
  return ok ? 1 : 0;
}

// Measures the chunk by writing its whole payload to memory, so it costs as much as a write. The
// header words are not counted. If the payload cannot be written, the previous chunkSize is
// returned unchanged.
int32_t VX_Object::ChunkSize() {
  VxfStream payload;
  payload.CreateMemory();
  if (WritePayload(payload) && payload.Output().size() <= INT32_MAX) {
    chunkSize = static_cast<int32_t>(payload.Output().size());
  }
  return chunkSize;
}

// The defaults describe a chunk with no fields: an empty payload that reads and writes
// successfully, and a failure that goes unreported.
bool VX_Object::WritePayload(VxfStream&) { return true; }
bool VX_Object::ReadPayload(VxfStream&) { return true; }
void VX_Object::ReportReadFailure(VxfStream&) {}

// ---------------------------------------------------------------------------
// VX_NodeTM

VX_NodeTM::VX_NodeTM() : VX_Object(kTypeId) {}

// Changes the last row only; the three rotation rows stay as they are.
void VX_NodeTM::SetTranslation(float x, float y, float z) {
  m[3][0] = x;
  m[3][1] = y;
  m[3][2] = z;
}

// The four rows of three lie one after another in m, so a single read of 12 floats fills them in
// order, the translation last.
bool VX_NodeTM::ReadPayload(VxfStream& s) { return s.ReadString(name) && s.ReadFloats(&m[0][0], 12); }
// The rows are written one at a time so that each has its own tag in text; together they are the
// 12 floats ReadPayload takes at once.
bool VX_NodeTM::WritePayload(VxfStream& s) {
  return s.FieldString("*NODE_NAME", name) && s.FieldFloats("*TM_ROW0", m[0], 3) &&
         s.FieldFloats("*TM_ROW1", m[1], 3) && s.FieldFloats("*TM_ROW2", m[2], 3) && s.FieldFloats("*TM_ROW3", m[3], 3);
}
void VX_NodeTM::ReportReadFailure(VxfStream& s) { s.ReportBox("Error Reading VX_NodeTM Data", vxf::kExportCaption); }

// ---------------------------------------------------------------------------
// VX_Mesh

VX_Mesh::VX_Mesh() : VX_Object(kTypeId) {}

// Scales each channel to 0..255 and cuts off the fraction instead of rounding: (1, 0.5, 0) gives
// 255, 127 and 0, packed as 0xFFFF7F00. Alpha is fixed at 255.
uint32_t VX_Mesh::PackColor(const Vector3& rgb) {
  auto channel = [](float f) -> uint32_t {
    const float scaled = f * 255.0f;
    // Written as a negated comparison because every comparison with NaN is false. Together with
    // the upper limit below, it keeps the cast to an integer within range.
    if (!(scaled > 0.0f)) return 0;  // also NaN
    if (scaled >= 255.0f) return 255;
    return static_cast<uint32_t>(scaled);
  };
  return 0xFF000000u | channel(rgb.x) << 16 | channel(rgb.y) << 8 | channel(rgb.z);
}

// Checked at the end of reading and before writing. Texture and colour faces are looked at only
// when their vertices exist. A material id must not be negative, but is not compared with any
// material list; packedColors and the built arrays are not examined.
bool VX_Mesh::IsConsistent() const {
  const size_t nf = faces.size();
  if (normals.size() != nf) return false;
  if (!textureVertices.empty() && textureFaces.size() != nf) return false;
  if (!colorVertices.empty() && colorFaces.size() != nf) return false;
  // The counts are kept as 32-bit signed integers in the chunk, so larger arrays would not survive
  // the casts in VertexCount and its neighbours.
  if (vertices.size() > INT32_MAX || textureVertices.size() > INT32_MAX || colorVertices.size() > INT32_MAX) {
    return false;
  }
  // Tests the sign before the cast to size_t, as a negative index would otherwise turn into a very
  // large one.
  auto inside = [](int32_t i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; };
  auto tripleInside = [&](const VxfIndexTriple& t, size_t size) {
    return inside(t.a, size) && inside(t.b, size) && inside(t.c, size);
  };
  for (size_t i = 0; i < nf; ++i) {
    const VxfFace& f = faces[i];
    if (!inside(f.a, vertices.size()) || !inside(f.b, vertices.size()) || !inside(f.c, vertices.size()) ||
        f.materialId < 0) {
      return false;
    }
    // The texture face is used at the same position as the face, which is valid only because the
    // sizes were compared above.
    if (!textureVertices.empty() && !tripleInside(textureFaces[i], textureVertices.size())) return false;
    if (!colorVertices.empty() && !tripleInside(colorFaces[i], colorVertices.size())) return false;
  }
  return true;
}

// Call it after vertices and faces are final: it makes one entry per face, which IsConsistent
// requires, and does not follow later changes. With a (0,0,0), b (1,0,0) and c (0,1,0) the normal
// is (0,0,1).
void VX_Mesh::SetFlatNormals() {
  normals.assign(faces.size(), VxfFaceNormals{});
  for (size_t i = 0; i < faces.size(); ++i) {
    const VxfFace& f = faces[i];
    // An index outside the array stands for the origin, so this can run on a mesh that has not
    // been through IsConsistent.
    const auto at = [this](int32_t k) { return k >= 0 && size_t(k) < vertices.size() ? vertices[k] : Vector3(); };
    Vector3 n = Cross(at(f.b) - at(f.a), at(f.c) - at(f.a));
    const float length = Length(n);
    // A face without area has a cross product of length zero; it keeps the zero normal, since
    // dividing would give NaN.
    if (length > 0.0f) n = n / length;
    normals[i].face = normals[i].vertex[0] = normals[i].vertex[1] = normals[i].vertex[2] = n;
  }
}

// Takes the counts first, checks that they can be true, and only then sizes and fills the arrays
// in file order: vertices, faces, optional texture and colour data, normals.
bool VX_Mesh::ReadPayload(VxfStream& s) {
  int32_t nv = 0, nf = 0, nt = 0, nc = 0;
  if (!s.ReadInt(timeValue) || !s.ReadInt(nv) || !s.ReadInt(nf) || !s.ReadInt(nt) || !s.ReadInt(nc) ||
      !s.ReadInt(materialRef)) {
    return false;
  }
  // Must come before the counts are widened to unsigned, where -1 would become an enormous number.
  if (nv < 0 || nf < 0 || nt < 0 || nc < 0) return false;
  // All the arrays must fit in what is left of the chunk before any is made.
  uint64_t need = uint64_t(nv) * 12 + uint64_t(nf) * 16 + uint64_t(nf) * 48;
  // A vertex takes 12 bytes, a face 16 for its indices and material and 48 for its four normals.
  // Eight vertices and twelve faces need 96 + 192 + 576 = 864; four texture vertices add 48 + 144,
  // which makes 1056. The sums are 64-bit, so 32-bit counts cannot overflow them.
  if (nt != 0) need += uint64_t(nt) * 12 + uint64_t(nf) * 12;
  if (nc != 0) need += uint64_t(nc) * 12 + uint64_t(nf) * 12;
  if (need > s.Remaining()) return false;

  if (!ReadPoints(s, vertices, nv)) return false;
  faces.resize(nf);
  for (auto& f : faces) {
    if (!s.ReadInt(f.a) || !s.ReadInt(f.b) || !s.ReadInt(f.c) || !s.ReadInt(f.materialId)) return false;
  }
  // A mesh without texture vertices has no texture faces in the file either, so both arrays must
  // end up empty and not keep an earlier read's content. The colour arrays follow the same rule.
  textureVertices.clear();
  textureFaces.clear();
  if (nt != 0 && (!ReadPoints(s, textureVertices, nt) || !ReadTriples(s, textureFaces, nf))) return false;
  colorVertices.clear();
  colorFaces.clear();
  packedColors.clear();
  if (nc != 0) {
    if (!ReadPoints(s, colorVertices, nc) || !ReadTriples(s, colorFaces, nf)) return false;
    // The packed colours are derived here and not stored in the file; code that changes
    // colorVertices later has to pack them again.
    packedColors.reserve(colorVertices.size());
    for (const auto& c : colorVertices) packedColors.push_back(PackColor(c));
  }
  // Normals come last and are always present, one record per face: the face normal, then those of
  // corners a, b and c.
  normals.resize(nf);
  for (auto& n : normals) {
    if (!s.ReadFloats(&n.face.x, 3) || !s.ReadFloats(&n.vertex[0].x, 3) || !s.ReadFloats(&n.vertex[1].x, 3) ||
        !s.ReadFloats(&n.vertex[2].x, 3)) {
      return false;
    }
  }
  // Indices that point outside their arrays refuse the mesh.
  return IsConsistent();
}

bool VX_Mesh::WritePayload(VxfStream& s) {
  // The counts stand for the arrays: a mesh whose arrays disagree with them
  // cannot be written.
  if (!IsConsistent()) return false;
  // The six words stand in the order ReadPayload takes them. The reader sizes every array from
  // these counts, so they come before any array.
  bool ok = s.FieldInt("*MESH_TIME_VALUE", timeValue) && s.FieldInt("*MESH_VERTEX_COUNT", VertexCount()) &&
            s.FieldInt("*MESH_FACE_COUNT", FaceCount()) && s.FieldInt("*MESH_TEXTURE_VERTEX_COUNT", TextureVertexCount()) &&
            s.FieldInt("*MESH_COLOR_VERTEX_COUNT", ColorVertexCount()) && s.FieldInt("*MESH_MATERIAL_REFERENCE", materialRef);
  ok = ok && WritePoints(s, "*MESH_VERTEX_LIST", "*MESH_VERTEX", vertices) && s.BeginBlock("*MESH_FACE_LIST");
  for (size_t i = 0; ok && i < faces.size(); ++i) {
    const int32_t v[4] = {faces[i].a, faces[i].b, faces[i].c, faces[i].materialId};
    ok = s.FieldRow("*MESH_FACE", i, v, 4);
  }
  ok = s.EndBlock() && ok;
  // Follows the reader's test for a count other than 0. Writing texture faces without texture
  // vertices would shift everything after them.
  if (ok && !textureVertices.empty()) {
    ok = WritePoints(s, "*MESH_TEXTURE_VERTEX_LIST", "*MESH_TEXTURE_VERTEX", textureVertices) &&
         WriteTriples(s, "*MESH_TEXTURE_FACE_LIST", "*MESH_TEXTURE_FACE", textureFaces);
  }
  if (ok && !colorVertices.empty()) {
    ok = WritePoints(s, "*MESH_COLOR_VERTEX_LIST", "*MESH_COLOR_VERTEX", colorVertices) &&
         WriteTriples(s, "*MESH_COLOR_FACE_LIST", "*MESH_COLOR_FACE", colorFaces);
  }
  ok = ok && s.BeginBlock("*MESH_NORMAL_LIST");
  for (size_t i = 0; ok && i < normals.size(); ++i) {
    const auto& n = normals[i];
    // The face normal's row carries the face number, the three below it the corner number, so in
    // text the corners 0, 1, 2 repeat under every face.
    ok = WritePoint(s, "*MESH_FACE_NORMAL", i, n.face) && WritePoint(s, "*MESH_VERTEX_NORMAL", 0, n.vertex[0]) &&
         WritePoint(s, "*MESH_VERTEX_NORMAL", 1, n.vertex[1]) && WritePoint(s, "*MESH_VERTEX_NORMAL", 2, n.vertex[2]);
  }
  return s.EndBlock() && ok;
}

void VX_Mesh::ReportReadFailure(VxfStream& s) { s.ReportBox("Error Reading VX_Mesh Data", vxf::kExportCaption); }

// ---------------------------------------------------------------------------
// VX_TextureList and VX_Texture

VX_TextureList::VX_TextureList() : VX_List(kTypeId) {}
// Defined here, where VX_Texture is complete: the header only declares it before the list, and a
// unique_ptr needs the full type to delete its object.
VX_TextureList::~VX_TextureList() = default;

bool VX_TextureList::ReadPayload(VxfStream& s) { return ReadNestedItems(s, items, "ERROR Reading Texture\n"); }
bool VX_TextureList::WritePayload(VxfStream& s) { return WriteNestedItems(s, "*TEXTURE_COUNT", items); }

void VX_TextureList::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_TextureList Data", vxf::kExportCaption);
}

VX_Texture::VX_Texture() : VX_Object(kTypeId) {}

// Reads the fixed fields, then possibly a whole texture list inside this texture. That recursion
// is what the nesting limit in ReadNestedItems bounds.
bool VX_Texture::ReadPayload(VxfStream& s) {
  int32_t nested = 0;
  if (!s.ReadString(name) || !s.ReadString(className) || !s.ReadString(bitmapFile) || !s.ReadFloat(amount) ||
      !s.ReadInt(channel) || !s.ReadInt(mapping) || !s.ReadFloat(uOffset) || !s.ReadFloat(vOffset) ||
      !s.ReadFloat(uTiling) || !s.ReadFloat(vTiling) || !s.ReadFloat(angle) || !s.ReadFloat(blur) ||
      !s.ReadFloat(blurOffset) || !s.ReadFloat(noiseAmount) || !s.ReadFloat(noiseSize) || !s.ReadInt(noiseLevel) ||
      !s.ReadFloat(noisePhase) || !s.ReadInt(invert) || !s.ReadInt(filter) || !s.ReadInt(nested)) {
    return false;
  }
  // The word only tells whether a list follows; 1 and 3 act alike here, since the list's own chunk
  // holds the count that is used.
  return nested == 0 || nestedMaps.Read(s) != 0;
}

bool VX_Texture::WritePayload(VxfStream& s) {
  // Only filters 0 and 1 have a word. For other values FieldWord gets null along with the number.
  const char* filterWord = filter == 0 ? "Pyramidal" : filter == 1 ? "SAT" : nullptr;
  bool ok = s.FieldString("*TEXTURE_NAME", name) && s.FieldString("*TEXTURE_CLASS", className) &&
            s.FieldString("*TEXTURE_BITMAP_FILE", bitmapFile) && s.FieldFloat("*TEXTURE_AMOUNT", amount) &&
            s.FieldInt("*TEXTURE_CHANNEL", channel) && s.FieldInt("*TEXTURE_MAPPING", mapping) &&
            s.FieldFloat("*TEXTURE_U_OFFSET", uOffset) && s.FieldFloat("*TEXTURE_V_OFFSET", vOffset) &&
            s.FieldFloat("*TEXTURE_U_TILING", uTiling) && s.FieldFloat("*TEXTURE_V_TILING", vTiling) &&
            s.FieldFloat("*TEXTURE_ANGLE", angle) && s.FieldFloat("*TEXTURE_BLUR", blur) &&
            s.FieldFloat("*TEXTURE_BLUR_OFFSET", blurOffset) &&
            s.FieldFloat("*TEXTURE_NOISE_AMOUNT", noiseAmount) &&
            s.FieldFloat("*TEXTURE_NOISE_SIZE", noiseSize) && s.FieldInt("*TEXTURE_NOISE_LEVEL", noiseLevel) &&
            s.FieldFloat("*TEXTURE_NOISE_PHASE", noisePhase) && s.FieldInt("*TEXTURE_INVERT", invert) &&
            s.FieldWord("*TEXTURE_FILTER", filter, filterWord) && s.FieldInt("*TEXTURE_NESTED_MAP_COUNT", nestedMaps.Count());
  // Leaves the list out when it is empty, matching the count of 0 just written, on which the
  // reader does not look for a list.
  return ok && (nestedMaps.Count() == 0 || nestedMaps.Write(s) != 0);
}

void VX_Texture::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_Texture Data", vxf::kExportCaption);
}

// ---------------------------------------------------------------------------
// VX_MaterialList and VX_Material

VX_MaterialList::VX_MaterialList() : VX_List(kTypeId) {}
VX_MaterialList::~VX_MaterialList() = default;

// The number is taken before the item is appended, so the first material gets 0 and the fourth
// gets 3. The material must not be null. The base method is named in full because this one hides
// it and would otherwise call itself.
VX_Material* VX_MaterialList::Add(std::unique_ptr<VX_Material> material) {
  material->referenceNumber = Count();
  return VX_List::Add(std::move(material));
}

bool VX_MaterialList::ReadPayload(VxfStream& s) { return ReadNestedItems(s, items, "ERROR Reading Material\n"); }
bool VX_MaterialList::WritePayload(VxfStream& s) { return WriteNestedItems(s, "*MATERIAL_COUNT", items); }

// Goes to the debug output only, unlike the texture list and the single material, which use a
// report box.
void VX_MaterialList::ReportReadFailure(VxfStream&) { vxf::DebugLine("\nError Reading Material List\n"); }

VX_Material::VX_Material() : VX_Object(kTypeId) {}

bool VX_Material::ReadPayload(VxfStream& s) {
  int32_t textureCount = 0, subCount = 0;
  if (!s.ReadInt(referenceNumber) || !s.ReadString(name) || !s.ReadString(className) || !s.ReadInt(ambient) ||
      !s.ReadInt(diffuse) || !s.ReadInt(specular) || !s.ReadFloat(shine) || !s.ReadFloat(shineStrength) ||
      !s.ReadFloat(transparency) || !s.ReadFloat(wireSize) || !s.ReadInt(shading) ||
      !s.ReadFloat(transparencyFalloff) || !s.ReadFloat(selfIllumination) || !s.ReadInt(flags) ||
      !s.ReadInt(transparencyKind) || !s.ReadInt(textureCount)) {
    return false;
  }
  // As with nested maps, the count serves as a flag. The texture list reads its own type id,
  // whereas the sub-material list does not, so the two are handled differently here.
  if (textureCount != 0 && !textures.Read(s)) return false;
  // Stands behind the texture list in the file, so it can be read only after that list has been
  // consumed.
  if (!s.ReadInt(subCount)) return false;
  // The sub-material list's type id is stored here, before its chunk.
  return subCount == 0 || (s.ReadInt(subMaterials.typeId) && subMaterials.Read(s));
}

bool VX_Material::WritePayload(VxfStream& s) {
  // The shading values are the tags of the type table, any other value "Other".
  const bool knownShading = shading >= VXID_SHADING_CONSTANT && shading <= VXID_SHADING_BLINN;
  // A shading of 10 gives "Phong", while 0 or 20 gives "Other". Only the word is replaced; the
  // number handed to FieldWord below stays as it was.
  const char* shadingWord = VxfTypeTag(knownShading ? shading : VXID_SHADING_OTHER);
  bool ok = s.FieldInt("*MATERIAL_REFERENCE", referenceNumber) && s.FieldString("*MATERIAL_NAME", name) &&
            s.FieldString("*MATERIAL_CLASS", className) && s.FieldColor("*MATERIAL_AMBIENT", ambient) &&
            s.FieldColor("*MATERIAL_DIFFUSE", diffuse) && s.FieldColor("*MATERIAL_SPECULAR", specular) &&
            s.FieldFloat("*MATERIAL_SHINE", shine) && s.FieldFloat("*MATERIAL_SHINE_STRENGTH", shineStrength) &&
            s.FieldFloat("*MATERIAL_TRANSPARENCY", transparency) && s.FieldFloat("*MATERIAL_WIRE_SIZE", wireSize) &&
            s.FieldWord("*MATERIAL_SHADING", shading, shadingWord) &&
            s.FieldFloat("*MATERIAL_TRANSPARENCY_FALLOFF", transparencyFalloff) &&
            s.FieldFloat("*MATERIAL_SELF_ILLUMINATION", selfIllumination) && s.FieldInt("*MATERIAL_FLAGS", flags) &&
            s.FieldInt("*MATERIAL_TRANSPARENCY_KIND", transparencyKind) && s.FieldInt("*MATERIAL_TEXTURE_COUNT", textures.Count());
  // The list is left out when the texture count written above is 0; ReadPayload then expects the
  // sub-material count next.
  ok = ok && (textures.Count() == 0 || textures.Write(s));
  ok = ok && s.FieldInt("*MATERIAL_SUB_MATERIAL_COUNT", subMaterials.Count());
  // In a file the sub-material list's type id stands before it; the text
  // form names it on the list's tag line.
  if (ok && subMaterials.Count() != 0) {
    ok = (s.Mode() == VxfStream::kText || s.WriteInt(subMaterials.typeId)) && subMaterials.Write(s);
  }
  return ok;
}

void VX_Material::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_Material Data", vxf::kExportCaption);
}

// ---------------------------------------------------------------------------
// VX_Scene

VX_Scene::VX_Scene() : VX_Object(kTypeId) {}

bool VX_Scene::ReadPayload(VxfStream& s) {
  return s.ReadString(fileName) && s.ReadInt(firstFrame) && s.ReadInt(lastFrame) && s.ReadInt(frameSpeed) &&
         s.ReadInt(ticksPerFrame) && s.ReadInt(backgroundColor) && s.ReadInt(ambientColor);
}

// The fields keep the order of ReadPayload. The two colours are read as plain integers and written
// with FieldColor, like the colours of materials and lights.
bool VX_Scene::WritePayload(VxfStream& s) {
  return s.FieldString("*SCENE_FILENAME", fileName) && s.FieldInt("*SCENE_FIRST_FRAME", firstFrame) &&
         s.FieldInt("*SCENE_LAST_FRAME", lastFrame) && s.FieldInt("*SCENE_FRAME_SPEED", frameSpeed) &&
         s.FieldInt("*SCENE_TICKS_PER_FRAME", ticksPerFrame) && s.FieldColor("*SCENE_BACKGROUND", backgroundColor) &&
         s.FieldColor("*SCENE_AMBIENT", ambientColor);
}

void VX_Scene::ReportReadFailure(VxfStream&) { vxf::DebugLine("Error Reading VX_Scene Data\n"); }

// ---------------------------------------------------------------------------
// VX_GeoObject

VX_GeoObject::VX_GeoObject() : VX_Object(kTypeId) {}

// The transform and the mesh are complete chunks with headers of their own. If either fails, the
// whole object fails, and the object list then goes on behind this object, not behind the part
// that failed.
bool VX_GeoObject::ReadPayload(VxfStream& s) { return s.ReadString(name) && nodeTM.Read(s) && mesh.Read(s); }
bool VX_GeoObject::WritePayload(VxfStream& s) {
  return s.FieldString("*NODE_NAME", name) && nodeTM.Write(s) && mesh.Write(s);
}
void VX_GeoObject::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_GeoObject Data", vxf::kExportCaption);
}

// ---------------------------------------------------------------------------
// VX_AttachmentPt

VX_AttachmentPt::VX_AttachmentPt() : VX_Object(kTypeId) {}

// Replaces earlier user data. The zero is part of the stored bytes, so a text of five characters
// makes userData.size() six.
void VX_AttachmentPt::SetUserText(std::string_view text) {
  userData.assign(text.data(), text.size());
  userData.push_back('\0');
}

// Fills the name, the placement and the raw user data. The typeBits, linkCount and links members
// are not part of the chunk and keep their values.
bool VX_AttachmentPt::ReadPayload(VxfStream& s) {
  int32_t length = 0;
  if (!s.ReadString(name) || !nodeTM.Read(s) || !s.ReadInt(length)) return false;
  // Checked before the string is sized, so a false length cannot ask for more memory than the
  // stream has bytes left.
  if (length < 0 || static_cast<uint64_t>(length) > s.Remaining()) return false;
  userData.assign(static_cast<size_t>(length), '\0');
  return length == 0 || s.ReadBytes(userData.data(), userData.size());
}

// The reader expects a length word before the bytes, and none is written separately here, so
// FieldBytes has to supply it; userData goes in whole, with its terminating zero.
bool VX_AttachmentPt::WritePayload(VxfStream& s) {
  return s.FieldString("*NODE_NAME", name) && nodeTM.Write(s) && s.FieldBytes("*ATTACHMENT_USER_DATA", userData);
}

void VX_AttachmentPt::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_AttachmentPt Data", vxf::kExportCaption);
}

// ---------------------------------------------------------------------------
// Collision objects

VX_CollisionObject::VX_CollisionObject(int32_t typeId_) : VX_Object(typeId_) {}

// Reads what all collision shapes share, then hands over to the class through ReadShape. The flag
// remembers which half failed, because the report is made later, from Read.
bool VX_CollisionObject::ReadPayload(VxfStream& s) {
  baseFailed_ = !s.ReadString(name) || !nodeTM.Read(s);
  return !baseFailed_ && ReadShape(s);
}

// The common part must come first, as ReadPayload reads it before the shape.
bool VX_CollisionObject::WritePayload(VxfStream& s) {
  return s.FieldString("*NODE_NAME", name) && nodeTM.Write(s) && WriteShape(s);
}

void VX_CollisionObject::ReportReadFailure(VxfStream& s) {
  // If the header itself could not be read, ReadPayload has not run and the flag still has its
  // earlier value, false in a new object, so the shape's text is used.
  s.ReportBox(baseFailed_ ? "Error Reading CollisionObject Data" : ShapeFailureText(), vxf::kExportCaption);
}

VX_CollisionMesh::VX_CollisionMesh() : VX_CollisionObject(kTypeId) {}
// The mesh is a chunk with its own header and passes the same consistency check as the mesh of a
// VX_GeoObject.
bool VX_CollisionMesh::ReadShape(VxfStream& s) { return mesh.Read(s) != 0; }
bool VX_CollisionMesh::WriteShape(VxfStream& s) { return mesh.Write(s) != 0; }

VX_CollisionBox::VX_CollisionBox() : VX_CollisionObject(kTypeId) {}
// Length, width, height is the order in the file; WriteShape has to keep it, since nothing in the
// binary values tells them apart.
bool VX_CollisionBox::ReadShape(VxfStream& s) { return s.ReadFloat(length) && s.ReadFloat(width) && s.ReadFloat(height); }
bool VX_CollisionBox::WriteShape(VxfStream& s) {
  return s.FieldFloat("*BOX_LENGTH", length) && s.FieldFloat("*BOX_WIDTH", width) && s.FieldFloat("*BOX_HEIGHT", height);
}

VX_CollisionSphere::VX_CollisionSphere() : VX_CollisionObject(kTypeId) {}
bool VX_CollisionSphere::ReadShape(VxfStream& s) { return s.ReadFloat(radius); }
bool VX_CollisionSphere::WriteShape(VxfStream& s) { return s.FieldFloat("*SPHERE_RADIUS", radius); }

VX_CollisionCylinder::VX_CollisionCylinder() : VX_CollisionObject(kTypeId) {}
// The radius comes before the height, in the writer too.
bool VX_CollisionCylinder::ReadShape(VxfStream& s) { return s.ReadFloat(radius) && s.ReadFloat(height); }
bool VX_CollisionCylinder::WriteShape(VxfStream& s) {
  return s.FieldFloat("*CYLINDER_RADIUS", radius) && s.FieldFloat("*CYLINDER_HEIGHT", height);
}

VX_CollisionPlane::VX_CollisionPlane() : VX_CollisionObject(kTypeId) {}
// A plane has an extent here: two floats, length and then width, with its position and orientation
// in nodeTM.
bool VX_CollisionPlane::ReadShape(VxfStream& s) { return s.ReadFloat(length) && s.ReadFloat(width); }
bool VX_CollisionPlane::WriteShape(VxfStream& s) {
  return s.FieldFloat("*PLANE_LENGTH", length) && s.FieldFloat("*PLANE_WIDTH", width);
}

// ---------------------------------------------------------------------------
// VX_Light and VX_Camera

VX_Light::VX_Light() : VX_Object(kTypeId) {}

bool VX_Light::ReadPayload(VxfStream& s) {
  if (!s.ReadString(name) || !nodeTM.Read(s) || !s.ReadInt(hasTarget)) return false;
  // The flag, not the light's kind, decides whether a second transform follows; the kind is only
  // read after it.
  if (hasTarget != 0 && !target.Read(s)) return false;
  return s.ReadInt(kind) && s.ReadInt(shadows) && s.ReadInt(useLight) && s.ReadInt(color) && s.ReadFloat(intensity) &&
         s.ReadFloat(aspect) && s.ReadFloat(hotspot) && s.ReadFloat(falloff) && s.ReadFloat(attenuationStart) &&
         s.ReadFloat(attenuationEnd) && s.ReadFloat(targetDistance);
}

bool VX_Light::WritePayload(VxfStream& s) {
  bool ok = s.FieldString("*NODE_NAME", name) && nodeTM.Write(s) && s.FieldInt("*LIGHT_HAS_TARGET", hasTarget);
  // Must test the same flag as the reader. A target written with the flag at 0 would be read as
  // the kind and the fields after it.
  ok = ok && (hasTarget == 0 || target.Write(s));
  return ok && s.FieldInt("*LIGHT_KIND", kind) && s.FieldInt("*LIGHT_SHADOWS", shadows) &&
         s.FieldInt("*LIGHT_USE_LIGHT", useLight) && s.FieldColor("*LIGHT_COLOR", color) &&
         s.FieldFloat("*LIGHT_INTENS", intensity) && s.FieldFloat("*LIGHT_ASPECT", aspect) &&
         s.FieldFloat("*LIGHT_HOTSPOT", hotspot) && s.FieldFloat("*LIGHT_FALLOFF", falloff) &&
         s.FieldFloat("*LIGHT_ATTENUATION_START", attenuationStart) && s.FieldFloat("*LIGHT_ATTENUATION_END", attenuationEnd) &&
         s.FieldFloat("*LIGHT_TARGET_DISTANCE", targetDistance);
}

void VX_Light::ReportReadFailure(VxfStream& s) { s.ReportBox("Error Reading VX_Light Data", vxf::kExportCaption); }

VX_Camera::VX_Camera() : VX_Object(kTypeId) {}

bool VX_Camera::ReadPayload(VxfStream& s) {
  if (!s.ReadString(name) || !nodeTM.Read(s) || !s.ReadInt(kind)) return false;
  // For a camera the kind itself is the flag: any value other than 0 means that a target transform
  // comes next.
  if (kind != 0 && !target.Read(s)) return false;
  return s.ReadInt(unknownWord) && s.ReadFloat(hither) && s.ReadFloat(yon) && s.ReadFloat(nearRange) &&
         s.ReadFloat(farRange) && s.ReadFloat(fieldOfView) && s.ReadFloat(targetDistance);
}

bool VX_Camera::WritePayload(VxfStream& s) {
  bool ok = s.FieldString("*NODE_NAME", name) && nodeTM.Write(s) && s.FieldInt("*CAMERA_KIND", kind);
  // A camera whose kind is 0 loses what is in target when it is written, as the reader would not
  // expect it.
  ok = ok && (kind == 0 || target.Write(s));
  return ok && s.FieldInt("*CAMERA_WORD", unknownWord) && s.FieldFloat("*CAMERA_HITHER", hither) &&
         s.FieldFloat("*CAMERA_YON", yon) && s.FieldFloat("*CAMERA_NEAR", nearRange) &&
         s.FieldFloat("*CAMERA_FAR", farRange) && s.FieldFloat("*CAMERA_FOV", fieldOfView) &&
         s.FieldFloat("*CAMERA_TARGET_DISTANCE", targetDistance);
}

void VX_Camera::ReportReadFailure(VxfStream& s) { s.ReportBox("Error Reading VX_Camera Data", vxf::kExportCaption); }

// ---------------------------------------------------------------------------
// VX_ObjectList

VX_ObjectList::VX_ObjectList() : VX_List(kTypeId) {}
VX_ObjectList::~VX_ObjectList() = default;

// The new object's constructor sets its type id, which matters because these kinds do not read one
// themselves: the list has already taken that word. A kind without a case here is skipped on
// reading.
std::unique_ptr<VX_Object> VX_ObjectList::Create(int32_t typeId) {
  switch (typeId) {
    case VXID_GEOMOBJECT: return std::make_unique<VX_GeoObject>();
    case VXID_CAMERA: return std::make_unique<VX_Camera>();
    case VXID_LIGHT: return std::make_unique<VX_Light>();
    case VXID_ATTACHMENTPT: return std::make_unique<VX_AttachmentPt>();
    case VXID_COLLISION_MESH: return std::make_unique<VX_CollisionMesh>();
    case VXID_COLLISION_BOX: return std::make_unique<VX_CollisionBox>();
    case VXID_COLLISION_SPHERE: return std::make_unique<VX_CollisionSphere>();
    case VXID_COLLISION_CYLINDER: return std::make_unique<VX_CollisionCylinder>();
    case VXID_COLLISION_PLANE: return std::make_unique<VX_CollisionPlane>();
    default: return nullptr;
  }
}

// Unlike texture and material lists this one needs no nesting guard, as Create makes no object
// that holds an object list. Objects that are unknown or fail are left out, so positions may
// differ from those in the file.
bool VX_ObjectList::ReadPayload(VxfStream& s) {
  int32_t count = 0;
  if (!ReadListCount(s, count)) return false;
  items.clear();
  // From here the list stands, whatever happens to its objects.
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = 0;
    // The file ends before the next object; those already read are kept.
    if (!s.ReadInt(type)) break;
    std::unique_ptr<VX_Object> object = Create(type);
    if (!object) {
      vxf::DebugLine("**** WARNING **** Encountered Unknown VXF Object Type\n");
      int32_t unknownVersion = 0, size = 0;
      // An unknown kind is taken to have a version word and a size word, whatever the version
      // says. With a size of 40 and the stream at 200 behind the size word, reading goes on at
      // 240. A size that is negative or beyond the end gives no place to go on, so the list stops
      // there.
      if (!s.ReadInt(unknownVersion) || !s.ReadInt(size) || size < 0 || static_cast<uint64_t>(size) > s.Remaining() ||
          !s.SeekTo(s.Position() + static_cast<uint64_t>(size))) {
        break;
      }
      continue;
    }
    // A failed object is destroyed at the end of this pass; chunkEnd is read from it before that.
    if (object->Read(s)) {
      Add(std::move(object));
    } else if (!SkipFailedItem(s, *object)) {
      break;
    }
  }
  return true;
}

bool VX_ObjectList::WritePayload(VxfStream& s) {
  // Counts the objects held now. Those left out on reading are gone, so a file read and written
  // again can have a smaller count.
  bool ok = s.FieldInt("*OBJECT_COUNT", Count());
  // In a file each object's type id stands before it; the text form names
  // it on the object's tag line.
  for (size_t i = 0; ok && i < items.size(); ++i)
    ok = (s.Mode() == VxfStream::kText || s.WriteInt(items[i]->typeId)) && items[i]->Write(s);
  return ok;
}

void VX_ObjectList::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_ObjectList Data", vxf::kExportCaption);
}
