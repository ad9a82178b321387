// Trigger and contact callbacks: once per crossing, on both sides (the
// collider's object and its body's object), with contact points and the
// impact's relative velocity.
#include <random>
#include <string>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/physics/collision.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/physics_fixture.h"

namespace {

using engine::Collider;
using engine::Collision;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

// Writes every callback it hears as "<event>:<other object>".
class Listener : public engine::Behaviour {
 public:
  // Kept in the order the callbacks arrive, so tests can check the sequence as well as the counts.
  std::vector<std::string> heard;
  // Copies from Enter and Exit only. Stay is logged by name but not stored, so after one contact
  // front() is the impact and back() is the exit.
  std::vector<Collision> collisions;
  // When set, the collider that enters is switched off from inside the callback itself.
  bool disableOtherOnEnter = false;

  // Matches the whole line, so "TriggerEnter:Racer" does not count "TriggerEnter:RacerBody".
  int Count(const std::string& line) const {
    return int(std::count(heard.begin(), heard.end(), line));
  }

 protected:
  void OnTriggerEnter(Collider& c) override {
    // Logged before the collider is switched off, so the enter itself is counted in any case.
    heard.push_back("TriggerEnter:" + c.gameObject()->name);
    if (disableOtherOnEnter) c.SetEnabled(false);
  }
  void OnTriggerStay(Collider& c) override { heard.push_back("TriggerStay:" + c.gameObject()->name); }
  void OnTriggerExit(Collider& c) override { heard.push_back("TriggerExit:" + c.gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override {
    heard.push_back("CollisionEnter:" + c.gameObject->name);
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override {
    heard.push_back("CollisionStay:" + c.gameObject->name);
  }
  void OnCollisionExit(const Collision& c) override {
    heard.push_back("CollisionExit:" + c.gameObject->name);
    collisions.push_back(c);
  }
};

class TriggersTest : public testsupport::PhysicsTest {
 protected:
  // With no gravity, racers hold the height and the velocity they are given, and distance is
  // simply speed times time.
  TriggersTest() { world.SetGravity(Vector3::zero); }

  // A "car": a body on the root, its collider on a child.
  GameObject* MakeRacer(const char* name, Vector3 at) {
    GameObject* root = GameObject::Create(name);
    root->transform()->SetPosition(at);
    root->AddComponent<Rigidbody>();
    // The child gets its own name, so a log line tells whether a callback named the collider's
    // object or the body's root.
    GameObject* body = GameObject::Create(std::string(name) + "Body");
    body->transform()->SetParent(root->transform(), false);
    body->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 4});
    return root;
  }
};

TEST_F(TriggersTest, EnterAndExitOncePerCrossingOnBothSides) {
  GameObject* gate = GameObject::Create("Gate");
  gate->AddComponent<engine::BoxCollider>()->SetSize({10, 4, 1});
  gate->GetComponent<Collider>()->SetIsTrigger(true);
  auto* gateHears = gate->AddComponent<Listener>();
  GameObject* racer = MakeRacer("Racer", {0, 0, -10});
  auto* rootHears = racer->AddComponent<Listener>();
  GameObject* body = racer->transform()->GetChild(0)->gameObject();
  auto* bodyHears = body->AddComponent<Listener>();
  auto* rb = racer->GetComponent<Rigidbody>();

  // Through the gate at 10 m/s, back through it, then through again.
  for (float v : {10.0f, -10.0f, 10.0f}) {
    rb->SetVelocity({0, 0, v});
    // The two overlap while the racer's centre is between z = -2.5 and 2.5 (half lengths 2 and
    // 0.5). Each leg covers 20 m, from one side at 10 m to the other, so every pass ends well
    // clear of the gate and its exit is heard.
    Steps(100);
  }
  EXPECT_EQ(gateHears->Count("TriggerEnter:RacerBody"), 3);
  EXPECT_EQ(gateHears->Count("TriggerExit:RacerBody"), 3);
  EXPECT_GT(gateHears->Count("TriggerStay:RacerBody"), 6) << "about a quarter second inside each time";
  // The gate is touched by the child's box alone, yet the root carrying the body must hear the
  // same events as the child.
  for (Listener* side : {rootHears, bodyHears}) {
    EXPECT_EQ(side->Count("TriggerEnter:Gate"), 3);
    EXPECT_EQ(side->Count("TriggerExit:Gate"), 3);
  }
  // Enter comes before stay, stay before exit.
  ASSERT_FALSE(gateHears->heard.empty());
  EXPECT_EQ(gateHears->heard.front(), "TriggerEnter:RacerBody");
  EXPECT_EQ(gateHears->heard.back(), "TriggerExit:RacerBody");
}

TEST_F(TriggersTest, TriggersRidingOnABodyReportWhatTheyPass) {
  GameObject* racer = MakeRacer("Racer", {0, 0, -10});
  GameObject* sensor = GameObject::Create("Sensor");
  sensor->transform()->SetParent(racer->transform(), false);
  auto* box = sensor->AddComponent<engine::BoxCollider>();
  // Lies inside the racer's own 2 x 1 x 4 box, so both colliders pass the post and the listener on
  // the root hears each of them separately.
  box->SetSize({1, 1, 1});
  box->SetIsTrigger(true);
  auto* hears = racer->AddComponent<Listener>();
  GameObject* post = testsupport::MakeBox("Post", {0, 0, 0}, {0.5f, 3, 0.5f}, 0);
  post->GetComponent<Collider>()->SetIsTrigger(true);
  GameObject* pad = GameObject::Create("Pad");  // static and solid, far below
  pad->transform()->SetPosition({0, -20, 0});
  pad->AddComponent<engine::BoxCollider>();
  racer->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
  Steps(200);
  EXPECT_EQ(hears->Count("TriggerEnter:Post"), 2) << "the sensor and the body both pass it";
  EXPECT_EQ(hears->Count("TriggerExit:Post"), 2);
  EXPECT_EQ(hears->Count("TriggerEnter:Racer"), 0) << "never its own body";
}

TEST_F(TriggersTest, StaticGeometryAloneMakesNoEvents) {
  GameObject* zone = testsupport::MakeBox("Zone", {0, 0, 0}, {4, 4, 4}, 0);
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* hears = zone->AddComponent<Listener>();
  // Placed in the middle of the zone, so the two overlap completely and the silence cannot come
  // from a miss.
  testsupport::MakeBox("Wall", {0, 0, 0}, {1, 1, 1}, 0);
  Steps(5);
  EXPECT_TRUE(hears->heard.empty());
}

TEST_F(TriggersTest, AColliderSwitchedOffInACallbackHearsNothingMore) {
  GameObject* gate = testsupport::MakeBox("Gate", {0, 0, 0}, {10, 4, 1}, 0);
  gate->GetComponent<Collider>()->SetIsTrigger(true);
  auto* gateHears = gate->AddComponent<Listener>();
  gateHears->disableOtherOnEnter = true;
  GameObject* racer = MakeRacer("Racer", {0, 0, -5});
  racer->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
  // The racer reaches the gate after 2.5 m and would be far beyond it after 20 m, so there was
  // ample time for the stay and exit events that must not come.
  Steps(100);
  EXPECT_EQ(gateHears->Count("TriggerEnter:RacerBody"), 1);
  EXPECT_EQ(gateHears->Count("TriggerStay:RacerBody"), 0);
  EXPECT_EQ(gateHears->Count("TriggerExit:RacerBody"), 0) << "leaving by switching off is silent";
}

// Unlike TriggersTest, this fixture leaves gravity on, which the falling box needs.
class ContactsTest : public testsupport::PhysicsTest {};

// Box triggers are settled by the engine's own overlap test: it must agree
// with Bullet's for boxes turned every way, including overlaps that only an
// edge-against-edge axis rules out, and honour the layers of a body's boxes.
TEST_F(TriggersTest, TheBoxTriggerShortcutAgreesWithBulletAtAnyAngle) {
  std::mt19937 rng(5);
  // Sizes and offsets are of similar scale, so the random placements give both overlaps and near
  // misses.
  std::uniform_real_distribution<float> angle(0.0f, 360.0f), offset(-2.6f, 2.6f), size(0.3f, 2.5f);
  // All random values are drawn once and stored here, so both runs build identical scenes and
  // their results can be compared index by index.
  struct Placement {
    Vector3 triggerSize, at, partA, partB;
    engine::Quaternion triggerTurn, bodyTurn;
  };
  std::vector<Placement> placements;
  for (int i = 0; i < 250; ++i) {
    auto turn = [&] { return engine::Quaternion::Euler(angle(rng), angle(rng), angle(rng)); };
    placements.push_back({{size(rng), size(rng), size(rng)},
                          {offset(rng), offset(rng), offset(rng)},
                          {size(rng), size(rng), size(rng)},
                          {size(rng), size(rng), size(rng)},
                          turn(),
                          turn()});
  }
  // Each placement once with Bullet answering and once with the shortcut.
  auto inside = [&](bool shortcut) {
    world.SetShortcuts(shortcut);
    std::vector<int> found;
    for (const Placement& p : placements) {
      GameObject* zone = GameObject::Create("Zone");
      zone->transform()->SetRotation(p.triggerTurn);
      auto* box = zone->AddComponent<engine::BoxCollider>();
      box->SetSize(p.triggerSize);
      box->SetIsTrigger(true);
      GameObject* car = GameObject::Create("Car");
      car->transform()->SetPositionAndRotation(p.at, p.bodyTurn);
      // Kinematic, so the body stays exactly at the placement being tested.
      car->AddComponent<Rigidbody>()->SetIsKinematic(true);
      for (int k = 0; k < 2; ++k) {
        GameObject* part = GameObject::Create(k == 0 ? "Front" : "Back");
        part->transform()->SetParent(car->transform(), false);
        part->transform()->SetLocalPosition({0, 0, k == 0 ? 0.8f : -0.8f});
        part->AddComponent<engine::BoxCollider>()->SetSize(k == 0 ? p.partA : p.partB);
        // found.size() is the index of the current placement, so in placements 3, 10, 17 and so on
        // the rear box alone moves to another layer. A test that treated the body as a whole would
        // get these wrong.
        if (k == 1 && found.size() % 7 == 3) part->SetLayer(engine::LayerMask::NameToLayer("IgnoreCollision"));
      }
      auto* hears = zone->AddComponent<Listener>();
      Steps(1);
      // Packs both answers into one number: 0 for none, 1 for the front box, 2 for the back, 3 for
      // both. A mismatch therefore also shows when the runs disagree only about which box is
      // inside.
      found.push_back(hears->Count("TriggerEnter:Front") + 2 * hears->Count("TriggerEnter:Back"));
      engine::Destroy(zone);
      engine::Destroy(car);
      // The next placement uses the same space, so the old zone and car must be cleared away
      // before it is built.
      Steps(1);
    }
    return found;
  };
  const std::vector<int> bullet = inside(false), shortcut = inside(true);
  int mismatches = 0, touching = 0;
  for (size_t i = 0; i < placements.size(); ++i) {
    mismatches += bullet[i] != shortcut[i];
    touching += shortcut[i] != 0;
  }
  EXPECT_EQ(mismatches, 0);
  // Agreement would mean little if nearly every placement hit or nearly every one missed. Of the
  // 250, between 51 and 224 must touch.
  EXPECT_GT(touching, 50) << "the placements test both answers";
  EXPECT_LT(touching, 225);
}

TEST_F(ContactsTest, AFallingBoxReportsItsImpactAndRestingContactUntilLifted) {
  GameObject* ground = testsupport::MakeFlatGround(20);
  auto* groundHears = ground->AddComponent<Listener>();
  GameObject* box = testsupport::MakeBox("Box", {0, 5.5f, 0}, {1, 1, 1}, 2);
  auto* boxHears = box->AddComponent<Listener>();
  // The box's underside starts 5 m up and lands after about 1.01 s, or 50 steps. The other half of
  // the run is resting contact, which supplies the stay events.
  Steps(100);
  // Stops the test on failure, because front() below must not be called on an empty list.
  ASSERT_EQ(boxHears->Count("CollisionEnter:Ground"), 1);
  EXPECT_EQ(groundHears->Count("CollisionEnter:Box"), 1);
  EXPECT_GT(boxHears->Count("CollisionStay:Ground"), 10);

  // Refers into the listener's vector, and a later exit appends to that vector and may move its
  // elements. All reads through it have to come before the box is lifted.
  const Collision& hit = boxHears->collisions.front();
  // Dropped 5 m: about 9.9 m/s downwards at the impact.
  EXPECT_NEAR(hit.relativeVelocity.y, -9.9f, 0.5f);
  // This is the other side's body, and the ground has none. The ground's own record below names
  // the box's body instead.
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_GE(hit.contactCount(), 1);
  for (const auto& p : hit.contacts) {
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "from the ground towards the box";
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_EQ(p.thisCollider, box->GetComponent<Collider>());
  }
  EXPECT_GT(hit.impulse.y, 0.0f);
  const Collision& seenByGround = groundHears->collisions.front();
  // The same impact seen from the other side: relative velocity and normal both change sign.
  EXPECT_NEAR(seenByGround.relativeVelocity.y, 9.9f, 0.5f);
  EXPECT_EQ(seenByGround.rigidbody, box->GetComponent<Rigidbody>());
  EXPECT_NEAR(seenByGround.contacts.front().normal.y, -1.0f, 1e-3f);

  box->transform()->SetPosition({0, 5, 0});
  // Two steps of falling from rest move the box by little more than a centimetre, so it cannot
  // land again and add a second enter.
  Steps(2);
  EXPECT_EQ(boxHears->Count("CollisionExit:Ground"), 1);
  EXPECT_EQ(groundHears->Count("CollisionExit:Box"), 1);
  // The last stored record is the exit, when nothing touches any more, so it carries no contact
  // points.
  EXPECT_TRUE(boxHears->collisions.back().contacts.empty());
}

}  // namespace
