// The rider of a motorbike or the driver of a car: a humanoid of rigid
// segments (a box per bone, about three hundred triangles in two materials)
// with an animator and an IKRacer that hold it to the vehicle.
#pragma once

#include "engine/core/color.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace engine {
class GameObject;
}

namespace content {

struct RiderFigureSetup {
  // The figure stands with its hips at `seat` below `seatParent` (the part
  // that leans or rolls with the vehicle).
  engine::GameObject* seatParent = nullptr;
  engine::Vector3 seat;
  // How far the back leans forward from upright, degrees.
  float lean = 0.0f;
  // The grips, below `gripParent` (the bars or the steering wheel): the
  // wrists' points, and how the hands are turned there.
  engine::GameObject* gripParent = nullptr;
  engine::Vector3 leftGrip, rightGrip;
  engine::Quaternion gripRotation = engine::Quaternion::identity;
  // Pegs or pedals, below `seatParent`: where the ankles go.
  engine::Vector3 leftFoot, rightFoot;
  // Where the head looks with the steering centred, below `seatParent`.
  engine::Vector3 look;
  // Which way the knees bend, in the figure's frame (forward, and out on a bike).
  engine::Vector3 kneeBend{0.0f, 0.3f, 1.0f};
  engine::Color suit;
  engine::Color helmet;
  // The limbs' built pose, each relative to its parent (upright and hanging
  // by default): the pose shown wherever the figure's IK does not run, and
  // the one each IK pass starts from.
  engine::Quaternion thighPose = engine::Quaternion::identity, shinPose = engine::Quaternion::identity;
  engine::Quaternion upperArmPose = engine::Quaternion::identity, forearmPose = engine::Quaternion::identity;
};

// Builds the figure, its grip, foot and look points and the grip-pose hands,
// and returns the figure.
engine::GameObject* BuildRiderFigure(const RiderFigureSetup& setup);

}  // namespace content
