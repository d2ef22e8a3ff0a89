// Helpers of the data-set checks: files of the generated program folder and
// their models read back through the game's own model loader.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "assets/vxf/Model.h"
#include "assets/vxf/ModelManager.h"

namespace dataset {

// A path in the program folder from a relative name with '/'.
std::string Path(const std::string& relative);
bool Exists(const std::string& relative);
std::string Read(const std::string& relative);
// Every file below a folder of the program folder whose name ends in
// `suffix` (relative names, sorted).
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& suffix);

// Loads models as the game does and records every error box the readers
// raise while they do.
class Loader {
 public:
  Loader();
  ~Loader();
  // Null when the file cannot be opened or its header is refused.
  Model* Load(const std::string& relative);
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  ModelManager manager_;
  std::vector<std::string> errors_;
};

// Index of the first mesh node of that exact name, -1 when none (as the model
// instance finds its nodes).
int MeshNode(const Model& model, const std::string& name);
int CollisionObject(const Model& model, const std::string& name);
int CountObjects(const Model& model, int typeId);
// The folder a model's textures are looked up in.
std::string MapsFolderOf(const std::string& modelRelative);
// The bitmap names of every texture of every material and sub-material.
std::vector<std::string> TextureNames(const Model& model);

}  // namespace dataset
