// Scene queries and world settings: ray and sphere casts against colliders, gravity, and which
// layers collide. They act on the physics world of the current engine.
#pragma once
#include <vector>

#include "platform/core/Layers.h"
#include "platform/math/Mathf.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector.h"

namespace vq {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// Whether a query reports triggers: UseGlobal follows Physics::queriesHitTriggers (false by default).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point{};
  Vector3 normal{};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null for a static collider
  Transform* transform() const;
  GameObject* gameObject() const;
};

class Physics {
 public:
  static constexpr int DefaultRaycastLayers = LayerMask::DefaultRaycastLayers;
  static constexpr int AllLayers = LayerMask::Everything;

  /// Nearest hit of a ray from origin along direction (normalised here) within maxDistance, against
  /// colliders whose layer is in layerMask.
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// Sweeps a sphere of radius from origin along direction; the nearest collider it touches.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  /// Colliders overlapping a sphere (world).
  static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  /// Makes colliders on layers a and b pass through each other and never report contacts or triggers.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  /// World units/s², default (0, −9.81, 0).
  static Vector3 gravity();
  static void setGravity(Vector3 g);
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool on);
  /// A new scene's physics starts from a fresh world (once the old scene's colliders are gone), so it
  /// repeats exactly whatever ran before; false when something still lives in the world.
  static bool StartAfresh();
};

}  // namespace vq
