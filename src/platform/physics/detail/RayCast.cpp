// Ray casts with exact hits: Bullet's broadphase finds the candidates, and each box, sphere or
// capsule is then intersected in closed form. (Bullet's own convex ray test drifts by centimetres on
// long road boxes, which a suspension cannot live with.)
#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

namespace vq {

namespace {

// Gathers the objects whose bounds the broadphase finds on the ray's path, after the constructor
// has filled the fields that the traversal reads. The list belongs to the caller and is emptied
// here, so one vector can serve many casts.
struct Candidates : btBroadphaseRayCallback {
  Candidates(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& found) : objects(found) {
    objects.clear();
    // from and to must differ, since a zero vector has no direction to normalize.
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // A ray with no movement on an axis gets a huge inverse there instead of a division by zero.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*>& objects;
};

// Slab test against a box centred at the origin; t along a unit direction.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, float maxT, float& t, btVector3& n) {
  // tNear is the latest entry into a slab and tFar the earliest exit; the ray is in the box only
  // between them. With half extents of 1, a ray from (-3, 0, 0) along +x gets 2 and 4 from x,
  // while y and z are parallel and already inside. So t is 2 and the normal (-1, 0, 0).
  float tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
  int axisNear = -1;
  float signNear = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (-half[i] - o[i]) * inv;
    float t2 = (half[i] - o[i]) * inv;
    float s = -1;
    // A ray going down the axis meets the positive face first, so the entry and the sign of the
    // normal swap over.
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tNear) {
      tNear = t1;
      axisNear = i;
      signNear = s;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  // Rays that start inside a shape do not hit it.
  if (axisNear < 0 || tNear < 0 || tNear > maxT) return false;
  t = tNear;
  n = btVector3(0, 0, 0);
  n[axisNear] = signNear;
  return true;
}

// d must be a unit vector: the quadratic's leading term is then 1 and drops out. With r = 1 and
// the centre 5 ahead, b = -5, cc = 24 and disc = 1, so the hit is at 4.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float maxT, float& t,
               btVector3& n) {
  btVector3 m = o - c;
  float b = m.dot(d);
  float cc = m.dot(m) - r * r;
  if (cc < 0) return false;  // starts inside
  if (b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  float hit = -b - std::sqrt(disc);
  if (hit < 0 || hit > maxT) return false;
  t = hit;
  n = (o + d * hit - c).normalized();
  return true;
}

// Capsule along `axis` with half the straight part `halfLine`, centred at the origin.
bool RayCapsule(const btVector3& o, const btVector3& d, int axis, float halfLine, float r, float maxT, float& t,
                btVector3& n) {
  bool found = false;
  float best = maxT;
  btVector3 bestN;
  // Straight part: the ray against the infinite cylinder, kept where it lies between the caps.
  btVector3 oa = o, da = d;
  oa[axis] = 0;
  da[axis] = 0;
  float a = da.dot(da);
  // A ray parallel to the axis never crosses the wall, and dividing by a would blow up; only the
  // end spheres are left to hit.
  if (a > 1e-12f) {
    float b = oa.dot(da);
    float c = oa.dot(oa) - r * r;
    float disc = b * b - a * c;
    if (c >= 0 && disc >= 0) {
      // Dropping the axis component shortens da but leaves the parameter alone, so hit is still a
      // distance along the full ray d.
      float hit = (-b - std::sqrt(disc)) / a;
      float along = o[axis] + d[axis] * hit;
      if (hit >= 0 && hit <= best && std::fabs(along) <= halfLine) {
        best = hit;
        bestN = (oa + da * hit).normalized();
        found = true;
      }
    }
  }
  for (float end : {-halfLine, halfLine}) {
    btVector3 c(0, 0, 0);
    c[axis] = end;
    float hit;
    btVector3 hn;
    // Whole spheres are tested. For a ray from outside, a hit on the half buried in the capsule
    // comes later than the one on its surface, so keeping the nearest discards it.
    if (RaySphere(o, d, c, r, best, hit, hn)) {
      best = hit;
      bestN = hn;
      found = true;
    }
  }
  if (!found) return false;
  t = best;
  n = bestN;
  return true;
}

bool RayShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& dir,
              float maxT, float& t, btVector3& normal) {
  // The pose must be rotation and translation only. Distances are then equal in both spaces, so t
  // needs no conversion and just the normal is turned back.
  btTransform inv = pose.inverse();
  btVector3 o = inv * from;
  btVector3 d = inv.getBasis() * dir;
  btVector3 n;
  bool hit = false;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      hit = RayBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), maxT, t, n);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      hit = RaySphere(o, d, btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius(), maxT, t, n);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(shape);
      hit = RayCapsule(o, d, cap.getUpAxis(), cap.getHalfHeight(), cap.getRadius(), maxT, t, n);
      break;
    }
    // Other shape types are not hit, compounds included: CastRay passes their children in one by
    // one.
    default:
      return false;
  }
  if (hit) normal = pose.getBasis() * n;
  return hit;
}

}  // namespace

// dir must have unit length, as length and the hit distances are measured along it. Hits are
// appended to out, so the caller empties it first; a closest cast that finds nothing leaves it
// untouched.
void PhysicsWorldImpl::CastRay(Vector3 origin, Vector3 dir, float length,
                               const RayFilter& accept,
                               std::vector<RayHitInfo>& out, bool closestOnly) const {
  btVector3 from = ToBt(origin);
  btVector3 d = ToBt(dir);
  btVector3 to = from + d * length;
  // rayCandidates is walked below while accept runs, so accept must not start another cast on this
  // world.
  Candidates cand(from, to, rayCandidates);
  world->getBroadphase()->rayTest(from, to, cand);
  float best = length;
  auto consider = [&](PhysicsShapeSlot& s, const btTransform& pose, const btCollisionObject* o) {
    float t;
    btVector3 n;
    if (!RayShape(*s.shape, pose, from, d, closestOnly ? best : length, t, n)) return;
    // Asked before best shrinks, so a rejected shape cannot hide an accepted one behind it.
    if (!accept(s.collider, o)) return;
    if (closestOnly) {
      best = t;
      out.clear();
    }
    out.push_back({s.collider, t, FromBt(n)});
  };
  for (const btCollisionObject* o : cand.objects) {
    // The user index tells what the user pointer holds: 1 a single shape slot, 2 a body with a
    // compound.
    if (o->getUserIndex() == 1) {
      auto* s = static_cast<PhysicsShapeSlot*>(o->getUserPointer());
      if (s->shape) consider(*s, o->getWorldTransform(), o);
    } else if (o->getUserIndex() == 2) {
      auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
      const btCompoundShape& comp = *b->compound;
      // Child i of the compound belongs to solids[i], so both lists must keep the same order.
      for (int i = 0; i < comp.getNumChildShapes() && i < static_cast<int>(b->solids.size()); ++i)
        consider(*b->solids[static_cast<size_t>(i)], o->getWorldTransform() * comp.getChildTransform(i), o);
    }
  }
  if (!closestOnly)
    std::sort(out.begin(), out.end(), [](const RayHitInfo& a, const RayHitInfo& b) { return a.distance < b.distance; });
}

}  // namespace vq
