// Whole scenes drawn the quick way look as they would drawn the plain way:
// the sky behind the scene, copies drawn as instances, materials without a
// texture, large meshes drawn by the parts in view, and a frame handed to
// GL in parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_test.h"

namespace {

using namespace engine;
using testsupport::B;
using testsupport::G;
using testsupport::R;

class SceneDrawingTest : public testsupport::SceneGlTest {
 protected:
  static bool Near(std::uint32_t p, std::uint32_t q, int tolerance = 2) {
    return std::abs(R(p) - R(q)) <= tolerance && std::abs(G(p) - G(q)) <= tolerance &&
           std::abs(B(p) - B(q)) <= tolerance;
  }
};

TEST_F(SceneDrawingTest, TheSkyFillsWhatTheSceneLeavesUncovered) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  const PixelBuffer sky = DrawFrame();
  const std::uint32_t top = sky.PixelRGBA(160, 10), bottom = sky.PixelRGBA(160, 230);
  EXPECT_FALSE(Near(top, bottom, 20));  // a gradient: sky above, ground below

  // A box hides the sky; so do marks drawn without depth (which a sky drawn
  // after them would paint over), while the sky stays round both.
  Solid(Primitives::Cube(), Material::Create("Unlit/Color", Color::red), {0, 0, 0});
  GameObject* mark = GameObject::Create("Mark");
  mark->transform()->SetPosition({0, 1.6f, 0});
  mark->transform()->SetLocalScale({1, 0.4f, 1});
  mark->AddComponent<MeshFilter>()->sharedMesh = Primitives::Quad();
  mark->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit/VertexAlpha", Color::green));
  const PixelBuffer frame = DrawFrame();
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 120), 0xFF0000FF));
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 54), 0x00FF00FF));
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 10), top));
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 230), bottom));
  EXPECT_TRUE(Near(frame.PixelRGBA(20, 120), sky.PixelRGBA(20, 120)));
}

TEST_F(SceneDrawingTest, ARenderTextureMadeWhileACameraDrawsIntoAnotherKeepsThatCamerasTarget) {
  // The inner camera draws into a texture and shows another that was never
  // used before, so it is made while the inner camera's target is bound.
  Camera* inner = MakeCamera({100, 0, -5}, {100, 0, 0});
  inner->depth = -1;
  inner->targetTexture = std::make_shared<RenderTexture>(64, 64, 16);
  inner->clearFlags = CameraClearFlags::SolidColor;
  inner->backgroundColor = Color::blue;
  auto fresh = Material::Create("Unlit/Texture");
  fresh->SetMainTexture(std::make_shared<RenderTexture>(8, 8, 0));
  Solid(Primitives::Quad(), fresh, {100, 0, 0}, {1, 1, 1});
  Camera* main = MakeCamera({0, 0, -5}, {0, 0, 0});
  main->clearFlags = CameraClearFlags::SolidColor;
  main->backgroundColor = Color::red;
  auto screen = Material::Create("Unlit/Texture");
  screen->SetMainTexture(inner->targetTexture);
  Solid(Primitives::Quad(), screen, {0, 0, 0}, {4, 4, 1});
  const PixelBuffer frame = DrawFrame();
  // The quad shows the inner camera's blue around the small quad.
  EXPECT_TRUE(Near(frame.PixelRGBA(100, 120), 0x0000FFFF, 12)) << std::hex << frame.PixelRGBA(100, 120);
  EXPECT_TRUE(Near(frame.PixelRGBA(10, 10), 0xFF0000FF, 12));
}

TEST_F(SceneDrawingTest, WithoutDepthTheSkyGoesFirstAndTheSceneOverIt) {
  // A camera drawing into a texture that keeps no depth; the main camera
  // shows that texture on a quad.
  Camera* inner = MakeCamera({100, 0, -5}, {100, 0, 0});
  inner->targetTexture = std::make_shared<RenderTexture>(64, 64, 0);
  Solid(Primitives::Cube(), Material::Create("Unlit/Color", Color::red), {100, 0, 0}, {2, 2, 2});
  Camera* main = MakeCamera({0, 0, -5}, {0, 0, 0});
  main->clearFlags = CameraClearFlags::SolidColor;
  main->backgroundColor = Color::black;
  auto screen = Material::Create("Unlit/Texture");
  screen->SetMainTexture(inner->targetTexture);
  Solid(Primitives::Quad(), screen, {0, 0, 0}, {4, 4, 1});
  const PixelBuffer frame = DrawFrame();
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 120), 0xFF0000FF, 12));
  const std::uint32_t skyInTexture = frame.PixelRGBA(160, 120 - 50);
  EXPECT_FALSE(Near(skyInTexture, 0xFF0000FF, 40));
  EXPECT_FALSE(Near(skyInTexture, 0x000000FF, 40));
}

TEST_F(SceneDrawingTest, CopiesDrawnAsInstancesLookLikeCopiesDrawnOneByOne) {
  Camera* cam = MakeCamera({0, 6, -14}, {0, 0, 4});
  cam->clearFlags = CameraClearFlags::SolidColor;
  auto shared = Material::Create("Standard", Color(0.9f, 0.5f, 0.2f));
  auto sphere = Primitives::Sphere();
  std::vector<MeshRenderer*> renderers;
  // Enough triangles for the frame to go to GL in several parts, so the
  // copies draw as several batches.
  const int copies = 3 * detail::GraphicsDevice::kFlushTriangles / sphere->triangleCount() + 1;
  for (int i = 0; i < copies; ++i) {
    const Vector3 at(float(i % 6) * 2.2f - 5.5f, float(i % 3) * 0.5f, float(i / 6) * 2.5f);
    const Quaternion turn = Quaternion::Euler(float(i) * 11.0f, float(i) * 23.0f, 0);
    renderers.push_back(Solid(sphere, shared, at, {1.5f, 0.8f + 0.05f * float(i % 5), 1.2f}, turn));
  }
  const PixelBuffer together = DrawFrame();
  const RenderSystem::Stats batched = render->stats();
  EXPECT_EQ(batched.triangles, copies * sphere->triangleCount());
  EXPECT_GE(batched.flushes, 3);
  EXPECT_LT(batched.drawCalls, 10);

  // Each with a material of its own: nothing gathers.
  for (MeshRenderer* r : renderers) r->material();
  const PixelBuffer alone = DrawFrame();
  EXPECT_EQ(render->stats().drawCalls, copies);
  EXPECT_LE(LargestDifference(together, alone), 1);
}

TEST_F(SceneDrawingTest, MaterialsWithoutATextureLookAsWithAWhiteOne) {
  Camera* cam = MakeCamera({0, 2, -5}, {0, 0, 0});
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black;
  auto plain = Material::Create("Standard", Color(0.3f, 0.7f, 0.9f, 1));
  MeshRenderer* ball = Solid(Primitives::Sphere(), plain, {0, 0, 0}, {3, 3, 3});
  Solid(Primitives::Cube(), Material::Create("Standard", Color::yellow), {2, 0, 1});
  const PixelBuffer without = DrawFrame();
  auto white = std::make_shared<Material>(*plain);
  white->SetMainTexture(Texture2D::White());
  ball->SetSharedMaterial(white);
  const PixelBuffer with = DrawFrame();
  EXPECT_LE(LargestDifference(without, with), 1);
  EXPECT_FALSE(Near(without.PixelRGBA(160, 120), without.PixelRGBA(5, 5), 20));
}

TEST_F(SceneDrawingTest, LargeMeshesDrawThePartsInViewAndLookTheSame) {
  // At the ground's edge, looking out over it: most of it lies behind. The
  // ground is moved and turned, so its parts must follow it.
  Camera* cam = MakeCamera({240, 3, 0}, {260, 0, 0});
  cam->clearFlags = CameraClearFlags::SolidColor;
  auto ground = Material::Create("Standard", Color(0.5f, 0.8f, 0.4f));
  ground->SetMainTexture(Texture2D::Checker(64, 8, Color32(230, 230, 230, 255), Color32(120, 120, 120, 255)));
  ground->SetMainTextureScale({8, 8});
  auto plane = Primitives::Plane(100, 40);  // 3,200 triangles, mostly out of view
  MeshRenderer* r = Solid(plane, ground, {200, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 30, 0));
  const PixelBuffer parts = DrawFrame();
  EXPECT_LT(render->stats().triangles, plane->triangleCount() / 2);
  EXPECT_GT(render->stats().triangles, 0);

  // A dynamic copy is drawn whole.
  auto whole = std::make_shared<Mesh>(*plane);
  whole->MarkDynamic();
  r->GetComponent<MeshFilter>()->sharedMesh = whole;
  const PixelBuffer all = DrawFrame();
  EXPECT_EQ(render->stats().triangles, plane->triangleCount());
  EXPECT_LE(LargestDifference(parts, all), 1);
}

}  // namespace
