/*
 * Resolves names relative to the program folder and gives the data checks their files, file lists
 * and loaded models. Loader reads a model twice: a probe walks the chunks to the end of the file,
 * then the model manager loads it for the caller. Failures from both passes gather in one error
 * list, filled directly and through the report handler that lives as long as the Loader. The
 * remaining functions search a loaded model by name or type.
 */
#include "tests/tools/DatasetSupport.h"

#include <algorithm>
#include <filesystem>

#include "assets/vxf/VxfStream.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace dataset {

std::string Path(const std::string& relative) { return bwtest::ProgramDir() + "/" + relative; }

bool Exists(const std::string& relative) { return fs::is_regular_file(Path(relative)); }

std::string Read(const std::string& relative) { return bwtest::ReadFileBytes(Path(relative)); }

std::vector<std::string> FilesUnder(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> out;
  const fs::path root = bwtest::ProgramDir();
  std::error_code ec;
  // A missing folder sets ec at once and gives an empty list; a later error ends the walk and
  // keeps what was found.
  for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file() && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      out.push_back(fs::relative(it->path(), root).generic_string());
    }
  }
  // Directory order is unspecified, so sorting keeps results the same between runs.
  std::sort(out.begin(), out.end());
  return out;
}

Loader::Loader() {
  vxf::SetReportHandler([this](vxf::ReportKind kind, std::string_view text, std::string_view) {
    // Every box is a failure; of the debugger lines only the read errors.
    const std::string line(text);
    if (kind == vxf::ReportKind::ErrorBox || line.find("ERRO") != std::string::npos) errors_.push_back(line);
  });
}

// The handler holds this, so it must be removed before the object goes away.
Loader::~Loader() { vxf::SetReportHandler(nullptr); }

Model* Loader::Load(const std::string& relative) {
  const std::string path = Path(relative);
  // The chunks must read to the end of the file without a failure.
  VxfStream stream;
  if (!stream.Open(path.c_str(), VxfStream::kBinary) || !stream.ReadBinaryHeader()) {
    errors_.push_back(relative + ": no model file");
    return nullptr;
  }
  Model probe("probe");
  // A failure here is only recorded; the manager still tries the load, so a returned model does
  // not mean that Errors is empty.
  if (!probe.ReadChunks(stream) || !stream.AtEnd()) errors_.push_back(relative + ": the chunks do not read to the end");
  return manager_.Load(path.c_str());
}

int MeshNode(const Model& model, const std::string& name) {
  for (int i = 0; i < model.GeoObjectCount(); ++i) {
    const VX_GeoObject* geo = model.GeoObject(i);
    // The type is checked too, so an object of another type with the same name is passed over.
    if (geo->mesh.typeId == VXID_MESH && geo->name == name) return i;
  }
  return -1;
}

int CollisionObject(const Model& model, const std::string& name) {
  for (int i = 0; i < model.CollisionObjectCount(); ++i) {
    if (model.CollisionObject(i)->name == name) return i;
  }
  return -1;
}

int CountObjects(const Model& model, int typeId) {
  int n = 0;
  if (model.objectList) {
    for (const auto& object : model.objectList->items) n += object->typeId == typeId ? 1 : 0;
  }
  return n;
}

std::string MapsFolderOf(const std::string& modelRelative) {
  return fs::path(modelRelative).parent_path().generic_string() + "/Maps/";
}

namespace {
void Collect(const VX_Material& material, std::vector<std::string>& out) {
  // Goes down to sub-materials first, so their textures precede the parent's. Names that repeat
  // are kept.
  for (int i = 0; i < material.SubMaterialCount(); ++i) Collect(*material.SubMaterial(i), out);
  for (int i = 0; i < material.TextureCount(); ++i) out.push_back(material.Texture(i)->bitmapFile);
}
}  // namespace

std::vector<std::string> TextureNames(const Model& model) {
  std::vector<std::string> out;
  if (model.materialList) {
    for (int i = 0; i < model.materialList->Count(); ++i) Collect(*model.materialList->Item(i), out);
  }
  return out;
}

}  // namespace dataset
