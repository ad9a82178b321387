// The interface drawn for real over a camera's picture (panels, filled
// images, text, a render texture, labels), and a click that arrives as SDL
// mouse events through the window's event pump and the SDL input backend.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_system.h"
#include "engine/platform/sdl_input_backend.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/gui.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_probe.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/render/gl_test.h"

namespace {

using namespace engine;
using testsupport::B;
using testsupport::G;
using testsupport::R;

class UiDrawingTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    OpenWindow(640, 360);
    Input::Reset();
    EventSystem::Reset();
    ui = std::make_unique<UiSystem>(*window);
    runtime.AddSystem(ui.get());
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -5});
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::blue;
    canvas = UiFactory::CreateCanvas();
  }
  void TearDown() override {
    runtime.RemoveSystem(ui.get());
    ui.reset();
    GlTest::TearDown();
  }
  static bool Near(std::uint32_t p, int r, int g, int b, int tolerance = 16) {
    return std::abs(R(p) - r) <= tolerance && std::abs(G(p) - g) <= tolerance &&
           std::abs(B(p) - b) <= tolerance;
  }
  // Pixel of the frame at a screen point given bottom-left (as the UI counts).
  static std::uint32_t At(const PixelBuffer& frame, Vector2 p) {
    return frame.PixelRGBA(int(p.x), frame.height - 1 - int(p.y));
  }

  std::unique_ptr<UiSystem> ui;
  Canvas* canvas = nullptr;
};

class Fps : public Behaviour {
 protected:
  void OnGUI() override {
    GUIStyle style;
    style.fontSize = 20;
    style.background = Color::black;
    style.textColor = Color::yellow;
    GUI::Label(Rect(10, 10, 120, 40), "60 FPS", style);
  }
};

TEST_F(UiDrawingTest, CanvasesDrawOverTheCamerasPicture) {
  // A red bar over the left quarter, a half-filled green gauge in the
  // middle, a white title, and a label in the top-left corner.
  Image* bar = UiFactory::CreateImage(canvas->transform(), "Bar", {0, 0}, Color::red);
  auto* barRect = bar->GetComponent<RectTransform>();
  barRect->SetAnchors({0, 0}, {0.25f, 1});
  barRect->sizeDelta = {0, 0};
  Image* gauge = UiFactory::CreateImage(canvas->transform(), "Gauge", {400, 400}, Color::green);
  gauge->type = Image::Type::Filled;
  gauge->fillMethod = Image::FillMethod::Horizontal;
  gauge->fillAmount = 0.5f;
  Text* title = UiFactory::CreateText(canvas->transform(), "Title", "GRID RUSH", 90, {900, 120});
  title->alignment = TextAnchor::MiddleCenter;
  title->GetComponent<RectTransform>()->anchoredPosition = {0, 380};
  GameObject::Create("FPS")->AddComponent<Fps>();

  PixelBuffer frame = DrawFrame();
  const Vector2 centre = gauge->GetComponent<RectTransform>()->screenCenter();
  EXPECT_TRUE(Near(frame.PixelRGBA(40, 180), 255, 0, 0));
  EXPECT_TRUE(Near(At(frame, centre + Vector2(-40, 0)), 0, 255, 0));
  EXPECT_TRUE(Near(At(frame, centre + Vector2(40, 0)), 0, 0, 255));  // the unfilled half
  EXPECT_TRUE(Near(frame.PixelRGBA(600, 340), 0, 0, 255));
  // The title paints white glyphs somewhere across its box.
  Vector2 box[4];
  title->GetComponent<RectTransform>()->GetScreenCorners(box);
  int white = 0;
  for (int y = int(box[0].y); y < int(box[1].y); ++y)
    for (int x = int(box[0].x); x < int(box[2].x); ++x)
      if (Near(At(frame, Vector2(float(x), float(y))), 255, 255, 255, 40)) ++white;
  EXPECT_GT(white, 300);
  // The label's black box sits top-left over the red bar, its text yellow.
  EXPECT_TRUE(Near(frame.PixelRGBA(12, 12), 0, 0, 0));
  int yellow = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 130; ++x)
      if (Near(frame.PixelRGBA(x, y), 255, 255, 0, 60)) ++yellow;
  EXPECT_GT(yellow, 20);
  EXPECT_GT(ui->lastVertexCount(), 0);
}

TEST_F(UiDrawingTest, PanelsAndTextsDrawTogetherAndStillOverlapInOrder) {
  // Rows of panels, each with a name on it, as a standings table has; then
  // a green cover over the first row, and a yellow mark on the cover.
  auto place = [](Component* c, Vector2 pos) {
    auto* rt = c->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = pos;
  };
  std::vector<Image*> rows;
  for (int i = 0; i < 6; ++i) {
    Image* row = UiFactory::CreateImage(canvas->transform(), "Row", {400, 40}, Color::red);
    row->sprite = Sprite::RoundedRect();
    row->type = Image::Type::Sliced;
    place(row, {20, -20.0f - 50.0f * float(i)});
    Text* name = UiFactory::CreateText(row->transform(), "Name", "WWWWWWWWWWWW", 40, {380, 40});
    name->GetComponent<RectTransform>()->Stretch(4);
    rows.push_back(row);
  }
  Image* cover = UiFactory::CreateImage(canvas->transform(), "Cover", {200, 40}, Color::green);
  place(cover, {220, -20});
  Text* mark = UiFactory::CreateText(cover->transform(), "Mark", "WWW", 40, {100, 40});
  mark->color = Color::yellow;
  mark->GetComponent<RectTransform>()->Stretch(4);

  PixelBuffer frame = DrawFrame();
  // Six panels and six names would take twelve draws one by one; together,
  // the panels, the names, the cover and the mark take four.
  EXPECT_LE(ui->lastDrawCount(), 4);
  const auto count = [&](RectTransform* rt, int r, int g, int b) {
    Vector2 box[4];
    rt->GetScreenCorners(box);
    int n = 0;
    for (int y = int(box[0].y) + 2; y < int(box[1].y) - 2; ++y)
      for (int x = int(box[0].x) + 2; x < int(box[2].x) - 2; ++x)
        if (Near(At(frame, Vector2(float(x), float(y))), r, g, b, 40)) ++n;
    return n;
  };
  // The names lie over their panels, white on red.
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_GT(count(rows[i]->GetComponent<RectTransform>(), 255, 255, 255), 60);
    EXPECT_GT(count(rows[i]->GetComponent<RectTransform>(), 255, 0, 0), 200);
  }
  // The cover hides the first name where it lies; the mark shows on it.
  auto* coverRect = cover->GetComponent<RectTransform>();
  EXPECT_EQ(count(coverRect, 255, 255, 255), 0);
  EXPECT_GT(count(coverRect, 0, 255, 0), 200);
  EXPECT_GT(count(coverRect, 255, 255, 0), 20);
}

TEST_F(UiDrawingTest, ARawImageShowsARenderTexture) {
  GameObject* far = GameObject::Create("Far camera");
  far->transform()->SetPosition({500, 0, 0});
  auto* farCamera = far->AddComponent<Camera>();
  farCamera->clearFlags = CameraClearFlags::SolidColor;
  farCamera->backgroundColor = Color::magenta;
  farCamera->targetTexture = std::make_shared<RenderTexture>(64, 64, 16);
  RawImage* view = UiFactory::CreateRawImage(canvas->transform(), "Minimap", {300, 300});
  view->texture = farCamera->targetTexture;
  PixelBuffer frame = DrawFrame();
  EXPECT_TRUE(Near(At(frame, view->GetComponent<RectTransform>()->screenCenter()), 255, 0, 255));
}

TEST_F(UiDrawingTest, AClickArrivesAsSdlMouseEventsAndChangesAText) {
  // The real input path: window events, the SDL backend, Input, the UI.
  PlatformSystem platform(*window);
  InputSystem input;
  runtime.RemoveSystem(render.get());
  runtime.RemoveSystem(ui.get());
  runtime.AddSystem(&platform);
  runtime.AddSystem(&input);
  runtime.AddSystem(render.get());
  runtime.AddSystem(ui.get());
  Input::SetBackend(std::make_unique<SdlInputBackend>());

  Text* status = UiFactory::CreateText(canvas->transform(), "Status", "Waiting", 48);
  status->GetComponent<RectTransform>()->anchoredPosition = {0, 300};
  Button* button = UiFactory::CreateButton(canvas->transform(), "Go", "GO");
  button->onClick.AddListener([status] { status->text = "Clicked"; });
  RunFrames(1);

  std::string error;
  ASSERT_TRUE(UiProbe::Click("Go", error)) << error;
  RunFrames(3);
  EXPECT_EQ(status->text, "Clicked");
  // The pointer ended where the button is, in the UI's pixels.
  EXPECT_NEAR(Input::mousePosition().x, button->GetComponent<RectTransform>()->screenCenter().x, 1.5f);

  runtime.RemoveSystem(&input);
  runtime.RemoveSystem(&platform);
  Input::Reset();
}

}  // namespace
