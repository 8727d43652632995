// OpenGL 3.3 core / OpenGL ES 3.0 backend: per-batch vertex buffers kept while their contents stay the
// same, a depth-texture shadow map, the scene drawn into an offscreen target, then one post pass
// (colour grading and motion blur) to the window, then the screen overlay (the UI).
#include "platform/render/detail/GLRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Material.h"
#include "platform/render/SkyMaterial.h"
#include "platform/render/Texture2D.h"
#include "platform/render/detail/GLProgram.h"
#include "platform/render/detail/GLShaders.h"
#include "platform/render/detail/GLUiPass.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

using gl::Program;

struct GpuBatch {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t signature = 0;
  GLsizei count = 0;
  int64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
};

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
};

void SetupVertexLayout() {
  const GLsizei stride = sizeof(RenderVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, u)));
}

class GLRenderBackend : public RenderBackend {
 public:
  explicit GLRenderBackend(bool gles) : gles_(gles) {}
  ~GLRenderBackend() override;
  bool Init();

  bool isNull() const override { return false; }
  void BeginFrame(int width, int height) override;
  void SetRenderScale(float scale) override { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }
  void DrawView(const ViewData& view, const std::vector<const DrawBatch*>& shadowCasters,
                const std::vector<const DrawBatch*>& opaque, const std::vector<const DrawBatch*>& transparent,
                const std::vector<ParticleBatch>& particles) override;
  void EndFrame(const PostEffects& post) override;
  void DrawOverlay(const UiDrawList& list) override;
  void Finish() override { glFinish(); }
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool BeginPicture(int width, int height) override;
  void EndPicture(std::vector<uint8_t>& rgba) override;

 private:
  bool Link(Program& p, const char* vs, const char* fs, const char* what) { return gl::Link(p, gles_, vs, fs, what); }
  GpuBatch& Upload(const DrawBatch& b);
  GLuint TextureOf(const Texture2D& t);
  void EnsureTarget(Target& t, int w, int h, bool withDepth);
  void EnsureShadowMap(int res);
  void DrawShadowMap(const ViewData& view, const std::vector<const DrawBatch*>& casters);
  void DrawSky(const ViewData& view);
  void SetLightUniforms(const ViewData& view, int layer);
  void DrawBatches(const ViewData& view, const std::vector<const DrawBatch*>& batches, bool transparent);
  void DrawParticles(const ViewData& view, const ParticleBatch& pb);

  bool gles_;
  int width_ = 1, height_ = 1;
  int sceneW_ = 1, sceneH_ = 1;  // the 3D scene may be drawn smaller and scaled up by the post pass
  float renderScale_ = 1;
  int64_t frame_ = 0;
  Program lit_, shadow_, sky_, particle_, post_;
  gl::UiPass ui_;
  GLuint emptyVao_ = 0;
  GLuint whiteTex_ = 0;
  GLuint streamVao_ = 0, streamVbo_ = 0, quadIbo_ = 0;
  size_t quadIndexCount_ = 0;
  std::unordered_map<uint64_t, GpuBatch> batches_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  Target scene_;
  Target picture_;
  Target savedScene_;
  int savedW_ = 0, savedH_ = 0, savedSceneW_ = 0, savedSceneH_ = 0;
  Target history_[2];
  int historyIndex_ = 0;
  bool historyValid_ = false;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowRes_ = 0;
  bool drewFrame_ = false;
  bool inPicture_ = false;
};

GLRenderBackend::~GLRenderBackend() {
  for (auto& [k, b] : batches_) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
  }
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  for (Target* t : {&scene_, &picture_, &history_[0], &history_[1]}) {
    glDeleteFramebuffers(1, &t->fbo);
    glDeleteTextures(1, &t->color);
    glDeleteRenderbuffers(1, &t->depth);
  }
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteTextures(1, &whiteTex_);
  glDeleteVertexArrays(1, &streamVao_);
  glDeleteBuffers(1, &streamVbo_);
  glDeleteBuffers(1, &quadIbo_);
  for (Program* p : {&lit_, &shadow_, &sky_, &particle_, &post_}) glDeleteProgram(p->id);
}

bool GLRenderBackend::Init() {
  if (!Link(lit_, glsl::kLitVertex, glsl::kLitFragment, "lit") ||
      !Link(shadow_, glsl::kShadowVertex, glsl::kShadowFragment, "shadow") ||
      !Link(sky_, glsl::kSkyVertex, glsl::kSkyFragment, "sky") ||
      !Link(particle_, glsl::kParticleVertex, glsl::kParticleFragment, "particle") ||
      !Link(post_, glsl::kFullscreenVertex, glsl::kPostFragment, "post") || !ui_.Init(gles_))
    return false;
  glGenVertexArrays(1, &emptyVao_);
  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenVertexArrays(1, &streamVao_);
  glGenBuffers(1, &streamVbo_);
  glGenBuffers(1, &quadIbo_);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  SetupVertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  glBindVertexArray(0);
  return true;
}

void GLRenderBackend::EnsureTarget(Target& t, int w, int h, bool withDepth) {
  if (t.fbo && t.w == w && t.h == h) return;
  if (!t.fbo) {
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
    if (withDepth) glGenRenderbuffers(1, &t.depth);
  }
  t.w = w;
  t.h = h;
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (withDepth) {
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::error("Renderer: offscreen target incomplete");
}

void GLRenderBackend::EnsureShadowMap(int res) {
  if (shadowTex_ && shadowRes_ == res) return;
  if (!shadowTex_) {
    glGenTextures(1, &shadowTex_);
    glGenFramebuffers(1, &shadowFbo_);
  }
  shadowRes_ = res;
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, res, res, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::error("Renderer: shadow map incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
}

GpuBatch& GLRenderBackend::Upload(const DrawBatch& b) {
  GpuBatch& g = batches_[b.id];
  g.lastUsed = frame_;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    SetupVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    g.signature = b.signature + 1;
  }
  glBindVertexArray(g.vao);
  if (g.signature != b.signature) {
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(RenderVertex)), b.vertices.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)), b.indices.data(),
                 GL_DYNAMIC_DRAW);
    g.signature = b.signature;
    g.count = static_cast<GLsizei>(b.indices.size());
  }
  return g;
}

GLuint GLRenderBackend::TextureOf(const Texture2D& t) {
  GpuTexture& g = textures_[t.serial()];
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  if (g.version != t.version()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    const bool point = t.filterMode == Texture2D::FilterMode::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t.wrapMode == Texture2D::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t.version();
  }
  return g.id;
}

void GLRenderBackend::BeginFrame(int width, int height) {
  ++frame_;
  // Overlay passes draw with their own state; put back what this backend assumes.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  sceneW_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * renderScale_)));
  sceneH_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * renderScale_)));
  EnsureTarget(scene_, sceneW_, sceneH_, true);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, sceneW_, sceneH_);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderBackend::DrawShadowMap(const ViewData& view, const std::vector<const DrawBatch*>& casters) {
  EnsureShadowMap(view.shadowResolution);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowRes_, shadowRes_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both faces go into the map (thin parts and open meshes cast too); the offset keeps surfaces from
  // shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(shadow_.id);
  glUniformMatrix4fv(shadow_["u_viewProj"], 1, GL_FALSE, glm::value_ptr(view.shadowViewProj));
  for (const DrawBatch* b : casters) {
    GpuBatch& g = Upload(*b);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, sceneW_, sceneH_);
}

void GLRenderBackend::DrawSky(const ViewData& view) {
  const SkyMaterial& s = *view.sky;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_.id);
  // The sky turns with the camera but never moves with it.
  glm::mat4 rotOnly = view.view;
  rotOnly[3] = glm::vec4(0, 0, 0, 1);
  const glm::mat4 inv = glm::inverse(view.proj * rotOnly);
  glUniformMatrix4fv(sky_["u_invViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3f(sky_["u_top"], s.topColor.r, s.topColor.g, s.topColor.b);
  glUniform3f(sky_["u_horizon"], s.horizonColor.r, s.horizonColor.g, s.horizonColor.b);
  glUniform3f(sky_["u_ground"], s.groundColor.r, s.groundColor.g, s.groundColor.b);
  glUniform1f(sky_["u_exponent"], s.gradientExponent);
  const Vector3 sd = s.sunDirection.normalized();
  glUniform3f(sky_["u_sunDir"], sd.x, sd.y, sd.z);
  glUniform3f(sky_["u_sunColor"], s.sunColor.r, s.sunColor.g, s.sunColor.b);
  glUniform1f(sky_["u_sunCos"], std::cos(Mathf::Deg2Rad * std::max(0.05f, s.sunSize)));
  glUniform1f(sky_["u_sunGlow"], s.sunGlow);
  glUniform1f(sky_["u_stars"], s.starIntensity);
  glUniform1i(sky_["u_fog"], view.fog ? 1 : 0);
  glUniform3f(sky_["u_fogColor"], view.fogColor.r, view.fogColor.g, view.fogColor.b);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GLRenderBackend::SetLightUniforms(const ViewData& view, int layer) {
  auto pack = [&](const std::vector<LightData>& lights, GLint posLoc, GLint colLoc, GLint spotLoc, GLint countLoc) {
    float pos[16] = {}, col[16] = {}, spot[16] = {};
    int n = 0;
    for (const LightData& l : lights) {
      if ((l.cullingMask & (1 << layer)) == 0 || n >= 4) continue;
      const Vector3 toLight = -l.direction.normalized();
      const bool directional = l.type == 0;
      pos[n * 4 + 0] = directional ? toLight.x : l.position.x;
      pos[n * 4 + 1] = directional ? toLight.y : l.position.y;
      pos[n * 4 + 2] = directional ? toLight.z : l.position.z;
      pos[n * 4 + 3] = directional ? 0.0f : 1.0f;
      col[n * 4 + 0] = l.color.r;
      col[n * 4 + 1] = l.color.g;
      col[n * 4 + 2] = l.color.b;
      col[n * 4 + 3] = l.range;
      spot[n * 4 + 0] = l.direction.x;
      spot[n * 4 + 1] = l.direction.y;
      spot[n * 4 + 2] = l.direction.z;
      spot[n * 4 + 3] = l.spotCos;
      ++n;
    }
    glUniform4fv(posLoc, 4, pos);
    glUniform4fv(colLoc, 4, col);
    if (spotLoc >= 0) glUniform4fv(spotLoc, 4, spot);
    glUniform1i(countLoc, n);
    return n;
  };
  pack(view.pixelLights, lit_["u_plPos"], lit_["u_plCol"], lit_["u_plSpot"], lit_["u_plCount"]);
  pack(view.vertexLights, lit_["u_vlPos"], lit_["u_vlCol"], lit_["u_vlSpot"], lit_["u_vlCount"]);
}

void GLRenderBackend::DrawBatches(const ViewData& view, const std::vector<const DrawBatch*>& batches, bool transparent) {
  if (batches.empty()) return;
  glUseProgram(lit_.id);
  const glm::mat4 vp = view.proj * view.view;
  glUniformMatrix4fv(lit_["u_viewProj"], 1, GL_FALSE, glm::value_ptr(vp));
  // Texel space of the shadow map: clip space scaled into 0..1 happens in the shader.
  glUniformMatrix4fv(lit_["u_shadowMat"], 1, GL_FALSE, glm::value_ptr(view.shadowViewProj));
  glUniform3f(lit_["u_ambSky"], view.ambientSky.r, view.ambientSky.g, view.ambientSky.b);
  glUniform3f(lit_["u_ambGround"], view.ambientGround.r, view.ambientGround.g, view.ambientGround.b);
  glUniform3f(lit_["u_camPos"], view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  glUniform1i(lit_["u_fogMode"], view.fog ? view.fogMode : 0);
  glUniform3f(lit_["u_fogColor"], view.fogColor.r, view.fogColor.g, view.fogColor.b);
  glUniform3f(lit_["u_fogParams"], view.fogDensity, view.fogStart, view.fogEnd);
  glUniform1i(lit_["u_tex"], 0);
  glUniform1i(lit_["u_shadowMap"], 1);
  glUniform1f(lit_["u_shadowStrength"], view.shadowStrength);
  glUniform1f(lit_["u_shadowTexel"], 1.0f / static_cast<float>(std::max(1, view.shadowResolution)));
  glUniform1i(lit_["u_softShadow"], view.softShadows ? 1 : 0);
  if (!shadowTex_) EnsureShadowMap(16);  // the shadow sampler always needs a depth texture behind it
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(transparent ? GL_FALSE : GL_TRUE);
  if (transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glFrontFace(GL_CW);  // clockwise seen from the front, as the meshes wind
  int lastLayer = -1;
  for (const DrawBatch* b : batches) {
    static const Material fallback;
    const Material& m = b->material ? *b->material : fallback;
    if (m.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (b->layer != lastLayer) {
      SetLightUniforms(view, b->layer);
      lastLayer = b->layer;
    }
    glUniform4f(lit_["u_color"], m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(lit_["u_emission"], m.emissionColor.r, m.emissionColor.g, m.emissionColor.b);
    glUniform1f(lit_["u_gloss"], m.unlit ? 0.0f : m.gloss);
    glUniform1i(lit_["u_unlit"], m.unlit ? 1 : 0);
    glUniform1i(lit_["u_shadowOn"], view.shadows && b->receiveShadows ? 1 : 0);
    if (m.mainTexture) {
      TextureOf(*m.mainTexture);
      glUniform1i(lit_["u_useTex"], 1);
    } else {
      glBindTexture(GL_TEXTURE_2D, whiteTex_);
      glUniform1i(lit_["u_useTex"], 0);
    }
    GpuBatch& g = Upload(*b);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
}

void GLRenderBackend::DrawParticles(const ViewData& view, const ParticleBatch& pb) {
  const size_t quads = pb.vertices.size() / 4;
  if (quads == 0) return;
  glBindVertexArray(streamVao_);
  if (quadIndexCount_ < quads * 6) {
    std::vector<uint32_t> idx;
    const size_t n = std::max<size_t>(quads, 1024);
    idx.reserve(n * 6);
    for (uint32_t q = 0; q < n; ++q) idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    quadIndexCount_ = idx.size();
  }
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pb.vertices.size() * sizeof(RenderVertex)), pb.vertices.data(),
               GL_STREAM_DRAW);
  glUseProgram(particle_.id);
  const glm::mat4 vp = view.proj * view.view;
  glUniformMatrix4fv(particle_["u_viewProj"], 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3f(particle_["u_camPos"], view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  glUniform1i(particle_["u_fogMode"], view.fog ? view.fogMode : 0);
  glUniform3f(particle_["u_fogParams"], view.fogDensity, view.fogStart, view.fogEnd);
  glUniform1i(particle_["u_additive"], pb.additive ? 1 : 0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  if (pb.additive) glBlendFunc(GL_ONE, GL_ONE);
  else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void GLRenderBackend::DrawView(const ViewData& view, const std::vector<const DrawBatch*>& shadowCasters,
                               const std::vector<const DrawBatch*>& opaque,
                               const std::vector<const DrawBatch*>& transparent,
                               const std::vector<ParticleBatch>& particles) {
  drewFrame_ = true;
  if (view.shadows) DrawShadowMap(view, shadowCasters);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, sceneW_, sceneH_);
  glDepthMask(GL_TRUE);
  if (view.clear == 1) {
    glClearColor(view.background.r, view.background.g, view.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (view.clear == 0 || view.clear == 2) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  DrawBatches(view, opaque, false);
  // The sky goes in after the opaque scene, only where nothing was drawn (it sits at the far plane).
  if (view.clear == 0 && view.sky) DrawSky(view);
  DrawBatches(view, transparent, true);
  for (const ParticleBatch& pb : particles) DrawParticles(view, pb);
  glBindVertexArray(0);
}

void GLRenderBackend::EndFrame(const PostEffects& post) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  Target* out = nullptr;
  Target* prev = nullptr;
  if (post.motionBlur) {
    // The finished frame is kept so the next one can be blended with it.
    out = &history_[historyIndex_];
    prev = &history_[1 - historyIndex_];
    EnsureTarget(*out, width_, height_, false);
    EnsureTarget(*prev, width_, height_, false);
  }
  glUseProgram(post_.id);
  glUniform1i(post_["u_scene"], 0);
  glUniform1i(post_["u_history"], 2);
  glUniform1i(post_["u_grade"], post.colorGrading ? 1 : 0);
  glUniform3f(post_["u_gain"], post.gain[0], post.gain[1], post.gain[2]);
  glUniform1f(post_["u_contrast"], post.contrast);
  glUniform1f(post_["u_exposure"], post.exposure);
  glUniform1f(post_["u_gamma"], post.gamma);
  glUniform1f(post_["u_saturation"], post.saturation);
  glUniform1i(post_["u_aa"], post.antiAliasing ? 1 : 0);
  glUniform2f(post_["u_texel"], 1.0f / static_cast<float>(sceneW_), 1.0f / static_cast<float>(sceneH_));
  // Every sampler gets a texture of its kind bound, used or not: drivers may refuse the draw otherwise.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, prev ? prev->color : scene_.color);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_.color);
  glBindVertexArray(emptyVao_);
  if (out) {
    glUniform1f(post_["u_blend"], historyValid_ ? std::clamp(post.blurAmount, 0.0f, 1.0f) * 0.85f : 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, out->fbo);
    glViewport(0, 0, width_, height_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, out->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    historyIndex_ = 1 - historyIndex_;
    historyValid_ = true;
  } else if (!post.colorGrading && !post.antiAliasing) {
    // Nothing to compute per pixel: a copy (scaled up when the scene was drawn smaller) is far cheaper
    // than a full-screen shader on a software rasteriser.
    historyValid_ = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      sceneW_ == width_ && sceneH_ == height_ ? GL_NEAREST : GL_LINEAR);
  } else {
    historyValid_ = false;
    glUniform1f(post_["u_blend"], 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  // Drop GPU copies of batches that have not been drawn for a while.
  if (frame_ % 120 == 0) {
    for (auto it = batches_.begin(); it != batches_.end();) {
      if (frame_ - it->second.lastUsed > 240) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = batches_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void GLRenderBackend::DrawOverlay(const UiDrawList& list) {
  // Over the frame in the window, or over the picture being drawn.
  glBindFramebuffer(GL_FRAMEBUFFER, inPicture_ ? picture_.fbo : 0);
  glViewport(0, 0, width_, height_);
  ui_.Draw(list, width_, height_);
}

bool GLRenderBackend::BeginPicture(int width, int height) {
  // The picture target stands in for the frame's scene target until EndPicture.
  savedScene_ = scene_;
  savedW_ = width_;
  savedH_ = height_;
  savedSceneW_ = sceneW_;
  savedSceneH_ = sceneH_;
  EnsureTarget(picture_, width, height, true);
  scene_ = picture_;
  width_ = width;
  height_ = height;
  sceneW_ = width;
  sceneH_ = height;
  inPicture_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void GLRenderBackend::EndPicture(std::vector<uint8_t>& rgba) {
  rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  inPicture_ = false;
  scene_ = savedScene_;
  width_ = savedW_;
  height_ = savedH_;
  sceneW_ = savedSceneW_;
  sceneH_ = savedSceneH_;
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, sceneW_, sceneH_);
}

bool GLRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  width = width_;
  height = height_;
  rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows start at the bottom; pictures start at the top.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height_ - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  return true;
}

}  // namespace

std::unique_ptr<RenderBackend> CreateGLRenderBackend(bool gles) {
  auto b = std::make_unique<GLRenderBackend>(gles);
  if (!b->Init()) return nullptr;
  return b;
}

std::string DescribeGLContext() {
  return std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " (" +
         reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")";
}

}  // namespace vq
