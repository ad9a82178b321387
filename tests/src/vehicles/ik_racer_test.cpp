#include "src/vehicles/ik_racer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/humanoid_animator.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "tests/src/vehicles/motorbike_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::HumanBodyBones;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// A rider on the fixture's bike: a small skeleton (hips, head, two arms with
// two fingers on each hand, two legs) with an animator and the IKRacer, grip
// points on the bars, pegs on the chassis and a look point ahead.
class IKRacerTest : public MotorbikeTest {
 protected:
  IKRacerTest() {
    MakeBike();
    figure = Part(chassis, "Rider", {0, 0.6f, 0.1f});
    animator = figure->AddComponent<engine::Animator>();
    auto bone = [&](GameObject* parent, HumanBodyBones name, Vector3 at) {
      GameObject* b = Part(parent, "Bone", at);
      if (name != HumanBodyBones::LastBone) animator->SetBoneTransform(name, b->transform());
      return b;
    };
    GameObject* hips = bone(figure, HumanBodyBones::Hips, {});
    GameObject* chest = bone(hips, HumanBodyBones::Chest, {0, 0.4f, 0});
    bone(chest, HumanBodyBones::Head, {0, 0.3f, 0});
    for (int side : {-1, 1}) {
      const bool left = side < 0;
      GameObject* upper = bone(chest, left ? HumanBodyBones::LeftUpperArm : HumanBodyBones::RightUpperArm,
                               {side * 0.2f, 0.2f, 0});
      GameObject* lower = bone(upper, left ? HumanBodyBones::LeftLowerArm : HumanBodyBones::RightLowerArm, {0, -0.28f, 0});
      GameObject* hand = bone(lower, left ? HumanBodyBones::LeftHand : HumanBodyBones::RightHand, {0, -0.26f, 0});
      GameObject* finger = bone(hand, HumanBodyBones::LastBone, {0, -0.08f, 0});
      bone(finger, HumanBodyBones::LastBone, {0, -0.03f, 0});
      bone(hand, HumanBodyBones::LastBone, {side * 0.03f, -0.04f, 0});  // thumb
      GameObject* thigh = bone(hips, left ? HumanBodyBones::LeftUpperLeg : HumanBodyBones::RightUpperLeg,
                               {side * 0.1f, 0, 0});
      GameObject* shin = bone(thigh, left ? HumanBodyBones::LeftLowerLeg : HumanBodyBones::RightLowerLeg, {0, -0.42f, 0});
      bone(shin, left ? HumanBodyBones::LeftFoot : HumanBodyBones::RightFoot, {0, -0.42f, 0});
    }
    // Woken once its fields are in, as a copy of a vehicle template is.
    figure->SetActive(false);
    racer = figure->AddComponent<IKRacer>();
    racer->seatPosition = {0, 0.6f, 0.1f};
    racer->leftHandTarget = Part(bars, "LeftGrip", {-0.3f, 0.1f, -0.08f});
    racer->rightHandTarget = Part(bars, "RightGrip", {0.3f, 0.1f, -0.08f});
    racer->leftFootTarget = Part(chassis, "LeftPeg", {-0.2f, 0.4f, -0.3f});
    racer->rightFootTarget = Part(chassis, "RightPeg", {0.2f, 0.4f, -0.3f});
    racer->driverLookTarget = Part(chassis, "Look", {0.25f, 1.5f, 3.0f});
    figure->SetActive(true);
  }

  // A hand in the grip pose: the same bones below it as the figure's hands,
  // every finger bone bent by `degrees`.
  GameObject* GripHand(float degrees) {
    GameObject* hand = Part(chassis, "GripHand");
    GameObject* finger = Part(hand, "Finger");
    Part(finger, "Tip");
    Part(hand, "Thumb");
    for (Transform* t : BonesInHierarchyOrder(hand->transform())) t->SetLocalRotation(Quaternion::Euler(degrees, 0, 0));
    return hand;
  }

  Transform* Bone(HumanBodyBones bone) const { return animator->GetBoneTransform(bone); }

  GameObject* figure = nullptr;
  engine::Animator* animator = nullptr;
  IKRacer* racer = nullptr;
};

TEST_F(IKRacerTest, FullRightSteerDrawsTheLookPointOneUnitRightOfItsStartAtThreeTimesTheFrameTime) {
  Steps(1);
  EXPECT_FLOAT_EQ(racer->initialDriverLookX, 0.25f);
  EXPECT_NEAR(racer->driverLookTarget->transform()->localPosition().x, 0.25f, 1e-6f);  // no steer yet
  c->steerInput = 1.0f;
  float gap = 1.0f;
  for (int frame = 1; frame <= 40; ++frame) {
    Steps(1);
    gap *= 1.0f - 3.0f * 0.02f;
    const Vector3 at = racer->driverLookTarget->transform()->localPosition();
    ASSERT_NEAR(at.x, 1.25f - gap, 1e-4f) << "frame " << frame;
    ASSERT_FLOAT_EQ(at.y, 1.5f);
    ASSERT_FLOAT_EQ(at.z, 3.0f);
  }
  EXPECT_FLOAT_EQ(racer->steer, 1.0f);
  // Steering back left, the point heads for one unit left of its start.
  c->steerInput = -1.0f;
  for (int frame = 0; frame < 300; ++frame) Steps(1);
  EXPECT_NEAR(racer->driverLookTarget->transform()->localPosition().x, -0.75f, 1e-3f);
  // The head follows: it looks at the point.
  const Vector3 toLook = racer->driverLookTarget->transform()->position() - Bone(HumanBodyBones::Head)->position();
  EXPECT_NEAR(Vector3::Dot(Bone(HumanBodyBones::Head)->forward(), toLook.normalized()), 1.0f, 1e-3f);
}

TEST_F(IKRacerTest, HandsArePinnedOnlyWhenBothGripsAreSetAndFeetOnlyWhenBothPegsAre) {
  struct Case {
    const char* name;
    bool leftGrip, rightGrip, leftPeg, rightPeg;
  };
  const std::vector<Case> cases = {
      {"everything", true, true, true, true},
      {"left grip only", true, false, true, true},
      {"right grip only", false, true, false, true},
      {"no grips, left peg only", false, false, true, false},
  };
  auto near = [](Transform* bone, const engine::Ref<GameObject>& target) {
    return (bone->position() - target->transform()->position()).magnitude() < 2e-3f;
  };
  const auto grips = std::pair{racer->leftHandTarget, racer->rightHandTarget};
  const auto pegs = std::pair{racer->leftFootTarget, racer->rightFootTarget};
  for (const Case& k : cases) {
    racer->leftHandTarget = grips.first;
    racer->rightHandTarget = grips.second;
    racer->leftFootTarget = pegs.first;
    racer->rightFootTarget = pegs.second;
    // A fresh figure: weights once given stay with the animator.
    for (auto goal : {engine::AvatarIKGoal::LeftHand, engine::AvatarIKGoal::RightHand, engine::AvatarIKGoal::LeftFoot,
                      engine::AvatarIKGoal::RightFoot})
      animator->SetIKPositionWeight(goal, 0.0f), animator->SetIKRotationWeight(goal, 0.0f);
    if (!k.leftGrip) racer->leftHandTarget = nullptr;
    if (!k.rightGrip) racer->rightHandTarget = nullptr;
    if (!k.leftPeg) racer->leftFootTarget = nullptr;
    if (!k.rightPeg) racer->rightFootTarget = nullptr;
    Steps(1);
    const bool hands = k.leftGrip && k.rightGrip, feet = k.leftPeg && k.rightPeg;
    EXPECT_EQ(near(Bone(HumanBodyBones::LeftHand), grips.first), hands) << k.name;
    EXPECT_EQ(near(Bone(HumanBodyBones::RightHand), grips.second), hands) << k.name;
    EXPECT_EQ(near(Bone(HumanBodyBones::LeftFoot), pegs.first), feet) << k.name;
    EXPECT_EQ(near(Bone(HumanBodyBones::RightFoot), pegs.second), feet) << k.name;
    if (hands) {
      EXPECT_NEAR(Quaternion::Angle(Bone(HumanBodyBones::RightHand)->rotation(), grips.second->transform()->rotation()),
                  0.0f, 0.1f);
    }
  }
}

TEST_F(IKRacerTest, TheFigureSitsOnItsSeatAndLetsGoOfEverythingWhenIKIsOff) {
  Steps(2);
  figure->transform()->SetLocalPosition({3, 3, 3});
  Steps(1);
  EXPECT_EQ(figure->transform()->localPosition(), racer->seatPosition);
  ASSERT_LT((Bone(HumanBodyBones::LeftHand)->position() - racer->leftHandTarget->transform()->position()).magnitude(),
            2e-3f);

  racer->enableIK = false;
  Steps(1);
  // Every bone back in its built pose, the head looking straight ahead.
  for (HumanBodyBones b : {HumanBodyBones::LeftUpperArm, HumanBodyBones::RightUpperArm, HumanBodyBones::LeftUpperLeg,
                           HumanBodyBones::RightLowerLeg, HumanBodyBones::Head})
    EXPECT_NEAR(Quaternion::Angle(Bone(b)->localRotation(), Quaternion::identity), 0.0f, 0.01f) << int(b);
}

TEST_F(IKRacerTest, FingersTakeTheGripPoseOnlyWithBothReferenceHands) {
  auto fingerAngles = [&](HumanBodyBones hand) {
    std::vector<float> angles;
    for (Transform* t : BonesInHierarchyOrder(Bone(hand))) angles.push_back(Quaternion::Angle(t->localRotation(), Quaternion::identity));
    return angles;
  };
  // One reference alone: the fingers keep their own pose.
  racer->leftHandRef = GripHand(60.0f);
  Steps(2);
  const std::vector<float> own = fingerAngles(HumanBodyBones::LeftHand);
  for (std::size_t i = 1; i < own.size(); ++i) EXPECT_NEAR(own[i], 0.0f, 0.01f) << i;

  racer->rightHandRef = GripHand(45.0f);
  Steps(1);
  const std::vector<float> left = fingerAngles(HumanBodyBones::LeftHand), right = fingerAngles(HumanBodyBones::RightHand);
  ASSERT_EQ(left.size(), 4u);
  ASSERT_EQ(right.size(), 4u);
  // The hand itself is left to the IK (it holds the grip's rotation), every
  // bone below it copies the reference.
  for (std::size_t i = 1; i < left.size(); ++i) {
    EXPECT_NEAR(left[i], 60.0f, 0.05f) << i;
    EXPECT_NEAR(right[i], 45.0f, 0.05f) << i;
  }
  EXPECT_NEAR(Quaternion::Angle(Bone(HumanBodyBones::LeftHand)->rotation(), racer->leftHandTarget->transform()->rotation()),
              0.0f, 0.1f);

  // A reference with fewer bones than the hand: the bones it has are copied,
  // the others keep their pose, and nothing reads past its end.
  racer->rightHandRef = Part(chassis, "Stub");
  Part(racer->rightHandRef.get(), "OneFinger")->transform()->SetLocalRotation(Quaternion::Euler(20, 0, 0));
  Steps(1);
  const std::vector<float> stub = fingerAngles(HumanBodyBones::RightHand);
  EXPECT_NEAR(stub[1], 20.0f, 0.05f);
  EXPECT_NEAR(stub[2], 45.0f, 0.05f);
}

}  // namespace
}  // namespace game
