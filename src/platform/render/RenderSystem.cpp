#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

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
#include "platform/render/Texture2D.h"
#include "platform/render/detail/Batcher.h"
#include "platform/render/detail/LightChoice.h"
#include "platform/render/detail/ParticleQuads.h"
#include "platform/render/detail/RenderWorld.h"
#include "platform/render/detail/ShadowFit.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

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

/// The stages of a view and the buffers they fill, kept from view to view so a frame allocates little.
struct RenderSystem::Stages {
  std::vector<LightCandidate> lights;
  LightChoice lightChoice;
  std::vector<BatchItem> items;
  std::vector<std::pair<MeshRenderer*, Cached*>> itemSources;  // what each item was made from
  Batcher batcher;
  DrawLists drawLists;
  ParticleSprites sprites;
  std::vector<ParticleBatch> particles;
};

RenderSystem::RenderSystem() : stages_(std::make_unique<Stages>()), backend_(std::make_unique<NullRenderBackend>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::current() { return Engine::current()->service<RenderSystem>(); }

void RenderSystem::UseBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
  stages_->batcher.Clear();  // GPU copies belong to the old backend
  cache_.clear();  // and it may not have wanted vertex data
}

bool RenderSystem::isNull() const { return backend_->isNull(); }

void RenderSystem::AddOverlay(OverlaySource* source) {
  if (source && std::find(overlays_.begin(), overlays_.end(), source) == overlays_.end()) overlays_.push_back(source);
}

void RenderSystem::RemoveOverlay(OverlaySource* source) { std::erase(overlays_, source); }

void RenderSystem::Finish() { backend_->Finish(); }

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
  // Like the scene's vertex data, the overlay's is built only for a backend that draws it.
  if (backend_->needsGeometry())
    for (OverlaySource* source : std::vector<OverlaySource*>(overlays_)) backend_->DrawOverlay(source->BuildOverlay(width_, height_));
  if (frames_ % 120 == 0) Prune();
  if (frames_ % 300 == 0)
    Log::debug("Renderer: {} draw calls ({} into the shadow map), {} triangles, {} batches, {} particles",
               stats_.drawCalls, stats_.shadowDrawCalls, stats_.triangles, stats_.batches, stats_.particles);
}

void RenderSystem::DrawCamera(Camera* cam, float aspect, bool isMain) {
  RenderWorld& world = *RenderWorld::current();
  Stages& st = *stages_;
  ViewData view = ViewOf(cam, aspect);
  if (view.clear == 0) ++stats_.drawCalls;
  const Vector3 camPos = view.cameraPosition;
  const Vector3 camFwd = cam->transform()->forward();

  st.lights.clear();
  for (const Light* l : world.lights) st.lights.push_back(CandidateOf(*l));
  const bool shadowsOn = isMain && QualitySettings::shadows() != ShadowQuality::Disable;
  ChooseLights(st.lights, camPos, QualitySettings::pixelLightCount(), shadowsOn, st.lightChoice);
  view.pixelLights = st.lightChoice.pixel;
  view.vertexLights = st.lightChoice.vertex;
  stats_.pixelLights = static_cast<int>(view.pixelLights.size());
  stats_.vertexLights = static_cast<int>(view.vertexLights.size());

  ViewCull cull{Frustum(view.proj * view.view), std::nullopt, cam->cullingMask, camPos};
  if (const LightCandidate* sun = st.lightChoice.shadowCaster) {
    const ShadowFit fit = FitShadow(camPos, camFwd, sun->forward, QualitySettings::shadowDistance(),
                                    QualitySettings::shadowResolution());
    view.shadows = true;
    view.softShadows = sun->shadows == LightShadows::Soft && QualitySettings::shadows() == ShadowQuality::All;
    view.shadowResolution = fit.resolution;
    view.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    view.shadowViewProj = fit.viewProj;
    view.shadowLightDirection = fit.lightDirection;
    cull.shadow.emplace(view.shadowViewProj);
    stats_.shadowsDrawn = true;
  }

  CollectItems(world);
  st.batcher.CullAndBatch(st.items, cull, frames_, [&](size_t i) {
    const auto& [r, c] = st.itemSources[i];
    BuildVertices(r, *c);
  }, st.drawLists);
  const DrawLists& lists = st.drawLists;
  stats_.visibleRenderers += lists.visibleRenderers;
  stats_.triangles += lists.triangles;
  stats_.batches += static_cast<int>(lists.opaque.size() + lists.transparent.size());
  stats_.shadowDrawCalls = static_cast<int>(lists.casters.size());
  stats_.drawCalls += static_cast<int>(lists.casters.size() + lists.opaque.size() + lists.transparent.size());

  const ViewBasis basis{camPos, camFwd, cam->transform()->right(), cam->transform()->up(), cam->nearClipPlane};
  st.sprites.Clear();
  for (ParticleSystem* ps : world.particleSystems) {
    if (ps->particles().empty()) continue;
    if ((cam->cullingMask & (1 << ps->gameObject()->layer())) == 0) continue;
    AddParticleSprites(*ps, basis, st.sprites);
  }
  stats_.particles += BuildParticleQuads(st.sprites, basis, st.particles);
  for (auto& pb : st.particles) stats_.triangles += static_cast<int>(pb.vertices.size() / 2);
  stats_.drawCalls += static_cast<int>(st.particles.size());

  backend_->DrawView(view, lists.casters, lists.opaque, lists.transparent, st.particles);
}

ViewData RenderSystem::ViewOf(Camera* cam, float aspect) const {
  const RenderSettings& rs = RenderSettings::current();
  ViewData view;
  view.view = cam->worldToCameraMatrix();
  view.proj = cam->projectionMatrix(aspect);
  view.cameraPosition = cam->transform()->position();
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
  return view;
}

void RenderSystem::CollectItems(RenderWorld& world) {
  Stages& st = *stages_;
  st.items.clear();
  st.itemSources.clear();
  for (MeshRenderer* r : world.renderers) {
    if (!r->mesh || r->mesh->triangleCount() == 0) continue;
    Cached& geo = GeometryOf(r);
    BatchItem item;
    item.id = Key(r->id());
    item.material = r->sharedMaterial.get();
    item.layer = r->gameObject()->layer();
    item.castShadows = r->castShadows;
    item.receiveShadows = r->receiveShadows;
    item.bounds = geo.bounds;
    item.transformVersion = geo.transformVersion;
    item.meshSerial = geo.meshSerial;
    item.meshVersion = geo.meshVersion;
    item.vertexCount = geo.vertexCount;
    item.vertices = &geo.vertices;
    item.triangles = &r->mesh->triangles();
    st.items.push_back(item);
    st.itemSources.emplace_back(r, &geo);
  }
}

void RenderSystem::Prune() {
  // Forget renderers and groups that have not been drawn for a while.
  std::erase_if(cache_, [&](const auto& kv) { return frames_ - kv.second->lastUsed > 240; });
  stages_->batcher.Prune(frames_, 240);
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
