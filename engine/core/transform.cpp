// Transform: pose maths through the parent chain and hierarchy edits.
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

// Copies the local pose only. Parent, children and step poses are not taken over, so the copy
// isn't listed among the original parent's children.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

namespace {
// Local point -> parent space, and back.
Vector3 ToParent(const Transform& t, const Vector3& p) {
  // Scale first, then rotation, then translation. With position (1, 0, 0), scale 2 and no
  // rotation, (3, 0, 0) becomes (7, 0, 0).
  return t.localPosition() + t.localRotation() * Vector3::Scale(t.localScale(), p);
}
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
  // An axis scaled to 0 has no inverse; it yields 0 instead of infinity or NaN, which would spread
  // through every pose computed from it.
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
Vector3 FromParent(const Transform& t, const Vector3& p) {
  // Undoes ToParent in the opposite order: translation, rotation, scale.
  return SafeDivide(Quaternion::Inverse(t.localRotation()) * (p - t.localPosition()),
                    t.localScale());
}
}  // namespace

Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
  localRotation_ = Quaternion::Euler(degrees);
  Touch();
}

Vector3 Transform::position() const {
  // The local position is a point in the parent's space, so the parent's chain converts it; this
  // transform's own rotation and scale play no part.
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // Solves parent rotation * local = q for the local rotation. The inverse must stand on the left,
  // as quaternion products don't commute.
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
  Touch();
}

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::lossyScale() const {
  // Multiplies the scales axis by axis and ignores rotations. Under a rotated child of an unevenly
  // scaled parent this is only an approximation; localToWorldMatrix holds the exact result.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::forward() const { return rotation() * Vector3::forward; }
Vector3 Transform::right() const { return rotation() * Vector3::right; }
Vector3 Transform::up() const { return rotation() * Vector3::up; }

void Transform::SetForward(const Vector3& direction) {
  SetRotation(Quaternion::LookRotation(direction, Vector3::up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf is also true for the transform itself, so this refuses self-parenting too. A cycle
  // would make every walk up the parent chain endless.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("'" + name() + "' can't become a child of its own child '" + newParent->name() + "'");
    return;
  }
  GameObject* object = gameObject();
  bool wasActive = object->activeInHierarchy();
  // The world pose has to be read before parent_ changes, since these getters go through the
  // parent chain.
  Vector3 worldPosition = position();
  Quaternion worldRotation = rotation();
  Vector3 worldScale = lossyScale();

  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  Touch();

  if (worldPositionStays) {
    // The setters now convert through the new parent: an object at world (5, 0, 0) put under an
    // unrotated, unscaled parent at (3, 0, 0) gets local (2, 0, 0). Without worldPositionStays the
    // local values are kept and the world pose changes instead.
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  // Must come before the state is read again below. The runtime is told only if the move really
  // changed whether the object is active.
  object->RefreshActiveInHierarchy();
  ++GameObject::treeVersion_;
  bool nowActive = object->activeInHierarchy();
  if (wasActive != nowActive)
    if (Runtime* rt = Runtime::Current()) rt->OnActivationChanged(object, nowActive);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= int(children_.size())) return nullptr;
  return children_[size_t(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  size_t start = 0;
  // Takes one name per pass. For "arm/hand" start goes 0, 4, 9, and 9 lies beyond the length of 8,
  // which ends the loop. Empty parts are skipped, so "arm//hand" finds the same child.
  while (t && start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    const Transform* next = nullptr;
    // The first child with the name wins and there is no going back: if two children are called
    // "arm", the second is never searched for "hand".
    for (Transform* c : t->children_)
      if (c->name() == part) {
        next = c;
        break;
      }
    t = next;
  }
  // A path without any name in it never leaves this transform and counts as not found.
  return const_cast<Transform*>(t == this ? nullptr : t);
}

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at the transform itself, so it counts as its own child. SetParent relies on that.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    // Among the scene's roots.
    auto roots = gameObject()->scene() ? gameObject()->scene()->GetRootGameObjects()
                                       : std::vector<GameObject*>{};
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == gameObject()) return int(i);
    // Also the answer for an object that belongs to no scene.
    return 0;
  }
  auto& siblings = parent_->children_;
  return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  // Roots have no sibling list here, so their order can't be changed this way.
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // The index counts places after the removal. In [A, B, C], moving A to 2 leaves [B, C] and gives
  // [B, C, A]; larger values end up last too, negative ones first.
  index = std::clamp(index, 0, int(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  // One more than the last valid index; SetSiblingIndex clamps it.
  if (parent_) SetSiblingIndex(int(parent_->children_.size()));
}

void Transform::DetachChildren() {
  // Works on a copy, because SetParent removes each child from children_ during the loop.
  auto children = children_;
  for (Transform* c : children) c->SetParent(nullptr, true);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 p = ToParent(*this, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  // Goes from the root down, the reverse of TransformPoint: the parent's space is reached first,
  // then this transform's own step is undone.
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  return FromParent(*this, p);
}

// Rotation only, so the length is kept. TransformVector applies scale as well, and neither adds
// the position.
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return Quaternion::Inverse(rotation()) * world;
}

Vector3 Transform::TransformVector(const Vector3& local) const {
  Vector3 v = localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
  Vector3 v = parent_ ? parent_->InverseTransformVector(world) : world;
  return SafeDivide(Quaternion::Inverse(localRotation_) * v, localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

// --- Drawing between physics steps -------------------------------------------

void Transform::SetPreviousStepPose(const Vector3& worldPosition, const Quaternion& worldRotation) {
  if (!stepPoses_) stepPoses_ = std::make_unique<StepPoses>();
  stepPoses_->previousPosition = worldPosition;
  stepPoses_->previousRotation = worldRotation;
  // Reads the pose as it is now, so the object must already have its pose from the step when this
  // is called.
  stepPoses_->currentPosition = position();
  stepPoses_->currentRotation = rotation();
  // Remembers the state these poses belong to; DrawShift compares against it to notice later
  // changes.
  stepPoses_->stamp = stampCount_;
}

void Transform::ClearStepPoses() { stepPoses_.reset(); }

bool Transform::DrawShift(Quaternion& shiftRotation, Vector3& shiftTranslation) const {
  // Finds the nearest transform, from this one upwards, that has step poses. Children without
  // their own thus follow a moving parent smoothly.
  const Transform* keeper = this;
  while (keeper && !keeper->stepPoses_) keeper = keeper->parent_;
  // If the keeper has changed since its poses were stored, they no longer describe it, and it is
  // drawn at its real pose without blending.
  if (!keeper || keeper->ChangedSince(keeper->stepPoses_->stamp)) return false;
  const StepPoses& s = *keeper->stepPoses_;
  const float f = Time::fixedStepFraction();
  const Vector3 p = Vector3::Lerp(s.previousPosition, s.currentPosition, f);
  const Quaternion q = Quaternion::Slerp(s.previousRotation, s.currentRotation, f);
  // The drawn pose of the keeper is (p, q); what hangs below it moves with it.
  shiftRotation = q * Quaternion::Inverse(s.currentRotation);
  // Chosen so that the keeper's current position lands exactly on p. If it went from x = 0 to x =
  // 1 without turning and f is 0.5, the shift is -0.5, and a child at x = 3 is drawn at 2.5.
  shiftTranslation = p - shiftRotation * s.currentPosition;
  return true;
}

Vector3 Transform::drawnPosition() const {
  Quaternion q;
  Vector3 t;
  return DrawShift(q, t) ? q * position() + t : position();
}

Quaternion Transform::drawnRotation() const {
  Quaternion q;
  Vector3 t;
  return DrawShift(q, t) ? q * rotation() : rotation();
}

Matrix4x4 Transform::drawnLocalToWorldMatrix() const {
  Quaternion q;
  Vector3 t;
  if (!DrawShift(q, t)) return localToWorldMatrix();
  // The shift is a world-space motion, so it is multiplied on the left, after the object's own
  // matrix has been applied.
  return Matrix4x4::TRS(t, q, Vector3::one) * localToWorldMatrix();
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  // In Self space the delta follows the object's own axes but isn't scaled, so its length is in
  // world units.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    localRotation_ = localRotation_ * q, Touch();
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  if (relativeTo == Space::Self)
    localRotation_ = localRotation_ * Quaternion::AngleAxis(degrees, axis), Touch();
  else
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // The offset from the pivot is turned and the same rotation is then applied to the object, so it
  // keeps the same side towards the point as it circles.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 direction = target - position();
  // A squared length, so this means closer than about 1e-6 units. There is no usable direction
  // then, and the rotation stays as it is.
  if (direction.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

}  // namespace engine
