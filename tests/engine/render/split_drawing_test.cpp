// The screen's camera drawn by two threads, a column each, shows the same
// picture as drawn by one: objects across the cut, the sky, blended and
// textured surfaces, 3D text, a render texture drawn earlier in the frame,
// meshes replaced between frames; and only the cameras that can be split
// are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_test.h"

namespace {

using namespace engine;

class SplitDrawingTest : public testsupport::SceneGlTest {
 protected:
  // A frame drawn by one thread and then by two (a few frames, so that the
  // cut moves); the largest channel difference seen.
  int DifferenceBetweenOneAndTwoThreads() {
    render->SetSplitDrawing(false);
    const PixelBuffer one = DrawFrame();
    EXPECT_EQ(render->stats().splitCameras, 0);
    render->SetSplitDrawing(true);
    int most = 0;
    for (int frame = 0; frame < 4; ++frame) {
      const PixelBuffer two = DrawFrame();
      EXPECT_EQ(render->stats().splitCameras, 1);
      most = std::max(most, LargestDifference(one, two));
    }
    return most;
  }
};

TEST_F(SplitDrawingTest, TwoThreadsDrawTheSamePictureAsOne) {
  // Earlier in the frame a camera draws into a texture that the main scene
  // shows, in the second thread's column too.
  Camera* inner = MakeCamera({100, 0, -5}, {100, 0, 0});
  inner->depth = -1;
  inner->targetTexture = std::make_shared<RenderTexture>(64, 64, 16);
  inner->clearFlags = CameraClearFlags::SolidColor;
  inner->backgroundColor = Color::blue;
  Solid(Primitives::Cube(), Material::Create("Unlit/Color", Color::red), {100, 0, 0}, {2, 2, 2});

  MakeCamera({0, 4, -12}, {0, 0, 4});  // the sky behind everything
  auto ground = Material::Create("Standard", Color(0.5f, 0.8f, 0.4f));
  ground->SetMainTexture(Texture2D::Checker(64, 8, Color32(230, 230, 230, 255), Color32(120, 120, 120, 255)));
  ground->SetMainTextureScale({8, 8});
  Solid(Primitives::Plane(60, 30), ground, {0, -1, 10});
  auto paint = Material::Create("Standard", Color(0.9f, 0.4f, 0.2f));
  for (int i = 0; i < 12; ++i)  // copies drawn as instances, some across the middle
    Solid(Primitives::Sphere(), paint, {float(i % 6) * 1.6f - 4.0f, 0, float(i / 6) * 3.0f}, {1.2f, 1.2f, 1.2f});
  Solid(Primitives::Cube(), Material::Create("Transparent/Diffuse", Color(0.2f, 0.4f, 1.0f, 0.5f)), {0.3f, 1, -3},
        {3, 1.5f, 0.5f});
  auto screen = Material::Create("Unlit/Texture");
  screen->SetMainTexture(inner->targetTexture);
  Solid(Primitives::Quad(), screen, {3.5f, 2.5f, 2}, {2, 2, 1});
  GameObject* sign = GameObject::Create("Sign");
  sign->transform()->SetPosition({-0.5f, 2.5f, 0});
  auto* text = sign->AddComponent<TextMesh>();
  text->text = "SPLIT";
  text->characterSize = 0.2f;
  text->fontSize = 40;

  EXPECT_LE(DifferenceBetweenOneAndTwoThreads(), 1);

  // Meshes dropped and others made between frames: the second thread draws
  // the new ones, not what it made for the old ones.
  for (Renderer* r : std::vector<Renderer*>(Renderer::All()))
    if (r->gameObject()->name == "Solid" && r->transform()->position().z > 2.5f)
      Destroy(r->gameObject());
  DrawFrame();  // destruction waits for the frame's end
  Solid(Primitives::Cube(), paint, {-1, 0, 4}, {2, 3, 2});
  Solid(Primitives::Sphere(32, 16), paint, {2, 0.5f, 4}, {2, 2, 2});
  EXPECT_LE(DifferenceBetweenOneAndTwoThreads(), 1);
}

// Turns the camera's picture into its negative.
class Negative : public ImageEffect {
 public:
  Negative() {
    ShaderDesc d;
    d.name = "Test/SplitNegative";
    d.vertexSource = "out vec2 v_uv; void main() { v_uv = a_uv; gl_Position = vec4(a_position.xy, 0.0, 1.0); }";
    d.fragmentSource =
        "in vec2 v_uv; out vec4 fragColor; uniform sampler2D _MainTex;"
        "void main() { fragColor = vec4(1.0 - texture(_MainTex, v_uv).rgb, 1.0); }";
    d.properties = {{"_MainTex", ShaderPropertyType::Texture}};
    d.depthTest = false;
    d.depthWrite = false;
    d.cull = CullMode::Off;
    Shader::Register(d);
    material = std::make_shared<Material>("Test/SplitNegative");
  }
  std::shared_ptr<Material> material;
  void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                     const std::shared_ptr<RenderTexture>& destination) override {
    Graphics::Blit(source, destination, material.get());
  }
};

// A post effect on the screen's camera keeps both threads drawing: the
// columns meet in the effect's texture and the effect sees the whole view.
TEST_F(SplitDrawingTest, TwoThreadsDrawThroughAPostEffectAsOne) {
  Camera* cam = MakeCamera({0, 4, -12}, {0, 0, 4});
  cam->gameObject()->AddComponent<Negative>();
  auto paint = Material::Create("Standard", Color(0.9f, 0.4f, 0.2f));
  for (int i = 0; i < 12; ++i)
    Solid(Primitives::Sphere(), paint, {float(i % 6) * 1.6f - 4.0f, 0, float(i / 6) * 3.0f}, {1.2f, 1.2f, 1.2f});
  Solid(Primitives::Plane(60, 30), Material::Create("Standard", Color(0.5f, 0.8f, 0.4f)), {0, -1, 10});
  EXPECT_LE(DifferenceBetweenOneAndTwoThreads(), 1);
}

TEST_F(SplitDrawingTest, OnlyTheWholeScreensCameraIsSplit) {
  render->SetSplitDrawing(true);
  Solid(Primitives::Sphere(), Material::Create("Standard", Color::yellow), {0, 0, 0});
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  cam->clearFlags = CameraClearFlags::SolidColor;
  DrawFrame();
  EXPECT_EQ(render->stats().splitCameras, 1);

  cam->rect = Rect(0, 0, 0.5f, 1);  // part of the screen
  DrawFrame();
  EXPECT_EQ(render->stats().splitCameras, 0);

  cam->rect = Rect(0, 0, 1, 1);
  cam->clearFlags = CameraClearFlags::Depth;  // over what is there
  DrawFrame();
  EXPECT_EQ(render->stats().splitCameras, 0);

  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->targetTexture = std::make_shared<RenderTexture>(64, 64, 16);  // into a texture
  DrawFrame();
  EXPECT_EQ(render->stats().splitCameras, 0);
}

TEST_F(SplitDrawingTest, TheCutMovesTowardsTheSlowerSide) {
  const int width = 1000;
  const int middle = render->NextSplitColumn(width);
  EXPECT_EQ(middle, 500);
  render->BalanceSplit(4.0, 2.0);  // the left column took longer: it gets narrower
  EXPECT_LT(render->NextSplitColumn(width), middle);
  for (int i = 0; i < 200; ++i) render->BalanceSplit(1.0, 9.0);
  // However slow one side is, the other keeps at least a fifth.
  EXPECT_EQ(render->NextSplitColumn(width), 800);
  for (int i = 0; i < 400; ++i) render->BalanceSplit(9.0, 1.0);
  EXPECT_EQ(render->NextSplitColumn(width), 200);
}

}  // namespace
