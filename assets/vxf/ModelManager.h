// Loads model files and shares them: every request for the same file returns
// the one Model already in memory. Models live as long as the manager.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

class Model;

class ModelManager {
 public:
  ModelManager();
  ~ModelManager();
  ModelManager(const ModelManager&) = delete;
  ModelManager& operator=(const ModelManager&) = delete;

  // The model of a file (a native path), loading it on first use; null when
  // the path is null or the file cannot be opened or has no valid header. A
  // file whose chunks are damaged part-way is kept with what was read.
  Model* Load(const char* path);
  // The first model shared under key (ModelKeyFromPath), compared byte for
  // byte; null when none.
  Model* FindModel(std::string_view key) const;
  // Face normals of every mesh from its corners: n = (A - C) x (A - B),
  // normalised when not zero.
  static void ComputeFaceNormals(Model& model);

  int Count() const { return static_cast<int>(models_.size()); }

 private:
  std::vector<std::unique_ptr<Model>> models_;
};
