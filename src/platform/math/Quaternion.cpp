/*
 * Builds, blends and takes apart rotations. Euler multiplies three AngleAxis turns, and
 * eulerAngles undoes that product through matrix entries. Slerp and RotateTowards both end in
 * SlerpUnclamped, differing only in how they choose t. Zero-length input gives the identity where
 * a direction or quaternion has to be normalised.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace vq {
namespace {
float wrap360(float deg) {
  float r = Mathf::Repeat(deg, 360.0f);
  // Rounding can bring a tiny negative angle up to exactly 360; folding it to 0 keeps results
  // below 360.
  return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  // A unit axis (right, up, forward: every Euler turn) needs no normalizing and a zero angle no sine
  // or cosine; both shortcuts give the very bits the long way gives, and Euler makes three a call.
  Vector3 n = axis.sqrMagnitude() == 1.0f ? axis : axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  // Multiplying by h instead of writing zeros keeps the sign of a zero, as the sine would.
  if (h == 0.0f) return {n.x * h, n.y * h, n.z * h, 1.0f};
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // The rightmost factor acts first on a vector, so the order here is z, x, y.
  return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w (q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  // Holds for unit quaternions only. For 90 degrees about up and v = (0, 0, 1), t is (1.414, 0, 0)
  // and the sum comes to (1, 0, 0).
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // Rotation matrix entries of R = Ry * Rx * Rz that the decomposition needs.
  float r02 = 2 * (q.x * q.z + q.w * q.y);
  float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float r10 = 2 * (q.x * q.y + q.w * q.z);
  float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float r12 = 2 * (q.y * q.z - q.w * q.x);
  float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float r20 = 2 * (q.x * q.z - q.w * q.y);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
  float ax, ay, az;
  if (std::fabs(sx) > 0.99999f) {  // looking straight up or down: fold roll into yaw
    ax = std::asin(sx);
    // r02 and r22 are both near zero at this pitch, so the yaw has to come from r20 and r00.
    ay = std::atan2(-r20, r00);
    az = 0.0f;
  } else {
    ax = std::asin(sx);
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  }
  return {wrap360(ax * Mathf::Rad2Deg), wrap360(ay * Mathf::Rad2Deg), wrap360(az * Mathf::Rad2Deg)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(Dot(a.normalized(), b.normalized()));
  // Rotations less than about 0.16 degrees apart count as equal, which makes RotateTowards finish
  // on its target.
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(Mathf::Min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  // Negating one side keeps the rotation but takes the shorter way round.
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  // Close rotations have a sine near zero, which would spoil the divisions below, so they are
  // blended linearly.
  if (d > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}.normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3. The zero angle was handled above, so the
  // division holds.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(upwards, f).normalized();
  // An upwards parallel to forward leaves no right axis. World forward stands in for it, and if f
  // lies along that too, world right is used.
  if (r.sqrMagnitude() == 0.0f) r = Vector3::Cross(Vector3::forward(), f).normalized();
  if (r.sqrMagnitude() == 0.0f) r = Vector3::right();
  Vector3 u = Vector3::Cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times one component, picked so that it is not near zero.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // For opposite directions the cross product vanishes, so a half turn is made about an axis
  // perpendicular to a, with up replacing right when a lies along right.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Normalising (sine, 1 + cosine) yields the half-angle quaternion without trigonometry.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

}  // namespace vq
