// The renderer's texture table: every texture the scene, the text, the
// head-up display and the particles use, loaded once with its render-state
// script and colour key, and named by its index afterwards.
#include <string>

#include "assets/vxf/Model.h"
#include "core/DataFileLocator.h"
#include "render/RenderReport.h"
#include "render/SceneRenderer.h"

namespace {

// Material names join a folder and a bitmap name; longer ones are refused.
constexpr size_t kMaxTextureName = 255;

// Every texture of the model's materials: each sub-material's, then the
// material's own.
template <class Fn>
void ForEachModelTexture(Model* model, Fn fn) {
  if (!model || !model->materialList) return;
  const VX_MaterialList& list = *model->materialList;
  for (int i = 0; i < list.Count(); ++i) {
    const VX_Material* material = list.Item(i);
    if (!material) continue;
    for (int j = 0; j < material->SubMaterialCount(); ++j) {
      const VX_Material* sub = material->SubMaterial(j);
      if (!sub) continue;
      for (int k = 0; k < sub->TextureCount(); ++k)
        if (VX_Texture* t = sub->Texture(k)) fn(*t);
    }
    for (int k = 0; k < material->TextureCount(); ++k)
      if (VX_Texture* t = material->Texture(k)) fn(*t);
  }
}

}  // namespace

int SceneRenderer::FindOrLoadTexture(const char* name, int scriptArgument) {
  if (!name || !*name) return -1;
  const std::string path = FindDataFile(name);
  if (path.empty()) return -1;
  for (const auto& record : textures_)
    if (record->path == path) return record->index;

  auto record = std::make_unique<TextureRecord>();
  record->path = path;
  record->index = static_cast<int32_t>(textures_.size());
  record->surface = std::make_unique<TextureSurface>();
  // Without a display the surface stays empty until the display is set up.
  record->surface->LoadTexture(this, path.c_str());
  SetDefaultRenderStates(record->block);
  const std::string script = RenderStateScriptPath(path);
  if (!script.empty()) {
    const std::string scriptPath = FindDataFile(script);
    if (!scriptPath.empty()) LoadRenderStateScript(record->block, scriptPath.c_str(), scriptArgument);
  }
  if (record->surface->HasSurface()) ApplyColorKey(record->block, *record->surface);
  textures_.push_back(std::move(record));
  return textures_.back()->index;
}

void SceneRenderer::ReloadEmptyTextures() {
  for (const auto& record : textures_) {
    if (record->surface->HasSurface()) continue;
    if (record->surface->LoadTexture(this, record->path.c_str())) ApplyColorKey(record->block, *record->surface);
  }
}

TextureRecord* SceneRenderer::TextureRecordAt(int index) const {
  return index >= 0 && index < TextureCount() ? textures_[static_cast<size_t>(index)].get() : nullptr;
}

TextureSurface* SceneRenderer::TextureSurfaceAt(int index) const {
  const TextureRecord* record = TextureRecordAt(index);
  return record ? record->surface.get() : nullptr;
}

void SceneRenderer::ReleaseTextures() {
  // Buckets name records; none may outlive them.
  ClearBuckets();
  for (auto& bucket : buckets_) bucket->texture = nullptr;
  for (auto& record : textures_)
    if (record->surface) record->surface->Free();
  textures_.clear();
  collisionTexture_ = -2;
  swooshTexture_ = -2;
}

void SceneRenderer::LoadModelTextures(Model* model, const char* folder) {
  const std::string base = folder ? folder : "";
  ForEachModelTexture(model, [&](VX_Texture& texture) {
    const std::string name = base + texture.bitmapFile;
    if (name.size() > kMaxTextureName) {
      ReportRenderProblem("texture name too long: " + name);
      texture.textureIndex = -1;
      return;
    }
    texture.textureIndex = FindOrLoadTexture(name.c_str(), 0);
  });
}

void SceneRenderer::SetModelTextureState(Model* model, const char* key, const char* value, int argument) {
  ForEachModelTexture(model, [&](VX_Texture& texture) {
    if (TextureRecord* record = TextureRecordAt(texture.textureIndex))
      ParseRenderStateLine(record->block, key, value);
  });
}
