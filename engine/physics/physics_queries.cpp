// PhysicsWorld's public face, ray casts, and the static Physics entry points.
#include <algorithm>
#include <cassert>
#include <cmath>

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
  bool skipIndexed = false;  // the static index has answered for those
  struct Found {
    Collider* collider;
    btScalar fraction;
    btVector3 normal;
  };
  std::vector<Found> found;
  Found best{nullptr, 1, btVector3(0, 1, 0)};

  // Coarse test per object. layerBits covers all colliders of a body, so one on a wanted layer
  // lets the whole body through; addSingleResult then checks the collider that was hit. Objects
  // without an ObjectInfo are passed over.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    return info && !info->trigger && (info->layerBits & mask) && !(skipIndexed && info->rayIndexed);
  }

  // The return value is the fraction up to which the caller goes on searching. A rejected hit
  // returns it unchanged, so a collider on an unwanted layer does not hide what lies behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const auto* info = static_cast<const ObjectInfo*>(r.m_collisionObject->getUserPointer());
    // For a body's compound this index is the child number, which ColliderAt maps to a collider; a
    // standalone collider ignores it. With no shape info, -1 gives null for a body and the hit is
    // dropped.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = info ? info->ColliderAt(child) : nullptr;
    if (!c || c->isTrigger() || !((1u << (c->physicsLayer() & 31)) & mask)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace
                           ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (normal.length2() > 0) normal.normalize();
    // While collecting, m_closestHitFraction stays at 1, so hits behind this one are still
    // reported.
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

// Beyond this many objects outside the static index, the broadphase finds
// the few a ray may meet faster than testing each.
constexpr size_t kMostTestedAlone = 48;

// Does the segment from + (to - from) * [0, limit] touch the box?
bool SegmentTouchesBox(const btVector3& from, const btVector3& to, float limit, const btVector3& lo,
                       const btVector3& hi) {
  const btVector3 d = to - from;
  // Passing the closest hit so far as the limit also rules out boxes that begin behind that hit.
  float t0 = 0.0f, t1 = limit;
  return ClipSegmentToBox(from.m_floats, d.m_floats, lo.m_floats, hi.m_floats, t0, t1);
}

// A body made of boxes only (every car is): each box met with a slab test,
// as the general convex test meets it (no hit for a ray that starts inside),
// at a small part of its cost. False when the body holds any other shape.
bool RayBoxes(const btCollisionObject* object, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& cb) {
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  // Every child is checked before any hit is reported. A false return therefore means cb is
  // untouched, and the caller can give the whole object to Bullet without reporting a box twice.
  for (int i = 0; i < compound->getNumChildShapes(); ++i)
    if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    const auto* box = static_cast<const btBoxShape*>(compound->getChildShape(i));
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btTransform pose = object->getWorldTransform() * compound->getChildTransform(i);
    // The ray in the box's frame. d keeps the full length from `from` to `to`, so enter is a
    // fraction of the whole ray and compares directly with the callback's. With half extent 1, a.x
    // = -5 and d.x = 10, the ray enters at 0.4 with normal x = -1.
    const btVector3 a = pose.invXform(from), d = pose.invXform(to) - a, low = -half;
    float enter = -1e30f, exit = 1e30f;
    int face = -1;
    const bool touches = ClipSegmentToBox(a.m_floats, d.m_floats, low.m_floats, half.m_floats, enter, exit, &face);
    // A negative enter means that the ray starts inside the box or already past it. A box no
    // nearer than the closest hit is skipped too.
    if (!touches || face < 0 || enter < 0.0f || !(enter < cb.m_closestHitFraction)) continue;
    btVector3 normal(0, 0, 0);
    normal[face] = d[face] > 0 ? -1.0f : 1.0f;
    btCollisionWorld::LocalShapeInfo shapeInfo;
    // Child i goes where addSingleResult looks for it, so the hit is credited to the collider of
    // this box.
    shapeInfo.m_shapePart = -1;
    shapeInfo.m_triangleIndex = i;
    btCollisionWorld::LocalRayResult r(object, &shapeInfo, pose.getBasis() * normal, enter);
    cb.addSingleResult(r, true);
  }
  return true;
}

// The triangles of a static triangle mesh or heightfield, in world space.
void AddTriangles(StaticRayIndex& index, int source, const ColliderImpl& ci) {
  // Vertices are stored in world space with the pose of this moment, so the index goes stale when
  // the object moves and has to be rebuilt.
  const btTransform& pose = ci.object->getWorldTransform();
  const btCollisionShape* shape = ci.shape.get();
  if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    auto vertex = [&](int i) {
      const size_t k = size_t(i) * 3;
      return FromBt(pose * btVector3(ci.vertexData[k], ci.vertexData[k + 1], ci.vertexData[k + 2]));
    };
    for (size_t i = 0; i + 2 < ci.indexData.size(); i += 3)
      index.Add(source, int(i / 3), vertex(ci.indexData[i]), vertex(ci.indexData[i + 1]),
                vertex(ci.indexData[i + 2]));
    return;
  }
  // A heightfield, laid out as the terrain shape lays it out: a grid centred
  // on the shape's origin, heights about the middle of their range, each
  // square split along the same diagonal.
  const int res = int(std::lround(std::sqrt(double(ci.heightData.size()))));
  // Only a square grid of at least 2 by 2 heights can be laid out, for instance 25 values as 5 by
  // 5.
  if (res < 2 || size_t(res) * size_t(res) != ci.heightData.size()) return;
  const btVector3 scale = shape->getLocalScaling();
  const float middle = ci.shapeOffset.getOrigin().y();
  // Centres the grid: with res 5, half is 2 and x runs from -2 to 2 before scaling. Heights from 0
  // to 10 with middle 5 become -5 to 5, and the pose brings them back to their place.
  const float half = 0.5f * float(res - 1);
  auto vertex = [&](int x, int z) {
    const float h = ci.heightData[size_t(z) * size_t(res) + size_t(x)] - middle;
    return FromBt(pose * btVector3((float(x) - half) * scale.x(), h * scale.y(), (float(z) - half) * scale.z()));
  };
  // Level and square to the world's axes (as every track's terrain is): kept
  // as its grid of points. Turned or mirrored: as loose triangles.
  const btMatrix3x3& basis = pose.getBasis();
  // Compared exactly, so even a tiny turn takes the loose-triangle path below.
  const bool level = basis.getRow(0) == btVector3(1, 0, 0) && basis.getRow(1) == btVector3(0, 1, 0) &&
                     basis.getRow(2) == btVector3(0, 0, 1);
  if (level && scale.x() > 0.0f && scale.z() > 0.0f) {
    std::vector<Vector3> points;
    points.reserve(ci.heightData.size());
    for (int z = 0; z < res; ++z)
      for (int x = 0; x < res; ++x) points.push_back(vertex(x, z));
    // With no turn and positive scales, point (0, 0) has the lowest x and z and is the corner the
    // grid starts from. The points run along x first, then z.
    const Vector3 first = points.front();
    index.AddHeightfield(source, res, std::move(points), first.x, first.z, scale.x(), scale.z());
    return;
  }
  for (int z = 0; z + 1 < res; ++z)
    for (int x = 0; x + 1 < res; ++x) {
      // Each square takes two consecutive numbers. With res 3 there are two squares per row, so x
      // = 1, z = 1 gives triangles 6 and 7.
      const int square = 2 * (z * (res - 1) + x);
      index.Add(source, square, vertex(x, z), vertex(x, z + 1), vertex(x + 1, z));
      index.Add(source, square + 1, vertex(x + 1, z), vertex(x, z + 1), vertex(x + 1, z + 1));
    }
}

}  // namespace

// Colliders attached to a body are left out because they move with it, while the index holds fixed
// world positions.
bool WorldImpl::Indexable(const ColliderImpl& ci) {
  if (ci.body || ci.builtAsTrigger || !ci.shape) return false;
  const int type = ci.shape->getShapeType();
  return type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == TERRAIN_SHAPE_PROXYTYPE;
}

// Runs in two stages, and the order matters: the first decides rayIndexed for each standalone
// collider, the second reads it to list what the index does not answer for.
void WorldImpl::RebuildRayCache() {
  if (rayIndexDirty) {
    rayIndexDirty = false;
    rayOthersDirty = true;  // what is indexed may have changed
    rayIndex.Clear();
    raySources.clear();
    for (Collider* c : colliders) {
      ColliderImpl& ci = *c->impl_;
      if (!ci.object || !ci.inWorld) continue;
      // Cleared before the test below, so a collider that no longer qualifies does not keep its
      // old number.
      ci.info.rayIndexed = false;
      ci.info.raySource = -1;
      // Once 65535 sources are in, further meshes stay unindexed and land in rayOthers, where they
      // are tested singly.
      if (!Indexable(ci) || raySources.size() >= 0xFFFF) continue;
      // The source number is the object's position in raySources, taken before the push below; the
      // two must stay in step, as Raycast looks objects up by it.
      AddTriangles(rayIndex, int(raySources.size()), ci);
      ci.info.raySource = int(raySources.size());
      ci.info.rayIndexed = true;
      raySources.push_back({ci.object.get(), &ci.info});
    }
    rayIndex.Build();
  }
  if (rayOthersDirty) {
    rayOthersDirty = false;
    rayOthers.clear();
    for (Collider* c : colliders) {
      ColliderImpl& ci = *c->impl_;
      if (ci.object && ci.inWorld && !ci.info.trigger && !ci.info.rayIndexed) rayOthers.push_back(ci.object.get());
    }
    // A body enters once, with its whole compound; its colliders have no entries of their own here
    // unless they own a separate solid object.
    for (Rigidbody* rb : bodies)
      if (rb->impl_->body && rb->impl_->inWorld) rayOthers.push_back(rb->impl_->body.get());
  }
}

// Casts the segment between two world points; hits are fractions of it, 0 at from and 1 at to. A
// non-null `all` collects and appends every hit and leaves closest unused; otherwise only the
// nearest counts, and closest may be null when just the answer matters.
bool WorldImpl::Raycast(const btVector3& from, const btVector3& to, std::uint32_t mask,
                        const btCollisionObject* ignore, RaycastHit* closest,
                        std::vector<RaycastHit>* all) {
  // Lets a ray cast between steps meet colliders that were registered or changed since the last
  // flush.
  Flush();
  // Ends less than a micrometre apart (1e-6 m, 1e-12 squared) count as no ray.
  if ((to - from).length2() < 1e-12f) return false;
  RayCallback cb;
  cb.from = from;
  cb.to = to;
  cb.mask = mask;
  cb.ignore = ignore;
  cb.collectAll = all != nullptr;
  if (!useShortcuts) {
    world.rayTest(from, to, cb);
  } else {
    if (rayIndexDirty || rayOthersDirty) RebuildRayCache();
    const Vector3 a = FromBt(from), b = FromBt(to);
    auto allow = [&](int source) {
      const RaySource& s = raySources[size_t(source)];
      return s.object != ignore && (s.info->layerBits & mask);
    };
    // A mask that leaves out every indexed object needs no walk through the grid.
    bool anyIndexed = raySources.size() > 8;
    for (size_t i = 0; i < raySources.size() && !anyIndexed; ++i) anyIndexed = allow(int(i));
    if (anyIndexed)
      rayIndex.Cast(
          a, b, cb.m_closestHitFraction, allow,
          [&](float fraction, const Vector3& normal, int source, int triangle) {
            // Index hits pass through the same callback as Bullet's, so the layer and trigger
            // checks and the choice of the nearest are shared. The fraction returned tells the
            // index how far is still of interest.
            btCollisionWorld::LocalShapeInfo shapeInfo;
            shapeInfo.m_shapePart = 0;
            shapeInfo.m_triangleIndex = triangle;
            btCollisionWorld::LocalRayResult r(raySources[size_t(source)].object, &shapeInfo, ToBt(normal),
                                               fraction);
            return float(cb.addSingleResult(r, true));
          });
    if (rayOthers.size() > kMostTestedAlone) {
      // The broadphase also holds the indexed objects; without this flag they would be tested
      // again and RaycastAll would list them twice.
      cb.skipIndexed = true;
      world.rayTest(from, to, cb);
    } else {
      const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
      // Bounds of the whole ray, for a cheap first rejection. A diagonal ray has large bounds that
      // overlap many objects it misses, which the segment test further down sorts out.
      btVector3 lo = from, hi = from;
      lo.setMin(to);
      hi.setMax(to);
      for (btCollisionObject* o : rayOthers) {
        btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (!proxy || !TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        // world.rayTest makes this check itself, but rayTestSingle does not, so here it has to be
        // called by hand.
        if (!cb.needsCollision(proxy)) continue;
        // The limit shrinks as nearer hits come in, so later objects are dropped sooner. While
        // collecting it stays at 1.
        if (!SegmentTouchesBox(from, to, cb.m_closestHitFraction, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        if (!RayBoxes(o, from, to, cb))
          btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(), o->getWorldTransform(), cb);
      }
    }
  }
  // Turns fractions into metres: 0.25 of a 200 m ray is 50 m.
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
    // Hits arrive grouped by how they were found, index first, so they need sorting; equal
    // fractions keep the order in which they were found.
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
      // Bullet's world.setGravity passes over sleeping bodies, so the value is set on each body
      // here and the body woken. Otherwise one at rest would stay asleep under the new gravity.
      rb->impl_->body->setGravity(g);
      rb->impl_->body->activate(true);
    }
}

}  // namespace detail

namespace {
PhysicsWorld* currentWorld = nullptr;
// Caps rays at 100 km. The default distance of 1e30, once squared for a length, would overflow a
// float.
constexpr float kLongestRay = 1e5f;
}  // namespace

PhysicsWorld::PhysicsWorld() {
  assert(currentWorld == nullptr && "only one PhysicsWorld at a time");
  impl_ = std::make_unique<detail::WorldImpl>(*this);
  currentWorld = this;
  // Both current pointers are set before the components below join, so whatever asks for the world
  // while they do finds this one.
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
  // WorldImpl::current still points at the implementation while its destructor runs and is cleared
  // only afterwards.
  impl_.reset();
  detail::WorldImpl::current = nullptr;
  if (currentWorld == this) currentWorld = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return currentWorld; }

void PhysicsWorld::FixedStep(float fixedDeltaTime) { impl_->Step(fixedDeltaTime); }

// Does the pending building work and fills the ray index at load time, so the first ray or step
// does not have to pay for it.
void PhysicsWorld::SceneLoaded(Scene&) {
  impl_->Flush();
  if (impl_->useShortcuts) impl_->RebuildRayCache();
}

Vector3 PhysicsWorld::gravity() const { return detail::FromBt(impl_->gravity); }

void PhysicsWorld::SetGravity(const Vector3& g) { impl_->SetGravity(detail::ToBt(g)); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision needs layers 0..31");
    return;
  }
  // Both halves are written, which keeps the matrix symmetric and the argument order irrelevant.
  // Ignoring layers 3 and 5 clears bit 5 of entry 3 and bit 3 of entry 5.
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

// Layers outside 0..31 read as not ignored, without an error.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->LayersCollide(a, b);
}

std::uint32_t PhysicsWorld::GetLayerCollisionMask(int layer) const {
  return layer < 0 || layer > 31 ? 0u : impl_->layerMasks[size_t(layer)];
}

// The direction may have any length, as it is normalised here. A zero direction, or a maxDistance
// that is zero, negative or NaN, hits nothing; on a miss `hit` keeps its old contents.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask) const {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero || !(maxDistance > 0)) return false;
  const btVector3 from = detail::ToBt(origin);
  const btVector3 to = from + detail::ToBt(dir) * std::min(maxDistance, kLongestRay);
  return impl_->Raycast(from, to, layerMask, nullptr, &hit, nullptr);
}

// Applies the same checks as Raycast and returns an empty list where that returns false.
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

// With shortcuts off, rays go to Bullet alone and the caches are not rebuilt. Marking both stale
// makes the first ray after switching back on build them afresh.
void PhysicsWorld::SetShortcuts(bool on) {
  impl_->useShortcuts = on;
  impl_->RayCacheChanged();
}

// --- Physics --------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, std::uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask) {
  // Passing a RaycastHit selects the overload above; the details are thrown away.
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
  // Without a world this gives the same value that a new WorldImpl starts with.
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

// Without a world no pair counts as ignored, and unlike the setters this logs nothing.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

}  // namespace engine
