// The wheel simulation, run before the solver each step. First every wheel of
// a body casts its ray and pushes the body up with its suspension; then each
// grounded wheel passes its tyre forces to the body one after the other, each
// seeing the velocity the previous ones left, as the solver does with contacts.
//
// Tyre forces come from the friction curves, but never exceed the force that
// would bring the contact to rest within the step (gravity's pull along the
// ground included): that keeps the stiff tyre stable at 50 steps per second
// and lets a parked car stand still on a slope.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/physics_internal.h"

namespace engine {
namespace detail {

namespace {

// Ground speed below which slip is measured against this speed instead.
constexpr float kMinSlipSpeed = 1.0f;
// Below this contact speed (m/s) the tyre may hold with its full grip.
constexpr float kStaticSpeed = 1.0f;

struct WheelContact {
  WheelCollider* wheel = nullptr;
  bool active = false;
  bool grounded = false;
  btVector3 forward;              // the wheel object's forward, before steering
  btVector3 up, point, normal, appPoint;
  float load = 0.0f;
  btRigidBody* ground = nullptr;  // a moving body under the wheel
};

btVector3 GroundVelocity(const btRigidBody* ground, const btVector3& point) {
  return ground ? ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition())
                : btVector3(0, 0, 0);
}

void ApplyImpulse(btRigidBody* body, btRigidBody* ground, const btVector3& impulse,
                  const btVector3& point) {
  body->applyImpulse(impulse, point - body->getCenterOfMassPosition());
  if (ground) {
    ground->applyImpulse(-impulse, point - ground->getCenterOfMassPosition());
    ground->activate(true);
  }
}

}  // namespace

void WorldImpl::UpdateWheels(float dt) {
  std::vector<WheelContact> contacts;
  for (Rigidbody* rb : bodies) {
    RigidbodyImpl& bi = *rb->impl_;
    btRigidBody* b = bi.body.get();
    if (!b || bi.wheels.empty()) continue;
    const bool kinematic = rb->isKinematic_;
    const float sprung = rb->mass_ / float(bi.wheels.size());
    const btVector3 g = rb->useGravity_ ? gravity : btVector3(0, 0, 0);
    const float gMagnitude = g.length();
    contacts.clear();

    // Suspension.
    for (WheelCollider* w : bi.wheels) {
      WheelState& ws = *w->state_;
      WheelContact wc;
      wc.wheel = w;
      wc.active = w->isActiveAndEnabled();
      if (!wc.active) {
        ws.grounded = false;
        contacts.push_back(wc);
        continue;
      }
      Transform* t = w->transform();
      const Quaternion rotation = t->rotation();
      const btVector3 up = ToBt(rotation * Vector3::up);
      wc.forward = ToBt(rotation * Vector3::forward);
      const btVector3 top = ToBt(t->TransformPoint(w->center));
      const float r = std::max(w->radius, 0.01f);
      const float travel = std::max(w->suspensionDistance, 0.0f);
      // The ray starts a radius above the top, so a wheel pushed into the
      // ground still finds it.
      const btVector3 from = top + up * r;
      const btVector3 to = top - up * (travel + r);
      RaycastHit hit;
      const int layer = w->gameObject()->layer() & 31;
      const bool found = Raycast(from, to, layerMasks[size_t(layer)], b, &hit, nullptr);
      ws.grounded = found;
      ws.hit = WheelHit();
      if (!found) {
        ws.compression = 0;
        contacts.push_back(wc);
        continue;
      }
      const float dist = hit.distance - r;  // from the suspension top
      const float compressionRaw = travel + r - dist;
      ws.compression = std::clamp(compressionRaw, 0.0f, travel);
      wc.grounded = true;
      wc.up = up;
      wc.point = ToBt(hit.point);
      wc.normal = ToBt(hit.normal);
      wc.appPoint = wc.point + up * w->forceAppPointDistance;
      if (hit.rigidbody && hit.rigidbody->impl_ && hit.rigidbody->impl_->body &&
          !hit.rigidbody->isKinematic_)
        wc.ground = hit.rigidbody->impl_->body.get();
      ws.hit.point = hit.point;
      ws.hit.normal = hit.normal;
      ws.hit.collider = hit.collider;

      if (!kinematic) {
        const btVector3 com = b->getCenterOfMassPosition();
        const btVector3 v = b->getVelocityInLocalPoint(wc.point - com) - GroundVelocity(wc.ground, wc.point);
        const float closing = -v.dot(up);  // compression speed
        const JointSpring& s = w->suspensionSpring;
        float force = sprung * gMagnitude + s.spring * (ws.compression - s.targetPosition * travel) +
                      s.damper * closing;
        force = std::max(force, 0.0f);
        // The ground pushes back along its normal: a tilted strut does not
        // shove the car along the road.
        ApplyImpulse(b, wc.ground, wc.normal * (force * std::max(up.dot(wc.normal), 0.0f) * dt),
                     wc.appPoint);
        // Past the end of its travel the wheel is a hard stop: no more closing
        // speed at the wheel, and the overlap pushed out over a few steps.
        const float overlap = compressionRaw - travel;
        if (overlap > 0) {
          const btVector3 vNow =
              b->getVelocityInLocalPoint(wc.point - com) - GroundVelocity(wc.ground, wc.point);
          const float wanted = std::max(-vNow.dot(wc.normal), 0.0f) + overlap * 0.2f / dt;
          const float k = b->computeImpulseDenominator(wc.point, wc.normal);
          if (k > 0) {
            ApplyImpulse(b, wc.ground, wc.normal * (wanted / k), wc.point);
            force += wanted / k / dt;
          }
        }
        ws.hit.force = force;
        wc.load = force * std::max(up.dot(wc.normal), 0.0f);
      }
      contacts.push_back(wc);
    }

    // Tyres and spin: a few passes over the wheels, each wheel's total
    // impulse re-solved against what the others left (sequential impulses).
    struct Tyre {
      bool active = false;
      btVector3 fwd, side;
      float spin0 = 0, inertia = 1, r = 1;
      float maxBrake = 0, peakLong = 1, peakLat = 1;
      float kLong = 0, kLat = 0, gLong = 0, gLat = 0;
      float pLong = 0, pLat = 0;
      float denom = 1, still = 0, load = 0;
      float limitLocked = -1, limitRolling = -1, limitLat = -1;  // grip found in the first pass
      const engine::WheelFrictionCurve* forward = nullptr;
      const engine::WheelFrictionCurve* sideways = nullptr;
      bool held = false;
    };
    std::vector<Tyre> tyres(contacts.size());
    for (size_t i = 0; i < contacts.size(); ++i) {
      WheelContact& wc = contacts[i];
      WheelCollider* w = wc.wheel;
      WheelState& ws = *w->state_;
      Tyre& ty = tyres[i];
      ty.r = std::max(w->radius, 0.01f);
      ty.inertia = std::max(0.5f * w->mass * ty.r * ty.r, 1e-3f);
      if (!wc.active) continue;
      ty.maxBrake = std::max(w->brakeTorque, 0.0f) * dt;  // N m s
      if (!wc.grounded) {
        if (!kinematic) {
          ws.angularVelocity += w->motorTorque / ty.inertia * dt;
          ws.angularVelocity = Mathf::MoveTowards(ws.angularVelocity, 0.0f, ty.maxBrake / ty.inertia);
        }
        continue;
      }
      const btVector3 n = wc.normal;
      const Quaternion steer = Quaternion::AngleAxis(w->steerAngle, FromBt(wc.up));
      btVector3 fwd = ToBt(steer * FromBt(wc.forward));
      fwd -= n * fwd.dot(n);
      if (fwd.length2() < 1e-8f) fwd = wc.forward;
      fwd.normalize();
      const btVector3 side = n.cross(fwd).normalized();
      ws.hit.forwardDir = FromBt(fwd);
      ws.hit.sidewaysDir = FromBt(side);
      const btVector3 v = b->getVelocityInLocalPoint(wc.appPoint - b->getCenterOfMassPosition()) -
                          GroundVelocity(wc.ground, wc.appPoint);
      const float vLong = v.dot(fwd);
      if (kinematic) {
        ws.angularVelocity = vLong / ty.r;  // rolls along
        continue;
      }
      ty.active = true;
      ty.fwd = fwd;
      ty.side = side;
      ty.spin0 = ws.angularVelocity + w->motorTorque / ty.inertia * dt;
      ty.denom = std::max(std::fabs(vLong), kMinSlipSpeed);
      // At walking pace the tyre may use its full grip to hold.
      ty.still = std::clamp(1.0f - v.length() / kStaticSpeed, 0.0f, 1.0f);
      ty.load = wc.load;
      ty.forward = &w->forwardFriction;
      ty.sideways = &w->sidewaysFriction;
      const WheelFrictionCurve& ff = w->forwardFriction;
      const WheelFrictionCurve& fs = w->sidewaysFriction;
      ty.peakLong = std::max(ff.extremumValue * ff.stiffness * wc.load * dt, 1e-6f);
      ty.peakLat = std::max(fs.extremumValue * fs.stiffness * wc.load * dt, 1e-6f);
      ty.kLong = b->computeImpulseDenominator(wc.appPoint, fwd);
      ty.kLat = b->computeImpulseDenominator(wc.appPoint, side);
      ty.gLong = g.dot(fwd) * dt;
      ty.gLat = g.dot(side) * dt;
    }
    constexpr int kPasses = 3;
    for (int pass = 0; pass < kPasses; ++pass) {
      for (size_t i = 0; i < contacts.size(); ++i) {
        Tyre& ty = tyres[i];
        if (!ty.active) continue;
        const WheelContact& wc = contacts[i];
        const btVector3 v = b->getVelocityInLocalPoint(wc.appPoint - b->getCenterOfMassPosition()) -
                            GroundVelocity(wc.ground, wc.appPoint);
        // Ground speeds at the end of the step without this tyre's own push.
        const float vLong = v.dot(ty.fwd) - ty.pLong * ty.kLong + ty.gLong;
        const float vLat = v.dot(ty.side) - ty.pLat * ty.kLat + ty.gLat;
        // The impulse a tyre passes at a slip velocity of `a` (m/s) that each
        // N s of impulse reduces by `c`: the grip the curve gives at the
        // slip the tyre is left with, or all that stops the slip.
        // Solved in the first pass; later passes, which only settle what the
        // other wheels changed, keep that grip as their limit.
        auto grip = [&](const WheelFrictionCurve& curve, float a, float c, float& slipLeft,
                        float& limit) {
          const float need = c > 0 ? std::fabs(a) / c : 0.0f;
          auto capacity = [&](float x) {
            const float slip = (std::fabs(a) - x * c) / ty.denom;
            return curve.Evaluate(slip + curve.extremumSlip * ty.still) * ty.load * dt;
          };
          float x = need;
          if (pass > 0 && limit >= 0.0f) {
            x = std::min(need, limit);
            slipLeft = (a >= 0 ? 1.0f : -1.0f) * (std::fabs(a) - x * c) / ty.denom;
            return a >= 0 ? x : -x;
          }
          const float capNeed = capacity(need);
          limit = capNeed;
          if (capNeed < need) {
            // The impulse where the tyre's grip and its remaining slip agree:
            // false position (Illinois), bracketed by no push and a full stop.
            float lo = 0.0f, hi = need;
            float hLo = -capacity(0.0f), hHi = need - capNeed;
            int kept = 0;
            for (int k = 0; k < 4 && hHi - hLo > 1e-7f; ++k) {
              x = hi - hHi * (hi - lo) / (hHi - hLo);
              const float hx = x - capacity(x);
              if (hx < 0) {
                lo = x;
                hLo = hx;
                if (kept == -1) hHi *= 0.5f;
                kept = -1;
              } else {
                hi = x;
                hHi = hx;
                if (kept == 1) hLo *= 0.5f;
                kept = 1;
              }
            }
            limit = x;
          }
          slipLeft = (a >= 0 ? 1.0f : -1.0f) * (std::fabs(a) - x * c) / ty.denom;
          return a >= 0 ? x : -x;
        };
        float pLong = 0.0f;
        float slipF = 0.0f, slipS = 0.0f;
        // A wheel its brake can hold still: only the car moves against the
        // road (this is also how a parked car stands).
        ty.held = false;
        if (ty.maxBrake > 0) {
          const float locked = grip(*ty.forward, -vLong, ty.kLong, slipF, ty.limitLocked);
          if (std::fabs(locked * ty.r - ty.spin0 * ty.inertia) <= ty.maxBrake) {
            pLong = locked;
            ty.held = true;
          }
        }
        if (!ty.held) {
          // The tyre grips while the wheel turns against its brake.
          const float rolling = std::fabs(vLong) > 1e-3f ? vLong : ty.spin0;
          const float brake = rolling > 0 ? -ty.maxBrake : (rolling < 0 ? ty.maxBrake : 0.0f);
          float spin = ty.spin0 + brake / ty.inertia;
          if (ty.spin0 * spin <= 0) spin = 0.0f;  // a brake stops the wheel, never turns it back
          pLong = grip(*ty.forward, spin * ty.r - vLong, ty.r * ty.r / ty.inertia + ty.kLong, slipF,
                       ty.limitRolling);
        }
        float pLat = -grip(*ty.sideways, vLat, ty.kLat, slipS, ty.limitLat);
        WheelState& ws = *wc.wheel->state_;
        ws.hit.sidewaysSlip = slipS;
        // Both directions share the grip.
        const float used = (pLong / ty.peakLong) * (pLong / ty.peakLong) +
                           (pLat / ty.peakLat) * (pLat / ty.peakLat);
        if (used > 1.0f) {
          const float scale = 1.0f / std::sqrt(used);
          pLong *= scale;
          pLat *= scale;
        }
        ApplyImpulse(b, wc.ground, ty.fwd * (pLong - ty.pLong) + ty.side * (pLat - ty.pLat),
                     wc.appPoint);
        ty.pLong = pLong;
        ty.pLat = pLat;
      }
    }
    for (size_t i = 0; i < contacts.size(); ++i) {
      WheelCollider* w = contacts[i].wheel;
      WheelState& ws = *w->state_;
      const Tyre& ty = tyres[i];
      if (ty.active) {
        ws.angularVelocity =
            ty.held ? 0.0f
                    : Mathf::MoveTowards(ty.spin0 - ty.pLong * ty.r / ty.inertia, 0.0f,
                                         ty.maxBrake / ty.inertia);
        // The slip the tyre is left with at the end of the step.
        const WheelContact& wc = contacts[i];
        const btVector3 v = b->getVelocityInLocalPoint(wc.appPoint - b->getCenterOfMassPosition()) -
                            GroundVelocity(wc.ground, wc.appPoint);
        ws.hit.forwardSlip = (ws.angularVelocity * ty.r - (v.dot(ty.fwd) + ty.gLong)) / ty.denom;
      }
      if (!contacts[i].active) continue;
      ws.angularVelocity /= 1.0f + std::max(w->wheelDampingRate, 0.0f) * dt / ty.inertia;
      ws.spinAngle = std::fmod(ws.spinAngle + ws.angularVelocity * dt * Mathf::Rad2Deg, 360.0f);
      if (ws.spinAngle < 0) ws.spinAngle += 360.0f;
    }
  }
}

}  // namespace detail
}  // namespace engine
