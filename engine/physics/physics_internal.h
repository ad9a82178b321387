// The Bullet side of engine/physics: conversions, the records hung on Bullet
// objects, and the world's internals. Included by this folder's sources only;
// nothing outside engine/physics sees a Bullet type.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector.h"
#include "engine/physics/collision.h"
#include "engine/physics/static_ray_index.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
class Transform;
class WheelCollider;

namespace detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
  return btTransform(ToBt(q.normalized()), ToBt(p));
}
// Bit-exact comparison: a pose that game code did not touch reads back exactly.
inline bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool Same(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// What every Bullet collision object's user pointer points at.
struct ObjectInfo {
  Rigidbody* body = nullptr;                        // the body it moves with, if any
  Collider* collider = nullptr;                     // a standalone collider's own object
  const std::vector<Collider*>* children = nullptr; // a body's compound: child i -> collider
  std::uint32_t layerBits = 0;                      // layers of the colliders in the object
  std::uint32_t collideMask = 0;                    // layers those collide with
  bool trigger = false;
  bool dynamic = false;                             // a non-kinematic body
  bool rayIndexed = false;                          // rays meet it through the static index
  int raySource = -1;                               // its number there

  Collider* ColliderAt(int childIndex) const {
    if (collider) return collider;
    if (children && childIndex >= 0 && childIndex < int(children->size()))
      return (*children)[size_t(childIndex)];
    return nullptr;
  }
};

struct ColliderImpl {
  // The shape and whatever it references.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btStridingMeshInterface> meshArrays;
  std::vector<btScalar> vertexData;
  std::vector<int> indexData;
  std::vector<float> heightData;
  btTransform shapeOffset = btTransform::getIdentity();  // collider frame -> shape frame
  bool shapeDirty = true;

  // Resolution against bodies.
  bool registered = false;     // enabled in a live scene, known to the world
  bool resolved = false;       // attachment decided since it registered
  Rigidbody* body = nullptr;   // attached body
  btTransform bodyLocal = btTransform::getIdentity();  // shape frame in the body object's frame

  // Own collision object: static geometry and every trigger.
  std::unique_ptr<btCollisionObject> object;
  ObjectInfo info;
  bool inWorld = false;
  bool builtAsTrigger = false;

  int layer = 0;               // layer physics uses, refreshed each step
  Vector3 lastPosition;        // pose the static object was placed at
  Quaternion lastRotation;
  std::uint64_t poseStamp = 0; // the transforms' stamp when that pose was read
};

struct RigidbodyImpl {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  ObjectInfo info;
  std::vector<Collider*> solids;       // compound child i
  std::vector<Collider*> triggers;     // followers with their own objects
  std::vector<WheelCollider*> wheels;
  btTransform comOffset = btTransform::getIdentity();  // object frame -> centre-of-mass frame
  btVector3 localInertia{1, 1, 1};     // unscaled by constraints

  bool registered = false;
  bool inWorld = false;
  bool dirty = true;                   // compound and body to be rebuilt
  Vector3 lastPosition;                // pose last written to / taken from the Transform
  Quaternion lastRotation;

  Vector3 pendingAngularAcceleration;  // rad/s², applied at the next step
  bool hasMovePosition = false, hasMoveRotation = false;
  // Placed by game code for this step: drawn from where it was put, without
  // a blend across the jump.
  bool placedThisStep = false;
  Vector3 movePosition;
  Quaternion moveRotation;
  btVector3 preStepVelocity{0, 0, 0};  // for contacts' relative velocity
};

struct WheelState {
  bool registered = false;
  bool resolved = false;
  Rigidbody* body = nullptr;
  float angularVelocity = 0.0f;   // rad/s
  float spinAngle = 0.0f;         // degrees, for the model
  bool grounded = false;
  float compression = 0.0f;       // m of travel used
  WheelHit hit;
};

struct PairKey {
  const Collider* a;
  const Collider* b;
  PairKey(const Collider* x, const Collider* y) : a(x < y ? x : y), b(x < y ? y : x) {}
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
  }
};

// A touching pair in one step, as found (a, b).
struct Touch {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  std::vector<ContactPoint> points;   // seen from a
  Vector3 impulseOnA;
  Vector3 relativeVelocity;           // a minus b
};

// Bullet's world, except that the bounds of static objects are not refreshed
// every step: the engine refreshes them itself when it moves one (a track has
// hundreds of them, and they almost never move).
class StaticAwareWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (o->isStaticObject() && !o->isKinematicObject() && !btRigidBody::upcast(o)) continue;
      if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
    }
  }
};

// Filters broadphase pairs by body membership, kind and layer.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct WorldImpl {
  explicit WorldImpl(PhysicsWorld& owner);
  ~WorldImpl();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StaticAwareWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;
  std::array<std::uint32_t, 32> layerMasks{};
  btVector3 gravity{0.0f, -9.81f, 0.0f};
  int steps = 0;
  bool stepping = false;

  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> colliders;
  std::vector<WheelCollider*> wheels;
  bool pending = false;               // something registered or changed since the last flush

  std::vector<Touch> touches;         // this step's pairs
  std::vector<Touch> previous;        // the last step's pairs
  std::unordered_map<PairKey, size_t, PairKeyHash> previousIndex;
  std::unordered_map<PairKey, size_t, PairKeyHash> currentIndex;

  // Registration (components call these from OnEnable/OnDisable).
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AddWheel(WheelCollider& w);
  void RemoveWheel(WheelCollider& w);
  void ColliderChanged(Collider& c);
  void BodySettingsChanged(Rigidbody& rb, bool centerMoved);

  // Brings Bullet up to date with registrations and changes.
  void Flush();
  // The Bullet body of a registered body, built if needed (null if not registered).
  btRigidBody* BodyOf(Rigidbody& rb);

  void Step(float dt);
  void SetGravity(const btVector3& g);

  // Ray casts meet static triangle meshes and terrain through `rayIndex`,
  // and test every other solid object on its own (or through the broadphase
  // when there are many). Rebuilt when objects join, leave or move.
  StaticRayIndex rayIndex;
  struct RaySource {
    const btCollisionObject* object;
    const ObjectInfo* info;
  };
  std::vector<RaySource> raySources;           // the index's sources
  std::vector<btCollisionObject*> rayOthers;   // solid objects outside it
  bool rayIndexDirty = true;            // static geometry joined, left or moved
  bool rayOthersDirty = true;           // anything else joined or left
  bool useShortcuts = true;             // the ray index and the box-trigger test
  void RayCacheChanged() { rayIndexDirty = rayOthersDirty = true; }
  void RayOthersChanged() { rayOthersDirty = true; }
  // Static, solid, on no body, and a triangle mesh or terrain.
  static bool Indexable(const ColliderImpl& ci);
  void RebuildRayCache();

  // Queries.
  bool Raycast(const btVector3& from, const btVector3& to, std::uint32_t mask,
               const btCollisionObject* ignore, RaycastHit* closest,
               std::vector<RaycastHit>* all);

  // Layer matrix helpers.
  bool LayersCollide(int a, int b) const { return (layerMasks[size_t(a & 31)] >> (b & 31)) & 1u; }

  static WorldImpl* current;

 private:
  void ResolveCollider(Collider& c);
  void DetachCollider(Collider& c);
  void BuildShape(Collider& c);
  void BuildBody(Rigidbody& rb);
  void BuildStandalone(Collider& c);
  void RemoveStandalone(Collider& c);
  void ApplyBodySettings(Rigidbody& rb);
  btVector3 CenterOfMass(Rigidbody& rb, const btTransform& toObject) const;
  void MoveCenterOfMass(Rigidbody& rb);
  void RefreshBodyInfo(Rigidbody& rb);
  void PurgePairs(const Collider* c);
  Rigidbody* FindBody(Collider& c) const;
  Rigidbody* FindBody(Transform* from) const;

  void SyncLayers();
  void SyncPoses(float dt);
  void UpdateWheels(float dt);
  void PostStep(float dt);
  void Constrain(Rigidbody& rb, btRigidBody& b);
  void CollectTouches();
  void DeliverEvents();

  // Box triggers against boxes and bodies made of boxes are settled by a
  // separating-axis test of our own, found pairs kept in `boxTriggerTouches`
  // (first collider on the pair's first object); a body far enough above a
  // static mesh or terrain is let off Bullet's test; every other pair goes to
  // Bullet. Bullet's general box test costs many times more, a race has its
  // cars inside long box triggers most of the time, and every car's bounds
  // always overlap the bounds of the track's few large meshes.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  bool BoxTrigger(const btCollisionObject* o0, const btCollisionObject* o1);
  // A body and a static mesh or terrain from the index, none of whose
  // triangles comes near the body's bounds: nothing to test this step.
  bool StaticPairApart(const btCollisionObject* o0, const btCollisionObject* o1) const;
  std::vector<std::pair<Collider*, Collider*>> boxTriggerTouches;

  static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int);
  static bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);
  static Collider* ColliderOf(const btCollisionObjectWrapper* w);
};

}  // namespace detail
}  // namespace engine
