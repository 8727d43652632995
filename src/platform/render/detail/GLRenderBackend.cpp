// OpenGL 3.3 core / OpenGL ES 3.0 backend: geometry uploaded once per key and drawn instanced by
// matrix, a depth-texture shadow map, the scene drawn into an offscreen target, then one post pass
// (colour grading, edge smoothing and motion blur) to the window, then the screen overlay (the UI).
// Every shader is built per variant with only the features a draw uses.
#include "platform/render/detail/GLRenderBackend.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Material.h"
#include "platform/render/SkyMaterial.h"
#include "platform/render/Texture2D.h"
#include "platform/render/detail/GLApi.h"
#include "platform/render/detail/GLProgram.h"
#include "platform/render/detail/GLShaders.h"
#include "platform/render/detail/GLUiPass.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

using gl::Program;

struct GpuGeometry {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  GLsizei count = 0;
  int64_t lastUsed = 0;
  Vector3 center{};  // a sphere round every vertex, in the geometry's own space
  float radius = 0;
};

/// A lit draw's features; each combination is its own program.
struct LitVariant {
  int shadows = 0;  // 0 none, 1 hard, 2 soft
  bool textured = false;
  bool unlit = false;
  int fog = 0;      // 0 none, 1 linear, 2 exponential, 3 exponential squared
  bool glossy = false;  // works out the way to the eye for highlights; most surfaces are matte
  bool sun = false;     // pixel light 0 is a directional light
  int points = 0;       // pixel lights after it (0..4), each a lamp or a further directional light
  int index() const {
    return shadows | (textured ? 4 : 0) | (unlit ? 8 : 0) | (fog << 4) | (glossy ? 64 : 0) | (sun ? 128 : 0) |
           (points << 8);
  }
  std::string defines() const {
    return "#define SHADOWS " + std::to_string(shadows) + "\n#define TEXTURED " + (textured ? "1" : "0") +
           "\n#define UNLIT " + (unlit ? "1" : "0") + "\n#define FOG " + std::to_string(fog) + "\n#define GLOSSY " +
           (glossy ? "1" : "0") + "\n#define SUN " + (sun ? "1" : "0") + "\n#define POINTS " + std::to_string(points) +
           "\n" + glsl::kLightShare;
  }
};
constexpr size_t kLitVariants = 8 * 256;

constexpr GLuint kInstanceAttrib = 4;  // 4..6 the model rows, 7..9 the normals' rows

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
};

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
};

void SetupVertexLayout(bool instanced) {
  const GLsizei stride = sizeof(RenderVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, u)));
  if (!instanced) return;
  for (GLuint a = kInstanceAttrib; a < kInstanceAttrib + 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
}

/// Points the instance attributes of the bound vertex array at the copies from `first` on.
void PointInstances(uint32_t first) {
  const GLsizei stride = sizeof(InstanceData);
  const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
  for (GLuint r = 0; r < 3; ++r) {
    glVertexAttribPointer(kInstanceAttrib + r, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, model) + r * 16));
    glVertexAttribPointer(kInstanceAttrib + 3 + r, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + r * 16));
  }
}

class GLRenderBackend : public RenderBackend {
 public:
  explicit GLRenderBackend(bool gles) : gles_(gles) {}
  ~GLRenderBackend() override;
  bool Init();

  bool isNull() const override { return false; }
  bool HasGeometry(uint64_t key, uint64_t version) const override;
  void UploadGeometry(uint64_t key, uint64_t version, const std::vector<RenderVertex>& vertices,
                      const std::vector<uint32_t>& indices) override;
  void BeginFrame(int width, int height) override;
  void SetRenderScale(float scale) override { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }
  void DrawView(const ViewData& view, const DrawLists& lists, const std::vector<ParticleBatch>& particles) override;
  void EndFrame(const PostEffects& post) override;
  void DrawOverlay(const UiDrawList& list) override;
  void Finish() override { glFinish(); }
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool BeginPicture(int width, int height) override;
  void EndPicture(std::vector<uint8_t>& rgba) override;

 private:
  bool Link(Program& p, const std::string& defines, const char* vs, const char* fs, const char* what) {
    return gl::Link(p, gles_, defines, vs, fs, what);
  }
  /// The program of a variant, built the first time it is asked for; null when it does not build.
  Program* Lit(const LitVariant& v);
  Program* Sky(bool stars, bool fog);
  Program* Particle(int fog, bool additive);
  /// aa: 0 none, 1 the plain pixels of the edge smoothing, 2 its edges.
  Program* Post(int aa, bool grade, bool blend);
  GLuint TextureOf(const Texture2D& t);
  void EnsureTarget(Target& t, int w, int h, bool withDepth);
  void EnsureShadowMap(int res);
  void DrawInstances(const DrawBatch& b);
  void DrawInstances(const DrawBatch& b, GpuGeometry& g);
  void DrawShadowMap(const ViewData& view, const DrawLists& lists);
  void DrawSky(const ViewData& view);
  /// One full-screen pass of the post effects into the bound target.
  void DrawPost(const PostEffects& post, int aa, bool blend);
  void SetViewUniforms(Program& p, const ViewData& view, const LitVariant& v);
  /// Packs the layer's pixel lights and those of its vertex lights the mask names (bit k: the k-th that reaches the layer).
  void SetLightUniforms(Program& p, const ViewData& view, int layer, unsigned vertexMask);
  unsigned VertexLightsReaching(const ViewData& view, const DrawBatch& b, const GpuGeometry& geo,
                                const std::vector<InstanceData>& instances) const;
  /// Which pixel lights a layer gets in this view, as the lit variant needs to know them.
  void PixelLightsOf(const ViewData& view, int layer, LitVariant& v);
  void DrawBatches(const ViewData& view, const std::vector<DrawBatch>& batches,
                   const std::vector<InstanceData>& instances, bool transparent);
  void DrawParticles(const ViewData& view, const ParticleBatch& pb);
  void PruneGeometry();

  bool gles_;
  int width_ = 1, height_ = 1;
  int sceneW_ = 1, sceneH_ = 1;  // the 3D scene may be drawn smaller and scaled up by the post pass
  float renderScale_ = 1;
  int64_t frame_ = 0;
  int64_t viewSerial_ = 0;  // which view a program's per-view uniforms were last set for
  std::array<int64_t, 32> layerLightsView_{};  // per layer: the view its pixel light layout was worked out for
  std::array<std::pair<bool, int>, 32> layerLights_{};
  Program shadow_;
  std::array<Program, kLitVariants> lit_;
  std::array<int64_t, kLitVariants> litView_{};
  std::array<bool, kLitVariants> litTried_{};
  std::array<Program, 4> sky_;
  std::array<Program, 8> particle_;
  std::array<Program, 12> post_;
  std::array<bool, 4 + 8 + 12> variantTried_{};
  gl::UiPass ui_;
  GLuint emptyVao_ = 0;
  GLuint whiteTex_ = 0;
  GLuint streamVao_ = 0, streamVbo_ = 0, quadIbo_ = 0, instanceVbo_ = 0;
  size_t quadIndexCount_ = 0;
  std::vector<uint32_t> quadIndices_;
  std::unordered_map<uint64_t, GpuGeometry> geometry_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::vector<uint8_t> rowScratch_;
  Target scene_;
  Target picture_;
  Target savedScene_;
  int savedW_ = 0, savedH_ = 0, savedSceneW_ = 0, savedSceneH_ = 0;
  Target history_[2];
  /// The graded frame at the scene's size, when that is smaller than the window.
  Target graded_;
  int historyIndex_ = 0;
  bool historyValid_ = false;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowRes_ = 0;
  bool drewFrame_ = false;
  bool inPicture_ = false;
};

GLRenderBackend::~GLRenderBackend() {
  for (auto& [k, g] : geometry_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  for (Target* t : {&scene_, &picture_, &history_[0], &history_[1], &graded_}) {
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
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteProgram(shadow_.id);
  for (Program& p : lit_) glDeleteProgram(p.id);
  for (Program& p : sky_) glDeleteProgram(p.id);
  for (Program& p : particle_) glDeleteProgram(p.id);
  for (Program& p : post_) glDeleteProgram(p.id);
}

bool GLRenderBackend::Init() {
  // The variants a frame always needs are built now, so a driver that refuses them is found at start.
  if (!Link(shadow_, "", glsl::kShadowVertex, glsl::kShadowFragment, "shadow") || !Lit(LitVariant{}) ||
      !Sky(false, false) || !Particle(0, false) || !Post(0, false, false) || !ui_.Init(gles_))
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
  glGenBuffers(1, &instanceVbo_);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  SetupVertexLayout(false);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  glBindVertexArray(0);
  return true;
}

Program* GLRenderBackend::Lit(const LitVariant& v) {
  const auto i = static_cast<size_t>(v.index());
  if (!litTried_[i]) {
    litTried_[i] = true;
    const auto t0 = std::chrono::steady_clock::now();
    if (!Link(lit_[i], v.defines(), glsl::kLitVertex, glsl::kLitFragment, "lit")) lit_[i].id = 0;
    // A variant first met mid-race costs a frame its build; the log shows which and when.
    Log::debug("Renderer: lit variant {} built in {:.1f} ms (frame {})", i,
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(), frame_);
  }
  return lit_[i].id ? &lit_[i] : nullptr;
}

Program* GLRenderBackend::Sky(bool stars, bool fog) {
  const size_t i = (stars ? 1 : 0) | (fog ? 2 : 0);
  if (!variantTried_[i]) {
    variantTried_[i] = true;
    const std::string d = std::string("#define STARS ") + (stars ? "1" : "0") + "\n#define FOG " + (fog ? "1" : "0") + "\n";
    Link(sky_[i], d, glsl::kSkyVertex, glsl::kSkyFragment, "sky");
  }
  return sky_[i].id ? &sky_[i] : nullptr;
}

Program* GLRenderBackend::Particle(int fog, bool additive) {
  const size_t i = static_cast<size_t>(fog & 3) | (additive ? 4 : 0);
  if (!variantTried_[4 + i]) {
    variantTried_[4 + i] = true;
    const std::string d = "#define FOG " + std::to_string(fog & 3) + "\n#define ADDITIVE " + (additive ? "1" : "0") + "\n";
    Link(particle_[i], d, glsl::kParticleVertex, glsl::kParticleFragment, "particle");
  }
  return particle_[i].id ? &particle_[i] : nullptr;
}

Program* GLRenderBackend::Post(int aa, bool grade, bool blend) {
  const size_t i = static_cast<size_t>(std::clamp(aa, 0, 2)) * 4 + (grade ? 1u : 0u) + (blend ? 2u : 0u);
  if (!variantTried_[12 + i]) {
    variantTried_[12 + i] = true;
    const std::string d = "#define AA " + std::to_string(std::clamp(aa, 0, 2)) + "\n#define GRADE " + (grade ? "1" : "0") +
                          "\n#define BLEND " + (blend ? "1" : "0") + "\n";
    Link(post_[i], d, glsl::kFullscreenVertex, glsl::kPostFragment, "post");
  }
  return post_[i].id ? &post_[i] : nullptr;
}

bool GLRenderBackend::HasGeometry(uint64_t key, uint64_t version) const {
  const auto it = geometry_.find(key);
  return it != geometry_.end() && it->second.version == version;
}

void GLRenderBackend::UploadGeometry(uint64_t key, uint64_t version, const std::vector<RenderVertex>& vertices,
                                     const std::vector<uint32_t>& indices) {
  GpuGeometry& g = geometry_[key];
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    SetupVertexLayout(true);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RenderVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.version = version;
  g.count = static_cast<GLsizei>(indices.size());
  g.lastUsed = frame_;
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const RenderVertex& rv : vertices) {
    lo = Vector3::Min(lo, {rv.px, rv.py, rv.pz});
    hi = Vector3::Max(hi, {rv.px, rv.py, rv.pz});
  }
  g.center = vertices.empty() ? Vector3{} : (lo + hi) * 0.5f;
  g.radius = 0;
  for (const RenderVertex& rv : vertices) g.radius = std::max(g.radius, Vector3::Distance({rv.px, rv.py, rv.pz}, g.center));
}

void GLRenderBackend::EnsureTarget(Target& t, int w, int h, bool withDepth) {
  if (t.fbo && t.w == w && t.h == h && (!withDepth || t.depth)) return;
  if (!t.fbo) {
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
  }
  if (withDepth && !t.depth) glGenRenderbuffers(1, &t.depth);
  withDepth = t.depth != 0;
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

void GLRenderBackend::DrawInstances(const DrawBatch& b) {
  const auto it = geometry_.find(b.geometry);
  if (it != geometry_.end()) DrawInstances(b, it->second);
}

void GLRenderBackend::DrawInstances(const DrawBatch& b, GpuGeometry& g) {
  if (b.instanceCount == 0) return;
  g.lastUsed = frame_;
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  PointInstances(b.firstInstance);
  glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
}

void GLRenderBackend::DrawShadowMap(const ViewData& view, const DrawLists& lists) {
  EnsureShadowMap(view.shadowResolution);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowRes_, shadowRes_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // The faces turned away from the sun go into the map: the ground and every other lit face, which
  // would fill most of the map, are left out, and surfaces cannot shadow themselves where the sun
  // lights them. Double-sided surfaces have no back, so both of their faces go in.
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(shadow_.id);
  glUniformMatrix4fv(shadow_["u_viewProj"], 1, GL_FALSE, glm::value_ptr(view.shadowViewProj));
  for (const DrawBatch& b : lists.casters) {
    if (b.material && b.material->doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    DrawInstances(b);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, sceneW_, sceneH_);
}

void GLRenderBackend::DrawSky(const ViewData& view) {
  const SkyMaterial& s = *view.sky;
  Program* sky = Sky(s.starIntensity > 0, view.fog);
  if (!sky) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky->id);
  // The sky turns with the camera but never moves with it.
  glm::mat4 rotOnly = view.view;
  rotOnly[3] = glm::vec4(0, 0, 0, 1);
  const glm::mat4 inv = glm::inverse(view.proj * rotOnly);
  Program& p = *sky;
  glUniformMatrix4fv(p["u_invViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3f(p["u_top"], s.topColor.r, s.topColor.g, s.topColor.b);
  glUniform3f(p["u_horizon"], s.horizonColor.r, s.horizonColor.g, s.horizonColor.b);
  glUniform3f(p["u_ground"], s.groundColor.r, s.groundColor.g, s.groundColor.b);
  glUniform1f(p["u_exponent"], s.gradientExponent);
  const Vector3 sd = s.sunDirection.normalized();
  glUniform3f(p["u_sunDir"], sd.x, sd.y, sd.z);
  glUniform3f(p["u_sunColor"], s.sunColor.r, s.sunColor.g, s.sunColor.b);
  glUniform1f(p["u_sunCos"], std::cos(Mathf::Deg2Rad * std::max(0.05f, s.sunSize)));
  glUniform1f(p["u_sunGlow"], s.sunGlow);
  glUniform1f(p["u_stars"], s.starIntensity);
  glUniform3f(p["u_fogColor"], view.fogColor.r, view.fogColor.g, view.fogColor.b);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GLRenderBackend::SetLightUniforms(Program& p, const ViewData& view, int layer, unsigned vertexMask) {
  auto pack = [&](const LightList& lights, unsigned mask, const char* posName, const char* colName,
                  const char* spotName, const char* countName) {
    float pos[16] = {}, col[16] = {}, spot[16] = {};
    int n = 0, k = 0;  // n: lights packed; k: lights that reach the layer, in the order masks count them
    for (const LightData& l : lights) {
      if ((l.cullingMask & (1 << layer)) == 0 || k >= 4) continue;
      if ((mask & (1u << k++)) == 0) continue;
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
    glUniform4fv(p[posName], 4, pos);
    glUniform4fv(p[colName], 4, col);
    glUniform4fv(p[spotName], 4, spot);
    if (countName) glUniform1i(p[countName], n);
  };
  pack(view.pixelLights, 0xfu, "u_plPos", "u_plCol", "u_plSpot", nullptr);
  pack(view.vertexLights, vertexMask, "u_vlPos", "u_vlCol", "u_vlSpot", "u_vlCount");
}

unsigned GLRenderBackend::VertexLightsReaching(const ViewData& view, const DrawBatch& b, const GpuGeometry& geo,
                                               const std::vector<InstanceData>& instances) const {
  // Every vertex runs the loop over the vertex lights it is given, so a lamp that cannot reach any copy
  // of this geometry is left out: beyond its range it adds nothing anyway.
  unsigned mask = 0;
  int k = 0;
  for (const LightData& l : view.vertexLights) {
    if ((l.cullingMask & (1 << b.layer)) == 0 || k >= 4) continue;
    bool reaches = l.type == 0;
    for (uint32_t c = 0; !reaches && c < b.instanceCount; ++c) {
      const float* m = instances[b.firstInstance + c].model;
      const Vector3 at{m[0] * geo.center.x + m[1] * geo.center.y + m[2] * geo.center.z + m[3],
                       m[4] * geo.center.x + m[5] * geo.center.y + m[6] * geo.center.z + m[7],
                       m[8] * geo.center.x + m[9] * geo.center.y + m[10] * geo.center.z + m[11]};
      // The matrix stretches no length by more than its entries' root sum of squares.
      float stretch = 0;
      for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) stretch += m[i] * m[i];
      const float reach = l.range + geo.radius * std::sqrt(stretch);
      reaches = (at - l.position).sqrMagnitude() < reach * reach;
    }
    if (reaches) mask |= 1u << k;
    ++k;
  }
  return mask;
}

void GLRenderBackend::PixelLightsOf(const ViewData& view, int layer, LitVariant& v) {
  const auto slot = static_cast<size_t>(layer & 31);
  if (layerLightsView_[slot] != viewSerial_) {
    // The same selection SetLightUniforms packs: the lights that reach the layer, four at most.
    bool sun = false;
    int n = 0;
    for (const LightData& l : view.pixelLights) {
      if ((l.cullingMask & (1 << layer)) == 0 || n >= 4) continue;
      if (n == 0) sun = l.type == 0;
      ++n;
    }
    layerLights_[slot] = {sun, n - (sun ? 1 : 0)};
    layerLightsView_[slot] = viewSerial_;
  }
  v.sun = layerLights_[slot].first;
  v.points = layerLights_[slot].second;
}

void GLRenderBackend::SetViewUniforms(Program& p, const ViewData& view, const LitVariant& v) {
  const glm::mat4 vp = view.proj * view.view;
  glUniformMatrix4fv(p["u_viewProj"], 1, GL_FALSE, glm::value_ptr(vp));
  glUniform1i(p["u_tex"], 0);
  if (!v.unlit) {
    glUniform3f(p["u_ambSky"], view.ambientSky.r, view.ambientSky.g, view.ambientSky.b);
    glUniform3f(p["u_ambGround"], view.ambientGround.r, view.ambientGround.g, view.ambientGround.b);
  }
  if (v.fog || v.glossy) glUniform3f(p["u_camPos"], view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  if (v.fog) {
    glUniform3f(p["u_fogColor"], view.fogColor.r, view.fogColor.g, view.fogColor.b);
    glUniform3f(p["u_fogParams"], view.fogDensity, view.fogStart, view.fogEnd);
  }
  if (v.shadows) {
    // Texel space of the shadow map: clip space scaled into 0..1 happens in the shader.
    glUniformMatrix4fv(p["u_shadowMat"], 1, GL_FALSE, glm::value_ptr(view.shadowViewProj));
    glUniform1i(p["u_shadowMap"], 1);
    glUniform1f(p["u_shadowStrength"], view.shadowStrength);
    glUniform1f(p["u_shadowTexel"], 1.0f / static_cast<float>(std::max(1, view.shadowResolution)));
  }
}

void GLRenderBackend::DrawBatches(const ViewData& view, const std::vector<DrawBatch>& batches,
                                  const std::vector<InstanceData>& instances, bool transparent) {
  if (batches.empty()) return;
  if (view.shadows && shadowTex_) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
  }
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
  glCullFace(GL_BACK);
  const int fog = view.fog ? std::clamp(view.fogMode, 0, 3) : 0;
  Program* current = nullptr;
  int lastLayer = -1;
  unsigned lastMask = 0;
  for (const DrawBatch& b : batches) {
    const auto geometry = geometry_.find(b.geometry);
    if (geometry == geometry_.end() || b.instanceCount == 0) continue;
    static const Material fallback;
    const Material& m = b.material ? *b.material : fallback;
    LitVariant v;
    v.unlit = m.unlit;
    v.textured = m.mainTexture != nullptr;
    v.fog = fog;
    v.glossy = !m.unlit && m.gloss > 0.0f;
    v.shadows = !m.unlit && view.shadows && b.receiveShadows && shadowTex_ ? (view.softShadows ? 2 : 1) : 0;
    if (!m.unlit) PixelLightsOf(view, b.layer, v);
    Program* p = Lit(v);
    if (!p) continue;
    if (p != current) {
      glUseProgram(p->id);
      current = p;
      lastLayer = -1;
      const auto i = static_cast<size_t>(v.index());
      if (litView_[i] != viewSerial_) {
        SetViewUniforms(*p, view, v);
        litView_[i] = viewSerial_;
      }
    }
    if (!v.unlit) {
      const unsigned mask = view.vertexLights.empty() ? 0u : VertexLightsReaching(view, b, geometry->second, instances);
      if (b.layer != lastLayer || mask != lastMask) {
        SetLightUniforms(*p, view, b.layer, mask);
        lastLayer = b.layer;
        lastMask = mask;
      }
    }
    if (m.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glUniform4f((*p)["u_color"], m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f((*p)["u_emission"], m.emissionColor.r, m.emissionColor.g, m.emissionColor.b);
    if (v.glossy) glUniform1f((*p)["u_gloss"], m.gloss);
    if (m.mainTexture) TextureOf(*m.mainTexture);
    DrawInstances(b, geometry->second);
  }
}

void GLRenderBackend::DrawParticles(const ViewData& view, const ParticleBatch& pb) {
  const size_t quads = pb.vertices.size() / 4;
  if (quads == 0) return;
  Program* p = Particle(view.fog ? std::clamp(view.fogMode, 0, 3) : 0, pb.additive);
  if (!p) return;
  glBindVertexArray(streamVao_);
  if (quadIndexCount_ < quads * 6) {
    const size_t n = std::max<size_t>(quads, 1024);
    quadIndices_.clear();
    for (uint32_t q = 0; q < n; ++q)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) quadIndices_.push_back(q * 4 + k);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices_.size() * 4), quadIndices_.data(),
                 GL_STATIC_DRAW);
    quadIndexCount_ = quadIndices_.size();
  }
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pb.vertices.size() * sizeof(RenderVertex)), pb.vertices.data(),
               GL_STREAM_DRAW);
  glUseProgram(p->id);
  const glm::mat4 vp = view.proj * view.view;
  glUniformMatrix4fv((*p)["u_viewProj"], 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3f((*p)["u_camPos"], view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  glUniform3f((*p)["u_fogParams"], view.fogDensity, view.fogStart, view.fogEnd);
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

void GLRenderBackend::DrawView(const ViewData& view, const DrawLists& lists, const std::vector<ParticleBatch>& particles) {
  drewFrame_ = true;
  ++viewSerial_;
  // Every copy this view draws, in one buffer; each batch points at its own stretch of it.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lists.instances.size() * sizeof(InstanceData)),
               lists.instances.data(), GL_STREAM_DRAW);
  if (view.shadows) DrawShadowMap(view, lists);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, sceneW_, sceneH_);
  glDepthMask(GL_TRUE);
  if (view.clear == 1) {
    glClearColor(view.background.r, view.background.g, view.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (view.clear == 0 || view.clear == 2) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  DrawBatches(view, lists.opaque, lists.instances, false);
  // The sky goes in after the opaque scene, only where nothing was drawn (it sits at the far plane).
  if (view.clear == 0 && view.sky) DrawSky(view);
  DrawBatches(view, lists.transparent, lists.instances, true);
  for (const ParticleBatch& pb : particles) DrawParticles(view, pb);
  glBindVertexArray(0);
}

void GLRenderBackend::PruneGeometry() {
  // Drop GPU copies of geometry that has not been drawn for a while.
  for (auto it = geometry_.begin(); it != geometry_.end();) {
    if (frame_ - it->second.lastUsed > 240) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = geometry_.erase(it);
    } else {
      ++it;
    }
  }
}

void GLRenderBackend::DrawPost(const PostEffects& post, int aa, bool blend) {
  Program* pp = Post(aa, post.colorGrading, blend);
  if (!pp) pp = Post(0, false, false);
  Program& p = *pp;
  glUseProgram(p.id);
  glUniform1i(p["u_scene"], 0);
  glUniform1i(p["u_history"], 2);
  glUniform3f(p["u_gain"], post.gain[0], post.gain[1], post.gain[2]);
  glUniform1f(p["u_contrast"], post.contrast);
  glUniform1f(p["u_exposure"], post.exposure);
  glUniform1f(p["u_gamma"], post.gamma);
  glUniform1f(p["u_saturation"], post.saturation);
  glUniform2f(p["u_texel"], 1.0f / static_cast<float>(sceneW_), 1.0f / static_cast<float>(sceneH_));
  glUniform1f(p["u_blend"], std::clamp(post.blurAmount, 0.0f, 1.0f) * 0.85f);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GLRenderBackend::EndFrame(const PostEffects& post) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  const bool scaled = sceneW_ != width_ || sceneH_ != height_;
  const bool needShader = post.motionBlur || post.colorGrading || post.antiAliasing;
  if (!needShader) {
    // Nothing to compute per pixel: a copy (scaled up when the scene was drawn smaller) is far cheaper
    // than a full-screen shader on a software rasteriser.
    historyValid_ = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
  } else {
    // The effects run at the scene's own resolution: a scene drawn smaller is graded (and blended, and
    // smoothed) texel for texel, then scaled up by a plain copy, so the per-pixel work shrinks with it.
    Target* out = nullptr;
    Target* prev = nullptr;
    // Edge smoothing marks its plain pixels in the depth buffer of the target it draws into.
    const bool aa = post.antiAliasing;
    if (post.motionBlur) {
      // The finished frame is kept so the next one can be blended with it.
      out = &history_[historyIndex_];
      prev = &history_[1 - historyIndex_];
      EnsureTarget(*out, sceneW_, sceneH_, aa);
      EnsureTarget(*prev, sceneW_, sceneH_, aa);
    } else if (scaled) {
      out = &graded_;
      EnsureTarget(graded_, sceneW_, sceneH_, aa);
    }
    const bool blend = post.motionBlur && historyValid_ && post.blurAmount > 0;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, prev ? prev->color : scene_.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glBindVertexArray(emptyVao_);
    glBindFramebuffer(GL_FRAMEBUFFER, out ? out->fbo : 0);
    glViewport(0, 0, out ? sceneW_ : width_, out ? sceneH_ : height_);
    if (aa) {
      // Plain pixels write the far depth, edges leave the cleared near one: the second pass, tested
      // against it, walks the edges only. Without a depth buffer it runs everywhere, to the same picture.
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_TRUE);
      glClearDepthf(0.0f);
      glClear(GL_DEPTH_BUFFER_BIT);
      glClearDepthf(1.0f);
      glDepthFunc(GL_ALWAYS);
      DrawPost(post, 1, blend);
      glDepthMask(GL_FALSE);
      glDepthFunc(GL_GREATER);
      DrawPost(post, 2, blend);
      glDisable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      DrawPost(post, 0, blend);
    }
    if (out) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, out->fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    }
    if (post.motionBlur) historyIndex_ = 1 - historyIndex_;
    historyValid_ = post.motionBlur;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  if (frame_ % 120 == 0) PruneGeometry();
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
  std::vector<uint8_t>& tmp = rowScratch_;
  tmp.resize(row);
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
  auto b = std::make_unique<GLRenderBackend>(gles || GLBackendIsEsOnly());
  if (!b->Init()) return nullptr;
  return b;
}

bool GLBackendIsEsOnly() {
#if defined(VELQUORA_GLES)
  return true;
#else
  return false;
#endif
}

std::string DescribeGLContext() {
  return std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " (" +
         reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")";
}

}  // namespace vq
