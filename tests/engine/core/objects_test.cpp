// Object trees: destruction, empty references, copying with remapped
// references, lookups and the transform hierarchy.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// Kept at file scope because the engine itself creates and destroys Part objects, for instance
// when copying, so a test has no chance to hand each one a counter.
int awakeCount = 0;
// Holds one entry per Part destroyed, in the order the OnDestroy calls arrive. Objects without a
// Part leave no trace here.
std::vector<std::string> destroyed;

// Probe component whose fields cover the cases a copy has to handle: plain values, a reference to
// an object, one to a component, and a list of references to its own type. Its two callbacks
// report to the globals above.
class Part : public Behaviour {
 public:
  int value = 0;
  std::string label;
  Ref<GameObject> target;                 // into the tree or outside it
  Ref<Transform> mount;
  std::vector<Ref<Part>> others;

 protected:
  void Awake() override { ++awakeCount; }
  void OnDestroy() override { destroyed.push_back(name()); }
};

class ObjectsTest : public testsupport::EngineTest {
 protected:
  // GoogleTest builds a new fixture for each test, so resetting the globals here keeps counts and
  // names from leaking between tests.
  ObjectsTest() {
    awakeCount = 0;
    destroyed.clear();
  }
  // Passes false to SetParent, whereas the reparenting test relies on the default that keeps the
  // world pose. Callers place the child afterwards if its position matters.
  static GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* c = GameObject::Create(name);
    c->transform()->SetParent(parent->transform(), false);
    return c;
  }
};

TEST_F(ObjectsTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesReferences) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = Child(root, "Child");
  auto* part = child->AddComponent<Part>();
  // Only the Ref wrappers may be inspected after the frame ends. The raw pointers can't tell that
  // their object is gone.
  Ref<GameObject> rootRef = root;
  Ref<Part> partRef = part;

  engine::Destroy(root);
  EXPECT_TRUE(rootRef) << "still there until the frame ends";
  EXPECT_EQ(GameObject::Find("Child"), child);
  RunFrames(1);
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(partRef);
  EXPECT_EQ(partRef.get(), nullptr);
  EXPECT_EQ(GameObject::Find("Child"), nullptr);
  // Root was the object destroyed, yet its child's Part is told too, and exactly once. Root has no
  // Part and so adds no name.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Child"}));
}

TEST_F(ObjectsTest, DelayedDestroyWaitsForScaledTime) {
  Ref<GameObject> ref = GameObject::Create("Later");
  engine::Destroy(ref.get(), 0.1f);
  // The frame step must leave four frames short of the delay and let the fifth reach it. With a
  // step of 0.02 s, for example, that is 0.08 s and then 0.1 s.
  RunFrames(4);
  EXPECT_TRUE(ref);
  RunFrames(1);
  EXPECT_FALSE(ref);
}

TEST_F(ObjectsTest, DestroyingAComponentLeavesTheObject) {
  GameObject* o = GameObject::Create("O");
  auto* part = o->AddComponent<Part>();
  engine::Destroy(part);
  RunFrames(1);
  // Asks the object rather than using part, which may no longer be dereferenced once the frame has
  // run.
  EXPECT_EQ(o->GetComponent<Part>(), nullptr);
  EXPECT_NE(o->transform(), nullptr);
  // The capture has to exist before the refused call, or the message would be missed.
  engine::LogCapture capture;
  engine::Destroy(o->transform());
  EXPECT_TRUE(capture.Contains("A Transform can't be destroyed"));
}

TEST_F(ObjectsTest, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = GameObject::Create("Car");
  root->tag = "Player";
  root->SetLayer("IgnoreCollision");
  root->transform()->SetPosition({1, 2, 3});
  GameObject* wheel = Child(root, "Wheel");
  wheel->transform()->SetLocalPosition({0.5f, 0, 1});
  GameObject* hidden = Child(root, "Hidden");
  hidden->SetActive(false);

  auto* rootPart = root->AddComponent<Part>();
  auto* wheelPart = wheel->AddComponent<Part>();
  rootPart->value = 7;
  rootPart->label = "body";
  rootPart->target = wheel;
  rootPart->mount = wheel->transform();
  // Lists the Part itself as well as the wheel's, so remapping must also work for a component that
  // refers to itself.
  rootPart->others = {wheelPart, rootPart};
  wheelPart->target = outside;

  // Drops whatever the setup counted, so the 2 expected below comes from copying alone: one Part
  // on the car and one on the wheel.
  awakeCount = 0;
  GameObject* copy = engine::Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Car(Clone)");
  EXPECT_EQ(copy->tag, "Player");
  EXPECT_EQ(copy->layer(), root->layer());
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
  ASSERT_EQ(copy->transform()->childCount(), 2);
  Transform* wheelCopy = copy->transform()->Find("Wheel");
  ASSERT_NE(wheelCopy, nullptr);
  // Only the top object of a copy gets the "(Clone)" suffix.
  EXPECT_EQ(wheelCopy->gameObject()->name, "Wheel");
  // World position is the root's (1, 2, 3) plus the local offset (0.5, 0, 1). Plain addition is
  // enough because the root is neither rotated nor scaled.
  EXPECT_EQ(wheelCopy->position(), Vector3(1.5f, 2, 4));
  // Transform::Find also reaches children that are switched off, unlike GameObject::Find without
  // its second argument.
  EXPECT_FALSE(copy->transform()->Find("Hidden")->gameObject()->activeSelf());

  auto* partCopy = copy->GetComponent<Part>();
  auto* wheelPartCopy = wheelCopy->GetComponent<Part>();
  ASSERT_NE(partCopy, rootPart);
  EXPECT_EQ(partCopy->value, 7);
  EXPECT_EQ(partCopy->label, "body");
  EXPECT_EQ(partCopy->target.get(), wheelCopy->gameObject()) << "inner reference remapped";
  EXPECT_EQ(partCopy->mount.get(), wheelCopy);
  ASSERT_EQ(partCopy->others.size(), 2u);
  EXPECT_EQ(partCopy->others[0].get(), wheelPartCopy);
  EXPECT_EQ(partCopy->others[1].get(), partCopy);
  EXPECT_EQ(wheelPartCopy->target.get(), outside) << "outer reference kept";
  EXPECT_EQ(rootPart->target.get(), wheel) << "the original is untouched";
  EXPECT_EQ(awakeCount, 2) << "copies in a live scene wake at once";
  EXPECT_NE(copy->GetInstanceID(), root->GetInstanceID());

  // The copy of a component is the matching component of the copied tree.
  Part* third = engine::Instantiate(wheelPart);
  EXPECT_EQ(third->gameObject()->name, "Wheel(Clone)");
  EXPECT_EQ(third->gameObject()->transform()->parent(), nullptr);
  // The new object has no parent, yet it stands at (1.5, 2, 4), the wheel's world position, and
  // not at its local (0.5, 0, 1).
  EXPECT_EQ(third->gameObject()->transform()->position(), wheel->transform()->position());
}

TEST_F(ObjectsTest, TemplatesAreBuiltOnceStaySilentAndCopyIntoTheScene) {
  int builds = 0;
  engine::Resources::RegisterTemplate("PlayerVehicles/TestCar", [&] {
    ++builds;
    GameObject* car = GameObject::Create("TestCar");
    car->AddComponent<Part>()->value = 3;
    return car;
  });
  GameObject* tpl = engine::Resources::Load("PlayerVehicles/TestCar");
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(engine::Resources::Load("PlayerVehicles/TestCar"), tpl);
  // Two loads but one call of the builder: the second Load returned the stored tree.
  EXPECT_EQ(builds, 1);
  // The builder did add a Part, so a zero here means that Awake was held back for it.
  EXPECT_EQ(awakeCount, 0) << "templates never wake";
  EXPECT_EQ(GameObject::Find("TestCar"), nullptr) << "templates are not in the scene";
  EXPECT_EQ(engine::Resources::Load<Part>("PlayerVehicles/TestCar")->value, 3);

  GameObject* car = engine::Instantiate(tpl, Vector3(0, 1, 0), engine::Quaternion::identity);
  // This single call belongs to the copy, which is an ordinary scene object and can be found by
  // name below.
  EXPECT_EQ(awakeCount, 1);
  EXPECT_EQ(GameObject::Find("TestCar(Clone)"), car);
  EXPECT_EQ(engine::Resources::Load("PlayerVehicles/Missing"), nullptr);
  EXPECT_FALSE(engine::Resources::LoadText("RacerNames-missing").has_value());
  engine::Resources::RegisterText("TestNames", "Ann\nBo\n");
  EXPECT_EQ(engine::Resources::LoadText("TestNames")->text, "Ann\nBo\n");
}

TEST_F(ObjectsTest, LookupsFollowHierarchyOrderAndSkipInactiveObjects) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = Child(root, "A");
  GameObject* a1 = Child(a, "A1");
  GameObject* b = Child(root, "B");
  b->tag = "Finish";
  auto* pa1 = a1->AddComponent<Part>();
  auto* pb = b->AddComponent<Part>();
  pa1->value = 1;
  pb->value = 2;

  auto all = root->GetComponentsInChildren<Part>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], pa1) << "depth first: A's subtree before B";
  EXPECT_EQ(all[1], pb);
  // The search upwards starts at the object itself, so A1 finds its own Part.
  EXPECT_EQ(a1->GetComponentInParent<Part>(), pa1);
  EXPECT_EQ(a1->transform()->Find("x"), nullptr);
  EXPECT_EQ(root->transform()->Find("A/A1"), a1->transform());
  // A path need not start at a top-level object: A is a child of Root. The parent named in the
  // path must match, though, so "B/A1" finds nothing even though A1 exists.
  EXPECT_EQ(GameObject::Find("A/A1"), a1);
  EXPECT_EQ(GameObject::Find("B/A1"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Finish"), b);
  EXPECT_EQ(engine::FindObjectsOfType<Part>().size(), 2u);

  // A1's own switch stays on. It is skipped because its parent is off, and passing true brings it
  // back in its usual place before B.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Part>(), pb);
  EXPECT_EQ(root->GetComponentInChildren<Part>(true), pa1);
  EXPECT_EQ(GameObject::Find("A1"), nullptr);
  EXPECT_EQ(GameObject::Find("A/A1", true), a1);
  EXPECT_EQ(engine::FindObjectOfType<Part>(), pb);
  EXPECT_EQ(engine::FindObjectsOfType<Part>(true).size(), 2u);
}

TEST_F(ObjectsTest, ActiveInHierarchyFollowsParentsThroughEveryChange) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = Child(root, "A");
  GameObject* a1 = Child(a, "A1");
  GameObject* loose = GameObject::Create("Loose");
  auto active = [&] {
    return std::vector<bool>{root->activeInHierarchy(), a->activeInHierarchy(), a1->activeInHierarchy(),
                             loose->activeInHierarchy()};
  };
  using V = std::vector<bool>;
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(active(), (V{true, true, true, true}));
  root->SetActive(false);
  EXPECT_EQ(active(), (V{false, false, false, true}));
  // A is switched off while Root is already off, so nothing visible changes yet. Switching Root on
  // again must then stop at A.
  a->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(active(), (V{true, false, false, true})) << "A's own switch still holds A1";
  a1->transform()->SetParent(loose->transform(), false);
  EXPECT_EQ(active(), (V{true, false, true, true})) << "moved out from under A";
  loose->transform()->SetParent(a->transform(), false);
  EXPECT_EQ(active(), (V{true, false, false, false})) << "moved under A with its child";
  // The tree is now Root, A, Loose, A1 in a single chain, so this one switch turns on three
  // objects.
  a->SetActive(true);
  EXPECT_EQ(active(), (V{true, true, true, true}));

  // A copy of a tree with a switched-off middle keeps the state below it.
  a->SetActive(false);
  GameObject* copy = engine::Instantiate(root);
  GameObject* copyA = copy->transform()->Find("A")->gameObject();
  GameObject* copyLoose = copy->transform()->Find("A/Loose")->gameObject();
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_FALSE(copyA->activeInHierarchy());
  EXPECT_FALSE(copyLoose->activeInHierarchy());
  // Loose's own switch was copied as on, so switching on its parent is enough to activate it.
  copyA->SetActive(true);
  EXPECT_TRUE(copyLoose->activeInHierarchy());
  EXPECT_FALSE(loose->activeInHierarchy()) << "the original is untouched";
}

TEST_F(ObjectsTest, ComponentLookupsSeeComponentsAddedAndRemovedSinceTheLastOne) {
  GameObject* o = GameObject::Create("O");
  // This early miss is deliberate: it gives a lookup cache the chance to remember "none" before
  // the Part is added.
  EXPECT_EQ(o->GetComponent<Part>(), nullptr);
  auto* p = o->AddComponent<Part>();
  EXPECT_EQ(o->GetComponent<Part>(), p) << "a miss is not remembered past an addition";
  EXPECT_EQ(o->GetComponent<Behaviour>(), p);
  engine::Destroy(p);
  RunFrames(1);
  EXPECT_EQ(o->GetComponent<Part>(), nullptr);
  EXPECT_EQ(o->GetComponent<Behaviour>(), nullptr);
  GameObject* copySource = GameObject::Create("Source");
  auto* q = copySource->AddComponent<Part>();
  // Looks up the source before copying, so that a remembered result carried over into the copy
  // would show up as q.
  EXPECT_EQ(copySource->GetComponent<Part>(), q);
  GameObject* copy = engine::Instantiate(copySource);
  ASSERT_NE(copy->GetComponent<Part>(), nullptr);
  EXPECT_NE(copy->GetComponent<Part>(), q) << "a copy finds its own component";

  // Every change to a tree is counted, so searches below an object can be kept.
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child");
  // The order matters, as each step builds on the earlier ones: "add" supplies the Part that
  // "remove" destroys, "reparent" gives "copy" a child to duplicate, and "destroy" comes last
  // because it ends child. The last two run a frame because destruction is deferred.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"add", [&] { child->AddComponent<Part>(); }},
      {"reparent", [&] { child->transform()->SetParent(parent->transform(), false); }},
      {"copy", [&] { engine::Instantiate(parent); }},
      {"remove", [&] { engine::Destroy(child->GetComponent<Part>()); RunFrames(1); }},
      {"destroy", [&] { engine::Destroy(child); RunFrames(1); }},
  };
  for (const auto& [what, change] : changes) {
    const std::uint64_t before = GameObject::treeVersion();
    change();
    // Only a difference is required, so one change may raise the count by more than one.
    EXPECT_NE(GameObject::treeVersion(), before) << what;
  }
  const std::uint64_t settled = GameObject::treeVersion();
  parent->transform()->SetPosition({1, 2, 3});
  parent->SetActive(false);
  parent->GetComponent<Part>();
  RunFrames(2);
  EXPECT_EQ(GameObject::treeVersion(), settled) << "moving, switching off and looking up change nothing";
}

TEST_F(ObjectsTest, TransformKeepsWorldPoseWhenReparentedAndRefusesCycles) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetPosition({10, 0, 4});

  child->transform()->SetParent(parent->transform());
  EXPECT_TRUE((child->transform()->position() - Vector3(10, 0, 4)).magnitude() < 1e-4f);
  // The child is 4 units along world +Z from the parent. After the 90 degree turn that is the
  // parent's local -X, and the scale of 2 halves it: (-2, 0, 0).
  EXPECT_TRUE((child->transform()->localPosition() - Vector3(-2, 0, 0)).magnitude() < 1e-4f);
  // Scale comes first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0),
  // then (12, 0, 0). The inverse below takes the same point back.
  EXPECT_TRUE((parent->transform()->TransformPoint({0, 0, 1}) - Vector3(12, 0, 0)).magnitude() <
              1e-4f)
      << "+Z of a parent turned 90 degrees about Y points along +X";
  EXPECT_TRUE((parent->transform()->InverseTransformPoint({12, 0, 0}) - Vector3(0, 0, 1))
                  .magnitude() < 1e-4f);

  engine::LogCapture capture;
  parent->transform()->SetParent(child->transform());
  // The refused call leaves the hierarchy as it was, with the parent still at the top.
  EXPECT_EQ(parent->transform()->parent(), nullptr);
  EXPECT_TRUE(capture.Contains("can't become a child of its own child"));
}

TEST_F(ObjectsTest, KeptObjectsSurviveSceneLoadsAndTheRestIsDestroyed) {
  engine::SceneManager::Register("ObjectsTestScene", [](engine::Scene&) {
    GameObject::Create("FromBuilder")->AddComponent<Part>();
  });
  GameObject* keep = GameObject::Create("Keep");
  keep->AddComponent<Part>();
  // Has no Part and isn't marked itself. It must survive only because its parent is kept.
  Child(keep, "KeepChild");
  GameObject::Create("Drop")->AddComponent<Part>();
  engine::DontDestroyOnLoad(keep);
  engine::SceneManager::LoadScene("ObjectsTestScene");
  EXPECT_NE(GameObject::Find("Drop"), nullptr) << "loads happen at the end of the frame";
  RunFrames(1);
  EXPECT_EQ(GameObject::Find("Drop"), nullptr);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_NE(GameObject::Find("KeepChild"), nullptr);
  EXPECT_NE(GameObject::Find("FromBuilder"), nullptr);
  // Keep and FromBuilder carry Parts as well, so a single entry shows that neither was destroyed
  // during the load.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Drop"}));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "ObjectsTestScene");
}

}  // namespace
