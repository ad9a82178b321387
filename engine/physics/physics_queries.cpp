// PhysicsWorld's public face, ray casts, and the static Physics entry points.
#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace detail {

namespace {

// Rays skip triggers and the ignored object, and test each collider's own
// layer (a body's colliders may sit on different layers).
struct RayCallback : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  std::uint32_t mask = 0;
  const btCollisionObject* ignore = nullptr;
  bool collectAll = false;
  struct Found {
    Collider* collider;
    btScalar fraction;
    btVector3 normal;
  };
  std::vector<Found> found;
  Found best{nullptr, 1, btVector3(0, 1, 0)};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    return info && !info->trigger && (info->layerBits & mask);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const auto* info = static_cast<const ObjectInfo*>(r.m_collisionObject->getUserPointer());
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = info ? info->ColliderAt(child) : nullptr;
    if (!c || c->isTrigger() || !((1u << (c->physicsLayer() & 31)) & mask)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace
                           ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (normal.length2() > 0) normal.normalize();
    if (collectAll) {
      found.push_back({c, r.m_hitFraction, normal});
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = {c, r.m_hitFraction, normal};
    return r.m_hitFraction;
  }
};

}  // namespace

bool WorldImpl::Raycast(const btVector3& from, const btVector3& to, std::uint32_t mask,
                        const btCollisionObject* ignore, RaycastHit* closest,
                        std::vector<RaycastHit>* all) {
  Flush();
  if ((to - from).length2() < 1e-12f) return false;
  RayCallback cb;
  cb.from = from;
  cb.to = to;
  cb.mask = mask;
  cb.ignore = ignore;
  cb.collectAll = all != nullptr;
  world.rayTest(from, to, cb);
  const float length = (to - from).length();
  auto make = [&](const RayCallback::Found& f) {
    RaycastHit h;
    h.point = FromBt(from.lerp(to, f.fraction));
    h.normal = FromBt(f.normal);
    h.distance = f.fraction * length;
    h.collider = f.collider;
    h.rigidbody = f.collider->impl_->body;
    h.transform = h.rigidbody ? h.rigidbody->transform() : f.collider->transform();
    return h;
  };
  if (all) {
    std::stable_sort(cb.found.begin(), cb.found.end(),
                     [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& f : cb.found) all->push_back(make(f));
    return !cb.found.empty();
  }
  if (!cb.best.collider) return false;
  if (closest) *closest = make(cb.best);
  return true;
}

void WorldImpl::SetGravity(const btVector3& g) {
  gravity = g;
  world.setGravity(g);
  for (Rigidbody* rb : bodies)
    if (rb->impl_->body && rb->useGravity() && !rb->isKinematic()) {
      rb->impl_->body->setGravity(g);
      rb->impl_->body->activate(true);
    }
}

}  // namespace detail

namespace {
PhysicsWorld* currentWorld = nullptr;
constexpr float kLongestRay = 1e5f;
}  // namespace

PhysicsWorld::PhysicsWorld() {
  assert(currentWorld == nullptr && "only one PhysicsWorld at a time");
  impl_ = std::make_unique<detail::WorldImpl>(*this);
  currentWorld = this;
  detail::WorldImpl::current = impl_.get();
  // Components already live (a world made after the scene) join now.
  for (Rigidbody* rb : FindObjectsOfType<Rigidbody>())
    if (rb->isActiveAndEnabled()) impl_->AddBody(*rb);
  for (Collider* c : FindObjectsOfType<Collider>())
    if (c->isActiveAndEnabled()) impl_->AddCollider(*c);
  for (WheelCollider* w : FindObjectsOfType<WheelCollider>())
    if (w->isActiveAndEnabled()) impl_->AddWheel(*w);
}

PhysicsWorld::~PhysicsWorld() {
  impl_.reset();
  detail::WorldImpl::current = nullptr;
  if (currentWorld == this) currentWorld = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return currentWorld; }

void PhysicsWorld::FixedStep(float fixedDeltaTime) { impl_->Step(fixedDeltaTime); }

Vector3 PhysicsWorld::gravity() const { return detail::FromBt(impl_->gravity); }

void PhysicsWorld::SetGravity(const Vector3& g) { impl_->SetGravity(detail::ToBt(g)); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision needs layers 0..31");
    return;
  }
  auto& m = impl_->layerMasks;
  if (ignore) {
    m[size_t(a)] &= ~(1u << b);
    m[size_t(b)] &= ~(1u << a);
  } else {
    m[size_t(a)] |= 1u << b;
    m[size_t(b)] |= 1u << a;
  }
  // Every object tests its pairs afresh at the next step.
  for (Collider* c : impl_->colliders) c->impl_->layer = -1;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->LayersCollide(a, b);
}

std::uint32_t PhysicsWorld::GetLayerCollisionMask(int layer) const {
  return layer < 0 || layer > 31 ? 0u : impl_->layerMasks[size_t(layer)];
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask) const {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero || !(maxDistance > 0)) return false;
  const btVector3 from = detail::ToBt(origin);
  const btVector3 to = from + detail::ToBt(dir) * std::min(maxDistance, kLongestRay);
  return impl_->Raycast(from, to, layerMask, nullptr, &hit, nullptr);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, std::uint32_t layerMask) const {
  std::vector<RaycastHit> hits;
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero || !(maxDistance > 0)) return hits;
  const btVector3 from = detail::ToBt(origin);
  const btVector3 to = from + detail::ToBt(dir) * std::min(maxDistance, kLongestRay);
  impl_->Raycast(from, to, layerMask, nullptr, nullptr, &hits);
  return hits;
}

int PhysicsWorld::stepCount() const { return impl_->steps; }

// --- Physics --------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, std::uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, std::uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>();
}

Vector3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vector3& gravity) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(gravity);
  else Log::Error("Physics.SetGravity: no physics world");
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(layerA, layerB, ignore);
  else Log::Error("Physics.IgnoreLayerCollision: no physics world");
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

}  // namespace engine
