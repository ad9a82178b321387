/*
 * Checks the two-bone limb solver on its own and then the animator that drives it once per frame.
 * The solver test builds limbs of known bone lengths under a moved and turned figure and compares
 * joint positions with the geometry. The animator tests map bones by hand, and a receiver
 * component supplies hand and look goals from its IK callback while a frame runs. Goals and
 * weights set on that receiver therefore take effect in the next RunFrames call, and the resulting
 * bone transforms are read afterwards.
 */
#include "engine/core/humanoid_animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Names the failing target in assertion messages.
std::string Text(const Vector3& v) {
  return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
}

// Bone lengths in metres. Their sum, 0.55, is the furthest a limb can reach, and the targets are
// chosen around that figure.
constexpr float kUpper = 0.3f, kLower = 0.25f;

class AnimatorTest : public testsupport::EngineTest {
 protected:
  // A limb hanging from `at`, turned a little so it starts in no special pose:
  // upper 0.3 m, lower 0.25 m.
  struct Limb {
    Transform* upper;
    Transform* lower;
    Transform* end;
  };
  // Builds a chain of three objects, each the child of the one before, with the bones pointing
  // down their parent's -Y axis. All three share the given name, so tests must use the returned
  // transforms to tell them apart.
  Limb MakeLimb(GameObject* parent, const char* name, const Vector3& at) {
    auto bone = [&](Transform* under, const Vector3& offset) {
      GameObject* o = GameObject::Create(name);
      // Parented first, so that the offset set next is measured in the parent's space.
      o->transform()->SetParent(under, false);
      o->transform()->SetLocalPosition(offset);
      return o->transform();
    };
    Transform* upper = bone(parent->transform(), at);
    upper->SetLocalRotation(Quaternion::Euler(10, 20, 5));
    Transform* lower = bone(upper, {0, -kUpper, 0});
    Transform* end = bone(lower, {0, -kLower, 0});
    return {upper, lower, end};
  }
  static float Length(const Transform* a, const Transform* b) { return (b->position() - a->position()).magnitude(); }
};

TEST_F(AnimatorTest, TwoBoneSolveReachesWhatIsInReachAndStretchesTowardWhatIsNot) {
  GameObject* figure = GameObject::Create("Figure");
  // A figure away from the origin and turned on two axes makes a mix-up of local and world space
  // show as a wrong position.
  figure->transform()->SetPosition({2, 1, -3});
  figure->transform()->SetRotation(Quaternion::Euler(0, 40, 15));
  struct Case {
    Vector3 target;  // from the limb's root
    Vector3 hint;    // from the limb's root
  };
  const std::vector<Case> cases = {
      {{0.2f, -0.3f, 0.1f}, {0, 0, 1}},       // an easy bend
      {{0, -0.54f, 0}, {1, 0, 0}},            // nearly straight
      {{0.1f, 0.02f, 0.05f}, {0, -1, 0}},     // folded tight, up by the shoulder
      {{0, 0.3f, 0.3f}, {0, 0, 0}},           // above, hint on the root itself
      {{1.2f, -0.4f, 0.6f}, {0, 1, 0}},       // far out of reach
      {{0, 0, -0.56f}, {0, 0, -0.56f}},       // just out of reach, hint on the line
  };
  for (const Case& c : cases) {
    Limb limb = MakeLimb(figure, "Limb", {0.4f, 0.2f, 0.1f});
    const Vector3 root = limb.upper->position();
    const Vector3 target = root + c.target;
    // Only the far limit matters here. The bones cannot fold closer than 0.3 - 0.25 = 0.05 to the
    // root, and the nearest target is about 0.11 away. At the far end 0.54 is within 0.55 and 0.56
    // is not.
    const bool reachable = c.target.magnitude() <= kUpper + kLower;
    const bool reached = SolveTwoBoneIK(*limb.upper, *limb.lower, *limb.end, target, root + c.hint);
    EXPECT_EQ(reached, reachable) << Text(c.target);
    // The bones keep their lengths and the root stays put.
    EXPECT_NEAR(Length(limb.upper, limb.lower), kUpper, 1e-4f);
    EXPECT_NEAR(Length(limb.lower, limb.end), kLower, 1e-4f);
    EXPECT_NEAR((limb.upper->position() - root).magnitude(), 0.0f, 1e-5f);
    if (reachable) {
      EXPECT_NEAR((limb.end->position() - target).magnitude(), 0.0f, 2e-3f) << Text(c.target);
    } else {
      // Full stretch, pointing at the target.
      const Vector3 reach = limb.end->position() - root;
      EXPECT_NEAR(reach.magnitude(), kUpper + kLower, 1e-3f) << Text(c.target);
      // Both vectors have unit length, so a dot product of 1 means the same direction.
      EXPECT_NEAR(Vector3::Dot(reach.normalized(), c.target.normalized()), 1.0f, 1e-4f) << Text(c.target);
    }
    // A hint off the line puts the joint on its side.
    const Vector3 offLine = c.hint - c.target.normalized() * Vector3::Dot(c.hint, c.target.normalized());
    // Skips hints that pick no side, such as the one on the root, and targets out of reach, where
    // the straight limb has no bend to place.
    if (reachable && offLine.magnitude() > 0.05f) {
      EXPECT_GT(Vector3::Dot(limb.lower->position() - root, offLine), 0.0f) << Text(c.target);
    }
    limb.upper->gameObject()->transform()->SetParent(nullptr);
  }
}

// Stands in for game code that sets IK goals. The callback reads the public fields each time, so a
// test changes the goals between frames by writing to them.
class Goals : public Behaviour, public AnimatorIKReceiver {
 public:
  void OnAnimatorIK(int) override {
    // Counted before the null check, so a pass is recorded even when no animator has been
    // assigned.
    ++passes;
    if (!animator) return;
    animator->SetIKPosition(AvatarIKGoal::RightHand, handGoal);
    animator->SetIKRotation(AvatarIKGoal::RightHand, handRotation);
    // One weight drives position, rotation and look together, so 0 switches all three off and 1
    // asks for them in full.
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, weight);
    animator->SetLookAtPosition(lookAt);
    animator->SetLookAtWeight(weight);
  }
  Animator* animator = nullptr;
  Vector3 handGoal, lookAt;
  Quaternion handRotation = Quaternion::identity;
  float weight = 1.0f;
  int passes = 0;
};

TEST_F(AnimatorTest, EachPassStartsFromTheBuiltPoseThenMeetsTheGoalsItIsGiven) {
  GameObject* figure = GameObject::Create("Figure");
  auto* animator = figure->AddComponent<Animator>();
  auto* goals = figure->AddComponent<Goals>();
  goals->animator = animator;
  Limb arm = MakeLimb(figure, "Arm", {0.2f, 1.4f, 0});
  GameObject* head = GameObject::Create("Head");
  head->transform()->SetParent(figure->transform(), false);
  head->transform()->SetLocalPosition({0, 1.6f, 0});
  animator->SetBoneTransform(HumanBodyBones::RightUpperArm, arm.upper);
  animator->SetBoneTransform(HumanBodyBones::RightLowerArm, arm.lower);
  animator->SetBoneTransform(HumanBodyBones::RightHand, arm.end);
  animator->SetBoneTransform(HumanBodyBones::Head, head->transform());
  // Taken before the first frame, while no IK has touched the arm, to compare with later.
  const Quaternion builtUpper = arm.upper->localRotation();

  // About 0.45 from the shoulder at (0.2, 1.4, 0), so within the arm's 0.55 reach.
  goals->handGoal = {0.4f, 1.2f, 0.35f};
  goals->handRotation = Quaternion::Euler(-60, 0, 0);
  goals->lookAt = {3, 1.6f, 3};  // 45 degrees to the right
  RunFrames(1);
  EXPECT_EQ(goals->passes, 1);
  EXPECT_NEAR((arm.end->position() - goals->handGoal).magnitude(), 0.0f, 2e-3f);
  EXPECT_NEAR(Quaternion::Angle(arm.end->rotation(), goals->handRotation), 0.0f, 0.1f);
  // The head is at (0, 1.6, 0) and the target at (3, 1.6, 3), so the direction is (1, 0, 1) once
  // normalised.
  EXPECT_NEAR(Vector3::Dot(head->transform()->forward(), Vector3(1, 0, 1).normalized()), 1.0f, 1e-4f);

  // Weight 0: the built pose comes back whole.
  goals->weight = 0.0f;
  RunFrames(1);
  EXPECT_EQ(goals->passes, 2);
  // The previous frame bent this arm at full weight. Getting the built rotation back shows that a
  // pass does not build on the result of the last one.
  EXPECT_NEAR(Quaternion::Angle(arm.upper->localRotation(), builtUpper), 0.0f, 0.01f);
  EXPECT_NEAR(Quaternion::Angle(head->transform()->localRotation(), Quaternion::identity), 0.0f, 0.01f);

  // A look target behind the head turns it no further than its limit.
  goals->weight = 1.0f;
  goals->lookAt = {0, 1.6f, -3};
  RunFrames(1);
  // The target lies 180 degrees from the head's built direction, so the turn must stop at
  // maxLookAngle, within half a degree.
  EXPECT_NEAR(Quaternion::Angle(head->transform()->localRotation(), Quaternion::identity), animator->maxLookAngle, 0.5f);
}

TEST_F(AnimatorTest, HalfWeightTakesTheHandHalfwayFromTheBuiltPose) {
  GameObject* figure = GameObject::Create("Figure");
  auto* animator = figure->AddComponent<Animator>();
  auto* goals = figure->AddComponent<Goals>();
  goals->animator = animator;
  Limb arm = MakeLimb(figure, "Arm", {0.2f, 1.4f, 0});
  animator->SetBoneTransform(HumanBodyBones::RightUpperArm, arm.upper);
  animator->SetBoneTransform(HumanBodyBones::RightLowerArm, arm.lower);
  animator->SetBoneTransform(HumanBodyBones::RightHand, arm.end);
  const Vector3 built = arm.end->position();
  goals->handGoal = built + Vector3(0.1f, 0.2f, 0.1f);
  goals->weight = 0.5f;
  RunFrames(1);
  // Weight 0.5 blends from the built position to the goal: half of the offset (0.1, 0.2, 0.1) is
  // (0.05, 0.1, 0.05).
  EXPECT_NEAR((arm.end->position() - (built + Vector3(0.05f, 0.1f, 0.05f))).magnitude(), 0.0f, 2e-3f);
}

}  // namespace
}  // namespace engine
