// Fixtures of the model-file tests: report capture, a byte writer for
// hand-made chunks, and models that use every chunk kind.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/vxf/Model.h"
#include "assets/vxf/VxfStream.h"

namespace vxftest {

// Takes the readers' reports for the life of the object.
class ReportLog {
 public:
  struct Entry {
    vxf::ReportKind kind;
    std::string text;
    std::string caption;
  };
  ReportLog();
  ~ReportLog();
  ReportLog(const ReportLog&) = delete;
  ReportLog& operator=(const ReportLog&) = delete;

  bool HasBox(std::string_view text, std::string_view caption = vxf::kExportCaption) const;
  bool HasLine(std::string_view text) const;
  int Boxes() const;
  std::string Dump() const;

  std::vector<Entry> entries;
};

// Little-endian words and strings as the files hold them.
class Bytes {
 public:
  Bytes& Int(int32_t v);
  Bytes& Float(float f);
  Bytes& Str(std::string_view text);  // count with the zero, text, zero
  Bytes& Raw(std::string_view bytes);
  // A size word to be filled by EndSize with the bytes written after it.
  size_t BeginSize();
  Bytes& EndSize(size_t at);
  std::string out;
};

// The standard binary header: "VXI", version 3, option 1, no blob, tail 0.
std::string HeaderBytes();

// The int32 at offset and a way to change it.
int32_t WordAt(const std::string& bytes, size_t offset);
void PatchWord(std::string& bytes, size_t offset, int32_t value);
// Offset of the first occurrence of marker; fails the test when missing.
size_t OffsetOf(const std::string& bytes, std::string_view marker);

// A triangle mesh in file space from points and corner triples, with flat
// normals; optional texture and colour vertices per point.
VX_Mesh MakeMesh(const std::vector<Vector3>& points, const std::vector<VxfIndexTriple>& triangles,
                 bool withTexture = false, bool withColor = false);
std::unique_ptr<VX_GeoObject> MakeGeo(std::string name, VX_Mesh mesh, Vector3 translation = {});
std::unique_ptr<VX_AttachmentPt> MakePoint(std::string name, std::string_view userText, Vector3 translation = {});

// A model that uses every chunk kind and every optional branch of the layout.
std::unique_ptr<Model> MakeFullModel();

// Reads a file's chunks only (no tables, no conversion); null when the header
// is refused. chunksOk receives ReadChunks' result.
std::unique_ptr<Model> ReadRaw(const std::string& bytes, int* chunksOk = nullptr, VxfHeader* header = nullptr);
// Reads like the model manager: header, Read, vertex arrays, face normals.
std::unique_ptr<Model> ReadLoaded(const std::string& bytes);

// Names of the objects of a model's object list, in order.
std::vector<std::string> ObjectNames(const Model& model);

}  // namespace vxftest
