// Per-texture drawing state: the render states and stage-0 texture-stage
// states set before drawing with a texture, its sort class and its colour
// key, with the defaults and the small script file beside the texture that
// changes them ("<texture name>.txt").
//
// A script is a run of tokens read in pairs, key then value. A token ends at
// one blank or one line feed (two in a row give an empty token, which takes
// its place in the pairing; tabs belong to tokens; carriage returns are
// dropped). Keys and value words are case-sensitive; an unknown key is skipped
// with its value, an unknown word gives the key's fallback. A key without a
// value, or a token longer than 127 characters, ends the script.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct RenderStateBlock {
  int32_t sortType = 0;  // 0 opaque, 1 alpha (drawn sorted)
  int32_t alphaBlend = 0;
  int32_t alphaFunc = 1;
  int32_t alphaRef = 0;
  int32_t alphaTest = 0;
  int32_t colorKeyEnable = 0;
  int32_t cullMode = 3;
  int32_t dstBlend = 1;
  int32_t srcBlend = 2;
  int32_t zTest = 1;
  int32_t zFunc = 2;
  int32_t zWrite = 1;
  int32_t zBias = 0;
  int32_t lighting = 1;
  int32_t fillMode = 3;
  int32_t tssAddress = 1;
  int32_t tssColorOp = 4;
  int32_t tssColorArg1 = 2;
  int32_t tssColorArg2 = 0;
  int32_t tssAlphaOp = 4;
  int32_t tssAlphaArg1 = 2;
  int32_t tssAlphaArg2 = 0;
  int32_t tssMinFilter = 2;
  int32_t tssMagFilter = 2;
  uint32_t colorKeyValue = 0;  // GDI colour 0x00BBGGRR
  uint32_t colorKeyHigh = 0xFFFFFFFFu;
  uint8_t colorKeyPixel = 0;  // 1: the key is the colour of pixel (keyPixelX, keyPixelY)
  int32_t keyPixelX = 0;
  int32_t keyPixelY = 0;

  bool operator==(const RenderStateBlock&) const = default;
};

// The defaults; both filters are linear only for the "Linear" setting.
void SetDefaultRenderStates(RenderStateBlock& block, std::string_view magMinFiltering);
// Stores one key's converted value; 1 when the key is known, 0 otherwise.
int ParseRenderStateLine(RenderStateBlock& block, const char* key, const char* value);
// Applies every pair of a script's bytes.
void ParseRenderStateScript(RenderStateBlock& block, std::string_view text);
// Reads a script file (a missing file changes nothing); 1 when it was read.
int LoadRenderStateScript(RenderStateBlock& block, const char* path);
// The script beside a texture: the name with its three-letter extension
// replaced by "txt"; empty when the name has no dot four characters from its end.
std::string RenderStateScriptPath(std::string_view textureName);
