// One arena that can be chosen: its model under "Models\Arenas", the preview
// bitmap and the description file beside it.
#pragma once
#include <cstdint>
#include <string>

class ArenaInfo {
 public:
  virtual ~ArenaInfo() = default;

  // The model file's name without its extension; also the arena's key.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& v) { name_ = v; }
  const std::string& ModelFile() const { return modelFile_; }
  void SetModelFile(const std::string& v) { modelFile_ = v; }
  // The data folder that holds the model ("Models\Arenas\Pit").
  const std::string& Folder() const { return folder_; }
  void SetFolder(const std::string& v) { folder_ = v; }
  const std::string& PreviewBitmap() const { return preview_; }
  void SetPreviewBitmap(const std::string& v) { preview_ = v; }
  const std::string& DisplayName() const { return displayName_; }
  void SetDisplayName(const std::string& v) { displayName_ = v; }
  const std::string& Description() const { return description_; }
  void SetDescription(const std::string& v) { description_ = v; }

  // Reads a description file (a native path; ReadArenaDescription). False,
  // the record unchanged, when the file cannot be read.
  bool ParseText(const std::string& nativePath);

  float extent = 0.0f;
  int32_t mapLineCount = 0;
  std::string mapText;

 private:
  std::string name_;
  std::string modelFile_;
  std::string folder_;
  std::string preview_;
  std::string displayName_;
  std::string description_;
};

// By name, lower-cased in the C locale.
bool ArenaNameLess(const ArenaInfo* a, const ArenaInfo* b);
