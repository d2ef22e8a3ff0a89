/*
 * Turns key and value text into fields of a RenderStateBlock. Characters, from a string or one by
 * one from a stream, pass through a Tokenizer, which holds a key until its value is complete and
 * then calls ParseRenderStateLine; that picks the field and converts the word. A field whose key
 * does not occur keeps what the block held, so defaults have to be set before a script is applied.
 * A later pair for the same key overwrites an earlier one.
 */
#include "render/RenderStateScript.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "assets/vxf/VxfStream.h"
#include "render/FileReportBoxes.h"

namespace {

struct Word {
  const char* text;
  int32_t value;
};

// The caller stores the fallback like any other value, so a misspelt word overwrites the field.
// CullMode with an unknown word becomes 1, although the block starts with 3.
int32_t Lookup(const char* value, std::initializer_list<Word> words, int32_t fallback) {
  for (const Word& w : words)
    if (std::strcmp(value, w.text) == 0) return w.value;
  return fallback;
}

// Any other spelling is 0, including "1" and "True".
int32_t Bool(const char* v) {
  return Lookup(v, {{"T", 1}, {"TRUE", 1}, {"t", 1}, {"true", 1}}, 0);
}

int32_t Compare(const char* v) {
  return Lookup(v,
                {{"D3DCMP_NEVER", 1}, {"D3DCMP_LESS", 2}, {"D3DCMP_EQUAL", 3}, {"D3DCMP_LESSEQUAL", 4},
                 {"D3DCMP_GREATER", 5}, {"D3DCMP_NOTEQUAL", 6}, {"D3DCMP_GREATEREQUAL", 7}, {"D3DCMP_ALWAYS", 8}},
                1);
}

int32_t Blend(const char* v) {
  return Lookup(v,
                {{"D3DBLEND_ZERO", 1}, {"D3DBLEND_ONE", 2}, {"D3DBLEND_SRCCOLOR", 3}, {"D3DBLEND_INVSRCCOLOR", 4},
                 {"D3DBLEND_SRCALPHA", 5}, {"D3DBLEND_INVSRCALPHA", 6}, {"D3DBLEND_DESTALPHA", 7},
                 {"D3DBLEND_INVDESTALPHA", 8}, {"D3DBLEND_DESTCOLOR", 9}, {"D3DBLEND_INVDESTCOLOR", 10},
                 {"D3DBLEND_SRCALPHASAT", 11}, {"D3DBLEND_BOTHSRCALPHA", 12}, {"D3DBLEND_BOTHINVSRCALPHA", 13}},
                2);
}

int32_t TextureOp(const char* v) {
  return Lookup(v,
                {{"DISABLE", 1},
                 {"SELECTARG1", 2},
                 {"SELECTARG2", 3},
                 {"MODULATE", 4},
                 {"MODULATE2X", 5},
                 {"MODULATE4X", 6},
                 {"ADD", 7},
                 {"ADDSIGNED", 8},
                 {"ADDSIGNED2X", 9},
                 {"SUBTRACT", 10},
                 {"ADDSMOOTH", 11},
                 {"BLENDDIFFUSEALPHA", 12},
                 {"BLENDTEXTUREALPHA", 13},
                 {"BLENDFACTORALPHA", 14},
                 {"BLENDTEXTUREALPHAPM", 15},
                 {"BLENDCURRENTALPHA", 16},
                 {"PREMODULATE", 17},
                 {"MODULATEALPHA_ADDCOLOR", 18},
                 {"MODULATECOLOR_ADDALPHA", 19},
                 {"MODULATEINVALPHA_ADDCOLOR", 20},
                 {"MODULATEINVCOLOR_ADDALPHA", 21},
                 {"BUMPENVMAP", 22},
                 {"BUMPENVMAPLUMINANCE", 23},
                 {"DOTPRODUCT3", 24}},
                2);
}

// The whole token has to match one word, so a modifier such as COMPLEMENT (16) cannot be combined
// with a source in one value.
int32_t TextureArg(const char* v) {
  return Lookup(v,
                {{"SELECTMASK", 15},
                 {"DIFFUSE", 0},
                 {"CURRENT", 1},
                 {"TEXTURE", 2},
                 {"TFACTOR", 3},
                 {"SPECULAR", 4},
                 {"COMPLEMENT", 16},
                 {"ALPHAREPLICATE", 32}},
                2);
}

// Each character shifts the result four bits; only hex digits add to it.
uint32_t Hex(const char* v) {
  // A "0x" prefix does no harm because it only shifts zeros: "0xFF" goes 0, 0, 0xF, 0xFF. With
  // more than eight characters the earliest digits are shifted out.
  uint32_t r = 0;
  for (; *v; ++v) {
    r <<= 4;
    char c = *v;
    if (c >= '0' && c <= '9') r += static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') r += static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') r += static_cast<uint32_t>(c - 'a' + 10);
  }
  return r;
}

// atoi/atol without their undefined behaviour on overflow: saturated.
int32_t Integer(const char* v) {
  // strtoll stops at the first character that is not part of the number, which ColorKeyPixel
  // relies on, and gives 0 when there is no number.
  long long r = std::strtoll(v, nullptr, 10);
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(r);
}

constexpr size_t kMaxToken = 127;

// Pairs tokens as they are completed.
class Tokenizer {
 public:
  explicit Tokenizer(RenderStateBlock& block) : block_(block) {}
  // False once the script has ended.
  bool Put(char c) {
    // Dropping the carriage return makes a CR LF pair end one token instead of two.
    if (c == '\r') return true;
    if (c == ' ' || c == '\n') return Complete();
    // The long token and a key waiting for its value are lost; pairs applied before it stay in the
    // block.
    if (token_.size() == kMaxToken) return done_ = false;
    token_.push_back(c);
    return true;
  }
  // Completes a last token that no separator follows. After a closing separator there is nothing
  // to complete, and a key still waiting is dropped.
  void Finish() {
    if (!token_.empty()) Complete();
  }

 private:
  // Tokens alternate between key and value. In "ZTest  F", with two blanks, the empty token
  // becomes the value, so ZTest is set to 0 and F is taken as the next key.
  bool Complete() {
    if (!haveKey_) {
      key_ = token_;
      haveKey_ = true;
    } else {
      ParseRenderStateLine(block_, key_.c_str(), token_.c_str());
      haveKey_ = false;
    }
    token_.clear();
    return true;
  }

  RenderStateBlock& block_;
  std::string token_;
  std::string key_;
  bool haveKey_ = false;
  bool done_ = true;
};

}  // namespace

void SetDefaultRenderStates(RenderStateBlock& block, std::string_view magMinFiltering) {
  block = RenderStateBlock{};
  const int32_t filter = magMinFiltering == "Linear" ? 2 : 1;
  block.tssMinFilter = filter;
  block.tssMagFilter = filter;
}

// The result speaks for the key only: a known key with an unknown word still returns 1.
int ParseRenderStateLine(RenderStateBlock& b, const char* key, const char* value) {
  if (!key || !value) return 0;
  const std::string_view k(key);
  if (k == "EnableAlpha") b.alphaBlend = Bool(value);
  else if (k == "EnableLight") b.lighting = Bool(value);
  else if (k == "ColorKeyEnable") b.colorKeyEnable = Bool(value);
  else if (k == "AlphaFunc") b.alphaFunc = Compare(value);
  else if (k == "AlphaRef") b.alphaRef = Integer(value);
  else if (k == "AlphaTest") b.alphaTest = Bool(value);
  else if (k == "CullMode")
    b.cullMode = Lookup(value, {{"D3DCULL_NONE", 1}, {"D3DCULL_CW", 2}, {"D3DCULL_CCW", 3}}, 1);
  else if (k == "DstBlend") b.dstBlend = Blend(value);
  else if (k == "SrcBlend") b.srcBlend = Blend(value);
  else if (k == "ZTest") b.zTest = Bool(value);
  else if (k == "ZFunc") b.zFunc = Compare(value);
  else if (k == "ZWrite") b.zWrite = Bool(value);
  else if (k == "ZBias") b.zBias = Integer(value);
  else if (k == "FillMode") b.fillMode = Lookup(value, {{"POINT", 1}, {"WIREFRAME", 2}, {"SOLID", 3}}, 3);
  else if (k == "SortType") b.sortType = Lookup(value, {{"OPAQUE", 0}, {"ALPHA", 1}, {"0", 0}, {"1", 1}}, 0);
  else if (k == "TSSAddress")
    b.tssAddress = Lookup(
        value, {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}}, 1);
  else if (k == "TSSColorOp") b.tssColorOp = TextureOp(value);
  else if (k == "TSSColorArg1") b.tssColorArg1 = TextureArg(value);
  else if (k == "TSSColorArg2") b.tssColorArg2 = TextureArg(value);
  else if (k == "TSSAlphaOp") b.tssAlphaOp = TextureOp(value);
  else if (k == "TSSAlphaArg1") b.tssAlphaArg1 = TextureArg(value);
  else if (k == "TSSAlphaArg2") b.tssAlphaArg2 = TextureArg(value);
  else if (k == "TSSMinFilter") b.tssMinFilter = Lookup(value, {{"Point", 1}, {"Linear", 2}, {"Anisotropic", 3}}, 1);
  else if (k == "TSSMagFilter")
    b.tssMagFilter = Lookup(
        value, {{"Point", 1}, {"Linear", 2}, {"FlatCubic", 3}, {"GaussianCubic", 4}, {"Anisotropic", 5}}, 1);
  else if (k == "ColorKeyValue") b.colorKeyValue = Hex(value);
  else if (k == "ColorKeyHigh") b.colorKeyHigh = Hex(value);
  else if (k == "ColorKeyPixel") {
    // Both coordinates come from one token: "12,34" gives x 12, where Integer stops at the comma,
    // and y 34. A blank after the comma would end the token, leaving y at 0 and shifting the
    // pairing.
    b.colorKeyPixel = 1;
    b.keyPixelX = Integer(value);
    const char* comma = std::strchr(value, ',');
    b.keyPixelY = comma ? Integer(comma + 1) : 0;
  } else {
    // The Tokenizer ignores this result, which is how an unknown key is passed over together with
    // its value.
    return 0;
  }
  return 1;
}

void ParseRenderStateScript(RenderStateBlock& block, std::string_view text) {
  Tokenizer t(block);
  for (char c : text)
    if (!t.Put(c)) return;
  t.Finish();
}

int LoadRenderStateScript(RenderStateBlock& block, const char* path) {
  FileReportBoxes boxes;
  VxfStream stream;
  if (!stream.Open(path, VxfStream::kText)) return 0;
  Tokenizer t(block);
  for (;;) {
    char c = 0;
    if (!stream.Read(&c, 1, 1) || stream.AtEnd()) break;
    // A script cut short by a long token still counts as read.
    if (!t.Put(c)) return 1;
  }
  t.Finish();
  return 1;
}

// "grass.tga" has its dot at index 5 of 9 characters, so "grass." is kept and the result is
// "grass.txt". A four-letter extension gives an empty path.
std::string RenderStateScriptPath(std::string_view name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return std::string();
  std::string path(name.substr(0, name.size() - 3));
  return path + "txt";
}
