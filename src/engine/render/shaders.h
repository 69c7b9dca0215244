#pragma once

// GLSL ES 3.00 sources: what WebGL2 compiles too.
namespace engine::render::shaders {

// Positions arrive in clip space with their own w, so pictures on turned
// cards are textured with perspective.
inline constexpr const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;  // x, y, w
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aMult;
layout(location = 3) in vec4 aOffs;
out highp vec2 vUv;
out mediump vec4 vMult;
out mediump vec4 vOffs;
void main() {
  gl_Position = vec4(aPos.xy, 0.0, aPos.z);
  vUv = aUv;
  vMult = aMult;
  vOffs = aOffs;
}
)";

// No offsets and multipliers within 0..1: a premultiplied tint suffices.
inline constexpr const char* kPlainFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in highp vec2 vUv;
in vec4 vMult;
in vec4 vOffs;
out vec4 fragColor;
void main() {
  fragColor = texture(uTex, vUv) * vMult;
}
)";

// Multipliers and colour offsets without an alpha offset, worked out on the
// premultiplied colour (clamp(c * m + o) * a == clamp(p * m + o * a, 0, a)),
// which spares the division.
inline constexpr const char* kOffsetFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in highp vec2 vUv;
in vec4 vMult;
in vec4 vOffs;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  fragColor = vec4(clamp(t.rgb * vMult.rgb + vOffs.rgb * t.a, 0.0, t.a), t.a) * vMult.a;
}
)";

// The full colour transform, on straight colour: each displayed channel is
// limited to 0..1, however far the offsets go.
inline constexpr const char* kTransformFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in highp vec2 vUv;
in vec4 vMult;
in vec4 vOffs;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  vec3 c = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);
  c = clamp(c * vMult.rgb + vOffs.rgb, 0.0, 1.0);
  float a = clamp(t.a * vMult.a + vOffs.a, 0.0, 1.0);
  fragColor = vec4(c * a, a);
}
)";

// Masks only mark the stencil where their drawing is mostly covered.
inline constexpr const char* kMaskFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in highp vec2 vUv;
in vec4 vMult;
in vec4 vOffs;
out vec4 fragColor;
void main() {
  if (texture(uTex, vUv).a < 0.5) discard;
  fragColor = vec4(0.0);
}
)";

inline constexpr const char* kPassVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
out highp vec2 vUv;
void main() {
  gl_Position = vec4(aPos, 0.0, 1.0);
  vUv = aUv;
}
)";

// One box-blur pass along uStep, uWidth pixels wide (fractional widths
// weigh the outermost taps in part).
inline constexpr const char* kBlurFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
uniform vec2 uStep;
uniform int uRadius;
uniform float uWidth;
uniform vec4 uClamp;
in vec2 vUv;
out vec4 fragColor;
void main() {
  vec4 sum = vec4(0.0);
  float total = 0.0;
  float reach = (uWidth + 1.0) * 0.5;
  for (int i = -uRadius; i <= uRadius; ++i) {
    float w = clamp(reach - abs(float(i)), 0.0, 1.0);
    sum += texture(uTex, clamp(vUv + uStep * float(i), uClamp.xy, uClamp.zw)) * w;
    total += w;
  }
  fragColor = sum / total;
}
)";

// Glows and shadows from the blurred alpha: behind the picture (outer) or
// inside its edges (inner), optionally knocking the picture out or hiding it.
inline constexpr const char* kCombineFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uSrc;
uniform sampler2D uBlur;
uniform vec2 uOffset;
uniform vec4 uColor;
uniform float uStrength;
uniform int uMode;
uniform vec4 uClamp;
in vec2 vUv;
out vec4 fragColor;
void main() {
  vec4 src = texture(uSrc, vUv);
  vec2 at = vUv - uOffset;
  bool outside = any(lessThan(at, uClamp.xy)) || any(greaterThan(at, uClamp.zw));
  float b = outside ? 0.0 : texture(uBlur, at).a;
  bool inner = (uMode & 1) != 0;
  bool knockout = (uMode & 2) != 0;
  bool hide = (uMode & 4) != 0;
  if (!inner) {
    vec4 shade = uColor * clamp(b * uStrength, 0.0, 1.0);
    if (knockout) fragColor = shade * (1.0 - src.a);
    else if (hide) fragColor = shade;
    else fragColor = src + shade * (1.0 - src.a);
  } else {
    vec4 shade = uColor * (clamp((1.0 - b) * uStrength, 0.0, 1.0) * src.a);
    if (knockout || hide) fragColor = shade;
    else fragColor = shade + src * (1.0 - shade.a);
  }
}
)";

}  // namespace engine::render::shaders
