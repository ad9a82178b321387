/*
 * Builds a jointed humanoid from boxes and ties it to a vehicle. The helpers at the top supply
 * meshes and materials from static caches, filled on first use and kept for the rest of the run.
 * The builder then works from the hips outward, because a part needs its parent to exist first:
 * trunk and head, then the points the hands, feet and eyes aim for, then both arms and legs. Body
 * joints are registered with the animator, while the aim points and the curled grip hands go to
 * the IKRacer component.
 */
#include "content/vehicles/rider_figure.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "content/tracks/mesh_builder.h"
#include "content/vehicles/vehicle_template.h"
#include "engine/core/game_object.h"
#include "engine/core/humanoid_animator.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "src/vehicles/ik_racer.h"

namespace content {
namespace {

using engine::GameObject;
using engine::HumanBodyBones;
using engine::Quaternion;
using engine::Vector3;

// These values index the material list that Looks returns, so the suit must stay first and the
// helmet second there.
enum Slot { kSuit = 0, kHelmet = 1, kSlots = 2 };

// Every figure is made of the same segments, and figures that share their
// colours share their materials: the riders and drivers of a whole field are
// then drawn as copies of a few meshes rather than a few hundred meshes.
std::shared_ptr<engine::Mesh> Kept(const char* name, std::shared_ptr<engine::Mesh> (*make)(const char*)) {
  static std::map<std::string, std::shared_ptr<engine::Mesh>> kept;
  // The name alone is the key: a second shape under a name already used would get the first shape
  // back.
  auto& slot = kept[name];
  if (!slot) slot = make(name);
  return slot;
}

std::vector<std::shared_ptr<engine::Material>> Looks(const engine::Color& suit, const engine::Color& helmet) {
  using Key = std::tuple<float, float, float, float, float, float>;
  static std::map<Key, std::vector<std::shared_ptr<engine::Material>>> kept;
  // Colours match only when all six floats are equal. The vector is copied out but its materials
  // are shared, so altering one recolours every figure in the same colours.
  auto& slot = kept[Key{suit.r, suit.g, suit.b, helmet.r, helmet.g, helmet.b}];
  if (slot.empty())
    slot = {engine::Material::Create("Standard", suit), engine::Material::Create("Standard", helmet)};
  return slot;
}

// A bone's own segment: one box in its frame (made once per name).
std::shared_ptr<engine::Mesh> Segment(const char* name, const Vector3& center, const Vector3& size, int slot = kSuit) {
  static std::map<std::string, std::shared_ptr<engine::Mesh>> kept;
  auto& mesh = kept[name];
  // Centre, size and slot count only on the first call for a name; later calls return the stored
  // box whatever they pass. A resized segment therefore needs its own name.
  if (!mesh) {
    MeshBuilder b(kSlots);
    b.Box(center, size, Quaternion::identity, slot);
    mesh = b.MakeMesh(name);
  }
  return mesh;
}

std::shared_ptr<engine::Mesh> MakeHead(const char* name) {
  MeshBuilder b(kSlots);
  // The origin is the joint at the base of the skull, so the shell spans y from -0.005 to 0.265.
  b.Box({0, 0.13f, 0.0f}, {0.25f, 0.27f, 0.29f}, Quaternion::identity, kHelmet);
  b.Box({0, 0.15f, 0.145f}, {0.21f, 0.09f, 0.03f}, Quaternion::identity, kSuit);  // visor
  b.Box({0, 0.05f, 0.13f}, {0.16f, 0.07f, 0.05f}, Quaternion::identity, kHelmet);  // chin guard
  return b.MakeMesh(name);
}

std::shared_ptr<engine::Mesh> MakeChest(const char* name) {
  MeshBuilder b(kSlots);
  b.Box({0, 0.14f, 0}, {0.38f, 0.28f, 0.23f}, Quaternion::identity, kSuit);
  // The torso's front face lies at z 0.115 and the stripe's at 0.123, so the stripe stands 8 mm
  // proud instead of sharing a plane with the suit.
  b.Box({0, 0.14f, 0.118f}, {0.12f, 0.22f, 0.01f}, Quaternion::identity, kHelmet);  // a stripe in the paint
  return b.MakeMesh(name);
}

std::shared_ptr<engine::Mesh> HeadMesh() { return Kept("RiderHead", MakeHead); }
std::shared_ptr<engine::Mesh> ChestMesh() { return Kept("RiderChest", MakeChest); }

}  // namespace

GameObject* BuildRiderFigure(const RiderFigureSetup& s) {
  GameObject* figure = TemplatePart(s.seatParent, "Rider", s.seat);
  auto* animator = figure->AddComponent<engine::Animator>();
  const std::vector<std::shared_ptr<engine::Material>> looks = Looks(s.suit, s.helmet);

  // Each bone is a part; `mesh` is drawn in its frame.
  auto bone = [&](GameObject* parent, const char* name, HumanBodyBones human, const Vector3& at,
                  const std::shared_ptr<engine::Mesh>& mesh, const Quaternion& pose = Quaternion::identity) {
    GameObject* b = TemplatePart(parent, name, at);
    b->transform()->SetLocalRotation(pose);
    if (mesh) DrawPart(b, mesh, looks);
    // LastBone serves as "no humanoid bone": such a part is built and drawn, but the animator is
    // not told of it.
    if (human != HumanBodyBones::LastBone) animator->SetBoneTransform(human, b->transform());
    return b;
  };
  constexpr HumanBodyBones kNone = HumanBodyBones::LastBone;

  GameObject* hips = bone(figure, "Hips", HumanBodyBones::Hips, {}, Segment("RiderHips", {0, 0.05f, 0}, {0.32f, 0.15f, 0.24f}));
  // Chest, neck, head and arms all hang below the spine, so this one rotation leans them together
  // while the hips and legs stay put. With a lean of 40 degrees the neck turns back 34, leaving
  // the head 6 degrees forward.
  GameObject* spine = bone(hips, "Spine", HumanBodyBones::Spine, {0, 0.1f, 0},
                           Segment("RiderWaist", {0, 0.1f, 0}, {0.29f, 0.22f, 0.19f}), Quaternion::Euler(s.lean, 0, 0));
  GameObject* chest = bone(spine, "Chest", HumanBodyBones::Chest, {0, 0.2f, 0}, ChestMesh());
  // The neck takes most of the lean back out, so the rider looks ahead.
  GameObject* neck = bone(chest, "Neck", HumanBodyBones::Neck, {0, 0.29f, 0},
                          Segment("RiderNeck", {0, 0.04f, 0}, {0.09f, 0.08f, 0.09f}), Quaternion::Euler(-s.lean * 0.85f, 0, 0));
  bone(neck, "Head", HumanBodyBones::Head, {0, 0.07f, 0.0f}, HeadMesh());

  // Limb boxes hang down -y from their joint and must agree with the joint offsets in the loop
  // below. The upper arm reaches y -0.29 and the elbow sits at -0.28, so the boxes overlap
  // slightly and show no gap.
  const auto upperArm = Segment("RiderUpperArm", {0, -0.14f, 0}, {0.1f, 0.3f, 0.1f});
  const auto lowerArm = Segment("RiderForearm", {0, -0.13f, 0}, {0.085f, 0.27f, 0.085f});
  const auto hand = Segment("RiderHand", {0, -0.045f, 0}, {0.085f, 0.09f, 0.04f});
  const auto fingers = Segment("RiderFingers", {0, -0.025f, 0}, {0.08f, 0.05f, 0.03f});
  const auto tips = Segment("RiderFingerTips", {0, -0.02f, 0}, {0.075f, 0.04f, 0.025f});
  const auto thumb = Segment("RiderThumb", {0, -0.025f, 0}, {0.025f, 0.05f, 0.025f});
  const auto thigh = Segment("RiderThigh", {0, -0.21f, 0}, {0.15f, 0.44f, 0.15f});
  const auto shin = Segment("RiderShin", {0, -0.2f, 0}, {0.12f, 0.42f, 0.12f});
  const auto boot = Segment("RiderBoot", {0, -0.03f, 0.06f}, {0.11f, 0.09f, 0.25f}, kHelmet);

  auto* racer = figure->AddComponent<game::IKRacer>();
  racer->seatPosition = s.seat;
  // The hand targets hang below the grip parent, so they follow the bars or wheel as it turns; the
  // foot and look targets follow the seat's parent instead.
  racer->leftHandTarget = TemplatePart(s.gripParent, "LeftHandGrip", s.leftGrip);
  racer->rightHandTarget = TemplatePart(s.gripParent, "RightHandGrip", s.rightGrip);
  racer->leftHandTarget->transform()->SetLocalRotation(s.gripRotation);
  racer->rightHandTarget->transform()->SetLocalRotation(s.gripRotation);
  racer->leftFootTarget = TemplatePart(s.seatParent, "LeftFootRest", s.leftFoot);
  racer->rightFootTarget = TemplatePart(s.seatParent, "RightFootRest", s.rightFoot);
  racer->driverLookTarget = TemplatePart(s.seatParent, "RiderLook", s.look);

  // The grip pose: the hands' bones below the wrist, curled round a bar,
  // on hands that are never drawn.
  GameObject* gripHands = TemplatePart(figure, "GripPose");
  // Offsets here repeat those of the drawn fingers, tips and thumb, and only the rotations differ;
  // change both places together. The curl adds up down the chain: 75 degrees at the fingers and 70
  // more at the tips put the tips 145 degrees from the hand. `side` mirrors the thumb.
  auto gripHand = [&](const char* name, float side) {
    GameObject* h = TemplatePart(gripHands, name);
    GameObject* f = TemplatePart(h, "Fingers", {0, -0.09f, 0});
    f->transform()->SetLocalRotation(Quaternion::Euler(75, 0, 0));
    TemplatePart(f, "FingerTips", {0, -0.05f, 0})->transform()->SetLocalRotation(Quaternion::Euler(70, 0, 0));
    TemplatePart(h, "Thumb", {side * 0.045f, -0.03f, 0.0f})->transform()->SetLocalRotation(Quaternion::Euler(50, 0, side * 25));
    return h;
  };
  racer->leftHandRef = gripHand("LeftGripHand", -1.0f);
  racer->rightHandRef = gripHand("RightGripHand", 1.0f);

  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    using B = HumanBodyBones;
    // Both sides get the same pose, unmirrored; only the joint's x offset changes sign. From
    // shoulder to wrist the arm measures 0.28 + 0.26 = 0.54 m, which limits how far away a grip
    // can be placed.
    GameObject* u = bone(chest, left ? "LeftUpperArm" : "RightUpperArm", left ? B::LeftUpperArm : B::RightUpperArm,
                         {side * 0.23f, 0.24f, 0}, upperArm, s.upperArmPose);
    GameObject* l = bone(u, left ? "LeftForearm" : "RightForearm", left ? B::LeftLowerArm : B::RightLowerArm,
                         {0, -0.28f, 0}, lowerArm, s.forearmPose);
    GameObject* h = bone(l, left ? "LeftHand" : "RightHand", left ? B::LeftHand : B::RightHand, {0, -0.26f, 0}, hand);
    // Below the hand, in the same order as on the grip-pose hands.
    GameObject* f = bone(h, "Fingers", kNone, {0, -0.09f, 0}, fingers);
    bone(f, "FingerTips", kNone, {0, -0.05f, 0}, tips);
    bone(h, "Thumb", kNone, {side * 0.045f, -0.03f, 0.0f}, thumb);

    // Thigh and shin give 0.43 + 0.42 = 0.85 m from hip joint to ankle, the furthest a foot rest
    // can be and still be reached.
    GameObject* t = bone(hips, left ? "LeftThigh" : "RightThigh", left ? B::LeftUpperLeg : B::RightUpperLeg,
                         {side * 0.1f, -0.01f, 0}, thigh, s.thighPose);
    GameObject* sh = bone(t, left ? "LeftShin" : "RightShin", left ? B::LeftLowerLeg : B::RightLowerLeg, {0, -0.43f, 0}, shin, s.shinPose);
    bone(sh, left ? "LeftFoot" : "RightFoot", left ? B::LeftFoot : B::RightFoot, {0, -0.42f, 0}, boot);
    // A positive kneeBend.x means outward on both sides: 0.4 becomes -0.4 for the left leg and 0.4
    // for the right.
    animator->SetIKHintDirection(left ? engine::AvatarIKGoal::LeftFoot : engine::AvatarIKGoal::RightFoot,
                                 {side * s.kneeBend.x, s.kneeBend.y, s.kneeBend.z});
  }
  return figure;
}

}  // namespace content
