// Model files from anywhere: the reader must refuse what is bad without
// crashing, leave only meshes whose indices hold, and what it keeps must
// write and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "assets/vxf/Model.h"
#include "assets/vxf/ModelManager.h"
#include "assets/vxf/VxfStream.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckLoaded(Model& model) {
  const int materials = model.materialList ? model.materialList->Count() : 0;
  for (VX_GeoObject* geo : model.geoObjects) {
    const VX_Mesh& mesh = geo->mesh;
    Require(mesh.IsConsistent());
    Require(mesh.materialRef >= -1 && mesh.materialRef < materials);
    Require(mesh.builtVertexCount == static_cast<int32_t>(mesh.builtVertices.size()));
    for (uint16_t index : mesh.builtIndices) Require(index < mesh.builtVertices.size());
  }
  for (int i = 0; i < model.CollisionObjectCount(); ++i) {
    if (const auto* mesh = model.CollisionObject(i)->As<VX_CollisionMesh>()) Require(mesh->mesh.IsConsistent());
  }
  for (int i = 0; i < model.AttachmentPointCount(); ++i) {
    int32_t first[VX_AttachmentPt::kMaxLinks], second[VX_AttachmentPt::kMaxLinks];
    const int links = model.AttachmentPointLinks(i, first, second);
    Require(links >= 0 && links <= VX_AttachmentPt::kMaxLinks);
    for (int k = 0; k < links; ++k) {
      Require(first[k] >= -1 && first[k] < model.AttachmentPointCount());
      Require(second[k] >= -1 && second[k] < model.AttachmentPointCount());
    }
    model.AttachmentPointMatrix(i);
  }
  for (int n = 0; n < 4; ++n) model.PickHazardType(n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vxf::SetReportHandler([](vxf::ReportKind, std::string_view, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    // As the model manager loads a file.
    VxfStream stream;
    stream.OpenMemory(bytes);
    if (stream.ReadBinaryHeader()) {
      Model model("fuzz");
      model.Read(stream);
      model.BuildVertexArrays();
      ModelManager::ComputeFaceNormals(model);
      CheckLoaded(model);
    }
  }
  {
    // The chunks as read, written, read again and written again.
    VxfStream stream;
    stream.OpenMemory(bytes);
    if (!stream.ReadBinaryHeader()) return 0;
    Model raw("raw");
    raw.ReadChunks(stream);
    const std::string first = raw.WriteBytes(stream.Header());
    Require(!first.empty());
    VxfStream again;
    again.OpenMemory(first);
    Require(again.ReadBinaryHeader() == 1);
    Model reread("again");
    Require(reread.ReadChunks(again) == 1);
    Require(reread.WriteBytes(again.Header()) == first);
  }
  return 0;
}
