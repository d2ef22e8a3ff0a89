/*
 * Supplies the VXF tests with input bytes, sample models and a record of reports. Bytes appends
 * fields to a string, and its size words are filled in once the payload length is known. The Make
 * functions build objects bottom up, from meshes and textures to the complete model, and hand over
 * ownership through unique_ptr. ReadRaw and ReadLoaded go the other way, from bytes to a Model,
 * the second adding the steps that derive vertex arrays and normals. ReportLog works through a
 * shared report handler, so keep one alive at a time.
 */
#include "tests/assets/vxf/VxfTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "assets/vxf/ModelManager.h"

namespace vxftest {

// The handler captures this, so the log must stay at its address while installed. Text and caption
// are copied because the views need not outlive the call.
ReportLog::ReportLog() {
  vxf::SetReportHandler([this](vxf::ReportKind kind, std::string_view text, std::string_view caption) {
    entries.push_back({kind, std::string(text), std::string(caption)});
  });
}

// Clearing the handler keeps a later report from writing into a destroyed log.
ReportLog::~ReportLog() { vxf::SetReportHandler({}); }

bool ReportLog::HasBox(std::string_view text, std::string_view caption) const {
  for (const auto& e : entries) {
    if (e.kind == vxf::ReportKind::ErrorBox && e.text == text && e.caption == caption) return true;
  }
  return false;
}

// The caption is ignored here, unlike in HasBox, and the text must match in full.
bool ReportLog::HasLine(std::string_view text) const {
  for (const auto& e : entries) {
    if (e.kind == vxf::ReportKind::DebugLine && e.text == text) return true;
  }
  return false;
}

int ReportLog::Boxes() const {
  int n = 0;
  for (const auto& e : entries) n += e.kind == vxf::ReportKind::ErrorBox;
  return n;
}

// Puts all entries on one line for failure messages, for example "[box Error] Error Seeking to
// Position|".
std::string ReportLog::Dump() const {
  std::string all;
  for (const auto& e : entries) {
    all += (e.kind == vxf::ReportKind::ErrorBox ? "[box " + e.caption + "] " : "[line] ") + e.text + "|";
  }
  return all;
}

// Writes the low byte first whatever the host order, so 18 becomes 12 00 00 00 in hex. The
// unsigned cast makes the shift well defined for negative values: -1 gives four FF bytes.
Bytes& Bytes::Int(int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
  return *this;
}

// Copies the bit pattern instead of converting the value, so 1.0f is written as the word
// 0x3F800000.
Bytes& Bytes::Float(float f) {
  int32_t v;
  std::memcpy(&v, &f, 4);
  return Int(v);
}

// The count includes the closing zero: "abc" is stored with count 4, and an empty text with count
// 1 and a single zero byte.
Bytes& Bytes::Str(std::string_view text) {
  Int(static_cast<int32_t>(text.size() + 1));
  out.append(text);
  out.push_back('\0');
  return *this;
}

// Adds no count or terminator. A literal converted to a view ends at its first zero byte, so data
// containing zeros needs an explicit length.
Bytes& Bytes::Raw(std::string_view bytes) {
  out.append(bytes);
  return *this;
}

// Reserves the size word and returns the offset just behind it, which EndSize needs. An offset
// stays valid when the string reallocates, so sizes can be nested.
size_t Bytes::BeginSize() {
  Int(0);
  return out.size();
}

// The size leaves out its own word: with at 4 and 10 bytes written, 6 is stored at offset 0.
Bytes& Bytes::EndSize(size_t at) {
  PatchWord(out, at - 4, static_cast<int32_t>(out.size() - at));
  return *this;
}

std::string HeaderBytes() { return Bytes().Raw("VXI").Int(3).Int(1).Int(0).Int(0).out; }

int32_t WordAt(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  // The unsigned char cast prevents sign extension, which would set the higher bits for bytes from
  // 0x80 up.
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(bytes.at(offset + i))) << (8 * i);
  return static_cast<int32_t>(v);
}

void PatchWord(std::string& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

// Finds the first occurrence only. A missing marker fails the test but returns 0, so the caller
// carries on with a usable number.
size_t OffsetOf(const std::string& bytes, std::string_view marker) {
  const size_t at = bytes.find(marker);
  EXPECT_NE(at, std::string::npos) << "marker missing";
  return at == std::string::npos ? 0 : at;
}

// Texture and colour faces reuse the position triangles, so both channels need exactly one entry
// per point for the indices to stay in range.
VX_Mesh MakeMesh(const std::vector<Vector3>& points, const std::vector<VxfIndexTriple>& triangles, bool withTexture,
                 bool withColor) {
  VX_Mesh mesh;
  mesh.vertices = points;
  for (const auto& t : triangles) mesh.faces.push_back({t.a, t.b, t.c, 0});
  if (withTexture) {
    for (size_t i = 0; i < points.size(); ++i) mesh.textureVertices.push_back(Vector3(0.25f * i, 0.5f, 0));
    mesh.textureFaces = triangles;
  }
  if (withColor) {
    for (size_t i = 0; i < points.size(); ++i) mesh.colorVertices.push_back(Vector3(1.0f, 0.5f, 0.0f));
    mesh.colorFaces = triangles;
    for (const auto& c : mesh.colorVertices) mesh.packedColors.push_back(VX_Mesh::PackColor(c));
  }
  // Comes last, when points and faces are both in place.
  mesh.SetFlatNormals();
  return mesh;
}

std::unique_ptr<VX_GeoObject> MakeGeo(std::string name, VX_Mesh mesh, Vector3 translation) {
  auto geo = std::make_unique<VX_GeoObject>();
  // Copied here and moved on the next line; the other order would leave the object's own name
  // unspecified.
  geo->name = name;
  geo->nodeTM.name = std::move(name);
  geo->nodeTM.SetTranslation(translation.x, translation.y, translation.z);
  geo->mesh = std::move(mesh);
  return geo;
}

std::unique_ptr<VX_AttachmentPt> MakePoint(std::string name, std::string_view userText, Vector3 translation) {
  auto point = std::make_unique<VX_AttachmentPt>();
  point->name = name;
  point->nodeTM.name = std::move(name);
  point->nodeTM.SetTranslation(translation.x, translation.y, translation.z);
  // With an empty text the setter is not called at all, so the point keeps its freshly constructed
  // state.
  if (!userText.empty()) point->SetUserText(userText);
  return point;
}

namespace {

std::unique_ptr<VX_Texture> MakeTexture(std::string bitmap) {
  auto texture = std::make_unique<VX_Texture>();
  // Must precede the move of bitmap below.
  texture->name = "Map #" + bitmap;
  texture->className = "Bitmap";
  texture->bitmapFile = std::move(bitmap);
  texture->uTiling = 2.0f;
  return texture;
}

std::unique_ptr<VX_Material> MakeMaterial(std::string name, std::string bitmap) {
  auto material = std::make_unique<VX_Material>();
  material->name = std::move(name);
  material->className = "Standard";
  material->diffuse = 0x00C08040;
  material->flags = VXMAT_TWO_SIDED;
  if (!bitmap.empty()) material->textures.Add(MakeTexture(std::move(bitmap)));
  return material;
}

// The list takes ownership; the returned pointer is for filling in fields while the object remains
// in the list.
template <class T>
T* AddNamed(VX_ObjectList& list, const char* name) {
  T* object = list.Add(std::make_unique<T>());
  object->name = name;
  return object;
}

}  // namespace

// Combines object kinds, version 1 variants, nested maps, sub-materials and empty names in one
// model. Objects are added in a fixed order, which ObjectNames reports back.
std::unique_ptr<Model> MakeFullModel() {
  auto model = std::make_unique<Model>("full");
  model->scene = std::make_unique<VX_Scene>();
  model->scene->fileName = "arena.scene";
  model->scene->ambientColor = 0x00404040;

  model->materialList = std::make_unique<VX_MaterialList>();
  auto steel = MakeMaterial("Steel", "steel.bmp");
  // A texture with a nested map.
  steel->textures.Item(0)->nestedMaps.Add(MakeTexture("bump.bmp"));
  steel->textures.Item(0)->nestedMaps.version = 1;
  model->materialList->Add(std::move(steel));
  // The empty bitmap name leaves this material without a texture of its own; only its
  // sub-materials have one.
  auto multi = MakeMaterial("Multi", "");
  multi->subMaterials.Add(MakeMaterial("SubA", "a.bmp"));
  multi->subMaterials.Add(MakeMaterial("", "b.tga"));  // empty name: byte count 1
  multi->subMaterials.Item(1)->version = 1;             // no size word
  multi->subMaterials.Item(1)->referenceNumber = 7;
  model->materialList->Add(std::move(multi));

  // A reference to the model's own pointer, so each Add below fills the model directly.
  auto& objects = model->objectList = std::make_unique<VX_ObjectList>();
  const std::vector<Vector3> quad = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const std::vector<VxfIndexTriple> twoTriangles = {{0, 1, 2}, {0, 2, 3}};
  auto body = MakeGeo("body", MakeMesh(quad, twoTriangles, true, true), {1, 2, 3});
  body->mesh.materialRef = 0;
  objects->Add(std::move(body));
  auto plain = MakeGeo("plain", MakeMesh(quad, twoTriangles));  // no texture or colour vertices
  plain->version = 1;
  plain->mesh.version = 1;
  // MakeGeo gave both names the same text; clearing this one leaves only the object's name set.
  plain->nodeTM.name.clear();
  objects->Add(std::move(plain));
  objects->Add(MakePoint("att-point1", "type=N W\r\nset=1 2 3\r\n", {5, 0, 0}));
  objects->Add(MakePoint("att-point2", "type=T\r\n"));
  objects->Add(MakePoint("att-point3", ""));

  AddNamed<VX_CollisionMesh>(*objects, "hull_collision")->mesh = MakeMesh(quad, twoTriangles);
  auto* box = AddNamed<VX_CollisionBox>(*objects, "box_collision");
  box->length = 6, box->width = 4, box->height = 2;
  AddNamed<VX_CollisionSphere>(*objects, "sphere_collision")->radius = 3;
  auto* cylinder = AddNamed<VX_CollisionCylinder>(*objects, "wheel_collision");
  cylinder->radius = 1.5f, cylinder->height = 0.5f;
  auto* plane = AddNamed<VX_CollisionPlane>(*objects, "floor_collision");
  plane->length = 100, plane->width = 80;

  auto* spot = AddNamed<VX_Light>(*objects, "spot");
  spot->hasTarget = 1;
  spot->target.name = "spot.target";
  spot->target.SetTranslation(0, 0, -10);
  spot->kind = VX_Light::kTarget;
  spot->color = 0x00FFEEDD;
  AddNamed<VX_Light>(*objects, "omni")->intensity = 0.5f;

  AddNamed<VX_Camera>(*objects, "cam_free")->fieldOfView = 0.8f;
  auto* targeted = AddNamed<VX_Camera>(*objects, "cam_target");
  targeted->kind = 1;
  targeted->target.name = "cam_target.target";
  targeted->unknownWord = 7;
  return model;
}

// Returns null only when the header is refused, and then leaves both outputs untouched. A failure
// in the chunks still returns the model, with the result in chunksOk.
std::unique_ptr<Model> ReadRaw(const std::string& bytes, int* chunksOk, VxfHeader* header) {
  VxfStream stream;
  stream.OpenMemory(bytes);
  if (!stream.ReadBinaryHeader()) return nullptr;
  if (header) *header = stream.Header();
  auto model = std::make_unique<Model>("raw");
  const int ok = model->ReadChunks(stream);
  if (chunksOk) *chunksOk = ok;
  return model;
}

std::unique_ptr<Model> ReadLoaded(const std::string& bytes) {
  VxfStream stream;
  stream.OpenMemory(bytes);
  if (!stream.ReadBinaryHeader()) return nullptr;
  auto model = std::make_unique<Model>("loaded");
  // The result is not checked, so callers get a model even if reading the body fails.
  model->Read(stream);
  model->BuildVertexArrays();
  ModelManager::ComputeFaceNormals(*model);
  return model;
}

// Gives names in list order, or an empty vector when the model has no object list.
std::vector<std::string> ObjectNames(const Model& model) {
  std::vector<std::string> names;
  if (model.objectList) {
    for (const auto& item : model.objectList->items) names.push_back(item->name);
  }
  return names;
}

}  // namespace vxftest
