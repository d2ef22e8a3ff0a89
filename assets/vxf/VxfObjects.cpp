#include "assets/vxf/VxfObjects.h"

#include <algorithm>
#include <type_traits>

#include "assets/vxf/VxfStream.h"

namespace {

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

class NestingGuard {
 public:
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
  NestingGuard nesting(s);
  int32_t count = 0;
  if (nesting.TooDeep() || !ReadListCount(s, count)) return false;
  items.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<T>();
    // A material's reference number is its position unless the file says otherwise.
    if constexpr (std::is_same_v<T, VX_Material>) item->referenceNumber = i;
    if (item->Read(s)) {
      items.push_back(std::move(item));
      continue;
    }
    vxf::DebugLine(failure);
    if (!SkipFailedItem(s, *item)) break;
  }
  return true;
}

template <class T>
bool WriteNestedItems(VxfStream& s, const std::vector<std::unique_ptr<T>>& items) {
  bool ok = s.WriteInt(static_cast<int32_t>(items.size()));
  for (size_t i = 0; ok && i < items.size(); ++i) ok = items[i]->Write(s) != 0;
  return ok;
}

bool ReadTriples(VxfStream& s, std::vector<VxfIndexTriple>& out, size_t count) {
  out.resize(count);
  for (auto& t : out) {
    if (!s.ReadInt(t.a) || !s.ReadInt(t.b) || !s.ReadInt(t.c)) return false;
  }
  return true;
}

bool ReadPoints(VxfStream& s, std::vector<Vector3>& out, size_t count) {
  out.resize(count);
  for (auto& p : out) {
    if (!s.ReadFloat(p.x) || !s.ReadFloat(p.y) || !s.ReadFloat(p.z)) return false;
  }
  return true;
}

bool WritePoint(VxfStream& s, const Vector3& p) { return s.WriteFloat(p.x) && s.WriteFloat(p.y) && s.WriteFloat(p.z); }

bool WriteTriples(VxfStream& s, const std::vector<VxfIndexTriple>& triples) {
  for (const auto& t : triples) {
    if (!s.WriteInt(t.a) || !s.WriteInt(t.b) || !s.WriteInt(t.c)) return false;
  }
  return true;
}

}  // namespace

const char* VxfTypeTag(int32_t typeId) { return typeId >= 0 && typeId < VXID_COUNT ? kTags[typeId] : nullptr; }

// ---------------------------------------------------------------------------
// VX_Object

VX_Object::VX_Object(int32_t typeId_) : typeId(typeId_) {}
VX_Object::~VX_Object() = default;

int VX_Object::Read(VxfStream& s) {
  // A stream in text mode holds no chunks.
  if (s.Mode() != VxfStream::kBinary) return 0;
  chunkEnd = 0;
  bool ok = (!CarriesTypeId() || s.ReadInt(typeId)) && s.ReadInt(version);
  // The size word only says where the chunk ends, which a list needs when
  // this object cannot be read (it goes on there). An object the reader
  // knows is read by its fields alone, so that a size word that lies loses
  // neither it nor what follows it; each field is still checked against the
  // bytes the file has left.
  if (ok && version >= 2) {
    ok = s.ReadInt(chunkSize);
    if (ok && chunkSize >= 0) chunkEnd = s.Position() + static_cast<uint64_t>(chunkSize);
  }
  if (ok) ok = ReadPayload(s);
  if (!ok) ReportReadFailure(s);
  return ok ? 1 : 0;
}

int VX_Object::Write(VxfStream& s) {
  VxfStream payload;
  payload.CreateMemory();
  if (!WritePayload(payload) || payload.Output().size() > INT32_MAX) return 0;
  chunkSize = static_cast<int32_t>(payload.Output().size());
  const bool ok = (!CarriesTypeId() || s.WriteInt(typeId)) && s.WriteInt(version) &&
                  (version < 2 || s.WriteInt(chunkSize)) && s.Write(payload.Output().data(), 1, payload.Output().size());
  return ok ? 1 : 0;
}

int32_t VX_Object::ChunkSize() {
  VxfStream payload;
  payload.CreateMemory();
  if (WritePayload(payload) && payload.Output().size() <= INT32_MAX) {
    chunkSize = static_cast<int32_t>(payload.Output().size());
  }
  return chunkSize;
}

bool VX_Object::WritePayload(VxfStream&) { return true; }
bool VX_Object::ReadPayload(VxfStream&) { return true; }
void VX_Object::ReportReadFailure(VxfStream&) {}

// ---------------------------------------------------------------------------
// VX_NodeTM

VX_NodeTM::VX_NodeTM() : VX_Object(kTypeId) {}

void VX_NodeTM::SetTranslation(float x, float y, float z) {
  m[3][0] = x;
  m[3][1] = y;
  m[3][2] = z;
}

bool VX_NodeTM::ReadPayload(VxfStream& s) { return s.ReadString(name) && s.ReadFloats(&m[0][0], 12); }
bool VX_NodeTM::WritePayload(VxfStream& s) { return s.WriteString(name) && s.WriteFloats(&m[0][0], 12); }
void VX_NodeTM::ReportReadFailure(VxfStream& s) { s.ReportBox("Error Reading VX_NodeTM Data", vxf::kExportCaption); }

// ---------------------------------------------------------------------------
// VX_Mesh

VX_Mesh::VX_Mesh() : VX_Object(kTypeId) {}

uint32_t VX_Mesh::PackColor(const Vector3& rgb) {
  auto channel = [](float f) -> uint32_t {
    const float scaled = f * 255.0f;
    if (!(scaled > 0.0f)) return 0;  // also NaN
    if (scaled >= 255.0f) return 255;
    return static_cast<uint32_t>(scaled);
  };
  return 0xFF000000u | channel(rgb.x) << 16 | channel(rgb.y) << 8 | channel(rgb.z);
}

bool VX_Mesh::IsConsistent() const {
  const size_t nf = faces.size();
  if (normals.size() != nf) return false;
  if (!textureVertices.empty() && textureFaces.size() != nf) return false;
  if (!colorVertices.empty() && colorFaces.size() != nf) return false;
  if (vertices.size() > INT32_MAX || textureVertices.size() > INT32_MAX || colorVertices.size() > INT32_MAX) {
    return false;
  }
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
    if (!textureVertices.empty() && !tripleInside(textureFaces[i], textureVertices.size())) return false;
    if (!colorVertices.empty() && !tripleInside(colorFaces[i], colorVertices.size())) return false;
  }
  return true;
}

void VX_Mesh::SetFlatNormals() {
  normals.assign(faces.size(), VxfFaceNormals{});
  for (size_t i = 0; i < faces.size(); ++i) {
    const VxfFace& f = faces[i];
    const auto at = [this](int32_t k) { return k >= 0 && size_t(k) < vertices.size() ? vertices[k] : Vector3(); };
    Vector3 n = Cross(at(f.b) - at(f.a), at(f.c) - at(f.a));
    const float length = Length(n);
    if (length > 0.0f) n = n / length;
    normals[i].face = normals[i].vertex[0] = normals[i].vertex[1] = normals[i].vertex[2] = n;
  }
}

bool VX_Mesh::ReadPayload(VxfStream& s) {
  int32_t nv = 0, nf = 0, nt = 0, nc = 0;
  if (!s.ReadInt(timeValue) || !s.ReadInt(nv) || !s.ReadInt(nf) || !s.ReadInt(nt) || !s.ReadInt(nc) ||
      !s.ReadInt(materialRef)) {
    return false;
  }
  if (nv < 0 || nf < 0 || nt < 0 || nc < 0) return false;
  // All the arrays must fit in what is left of the chunk before any is made.
  uint64_t need = uint64_t(nv) * 12 + uint64_t(nf) * 16 + uint64_t(nf) * 48;
  if (nt != 0) need += uint64_t(nt) * 12 + uint64_t(nf) * 12;
  if (nc != 0) need += uint64_t(nc) * 12 + uint64_t(nf) * 12;
  if (need > s.Remaining()) return false;

  if (!ReadPoints(s, vertices, nv)) return false;
  faces.resize(nf);
  for (auto& f : faces) {
    if (!s.ReadInt(f.a) || !s.ReadInt(f.b) || !s.ReadInt(f.c) || !s.ReadInt(f.materialId)) return false;
  }
  textureVertices.clear();
  textureFaces.clear();
  if (nt != 0 && (!ReadPoints(s, textureVertices, nt) || !ReadTriples(s, textureFaces, nf))) return false;
  colorVertices.clear();
  colorFaces.clear();
  packedColors.clear();
  if (nc != 0) {
    if (!ReadPoints(s, colorVertices, nc) || !ReadTriples(s, colorFaces, nf)) return false;
    packedColors.reserve(colorVertices.size());
    for (const auto& c : colorVertices) packedColors.push_back(PackColor(c));
  }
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
  const size_t nf = faces.size();
  if (!IsConsistent()) {
    vxf::ErrorBox("Error Writing VX_Mesh Data", vxf::kExportCaption);
    return false;
  }
  bool ok = s.WriteInt(timeValue) && s.WriteInt(VertexCount()) && s.WriteInt(FaceCount()) &&
            s.WriteInt(TextureVertexCount()) && s.WriteInt(ColorVertexCount()) && s.WriteInt(materialRef);
  for (size_t i = 0; ok && i < vertices.size(); ++i) ok = WritePoint(s, vertices[i]);
  for (size_t i = 0; ok && i < nf; ++i) {
    const auto& f = faces[i];
    ok = s.WriteInt(f.a) && s.WriteInt(f.b) && s.WriteInt(f.c) && s.WriteInt(f.materialId);
  }
  if (ok && !textureVertices.empty()) {
    for (size_t i = 0; ok && i < textureVertices.size(); ++i) ok = WritePoint(s, textureVertices[i]);
    ok = ok && WriteTriples(s, textureFaces);
  }
  if (ok && !colorVertices.empty()) {
    for (size_t i = 0; ok && i < colorVertices.size(); ++i) ok = WritePoint(s, colorVertices[i]);
    ok = ok && WriteTriples(s, colorFaces);
  }
  for (size_t i = 0; ok && i < nf; ++i) {
    const auto& n = normals[i];
    ok = WritePoint(s, n.face) && WritePoint(s, n.vertex[0]) && WritePoint(s, n.vertex[1]) &&
         WritePoint(s, n.vertex[2]);
  }
  return ok;
}

void VX_Mesh::ReportReadFailure(VxfStream& s) { s.ReportBox("Error Reading VX_Mesh Data", vxf::kExportCaption); }

// ---------------------------------------------------------------------------
// VX_TextureList and VX_Texture

VX_TextureList::VX_TextureList() : VX_List(kTypeId) {}
VX_TextureList::~VX_TextureList() = default;

bool VX_TextureList::ReadPayload(VxfStream& s) { return ReadNestedItems(s, items, "ERROR Reading Texture\n"); }
bool VX_TextureList::WritePayload(VxfStream& s) { return WriteNestedItems(s, items); }

void VX_TextureList::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_TextureList Data", vxf::kExportCaption);
}

VX_Texture::VX_Texture() : VX_Object(kTypeId) {}

bool VX_Texture::ReadPayload(VxfStream& s) {
  int32_t nested = 0;
  if (!s.ReadString(name) || !s.ReadString(className) || !s.ReadString(bitmapFile) || !s.ReadFloat(amount) ||
      !s.ReadInt(channel) || !s.ReadInt(mapping) || !s.ReadFloat(uOffset) || !s.ReadFloat(vOffset) ||
      !s.ReadFloat(uTiling) || !s.ReadFloat(vTiling) || !s.ReadFloat(angle) || !s.ReadFloat(blur) ||
      !s.ReadFloat(blurOffset) || !s.ReadFloat(noiseAmount) || !s.ReadFloat(noiseSize) || !s.ReadInt(noiseLevel) ||
      !s.ReadFloat(noisePhase) || !s.ReadInt(invert) || !s.ReadInt(filter) || !s.ReadInt(nested)) {
    return false;
  }
  return nested == 0 || nestedMaps.Read(s) != 0;
}

bool VX_Texture::WritePayload(VxfStream& s) {
  bool ok = s.WriteString(name) && s.WriteString(className) && s.WriteString(bitmapFile) && s.WriteFloat(amount) &&
            s.WriteInt(channel) && s.WriteInt(mapping) && s.WriteFloat(uOffset) && s.WriteFloat(vOffset) &&
            s.WriteFloat(uTiling) && s.WriteFloat(vTiling) && s.WriteFloat(angle) && s.WriteFloat(blur) &&
            s.WriteFloat(blurOffset) && s.WriteFloat(noiseAmount) && s.WriteFloat(noiseSize) &&
            s.WriteInt(noiseLevel) && s.WriteFloat(noisePhase) && s.WriteInt(invert) && s.WriteInt(filter) &&
            s.WriteInt(nestedMaps.Count());
  return ok && (nestedMaps.Count() == 0 || nestedMaps.Write(s) != 0);
}

void VX_Texture::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_Texture Data", vxf::kExportCaption);
}

// ---------------------------------------------------------------------------
// VX_MaterialList and VX_Material

VX_MaterialList::VX_MaterialList() : VX_List(kTypeId) {}
VX_MaterialList::~VX_MaterialList() = default;

VX_Material* VX_MaterialList::Add(std::unique_ptr<VX_Material> material) {
  material->referenceNumber = Count();
  return VX_List::Add(std::move(material));
}

bool VX_MaterialList::ReadPayload(VxfStream& s) { return ReadNestedItems(s, items, "ERROR Reading Material\n"); }
bool VX_MaterialList::WritePayload(VxfStream& s) { return WriteNestedItems(s, items); }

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
  if (textureCount != 0 && !textures.Read(s)) return false;
  if (!s.ReadInt(subCount)) return false;
  // The sub-material list's type id is stored here, before its chunk.
  return subCount == 0 || (s.ReadInt(subMaterials.typeId) && subMaterials.Read(s));
}

bool VX_Material::WritePayload(VxfStream& s) {
  bool ok = s.WriteInt(referenceNumber) && s.WriteString(name) && s.WriteString(className) && s.WriteInt(ambient) &&
            s.WriteInt(diffuse) && s.WriteInt(specular) && s.WriteFloat(shine) && s.WriteFloat(shineStrength) &&
            s.WriteFloat(transparency) && s.WriteFloat(wireSize) && s.WriteInt(shading) &&
            s.WriteFloat(transparencyFalloff) && s.WriteFloat(selfIllumination) && s.WriteInt(flags) &&
            s.WriteInt(transparencyKind) && s.WriteInt(textures.Count());
  ok = ok && (textures.Count() == 0 || textures.Write(s));
  ok = ok && s.WriteInt(subMaterials.Count());
  return ok && (subMaterials.Count() == 0 || (s.WriteInt(subMaterials.typeId) && subMaterials.Write(s)));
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

bool VX_Scene::WritePayload(VxfStream& s) {
  return s.WriteString(fileName) && s.WriteInt(firstFrame) && s.WriteInt(lastFrame) && s.WriteInt(frameSpeed) &&
         s.WriteInt(ticksPerFrame) && s.WriteInt(backgroundColor) && s.WriteInt(ambientColor);
}

void VX_Scene::ReportReadFailure(VxfStream&) { vxf::DebugLine("Error Reading VX_Scene Data\n"); }

// ---------------------------------------------------------------------------
// VX_GeoObject

VX_GeoObject::VX_GeoObject() : VX_Object(kTypeId) {}

bool VX_GeoObject::ReadPayload(VxfStream& s) { return s.ReadString(name) && nodeTM.Read(s) && mesh.Read(s); }
bool VX_GeoObject::WritePayload(VxfStream& s) { return s.WriteString(name) && nodeTM.Write(s) && mesh.Write(s); }
void VX_GeoObject::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_GeoObject Data", vxf::kExportCaption);
}

// ---------------------------------------------------------------------------
// VX_AttachmentPt

VX_AttachmentPt::VX_AttachmentPt() : VX_Object(kTypeId) {}

void VX_AttachmentPt::SetUserText(std::string_view text) {
  userData.assign(text.data(), text.size());
  userData.push_back('\0');
}

bool VX_AttachmentPt::ReadPayload(VxfStream& s) {
  int32_t length = 0;
  if (!s.ReadString(name) || !nodeTM.Read(s) || !s.ReadInt(length)) return false;
  if (length < 0 || static_cast<uint64_t>(length) > s.Remaining()) return false;
  userData.assign(static_cast<size_t>(length), '\0');
  return length == 0 || s.ReadBytes(userData.data(), userData.size());
}

bool VX_AttachmentPt::WritePayload(VxfStream& s) {
  if (userData.size() > INT32_MAX) return false;
  return s.WriteString(name) && nodeTM.Write(s) && s.WriteInt(static_cast<int32_t>(userData.size())) &&
         s.Write(userData.data(), 1, userData.size());
}

void VX_AttachmentPt::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_AttachmentPt Data", vxf::kExportCaption);
}

// ---------------------------------------------------------------------------
// Collision objects

VX_CollisionObject::VX_CollisionObject(int32_t typeId_) : VX_Object(typeId_) {}

bool VX_CollisionObject::ReadPayload(VxfStream& s) {
  baseFailed_ = !s.ReadString(name) || !nodeTM.Read(s);
  return !baseFailed_ && ReadShape(s);
}

bool VX_CollisionObject::WritePayload(VxfStream& s) { return s.WriteString(name) && nodeTM.Write(s) && WriteShape(s); }

void VX_CollisionObject::ReportReadFailure(VxfStream& s) {
  s.ReportBox(baseFailed_ ? "Error Reading CollisionObject Data" : ShapeFailureText(), vxf::kExportCaption);
}

VX_CollisionMesh::VX_CollisionMesh() : VX_CollisionObject(kTypeId) {}
bool VX_CollisionMesh::ReadShape(VxfStream& s) { return mesh.Read(s) != 0; }
bool VX_CollisionMesh::WriteShape(VxfStream& s) { return mesh.Write(s) != 0; }

VX_CollisionBox::VX_CollisionBox() : VX_CollisionObject(kTypeId) {}
bool VX_CollisionBox::ReadShape(VxfStream& s) { return s.ReadFloat(length) && s.ReadFloat(width) && s.ReadFloat(height); }
bool VX_CollisionBox::WriteShape(VxfStream& s) {
  return s.WriteFloat(length) && s.WriteFloat(width) && s.WriteFloat(height);
}

VX_CollisionSphere::VX_CollisionSphere() : VX_CollisionObject(kTypeId) {}
bool VX_CollisionSphere::ReadShape(VxfStream& s) { return s.ReadFloat(radius); }
bool VX_CollisionSphere::WriteShape(VxfStream& s) { return s.WriteFloat(radius); }

VX_CollisionCylinder::VX_CollisionCylinder() : VX_CollisionObject(kTypeId) {}
bool VX_CollisionCylinder::ReadShape(VxfStream& s) { return s.ReadFloat(radius) && s.ReadFloat(height); }
bool VX_CollisionCylinder::WriteShape(VxfStream& s) { return s.WriteFloat(radius) && s.WriteFloat(height); }

VX_CollisionPlane::VX_CollisionPlane() : VX_CollisionObject(kTypeId) {}
bool VX_CollisionPlane::ReadShape(VxfStream& s) { return s.ReadFloat(length) && s.ReadFloat(width); }
bool VX_CollisionPlane::WriteShape(VxfStream& s) { return s.WriteFloat(length) && s.WriteFloat(width); }

// ---------------------------------------------------------------------------
// VX_Light and VX_Camera

VX_Light::VX_Light() : VX_Object(kTypeId) {}

bool VX_Light::ReadPayload(VxfStream& s) {
  if (!s.ReadString(name) || !nodeTM.Read(s) || !s.ReadInt(hasTarget)) return false;
  if (hasTarget != 0 && !target.Read(s)) return false;
  return s.ReadInt(kind) && s.ReadInt(shadows) && s.ReadInt(useLight) && s.ReadInt(color) && s.ReadFloat(intensity) &&
         s.ReadFloat(aspect) && s.ReadFloat(hotspot) && s.ReadFloat(falloff) && s.ReadFloat(attenuationStart) &&
         s.ReadFloat(attenuationEnd) && s.ReadFloat(targetDistance);
}

bool VX_Light::WritePayload(VxfStream& s) {
  bool ok = s.WriteString(name) && nodeTM.Write(s) && s.WriteInt(hasTarget);
  ok = ok && (hasTarget == 0 || target.Write(s));
  return ok && s.WriteInt(kind) && s.WriteInt(shadows) && s.WriteInt(useLight) && s.WriteInt(color) &&
         s.WriteFloat(intensity) && s.WriteFloat(aspect) && s.WriteFloat(hotspot) && s.WriteFloat(falloff) &&
         s.WriteFloat(attenuationStart) && s.WriteFloat(attenuationEnd) && s.WriteFloat(targetDistance);
}

void VX_Light::ReportReadFailure(VxfStream& s) { s.ReportBox("Error Reading VX_Light Data", vxf::kExportCaption); }

VX_Camera::VX_Camera() : VX_Object(kTypeId) {}

bool VX_Camera::ReadPayload(VxfStream& s) {
  if (!s.ReadString(name) || !nodeTM.Read(s) || !s.ReadInt(kind)) return false;
  if (kind != 0 && !target.Read(s)) return false;
  return s.ReadInt(unknownWord) && s.ReadFloat(hither) && s.ReadFloat(yon) && s.ReadFloat(nearRange) &&
         s.ReadFloat(farRange) && s.ReadFloat(fieldOfView) && s.ReadFloat(targetDistance);
}

bool VX_Camera::WritePayload(VxfStream& s) {
  bool ok = s.WriteString(name) && nodeTM.Write(s) && s.WriteInt(kind);
  ok = ok && (kind == 0 || target.Write(s));
  return ok && s.WriteInt(unknownWord) && s.WriteFloat(hither) && s.WriteFloat(yon) && s.WriteFloat(nearRange) &&
         s.WriteFloat(farRange) && s.WriteFloat(fieldOfView) && s.WriteFloat(targetDistance);
}

void VX_Camera::ReportReadFailure(VxfStream& s) { s.ReportBox("Error Reading VX_Camera Data", vxf::kExportCaption); }

// ---------------------------------------------------------------------------
// VX_ObjectList

VX_ObjectList::VX_ObjectList() : VX_List(kTypeId) {}
VX_ObjectList::~VX_ObjectList() = default;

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

bool VX_ObjectList::ReadPayload(VxfStream& s) {
  int32_t count = 0;
  if (!ReadListCount(s, count)) return false;
  items.clear();
  // From here the list stands, whatever happens to its objects.
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = 0;
    if (!s.ReadInt(type)) break;
    std::unique_ptr<VX_Object> object = Create(type);
    if (!object) {
      vxf::DebugLine("**** WARNING **** Encountered Unknown VXF Object Type\n");
      int32_t unknownVersion = 0, size = 0;
      if (!s.ReadInt(unknownVersion) || !s.ReadInt(size) || size < 0 || static_cast<uint64_t>(size) > s.Remaining() ||
          !s.SeekTo(s.Position() + static_cast<uint64_t>(size))) {
        break;
      }
      continue;
    }
    if (object->Read(s)) {
      Add(std::move(object));
    } else if (!SkipFailedItem(s, *object)) {
      break;
    }
  }
  return true;
}

bool VX_ObjectList::WritePayload(VxfStream& s) {
  bool ok = s.WriteInt(Count());
  for (size_t i = 0; ok && i < items.size(); ++i) ok = s.WriteInt(items[i]->typeId) && items[i]->Write(s);
  return ok;
}

void VX_ObjectList::ReportReadFailure(VxfStream& s) {
  s.ReportBox("Error Reading VX_ObjectList Data", vxf::kExportCaption);
}
