#include "platform/gl/Shaders.h"

namespace platform::gl {

// Matrices arrive as the renderer keeps them (rows of the row-vector
// convention, p x M); read column-major they are their transposes, so M x v
// here equals p x M there. Colours arrive as the bytes of 0xAARRGGBB words
// (blue first), hence the .bgra.
const char* const kVertexShader = R"GLSL(
#version 120
#define MAX_LIGHTS 32
attribute vec4 aPosition;
attribute vec3 aNormal;
attribute vec4 aDiffuse;
attribute vec4 aSpecular;
attribute vec2 aTexCoord;

uniform bool uScreenSpace;
uniform mat4 uWorldViewProj;
uniform mat4 uWorld;
uniform mat4 uWorldView;
uniform mat3 uNormalMatrix;
uniform vec3 uEye;
uniform vec4 uViewport;
uniform vec2 uPixelShift;

uniform bool uLighting;
uniform int uLightCount;
uniform vec4 uLightKind[MAX_LIGHTS];
uniform vec4 uLightDiffuse[MAX_LIGHTS];
uniform vec4 uLightSpecular[MAX_LIGHTS];
uniform vec4 uLightAmbient[MAX_LIGHTS];
uniform vec3 uLightPosition[MAX_LIGHTS];
uniform vec3 uLightDirection[MAX_LIGHTS];
uniform vec3 uLightAttenuation[MAX_LIGHTS];
uniform vec2 uLightCone[MAX_LIGHTS];

uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec4 uGlobalAmbient;
uniform ivec4 uSources;
uniform bool uColorVertex;
uniform bool uHasDiffuse;
uniform bool uHasSpecular;
uniform bool uNormalize;
uniform bool uSpecularEnable;
uniform bool uLocalViewer;
uniform int uFogMode;
uniform vec3 uFog;
uniform bool uRangeFog;

varying vec2 vTexCoord;
varying float vFog;

vec4 Source(int source, vec4 material, vec4 c1, vec4 c2) {
  if (uColorVertex) {
    if (source == 1 && uHasDiffuse) return c1;
    if (source == 2 && uHasSpecular) return c2;
  }
  return material;
}

float FogFactor(float d) {
  if (uFogMode == 1) return exp(-uFog.z * d);
  if (uFogMode == 2) return exp(-(uFog.z * d) * (uFog.z * d));
  if (uFog.y <= uFog.x) return d < uFog.x ? 1.0 : 0.0;
  return clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);
}

void main() {
  vec4 c1 = uHasDiffuse ? aDiffuse.bgra : vec4(1.0);
  vec4 c2 = uHasSpecular ? aSpecular.bgra : vec4(0.0);
  vTexCoord = aTexCoord;
  float depth;
  if (uScreenSpace) {
    float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
    // Pixel centres are whole numbers here and halves in OpenGL; the edges
    // stop just short of the centres they pass through, so that a quad from
    // x to x + w covers exactly the pixels x .. x + w - 1 whatever way the
    // rasteriser breaks ties.
    vec2 ndc = vec2((aPosition.x + 0.49609375 - uViewport.x) * 2.0 / uViewport.z - 1.0,
                    1.0 - (aPosition.y + 0.49609375 - uViewport.y) * 2.0 / uViewport.w);
    gl_Position = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);
    gl_FrontColor = c1;
    gl_FrontSecondaryColor = c2;
    depth = w;
  } else {
    vec4 position = vec4(aPosition.xyz, 1.0);
    vec4 clip = uWorldViewProj * position;
    clip.xy += uPixelShift * clip.w;
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
    vec3 eyePosition = (uWorldView * position).xyz;
    depth = uRangeFog ? length(eyePosition) : abs(eyePosition.z);
    if (uLighting) {
      vec3 p = (uWorld * position).xyz;
      vec3 n = uNormalMatrix * aNormal;
      if (uNormalize && dot(n, n) > 0.0) n = normalize(n);
      vec4 md = Source(uSources.x, uMaterialDiffuse, c1, c2);
      vec4 ms = Source(uSources.y, uMaterialSpecular, c1, c2);
      vec4 ma = Source(uSources.z, uMaterialAmbient, c1, c2);
      vec4 me = Source(uSources.w, uMaterialEmissive, c1, c2);
      vec3 ambient = vec3(0.0);
      vec3 diffuse = vec3(0.0);
      vec3 specular = vec3(0.0);
      // A loop the compiler cannot unroll keeps the program small.
      for (int i = 0; i < uLightCount; ++i) {
        float kind = uLightKind[i].x;
        vec3 l;
        float k = 1.0;
        if (kind > 2.5) {
          l = -uLightDirection[i];
        } else {
          vec3 d = uLightPosition[i] - p;
          float dist = length(d);
          if (dist > uLightKind[i].y) continue;
          l = dist > 0.0 ? d / dist : vec3(0.0);
          vec3 a = uLightAttenuation[i];
          float denominator = a.x + a.y * dist + a.z * dist * dist;
          k = denominator > 0.0 ? 1.0 / denominator : 1.0;
          if (kind > 1.5) {
            float rho = dot(-l, uLightDirection[i]);
            vec2 cone = uLightCone[i];
            if (rho <= cone.y) k = 0.0;
            else if (rho < cone.x) k *= pow((rho - cone.y) / (cone.x - cone.y), uLightKind[i].z);
          }
        }
        float ndotl = max(dot(n, l), 0.0);
        ambient += k * uLightAmbient[i].rgb;
        diffuse += k * ndotl * uLightDiffuse[i].rgb;
        if (uSpecularEnable && ndotl > 0.0 && uMaterialPower > 0.0) {
          vec3 v = uLocalViewer ? normalize(uEye - p) : vec3(0.0, 0.0, -1.0);
          vec3 h = normalize(l + v);
          specular += k * pow(max(dot(n, h), 0.0), uMaterialPower) * uLightSpecular[i].rgb;
        }
      }
      vec3 color = me.rgb + uGlobalAmbient.rgb * ma.rgb + ambient * ma.rgb + diffuse * md.rgb;
      gl_FrontColor = vec4(color, md.a);
      gl_FrontSecondaryColor = vec4(specular * ms.rgb, c2.a);
    } else {
      gl_FrontColor = c1;
      gl_FrontSecondaryColor = c2;
    }
  }
  vFog = uFogMode == 0 ? (uHasSpecular ? c2.a : 1.0) : FogFactor(depth);
}
)GLSL";

// Arguments arrive as (selector, complement, alpha replicate).
const char* const kFragmentShader = R"GLSL(
#version 120
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform int uKeyMode;
uniform int uColorOp;
uniform int uAlphaOp;
uniform ivec3 uColorArg1;
uniform ivec3 uColorArg2;
uniform ivec3 uAlphaArg1;
uniform ivec3 uAlphaArg2;
uniform vec4 uTextureFactor;
uniform bool uSpecularAdd;
uniform bool uFogEnable;
uniform vec3 uFogColor;
uniform int uAlphaFunc;
uniform float uAlphaRef;

varying vec2 vTexCoord;
varying float vFog;

vec4 Arg(ivec3 a, vec4 diffuse, vec4 tex, vec4 specular) {
  vec4 v = diffuse;
  if (a.x == 2) v = tex;
  else if (a.x == 3) v = uTextureFactor;
  else if (a.x == 4) v = specular;
  if (a.y != 0) v = vec4(1.0) - v;
  if (a.z != 0) v = vec4(v.a);
  return v;
}

vec4 Combine(int op, vec4 a1, vec4 a2, vec4 diffuse, vec4 tex) {
  if (op == 3) return a2;
  if (op == 4) return a1 * a2;
  if (op == 5) return 2.0 * a1 * a2;
  if (op == 6) return 4.0 * a1 * a2;
  if (op == 7) return a1 + a2;
  if (op == 8) return a1 + a2 - 0.5;
  if (op == 9) return 2.0 * (a1 + a2 - 0.5);
  if (op == 10) return a1 - a2;
  if (op == 11) return a1 + a2 - a1 * a2;
  if (op == 12) return mix(a2, a1, diffuse.a);
  if (op == 13) return mix(a2, a1, tex.a);
  if (op == 14) return mix(a2, a1, uTextureFactor.a);
  if (op == 15) return a1 + a2 * (1.0 - tex.a);
  if (op == 16) return mix(a2, a1, diffuse.a);
  if (op == 18) return vec4(a1.rgb + a1.a * a2.rgb, a1.a);
  if (op == 19) return vec4(a1.rgb * a2.rgb + a1.a, a1.a);
  if (op == 20) return vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a);
  if (op == 21) return vec4((1.0 - a1.rgb) * a2.rgb + a1.a, a1.a);
  if (op == 24) return vec4(clamp(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5), 0.0, 1.0));
  return a1;
}

bool Passes(int func, float value, float reference) {
  if (func == 1) return false;
  if (func == 2) return value < reference;
  if (func == 3) return value == reference;
  if (func == 4) return value <= reference;
  if (func == 5) return value > reference;
  if (func == 6) return value != reference;
  if (func == 7) return value >= reference;
  return true;
}

void main() {
  vec4 diffuse = gl_Color;
  vec4 specular = gl_SecondaryColor;
  vec4 tex = vec4(1.0);
  if (uHasTexture) {
    tex = texture2D(uTexture, vTexCoord);
    if (uKeyMode == 1) {
      if (tex.a < 0.5) discard;
      tex = vec4(tex.rgb / tex.a, 1.0);
    } else if (uKeyMode == 2) {
      if (tex.a < 0.5 / 255.0) discard;
    }
  }
  vec4 color;
  if (uColorOp == 1) {
    color = diffuse;
  } else {
    color.rgb = Combine(uColorOp, Arg(uColorArg1, diffuse, tex, specular), Arg(uColorArg2, diffuse, tex, specular),
                        diffuse, tex).rgb;
    if (uColorOp == 24) color.a = color.r;
    else if (uAlphaOp == 1) color.a = diffuse.a;
    else color.a = Combine(uAlphaOp, Arg(uAlphaArg1, diffuse, tex, specular), Arg(uAlphaArg2, diffuse, tex, specular),
                           diffuse, tex).a;
  }
  color = clamp(color, 0.0, 1.0);
  if (uSpecularAdd) color.rgb = min(color.rgb + specular.rgb, vec3(1.0));
  if (uFogEnable) color.rgb = mix(uFogColor, color.rgb, clamp(vFog, 0.0, 1.0));
  if (uAlphaFunc != 0 && !Passes(uAlphaFunc, floor(color.a * 255.0 + 0.5), uAlphaRef)) discard;
  gl_FragColor = color;
}
)GLSL";

}  // namespace platform::gl
