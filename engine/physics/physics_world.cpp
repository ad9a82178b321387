// The physics world: Bullet's set-up, registration of colliders, bodies and
// wheels, and the building of shapes and bodies from their components.
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "engine/physics/wheel_collider.h"

namespace engine {
namespace detail {

// ChildPairAllowed reads this because Bullet calls it through a plain function pointer that
// carries no world. While it is null, child pairs are not filtered by layer.
WorldImpl* WorldImpl::current = nullptr;

namespace {

// The user pointer of an object in this world has to be an ObjectInfo, since the cast cannot check
// it. An object without one gives null, and PairFilter then rejects its pairs.
const ObjectInfo* InfoOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}

float MaxAbs(const Vector3& v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

}  // namespace

// Runs before any shape is tested, so it sees a whole body at once. A body's layerBits and
// collideMask are unions over its solid colliders, which makes this layer test coarse;
// ChildPairAllowed repeats it for each pair of children.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const ObjectInfo* a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const ObjectInfo* b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return false;
  if (a->body && a->body == b->body) return false;  // a body and its own triggers
  // Both directions must agree, so clearing a layer's bit in one mask is enough to stop the pair.
  if (!(a->layerBits & b->collideMask) || !(b->layerBits & a->collideMask)) return false;
  // Triggers need a body on one side; solid contacts need a moving body.
  if (a->trigger || b->trigger) return a->body || b->body;
  // Two static colliders, a static collider and a kinematic body, or two kinematic bodies make no
  // solid pair. With a trigger on either side, the last two cases have already been accepted
  // above.
  return a->dynamic || b->dynamic;
}

// Sets up the layer table and hooks the static callbacks into Bullet. Components join later
// through the Add methods.
WorldImpl::WorldImpl(PhysicsWorld& o) : owner(o) {
  world.setGravity(gravity);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Bullet then refreshes the bounds of active objects only, so moving an inactive one does not by
  // itself update its broadphase box.
  world.setForceUpdateAllAabbs(false);
  // Starts with each layer colliding with every other; the block below clears the exceptions.
  layerMasks.fill(0xFFFFFFFFu);
  const int ignore = LayerMask::NameToLayer("IgnoreCollision");
  const int vehicles = LayerMask::NameToLayer("Default");
  if (ignore >= 0 && vehicles >= 0) {
    // The variable vehicles holds the index of the Default layer. With ignore = 3 and Default = 0,
    // layer 3 loses bits 3 and 0 (mask 0xFFFFFFF6) and layer 0 loses bit 3 (0xFFFFFFF7), which
    // keeps the table symmetric.
    layerMasks[size_t(ignore)] &= ~((1u << ignore) | (1u << vehicles));
    layerMasks[size_t(vehicles)] &= ~(1u << ignore);
  }
  dispatcher.setNearCallback(&WorldImpl::NearCallback);
  // These three callbacks are globals of the Bullet library, not of this world: constructing a
  // world takes them over and destroying one sets them to null. Bullet calls the contact hook only
  // for objects flagged CF_CUSTOM_MATERIAL_CALLBACK, which BuildStandalone and BuildBody set.
  gContactAddedCallback = &WorldImpl::ContactAdded;
  gCompoundChildShapePairCallback = &WorldImpl::ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &WorldImpl::ChildPairAllowed;
}

WorldImpl::~WorldImpl() {
  // Components outlive the world: take their Bullet side apart, keep settings.
  for (Collider* c : colliders) {
    // Standalone objects go first, while the Bullet world that holds raw pointers to them still
    // exists. The built shape stays in the collider's impl_.
    RemoveStandalone(*c);
    ColliderImpl& ci = *c->impl_;
    ci.registered = ci.resolved = false;
    ci.body = nullptr;
  }
  for (Rigidbody* rb : bodies) {
    RigidbodyImpl& bi = *rb->impl_;
    if (bi.body) {
      // The velocity is saved in the component because BuildBody starts from these fields when
      // there is no Bullet body to read.
      rb->velocity_ = FromBt(bi.body->getLinearVelocity());
      rb->angularVelocity_ = FromBt(bi.body->getAngularVelocity());
      if (bi.inWorld) world.removeRigidBody(bi.body.get());
    }
    bi.inWorld = false;
    // The body points at the compound and the compound at the colliders' shapes, so they are
    // released in that order.
    bi.body.reset();
    bi.compound.reset();
    bi.solids.clear();
    bi.triggers.clear();
    bi.wheels.clear();
    bi.registered = false;
  }
  for (WheelCollider* w : wheels) {
    w->state_->registered = w->state_->resolved = false;
    w->state_->body = nullptr;
  }
  gContactAddedCallback = nullptr;
  gCompoundChildShapePairCallback = nullptr;
  gCompoundCompoundChildShapePairCallback = nullptr;
}

// --- Registration -------------------------------------------------------------

void WorldImpl::AddCollider(Collider& c) {
  // Joining only queues work: the collider is marked unresolved and the next Flush finds its body
  // and builds the Bullet side. Adding one that is already registered does nothing.
  assert(!stepping && "colliders may not join the world during a step");
  if (!c.impl_) c.impl_ = std::make_unique<ColliderImpl>();
  ColliderImpl& ci = *c.impl_;
  if (ci.registered) return;
  ci.registered = true;
  ci.resolved = false;
  ci.layer = c.gameObject()->layer();
  colliders.push_back(&c);
  pending = true;
}

// Needs a collider that has been added before, since impl_ is used unchecked. A second removal
// does nothing.
void WorldImpl::RemoveCollider(Collider& c) {
  assert(!stepping && "colliders may not leave the world during a step");
  ColliderImpl& ci = *c.impl_;
  if (!ci.registered) return;
  DetachCollider(c);
  ci.registered = ci.resolved = false;
  std::erase(colliders, &c);
  // The touch lists hold raw collider pointers, so entries naming this one must go before it can
  // be destroyed.
  PurgePairs(&c);
}

// Registers the body as dirty, so that Flush builds it even if it has no colliders. Resolved
// colliders below it are released to be matched again: with body A above object B, adding a body
// to B moves B's colliders from A to B, and both bodies are rebuilt.
void WorldImpl::AddBody(Rigidbody& rb) {
  assert(!stepping && "bodies may not join the world during a step");
  if (!rb.impl_) rb.impl_ = std::make_unique<RigidbodyImpl>();
  RigidbodyImpl& bi = *rb.impl_;
  if (bi.registered) return;
  bi.registered = true;
  bi.dirty = true;
  bodies.push_back(&rb);
  // Colliders and wheels below may now belong to this body instead.
  for (Collider* c : rb.GetComponentsInChildren<Collider>(true))
    if (c->impl_ && c->impl_->registered && c->impl_->resolved) {
      DetachCollider(*c);
      c->impl_->resolved = false;
    }
  for (WheelCollider* w : rb.GetComponentsInChildren<WheelCollider>(true))
    if (w->state_->registered && w->state_->resolved) {
      if (w->state_->body) std::erase(w->state_->body->impl_->wheels, w);
      w->state_->resolved = false;
      w->state_->body = nullptr;
    }
  pending = true;
}

// Destroys the Bullet body but keeps its colliders and wheels registered and unresolved, so the
// next Flush gives them a new owner or none. The velocity is saved first, for a later AddBody to
// resume from.
void WorldImpl::RemoveBody(Rigidbody& rb) {
  assert(!stepping && "bodies may not leave the world during a step");
  RigidbodyImpl& bi = *rb.impl_;
  if (!bi.registered) return;
  if (bi.body) {
    rb.velocity_ = FromBt(bi.body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(bi.body->getAngularVelocity());
    if (bi.inWorld) world.removeRigidBody(bi.body.get());
  }
  bi.inWorld = false;
  bi.body.reset();
  RayOthersChanged();
  bi.compound.reset();
  // A trigger's standalone object carries an ObjectInfo that names this body, so it cannot stay in
  // the world once the body leaves.
  for (Collider* c : bi.triggers) RemoveStandalone(*c);
  for (auto* list : {&bi.solids, &bi.triggers})
    for (Collider* c : *list) {
      c->impl_->body = nullptr;
      c->impl_->resolved = false;  // becomes static, or joins a body further up
    }
  for (WheelCollider* w : bi.wheels) {
    w->state_->body = nullptr;
    w->state_->resolved = false;
    w->state_->grounded = false;
  }
  bi.solids.clear();
  bi.triggers.clear();
  bi.wheels.clear();
  bi.registered = false;
  std::erase(bodies, &rb);
  pending = true;
}

// Only queues the wheel; Flush looks up its body and marks that body dirty.
void WorldImpl::AddWheel(WheelCollider& w) {
  WheelState& ws = *w.state_;
  if (ws.registered) return;
  ws.registered = true;
  ws.resolved = false;
  wheels.push_back(&w);
  pending = true;
}

// Marks the body dirty rather than rebuilding it here. If this was its last wheel,
// ApplyBodySettings lets it sleep again at the rebuild.
void WorldImpl::RemoveWheel(WheelCollider& w) {
  WheelState& ws = *w.state_;
  if (!ws.registered) return;
  if (ws.body) {
    std::erase(ws.body->impl_->wheels, &w);
    ws.body->impl_->dirty = true;  // sleeping rules and sprung mass change
  }
  ws.body = nullptr;
  ws.registered = ws.resolved = ws.grounded = false;
  std::erase(wheels, &w);
  pending = true;
}

// Detaching comes first so that no object in the world uses the old shape when BuildShape replaces
// it. The shape itself is rebuilt at the next Flush.
void WorldImpl::ColliderChanged(Collider& c) {
  if (!c.impl_->registered) return;
  DetachCollider(c);
  c.impl_->resolved = false;
  c.impl_->shapeDirty = true;
  pending = true;
}

// Applies changes to a live body in place where it can. Switching between kinematic and dynamic
// instead takes the body out of the world and leaves a full rebuild to Flush, because mass,
// inertia and collision flags all depend on it.
void WorldImpl::BodySettingsChanged(Rigidbody& rb, bool centerMoved) {
  RigidbodyImpl& bi = *rb.impl_;
  if (!bi.body || bi.dirty) return;  // applied when built
  if (bi.body->isKinematicObject() != rb.isKinematic_) {
    if (bi.inWorld) world.removeRigidBody(bi.body.get());
    bi.inWorld = false;
    bi.dirty = true;
    pending = true;
    return;
  }
  if (centerMoved) MoveCenterOfMass(rb);
  ApplyBodySettings(rb);
}

// Takes a collider off whatever holds it, a standalone object, a body or neither. It leaves
// registered and resolved alone, so callers must reset them or Flush will not pick the collider up
// again.
void WorldImpl::DetachCollider(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  RemoveStandalone(c);
  if (Rigidbody* rb = ci.body) {
    RigidbodyImpl& bi = *rb->impl_;
    // Both lists are searched because isTrigger may have changed since the collider was sorted
    // into one of them.
    std::erase(bi.solids, &c);
    std::erase(bi.triggers, &c);
    // The compound still points at this collider's shape: out of the world
    // until it is rebuilt.
    if (bi.inWorld) world.removeRigidBody(bi.body.get());
    bi.inWorld = false;
    bi.dirty = true;
    pending = true;
  }
  ci.body = nullptr;
}

// Erasing shifts the positions in previous, and previousIndex maps each pair to such a position,
// so the index is rebuilt from scratch.
void WorldImpl::PurgePairs(const Collider* c) {
  auto drop = [c](std::vector<Touch>& list) {
    std::erase_if(list, [c](const Touch& t) { return t.a == c || t.b == c; });
  };
  drop(previous);
  drop(touches);
  previousIndex.clear();
  for (size_t i = 0; i < previous.size(); ++i)
    previousIndex[PairKey(previous[i].a, previous[i].b)] = i;
}

// Walks from the object itself up to the root, and the nearest registered body wins. Unregistered
// bodies are passed over, which is how colliders of a removed body reach one further up.
Rigidbody* WorldImpl::FindBody(Transform* from) const {
  for (Transform* t = from; t; t = t->parent())
    for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
      if (rb->impl_ && rb->impl_->registered) return rb;
  return nullptr;
}

Rigidbody* WorldImpl::FindBody(Collider& c) const { return FindBody(c.transform()); }

// --- Flushing -------------------------------------------------------------------

void WorldImpl::Flush() {
  // Turns queued changes into Bullet objects in three passes: colliders, wheels, then dirty
  // bodies. Bodies come last so that one build covers everything: a new body with four colliders
  // and four wheels is built once, not nine times. During a step it returns at once and pending
  // stays set for a later call.
  if (!pending || stepping) return;
  pending = false;
  for (Collider* c : std::vector<Collider*>(colliders))
    if (!c->impl_->resolved) ResolveCollider(*c);
  for (WheelCollider* w : wheels) {
    WheelState& ws = *w->state_;
    if (ws.resolved) continue;
    ws.resolved = true;
    ws.body = FindBody(w->transform());
    if (ws.body) {
      ws.body->impl_->wheels.push_back(w);
      ws.body->impl_->dirty = true;
    }
  }
  for (Rigidbody* rb : bodies)
    if (rb->impl_->dirty) BuildBody(*rb);
}

// Flushes first so that the caller sees queued changes. The pointer is good only until the next
// rebuild or removal, so fetch it again rather than keep it. It is null for an unregistered body,
// and can be during a step if the body is not built yet.
btRigidBody* WorldImpl::BodyOf(Rigidbody& rb) {
  if (!rb.impl_ || !rb.impl_->registered) return nullptr;
  Flush();
  return rb.impl_->body.get();
}

// A collider without a body is built here at once. One with a body, trigger or solid, only joins
// the body's list, and BuildBody does the rest.
void WorldImpl::ResolveCollider(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  ci.resolved = true;
  ci.layer = c.gameObject()->layer();
  ci.body = FindBody(c);
  if (ci.body) {
    RigidbodyImpl& bi = *ci.body->impl_;
    (c.isTrigger() ? bi.triggers : bi.solids).push_back(&c);
    // The solids list must match the compound's children index for index, so the body stays out of
    // the world until BuildBody has made a new compound.
    if (bi.inWorld) world.removeRigidBody(bi.body.get());
    bi.inWorld = false;
    bi.dirty = true;
  } else {
    BuildStandalone(c);
  }
}

// --- Building -------------------------------------------------------------------

void WorldImpl::BuildShape(Collider& c) {
  // Bakes the object's scale into the shape, as Bullet poses carry none. Sizes take the absolute
  // scale, while centres and mesh vertices keep the sign so that a negative scale mirrors them.
  // Callers must already have removed any Bullet object that uses the old shape.
  ColliderImpl& ci = *c.impl_;
  // The mesh shape points into meshArrays, so the shape is released first.
  ci.shape.reset();
  ci.meshArrays.reset();
  ci.shapeOffset = btTransform::getIdentity();
  const ShapeDesc d = c.Describe();
  const Vector3 scale = c.transform()->lossyScale();
  const Vector3 sc(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  ci.shapeOffset.setOrigin(ToBt(Vector3::Scale(d.center, scale)));
  switch (d.kind) {
    case ShapeDesc::Kind::Box: {
      // Size (2, 1, 4) at scale (1, -3, 1) gives half extents (1, 1.5, 2). The floor of 0.001
      // keeps a zero size or scale from making a flat box.
      const Vector3 half = Vector3::Scale(d.size, sc) * 0.5f;
      const btVector3 h(std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f));
      ci.shape = std::make_unique<btBoxShape>(h);
      // The margin lies inside the box, so it must stay below the half extents. A plate with a
      // half height of 0.02 gets 0.01 instead of 0.04.
      ci.shape->setMargin(std::min({0.04f, h.x() * 0.5f, h.y() * 0.5f, h.z() * 0.5f}));
      break;
    }
    case ShapeDesc::Kind::Sphere:
      // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 at scale (1, 2,
      // 3) becomes 1.5.
      ci.shape = std::make_unique<btSphereShape>(std::max(d.radius * MaxAbs(sc), 0.001f));
      break;
    case ShapeDesc::Kind::Capsule: {
      const int axis = d.direction;
      const float sAxis = sc[axis];
      const float sRadius = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
      const float r = std::max(d.radius * sRadius, 0.001f);
      // Bullet wants the length between the cap centres, not the full height. Height 2 with radius
      // 0.5 leaves 1; a height under two radii leaves 0, which is a sphere.
      const float cylinder = std::max(d.height * sAxis - 2.0f * r, 0.0f);
      if (axis == 0) ci.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 2) ci.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      else ci.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      break;
    }
    case ShapeDesc::Kind::ConvexMesh: {
      auto hull = std::make_unique<btConvexHullShape>();
      if (d.mesh)
        for (const Vector3& v : d.mesh->vertices) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
      // The points were added without updating the bounds, so this does it once for all of them.
      hull->recalcLocalAabb();
      hull->setMargin(0.01f);
      // A hull without points is dropped and becomes the empty shape at the end.
      if (hull->getNumPoints() > 0) ci.shape = std::move(hull);
      break;
    }
    case ShapeDesc::Kind::TriangleMesh: {
      if (!d.mesh || d.mesh->triangles.size() < 3) break;
      const CollisionMesh& m = *d.mesh;
      // Bullet does not copy the vertices and indices but reads them through pointers, so both
      // buffers live in the collider's impl_ and must not change while the shape exists.
      ci.vertexData.clear();
      for (const Vector3& v : m.vertices) {
        const Vector3 s = Vector3::Scale(v, scale);
        ci.vertexData.insert(ci.vertexData.end(), {s.x, s.y, s.z});
      }
      // Drops a trailing incomplete triangle: 8 indices keep 6, which is two triangles.
      ci.indexData.assign(m.triangles.begin(), m.triangles.end() - long(m.triangles.size() % 3));
      bool valid = true;
      // An index out of range would make Bullet read past the vertex buffer, so one bad index
      // rejects the whole mesh.
      for (int i : ci.indexData) valid = valid && i >= 0 && i < int(m.vertices.size());
      if (!valid) {
        Log::Error("Mesh collider on '" + c.gameObject()->name +
                   "' has triangle indices outside its vertices; it is left out");
        break;
      }
      auto arrays = std::make_unique<btTriangleIndexVertexArray>(
          int(ci.indexData.size() / 3), ci.indexData.data(), int(3 * sizeof(int)),
          int(m.vertices.size()), ci.vertexData.data(), int(3 * sizeof(btScalar)));
      ci.shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
      // Moving the unique_ptr leaves the arrays at the same address, so the pointer handed to the
      // shape stays valid.
      ci.meshArrays = std::move(arrays);
      ci.shapeOffset = btTransform::getIdentity();
      break;
    }
    case ShapeDesc::Kind::Heightfield: {
      if (!d.terrain) break;
      const TerrainData& t = *d.terrain;
      const int res = t.heightmapResolution();
      // Bullet keeps a pointer to the heights, so the scaled copy belongs to the collider. The
      // terrain's own size sets its extent; the object's scale is not used.
      ci.heightData.resize(t.heights().size());
      float lo = 1e30f, hi = -1e30f;
      for (size_t i = 0; i < ci.heightData.size(); ++i) {
        ci.heightData[i] = t.heights()[i] * t.size.y;
        lo = std::min(lo, ci.heightData[i]);
        hi = std::max(hi, ci.heightData[i]);
      }
      // Flat terrain would otherwise have a height range of zero.
      if (hi - lo < 0.001f) hi = lo + 0.001f;
      auto field = std::make_unique<btHeightfieldTerrainShape>(res, res, ci.heightData.data(), lo,
                                                               hi, 1, false);
      // A row of res samples spans res - 1 cells: 101 samples over a size of 100 are 1 unit apart.
      // The resolution must be at least 2.
      field->setLocalScaling(btVector3(t.size.x / float(res - 1), 1.0f, t.size.z / float(res - 1)));
      // Bullet centres the grid on its bounding box; ours starts at the corner.
      ci.shapeOffset = btTransform::getIdentity();
      // For a 100 by 100 terrain with heights from 0 to 20, the shape moves by (50, 10, 50).
      ci.shapeOffset.setOrigin(btVector3(t.size.x * 0.5f, 0.5f * (lo + hi), t.size.z * 0.5f));
      ci.shape = std::move(field);
      break;
    }
  }
  // Callers rely on a non-null shape, so missing or rejected geometry ends up as an empty one.
  if (!ci.shape) ci.shape = std::make_unique<btEmptyShape>();
  // ColliderOf and ChildPairAllowed get from a shape back to its collider through this pointer.
  ci.shape->setUserPointer(&c);
  ci.shapeDirty = false;
}

// Does nothing for a collider without an object, so callers need not check. The object leaves the
// world before it is destroyed, since the world keeps only a raw pointer.
void WorldImpl::RemoveStandalone(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  if (ci.object) {
    if (ci.info.rayIndexed) rayIndexDirty = true;
    RayOthersChanged();
  }
  if (ci.object && ci.inWorld) world.removeCollisionObject(ci.object.get());
  ci.inWorld = false;
  ci.object.reset();
}

// Makes a collision object of its own for a static collider or for a body's trigger. Solid
// colliders of a body live in its compound instead.
void WorldImpl::BuildStandalone(Collider& c) {
  ColliderImpl& ci = *c.impl_;
  RemoveStandalone(c);
  if (ci.shapeDirty || !ci.shape) BuildShape(c);
  ci.object = std::make_unique<btCollisionObject>();
  ci.object->setCollisionShape(ci.shape.get());
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  Transform* t = c.transform();
  btTransform pose;
  if (ci.body) {
    // A trigger moving with its body.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    RigidbodyImpl& bi = *ci.body->impl_;
    // A Bullet body's transform sits at its centre of mass. Undoing comOffset gives the object's
    // pose, and bodyLocal leads from there to the trigger.
    pose = bi.body ? bi.body->getWorldTransform() * bi.comOffset.inverse() * ci.bodyLocal
                   : ToBt(t->position(), t->rotation()) * ci.shapeOffset;
    // Only active objects get their bounds refreshed, so a trigger that fell asleep would be left
    // behind in the broadphase.
    ci.object->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    ci.lastPosition = t->position();
    ci.lastRotation = t->rotation();
    ci.poseStamp = Transform::lastStamp();
    pose = ToBt(ci.lastPosition, ci.lastRotation) * ci.shapeOffset;
  }
  ci.object->setCollisionFlags(flags);
  ci.object->setWorldTransform(pose);
  ci.object->setInterpolationWorldTransform(pose);
  const PhysicMaterial* m = c.effectiveMaterial();
  // ContactAdded replaces friction and bounciness at each new contact point, using both materials
  // and their combine modes.
  ci.object->setFriction(m ? m->dynamicFriction : 0.6f);
  ci.object->setRestitution(m ? m->bounciness : 0.0f);
  ci.info = ObjectInfo();
  ci.info.collider = &c;
  ci.info.body = ci.body;
  ci.info.trigger = c.isTrigger();
  // The mask keeps the shift and the table index within 32 layers.
  ci.info.layerBits = 1u << (ci.layer & 31);
  ci.info.collideMask = layerMasks[size_t(ci.layer & 31)];
  ci.builtAsTrigger = c.isTrigger();
  ci.object->setUserPointer(&ci.info);
  // The info must be complete by now, because adding the object can already run PairFilter on it.
  // The group and mask of -1 exclude nothing; the filter decides.
  world.addCollisionObject(ci.object.get(), -1, -1);
  ci.inWorld = true;
  if (Indexable(ci)) rayIndexDirty = true;
  RayOthersChanged();
}

// Merges the layers of all solid colliders: children on layers 0 and 3 give layerBits 9. children
// points at the live solids list, not at a copy.
void WorldImpl::RefreshBodyInfo(Rigidbody& rb) {
  RigidbodyImpl& bi = *rb.impl_;
  bi.info = ObjectInfo();
  bi.info.body = &rb;
  bi.info.children = &bi.solids;
  bi.info.dynamic = !rb.isKinematic_;
  for (Collider* c : bi.solids) {
    bi.info.layerBits |= 1u << (c->impl_->layer & 31);
    bi.info.collideMask |= layerMasks[size_t(c->impl_->layer & 31)];
  }
  if (bi.body) bi.body->setUserPointer(&bi.info);
}

// Rebuilds the body from scratch: carry over the velocity, release the old objects, place the
// child shapes, find the centre of mass, then create the body and its triggers. The old body and
// compound go before BuildShape may replace a shape they use.
void WorldImpl::BuildBody(Rigidbody& rb) {
  RigidbodyImpl& bi = *rb.impl_;
  btVector3 linear = ToBt(rb.velocity_), angular = ToBt(rb.angularVelocity_);
  if (bi.body) {
    linear = bi.body->getLinearVelocity();
    angular = bi.body->getAngularVelocity();
    if (bi.inWorld) world.removeRigidBody(bi.body.get());
  }
  bi.inWorld = false;
  for (Collider* c : bi.triggers) RemoveStandalone(*c);
  bi.body.reset();
  bi.compound.reset();

  Transform* t = rb.transform();
  bi.lastPosition = t->position();
  bi.lastRotation = t->rotation();
  const btTransform objectWorld = ToBt(bi.lastPosition, bi.lastRotation);
  const btTransform toObject = objectWorld.inverse();

  // Child frames relative to the body's object.
  bool warned = false;
  for (auto* list : {&bi.solids, &bi.triggers})
    for (Collider* c : *list) {
      ColliderImpl& ci = *c->impl_;
      if (ci.shapeDirty || !ci.shape) BuildShape(*c);
      // The collider's pose as seen from the body's object, whatever lies between them in the
      // hierarchy. CenterOfMass needs these frames, so this loop runs before it.
      ci.bodyLocal = toObject * ToBt(c->transform()->position(), c->transform()->rotation()) *
                     ci.shapeOffset;
      if (!warned && !rb.isKinematic_ && list == &bi.solids &&
          dynamic_cast<btBvhTriangleMeshShape*>(ci.shape.get())) {
        Log::Warning("Mesh collider on moving body '" + rb.gameObject()->name +
                     "' is not convex; it will not collide with other meshes");
        warned = true;
      }
    }

  const btVector3 com = CenterOfMass(rb, toObject);
  // Bullet turns a body about its origin, so children shift by minus the centre and the body
  // starts at the shifted point. With the centre at (0, 0.5, 0), a child at (0, 2, 0) sits at (0,
  // 1.5, 0) in the compound.
  bi.comOffset = btTransform(btQuaternion::getIdentity(), com);
  const btTransform toCom = bi.comOffset.inverse();

  bi.compound = std::make_unique<btCompoundShape>(true, int(bi.solids.size()));
  for (Collider* c : bi.solids) bi.compound->addChildShape(toCom * c->impl_->bodyLocal, c->impl_->shape.get());

  // Bullet estimates a compound's inertia from its bounding box. A body without solids has no box,
  // so it gets a tenth of its mass about each axis: mass 10 gives 1.
  if (!bi.solids.empty()) bi.compound->calculateLocalInertia(rb.mass_, bi.localInertia);
  else bi.localInertia = btVector3(1, 1, 1) * (0.1f * rb.mass_);

  btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic_ ? 0.0f : rb.mass_, nullptr,
                                                bi.compound.get(),
                                                rb.isKinematic_ ? btVector3(0, 0, 0) : bi.localInertia);
  info.m_startWorldTransform = objectWorld * bi.comOffset;
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  info.m_friction = 0.6f;
  info.m_restitution = 0;
  info.m_linearSleepingThreshold = 0.05f;
  info.m_angularSleepingThreshold = 0.05f;
  bi.body = std::make_unique<btRigidBody>(info);
  bi.body->setCollisionFlags(bi.body->getCollisionFlags() |
                             btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  RefreshBodyInfo(rb);

  // Continuous collision for fast bodies against thin walls.
  if (!bi.solids.empty() && !rb.isKinematic_) {
    btVector3 lo, hi;
    bi.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = (hi - lo) * 0.5f;
    // If the compound's bounds are 2 by 1 by 4, the smallest half extent is 0.5. Sweeping then
    // starts once a step moves the body more than 0.25, with a sphere of radius 0.4.
    const btScalar smallest = std::min({e.x(), e.y(), e.z()});
    bi.body->setCcdMotionThreshold(smallest * 0.5f);
    bi.body->setCcdSweptSphereRadius(smallest * 0.8f);
  }

  // Must precede addRigidBody, which gives the body the world's gravity unless the flag set in
  // here forbids it.
  ApplyBodySettings(rb);
  world.addRigidBody(bi.body.get(), -1, -1);
  bi.inWorld = true;
  if (!rb.isKinematic_) {
    bi.body->setLinearVelocity(linear);
    bi.body->setAngularVelocity(angular);
  }
  // Triggers wait until now because BuildStandalone places them from the new body's transform and
  // comOffset.
  for (Collider* c : bi.triggers) BuildStandalone(*c);
  bi.dirty = false;
  RayOthersChanged();
}

btVector3 WorldImpl::CenterOfMass(Rigidbody& rb, const btTransform& toObject) const {
  // Set by the game, or the volume-weighted centre of the shapes.
  RigidbodyImpl& bi = *rb.impl_;
  // TransformPoint applies the object's scale to the custom centre, and toObject then brings the
  // world point into the unscaled body frame.
  if (rb.customCenterOfMass_) return toObject * ToBt(rb.transform()->TransformPoint(rb.centerOfMass_));
  if (bi.solids.empty()) return btVector3(0, 0, 0);
  btScalar total = 0;
  btVector3 sum(0, 0, 0);
  for (Collider* c : bi.solids) {
    btVector3 lo, hi;
    c->impl_->shape->getAabb(c->impl_->bodyLocal, lo, hi);
    const btVector3 e = hi - lo;
    // Volume is that of the bounding box in the body's frame, not of the true shape. Boxes of
    // volume 3 at x = 0 and 1 at x = 4 balance at x = 1. The floor keeps the total above zero for
    // flat shapes.
    const btScalar volume = std::max(e.x() * e.y() * e.z(), btScalar(1e-6));
    sum += (lo + hi) * 0.5f * volume;
    total += volume;
  }
  return sum / total;
}

// Shifts the centre without moving the object in the world. The caller must have checked that the
// Bullet body exists. Triggers need no update, as their bodyLocal is relative to the object and
// not to the centre.
void WorldImpl::MoveCenterOfMass(Rigidbody& rb) {
  RigidbodyImpl& bi = *rb.impl_;
  btRigidBody* b = bi.body.get();
  const btTransform objectWorld = b->getWorldTransform() * bi.comOffset.inverse();
  const btVector3 com = CenterOfMass(rb, objectWorld.inverse());
  if ((com - bi.comOffset.getOrigin()).length2() < 1e-12f) return;
  // Kept for the velocity correction at the end. Spinning at (0, 0, 2), a centre moved by (1, 0,
  // 0) gains a velocity of (0, 2, 0).
  const btVector3 oldCom = b->getCenterOfMassPosition();
  bi.comOffset.setOrigin(com);
  const btTransform toCom = bi.comOffset.inverse();
  // Child i is solids[i], as BuildBody added them in that order. Passing false puts off the bounds
  // until the single recalculation below.
  for (int i = 0; i < int(bi.solids.size()); ++i)
    bi.compound->updateChildTransform(i, toCom * bi.solids[size_t(i)]->impl_->bodyLocal, false);
  bi.compound->recalculateLocalAabb();
  const btTransform moved = objectWorld * bi.comOffset;
  b->setWorldTransform(moved);
  b->setInterpolationWorldTransform(moved);
  // The new centre moves with the old one's velocity plus the spin's share.
  b->setLinearVelocity(b->getLinearVelocity() +
                       b->getAngularVelocity().cross(moved.getOrigin() - oldCom));
}

// Copies the component's settings onto the Bullet body, both during a build and on a live change.
// It can be repeated, since each flag is set or cleared rather than toggled.
void WorldImpl::ApplyBodySettings(Rigidbody& rb) {
  RigidbodyImpl& bi = *rb.impl_;
  btRigidBody* b = bi.body.get();
  if (!b) return;
  int flags = b->getFlags();
  if (!rb.isKinematic_) {
    if (!bi.solids.empty()) bi.compound->calculateLocalInertia(rb.mass_, bi.localInertia);
    else bi.localInertia = btVector3(1, 1, 1) * (0.1f * rb.mass_);
    // This also recomputes the inverse inertia, so the zeroes for frozen axes have to be written
    // after it.
    b->setMassProps(rb.mass_, bi.localInertia);
    // Frozen rotations: no inverse inertia about those body axes, so nothing
    // the solver does can turn the body about them.
    const RigidbodyConstraints k = rb.constraints_;
    btVector3 inv(1.0f / std::max(bi.localInertia.x(), btScalar(1e-9)),
                  1.0f / std::max(bi.localInertia.y(), btScalar(1e-9)),
                  1.0f / std::max(bi.localInertia.z(), btScalar(1e-9)));
    if (HasFlag(k, RigidbodyConstraints::FreezeRotationX)) inv.setX(0);
    if (HasFlag(k, RigidbodyConstraints::FreezeRotationY)) inv.setY(0);
    if (HasFlag(k, RigidbodyConstraints::FreezeRotationZ)) inv.setZ(0);
    b->setInvInertiaDiagLocal(inv);
    // The solver uses the world-space tensor, which must be derived again from the changed
    // diagonal.
    b->updateInertiaTensor();
    b->setLinearFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                 HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                 HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    b->setAngularFactor(HasFlag(k, RigidbodyConstraints::FreezeRotation) ? 0.0f : 1.0f);
    if (HasFlag(k, RigidbodyConstraints::FreezeRotation)) b->setAngularVelocity(btVector3(0, 0, 0));
    // The implicit gyroscopic term inverts the inertia, which a frozen axis
    // leaves without: a body turning about its two free axes would be flung
    // about (a motorbike, frozen about its roll axis, the moment it steers).
    const bool anyFrozen = (std::uint32_t(k) & std::uint32_t(RigidbodyConstraints::FreezeRotation)) != 0;
    if (anyFrozen) flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    else flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    b->setFlags(flags);
  }
  if (rb.useGravity_ && !rb.isKinematic_) {
    b->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(gravity);
  } else {
    // Without this flag, a later change of the world's gravity would overwrite the zero set here.
    b->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  int cflags = b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (rb.isKinematic_) cflags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b->setCollisionFlags(cflags);
  // Wheeled and kinematic bodies never sleep: wheels push them every step.
  if (rb.isKinematic_ || !bi.wheels.empty()) b->forceActivationState(DISABLE_DEACTIVATION);
  else if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
  // Wakes a sleeping body so that new settings take effect at once. It does not undo
  // DISABLE_DEACTIVATION.
  b->activate(true);
}

// --- Bullet callbacks -------------------------------------------------------------

Collider* WorldImpl::ColliderOf(const btCollisionObjectWrapper* w) {
  // In a compound, the wrapper's shape is the child that was hit, so its pointer names the exact
  // collider. A single triangle of a mesh has no such pointer, and the object's info answers
  // instead.
  if (auto* c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer())) return c;
  const ObjectInfo* info = InfoOf(w->getCollisionObject());
  return info ? info->collider : nullptr;
}

// Bullet calls this when a contact point is added, and the solver uses the values written here. A
// missing collider or material counts as a default PhysicMaterial.
bool WorldImpl::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) {
  static const PhysicMaterial kDefault;
  const Collider* c0 = ColliderOf(w0);
  const Collider* c1 = ColliderOf(w1);
  const PhysicMaterial* m0 = c0 && c0->effectiveMaterial() ? c0->effectiveMaterial() : &kDefault;
  const PhysicMaterial* m1 = c1 && c1->effectiveMaterial() ? c1->effectiveMaterial() : &kDefault;
  cp.m_combinedFriction = PhysicMaterial::Combine(m0->dynamicFriction, m1->dynamicFriction,
                                                  m0->frictionCombine, m1->frictionCombine);
  cp.m_combinedRestitution = PhysicMaterial::Combine(m0->bounciness, m1->bounciness,
                                                     m0->bounceCombine, m1->bounceCombine);
  return true;
}

// Settles what PairFilter's unions let through. A body with children on Default and on another
// layer can pass against an IgnoreCollision object; the Default child is then refused here while
// the other may touch. Shapes without a collider are allowed.
bool WorldImpl::ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  const auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  const auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  if (!c0 || !c1 || !current || !c0->impl_ || !c1->impl_) return true;
  return current->LayersCollide(c0->impl_->layer, c1->impl_->layer);
}

}  // namespace detail
}  // namespace engine
