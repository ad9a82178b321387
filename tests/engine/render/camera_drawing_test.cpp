// Cameras drawing real pixels: clearing, culling masks, depth order and
// viewports, render targets, lighting, transparency, callbacks before an
// object is drawn (with a nested mirror camera), post effects and screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/shader.h"
#include "engine/render/text_mesh.h"
#include "tests/engine/render/gl_test.h"

namespace {

using namespace engine;
using testsupport::B;
using testsupport::G;
using testsupport::R;

// Builds small scenes, draws whole frames and checks single pixels of the result. MakeCamera and
// MakeBox set up the usual scene: a camera at z = -5 looking along +Z at a box around the origin,
// in a frame of 320 by 240 pixels. Pixel (160, 120) therefore shows the object, and a pixel near
// the corner shows the clear colour. Plain, strong colours make the expected values easy to work
// out. The render settings are static and shared between tests, so SetUp resets them.
class CameraDrawingTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    RenderSettings::Reset();
  }

  Camera* MakeCamera(const char* name, Color background, Vector3 position = {0, 0, -5}) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(position);
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    return cam;
  }

  // With the default scale the box reaches from -1 to 1 on each axis, which covers the centre of
  // the picture but leaves the corners free.
  MeshRenderer* MakeBox(const char* name, std::shared_ptr<Material> material, Vector3 position = {},
                        Vector3 scale = {2, 2, 2}) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(position);
    o->transform()->SetLocalScale(scale);
    o->AddComponent<MeshFilter>()->sharedMesh = Primitives::Cube();
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }

  // Compares the three colour channels one by one and ignores alpha. The tolerance leaves room for
  // rounding and, with larger values, for softened edges.
  static bool Near(std::uint32_t p, int r, int g, int b, int tolerance = 12) {
    return std::abs(R(p) - r) <= tolerance && std::abs(G(p) - g) <= tolerance &&
           std::abs(B(p) - b) <= tolerance;
  }
};

TEST_F(CameraDrawingTest, ClearsToItsColourAndDrawsWhatItsMaskShows) {
  MakeCamera("Camera", Color::blue);
  MeshRenderer* box = MakeBox("Box", Material::Create("Unlit/Color", Color::red));
  PixelBuffer frame = DrawFrame();
  ASSERT_EQ(frame.width, 320);
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 120), 255, 0, 0));
  EXPECT_TRUE(Near(frame.PixelRGBA(5, 5), 0, 0, 255));
  EXPECT_TRUE(box->isVisible());

  // On a layer the camera does not draw, the box is neither drawn nor visible.
  box->gameObject()->SetLayer(LayerMask::NameToLayer("UI"));
  // The inverted mask switches off the UI bit only, so the camera keeps drawing every other layer.
  // The box was moved to that layer just before.
  Camera::allCameras().front()->cullingMask = ~LayerMask::GetMask({"UI"});
  frame = DrawFrame();
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 120), 0, 0, 255));
  EXPECT_FALSE(box->isVisible());
}

TEST_F(CameraDrawingTest, CamerasDrawByDepthIntoTheirViewports) {
  Camera* back = MakeCamera("Back", Color::blue);
  Camera* front = MakeCamera("Front", Color::green);
  // Starts at half the width and is half as wide: x from 160 to 319 in a frame of 320.
  front->rect = Rect(0.5f, 0, 0.5f, 1);
  // Listed first but deeper: it must draw last, over the right half.
  back->depth = -1;
  front->depth = 1;
  MakeBox("Box", Material::Create("Unlit/Color", Color::red), {0, 0, 0}, {1, 1, 1});
  PixelBuffer frame = DrawFrame();
  // Left of the split only the back camera draws, so its blue must survive the front camera's
  // clear.
  EXPECT_TRUE(Near(frame.PixelRGBA(20, 120), 0, 0, 255));
  EXPECT_TRUE(Near(frame.PixelRGBA(300, 20), 0, 255, 0));
  // The front camera's narrower viewport still centres the box in its half.
  EXPECT_TRUE(Near(frame.PixelRGBA(240, 120), 255, 0, 0));
  // The aspect follows the viewport, 160 by 240, and not the whole frame.
  EXPECT_NEAR(front->aspect(), 160.0f / 240.0f, 1e-4f);
}

TEST_F(CameraDrawingTest, ARenderTextureShowsWhatItsCameraSaw) {
  // A second camera looks at a yellow box far off and draws into a texture
  // that the main camera sees on a quad.
  Camera* minimap = MakeCamera("Minimap", Color::black, {100, 0, -5});
  // The camera stands at x = 100, so its box is outside the main camera's view and yellow can
  // reach the screen only through this texture.
  minimap->targetTexture = std::make_shared<RenderTexture>(64, 64, 16);
  MakeBox("Far box", Material::Create("Unlit/Color", Color::yellow), {100, 0, 0}, {3, 3, 3});
  MakeCamera("Main", Color::blue);
  auto screenMaterial = Material::Create("Unlit/Texture");
  screenMaterial->SetMainTexture(minimap->targetTexture);
  GameObject* quad = GameObject::Create("Screen");
  quad->transform()->SetLocalScale({3, 3, 1});
  quad->AddComponent<MeshFilter>()->sharedMesh = Primitives::Quad();
  quad->AddComponent<MeshRenderer>()->SetSharedMaterial(screenMaterial);
  // A single frame is drawn, so the texture must be filled before the main camera draws the quad.
  PixelBuffer frame = DrawFrame();
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 120), 255, 255, 0));
  EXPECT_TRUE(Near(frame.PixelRGBA(5, 5), 0, 0, 255));
}

TEST_F(CameraDrawingTest, TheMainTexturesOffsetShiftsThePictureOnEverySurfaceShader) {
  // Left half red, right half green, repeating: half a width of offset swaps
  // the halves wherever the surface is drawn.
  auto halves = std::make_shared<Texture2D>(2, 1);
  halves->SetPixels32({Color32(255, 0, 0, 255), Color32(0, 255, 0, 255)});
  halves->Apply();
  // Without point filtering the two texels would blend into each other and the halves would have
  // no sharp border.
  halves->filterMode = FilterMode::Point;
  halves->wrapMode = TextureWrapMode::Repeat;
  // The scene has no light, so a lit shader depends on the ambient colour to show the texture.
  RenderSettings::ambientLight = Color::white;
  MakeCamera("Camera", Color::black);
  GameObject* quad = GameObject::Create("Quad");
  quad->transform()->SetLocalScale({4, 4, 1});
  quad->AddComponent<MeshFilter>()->sharedMesh = Primitives::Quad();
  auto* renderer = quad->AddComponent<MeshRenderer>();
  for (const char* shader : {"Standard", "Unlit/Texture", "Reflective/Surface"}) {
    SCOPED_TRACE(shader);
    auto material = Material::Create(shader, Color::white);
    material->SetMainTexture(halves);
    // The reflection is turned off so that only the main texture counts. The check is needed
    // because not every shader in the list has this property.
    if (material->HasProperty("_ReflectionStrength")) material->SetFloat("_ReflectionStrength", 0.0f);
    renderer->SetSharedMaterial(material);
    // Compares red with green on each side instead of expecting exact colours, so the test does
    // not depend on how brightly a shader lights the surface.
    const auto redOnTheLeft = [&] {
      const PixelBuffer frame = DrawFrame();
      // 40 pixels to the left and to the right of the centre at 160, one sample in each half of
      // the quad.
      const std::uint32_t left = frame.PixelRGBA(120, 120), right = frame.PixelRGBA(200, 120);
      EXPECT_NE(R(left) > G(left), R(right) > G(right)) << "the two halves show";
      return R(left) > G(left);
    };
    // Recorded and not assumed, since the test is about the change the offset makes.
    const bool unshifted = redOnTheLeft();
    // Half of a width of two texels is one texel, so red and green change places.
    material->SetMainTextureOffset({0.5f, 0.0f});
    EXPECT_NE(redOnTheLeft(), unshifted);
    // 3.0 is three full repeats across. The 7.25 upwards is not whole, but the texture is one
    // texel high and looks the same at every height.
    material->SetMainTextureOffset({3.0f, 7.25f});
    EXPECT_EQ(redOnTheLeft(), unshifted) << "whole widths bring the picture back";
  }
}

TEST_F(CameraDrawingTest, TheSunLightsFacesTurnedTowardsIt) {
  MakeCamera("Camera", Color::black);
  MakeBox("Box", Material::Create("Standard", Color::white));
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>();
  // A weak ambient light, so the face turned away is dark but need not be black; the limit of 60
  // allows for it.
  RenderSettings::ambientLight = Color(0.1f, 0.1f, 0.1f);
  // Shining along +Z: straight onto the face the camera sees.
  sun->transform()->SetRotation(Quaternion::LookRotation(Vector3::forward));
  const int lit = G(DrawFrame().PixelRGBA(160, 120));
  // Now the light shines towards the camera and reaches the far side of the box, so the visible
  // face gets ambient light only.
  sun->transform()->SetRotation(Quaternion::LookRotation(Vector3::back));
  const int unlit = G(DrawFrame().PixelRGBA(160, 120));
  EXPECT_GT(lit, 200);
  EXPECT_LT(unlit, 60);
}

TEST_F(CameraDrawingTest, TransparentSurfacesBlendOverWhatIsBehindThem) {
  MakeCamera("Camera", Color::black);
  MakeBox("Green wall", Material::Create("Unlit/Color", Color::green), {0, 0, 2}, {4, 4, 0.1f});
  auto glass = Material::Create("Transparent/Diffuse", Color(1, 0, 0, 0.5f));
  RenderSettings::ambientLight = Color::white;
  // Nearer to the camera than the wall at z = 2 and smaller than it, so the centre pixel looks
  // through the glass at green.
  MakeBox("Red glass", glass, {0, 0, 0}, {1, 1, 0.1f});
  const std::uint32_t p = DrawFrame().PixelRGBA(160, 120);
  // Half the glass's shaded red over half the wall's green.
  EXPECT_NEAR(R(p), 96, 8);
  // The wall keeps 1 - 0.5 of its 255, about 128. The red is half of a shaded value: unshaded it
  // would also be 128, and the expected 96 is about three quarters of that.
  EXPECT_NEAR(G(p), 128, 8);
  EXPECT_LT(B(p), 10);
}

// Draws the mirrored scene from a hidden camera into a texture whenever a
// camera is about to draw its surface, like a planar reflection does.
class MirrorProbe : public Behaviour {
 public:
  Ref<Camera> mirrorCamera;
  std::shared_ptr<RenderTexture> texture = std::make_shared<RenderTexture>(128, 128, 16);
  int calls = 0;

 protected:
  void OnWillRenderObject() override {
    // Counted before the early return, so a call made while the mirror camera draws would show up
    // in the total as well.
    ++calls;
    Camera* viewer = Camera::current();
    // The mirror camera must not start itself again from its own drawing, which would never end.
    if (!mirrorCamera || !viewer || viewer == mirrorCamera.get()) return;
    // Comes first because it takes over the viewer's settings; the mask, target and clear colour
    // set below would otherwise be overwritten.
    mirrorCamera->CopyFrom(*viewer);
    mirrorCamera->cullingMask &= ~(1u << 4);  // never the water layer: the surface itself
    mirrorCamera->targetTexture = texture;
    mirrorCamera->clearFlags = CameraClearFlags::SolidColor;
    mirrorCamera->backgroundColor = Color::magenta;
    // Draws at once, in the middle of the viewer's own frame, so the texture is ready before the
    // surface is drawn with it.
    mirrorCamera->Render();
    GetComponent<MeshRenderer>()->sharedMaterial()->SetTexture("_ReflectionTex", texture);
  }
};

TEST_F(CameraDrawingTest, ACallbackBeforeDrawingMayDrawAnotherCameraFirst) {
  MakeCamera("Camera", Color::blue);
  GameObject* hidden = GameObject::Create("Mirror camera");
  hidden->transform()->SetPosition({0, 0, -5});
  auto* mirrorCamera = hidden->AddComponent<Camera>();
  // A disabled camera takes no part in the frame by itself; it draws only when the probe calls
  // Render.
  mirrorCamera->SetEnabled(false);
  auto surfaceMaterial = Material::Create("Reflective/Surface", Color::black);
  // At full strength on a black surface, the colour seen comes from the reflection.
  surfaceMaterial->SetFloat("_ReflectionStrength", 1.0f);
  MeshRenderer* surface = MakeBox("Surface", surfaceMaterial, {0, 0, 0}, {2, 2, 0.1f});
  // Puts the surface on the layer that the probe removes from the mirror camera's mask.
  surface->gameObject()->SetLayer(LayerMask::NameToLayer("Water"));
  auto* probe = surface->gameObject()->AddComponent<MirrorProbe>();
  probe->mirrorCamera = mirrorCamera;
  // Out of view: its callback must never run.
  MeshRenderer* away = MakeBox("Away", Material::Create("Unlit/Color"), {0, 50, 0});
  auto* awayProbe = away->gameObject()->AddComponent<MirrorProbe>();

  PixelBuffer frame = DrawFrame();
  EXPECT_EQ(probe->calls, 1);  // the main camera only: the mirror skips the water layer
  EXPECT_EQ(awayProbe->calls, 0);
  // The surface shows the mirror camera's picture (its magenta clear) and
  // the outer camera carried on drawing its own background afterwards.
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 120), 255, 0, 255));
  EXPECT_TRUE(Near(frame.PixelRGBA(5, 5), 0, 0, 255));
  EXPECT_TRUE(surfaceMaterial->HasProperty("_ReflectionTex"));
  EXPECT_FALSE(Material("Standard").HasProperty("_ReflectionTex"));
}

// Turns the camera's picture into its negative with a shader of its own.
class Negative : public ImageEffect {
 public:
  // Made together with the component, which the test adds only after it has registered the shader
  // of this name.
  std::shared_ptr<Material> material = std::make_shared<Material>("Test/Negative");
  void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                     const std::shared_ptr<RenderTexture>& destination) override {
    Graphics::Blit(source, destination, material.get());
  }
};

TEST_F(CameraDrawingTest, PostEffectsReworkTheFinishedPicture) {
  ShaderDesc negative;
  negative.name = "Test/Negative";
  // The vertex positions are passed on as finished screen positions, without any camera matrix, so
  // the drawn shape covers the whole target.
  negative.vertexSource =
      "out vec2 v_uv; void main() { v_uv = a_uv; gl_Position = vec4(a_position.xy, 0.0, 1.0); }";
  negative.fragmentSource =
      "in vec2 v_uv; out vec4 fragColor; uniform sampler2D _MainTex;"
      "void main() { fragColor = vec4(1.0 - texture(_MainTex, v_uv).rgb, 1.0); }";
  negative.properties = {{"_MainTex", ShaderPropertyType::Texture}};
  // The pass must reach every pixel, so neither depth values nor the facing of the triangles may
  // reject any of it.
  negative.depthTest = false;
  negative.depthWrite = false;
  negative.cull = CullMode::Off;
  Shader::Register(negative);

  Camera* cam = MakeCamera("Camera", Color::blue);
  MakeBox("Box", Material::Create("Unlit/Color", Color::red));
  cam->gameObject()->AddComponent<Negative>();
  PixelBuffer frame = DrawFrame();
  // Red (255, 0, 0) turns into (0, 255, 255), and the blue background into (255, 255, 0). Both are
  // checked, so the effect must cover the cleared area as well as the box.
  EXPECT_TRUE(Near(frame.PixelRGBA(160, 120), 0, 255, 255));
  EXPECT_TRUE(Near(frame.PixelRGBA(5, 5), 255, 255, 0));
}

TEST_F(CameraDrawingTest, ScreenshotsArePngFilesOfTheFinishedFrame) {
  MakeCamera("Camera", Color::green);
  const auto path = std::filesystem::temp_directory_path() / "gridrush-render-test" / "shot.png";
  // Removes the picture of an earlier run, which the load below could otherwise read by mistake.
  std::filesystem::remove(path);
  LogCapture log;
  // The screenshot is asked for before the frame is drawn, and the file is read only after
  // DrawFrame.
  ScreenCapture::CaptureScreenshot(path);
  DrawFrame();
  PixelBuffer shot = ScreenCapture::LoadPng(path);
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 240);
  EXPECT_TRUE(Near(shot.PixelRGBA(10, 10), 0, 255, 0));
  EXPECT_TRUE(log.Contains("Screenshot saved to " + path.string()));
  std::filesystem::remove_all(path.parent_path());
}

TEST_F(CameraDrawingTest, ADynamicMeshChangedOftenIsUploadedOncePerFrame) {
  MakeCamera("Camera", Color::black);
  // A copy, because the colours are changed below and the quad from Primitives may be in use
  // elsewhere.
  auto mesh = std::make_shared<Mesh>(*Primitives::Quad());
  mesh->MarkDynamic();
  GameObject* o = GameObject::Create("Marks");
  o->AddComponent<MeshFilter>()->sharedMesh = mesh;
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit/Color"));
  // Two cameras draw it; it changes three times before the frame.
  MakeCamera("Second", Color::black)->depth = 2;
  for (int i = 0; i < 3; ++i) {
    // One colour for each of the quad's four vertices; alpha goes 0, 50, 100, so the data differs
    // every time.
    auto colours = std::vector<Color32>(4, Color32(255, 255, 255, std::uint8_t(i * 50)));
    mesh->SetColors32(colours);
  }
  DrawFrame();
  // Three changes and two cameras still mean one upload, since the data is sent when it is first
  // needed in the frame and not at each change.
  EXPECT_EQ(mesh->uploadCount(), 1);
  DrawFrame();  // unchanged: no upload
  EXPECT_EQ(mesh->uploadCount(), 1);
}

TEST_F(CameraDrawingTest, TextMeshesDrawInTheWorld) {
  MakeCamera("Camera", Color::black, {0, 0, -3});
  GameObject* o = GameObject::Create("3DSpeedText");
  auto* text = o->AddComponent<TextMesh>();
  text->text = "888";
  text->characterSize = 0.4f;
  text->fontSize = 20;
  text->anchor = TextAnchor::MiddleCenter;
  text->color = Color::yellow;
  PixelBuffer frame = DrawFrame();
  // Counts yellowish pixels in an area of 200 by 120 around the centre. The wide tolerance of 60
  // takes in softer glyph edges, and a minimum count avoids depending on the exact shape of the
  // digits.
  int yellow = 0;
  for (int y = 60; y < 180; ++y)
    for (int x = 60; x < 260; ++x)
      if (Near(frame.PixelRGBA(x, y), 255, 255, 0, 60)) ++yellow;
  EXPECT_GT(yellow, 200);
  EXPECT_TRUE(Near(frame.PixelRGBA(5, 5), 0, 0, 0));
}

}  // namespace
