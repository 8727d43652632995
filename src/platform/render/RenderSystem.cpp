/*
 * Turns the scene's cameras, lights, meshes and particle systems into draw lists and hands them to
 * a backend. Render() gathers one item per drawable mesh, then each camera in depth order picks
 * its lights, culls those items, uploads geometry the backend lacks and draws; overlays go on top
 * after the post effects. RenderToTexture sends a single camera down the same path into a picture.
 * The stages share buffers, so CollectItems must run before DrawCamera: the draw list builder and
 * UploadGeometry refer to items by their index. What is known about a mesh's place in its tree is
 * cached in the render world's slots from frame to frame.
 */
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
#include "platform/render/detail/DrawListBuilder.h"
#include "platform/render/detail/LightChoice.h"
#include "platform/render/detail/MeshVertices.h"
#include "platform/render/detail/ParticleQuads.h"
#include "platform/render/detail/RenderWorld.h"
#include "platform/render/detail/ShadowFit.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

// Folds v into h. The result depends on the order of the calls, so the same values mixed in
// another order give another key.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// Leaves the mesh's version out: it travels beside the key, so an edited mesh keeps its key and is
// uploaded again under a new version.
uint64_t MeshKey(const Mesh& m) { return Mix(0x6d657368u, m.serial()); }

// Hashes the bit patterns of the 16 floats, so only exactly equal matrices match; even 0 and -0
// differ.
uint64_t HashMatrix(const glm::mat4& m) {
  uint64_t h = 1469598103934665603ull;
  const auto* words = reinterpret_cast<const uint32_t*>(&m[0][0]);
  for (int i = 0; i < 16; ++i) h = Mix(h, words[i]);
  return h;
}

/// The box around box b moved by m (from its centre and the absolute matrix times its half size).
Bounds Moved(const glm::mat4& m, const Bounds& b) {
  Bounds out;
  for (int r = 0; r < 3; ++r) {
    // glm indexes by column first, so m[0][r], m[1][r] and m[2][r] form row r and m[3][r] is the
    // translation.
    out.center[r] = m[0][r] * b.center.x + m[1][r] * b.center.y + m[2][r] * b.center.z + m[3][r];
    // Absolute values keep a rotation's negative terms from shrinking the box: half sizes (1, 2,
    // 3) turned 90 degrees about z become (2, 1, 3).
    out.extents[r] = std::abs(m[0][r]) * b.extents.x + std::abs(m[1][r]) * b.extents.y + std::abs(m[2][r]) * b.extents.z;
  }
  return out;
}

const Transform* RootOf(const Transform* t) {
  while (t->parent()) t = t->parent();
  return t;
}

// Multiplies each parent's matrix on the left while climbing and stops before the root's own, so a
// root gives the identity and moving the root does not change the result.
glm::mat4 LocalToRoot(const Transform* t) {
  glm::mat4 m(1.0f);
  for (; t->parent(); t = t->parent()) m = t->localToParentMatrix() * m;
  return m;
}

/// A part that has not moved against its root for this many frames is merged with the root's other
/// still parts (a wheel that turns every frame never is).
constexpr int64_t kSettleFrames = 30;

}  // namespace

/// The stages of a view and the buffers they fill, kept from view to view so a frame does not allocate.
struct RenderSystem::Stages {
  std::vector<LightCandidate> lights;
  LightChoice lightChoice;
  std::vector<DrawItem> items;
  // Runs parallel to items: the same index must name the same mesh in both.
  std::vector<const MeshRenderer*> itemRenderers;  // what each item was made from
  DrawListBuilder builder;
  DrawLists drawLists;
  ParticleSprites sprites;
  std::vector<ParticleBatch> particles;
  std::vector<Camera*> cameras;
  std::vector<OverlaySource*> overlays;
  std::vector<RenderVertex> vertices;  // a geometry on its way to the backend
  std::vector<uint32_t> indices;
};

// Starts with the null backend, and UseBackend puts it back when given null, so backend_ can be
// used everywhere without a check.
RenderSystem::RenderSystem() : stages_(std::make_unique<Stages>()), backend_(std::make_unique<NullRenderBackend>()) {
  // Room for a busy race from the start, so lists do not grow while it runs.
  stages_->lights.reserve(128);
  stages_->items.reserve(1024);
  stages_->itemRenderers.reserve(1024);
  stages_->builder.Reserve(1024);
  stages_->drawLists.instances.reserve(1024);
  stages_->drawLists.opaque.reserve(512);
  stages_->drawLists.transparent.reserve(512);
  stages_->drawLists.casters.reserve(512);
}
RenderSystem::~RenderSystem() = default;

// Needs a current engine; unlike the settings classes it has no fallback instance.
RenderSystem& RenderSystem::current() { return Engine::current()->service<RenderSystem>(); }

void RenderSystem::UseBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

bool RenderSystem::isNull() const { return backend_->isNull(); }

// Ignores null and sources already listed, so each is drawn once, in the order added. Only the
// pointer is kept: a source must be removed before it is destroyed.
void RenderSystem::AddOverlay(OverlaySource* source) {
  if (source && std::find(overlays_.begin(), overlays_.end(), source) == overlays_.end()) overlays_.push_back(source);
}

void RenderSystem::RemoveOverlay(OverlaySource* source) { std::erase(overlays_, source); }

void RenderSystem::Finish() { backend_->Finish(); }

void RenderSystem::SetViewportSize(int width, int height) {
  // At least one pixel each way, so the aspect ratio never divides by zero.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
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
    // Cameras by depth, equal depths in the order they came (insertion sort: stable, no allocation).
    std::vector<Camera*>& cams = stages_->cameras;
    // Sorts a copy, leaving the world's own camera list in its order.
    cams.assign(world->cameras.begin(), world->cameras.end());
    for (size_t i = 1; i < cams.size(); ++i)
      for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j) std::swap(cams[j], cams[j - 1]);
    Camera* mainCam = Camera::main();
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    // Gathered once for all cameras; each view then does its own culling on the same items.
    CollectItems(*world);
    for (Camera* c : cams) DrawCamera(c, aspect, c == mainCam);
    if (mainCam) {
      // Post effects are read from the main camera only, and a blur too faint to see leaves the
      // effect switched off.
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
  if (backend_->needsGeometry()) {
    std::vector<OverlaySource*>& sources = stages_->overlays;
    sources.assign(overlays_.begin(), overlays_.end());  // a source may remove itself while it builds
    for (OverlaySource* source : sources) backend_->DrawOverlay(source->BuildOverlay(width_, height_));
  }
  if (frames_ % 300 == 0)
    Log::debug("Renderer: {} draw calls ({} into the shadow map), {} triangles, {} batches, {} particles",
               stats_.drawCalls, stats_.shadowDrawCalls, stats_.triangles, stats_.batches, stats_.particles);
}

// Draws one view from the items already collected. Most counters add up over the frame's cameras,
// which is why Render() clears them first.
void RenderSystem::DrawCamera(Camera* cam, float aspect, bool isMain) {
  RenderWorld& world = *RenderWorld::current();
  Stages& st = *stages_;
  ViewData view = ViewOf(cam, aspect);
  // The sky counts as a draw call. ViewOf has already changed this to a solid colour if there is
  // no sky to draw.
  if (view.clear == 0) ++stats_.drawCalls;
  const Vector3 camPos = view.cameraPosition;
  const Vector3 camFwd = cam->transform()->forward();

  st.lights.clear();
  for (const Light* l : world.lights)
    if (l->intensity > 0 && l->cullingMask != 0) st.lights.push_back(CandidateOf(*l));  // a dark lamp costs nothing
  // Only the main camera's view gets shadows, so a frame with several cameras does not fill a
  // shadow map for each.
  const bool shadowsOn = isMain && QualitySettings::shadows() != ShadowQuality::Disable;
  ChooseLights(st.lights, camPos, QualitySettings::pixelLightCount(), shadowsOn, st.lightChoice);
  view.pixelLights = st.lightChoice.pixel;
  view.vertexLights = st.lightChoice.vertex;
  stats_.pixelLights = static_cast<int>(view.pixelLights.size());
  stats_.vertexLights = static_cast<int>(view.vertexLights.size());

  // The shadow frustum starts empty and is set below only when a light was chosen to cast shadows;
  // otherwise the view keeps its shadows off.
  ViewCull cull{Frustum(view.proj * view.view), std::nullopt, cam->cullingMask, camPos};
  if (const LightCandidate* sun = st.lightChoice.shadowCaster) {
    const ShadowFit fit = FitShadow(camPos, camFwd, sun->forward, QualitySettings::shadowDistance(),
                                    QualitySettings::shadowResolution());
    view.shadows = true;
    // Soft edges need both the light and the quality level to ask for them; in the level table
    // only level 5 does.
    view.softShadows = sun->shadows == LightShadows::Soft && QualitySettings::shadows() == ShadowQuality::All;
    view.shadowResolution = fit.resolution;
    view.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    view.shadowViewProj = fit.viewProj;
    view.shadowLightDirection = fit.lightDirection;
    cull.shadow.emplace(view.shadowViewProj);
    stats_.shadowsDrawn = true;
  }

  st.builder.Build(st.items, cull, backend_->needsGeometry(), st.drawLists);
  // Must come after Build, which lists the geometry this view uses, and before DrawView, whose
  // batches name that geometry by key alone.
  UploadGeometry();
  const DrawLists& lists = st.drawLists;
  stats_.visibleRenderers += lists.visibleRenderers;
  stats_.triangles += lists.triangles;
  stats_.batches += static_cast<int>(lists.opaque.size() + lists.transparent.size());
  stats_.shadowDrawCalls = static_cast<int>(lists.casters.size());
  stats_.drawCalls += static_cast<int>(lists.casters.size() + lists.opaque.size() + lists.transparent.size());

  const ViewBasis basis{camPos, camFwd, cam->transform()->right(), cam->transform()->up(), cam->nearClipPlane};
  st.sprites.Clear();
  // Room for every particle the systems may hold, so the quads never grow in the middle of a race.
  size_t budget = 0;
  // A negative maxParticles counts as zero; cast to size_t unchecked it would become a huge
  // reservation.
  for (const ParticleSystem* ps : world.particleSystems) budget += static_cast<size_t>(std::max(0, ps->main.maxParticles));
  st.sprites.alpha.reserve(budget);
  st.sprites.additive.reserve(budget);
  st.particles.resize(2);
  // Each batch gets room for the whole budget at four vertices a particle, whatever the mix of
  // blending: two systems of 300 reserve 2400 vertices in each.
  for (ParticleBatch& pb : st.particles) pb.vertices.reserve(budget * 4);
  for (ParticleSystem* ps : world.particleSystems) {
    if (ps->particles().empty()) continue;
    // The camera's mask has one bit per layer: a system on layer 3 is drawn only if bit value 8 is
    // set.
    if ((cam->cullingMask & (1 << ps->gameObject()->layer())) == 0) continue;
    AddParticleSprites(*ps, basis, st.sprites);
  }
  stats_.particles += BuildParticleQuads(st.sprites, basis, st.particles);
  for (auto& pb : st.particles) {
    // Four vertices make a quad of two triangles, so 40 vertices are 10 particles and 20
    // triangles.
    stats_.triangles += static_cast<int>(pb.vertices.size() / 2);
    stats_.drawCalls += pb.vertices.empty() ? 0 : 1;
  }

  backend_->DrawView(view, lists, st.particles);
}

// Builds vertices only for geometry the backend does not hold at this version. The null backend
// claims to hold everything, so headless runs build none.
void RenderSystem::UploadGeometry() {
  Stages& st = *stages_;
  const RenderWorld& world = *RenderWorld::current();
  const std::vector<uint32_t>& parts = st.builder.parts();
  for (const GeometryUse& use : st.builder.geometry()) {
    if (backend_->HasGeometry(use.key, use.version)) continue;
    st.vertices.clear();
    st.indices.clear();
    if (use.parts == 0) {
      // A single mesh goes up in its own space, with no matrix applied, so every copy of it can
      // share the upload.
      AppendMeshVertices(*st.itemRenderers[use.item]->mesh, nullptr, st.vertices, st.indices);
    } else {
      for (uint32_t k = use.firstPart; k < use.firstPart + use.parts; ++k) {
        // The parts list holds item indices, which lead back to the renderer and its slot. Each
        // part is placed by its matrix to the root, so the merged geometry lies in the root's
        // space.
        const MeshRenderer* r = st.itemRenderers[parts[k]];
        const RendererState& s = world.slots[static_cast<size_t>(r->renderSlot())];
        AppendMeshVertices(*r->mesh, &s.localToRoot, st.vertices, st.indices);
      }
    }
    backend_->UploadGeometry(use.key, use.version, st.vertices, st.indices);
  }
}

// Fills in the camera, sky, ambient and fog; lights and shadows are left at their defaults for
// DrawCamera to set.
ViewData RenderSystem::ViewOf(Camera* cam, float aspect) const {
  const RenderSettings& rs = RenderSettings::current();
  ViewData view;
  view.view = cam->worldToCameraMatrix();
  view.proj = cam->projectionMatrix(aspect);
  view.cameraPosition = cam->transform()->position();
  view.clear = static_cast<int>(cam->clearFlags);
  view.background = cam->backgroundColor;
  // A plain pointer: the render settings must keep the sky alive until the view is drawn.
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

// Makes one item per drawable mesh, reusing the matrix and bounds cached in its slot unless a
// version, the tree or the mesh changed. Each call also advances the count of frames that decides
// when a part is still.
void RenderSystem::CollectItems(RenderWorld& world) {
  Stages& st = *stages_;
  st.items.clear();
  st.itemRenderers.clear();
  for (MeshRenderer* r : world.renderers) {
    // A negative slot cannot index the cache, and an empty mesh has nothing to draw.
    if (!r->mesh || r->mesh->triangleCount() == 0 || r->renderSlot() < 0) continue;
    RendererState& s = world.slots[static_cast<size_t>(r->renderSlot())];
    const Mesh& mesh = *r->mesh;
    const Transform* t = r->transform();
    const Transform* root = RootOf(t);
    if (s.transform != t || s.root != root || s.transformVersion != t->version() || s.meshSerial != mesh.serial() ||
        s.meshVersion != mesh.version()) {
      // A move of the root bumps every transform below it alike: only a change of the difference, or
      // of the tree or the mesh, is a change of the part's place in its tree.
      const bool sameTree = s.transform == t && s.root == root && s.meshSerial == mesh.serial() &&
                            s.meshVersion == mesh.version();
      // With the root at version 10 and the part at 25 the offset is 15; moving the root makes
      // them 11 and 26, still 15, so only the world bounds are redone. Moving the part alone
      // changes the offset. Unsigned wrap does no harm, as offsets are only compared for equality.
      const uint64_t offset = t->version() - root->version();
      if (!sameTree || offset != s.rootOffset) {
        s.localToRoot = LocalToRoot(t);
        s.rootBounds = Moved(s.localToRoot, mesh.bounds());
        s.part = 0;  // hashed once it keeps still: a turning wheel would hash a new matrix every frame
        // A slot filled for the first time has no transform yet, so filling it is not recorded as
        // a movement.
        if (s.transform) s.lastLocalChange = s.framesSeen;
        s.rootOffset = offset;
      }
      s.transform = t;
      s.root = root;
      s.transformVersion = t->version();
      s.meshSerial = mesh.serial();
      s.meshVersion = mesh.version();
      // Through the root's matrix: a part's own world matrix is never needed for drawing it.
      s.bounds = Moved(root->localToWorldMatrix(), s.rootBounds);
    }
    DrawItem item;
    item.root = reinterpret_cast<uintptr_t>(root);
    item.material = r->sharedMaterial.get();
    item.layer = r->gameObject()->layer();
    item.castShadows = r->castShadows;
    item.receiveShadows = r->receiveShadows;
    // Strictly more than 30: a part last changed at count 100 is still from count 131 on. The
    // count rises with each collection, pictures included, not with time.
    item.still = s.framesSeen - s.lastLocalChange > kSettleFrames;
    // Zero means not hashed yet, so a still part is hashed once and keeps the value until it
    // changes. The root plays no part in it: the same mesh at the same place in two objects gets
    // the same value.
    if (item.still && s.part == 0) s.part = Mix(Mix(MeshKey(mesh), mesh.version()), HashMatrix(s.localToRoot));
    ++s.framesSeen;
    item.bounds = s.bounds;
    // Items point into the root transforms and the slots, so neither may move in memory until the
    // views using these items are drawn.
    item.rootWorld = &root->localToWorldMatrix();
    item.localToRoot = t == root ? nullptr : &s.localToRoot;
    item.mesh = MeshKey(mesh);
    item.meshVersion = mesh.version();
    item.part = item.still ? s.part : 0;  // a moving part is drawn alone: its place needs no name
    item.triangles = mesh.triangleCount();
    item.id = static_cast<uint32_t>(r->renderSlot());
    st.items.push_back(item);
    // Pushed together with the item, as skipped renderers would otherwise put the two lists out of
    // step.
    st.itemRenderers.push_back(r);
  }
}

std::shared_ptr<Texture2D> RenderSystem::RenderToTexture(Camera* camera, int width, int height) {
  // BeginPicture is tried last, so a bad camera or size returns before any picture is opened. A
  // backend that cannot draw pictures, such as the null one, also gives null.
  if (!camera || width <= 0 || height <= 0 || !backend_->BeginPicture(width, height)) return nullptr;
  // The picture's draws are taken out of the statistics again, which keep describing the frame.
  const FrameStats keep = stats_;
  if (RenderWorld* world = RenderWorld::current()) CollectItems(*world);  // the scene as it is now
  // Treated as the main camera so that the picture gets shadows too.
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
  // Four bytes a pixel make a row stride of w * 4. ReadPixels gives the top row first, the order
  // the PNG writer expects.
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    Log::warn("Screenshot: cannot write {}", path);
    return false;
  }
  Log::info("Screenshot: wrote {} ({}x{})", path, w, h);
  return true;
}

}  // namespace vq
