#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image_write.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// The six planes of a view-projection matrix, pointing inwards.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
  }
  bool Sees(const Bounds& b) const {
    for (const auto& p : planes) {
      const float r = b.extents.x * std::abs(p.x) + b.extents.y * std::abs(p.y) + b.extents.z * std::abs(p.z);
      if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w + r < 0) return false;
    }
    return true;
  }
};

LightData ToData(const Light* l) {
  LightData d;
  d.type = l->type == LightType::Directional ? 0 : (l->type == LightType::Point ? 1 : 2);
  d.position = l->transform()->position();
  d.direction = l->transform()->forward();
  d.color = l->color * l->intensity;
  d.range = std::max(0.01f, l->range);
  d.spotCos = l->type == LightType::Spot ? std::cos(Mathf::Deg2Rad * l->spotAngle * 0.5f) : -1.0f;
  d.cullingMask = l->cullingMask;
  return d;
}

}  // namespace

struct RenderSystem::Cached {
  uint64_t transformVersion = ~0ull, meshSerial = 0, meshVersion = 0;
  const Transform* transform = nullptr;
  std::vector<RenderVertex> vertices;
  size_t vertexCount = 0;
  bool verticesValid = false;
  Bounds bounds;
  int64_t lastUsed = 0;
};

// Big groups are cut into chunks, so one moving object re-merges and re-uploads only its own chunk.
constexpr size_t kChunkVertices = 32768;

struct RenderSystem::Group {
  DrawBatch batch;  // the group's attributes; chunks copy them
  std::deque<DrawBatch> chunks;
  int64_t lastUsed = 0;
  std::vector<std::pair<MeshRenderer*, Cached*>> members;
};

RenderSystem::RenderSystem() : backend_(std::make_unique<NullRenderBackend>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::current() { return Engine::current()->service<RenderSystem>(); }

void RenderSystem::UseBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
  groups_.clear();  // GPU copies belong to the old backend
  cache_.clear();   // and it may not have wanted vertex data
}

bool RenderSystem::isNull() const { return backend_->isNull(); }

void RenderSystem::SetViewportSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

RenderSystem::Cached& RenderSystem::GeometryOf(MeshRenderer* r) {
  auto& slot = cache_[Key(r->id())];
  if (!slot) slot = std::make_unique<Cached>();
  Cached& c = *slot;
  c.lastUsed = frames_;
  const Mesh& mesh = *r->mesh;
  const Transform* t = r->transform();
  if (c.transform == t && c.transformVersion == t->version() && c.meshSerial == mesh.serial() &&
      c.meshVersion == mesh.version())
    return c;
  c.transform = t;
  c.transformVersion = t->version();
  c.meshSerial = mesh.serial();
  c.meshVersion = mesh.version();
  c.vertexCount = static_cast<size_t>(mesh.vertexCount());
  c.bounds = r->bounds();
  c.verticesValid = false;
  return c;
}

void RenderSystem::BuildVertices(MeshRenderer* r, Cached& c) {
  // Only for renderers that are drawn this frame: moving objects out of sight cost no more than bounds.
  if (c.verticesValid || !backend_->needsGeometry()) return;
  c.verticesValid = true;
  const Mesh& mesh = *r->mesh;
  const Transform* t = r->transform();
  const glm::mat4& m = t->localToWorldMatrix();
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& col = mesh.colors();
  const auto& uv = mesh.uv();
  c.vertices.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const glm::vec4 p = m * glm::vec4(v[i].x, v[i].y, v[i].z, 1.0f);
    glm::vec3 wn = i < n.size() ? nm * glm::vec3(n[i].x, n[i].y, n[i].z) : glm::vec3(0, 1, 0);
    const float len = glm::length(wn);
    if (len > 1e-6f) wn /= len;
    const Color k = i < col.size() ? col[i] : Color::white();
    const Vector2 t2 = i < uv.size() ? uv[i] : Vector2{};
    c.vertices[i] = {p.x, p.y, p.z, wn.x, wn.y, wn.z, Byte(k.r), Byte(k.g), Byte(k.b), Byte(k.a), t2.x, t2.y};
  }
}

void RenderSystem::Render() {
  ++frames_;
  stats_ = {};
  backend_->SetRenderScale(QualitySettings::renderScale());
  backend_->BeginFrame(width_, height_);
  RenderWorld* world = RenderWorld::current();
  PostEffects post;
  post.antiAliasing = QualitySettings::antiAliasing();
  if (world) {
    std::vector<Camera*> cams = world->cameras;
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Camera* mainCam = Camera::main();
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    for (Camera* c : cams) DrawCamera(c, aspect, c == mainCam);
    if (mainCam) {
      if (auto* mb = mainCam->GetComponent<MotionBlur>(); mb && mb->isActiveAndEnabled() && mb->blurAmount > 0.001f) {
        post.motionBlur = true;
        post.blurAmount = std::clamp(mb->blurAmount, 0.0f, 1.0f);
      }
      if (auto* cg = mainCam->GetComponent<ColorGrading>(); cg && cg->isActiveAndEnabled()) {
        post.colorGrading = true;
        post.gain[0] = cg->R;
        post.gain[1] = cg->G;
        post.gain[2] = cg->B;
        post.contrast = cg->contrast;
        post.exposure = cg->exposure;
        post.gamma = cg->gamma;
        post.saturation = cg->saturation;
      }
    }
  }
  ++stats_.drawCalls;  // the pass that puts the frame on screen (with the post effects)
  backend_->EndFrame(post);
  if (frames_ % 120 == 0) Prune();
  if (frames_ % 300 == 0)
    Log::debug("Renderer: {} draw calls ({} into the shadow map), {} triangles, {} batches, {} particles",
               stats_.drawCalls, stats_.shadowDrawCalls, stats_.triangles, stats_.batches, stats_.particles);
}

void RenderSystem::DrawCamera(Camera* cam, float aspect, bool isMain) {
  RenderWorld& world = *RenderWorld::current();
  const RenderSettings& rs = RenderSettings::current();
  ViewData view;
  view.view = cam->worldToCameraMatrix();
  view.proj = cam->projectionMatrix(aspect);
  const Vector3 camPos = cam->transform()->position();
  const Vector3 camFwd = cam->transform()->forward();
  view.cameraPosition = camPos;
  view.clear = static_cast<int>(cam->clearFlags);
  view.background = cam->backgroundColor;
  view.sky = rs.skybox.get();
  if (view.clear == 0 && !view.sky) view.clear = 1;
  view.ambientSky = rs.ambientSkyColor * rs.ambientIntensity;
  view.ambientGround = rs.ambientGroundColor * rs.ambientIntensity;
  view.fog = rs.fog;
  view.fogMode = static_cast<int>(rs.fogMode);
  view.fogColor = rs.fogColor;
  view.fogDensity = rs.fogDensity;
  view.fogStart = rs.fogStartDistance;
  view.fogEnd = rs.fogEndDistance;
  if (view.clear == 0) ++stats_.drawCalls;

  // Lights: the brightest first; forced ones decide their own kind.
  const Light* shadowLight = nullptr;
  std::vector<const Light*> lights;
  for (const Light* l : world.lights)
    if (l->intensity > 0 && l->cullingMask != 0 && (l->color.r + l->color.g + l->color.b) > 0) lights.push_back(l);
  auto weight = [&](const Light* l) {
    if (l->type == LightType::Directional) return 1e9f * l->intensity;
    const float d = Vector3::Distance(l->transform()->position(), camPos);
    return l->intensity / (1.0f + d * d / std::max(0.01f, l->range * l->range));
  };
  std::stable_sort(lights.begin(), lights.end(), [&](const Light* a, const Light* b) { return weight(a) > weight(b); });
  const bool shadowsOn = isMain && QualitySettings::shadows() != ShadowQuality::Disable;
  for (const Light* l : lights)
    if (shadowsOn && l->type == LightType::Directional && l->shadows != LightShadows::None &&
        l->renderMode != LightRenderMode::ForceVertex) {
      shadowLight = l;
      break;
    }
  const int pixelBudget = std::min(kMaxPixelLights, QualitySettings::pixelLightCount());
  if (shadowLight) view.pixelLights.push_back(ToData(shadowLight));
  for (const Light* l : lights) {
    if (l == shadowLight) continue;
    const bool forcePixel = l->renderMode == LightRenderMode::ForcePixel;
    const bool pixel = l->renderMode != LightRenderMode::ForceVertex &&
                       (static_cast<int>(view.pixelLights.size()) < pixelBudget || forcePixel) &&
                       static_cast<int>(view.pixelLights.size()) < kMaxPixelLights;
    if (pixel) view.pixelLights.push_back(ToData(l));
    else if (static_cast<int>(view.vertexLights.size()) < kMaxVertexLights) view.vertexLights.push_back(ToData(l));
  }
  stats_.pixelLights = static_cast<int>(view.pixelLights.size());
  stats_.vertexLights = static_cast<int>(view.vertexLights.size());

  // Shadow map over the area just ahead of the camera, snapped to whole texels so it does not shimmer.
  std::optional<Frustum> shadowFrustum;
  if (shadowLight) {
    const float dist = QualitySettings::shadowDistance();
    const float r = dist * 0.6f;
    const Vector3 c = camPos + camFwd * (dist * 0.45f);
    const Vector3 d = shadowLight->transform()->forward().normalized();
    const Vector3 up = std::abs(d.y) > 0.95f ? Vector3::forward() : Vector3::up();
    const glm::mat4 rot = glm::lookAtLH(glm::vec3(0), glm::vec3(d.x, d.y, d.z), glm::vec3(up.x, up.y, up.z));
    glm::vec4 lc = rot * glm::vec4(c.x, c.y, c.z, 1.0f);
    const int res = std::max(256, QualitySettings::shadowResolution());
    const float texel = 2.0f * r / static_cast<float>(res);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const glm::mat4 ortho = glm::orthoLH_NO(lc.x - r, lc.x + r, lc.y - r, lc.y + r, lc.z - 4.0f * r, lc.z + r);
    view.shadows = true;
    view.softShadows = shadowLight->shadows == LightShadows::Soft && QualitySettings::shadows() == ShadowQuality::All;
    view.shadowResolution = res;
    view.shadowStrength = std::clamp(shadowLight->shadowStrength, 0.0f, 1.0f);
    view.shadowViewProj = ortho * rot;
    view.shadowLightDirection = d;
    shadowFrustum.emplace(view.shadowViewProj);
    stats_.shadowsDrawn = true;
  }

  // Cull and group.
  const Frustum frustum(view.proj * view.view);
  for (auto& [key, g] : groups_) g->members.clear();
  Group* shadowGroup = nullptr;
  if (shadowFrustum) {
    auto& sg = groups_[0];
    if (!sg) sg = std::make_unique<Group>();
    sg->batch.id = 0;
    shadowGroup = sg.get();
  }
  for (MeshRenderer* r : world.renderers) {
    if (!r->mesh || r->mesh->triangleCount() == 0) continue;
    const int layer = r->gameObject()->layer();
    const bool layerOk = (cam->cullingMask & (1 << layer)) != 0;
    Cached& geo = GeometryOf(r);
    if (shadowGroup && r->castShadows && layerOk && shadowFrustum->Sees(geo.bounds))
      shadowGroup->members.emplace_back(r, &geo);
    if (!layerOk || !frustum.Sees(geo.bounds)) continue;
    ++stats_.visibleRenderers;
    const Material* mat = r->sharedMaterial.get();
    uint64_t key = Mix(Mix(Mix(reinterpret_cast<uintptr_t>(mat), static_cast<uint64_t>(layer)),
                           r->castShadows ? 1 : 2),
                       r->receiveShadows ? 3 : 4);
    if (key == 0) key = 1;
    auto& g = groups_[key];
    if (!g) g = std::make_unique<Group>();
    g->batch.id = key;
    g->batch.material = mat;
    g->batch.layer = layer;
    g->batch.castShadows = r->castShadows;
    g->batch.receiveShadows = r->receiveShadows;
    g->members.emplace_back(r, &geo);
  }

  std::vector<const DrawBatch*> opaque, transparent, casters;
  for (auto& [key, gp] : groups_) {
    Group& g = *gp;
    if (g.members.empty()) continue;
    g.lastUsed = frames_;
    size_t chunk = 0;
    for (size_t first = 0; first < g.members.size(); ++chunk) {
      size_t last = first, verts = 0;
      uint64_t sig = 1469598103934665603ull;
      while (last < g.members.size() && (last == first || verts + g.members[last].second->vertexCount <= kChunkVertices)) {
        const auto& [r, c] = g.members[last];
        verts += c->vertexCount;
        sig = Mix(Mix(Mix(Mix(sig, Key(r->id())), c->transformVersion), c->meshSerial), c->meshVersion);
        ++last;
      }
      if (g.chunks.size() <= chunk) g.chunks.emplace_back();
      DrawBatch& b = g.chunks[chunk];
      b.id = chunk == 0 ? g.batch.id : Mix(g.batch.id, chunk);
      b.material = g.batch.material;
      b.layer = g.batch.layer;
      b.castShadows = g.batch.castShadows;
      b.receiveShadows = g.batch.receiveShadows;
      if (sig != b.signature || b.indices.empty()) {
        b.signature = sig;
        b.vertices.clear();
        b.indices.clear();
        uint32_t base = 0;
        Vector3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
        for (size_t m = first; m < last; ++m) {
          const auto& [r, c] = g.members[m];
          BuildVertices(r, *c);
          b.vertices.insert(b.vertices.end(), c->vertices.begin(), c->vertices.end());
          for (uint32_t i : r->mesh->triangles()) b.indices.push_back(base + i);
          base += static_cast<uint32_t>(c->vertexCount);
          mn = Vector3::Min(mn, c->bounds.min());
          mx = Vector3::Max(mx, c->bounds.max());
        }
        b.center = (mn + mx) * 0.5f;
      }
      first = last;
      if (key == 0) {
        if (view.shadows) casters.push_back(&b);
        continue;
      }
      stats_.triangles += static_cast<int>(b.indices.size() / 3);
      ++stats_.batches;
      if (b.material && b.material->transparent) transparent.push_back(&b);
      else opaque.push_back(&b);
    }
    while (g.chunks.size() > chunk) g.chunks.pop_back();
  }
  // Near to far lets the depth test skip hidden pixels; transparent ones blend far to near.
  std::sort(opaque.begin(), opaque.end(), [&](const DrawBatch* a, const DrawBatch* b) {
    return (a->center - camPos).sqrMagnitude() < (b->center - camPos).sqrMagnitude();
  });
  std::sort(transparent.begin(), transparent.end(), [&](const DrawBatch* a, const DrawBatch* b) {
    return (a->center - camPos).sqrMagnitude() > (b->center - camPos).sqrMagnitude();
  });
  stats_.shadowDrawCalls = static_cast<int>(casters.size());
  stats_.drawCalls += static_cast<int>(casters.size() + opaque.size() + transparent.size());

  // Particles: camera-facing quads, alpha-blended ones far to near.
  std::vector<ParticleBatch> particles(2);
  particles[1].additive = true;
  const Vector3 right = cam->transform()->right(), up = cam->transform()->up();
  struct Sprite { Vector3 p; float size; Color c; float depth; };
  std::vector<Sprite> alpha, additive;
  for (ParticleSystem* ps : world.particleSystems) {
    if (ps->particles().empty()) continue;
    if ((cam->cullingMask & (1 << ps->gameObject()->layer())) == 0) continue;
    const bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
    auto& out = ps->additive ? additive : alpha;
    for (const auto& p : ps->particles()) {
      const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      const Vector3 wp = local ? ps->transform()->TransformPoint(p.position) : p.position;
      Color c = p.color;
      c.a *= 1.0f + (ps->main.endAlpha - 1.0f) * t;
      const float size = p.size * (1.0f + (ps->main.endSizeMultiplier - 1.0f) * t);
      out.push_back({wp, size, c, Vector3::Dot(wp - camPos, camFwd)});
    }
  }
  std::sort(alpha.begin(), alpha.end(), [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
  auto emit = [&](const std::vector<Sprite>& sprites, ParticleBatch& pb) {
    pb.vertices.reserve(sprites.size() * 4);
    for (const Sprite& s : sprites) {
      if (s.depth < cam->nearClipPlane) continue;
      const Vector3 rx = right * (s.size * 0.5f), uy = up * (s.size * 0.5f);
      const Vector3 corners[4] = {s.p - rx - uy, s.p - rx + uy, s.p + rx + uy, s.p + rx - uy};
      const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int i = 0; i < 4; ++i)
        pb.vertices.push_back({corners[i].x, corners[i].y, corners[i].z, -camFwd.x, -camFwd.y, -camFwd.z, Byte(s.c.r),
                               Byte(s.c.g), Byte(s.c.b), Byte(s.c.a), uvs[i][0], uvs[i][1]});
      ++stats_.particles;
    }
  };
  emit(alpha, particles[0]);
  emit(additive, particles[1]);
  std::erase_if(particles, [](const ParticleBatch& pb) { return pb.vertices.empty(); });
  for (auto& pb : particles) stats_.triangles += static_cast<int>(pb.vertices.size() / 2);
  stats_.drawCalls += static_cast<int>(particles.size());

  backend_->DrawView(view, casters, opaque, transparent, particles);
}

void RenderSystem::Prune() {
  // Forget renderers and groups that have not been drawn for a while.
  std::erase_if(cache_, [&](const auto& kv) { return frames_ - kv.second->lastUsed > 240; });
  std::erase_if(groups_, [&](const auto& kv) { return frames_ - kv.second->lastUsed > 240; });
}

std::shared_ptr<Texture2D> RenderSystem::RenderToTexture(Camera* camera, int width, int height) {
  if (!camera || width <= 0 || height <= 0 || !backend_->BeginPicture(width, height)) return nullptr;
  const FrameStats keep = stats_;
  DrawCamera(camera, static_cast<float>(width) / static_cast<float>(height), true);
  stats_ = keep;
  std::vector<uint8_t> rgba;
  backend_->EndPicture(rgba);
  auto tex = std::make_shared<Texture2D>(width, height);
  tex->SetPixels(std::move(rgba));
  return tex;
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  return backend_->ReadPixels(rgba, width, height);
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    Log::warn("Screenshot: no rendered frame to write (headless run?)");
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    Log::warn("Screenshot: cannot write {}", path);
    return false;
  }
  Log::info("Screenshot: wrote {} ({}x{})", path, w, h);
  return true;
}

}  // namespace vq
