// The renderer's objects without drawing: camera matrices and conversions,
// the oblique near plane of mirrors, shapes' winding, materials and their
// copies, particle emission and simulation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class RenderObjectsTest : public testsupport::EngineTest {};

TEST_F(RenderObjectsTest, CameraConversionsRoundTripAndFollowTheLeftHandedWorld) {
  GameObject* o = GameObject::Create("Camera");
  o->transform()->SetPosition({1, 2, -10});
  o->transform()->SetRotation(Quaternion::Euler(10, 30, 0));
  auto* cam = o->AddComponent<Camera>();  // the screen without a window: 1280x720
  for (const Vector3 p : {Vector3(0, 0, 0), Vector3(3, -1, 5), Vector3(-2, 4, 20)}) {
    const Vector3 screen = cam->WorldToScreenPoint(p);
    EXPECT_NEAR((cam->ScreenToWorldPoint(screen) - p).magnitude(), 0.0f, 1e-3f);
  }
  // The centre of the screen looks along the camera's forward.
  const Ray ray = cam->ScreenPointToRay({640, 360});
  EXPECT_NEAR(Vector3::Dot(ray.direction, o->transform()->forward()), 1.0f, 1e-5f);
  // Something to the camera's right shows right of centre, in front has positive z.
  const Vector3 right = cam->WorldToScreenPoint(o->transform()->position() + o->transform()->forward() * 5 +
                                                o->transform()->right());
  EXPECT_GT(right.x, 640.0f);
  EXPECT_NEAR(right.z, 5.0f, 1e-4f);
  // Eye space looks down -Z.
  const Vector4 eye = cam->worldToCameraMatrix() * Vector4(o->transform()->position() + o->transform()->forward(), 1);
  EXPECT_NEAR(eye.z, -1.0f, 1e-5f);

  // Overrides stay until reset.
  cam->SetWorldToCameraMatrix(Matrix4x4::identity);
  EXPECT_TRUE(cam->worldToCameraMatrix().isIdentity());
  cam->ResetWorldToCameraMatrix();
  EXPECT_FALSE(cam->worldToCameraMatrix().isIdentity());
  cam->orthographic = true;
  cam->orthographicSize = 10;
  EXPECT_NEAR(cam->projectionMatrix()(1, 1), 0.1f, 1e-6f);
}

// A body that physics moves once per step keeps its last two step poses; a
// camera and a renderer riding on it see and are seen from the blend.
TEST_F(RenderObjectsTest, ACameraAndARendererOnABodyDrawnBetweenStepsUseTheBlendedPose) {
  GameObject* body = GameObject::Create("Body");
  GameObject* seat = GameObject::Create("Seat");
  seat->transform()->SetParent(body->transform(), false);
  seat->transform()->SetLocalPosition({0, 1, 0});
  seat->AddComponent<MeshFilter>()->sharedMesh = engine::Primitives::Cube();
  auto* box = seat->AddComponent<MeshRenderer>();
  auto* cam = seat->AddComponent<Camera>();
  runtime.Tick(0.01);  // half way into the first step
  body->transform()->SetPosition({10, 0, 0});
  body->transform()->SetPreviousStepPose({0, 0, 0}, Quaternion::identity);
  const Vector3 drawn(5, 1, 0);
  EXPECT_LT((cam->worldToCameraMatrix().MultiplyPoint(drawn)).magnitude(), 1e-4f) << "the eye is at the blend";
  EXPECT_LT((box->bounds().center - drawn).magnitude(), 1e-4f);
  EXPECT_EQ(seat->transform()->position(), Vector3(10, 1, 0)) << "game code still sees the step pose";
  // Moved by game code, it is drawn where it was put.
  body->transform()->SetPosition({20, 0, 0});
  EXPECT_LT((cam->worldToCameraMatrix().MultiplyPoint({20, 1, 0})).magnitude(), 1e-4f);
}

TEST_F(RenderObjectsTest, AnObliqueNearPlaneClipsWhatLiesBehindTheMirror) {
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();  // at the origin, looking along +Z
  // A plane 5 in front (eye space: z = -5), facing away from the camera.
  const Vector4 plane(0, 0, -1, -5);
  const Matrix4x4 p = cam->CalculateObliqueMatrix(plane);
  auto ndcZ = [&](float eyeZ) {
    const Vector4 c = p * Vector4(0.2f, 0.1f, eyeZ, 1);
    return c.z / c.w;
  };
  EXPECT_LT(ndcZ(-4.0f), -1.0f);  // between the camera and the plane: clipped
  EXPECT_NEAR(ndcZ(-5.0f), -1.0f, 1e-3f);
  EXPECT_GT(ndcZ(-50.0f), -1.0f);  // beyond it: drawn
  EXPECT_LT(ndcZ(-50.0f), 1.0f);
}

TEST_F(RenderObjectsTest, ShapesFaceOutwards) {
  for (auto mesh : {Primitives::Cube(), Primitives::Sphere(), Primitives::Cylinder(), Primitives::Plane(4, 2)}) {
    SCOPED_TRACE(mesh->name);
    const auto& v = mesh->vertices();
    const auto t = mesh->triangles();
    ASSERT_GT(t.size(), 0u);
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
      const Vector3 face = Vector3::Cross(b - a, c - a);
      if (face.sqrMagnitude() < 1e-12f) continue;  // the poles' slivers
      // Clockwise seen from outside: the winding normal points away from the centre
      // (for the plane: up).
      const Vector3 out = mesh->name == "Plane" ? Vector3::up : (a + b + c) / 3.0f;
      EXPECT_GT(Vector3::Dot(face, out), 0.0f) << "triangle " << i / 3;
    }
    // The stored normals agree with the winding.
    Mesh copy(*mesh);
    copy.RecalculateNormals();
    EXPECT_GT(Vector3::Dot(copy.normals()[t[0]], mesh->normals()[t[0]]), 0.5f);
  }
  EXPECT_EQ(Primitives::Cube()->bounds().size(), Vector3(1, 1, 1));
  LogCapture log;
  Mesh bad;
  bad.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  bad.SetTriangles({0, 1, 3});
  EXPECT_EQ(bad.triangleCount(), 0);
  EXPECT_TRUE(log.Contains("a triangle refers to vertex 3 of 3"));
}

TEST_F(RenderObjectsTest, MaterialsKeepValuesByNameAndRenderersCopyOnAsking) {
  auto shared = Material::Create("Standard", Color::red);
  shared->SetMainTextureOffset({0.5f, 0});
  EXPECT_TRUE(shared->HasProperty("_Color"));
  EXPECT_FALSE(shared->HasProperty("_ReflectionTex"));
  EXPECT_EQ(Material("Standard/Specular").GetFloat("_Glossiness"), 0.5f);  // the shader's default
  EXPECT_EQ(Material("Reflective/Surface").GetFloat("_ReflectionStrength"), 0.35f);
  LogCapture log;
  EXPECT_EQ(Material("No/Such").shader()->name(), "Standard");
  EXPECT_TRUE(log.Contains("No shader is named 'No/Such'"));

  GameObject* a = GameObject::Create("A");
  a->AddComponent<MeshFilter>()->sharedMesh = Primitives::Cube();
  auto* ra = a->AddComponent<MeshRenderer>();
  ra->SetSharedMaterial(shared);
  GameObject* b = Instantiate(a);
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(rb->sharedMaterial(), shared);  // copies share the material ...
  Material* own = rb->material();           // ... until one asks for its own
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(own->name, "Standard (Instance)");
  EXPECT_EQ(own->mainTextureOffset(), Vector2(0.5f, 0));
  own->SetColor(Color::blue);
  EXPECT_EQ(shared->color(), Color::red);
  EXPECT_EQ(rb->material(), own);  // the same copy next time
  EXPECT_EQ(ra->sharedMaterial(), shared);
  EXPECT_EQ(b->GetComponent<MeshFilter>()->sharedMesh, a->GetComponent<MeshFilter>()->sharedMesh);
}

TEST_F(RenderObjectsTest, ParticlesEmitLiveAndDie) {
  GameObject* o = GameObject::Create("Smoke");
  auto* ps = o->AddComponent<ParticleSystem>();  // plays on awake
  ps->main.startLifetime = 1.0f;
  ps->main.startSpeed = 2.0f;
  ps->emission.rateOverTime = 50.0f;
  ps->main.maxParticles = 30;
  RunFrames(10);  // 0.2 s at 50 a second
  EXPECT_EQ(ps->particleCount(), 10);
  RunFrames(40);  // capped, and the first ones die after a second
  EXPECT_EQ(ps->particleCount(), 30);
  // Particles move along their start speed (upwards cone, local space).
  for (const auto& p : ps->particles()) EXPECT_GT(p.position.y, 0.0f);

  ps->emission.enabled = false;  // as wheels do with their copies
  ps->Clear();
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
  RunFrames(51);
  EXPECT_EQ(ps->particleCount(), 0);

  // Copies start from the seed: they emit the same particles.
  ps->emission.enabled = true;
  ps->Stop(true);
  auto* first = Instantiate(o)->GetComponent<ParticleSystem>();
  auto* second = Instantiate(o)->GetComponent<ParticleSystem>();
  RunFrames(5);
  ASSERT_EQ(first->particleCount(), 5);
  ASSERT_EQ(second->particleCount(), 5);
  EXPECT_EQ(first->particles()[3].velocity, second->particles()[3].velocity);
  ps->Play();
  RunFrames(1);
  ps->Pause();
  const int frozen = ps->particleCount();
  RunFrames(5);
  EXPECT_EQ(ps->particleCount(), frozen);
}

}  // namespace
