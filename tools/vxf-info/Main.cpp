// vxf-info FILE [--yup] [--text]: prints a model file's header, object tree,
// counts, attachment points with their user data, and collision objects; with
// --text, the model in the text form of the format's writers instead. Values
// are as stored (Z-up) unless --yup asks for the game's Y-up form. The exit
// status is 1 when the file is refused, the reader reports any damage or the
// text cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Text.h"
#include "assets/vxf/Model.h"
#include "assets/vxf/VxfStream.h"

namespace {

// Raised by the report handler for each report but the unknown-type warning, and once by main when
// the chunks cannot all be read. Anything above 0 makes the exit status 1. It lives at namespace
// scope because the handler lambda captures nothing.
int problems = 0;

std::string Text(const std::string& cp1251) { return platform::Cp1251ToUtf8(cp1251); }

// Quoted, with control characters shown as escapes.
std::string Quoted(const std::string& cp1251) { return Text(platform::QuotedText(cp1251)); }

// Returned as a string and not as a pointer to a shared buffer, so one printf can take several
// points at once, as PrintNode does. Three %g values with their punctuation fit well within the 96
// bytes.
std::string Point(const Vector3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
  return text;
}

void PrintNode(const char* indent, const char* what, const VX_NodeTM& node) {
  // The temporaries behind these c_str() pointers live until the whole printf expression ends, so
  // they may be passed directly but not kept in variables first.
  std::printf("%s%s %s at %s rows %s %s %s\n", indent, what, Quoted(node.name).c_str(), Point(node.Translation()).c_str(),
              Point(node.Row(0)).c_str(), Point(node.Row(1)).c_str(), Point(node.Row(2)).c_str());
}

void PrintMesh(const char* indent, const VX_Mesh& mesh) {
  std::printf("%smesh: %d vertices, %d faces, %d texture vertices, %d colour vertices, material %d", indent,
              mesh.VertexCount(), mesh.FaceCount(), mesh.TextureVertexCount(), mesh.ColorVertexCount(),
              mesh.materialRef);
  // main calls BuildVertexArrays before any object is printed, and this part appears only for a
  // mesh with a built vertex count above 0.
  if (mesh.builtVertexCount > 0) {
    std::printf("; draw arrays %d vertices, %zu indices", mesh.builtVertexCount, mesh.builtIndices.size());
  }
  std::printf("\n");
}

void PrintTextures(const VX_TextureList& list, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (int i = 0; i < list.Count(); ++i) {
    const VX_Texture* t = list.Item(i);
    std::printf("%stexture %d %s bitmap %s channel %d offset (%g, %g) tiling (%g, %g)\n", indent.c_str(), i,
                Quoted(t->name).c_str(), Quoted(t->bitmapFile).c_str(), t->channel, t->uOffset, t->vOffset,
                t->uTiling, t->vTiling);
    // Each level of nesting indents by two more spaces: a top-level material, called with depth 1,
    // gets 2, its textures 4 and their nested maps 6.
    PrintTextures(t->nestedMaps, depth + 1);
  }
}

void PrintMaterials(const VX_MaterialList& list, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (int i = 0; i < list.Count(); ++i) {
    const VX_Material* m = list.Item(i);
    std::printf("%smaterial %d %s class %s ref %d diffuse 0x%06X flags 0x%X: %d textures, %d sub-materials\n",
                indent.c_str(), i, Quoted(m->name).c_str(), Quoted(m->className).c_str(), m->referenceNumber,
                static_cast<unsigned>(m->diffuse), static_cast<unsigned>(m->flags), m->TextureCount(),
                m->SubMaterialCount());
    PrintTextures(m->textures, depth + 1);
    PrintMaterials(m->subMaterials, depth + 1);
  }
}

// Writes neither indent nor line end, because both callers put the shape inside a line of their
// own. An object that is none of the five shapes adds nothing to that line.
void PrintCollisionShape(const VX_CollisionObject& object) {
  if (const auto* box = object.As<VX_CollisionBox>()) {
    std::printf("box length %g width %g height %g", box->length, box->width, box->height);
  } else if (const auto* sphere = object.As<VX_CollisionSphere>()) {
    std::printf("sphere radius %g", sphere->radius);
  } else if (const auto* cylinder = object.As<VX_CollisionCylinder>()) {
    std::printf("cylinder radius %g height %g", cylinder->radius, cylinder->height);
  } else if (const auto* plane = object.As<VX_CollisionPlane>()) {
    std::printf("plane length %g width %g", plane->length, plane->width);
  } else if (const auto* mesh = object.As<VX_CollisionMesh>()) {
    std::printf("mesh %d vertices %d faces", mesh->mesh.VertexCount(), mesh->mesh.FaceCount());
  }
}

void PrintObject(int index, const VX_Object& object) {
  // A type without a tag comes back as null, which printf must not be given for %s, so a question
  // mark stands in for it.
  const char* tag = VxfTypeTag(object.typeId);
  std::printf("  [%d] %s %s (version %d, %d bytes)\n", index, tag ? tag : "?", Quoted(object.name).c_str(),
              object.version, object.chunkSize);
  // The first matching branch prints the details, and an object of any other type gets just the
  // line above.
  if (const auto* geo = object.As<VX_GeoObject>()) {
    PrintNode("      ", "node", geo->nodeTM);
    PrintMesh("      ", geo->mesh);
  } else if (const auto* point = object.As<VX_AttachmentPt>()) {
    PrintNode("      ", "node", point->nodeTM);
    // Attachment points turn up twice in the output: here at their place in the object list, and
    // again in PrintAttachmentPoints with type bits and links.
    std::printf("      user data %s\n", Quoted(point->userData).c_str());
  } else if (VX_CollisionObject::IsCollisionType(object.typeId)) {
    // The static_cast relies on the IsCollisionType test in the branch condition. All collision
    // shapes share this branch for the node, and PrintCollisionShape then tells them apart.
    const auto& collision = static_cast<const VX_CollisionObject&>(object);
    PrintNode("      ", "node", collision.nodeTM);
    std::printf("      ");
    PrintCollisionShape(collision);
    std::printf("\n");
  } else if (const auto* light = object.As<VX_Light>()) {
    PrintNode("      ", "node", light->nodeTM);
    if (light->hasTarget) PrintNode("      ", "target", light->target);
    std::printf("      kind %d colour 0x%06X intensity %g falloff %g\n", light->kind,
                static_cast<unsigned>(light->color), light->intensity, light->falloff);
  } else if (const auto* camera = object.As<VX_Camera>()) {
    PrintNode("      ", "node", camera->nodeTM);
    // For a camera a kind other than 0 decides whether a target is printed, where a light has its
    // own hasTarget flag.
    if (camera->kind) PrintNode("      ", "target", camera->target);
    std::printf("      kind %d field of view %g near %g far %g\n", camera->kind, camera->fieldOfView,
                camera->nearRange, camera->farRange);
  }
}

void PrintAttachmentPoints(const Model& model) {
  std::printf("attachment points: %d\n", model.AttachmentPointCount());
  for (int i = 0; i < model.AttachmentPointCount(); ++i) {
    const VX_AttachmentPt* p = model.AttachmentPoint(i);
    std::printf("  %d %s at %s type bits 0x%X user data %s\n", i, Quoted(p->name).c_str(),
                Point(p->nodeTM.Translation()).c_str(), p->typeBits, Quoted(p->userData).c_str());
    // Filled in pairs, first[k] with second[k]. The arrays start uninitialised, so nothing past
    // the returned count may be read.
    int32_t first[VX_AttachmentPt::kMaxLinks], second[VX_AttachmentPt::kMaxLinks];
    const int links = model.AttachmentPointLinks(i, first, second);
    for (int k = 0; k < links; ++k) std::printf("    link %d: points %d and %d\n", k, first[k], second[k]);
  }
  // There is no count to loop over here: the points are asked for by rising index until a null
  // comes back.
  for (int n = 0; const VX_AttachmentPt* h = model.HazardPoint(n); ++n) {
    std::printf("  hazard point %d: %s, %d hazard kinds\n", n, Quoted(h->name).c_str(), Model::HazardKindCount(h));
  }
  if (model.sizeValue != 0) std::printf("  size %d\n", model.sizeValue);
}

void PrintCollisionObjects(const Model& model) {
  std::printf("collision objects: %d\n", model.CollisionObjectCount());
  for (int i = 0; i < model.CollisionObjectCount(); ++i) {
    const VX_CollisionObject* c = model.CollisionObject(i);
    std::printf("  %d %s at %s ", i, Quoted(c->name).c_str(), Point(c->nodeTM.Translation()).c_str());
    PrintCollisionShape(*c);
    std::printf("\n");
  }
}

// The model in the writers' text form; their failures come through the
// report handler like the reader's.
bool PrintText(Model& model) {
  VxfStream out;
  // The order matters: the model is written only once the memory stream exists, and a failure of
  // either step leaves standard output untouched.
  if (!out.CreateMemory(VxfStream::kText) || !model.WriteFile(out)) return false;
  const std::string shown = Text(out.Output());
  // Written by length, so a zero byte in the text would not cut it short. The flush brings out
  // errors that buffering would otherwise hide until after the exit status is chosen.
  if (std::fwrite(shown.data(), 1, shown.size(), stdout) != shown.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "vxf-info: cannot write the text form: %s\n", std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  bool yUp = false;
  bool text = false;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--yup") == 0) {
      yUp = true;
    } else if (std::strcmp(argv[i], "--text") == 0) {
      text = true;
    } else {
      // Whatever is not a known option counts as a file name, so a mistyped option next to a file
      // makes two files and ends in the usage text with status 2.
      path = argv[i];
      ++files;
    }
  }
  if (files != 1) {
    std::fprintf(stderr, "usage: vxf-info FILE [--yup] [--text]\n");
    return 2;
  }
  // Installed before the stream is opened, so that reports from opening, reading and writing all
  // pass through it and are counted.
  vxf::SetReportHandler([](vxf::ReportKind kind, std::string_view text, std::string_view caption) {
    std::string line(text);
    // Strips line breaks from both ends, so "\nabc\n\n" becomes "abc". The exact comparison below
    // and the one-line output both depend on it.
    while (!line.empty() && (line.back() == '\n' || line.front() == '\n')) {
      if (line.back() == '\n') line.pop_back();
      else line.erase(0, 1);
    }
    // An unknown object type is printed but not counted, so a file with no other report still
    // exits with 0.
    const bool warning = line == "**** WARNING **** Encountered Unknown VXF Object Type";
    if (!warning) ++problems;
    if (kind == vxf::ReportKind::ErrorBox) {
      std::fprintf(stderr, "vxf-info: [%s] %s\n", Text(std::string(caption)).c_str(), Text(line).c_str());
    } else {
      std::fprintf(stderr, "vxf-info: %s\n", Text(line).c_str());
    }
  });

  VxfStream stream;
  if (!stream.Open(path, VxfStream::kBinary)) {
    std::fprintf(stderr, "vxf-info: cannot open %s\n", path);
    return 1;
  }
  // With --text, standard output carries the model text alone, so this line and the header line
  // are left out.
  if (!text) std::printf("file %s: %llu bytes\n", path, static_cast<unsigned long long>(stream.Size()));
  if (!stream.ReadBinaryHeader()) return 1;
  const VxfHeader& h = stream.Header();
  if (!text) {
    std::printf("header: version %u, option word %d, blob %zu bytes, tail word %d\n", h.version, h.optionWord,
                h.blob.size(), h.tailWord);
  }

  Model model(path);
  // A failed read does not stop the run: it is counted, and whatever was read still goes through
  // the steps below.
  const int chunksOk = model.ReadChunks(stream);
  if (!chunksOk) {
    std::fprintf(stderr, "vxf-info: the chunks could not all be read; what follows is what was read\n");
    ++problems;
  }
  model.PostLoad();
  // Done before the branch, so that --yup affects the text form as well as the listing, and before
  // the vertex arrays are built from the model.
  if (yUp) model.ConvertToYUp();
  if (text) {
    // A write that failed has said why.
    if (!PrintText(model)) return 1;
  } else {
    // Needed for the listing alone, where PrintMesh shows the draw arrays.
    model.BuildVertexArrays();
    std::printf("values %s\n", yUp ? "converted to Y-up" : "as stored (Z-up)");

    if (model.scene) {
      const VX_Scene& s = *model.scene;
      std::printf("scene %s: frames %d-%d, speed %d, ticks per frame %d, background 0x%06X, ambient 0x%06X\n",
                  Quoted(s.fileName).c_str(), s.firstFrame, s.lastFrame, s.frameSpeed, s.ticksPerFrame,
                  static_cast<unsigned>(s.backgroundColor), static_cast<unsigned>(s.ambientColor));
    }
    // The scene, the material list and the object list may each be null; a null list is shown as a
    // count of 0.
    std::printf("materials: %d\n", model.materialList ? model.materialList->Count() : 0);
    if (model.materialList) PrintMaterials(*model.materialList, 1);
    std::printf("objects: %d\n", model.objectList ? model.objectList->Count() : 0);
    if (model.objectList) {
      for (int i = 0; i < model.objectList->Count(); ++i) PrintObject(i, *model.objectList->Item(i));
    }
    std::printf("counts: %d geometry objects, %d attachment points, %d collision objects, %d lights, %d cameras\n",
                model.GeoObjectCount(), model.AttachmentPointCount(), model.CollisionObjectCount(), model.LightCount(),
                model.CameraCount());
    PrintAttachmentPoints(model);
    PrintCollisionObjects(model);
  }
  // Checked last, so that reports raised during conversion, building or writing count too. One
  // problem reads "1 report", three read "3 reports".
  if (problems > 0) {
    std::fprintf(stderr, "vxf-info: %s is damaged (%d report%s)\n", path, problems, problems == 1 ? "" : "s");
    return 1;
  }
  return 0;
}
