/*
 * Checks the readers and writers of the chunks that make up a model: that bytes survive a round
 * trip, what is kept of damaged, cut or unknown data, how the text form looks and how failing
 * output is reported. MakeFullModel supplies the well-formed model; other inputs are put together
 * word by word, or made by patching a good file at offsets found through markers. ReadRaw is used
 * where values must be seen as stored, ReadLoaded where the tables of the loaded model are needed.
 * Where messages matter, a ReportLog is set up before the read or write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/assets/vxf/VxfTestSupport.h"
#include "assets/vxf/Model.h"
#include "tests/support/TestSupport.h"

using namespace vxftest;

namespace {

// Writing back with the header that was read brings the header's fields into the comparison along
// with the chunks. The headers are the default one and two with other versions and contents.
TEST(VxfObjectsTest, WriteReadWriteGivesTheSameBytes) {
  const VxfHeader headers[] = {VxfHeader{}, VxfHeader{1, 0, "blob", 7}, VxfHeader{2, -5, "", 0}};
  for (const VxfHeader& header : headers) {
    SCOPED_TRACE(header.version);
    const std::string first = MakeFullModel()->WriteBytes(header);
    ASSERT_FALSE(first.empty());
    ReportLog log;
    // Starts at 0, so the read itself has to set it to 1.
    int chunksOk = 0;
    VxfHeader readHeader;
    auto read = ReadRaw(first, &chunksOk, &readHeader);
    ASSERT_TRUE(read);
    EXPECT_EQ(chunksOk, 1);
    EXPECT_TRUE(log.entries.empty()) << log.Dump();
    EXPECT_EQ(read->WriteBytes(readHeader), first);
  }
}

TEST(VxfObjectsTest, ReadFieldsEqualTheWrittenOnes) {
  // ReadRaw stops before the turn to Y-up, so the translation below is still (1, 2, 3) and not (1,
  // 3, 2).
  auto read = ReadRaw(MakeFullModel()->WriteBytes());
  ASSERT_TRUE(read && read->scene && read->materialList && read->objectList);
  EXPECT_EQ(read->scene->fileName, "arena.scene");
  EXPECT_EQ(read->scene->ambientColor, 0x00404040);

  const VX_Material* steel = read->materialList->Item(0);
  ASSERT_TRUE(steel);
  EXPECT_EQ(steel->name, "Steel");
  EXPECT_EQ(steel->diffuse, 0x00C08040);
  ASSERT_EQ(steel->TextureCount(), 1);
  EXPECT_EQ(steel->Texture(0)->bitmapFile, "steel.bmp");
  EXPECT_EQ(steel->Texture(0)->uTiling, 2.0f);
  EXPECT_EQ(steel->Texture(0)->textureIndex, -1);
  ASSERT_EQ(steel->Texture(0)->nestedMaps.Count(), 1);
  EXPECT_EQ(steel->Texture(0)->nestedMaps.Item(0)->bitmapFile, "bump.bmp");
  EXPECT_EQ(steel->Texture(1), nullptr);
  const VX_Material* multi = read->materialList->Item(1);
  ASSERT_EQ(multi->SubMaterialCount(), 2);
  EXPECT_EQ(multi->TextureCount(), 0);
  EXPECT_EQ(multi->SubMaterial(0)->Texture(0)->bitmapFile, "a.bmp");
  EXPECT_EQ(multi->SubMaterial(1)->name, "");
  EXPECT_EQ(multi->SubMaterial(1)->version, 1);
  EXPECT_EQ(multi->SubMaterial(0)->referenceNumber, 0);
  EXPECT_EQ(multi->SubMaterial(1)->referenceNumber, 7) << "the file's number replaces the position";
  EXPECT_EQ(multi->SubMaterial(2), nullptr);
  EXPECT_EQ(multi->SubMaterial(-1), nullptr);

  const auto& items = read->objectList->items;
  // The list keeps file order, and the indices below depend on it: two geometry objects, three
  // attachment points, five collision objects, two lights and two cameras.
  ASSERT_EQ(items.size(), 14u);
  const auto* body = items[0]->As<VX_GeoObject>();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->nodeTM.Translation(), Vector3(1, 2, 3));
  EXPECT_EQ(body->mesh.VertexCount(), 4);
  EXPECT_EQ(body->mesh.FaceCount(), 2);
  EXPECT_EQ(body->mesh.TextureVertexCount(), 4);
  ASSERT_EQ(body->mesh.packedColors.size(), 4u);
  EXPECT_EQ(body->mesh.packedColors[0], 0xFFFF7F00u);
  const auto* plain = items[1]->As<VX_GeoObject>();
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->version, 1);
  EXPECT_EQ(plain->mesh.TextureVertexCount(), 0);
  EXPECT_EQ(plain->mesh.normals.size(), 2u);
  EXPECT_EQ(plain->nodeTM.name, "");
  const auto* point = items[2]->As<VX_AttachmentPt>();
  ASSERT_TRUE(point);
  // The zero that ends the text in the file stays part of userData, so 21 characters read back as
  // 22.
  EXPECT_EQ(point->userData, std::string("type=N W\r\nset=1 2 3\r\n", 21) + '\0');
  EXPECT_EQ(items[4]->As<VX_AttachmentPt>()->userData, "");
  EXPECT_EQ(items[6]->As<VX_CollisionBox>()->height, 2.0f);
  EXPECT_EQ(items[7]->As<VX_CollisionSphere>()->radius, 3.0f);
  EXPECT_EQ(items[8]->As<VX_CollisionCylinder>()->radius, 1.5f);
  EXPECT_EQ(items[9]->As<VX_CollisionPlane>()->width, 80.0f);
  const auto* spot = items[10]->As<VX_Light>();
  ASSERT_TRUE(spot);
  EXPECT_EQ(spot->target.name, "spot.target");
  EXPECT_EQ(spot->color, 0x00FFEEDD);
  EXPECT_EQ(items[11]->As<VX_Light>()->intensity, 0.5f);
  EXPECT_EQ(items[12]->As<VX_Camera>()->fieldOfView, 0.8f);
  EXPECT_EQ(items[13]->As<VX_Camera>()->target.name, "cam_target.target");
  EXPECT_EQ(items[13]->As<VX_Camera>()->unknownWord, 7);
}

TEST(VxfObjectsTest, ChunkSizeCountsEverythingAfterTheSizeWord) {
  // A node transform named "floor": string 4 + 6, twelve floats 48.
  VX_NodeTM node;
  node.name = "floor";
  EXPECT_EQ(node.ChunkSize(), 58);
  VxfStream out;
  out.CreateMemory();
  ASSERT_EQ(node.Write(out), 1);
  // The 70 bytes are the 58 counted ones plus type id, version and size word, 4 each. At version 1
  // the size word falls away, 8 + 58 = 66, and the second write is appended behind the first.
  EXPECT_EQ(out.Output().size(), 70u);
  EXPECT_EQ(WordAt(out.Output(), 0), VXID_NODE_TM);
  EXPECT_EQ(WordAt(out.Output(), 8), 58);
  node.version = 1;
  EXPECT_EQ(node.Write(out), 1);
  EXPECT_EQ(out.Output().size(), 70u + 66u) << "no size word below version 2";
}

// A file whose object list holds three geometry objects; the middle one is
// the one the damage cases change.
std::string ThreeObjectFile() {
  // The order matters to the damage cases: "before" shows that damage does not reach back, "point"
  // and "after" show whether the reader finds its place again.
  auto model = std::make_unique<Model>("three");
  model->objectList = std::make_unique<VX_ObjectList>();
  const std::vector<Vector3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  model->objectList->Add(MakeGeo("before", MakeMesh(tri, {{0, 1, 2}})));
  // The victim has texture vertices and colours, so its mesh contains the optional blocks whose
  // indices are damaged later.
  auto victim = MakeGeo("victim", MakeMesh(tri, {{0, 1, 2}}, true, true));
  // Four equal bytes look the same in either byte order, so a search for "MMMM" finds them.
  victim->mesh.timeValue = 0x4D4D4D4D;  // marks the mesh's counts
  model->objectList->Add(std::move(victim));
  auto point = MakePoint("point", "type=N\r\n");
  model->objectList->Add(std::move(point));
  model->objectList->Add(MakeGeo("after", MakeMesh(tri, {{0, 1, 2}})));
  return model->WriteBytes();
}

// One change to a good file and its outcome. Survivors are names in list order, and the number of
// boxes is compared too, so an extra report fails a case just as a missing one does.
struct DamageCase {
  const char* what;
  std::function<void(std::string&)> damage;
  std::vector<std::string> survivors;
  std::vector<std::string> boxes;  // all captioned "BwExport Error"
};

TEST(VxfObjectsTest, DamagedObjectsAreRefusedAndTheRestRead) {
  // Each case overwrites words of one good file, so the offsets below have to follow the layout
  // the writer gives it.
  const std::string good = ThreeObjectFile();
  // Offsets in the mesh of "victim": its time value, then NV, NF, NT, NC,
  // material reference, 3 vertices, 1 face, 3 texture vertices and faces...
  const size_t mesh = OffsetOf(good, "MMMM");
  // Six words of 4 bytes lead up to the vertices, and three points take 36 bytes, which puts the
  // face at 60 from the marker. A face is 16 bytes, three indices and a material id; a texture
  // face is 12. The texture face therefore lies at 60 + 16 + 36 = 112 and the colour face at 112 +
  // 12 + 36 = 160.
  const size_t nv = mesh + 4, nf = mesh + 8, nt = mesh + 12, nc = mesh + 16;
  const size_t face = mesh + 24 + 36;
  const size_t texFace = face + 16 + 36;
  const size_t colFace = texFace + 12 + 36;
  // The name's length word stands 4 bytes before its letters, and the chunk's size word 4 bytes
  // before that.
  const size_t victimName = OffsetOf(good, "victim") - 4;
  const size_t victimSize = victimName - 4;
  const size_t userLength = OffsetOf(good, "type=N") - 4;
  const size_t listSize = HeaderBytes().size() + 8;  // after the list's type id and version
  // These two checks pin the layout. If a word were added or moved, the patches would land on
  // other fields and the cases would no longer test what they say.
  ASSERT_EQ(WordAt(good, listSize - 8), VXID_OBJECT_LIST);
  ASSERT_EQ(WordAt(good, listSize), static_cast<int32_t>(good.size() - listSize - 4));
  const std::vector<std::string> all = {"before", "victim", "point", "after"};
  const std::vector<std::string> withoutVictim = {"before", "point", "after"};
  // A damaged mesh is reported twice, by the mesh and by the geometry object around it. A bad name
  // fails before the mesh is reached and gives a single box.
  const std::vector<std::string> meshBoxes = {"Error Reading VX_Mesh Data", "Error Reading VX_GeoObject Data"};

  // The victim has three vertices, three texture vertices and three colour vertices, so 3 is the
  // first index out of range. A count can fail by being negative or by promising more than the
  // file holds: 0x7FFFFFFF vertices of 12 bytes would not even fit a 32-bit byte count. The cases
  // with a wrong size word on an intact object expect no box at all, because reading by fields
  // never needed the size.
  const DamageCase cases[] = {
      {"undamaged", [](std::string&) {}, all, {}},
      {"vertex count -1", [&](std::string& b) { PatchWord(b, nv, -1); }, withoutVictim, meshBoxes},
      {"vertex count 0x7FFFFFFF", [&](std::string& b) { PatchWord(b, nv, 0x7FFFFFFF); }, withoutVictim, meshBoxes},
      {"face count 0x7FFFFFFF", [&](std::string& b) { PatchWord(b, nf, 0x7FFFFFFF); }, withoutVictim, meshBoxes},
      {"face count -5", [&](std::string& b) { PatchWord(b, nf, -5); }, withoutVictim, meshBoxes},
      {"texture vertex count -1", [&](std::string& b) { PatchWord(b, nt, -1); }, withoutVictim, meshBoxes},
      {"colour vertex count huge", [&](std::string& b) { PatchWord(b, nc, 0x10000000); }, withoutVictim, meshBoxes},
      {"vertex index past the vertices", [&](std::string& b) { PatchWord(b, face + 4, 3); }, withoutVictim,
       meshBoxes},
      {"negative vertex index", [&](std::string& b) { PatchWord(b, face, -1); }, withoutVictim, meshBoxes},
      {"negative face material id", [&](std::string& b) { PatchWord(b, face + 12, -2); }, withoutVictim,
       meshBoxes},
      {"texture index past the texture vertices", [&](std::string& b) { PatchWord(b, texFace + 8, 3); },
       withoutVictim, meshBoxes},
      {"colour index past the colour vertices", [&](std::string& b) { PatchWord(b, colFace, 99); }, withoutVictim,
       meshBoxes},
      {"name length past the chunk", [&](std::string& b) { PatchWord(b, victimName, 1000); }, withoutVictim,
       {"Error Reading VX_GeoObject Data"}},
      {"negative name length", [&](std::string& b) { PatchWord(b, victimName, -4); }, withoutVictim,
       {"Error Reading VX_GeoObject Data"}},
      // A size word that lies on an object the reader knows loses neither it
      // nor the objects after it: it is read by its fields.
      {"chunk size shorter than the chunk", [&](std::string& b) { PatchWord(b, victimSize, 20); }, all, {}},
      {"chunk size past the list", [&](std::string& b) { PatchWord(b, victimSize, 100000); }, all, {}},
      {"chunk size past the file", [&](std::string& b) { PatchWord(b, victimSize, 0x7FFFFFF0); }, all, {}},
      {"negative chunk size", [&](std::string& b) { PatchWord(b, victimSize, -1); }, all, {}},
      {"list size shorter than the list", [&](std::string& b) { PatchWord(b, listSize, 8); }, all, {}},
      // Only after an object that failed does the size word find the next one;
      // when it lies too, what lies there is not taken for objects.
      {"damaged object with a short chunk size",
       [&](std::string& b) {
         // The bad vertex count makes the reader fall back on the size word to leave the object.
         // 20 bytes end inside the victim, where no object starts, so "point" and "after" are lost
         // as well.
         PatchWord(b, nv, -1);
         PatchWord(b, victimSize, 20);
       },
       {"before"}, meshBoxes},
      {"damaged object with a negative chunk size",
       [&](std::string& b) {
         // A negative size gives no place to go on from. What was read before the victim is kept.
         PatchWord(b, nv, -1);
         PatchWord(b, victimSize, -1);
       },
       {"before"}, meshBoxes},
      {"user data longer than the chunk", [&](std::string& b) { PatchWord(b, userLength, 5000); },
       {"before", "victim", "after"}, {"Error Reading VX_AttachmentPt Data"}},
      {"negative user data length", [&](std::string& b) { PatchWord(b, userLength, -1); },
       {"before", "victim", "after"}, {"Error Reading VX_AttachmentPt Data"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The patch goes into a copy, so damage does not add up from one case to the next.
    std::string bytes = good;
    c.damage(bytes);
    ReportLog log;
    auto model = ReadLoaded(bytes);
    ASSERT_TRUE(model);
    EXPECT_EQ(ObjectNames(*model), c.survivors) << log.Dump();
    EXPECT_EQ(log.Boxes(), static_cast<int>(c.boxes.size())) << log.Dump();
    for (const auto& box : c.boxes) EXPECT_TRUE(log.HasBox(box)) << box << ": " << log.Dump();
    // Comparing names would not notice a mesh kept with indices outside its arrays, so the
    // survivors are checked inside as well.
    for (VX_GeoObject* geo : model->geoObjects) EXPECT_TRUE(geo->mesh.IsConsistent());
  }
}

// The list announces three objects: an unknown one with 12 bytes of content, then the same sphere
// twice. The size word leads past the unknown one, and the second sphere shows that the reader is
// still in step after the first.
TEST(VxfObjectsTest, UnknownObjectsAreSkippedBySize) {
  for (int32_t type : {3, 6, 22, 99, -1}) {
    SCOPED_TRACE(type);
    Bytes b;
    b.Raw(HeaderBytes()).Int(VXID_OBJECT_LIST).Int(2);
    // BeginSize leaves room for a size word and returns its place; EndSize fills it in once the
    // content is written. The inner chunk has to be ended before the list around it.
    const size_t list = b.BeginSize();
    b.Int(3).Int(type).Int(2);
    const size_t unknown = b.BeginSize();
    b.Int(1).Int(2).Int(3).EndSize(unknown);
    VX_CollisionSphere sphere;
    sphere.name = "ball";
    sphere.radius = 4;
    VxfStream part;
    part.CreateMemory();
    ASSERT_TRUE(sphere.Write(part));
    // An object's Write starts at its version, because the list puts the type id in front, so the
    // id is added by hand here. VX_NodeTM differs: its Write puts out its own id.
    b.Int(VXID_COLLISION_SPHERE).Raw(part.Output()).Int(VXID_COLLISION_SPHERE).Raw(part.Output()).EndSize(list);
    ReportLog log;
    auto model = ReadLoaded(b.out);
    ASSERT_TRUE(model);
    EXPECT_EQ(ObjectNames(*model), (std::vector<std::string>{"ball", "ball"}));
    EXPECT_TRUE(log.HasLine("**** WARNING **** Encountered Unknown VXF Object Type\n"));
    EXPECT_EQ(model->CollisionObjectCount(), 2);
  }
}

// With no size word the reader depends on the order of the fields alone, both for the box and for
// the node transform inside it.
TEST(VxfObjectsTest, VersionOneObjectsHaveNoSizeWord) {
  Bytes b;
  b.Raw(HeaderBytes()).Int(VXID_OBJECT_LIST).Int(1).Int(1);  // list v1, one object
  b.Int(VXID_COLLISION_BOX).Int(1).Str("crate");              // box v1: name straight after the version
  b.Int(VXID_NODE_TM).Int(1).Str("crate");
  // The ones fall on 0, 4 and 8, the diagonal of the three axis rows; 9 to 11, the translation,
  // stay zero.
  for (int i = 0; i < 12; ++i) b.Float(i % 4 == 0 ? 1.0f : 0.0f);
  b.Float(6).Float(4).Float(2);
  auto model = ReadRaw(b.out);
  ASSERT_TRUE(model && model->objectList);
  ASSERT_EQ(model->objectList->Count(), 1);
  const auto* box = model->objectList->Item(0)->As<VX_CollisionBox>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->length, 6.0f);
  EXPECT_EQ(box->height, 2.0f);
}

TEST(VxfObjectsTest, EveryCutOfAFileIsReadSafely) {
  const std::string full = MakeFullModel()->WriteBytes();
  // The 40 bytes tested from here on cover the 16 up to the name, 5 for "spot" and its ending
  // zero, and the first 19 of what follows, so a cut among them leaves the light unfinished.
  const size_t lightStart = OffsetOf(full, "spot") - 4 - 4 - 4 - 4;  // type id, version, size, name length
  // Every third length: all positions inside a word, at a third of the cost.
  for (size_t length = 0; length < full.size(); length += 3) {
    ReportLog log;
    auto model = ReadLoaded(full.substr(0, length));
    // Below 19 bytes the header itself is incomplete and there is no model. From there on a model
    // comes back, even if nothing else could be read.
    if (length < 19) {
      EXPECT_FALSE(model) << length;
      continue;
    }
    ASSERT_TRUE(model) << length;
    // A cut breaks the innermost chunk and those around it. The bound makes sure that the objects
    // still promised by the list's count do not bring a box each.
    EXPECT_LE(log.Boxes(), 8) << length;
    for (VX_GeoObject* geo : model->geoObjects) EXPECT_TRUE(geo->mesh.IsConsistent()) << length;
    if (length >= lightStart && length < lightStart + 40) {
      // Cut inside the first light: everything before it stands.
      EXPECT_EQ(model->CollisionObjectCount(), 5) << length;
      EXPECT_EQ(model->AttachmentPointCount(), 3) << length;
      EXPECT_EQ(model->LightCount(), 0) << length;
    }
  }
}

TEST(VxfObjectsTest, DeepNestingIsCut) {
  // A texture whose nested map holds a nested map ... 200 levels deep.
  auto texture = std::make_unique<VX_Texture>();
  // The loop starts at the innermost texture and wraps it 200 times, which makes a chain of 201.
  for (int i = 0; i < 200; ++i) {
    auto outer = std::make_unique<VX_Texture>();
    outer->nestedMaps.Add(std::move(texture));
    texture = std::move(outer);
  }
  auto model = std::make_unique<Model>("deep");
  model->materialList = std::make_unique<VX_MaterialList>();
  model->materialList->Add(std::make_unique<VX_Material>())->textures.Add(std::move(texture));
  model->objectList = std::make_unique<VX_ObjectList>();
  model->objectList->Add(MakePoint("p", "type=N\r\n"));
  const std::string bytes = model->WriteBytes();
  ASSERT_FALSE(bytes.empty());
  ReportLog log;
  auto read = ReadLoaded(bytes);
  ASSERT_TRUE(read && read->materialList);
  ASSERT_EQ(read->materialList->Count(), 1);
  // The exact limit is left open: between 9 and 16 levels have to survive. The texture beyond it
  // is given up with a logged line, and the attachment point in the next chunk shows that the
  // reader found its way out of the nesting.
  int depth = 0;
  for (const VX_Texture* t = read->materialList->Item(0)->Texture(0); t; t = t->nestedMaps.Item(0)) ++depth;
  EXPECT_GT(depth, 8);
  EXPECT_LT(depth, 17);
  EXPECT_TRUE(log.HasLine("ERROR Reading Texture\n"));
  EXPECT_EQ(read->AttachmentPointCount(), 1) << "the chunks after it are read";
}

// The writers' text form: a tag line with "{" for each object, a line for
// each field a tab deeper, nested objects deeper still, "}" back at the
// object's depth; integers "%d", colours "0x%x", reals "%f", texts quoted.
TEST(VxfObjectsTest, TheTextFormShowsEveryObjectAndField) {
  auto model = MakeFullModel();
  // The name brings quotes, which must come out with a backslash, and bytes outside ASCII, which
  // must come out unchanged. One of the blocks below expects exactly this text.
  model->materialList->Item(0)->name = "Сталь \"X\"";
  VxfStream out;
  ASSERT_EQ(out.CreateMemory(VxfStream::kText), 1);
  ReportLog log;
  ASSERT_EQ(model->WriteFile(out), 1);
  EXPECT_TRUE(log.entries.empty()) << log.Dump();
  const std::string text = out.Output();

  // Goes through the text line by line and compares the tabs with the current depth. A "}" lowers
  // the depth before the comparison, because it stands at its object's level; a " {" raises it
  // afterwards, for the lines that follow. Ending at 0 shows that the braces balance.
  int depth = 0;
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "every line ends";
    const std::string line = text.substr(at, end - at);
    const size_t tabs = line.find_first_not_of('\t');
    ASSERT_NE(tabs, std::string::npos) << "no empty lines";
    if (line.substr(tabs) == "}") --depth;
    EXPECT_EQ(static_cast<int>(tabs), depth) << line;
    // The length test keeps size() - 2 from wrapping around on a very short line.
    if (line.size() > 2 && line.substr(line.size() - 2) == " {") ++depth;
  }
  EXPECT_EQ(depth, 0);

  // Searching backwards from position 0 can match nowhere but at the start, so this tests how the
  // text begins. Colours carry no leading zeros: 0x00404040 appears as 0x404040 and a zero as 0x0.
  EXPECT_EQ(text.rfind("*SCENE {\n\t*SCENE_FILENAME \"arena.scene\"\n\t*SCENE_FIRST_FRAME 0\n\t*SCENE_LAST_FRAME 100\n"
                       "\t*SCENE_FRAME_SPEED 30\n\t*SCENE_TICKS_PER_FRAME 160\n\t*SCENE_BACKGROUND 0x0\n"
                       "\t*SCENE_AMBIENT 0x404040\n}\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT 2\n",
                       0),
            0u)
      << text.substr(0, 400);
  // Pieces of the expected text with their tabs, one or more for each kind of object. In
  // "*MESH_FACE 1 0 2 3 0" the 1 is the face's index, 0 2 3 are its corners and the last 0 is its
  // material id. The user data shows CR, LF and the ending zero as escapes, so the text stays on
  // one line.
  const char* const blocks[] = {
      "\t*VXID_COLLISION_BOX {\n\t\t*NODE_NAME \"box_collision\"\n\t\t*NODE_TM {\n\t\t\t*NODE_NAME \"\"\n"
      "\t\t\t*TM_ROW0 1.000000 0.000000 0.000000\n\t\t\t*TM_ROW1 0.000000 1.000000 0.000000\n"
      "\t\t\t*TM_ROW2 0.000000 0.000000 1.000000\n\t\t\t*TM_ROW3 0.000000 0.000000 0.000000\n\t\t}\n"
      "\t\t*BOX_LENGTH 6.000000\n\t\t*BOX_WIDTH 4.000000\n\t\t*BOX_HEIGHT 2.000000\n\t}\n",
      "\t\t*MATERIAL_NAME \"Сталь \\\"X\\\"\"\n",
      "\t\t*MATERIAL_DIFFUSE 0xc08040\n",
      "\t\t*MATERIAL_SHADING Blinn\n",
      "\t\t*MATERIAL_TEXTURE_COUNT 1\n\t\t*TEXTURE_LIST {\n\t\t\t*TEXTURE_COUNT 1\n\t\t\t*TEXTURE {\n",
      "\t\t\t\t*TEXTURE_BITMAP_FILE \"steel.bmp\"\n",
      "\t\t\t\t*TEXTURE_U_TILING 2.000000\n",
      "\t\t\t\t*TEXTURE_FILTER Pyramidal\n\t\t\t\t*TEXTURE_NESTED_MAP_COUNT 1\n\t\t\t\t*TEXTURE_LIST {\n",
      "\t\t*MATERIAL_SUB_MATERIAL_COUNT 2\n\t\t*MATERIAL_LIST {\n\t\t\t*MATERIAL_COUNT 2\n",
      "*OBJECT_LIST {\n\t*OBJECT_COUNT 14\n\t*GEOMOBJECT {\n\t\t*NODE_NAME \"body\"\n",
      "\t\t\t*TM_ROW3 1.000000 2.000000 3.000000\n",
      "\t\t*MESH {\n\t\t\t*MESH_TIME_VALUE 0\n\t\t\t*MESH_VERTEX_COUNT 4\n\t\t\t*MESH_FACE_COUNT 2\n",
      "\t\t\t\t*MESH_VERTEX 2 10.000000 10.000000 0.000000\n",
      "\t\t\t\t*MESH_FACE 1 0 2 3 0\n",
      "\t\t\t*MESH_TEXTURE_VERTEX_LIST {\n",
      "\t\t\t*MESH_TEXTURE_FACE_LIST {\n",
      "\t\t\t*MESH_COLOR_VERTEX_LIST {\n",
      "\t\t\t*MESH_COLOR_FACE_LIST {\n",
      "\t\t\t*MESH_NORMAL_LIST {\n\t\t\t\t*MESH_FACE_NORMAL 0 ",
      "\t*VXID_ATTACHMENTPT {\n\t\t*NODE_NAME \"att-point1\"\n",
      "\t\t*ATTACHMENT_USER_DATA \"type=N W\\r\\nset=1 2 3\\r\\n\\0\"\n",
      "\t*VXID_COLLISION_MESH {\n",
      "\t\t*SPHERE_RADIUS 3.000000\n",
      "\t\t*CYLINDER_RADIUS 1.500000\n\t\t*CYLINDER_HEIGHT 0.500000\n",
      "\t\t*PLANE_LENGTH 100.000000\n\t\t*PLANE_WIDTH 80.000000\n",
      "\t*LIGHT {\n\t\t*NODE_NAME \"spot\"\n",
      "\t\t*LIGHT_HAS_TARGET 1\n\t\t*NODE_TM {\n\t\t\t*NODE_NAME \"spot.target\"\n",
      "\t\t*LIGHT_COLOR 0xffeedd\n",
      "\t\t*LIGHT_INTENS 0.500000\n",
      "\t\t*CAMERA_FOV 0.800000\n",
      "\t\t*CAMERA_KIND 1\n\t\t*NODE_TM {\n\t\t\t*NODE_NAME \"cam_target.target\"\n",
      "\t\t*CAMERA_WORD 7\n",
  };
  // The newline in front ties a block to the start of a line; without it, a line with more tabs
  // would match too.
  for (const char* block : blocks) EXPECT_NE(text.find(std::string("\n") + block), std::string::npos) << block;
}

// A writer that cannot write says so under the format's caption and fails,
// in either form: a full disk.
TEST(VxfObjectsTest, AWriteThatFailsIsReported) {
  // On Linux this device opens normally and refuses what is written to it as if the disk were
  // full. Where it does not exist the test is skipped.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (int mode : {VxfStream::kBinary, VxfStream::kText}) {
    SCOPED_TRACE(mode);
    auto model = MakeFullModel();
    // More than a stream buffer holds, so the device refuses it on the way.
    std::vector<Vector3> points;
    std::vector<VxfIndexTriple> triangles;
    // No points are shared between the triangles, so there are 9000 of them, 108000 bytes in
    // binary form before the faces are counted.
    for (int i = 0; i < 3000; ++i) {
      points.push_back(Vector3(static_cast<float>(i), 0, 0));
      points.push_back(Vector3(static_cast<float>(i), 1, 0));
      points.push_back(Vector3(static_cast<float>(i), 0, 1));
      triangles.push_back({3 * i, 3 * i + 1, 3 * i + 2});
    }
    model->objectList->Add(MakeGeo("big", MakeMesh(points, triangles)));
    ReportLog log;
    VxfStream out;
    ASSERT_EQ(out.CreateFile("/dev/full", mode), 1);
    // Creating the stream succeeded, so the failure appears during writing and has to come back
    // through the nested writers as a result of 0.
    EXPECT_EQ(model->WriteFile(out), 0);
    // The object whose chunk could not be written, and those holding it.
    const bool said = std::any_of(log.entries.begin(), log.entries.end(), [](const ReportLog::Entry& e) {
      // Buffering decides which object meets the full device, so the check covers the common start
      // of the message and not the object's name.
      return e.kind == vxf::ReportKind::ErrorBox && e.caption == vxf::kExportCaption &&
             e.text.rfind("Error Writing VX_", 0) == 0;
    });
    EXPECT_TRUE(said) << log.Dump();
  }
}

TEST(VxfObjectsTest, ATextStreamReadsNoObjects) {
  bwtest::TempDir dir;
  // A version 1 scene as its Read expects it: no type id, since that is consumed before Read is
  // called, and no size word, then the name and six integers.
  const std::string file = dir.Write("scene.bin", Bytes().Int(1).Str("x").Int(0).Int(1).Int(2).Int(3).Int(4).Int(5).out);
  VX_Scene scene;
  ReportLog log;
  VxfStream binary;
  ASSERT_EQ(binary.Open(file.c_str(), VxfStream::kBinary), 1);
  EXPECT_EQ(scene.Read(binary), 1);
  VxfStream text;
  ASSERT_EQ(text.Open(file.c_str(), VxfStream::kText), 1);
  // The bytes are the same and only the mode differs. The refusal shows in the return value alone,
  // with nothing reported.
  EXPECT_EQ(scene.Read(text), 0);
  EXPECT_TRUE(log.entries.empty()) << log.Dump();
}

}  // namespace
