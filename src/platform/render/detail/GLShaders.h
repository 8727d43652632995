// Platform-internal: the renderer's shader sources. Written once in the common subset of GLSL 3.30 and
// GLSL ES 3.00; the backend puts the right version line (and precisions) in front, and the #defines
// of the variant it builds (features left out are not compiled at all: a software rasteriser pays for
// every branch of a shader, taken or not).
#pragma once

namespace vq::glsl {

// One light's share at a point, the same arithmetic for every kind so that nothing branches per pixel:
// w of its position is 0 for a directional light (xyz the way towards it) and 1 for a lamp, whose share
// falls off to nothing at its range and, for a spot, outside its cone.
inline constexpr const char* kLightShare = R"(
float lightShare(vec4 pos, vec4 col, vec4 spot, vec3 world, out vec3 L) {
  vec3 d = pos.xyz - world * pos.w;
  float dist = length(d);
  L = d / max(dist, 1e-4);
  float k = clamp(1.0 - (dist * dist) / (col.a * col.a), 0.0, 1.0);
  float cone = spot.w > -1.0 ? smoothstep(spot.w, mix(spot.w, 1.0, 0.25), dot(-L, spot.xyz)) : 1.0;
  return mix(1.0, k * k, pos.w) * cone;
}
)";

// Shades weak lights per vertex and hands kLitFragment their sum, which it adds to the ambient
// light. Each matrix row's w holds the translation: row (2,0,0,5) takes a_pos.x = 3 to 11. Normals
// use their own rows, because the model matrix would tilt them under uneven scale, and the 1e-12
// floor keeps a zero normal at zero instead of dividing by zero. At most four lights count, even
// if u_vlCount is larger. Unless UNLIT is set, kLightShare must precede this source. Both stages
// need the same UNLIT and SHADOWS values, since these decide which varyings exist.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_nrm;
layout(location = 2) in vec4 a_col;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 i_model0;  // the copy's object to world matrix, by rows
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec3 i_normal0;  // and its normals' matrix, by rows
layout(location = 8) in vec3 i_normal1;
layout(location = 9) in vec3 i_normal2;
uniform mat4 u_viewProj;
#if SHADOWS
uniform mat4 u_shadowMat;
out vec4 v_shadow;
#endif
#if !UNLIT
uniform vec4 u_vlPos[4];   // xyz position (point) or direction towards the light (directional); w: 0 dir, 1 point
uniform vec4 u_vlCol[4];   // rgb colour times intensity; a: range
uniform vec4 u_vlSpot[4];  // xyz the way a spot shines, w cos of half its cone (-1 for none)
uniform int u_vlCount;
out vec3 v_vertexLight;
#endif
out vec3 v_world;
out vec3 v_nrm;
out vec4 v_col;
out vec2 v_uv;
void main() {
  vec4 p = vec4(a_pos, 1.0);
  vec3 world = vec3(dot(i_model0, p), dot(i_model1, p), dot(i_model2, p));
  vec3 nrm = vec3(dot(i_normal0, a_nrm), dot(i_normal1, a_nrm), dot(i_normal2, a_nrm));
  nrm *= inversesqrt(max(dot(nrm, nrm), 1e-12));
  v_world = world;
  v_nrm = nrm;
  v_col = a_col;
  v_uv = a_uv;
#if !UNLIT
  vec3 acc = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= u_vlCount) break;
    vec3 L;
    float att = lightShare(u_vlPos[i], u_vlCol[i], u_vlSpot[i], world, L);
    acc += u_vlCol[i].rgb * max(dot(nrm, L), 0.0) * att;
  }
  v_vertexLight = acc;
#endif
#if SHADOWS
  v_shadow = u_shadowMat * vec4(world, 1.0);
#endif
  gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// Sums ambient, vertex and pixel light, multiplies by albedo, then adds emission and fogs the
// result, so glowing surfaces fade with distance too; alpha is left unfogged. SUN must be 0 or 1,
// because it is also the first lamp's index, and SUN + POINTS may not exceed the arrays' 4. The
// sun's direction is used as given and must be unit length. Shadow dims only the sun: at strength
// 0.6 a fully shadowed point keeps 0.4 of it. In fog, f is the surface's remaining share: with
// mode 1, start 10 and end 50, distance 30 gives 0.5.
inline constexpr const char* kLitFragment = R"(
in vec3 v_world;
in vec3 v_nrm;
in vec4 v_col;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_emission;
#if TEXTURED
uniform sampler2D u_tex;
#endif
#if !UNLIT
in vec3 v_vertexLight;
uniform vec3 u_ambSky;
uniform vec3 u_ambGround;
#if SUN + POINTS > 0
uniform vec4 u_plPos[4];
uniform vec4 u_plCol[4];
uniform vec4 u_plSpot[4];  // xyz the way the spot shines, w cos of half its cone (-1 for none)
#endif
#endif
#if SHADOWS
in vec4 v_shadow;
uniform highp sampler2DShadow u_shadowMap;
uniform float u_shadowStrength;
uniform float u_shadowTexel;
#endif
#if FOG || GLOSSY
uniform vec3 u_camPos;
#endif
#if GLOSSY
uniform float u_gloss;
#endif
#if FOG
uniform vec3 u_fogColor;
uniform vec3 u_fogParams;  // density, start, end
#endif
out vec4 o_color;

#if SHADOWS
float shadowFactor() {
  vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
  float lit;
#if SHADOWS == 2
  // Four filtered taps half a texel apart: each is already a 2x2 comparison, so 4x4 in all.
  vec2 o = vec2(0.5 * u_shadowTexel);
  lit = 0.25 * (texture(u_shadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) + texture(u_shadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
                texture(u_shadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) + texture(u_shadowMap, vec3(p.xy + vec2(o.x, o.y), p.z)));
#else
  lit = texture(u_shadowMap, p);
#endif
  // Outside the map nothing is shadowed.
  bool inside = p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0;
  return inside ? mix(1.0, lit, u_shadowStrength) : 1.0;
}
#endif

void main() {
  vec4 albedo = u_color * v_col;
#if TEXTURED
  albedo *= texture(u_tex, v_uv);
#endif
  vec3 rgb;
#if UNLIT
  rgb = albedo.rgb;
#else
  vec3 n = normalize(v_nrm);
  vec3 light = mix(u_ambGround, u_ambSky, n.y * 0.5 + 0.5) + v_vertexLight;
#if GLOSSY
  vec3 toEye = normalize(u_camPos - v_world);
  vec3 shine = vec3(0.0);
#endif
#if SUN
  {
    // Pixel light 0 is the sun (or the moon): a direction, and the one light that casts shadows.
    vec3 L = u_plPos[0].xyz;
#if SHADOWS
    float att = shadowFactor();
#else
    float att = 1.0;
#endif
    light += u_plCol[0].rgb * max(dot(n, L), 0.0) * att;
#if GLOSSY
    shine += u_plCol[0].rgb * pow(max(dot(n, normalize(L + toEye)), 0.0), 60.0) * att;
#endif
  }
#endif
#if POINTS > 0
  // The lamps' count is built into the variant, so the loop is unrolled rather than tested a pixel at a time.
  for (int i = SUN; i < SUN + POINTS; ++i) {
    vec3 L;
    float att = lightShare(u_plPos[i], u_plCol[i], u_plSpot[i], v_world, L);
    light += u_plCol[i].rgb * max(dot(n, L), 0.0) * att;
#if GLOSSY
    shine += u_plCol[i].rgb * pow(max(dot(n, normalize(L + toEye)), 0.0), 60.0) * att;
#endif
  }
#endif
  rgb = albedo.rgb * light;
#if GLOSSY
  // A wet surface: highlights of the pixel lights, and the sky's light at grazing angles.
  float grazing = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
  rgb = mix(rgb, u_ambSky * 1.4, u_gloss * 0.6 * grazing) + shine * u_gloss;
#endif
#endif
  rgb += u_emission;
#if FOG
  float d = distance(v_world, u_camPos);
#if FOG == 1
  float f = clamp((u_fogParams.z - d) / max(u_fogParams.z - u_fogParams.y, 1e-3), 0.0, 1.0);
#elif FOG == 2
  float f = exp(-u_fogParams.x * d);
#else
  float k = u_fogParams.x * d;
  float f = exp(-k * k);
#endif
  rgb = mix(u_fogColor, rgb, f);
#endif
  o_color = vec4(rgb, albedo.a);
}
)";

// Places shadow casters with the same row-by-row arithmetic and attribute locations as kLitVertex,
// so the same mesh and instance layout can feed both passes. Here u_viewProj is the light's view,
// and it must agree with the u_shadowMat that kLitVertex applies to the same world position, or
// lookups land on the wrong texel or depth. That matrix has to yield plain clip coordinates:
// shadowFactor itself maps -1..1 to 0..1, so 0 becomes 0.5, and a matrix that already did so would
// shift everything twice. Normals, colours and uvs are not read, as depth needs none of them.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
uniform mat4 u_viewProj;
void main() {
  vec4 p = vec4(a_pos, 1.0);
  gl_Position = u_viewProj * vec4(dot(i_model0, p), dot(i_model1, p), dot(i_model2, p), 1.0);
}
)";

// The colour written here carries no information: shadowFactor reads the map through a
// sampler2DShadow, which compares depths, so what counts is the depth the rasteriser produces.
// Since gl_FragDepth is not written and nothing is discarded, that depth is the triangle's own and
// the depth test can run before this shader. No texture or alpha is consulted either, so a caster
// blocks light over its whole geometry: a texel that the lit pass draws with alpha 0 still casts a
// shadow like a solid one.
inline constexpr const char* kShadowFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// A triangle that covers the screen, with the NDC position passed on.
inline constexpr const char* kFullscreenVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray through each corner of the screen triangle; it varies linearly across the screen, so the
// fragment shader only has to normalise it.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 u_invViewProj;
out vec3 v_ray;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = u_invViewProj * vec4(p, 1.0, 1.0);
  vec4 near = u_invViewProj * vec4(p, -1.0, 1.0);
  v_ray = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Colours the sky by direction alone; h is the sine of the elevation. A larger u_exponent brings
// the top colour lower: at h = 0.25, exponent 2 gives 0.25^(1/2), an even mix. Below the horizon
// the ground colour is complete at h = -1/45, about 1.3 degrees down. u_sunDir must be unit
// length, as its dot product is compared with u_sunCos. Clamping s at 0 matters because even
// powers would otherwise glow opposite the sun as well. Star cells are cut from the direction, so
// they stay put as the camera turns. Fog comes last and veils sun and stars near the horizon.
inline constexpr const char* kSkyFragment = R"(
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_exponent;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform float u_sunCos;
uniform float u_sunGlow;
#if STARS
uniform float u_stars;
#endif
#if FOG
uniform vec3 u_fogColor;
#endif
out vec4 o_color;

#if STARS
float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
#endif

void main() {
  vec3 dir = normalize(v_ray);
  float h = dir.y;
  vec3 col;
  if (h >= 0.0) col = mix(u_horizon, u_top, pow(h, 1.0 / max(u_exponent, 0.05)));
  // Below the horizon the ground colour takes over within a degree or so: what shows there is the
  // thin gap past the end of the world's geometry, which should read as more of the same land or sea.
  else col = mix(u_horizon, u_ground, min(-h * 45.0, 1.0));
  float s = dot(dir, u_sunDir);
  float disc = smoothstep(u_sunCos - 0.0004, u_sunCos + 0.0004, s);
  // s^6 and s^40 by squaring: two general powers a pixel cost more than the rest of the sky together.
  float s2 = max(s, 0.0) * max(s, 0.0);
  float s6 = s2 * s2 * s2;
  float s8 = s6 * s2;
  float s32 = s8 * s8 * s8 * s8;
  float glow = u_sunGlow * (0.6 * s32 * s8 + 0.35 * s6);
#if STARS
  if (h > 0.0) {
    vec3 cell = floor(dir * 260.0);
    float r = hash(cell);
    float star = step(0.9965, r) * (0.5 + 0.5 * fract(r * 97.0));
    col += vec3(star * u_stars * smoothstep(0.0, 0.25, h)) * (1.0 - disc);
  }
#endif
  col = mix(col, u_sunColor, disc) + u_sunColor * glow;
#if FOG
  col = mix(col, u_fogColor, 1.0 - smoothstep(-0.02, 0.22, h));
#endif
  o_color = vec4(col, 1.0);
}
)";

// Particle vertices arrive already in world space: a_pos goes straight to v_world and through
// u_viewProj, with no instance matrix, so any turning towards the camera or scaling must be done
// before the vertices are uploaded. Locations 0, 2 and 3 mean the same as in kLitVertex, and the
// normal at 1 is simply not read. The uvs set the particle's shape, as kParticleFragment measures
// its radius from uv (0.5, 0.5): (1, 0.5) lies on the rim at radius 1, while a corner such as (1,
// 1) lies outside at about 1.41 and comes out empty.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec4 a_col;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_viewProj;
out vec4 v_col;
out vec2 v_uv;
out vec3 v_world;
void main() {
  v_col = a_col;
  v_uv = a_uv;
  v_world = a_pos;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// Draws a soft round dot without a texture: alpha is full up to radius 0.25, half at 0.625 and
// zero from 1 outwards. Fog fades the particle out instead of tinting it, so no fog colour is
// needed and whatever lies behind shows through. The FOG numbers match kLitFragment's, with 0
// leaving f at 1. The blend state must suit the variant. ADDITIVE has its strength multiplied into
// rgb already, so colour 0.8 with a = 0.5 and f = 0.5 adds 0.2; the other variant leaves rgb
// unscaled and relies on blending by source alpha, here 0.25.
inline constexpr const char* kParticleFragment = R"(
in vec4 v_col;
in vec2 v_uv;
in vec3 v_world;
uniform vec3 u_camPos;
uniform vec3 u_fogParams;
out vec4 o_color;
void main() {
  float r = length(v_uv * 2.0 - 1.0);
  float a = v_col.a * (1.0 - smoothstep(0.25, 1.0, r));
  float d = distance(v_world, u_camPos);
#if FOG == 1
  float f = clamp((u_fogParams.z - d) / max(u_fogParams.z - u_fogParams.y, 1e-3), 0.0, 1.0);
#elif FOG == 2
  float f = exp(-u_fogParams.x * d);
#elif FOG == 3
  float k = u_fogParams.x * d;
  float f = exp(-k * k);
#else
  float f = 1.0;
#endif
#if ADDITIVE
  o_color = vec4(v_col.rgb * a * f, 1.0);
#else
  o_color = vec4(v_col.rgb, a * f);
#endif
}
)";

// Colour grading, edge smoothing and motion blur, each compiled in only where it is on: a software
// rasteriser runs both sides of a branch, so an unused feature would still cost its texture reads.
inline constexpr const char* kPostFragment = R"(
in vec2 v_ndc;
uniform sampler2D u_scene;
#if BLEND
uniform sampler2D u_history;
uniform float u_blend;
#endif
#if GRADE
uniform vec3 u_gain;
uniform float u_contrast;
uniform float u_exposure;
uniform float u_gamma;
uniform float u_saturation;
#endif
#if AA
uniform vec2 u_texel;
#endif
out vec4 o_color;

#if AA
float lum(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Edge smoothing after FXAA 3.11's quality path: where the brightness jumps, find which way the edge
// runs, walk along it to both ends, and sample across it as far as this pixel's place along the step
// says it is covered; thin details get a share of blur besides.
vec3 fetch(vec2 uv) { return texture(u_scene, uv).rgb; }
// The effects run at the scene's own size, so the neighbourhood is read texel by texel, without
// filtering: the same values for far less work on a software rasteriser.
ivec2 g_px;
ivec2 g_last;
float near(vec2 uv, int dx, int dy) { return lum(texelFetch(u_scene, clamp(g_px + ivec2(dx, dy), ivec2(0), g_last), 0).rgb); }
vec3 smoothEdges(vec2 uv) {
  vec2 px = u_texel;
  g_px = ivec2(gl_FragCoord.xy);
  g_last = textureSize(u_scene, 0) - 1;
  vec3 rgbM = texelFetch(u_scene, g_px, 0).rgb;
  float lumaM = lum(rgbM);
  float lumaS = near(uv, 0, -1);
  float lumaE = near(uv, 1, 0);
  float lumaN = near(uv, 0, 1);
  float lumaW = near(uv, -1, 0);
  float rangeMax = max(max(lumaN, lumaW), max(lumaE, max(lumaS, lumaM)));
  float rangeMin = min(min(lumaN, lumaW), min(lumaE, min(lumaS, lumaM)));
  float range = rangeMax - rangeMin;
  bool edge = range >= max(0.0625, rangeMax * 0.166);
#if AA == 1
  // First of two passes: a plain pixel is finished here; an edge is left (unwritten, unmarked) for the
  // second pass, which the depth test lets run only there, so the walk costs only where edges are.
  if (edge) discard;
  return rgbM;
}
#else
  if (!edge) return rgbM;
  float lumaNW = near(uv, -1, 1);
  float lumaSE = near(uv, 1, -1);
  float lumaNE = near(uv, 1, 1);
  float lumaSW = near(uv, -1, -1);
  float lumaNS = lumaN + lumaS, lumaWE = lumaW + lumaE;
  float edgeHorz = abs(-2.0 * lumaW + lumaNW + lumaSW) + 2.0 * abs(-2.0 * lumaM + lumaNS) + abs(-2.0 * lumaE + lumaNE + lumaSE);
  float edgeVert = abs(-2.0 * lumaS + lumaSW + lumaSE) + 2.0 * abs(-2.0 * lumaM + lumaWE) + abs(-2.0 * lumaN + lumaNW + lumaNE);
  bool horzSpan = edgeHorz >= edgeVert;
  float subpixA = 2.0 * (lumaNS + lumaWE) + lumaNW + lumaSW + lumaNE + lumaSE;
  if (!horzSpan) { lumaN = lumaW; lumaS = lumaE; }
  float gradientN = lumaN - lumaM, gradientS = lumaS - lumaM;
  bool pairN = abs(gradientN) >= abs(gradientS);
  float gradient = max(abs(gradientN), abs(gradientS));
  // A step towards the neighbour across the edge: N is up (+y) across a level edge, W (-x) across a standing one.
  float lengthSign = horzSpan ? (pairN ? px.y : -px.y) : (pairN ? -px.x : px.x);
  float lumaNN = (pairN ? lumaN : lumaS) + lumaM;
  float subpixC = clamp(abs(subpixA / 12.0 - lumaM) / range, 0.0, 1.0);
  vec2 posB = uv;
  if (horzSpan) posB.y += lengthSign * 0.5; else posB.x += lengthSign * 0.5;
  vec2 offNP = horzSpan ? vec2(px.x, 0.0) : vec2(0.0, px.y);
  vec2 posN = posB - offNP, posP = posB + offNP;
  float gradientScaled = gradient * 0.25;
  float lumaEndN = lum(fetch(posN)) - lumaNN * 0.5;
  float lumaEndP = lum(fetch(posP)) - lumaNN * 0.5;
  bool doneN = abs(lumaEndN) >= gradientScaled, doneP = abs(lumaEndP) >= gradientScaled;
  const float steps[5] = float[5](1.5, 2.0, 4.0, 8.0, 12.0);
  for (int i = 0; i < 5; ++i) {
    if (doneN && doneP) break;
    if (!doneN) {
      posN -= offNP * steps[i];
      lumaEndN = lum(fetch(posN)) - lumaNN * 0.5;
      doneN = abs(lumaEndN) >= gradientScaled;
    }
    if (!doneP) {
      posP += offNP * steps[i];
      lumaEndP = lum(fetch(posP)) - lumaNN * 0.5;
      doneP = abs(lumaEndP) >= gradientScaled;
    }
  }
  float dstN = horzSpan ? uv.x - posN.x : uv.y - posN.y;
  float dstP = horzSpan ? posP.x - uv.x : posP.y - uv.y;
  bool lumaMLTZero = lumaM - lumaNN * 0.5 < 0.0;
  bool goodSpan = dstN < dstP ? (lumaEndN < 0.0) != lumaMLTZero : (lumaEndP < 0.0) != lumaMLTZero;
  float pixelOffset = goodSpan ? 0.5 - min(dstN, dstP) / (dstN + dstP) : 0.0;
  float subpixF = (3.0 - 2.0 * subpixC) * subpixC * subpixC;
  float offset = max(pixelOffset, subpixF * subpixF * 0.75);
  vec2 p = uv;
  if (horzSpan) p.y += offset * lengthSign; else p.x += offset * lengthSign;
  return fetch(p);
}
#endif
#endif

void main() {
  vec2 uv = v_ndc * 0.5 + 0.5;
#if AA
  vec3 c = smoothEdges(uv);
#else
  vec3 c = texture(u_scene, uv).rgb;
#endif
#if GRADE
  c *= exp2(u_exposure);
  c *= u_gain;
  c = (c - 0.5) * u_contrast + 0.5;
  float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(l), c, u_saturation);
  c = pow(max(c, vec3(0.0)), vec3(1.0 / max(u_gamma, 0.01)));
#endif
#if BLEND
  c = mix(c, texture(u_history, uv).rgb, u_blend);
#endif
  o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace vq::glsl
