// One physics step: layer and pose changes in, wheels, the solver, poses out,
// then trigger and contact events.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace detail {

namespace {

// Contact points further apart than this do not count as touching.
constexpr float kContactSlop = 0.01f;

const ObjectInfo* InfoOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}

}  // namespace

// The order matters. Layers and poses must reach Bullet before the wheels cast rays and the solver
// runs, and events go out last, so callbacks see finished poses. A dt of zero or less skips
// everything, events included.
void WorldImpl::Step(float dt) {
  if (dt <= 0) return;
  Flush();
  SyncLayers();
  Flush();
  SyncPoses(dt);
  stepping = true;
  // The near callback refills this list while stepSimulation runs, so it has to be empty before
  // then.
  boxTriggerTouches.clear();
  UpdateWheels(dt);
  // With zero substeps allowed, Bullet advances by exactly dt in one go instead of cutting the
  // time into fixed slices of its own.
  world.stepSimulation(dt, 0);
  stepping = false;
  PostStep(dt);
  ++steps;
  CollectTouches();
  DeliverEvents();
}

// Finds layer changes by comparing each game object's layer with the one cached in the collider,
// then renews the filter data of the collider's own object, its body, or both.
void WorldImpl::SyncLayers() {
  for (Collider* c : colliders) {
    ColliderImpl& ci = *c->impl_;
    const int layer = c->gameObject()->layer();
    if (layer == ci.layer) continue;
    // Cached even when the collider has no object of its own: BoxTrigger reads this value for the
    // single boxes of a body's compound.
    ci.layer = layer;
    if (ci.object) {
      // Re-adding makes the broadphase test the object's pairs afresh.
      ci.info.layerBits = 1u << (layer & 31);
      // The layer is folded into 0..31 for both the bit and the table index: layer 5 gives bit
      // value 32, and layer 33 folds to 1 and gives 2.
      ci.info.collideMask = layerMasks[size_t(layer & 31)];
      if (ci.inWorld) {
        world.removeCollisionObject(ci.object.get());
        // Group and mask of -1 have every bit set, so Bullet's own group test turns away no pair
        // of objects added this way.
        world.addCollisionObject(ci.object.get(), -1, -1);
      }
    }
    if (Rigidbody* rb = ci.body) {
      RigidbodyImpl& bi = *rb->impl_;
      RefreshBodyInfo(*rb);
      // A trigger has its own collision object, re-added above, so its layer change does not
      // require taking the body out of the world.
      if (bi.inWorld && !c->isTrigger()) {
        world.removeRigidBody(bi.body.get());
        world.addRigidBody(bi.body.get(), -1, -1);
      }
    }
  }
}

// Carries poses from game code into Bullet. For a body, a requested move wins over a changed
// transform, and with neither the body keeps its Bullet pose. Drag, pending spin and constraints
// are then applied, ahead of the wheels and the solver.
void WorldImpl::SyncPoses(float dt) {
  for (Rigidbody* rb : bodies) {
    RigidbodyImpl& bi = *rb->impl_;
    btRigidBody* b = bi.body.get();
    if (!b) continue;
    Transform* t = rb->transform();
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    // The last pose is the one PostStep wrote back, so a difference means that something other
    // than the simulation moved the transform.
    const bool moved = !Same(pos, bi.lastPosition) || !Same(rot, bi.lastRotation);
    // Bullet places a body by its centre of mass; the inverse offset leads back to the object's
    // origin. With an offset of (0, 1, 0) and no rotation, a body at y = 5 belongs to an object at
    // y = 4.
    const btTransform current = b->getWorldTransform() * bi.comOffset.inverse();
    if (bi.hasMovePosition || bi.hasMoveRotation) {
      // When only one of position and rotation was requested, the other comes from the transform
      // if game code moved it, else from the body.
      const Vector3 p = bi.hasMovePosition ? bi.movePosition : (moved ? pos : FromBt(current.getOrigin()));
      const Quaternion q =
          bi.hasMoveRotation ? bi.moveRotation : (moved ? rot : FromBt(current.getRotation()));
      const btTransform target = ToBt(p, q) * bi.comOffset;
      b->setWorldTransform(target);
      // A kinematic body travels there during the step (its velocity follows
      // from the move); a dynamic one is placed there.
      if (!rb->isKinematic_) b->setInterpolationWorldTransform(target);
      // The transform still holds the old pose here, so PostStep needs this flag to avoid
      // interpolating across the jump. The branch below needs none, as its transform already shows
      // the new place.
      if (!rb->isKinematic_) bi.placedThisStep = true;
      b->activate(true);
      bi.hasMovePosition = bi.hasMoveRotation = false;
    } else if (moved) {
      const btTransform target = ToBt(pos, rot) * bi.comOffset;
      b->setWorldTransform(target);
      // Setting both transforms makes this a teleport: Bullet derives a kinematic body's velocity
      // from the difference between them, which is now zero.
      b->setInterpolationWorldTransform(target);
      b->activate(true);
    }
    // Taken before drag, wheels and solver change it; CollectTouches builds the reported relative
    // velocity from it.
    bi.preStepVelocity = b->getLinearVelocity();
    if (!rb->isKinematic_ && b->isActive()) {
      // Drag 2 at dt 0.02 keeps 0.96 of the velocity. Drag 60 would give -0.2, and the clamp to 0
      // stops the body instead of reversing it.
      const float linearKeep = std::max(0.0f, 1.0f - rb->drag_ * dt);
      const float angularKeep = std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
      btVector3 w = b->getAngularVelocity() * angularKeep;
      // Added after the damping, so this step's drag does not weaken it. The angular factor
      // removes the share about locked axes.
      if (bi.pendingAngularAcceleration.sqrMagnitude() > 0.0f)
        w += ToBt(bi.pendingAngularAcceleration) * dt * b->getAngularFactor();
      b->setLinearVelocity(b->getLinearVelocity() * linearKeep);
      b->setAngularVelocity(w);
      Constrain(*rb, *b);
    }
    // Cleared whether or not it was used, so a request lasts for one step at most.
    bi.pendingAngularAcceleration = Vector3::zero;
    // Triggers that ride on the body follow it.
    const btTransform objectWorld = b->getWorldTransform() * bi.comOffset.inverse();
    for (Collider* c : bi.triggers) {
      ColliderImpl& ci = *c->impl_;
      if (!ci.object) continue;
      ci.object->setWorldTransform(objectWorld * ci.bodyLocal);
      world.updateSingleAabb(ci.object.get());
    }
  }
  // Static colliders moved by game code (spinning pickups, opened gates).
  for (Collider* c : colliders) {
    ColliderImpl& ci = *c->impl_;
    if (ci.body || !ci.object) continue;
    Transform* t = c->transform();
    // The stamp is a cheap first filter; the pose comparison below then drops changes that left
    // the collider where it was.
    if (!t->ChangedSince(ci.poseStamp)) continue;
    ci.poseStamp = Transform::lastStamp();
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    if (Same(pos, ci.lastPosition) && Same(rot, ci.lastRotation)) continue;
    ci.lastPosition = pos;
    ci.lastRotation = rot;
    ci.object->setWorldTransform(ToBt(pos, rot) * ci.shapeOffset);
    world.updateSingleAabb(ci.object.get());
    // Until the ray index is up to date again, StaticPairApart gives no answers and leaves its
    // pairs to Bullet.
    if (ci.info.rayIndexed) rayIndexDirty = true;
  }
}

// Removes velocity along frozen axes and caps the spin. It runs before the solver and again in
// PostStep, because solving contacts can bring such velocity back.
void WorldImpl::Constrain(Rigidbody& rb, btRigidBody& b) {
  btVector3 w = b.getAngularVelocity();
  const RigidbodyConstraints k = rb.constraints_;
  if (std::uint32_t(k) & std::uint32_t(RigidbodyConstraints::FreezeRotation)) {
    // Frozen rotations are about the body's own axes.
    const btMatrix3x3& basis = b.getWorldTransform().getBasis();
    // The transpose of a rotation matrix is its inverse, so this turns the world spin into the
    // body's frame, where single axes can be zeroed.
    btVector3 local = basis.transpose() * w;
    if (HasFlag(k, RigidbodyConstraints::FreezeRotationX)) local.setX(0);
    if (HasFlag(k, RigidbodyConstraints::FreezeRotationY)) local.setY(0);
    if (HasFlag(k, RigidbodyConstraints::FreezeRotationZ)) local.setZ(0);
    w = basis * local;
  }
  const btScalar cap = rb.maxAngularVelocity_;
  // Scales the length and keeps the axis: a spin of 14 under a cap of 7 is halved. The strict
  // comparison also means that the division never sees a zero length, even with a cap of 0.
  if (w.length2() > cap * cap) w *= cap / w.length();
  b.setAngularVelocity(w);
  b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
}

// Writes the solved poses back to the transforms and remembers them, so that the next SyncPoses
// can tell game code's moves from its own.
void WorldImpl::PostStep(float) {
  for (Rigidbody* rb : bodies) {
    RigidbodyImpl& bi = *rb->impl_;
    btRigidBody* b = bi.body.get();
    if (!b) continue;
    Transform* t = rb->transform();
    const bool interpolate = rb->interpolation_ == RigidbodyInterpolation::Interpolate;
    if (!b->isActive()) {
      // A sleeping body stands where it is: both step poses are that pose.
      if (interpolate) t->SetPreviousStepPose(t->position(), t->rotation());
      bi.placedThisStep = false;
      continue;
    }
    if (!rb->isKinematic_) Constrain(*rb, *b);
    const btTransform objectWorld = b->getWorldTransform() * bi.comOffset.inverse();
    // The pose before this step's (where game code put it, if it moved it).
    const Vector3 before = t->position();
    const Quaternion beforeRotation = t->rotation();
    t->SetPositionAndRotation(FromBt(objectWorld.getOrigin()), FromBt(objectWorld.getRotation()));
    // Read back from the transform rather than taken from Bullet, so any rounding on the way in is
    // not mistaken for a move by SyncPoses.
    bi.lastPosition = t->position();
    bi.lastRotation = t->rotation();
    if (interpolate) {
      // Giving both step poses the same value leaves nothing to blend between, so a placed body
      // appears at its target at once.
      if (bi.placedThisStep || !t->keepsStepPoses())
        t->SetPreviousStepPose(bi.lastPosition, bi.lastRotation);
      else
        t->SetPreviousStepPose(before, beforeRotation);
    }
    bi.placedThisStep = false;
  }
  // Ray casts between steps see the bodies where they now are.
  world.updateAabbs();
}

namespace {

// Do two boxes (centre and axes in `a` and `b`, half sizes `ha`, `hb`)
// overlap with some depth? None of the fifteen separating axes may part them:
// the six face normals and the nine crossings of an edge of each.
bool BoxesOverlap(const btTransform& a, const btVector3& ha, const btTransform& b, const btVector3& hb) {
  // Entry r[i][j] is the cosine between axis i of a and axis j of b, which lets all the tests
  // below work in a's frame.
  const btMatrix3x3 r = a.getBasis().transposeTimes(b.getBasis());  // b's axes in a's frame
  const btVector3 t = (b.getOrigin() - a.getOrigin()) * a.getBasis();  // b's centre in a's frame
  float ar[3][3];
  // Crossing two parallel edges gives an axis of almost zero length. The small addition keeps
  // rounding from reporting a gap along it.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ar[i][j] = std::fabs(r[i][j]) + 1e-6f;  // parallel edges
  // Face normals of a: the boxes are apart if the centre distance along an axis reaches the sum of
  // both extents. Unit cubes, aligned and 1.2 apart, are separated (about 0.5 + 0.5); at 0.9 this
  // axis does not part them.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(t[i]) >= ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2]) return false;
  // Face normals of b, with the centre offset projected onto each of b's axes.
  for (int j = 0; j < 3; ++j)
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >=
        ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j] + hb[j])
      return false;
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // Along the cross product of edge i and edge j, only the other two axes of each box add
      // extent. The axis is not normalised, which is harmless because both sides of the comparison
      // scale with its length.
      const float ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
      const float rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

// Settles the pairs that a shortcut can answer and hands the others to Bullet. Pairs refused by
// needsCollision skip the shortcuts as well, so filtering holds on both paths.
void WorldImpl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const bool shortcuts = current && current->useShortcuts && dispatcher.needsCollision(o0, o1);
  if (shortcuts && current->BoxTrigger(o0, o1)) {
    // Bullet's own test of the pair, from before the shortcut took it, would leave stale contacts.
    if (pair.m_algorithm) {
      // The algorithm lives in memory owned by the dispatcher, hence the explicit destructor call
      // followed by the release. With the pointer null, Bullet creates a new one if the pair ever
      // takes the default path.
      pair.m_algorithm->~btCollisionAlgorithm();
      dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    return;
  }
  if (shortcuts && current->StaticPairApart(o0, o1)) {
    // What Bullet would find: no contact, and the old ones dropped.
    if (pair.m_algorithm) {
      static btManifoldArray manifolds;
      // Empties the array but keeps its storage, so pairs do not allocate each time. The algorithm
      // itself stays for when the two come close.
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// True means surely apart; false only means undecided, and Bullet then tests the pair. It applies
// when exactly one of the two objects is in the ray index.
bool WorldImpl::StaticPairApart(const btCollisionObject* o0, const btCollisionObject* o1) const {
  // Wider than Bullet's margins and contact distance together.
  constexpr float kClearance = 0.15f;
  if (rayIndexDirty) return false;  // the index may not know where things are
  const ObjectInfo* i0 = InfoOf(o0);
  const ObjectInfo* i1 = InfoOf(o1);
  if (!i0 || !i1 || i0->rayIndexed == i1->rayIndexed) return false;
  const ObjectInfo* fixed = i0->rayIndexed ? i0 : i1;
  const btCollisionObject* moving = i0->rayIndexed ? o1 : o0;
  const btBroadphaseProxy* proxy = moving->getBroadphaseHandle();
  if (!proxy || fixed->raySource < 0) return false;
  const Vector3 pad(kClearance, kClearance, kClearance);
  // The moving object's bounds grow by the clearance on each side: an extent of 0 to 1 is searched
  // as -0.15 to 1.15.
  return !rayIndex.AnyNear(fixed->raySource, FromBt(proxy->m_aabbMin) - pad, FromBt(proxy->m_aabbMax) + pad);
}

// Returns whether the pair was settled here, not whether it overlaps. Exactly one side must be a
// trigger, and both must consist of boxes; touches found go to boxTriggerTouches, since no
// manifold will exist for them.
bool WorldImpl::BoxTrigger(const btCollisionObject* o0, const btCollisionObject* o1) {
  const ObjectInfo* i0 = InfoOf(o0);
  const ObjectInfo* i1 = InfoOf(o1);
  if (!i0 || !i1 || i0->trigger == i1->trigger) return false;
  const bool firstIsTrigger = i0->trigger;
  const btCollisionObject* trigger = firstIsTrigger ? o0 : o1;
  const btCollisionObject* other = firstIsTrigger ? o1 : o0;
  const ObjectInfo* otherInfo = firstIsTrigger ? i1 : i0;
  Collider* triggerCollider = (firstIsTrigger ? i0 : i1)->collider;
  if (!triggerCollider || trigger->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const auto* triggerBox = static_cast<const btBoxShape*>(trigger->getCollisionShape());

  // The other side: one box, or a body's compound of boxes only.
  const btCollisionShape* shape = other->getCollisionShape();
  const btCompoundShape* compound = nullptr;
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    compound = static_cast<const btCompoundShape*>(shape);
    // Checked for all children before any touch is recorded, so a mixed compound goes to Bullet
    // whole and is not counted by both paths.
    for (int k = 0; k < compound->getNumChildShapes(); ++k)
      if (compound->getChildShape(k)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  } else if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
    return false;
  }
  const int parts = compound ? compound->getNumChildShapes() : 1;
  for (int k = 0; k < parts; ++k) {
    Collider* part = otherInfo->ColliderAt(k);
    if (!part) continue;
    // A body's boxes meet the trigger by their own layers, as in Bullet's compound test.
    if (compound && (!part->impl_ || !LayersCollide(part->impl_->layer, triggerCollider->impl_->layer))) continue;
    const auto* box = static_cast<const btBoxShape*>(compound ? compound->getChildShape(k) : shape);
    const btTransform pose = compound ? other->getWorldTransform() * compound->getChildTransform(k)
                                      : other->getWorldTransform();
    if (!BoxesOverlap(trigger->getWorldTransform(), triggerBox->getHalfExtentsWithMargin(), pose,
                      box->getHalfExtentsWithMargin()))
      continue;
    if (firstIsTrigger) boxTriggerTouches.emplace_back(triggerCollider, part);
    else boxTriggerTouches.emplace_back(part, triggerCollider);
  }
  return true;
}

// Merges all contact points into one Touch per pair of colliders, since a compound body can touch
// through several colliders and a pair can own several manifolds. The index maps each pair to its
// place in the list.
void WorldImpl::CollectTouches() {
  touches.clear();
  std::unordered_map<PairKey, size_t, PairKeyHash> index;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const ObjectInfo* i0 = InfoOf(m->getBody0());
    const ObjectInfo* i1 = InfoOf(m->getBody1());
    if (!i0 || !i1) continue;
    const bool trigger = i0->trigger || i1->trigger;
    for (int p = 0; p < n; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      // Negative distance is depth. At 0.005 apart a solid pair still touches while a trigger pair
      // does not; at 0.02 neither does.
      const float d = pt.getDistance();
      // Triggers count real overlaps only; contacts a hair apart still touch.
      if (trigger ? d >= 0.0f : d > kContactSlop) continue;
      Collider* c0 = i0->ColliderAt(pt.m_index0);
      Collider* c1 = i1->ColliderAt(pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const PairKey key(c0, c1);
      // The current size is the position the new touch will take if the pair was not there;
      // otherwise the stored position is returned.
      auto [it, inserted] = index.try_emplace(key, touches.size());
      if (inserted) {
        Touch t;
        t.a = c0;
        t.b = c1;
        t.trigger = trigger;
        if (!trigger) {
          // The solver has already changed the current velocities, so the values from before the
          // step are used. A side without a body counts as standing still.
          const btVector3 va = i0->body ? i0->body->impl_->preStepVelocity : btVector3(0, 0, 0);
          const btVector3 vb = i1->body ? i1->body->impl_->preStepVelocity : btVector3(0, 0, 0);
          t.relativeVelocity = FromBt(va - vb);
        }
        touches.push_back(std::move(t));
      }
      Touch& t = touches[it->second];
      if (trigger) continue;
      // Another manifold may name the same two colliders the other way round. Flipping the normal
      // keeps it pointing from b towards a for every point of the touch.
      const bool aIsBody0 = t.a == c0;
      const btVector3 normalOnA = aIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
      ContactPoint cp;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = FromBt(normalOnA);
      cp.thisCollider = t.a;
      cp.otherCollider = t.b;
      cp.separation = d;
      t.points.push_back(cp);
      // Sums the normal impulses only; friction is not part of the reported impulse.
      t.impulseOnA += FromBt(normalOnA * pt.getAppliedImpulse());
    }
  }
  for (const auto& [c0, c1] : boxTriggerTouches) {
    if (c0 == c1) continue;
    auto [it, inserted] = index.try_emplace(PairKey(c0, c1), touches.size());
    if (!inserted) continue;
    Touch t;
    t.a = c0;
    t.b = c1;
    t.trigger = true;
    touches.push_back(std::move(t));
  }
  currentIndex = std::move(index);
}

// Compares this step's pairs with the last step's: in both is Stay, only in the new is Enter, only
// in the old is Exit. Each live pair is then reported to both sides.
void WorldImpl::DeliverEvents() {
  using Phase = PhysicsEvents::Phase;
  auto live = [](const Collider* c) { return c->impl_ && c->impl_->registered; };
  // The objects that hear about a collider's events: its own, and its body's.
  auto forSides = [](Collider& self, auto&& send) {
    GameObject* own = self.gameObject();
    send(*own);
    // A body on the collider's own object is not told twice.
    if (Rigidbody* rb = self.impl_->body)
      if (rb->gameObject() != own) send(*rb->gameObject());
  };
  auto makeCollision = [](const Touch& t, bool fromA, bool withPoints) {
    Collision col;
    Collider* other = fromA ? t.b : t.a;
    col.collider = other;
    col.rigidbody = other->impl_->body;
    // A hit on part of a body reports the body's object, while the collider field still names the
    // exact part.
    col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
    col.transform = col.gameObject->transform();
    col.relativeVelocity = fromA ? t.relativeVelocity : -t.relativeVelocity;
    col.impulse = fromA ? t.impulseOnA : -t.impulseOnA;
    // An Exit event carries no points, and its velocity and impulse are those of the last step in
    // which the pair touched.
    if (withPoints) {
      col.contacts = t.points;
      if (!fromA)
        for (ContactPoint& p : col.contacts) {
          p.normal = -p.normal;
          std::swap(p.thisCollider, p.otherCollider);
        }
    }
    return col;
  };
  struct Event {
    Touch touch;
    Phase phase;
  };
  // Events hold copies of the touches, and the lists are rotated before the first callback, so
  // nothing a callback does to them disturbs this loop.
  std::vector<Event> events;
  events.reserve(touches.size());
  for (const Touch& t : touches)
    events.push_back({t, previousIndex.count(PairKey(t.a, t.b)) ? Phase::Stay : Phase::Enter});
  for (const Touch& t : previous)
    if (!currentIndex.count(PairKey(t.a, t.b))) events.push_back({t, Phase::Exit});
  // Only after the events are built, as the phases depend on both old and new indexes.
  previous = std::move(touches);
  previousIndex = std::move(currentIndex);
  touches.clear();
  currentIndex.clear();

  // Callbacks may switch colliders off; such a collider hears nothing more.
  for (const Event& e : events) {
    const Touch& t = e.touch;
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? t.a : t.b;
      Collider* other = side == 0 ? t.b : t.a;
      // Tested again for the second side, because the first side's callback may have switched off
      // either collider.
      if (!live(self) || !live(other)) break;
      if (t.trigger) {
        forSides(*self, [&](GameObject& go) { PhysicsEvents::SendTrigger(go, e.phase, *other); });
      } else {
        const Collision col = makeCollision(t, side == 0, e.phase != Phase::Exit);
        forSides(*self, [&](GameObject& go) { PhysicsEvents::SendCollision(go, e.phase, col); });
      }
    }
  }
}

}  // namespace detail
}  // namespace engine
