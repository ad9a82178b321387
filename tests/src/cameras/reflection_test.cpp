// The planar mirror: its matrices in numbers, and what a reflective floor
// shows when drawn (the mirrored scene upright, nothing from under it, no
// water, one reflection camera per viewer, the texture of the quality's size).
#include "src/cameras/reflection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_events.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_test.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Camera;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Vector3;
using engine::Vector4;
using game::Reflection;
using testsupport::G;
using testsupport::R;

constexpr int kWater = 4;

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(ReflectionMatrixTest, MirrorsPointsInThePlane) {
  const float h = std::sqrt(0.5f);
  struct Case {
    Vector4 plane;
    Vector3 point, mirrored;
  } cases[] = {
      {{0, 1, 0, 0}, {2, 3, 7}, {2, -3, 7}},         // the ground
      {{0, 1, 0, -1}, {2, 4, 7}, {2, -2, 7}},        // a surface 1 m up: 3 above it, 3 below
      {{0, 1, 0, -1}, {5, 1, -2}, {5, 1, -2}},       // on the surface: stays
      {{h, h, 0, 0}, {1, 0, 0}, {0, -1, 0}},         // a slope at 45 degrees
      {{1, 0, 0, 2}, {0, 9, 9}, {-4, 9, 9}},         // a wall at x = -2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.x);
    const engine::Matrix4x4 r = Reflection::CalculateReflectionMatrix(c.plane);
    ExpectNear(r.MultiplyPoint3x4(c.point), c.mirrored);
    // A mirror twice is no mirror.
    ExpectNear(r.MultiplyPoint3x4(r.MultiplyPoint3x4(c.point)), c.point);
  }
}

TEST(ReflectionMatrixTest, QualityGivesTheTextureSide) {
  EXPECT_EQ(Reflection::TextureSizeFor(Reflection::ReflectionQuality::Low), 256);
  EXPECT_EQ(Reflection::TextureSizeFor(Reflection::ReflectionQuality::Medium), 512);
  EXPECT_EQ(Reflection::TextureSizeFor(Reflection::ReflectionQuality::High), 1024);
  EXPECT_EQ(Reflection::TextureSizeFor(Reflection::ReflectionQuality(7)), 256);
}

// Headless: the surface's callback runs as if a camera were about to draw it
// (nothing is drawn), which sets up its reflection camera.
class ReflectionSetupTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    viewer = MakeViewer("Viewer", {0, 3, -5});
    GameObject* o = GameObject::Create("Water");
    o->SetLayer(kWater);
    o->transform()->SetPosition({0, 1, 0});
    o->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Primitives::Plane(20);
    surface = o->AddComponent<MeshRenderer>();
    surfaceMaterial = Material::Create("Reflective/Surface");
    plainMaterial = Material::Create("Standard");
    surface->sharedMaterials = {surfaceMaterial, plainMaterial};
    reflection = o->AddComponent<Reflection>();
  }

  Camera* MakeViewer(const char* name, Vector3 at) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(at);
    o->transform()->LookAt(Vector3(0, 1, 5));
    return o->AddComponent<Camera>();
  }

  void DrawSurfaceFrom(Camera* camera) {
    Camera::SetCurrent(camera);
    engine::RenderEvents::WillRenderObject(*reflection);
    Camera::SetCurrent(nullptr);
  }

  // Where a world point lands in clip space through `camera`.
  static Vector4 Clip(const Camera& camera, Vector3 world) {
    return camera.projectionMatrix() * (camera.worldToCameraMatrix() * Vector4(world, 1.0f));
  }
  static bool InsideDepthRange(const Vector4& clip) { return clip.w > 0 && clip.z >= -clip.w && clip.z <= clip.w; }

  Camera* viewer = nullptr;
  MeshRenderer* surface = nullptr;
  Reflection* reflection = nullptr;
  std::shared_ptr<Material> surfaceMaterial, plainMaterial;
};

TEST_F(ReflectionSetupTest, TheReflectionCameraSeesTheMirroredWorldAndNothingUnderTheSurface) {
  reflection->m_ClipPlaneOffset = 0.0f;
  DrawSurfaceFrom(viewer);
  Camera* mirror = reflection->reflectionCameraFor(*viewer);
  ASSERT_NE(mirror, nullptr);
  EXPECT_FALSE(mirror->enabled());

  // A point 2 m above the surface looks, through the mirror, where its image
  // 2 m below looks to the viewer.
  const Vector3 above(1, 3, 6), image(1, -1, 6);
  const Vector3 seen = mirror->worldToCameraMatrix().MultiplyPoint3x4(above);
  ExpectNear(seen, viewer->worldToCameraMatrix().MultiplyPoint3x4(image));

  // The near plane lies on the surface: what is above it is drawn, what is
  // under it (though in front of the mirrored eye) is cut away.
  struct Case {
    Vector3 world;
    bool drawn;
  } cases[] = {{{1, 3, 6}, true}, {{0, 1.3f, 2}, true}, {{0, 0.7f, 2}, false}, {{1, -1, 6}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world.y);
    EXPECT_EQ(InsideDepthRange(Clip(*mirror, c.world)), c.drawn);
  }
  // The viewer's own projection is left as it was.
  EXPECT_TRUE(InsideDepthRange(Clip(*viewer, {0, 0.7f, 2})));
}

TEST_F(ReflectionSetupTest, ClipPlaneIsTheSurfaceLiftedByTheOffsetInEyeSpace) {
  // Seen from straight above, looking down: eye space's -z is world down.
  GameObject* o = GameObject::Create("Above");
  o->transform()->SetPosition({0, 10, 0});
  o->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));
  Camera* above = o->AddComponent<Camera>();
  reflection->m_ClipPlaneOffset = 0.5f;
  const Vector4 plane = reflection->CameraSpacePlane(*above, {0, 1, 0}, Vector3::up, 1.0f);
  // Normal towards the eye (+z), 8.5 m below it.
  EXPECT_NEAR(plane.x, 0, 1e-4f);
  EXPECT_NEAR(plane.y, 0, 1e-4f);
  EXPECT_NEAR(plane.z, 1, 1e-4f);
  EXPECT_NEAR(plane.w, 8.5f, 1e-4f);
  const Vector4 turned = reflection->CameraSpacePlane(*above, {0, 1, 0}, Vector3::up, -1.0f);
  EXPECT_NEAR(turned.z, -1, 1e-4f);
  EXPECT_NEAR(turned.w, -8.5f, 1e-4f);
}

TEST_F(ReflectionSetupTest, OnlyThePartOfTheViewTheSurfaceCoversIsDrawn) {
  // A small square straight ahead of the viewer covers a small middle part;
  // the sub-window stretches exactly that part over the whole picture.
  const Vector3 ahead = viewer->transform()->position() + viewer->transform()->forward() * 10.0f;
  const engine::Bounds small(ahead, Vector3(1, 0, 1));
  const Vector4 rect = Reflection::ScreenRect(*viewer, small);
  EXPECT_GT(rect.x, 0.3f);
  EXPECT_LT(rect.z, 0.7f);
  EXPECT_GT(rect.y, 0.3f);
  EXPECT_LT(rect.w, 0.7f);
  const engine::Matrix4x4 stretched = Reflection::SubWindow(rect) * viewer->projectionMatrix();
  for (const Vector3& corner : {Vector3(rect.x, rect.y, 5), Vector3(rect.z, rect.w, 5)}) {
    const Vector3 world = viewer->ViewportToWorldPoint(corner);
    const Vector4 clip = stretched * (viewer->worldToCameraMatrix() * Vector4(world, 1.0f));
    EXPECT_NEAR(std::fabs(clip.x / clip.w), 1.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(clip.y / clip.w), 1.0f, 1e-3f);
  }
  // A surface reaching under the viewer may show anywhere: the whole view.
  const Vector4 whole = Reflection::ScreenRect(*viewer, engine::Bounds(Vector3(0, 1, 0), Vector3(40, 0, 40)));
  EXPECT_EQ(whole.x, 0.0f);
  EXPECT_EQ(whole.y, 0.0f);
  EXPECT_EQ(whole.z, 1.0f);
  EXPECT_EQ(whole.w, 1.0f);

  // The surface's materials learn the part the picture was drawn for.
  surface->gameObject()->transform()->SetPosition(ahead);
  surface->GetComponent<engine::MeshFilter>()->sharedMesh = engine::Primitives::Plane(1);
  DrawSurfaceFrom(viewer);
  const Vector4 given = surfaceMaterial->GetVector("_ReflectionRect");
  EXPECT_GT(given.x, 0.3f);
  EXPECT_LT(given.z, 0.7f);
}

TEST_F(ReflectionSetupTest, EachViewingCameraGetsAReflectionCameraOfItsOwnAndKeepsIt) {
  Camera* second = MakeViewer("Second", {4, 2, -6});
  second->rect = engine::Rect(0, 0, 0.3f, 0.3f);
  DrawSurfaceFrom(viewer);
  DrawSurfaceFrom(second);
  DrawSurfaceFrom(viewer);
  EXPECT_EQ(reflection->reflectionCameraCount(), 2);
  Camera* a = reflection->reflectionCameraFor(*viewer);
  Camera* b = reflection->reflectionCameraFor(*second);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->gameObject()->name, "Mirror Refl Camera id" + std::to_string(reflection->GetInstanceID()) + " for " +
                                       std::to_string(viewer->GetInstanceID()));
  // Both draw into the whole square texture, whatever part of the screen
  // their viewer covers.
  EXPECT_EQ(b->targetTexture, reflection->reflectionTexture());
  EXPECT_EQ(b->pixelWidth(), 256);
  EXPECT_NEAR(b->aspect(), second->aspect(), 1e-5f);
}

TEST_F(ReflectionSetupTest, TheWaterLayerIsNeverReflected) {
  for (std::uint32_t layers : {engine::LayerMask::kAllLayers, 1u << kWater, engine::LayerMask::GetMask({"Default"})}) {
    reflection->m_ReflectLayers = layers;
    DrawSurfaceFrom(viewer);
    const std::uint32_t mask = reflection->reflectionCameraFor(*viewer)->cullingMask;
    EXPECT_EQ(mask, layers & ~(1u << kWater));
  }
}

TEST_F(ReflectionSetupTest, AQualityChangeReplacesTheTextureOnTheNextDraw) {
  DrawSurfaceFrom(viewer);
  const auto low = reflection->reflectionTexture();
  ASSERT_TRUE(low);
  EXPECT_EQ(low->width(), 256);
  EXPECT_EQ(low->height(), 256);
  EXPECT_EQ(low->depth(), 16);
  EXPECT_TRUE(low->isPowerOfTwo);
  EXPECT_EQ(low->name, "__MirrorReflection" + std::to_string(reflection->GetInstanceID()));

  DrawSurfaceFrom(viewer);
  EXPECT_EQ(reflection->reflectionTexture(), low);  // unchanged size: kept

  reflection->reflectionQuality = Reflection::ReflectionQuality::High;
  EXPECT_EQ(reflection->reflectionTexture(), low);  // only on the next draw
  DrawSurfaceFrom(viewer);
  const auto high = reflection->reflectionTexture();
  EXPECT_NE(high, low);
  EXPECT_EQ(high->width(), 1024);
  EXPECT_EQ(surfaceMaterial->GetTexture("_ReflectionTex"), high);
  EXPECT_EQ(reflection->reflectionCameraFor(*viewer)->targetTexture, high);
}

TEST_F(ReflectionSetupTest, OnlyMaterialsWithTheSlotReceiveTheTexture) {
  DrawSurfaceFrom(viewer);
  EXPECT_EQ(surfaceMaterial->GetTexture("_ReflectionTex"), reflection->reflectionTexture());
  EXPECT_EQ(plainMaterial->GetTexture("_ReflectionTex"), nullptr);
  EXPECT_TRUE(plainMaterial->textures().find("_ReflectionTex") == plainMaterial->textures().end());
}

TEST_F(ReflectionSetupTest, NothingHappensWithoutACameraOrWhileSwitchedOff) {
  engine::RenderEvents::WillRenderObject(*reflection);  // no current camera
  EXPECT_EQ(reflection->reflectionCameraCount(), 0);
  surface->SetEnabled(false);
  DrawSurfaceFrom(viewer);
  EXPECT_EQ(reflection->reflectionCameraCount(), 0);
  EXPECT_EQ(reflection->reflectionTexture(), nullptr);
}

TEST_F(ReflectionSetupTest, SwitchingOffLetsGoOfTheTextureAndTheCameras) {
  DrawSurfaceFrom(viewer);
  engine::Ref<GameObject> mirror = reflection->reflectionCameraFor(*viewer)->gameObject();
  const int lights = engine::QualitySettings::pixelLightCount;
  reflection->SetEnabled(false);
  RunFrames(1);
  EXPECT_FALSE(mirror);
  EXPECT_EQ(reflection->reflectionCameraCount(), 0);
  EXPECT_EQ(reflection->reflectionTexture(), nullptr);
  EXPECT_EQ(engine::QualitySettings::pixelLightCount, lights);
  // Back on, it makes them again on the next draw.
  reflection->SetEnabled(true);
  DrawSurfaceFrom(viewer);
  EXPECT_EQ(reflection->reflectionCameraCount(), 1);
  EXPECT_TRUE(reflection->reflectionTexture());
}

// Drawn: a mirror floor at y = 0 under a tower of a red block (0.5 to 1.5 m)
// with a yellow one on it, a blue block under the floor and a green one on
// the water layer, all in view of a camera looking down at the floor.
class ReflectionDrawingTest : public testsupport::SceneGlTest {
 protected:
  void SetUp() override {
    SceneGlTest::SetUp();
    viewer = MakeCamera({0, 3, -8}, {0, 0.5f, 2});
    viewer->clearFlags = engine::CameraClearFlags::SolidColor;
    viewer->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);
    floorMaterial = Material::Create("Reflective/Surface", Color::black);
    floorMaterial->SetFloat("_ReflectionStrength", 1.0f);
    floor = Solid(engine::Primitives::Plane(40), floorMaterial, {0, 0, 0});
    floor->gameObject()->SetLayer(kWater);
    reflection = floor->gameObject()->AddComponent<Reflection>();
    const auto cube = engine::Primitives::Cube();
    Solid(cube, Material::Create("Unlit/Color", Color::red), kRedCentre);
    Solid(cube, Material::Create("Unlit/Color", Color::yellow), kYellowCentre);
    Solid(cube, Material::Create("Unlit/Color", Color::blue), {0, -1.5f, 1});
    Solid(cube, Material::Create("Unlit/Color", Color::green), {2.5f, 1, 3})->gameObject()->SetLayer(kWater);
  }

  struct Counts {
    int red = 0, yellow = 0, blue = 0, green = 0;
  };
  static Counts CountColours(const std::vector<std::uint8_t>& rgba) {
    Counts c;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
      if (r > 200 && g < 60 && b < 60) ++c.red;
      if (r > 200 && g > 200 && b < 60) ++c.yellow;
      if (r < 60 && g < 60 && b > 200) ++c.blue;
      if (r < 60 && g > 200 && b < 60) ++c.green;
    }
    return c;
  }
  // What the reflection camera drew into the surface's texture.
  std::vector<std::uint8_t> ReadReflection() {
    const auto& texture = reflection->reflectionTexture();
    std::vector<std::uint8_t> rgba;
    if (!texture) return rgba;
    rgba.resize(size_t(texture->width()) * size_t(texture->height()) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, texture->Framebuffer());
    glReadPixels(0, 0, texture->width(), texture->height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rgba;
  }
  std::uint32_t ScreenPixelAt(const engine::PixelBuffer& frame, Vector3 world) const {
    const Vector3 s = viewer->WorldToScreenPoint(world);
    return frame.PixelRGBA(int(s.x), frame.height - 1 - int(s.y));
  }

  static constexpr Vector3 kRedCentre{0, 1, 3}, kYellowCentre{0, 2, 3};
  Camera* viewer = nullptr;
  MeshRenderer* floor = nullptr;
  Reflection* reflection = nullptr;
  std::shared_ptr<Material> floorMaterial;
};

TEST_F(ReflectionDrawingTest, TheFloorShowsTheTowerUpsideDownUnderItAndNothingFromBelow) {
  const engine::PixelBuffer frame = DrawFrame();
  // Under each block, on the floor, its mirror image: the red one nearer the
  // floor line, the yellow one further down.
  const Vector3 redImage(kRedCentre.x, -kRedCentre.y, kRedCentre.z);
  const Vector3 yellowImage(kYellowCentre.x, -kYellowCentre.y, kYellowCentre.z);
  const std::uint32_t underRed = ScreenPixelAt(frame, redImage), underYellow = ScreenPixelAt(frame, yellowImage);
  EXPECT_GT(R(underRed), 200);
  EXPECT_LT(G(underRed), 60);
  EXPECT_GT(R(underYellow), 200);
  EXPECT_GT(G(underYellow), 200);
  EXPECT_LT(viewer->WorldToScreenPoint(yellowImage).y, viewer->WorldToScreenPoint(redImage).y);

  const Counts seen = CountColours(ReadReflection());
  EXPECT_GT(seen.red, 100);
  EXPECT_GT(seen.yellow, 100);
  EXPECT_EQ(seen.blue, 0);   // under the surface
  EXPECT_EQ(seen.green, 0);  // on the water layer
  // On the screen the green block is there, once: no mirrored copy.
  const Counts screen = CountColours(frame.rgba);
  EXPECT_GT(screen.green, 50);
  EXPECT_EQ(screen.blue, 0);
  EXPECT_EQ(engine::GL::invertCulling, false);
}

TEST_F(ReflectionDrawingTest, TheMirrorShowsTheUndersidesOfThingsAboveIt) {
  // Two one-sided boards high over the floor: a magenta one facing up, seen
  // from the camera, and a cyan one facing down, seen only from the floor.
  const auto board = engine::Primitives::Plane(2);
  Solid(board, Material::Create("Unlit/Color", Color::magenta), {-2, 2.5f, 2});
  Solid(board, Material::Create("Unlit/Color", Color::cyan), {2, 2.5f, 2}, {1, 1, 1},
        engine::Quaternion::Euler(180, 0, 0));
  const engine::PixelBuffer frame = DrawFrame();
  int magentaSeen = 0, cyanSeen = 0, magentaMirrored = 0, cyanMirrored = 0;
  const auto count = [](const std::vector<std::uint8_t>& rgba, int& magenta, int& cyan) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      if (rgba[i] > 200 && rgba[i + 1] < 60 && rgba[i + 2] > 200) ++magenta;
      if (rgba[i] < 60 && rgba[i + 1] > 200 && rgba[i + 2] > 200) ++cyan;
    }
  };
  count(frame.rgba, magentaSeen, cyanSeen);
  count(ReadReflection(), magentaMirrored, cyanMirrored);
  EXPECT_GT(magentaSeen, 30);
  EXPECT_GT(cyanSeen, 100);  // the mirror's picture of it, on the floor
  EXPECT_EQ(magentaMirrored, 0);
  EXPECT_GT(cyanMirrored, 100);
}

TEST_F(ReflectionDrawingTest, ASecondMirrorSeenInTheFirstIsNotReflectedAgain) {
  // A mirror wall beside the tower on the default layer, which the floor's
  // reflection does draw.
  auto wallMaterial = Material::Create("Reflective/Surface", Color::black);
  MeshRenderer* wall = Solid(engine::Primitives::Plane(6), wallMaterial, {-3, 2, 4}, {1, 1, 1},
                             engine::Quaternion::Euler(0, 0, -90));
  auto* wallMirror = wall->gameObject()->AddComponent<Reflection>();
  // A second viewer in the corner of the screen.
  Camera* corner = MakeCamera({3, 2, -6}, {0, 0.5f, 2});
  corner->depth = 1;
  corner->rect = engine::Rect(0, 0, 0.4f, 0.4f);
  corner->clearFlags = engine::CameraClearFlags::SolidColor;

  DrawFrame();
  // Two viewers, each drawing both mirrors once: two renders per viewer,
  // nothing drawn from inside a reflection.
  EXPECT_EQ(render->stats().cameras, 2 + 4);
  EXPECT_EQ(reflection->reflectionCameraCount(), 2);
  EXPECT_EQ(wallMirror->reflectionCameraCount(), 2);
  DrawFrame();
  EXPECT_EQ(render->stats().cameras, 2 + 4);
  EXPECT_EQ(reflection->reflectionCameraCount(), 2);
}

// A surface that has shrunk to a small share of the screen keeps its last
// picture and costs no render; one that fills enough of it renders.
TEST_F(ReflectionDrawingTest, AMirrorSmallOnTheScreenKeepsItsLastPicture) {
  reflection->minScreenShare = 0.02f;
  DrawFrame();  // near and large: rendered
  EXPECT_EQ(render->stats().cameras, 2);
  ASSERT_NE(reflection->reflectionTexture(), nullptr);
  const auto picture = reflection->reflectionTexture();
  floor->gameObject()->transform()->SetLocalScale({0.01f, 1, 0.01f});  // a speck in the distance
  DrawFrame();
  EXPECT_EQ(render->stats().cameras, 1);
  EXPECT_EQ(reflection->reflectionTexture(), picture);
  floor->gameObject()->transform()->SetLocalScale({1, 1, 1});
  DrawFrame();
  EXPECT_EQ(render->stats().cameras, 2);
}

// Between the two shares a surface renders on every second frame; above the
// larger one, on every frame; below the smaller, not at all.
TEST_F(ReflectionDrawingTest, AMirrorPartOfTheScreenRendersAtHalfRateBetweenItsTwoShares) {
  reflection->minScreenShare = 0.02f;
  reflection->halfRateScreenShare = 0.2f;
  struct Case {
    float scale;  // of the floor: large and near, a band, a speck
    int renders;  // in eight frames
  } cases[] = {{1.0f, 8}, {0.1f, 4}, {0.01f, 0}};
  DrawFrame();  // the first picture, whatever the size
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    floor->gameObject()->transform()->SetLocalScale({c.scale, 1, c.scale});
    int renders = 0;
    for (int i = 0; i < 8; ++i) {
      DrawFrame();
      if (render->stats().cameras == 2) ++renders;
    }
    EXPECT_EQ(renders, c.renders);
  }
  Reflection copy(*reflection);
  EXPECT_EQ(copy.halfRateScreenShare, 0.2f) << "a copy keeps its settings";
  EXPECT_EQ(copy.minScreenShare, 0.02f);
}

TEST_F(ReflectionDrawingTest, AMirrorRefreshedEveryFourthFrameRendersOnOneFrameInFour) {
  reflection->refreshEvery = 4;
  std::vector<int> rendered;  // the frames that drew the reflection
  for (int i = 0; i < 13; ++i) {
    DrawFrame();
    if (render->stats().cameras == 2) rendered.push_back(engine::Time::frameCount());
  }
  // The first frame makes the picture; after it, one frame in four.
  ASSERT_GE(rendered.size(), 4u);
  EXPECT_LE(rendered.size(), 5u);
  for (size_t i = 2; i < rendered.size(); ++i) EXPECT_EQ(rendered[i] - rendered[i - 1], 4);
  EXPECT_NE(reflection->reflectionTexture(), nullptr);
}

TEST_F(ReflectionDrawingTest, AMirrorOutOfSightDrawsNoReflection) {
  floor->gameObject()->transform()->SetPosition({0, 0, -100});
  DrawFrame();
  EXPECT_EQ(render->stats().cameras, 1);
  EXPECT_EQ(reflection->reflectionTexture(), nullptr);
}

}  // namespace
