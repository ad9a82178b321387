// Times whole frames of a scene the size of a race: about 50,000 lit
// triangles, 100 particles and a HUD canvas full of texts, bars and a
// minimap, drawn at 1280x720 and shown, as the game does every frame.
// Prints frames per second and milliseconds per frame, as the renderer
// draws by default and then, for comparison, with the screen's camera drawn
// by two threads if it was by one, or the other way round. Frames
// shown by the present thread count once they are handed to it; it shows
// each of them, at most two frames behind.
//
//   bench_render_frame [--seconds S] [--warmup N]
//
// Without a display it starts itself again under xvfb-run (24-bit screen),
// or, without xvfb-run, draws on SDL's offscreen driver. LP_NUM_THREADS sets
// how many threads llvmpipe draws with.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/under_xvfb.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/platform_system.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

void Solid(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 position, Vector3 scale) {
  GameObject* o = GameObject::Create("Solid");
  o->transform()->SetPosition(position);
  o->transform()->SetLocalScale(scale);
  o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
}

int BuildScene() {
  int triangles = 0;
  GameObject* cam = GameObject::Create("Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 6, -22});
  cam->transform()->LookAt(Vector3(0, 1, 10));
  cam->AddComponent<Camera>()->farClipPlane = 500;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(45, -30, 0));
  sun->AddComponent<Light>();

  auto ground = Material::Create("Standard", Color(0.5f, 0.7f, 0.45f));
  ground->SetMainTexture(Texture2D::Checker(256, 8, Color32(230, 230, 230, 255), Color32(180, 190, 180, 255)));
  ground->SetMainTextureScale({10, 10});
  auto plane = Primitives::Plane(200, 60);  // 7,200 triangles
  Solid(plane, ground, {0, 0, 40}, {1, 1, 1});
  triangles += plane->triangleCount();

  // Cars, barriers and props: spheres and boxes up to about 50,000 triangles.
  auto sphere = Primitives::Sphere(16, 24);  // 768 triangles
  auto cube = Primitives::Cube();
  const Color paints[4] = {Color(0.9f, 0.2f, 0.15f), Color(0.2f, 0.4f, 0.9f), Color(0.95f, 0.8f, 0.1f),
                           Color(0.85f, 0.85f, 0.9f)};
  std::vector<std::shared_ptr<Material>> materials;
  for (const Color& c : paints) materials.push_back(Material::Create("Standard", c));
  for (int i = 0; triangles < 50000; ++i) {
    const float x = float(i % 10) * 4.0f - 18.0f, z = float(i / 10) * 6.0f;
    Solid(sphere, materials[size_t(i) % 4], {x, 1.2f, z}, {2, 2, 2});
    Solid(cube, materials[size_t(i + 1) % 4], {x + 1.5f, 0.5f, z + 2}, {1.5f, 1, 3});
    triangles += sphere->triangleCount() + cube->triangleCount();
  }

  GameObject* smoke = GameObject::Create("Smoke");
  smoke->transform()->SetPosition({0, 0.5f, 5});
  auto* ps = smoke->AddComponent<ParticleSystem>();
  ps->main.maxParticles = 100;
  ps->main.startLifetime = 2.0f;
  ps->main.startSize = 1.2f;
  ps->emission.rateOverTime = 100.0f;

  GameObject* dash = GameObject::Create("3DSpeedText");
  dash->transform()->SetPosition({0, 4, 0});
  auto* speed = dash->AddComponent<TextMesh>();
  speed->text = "187 KPH";
  speed->characterSize = 0.3f;
  speed->fontSize = 30;
  return triangles;
}

// A HUD as busy as the race's: positions, laps, times, standings, speed,
// gear, a nitro bar, a needle, a minimap, messages.
std::vector<Text*> BuildHud() {
  std::vector<Text*> texts;
  Canvas* canvas = UiFactory::CreateCanvas("HUD");
  Transform* root = canvas->transform();
  auto corner = [](Component* c, Vector2 anchor, Vector2 pos) {
    auto* rt = c->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
  };
  const char* lines[] = {"Pos 3/8", "Lap 2/3", "Current 01:12:45", "Last 01:10:02", "Best 01:09:87",
                         "Total 02:22:47"};
  for (int i = 0; i < 6; ++i) {
    Text* t = UiFactory::CreateText(root, "Line", lines[i], 44, {520, 60});
    corner(t, {0, 1}, {40, -30.0f - 62.0f * float(i)});
    texts.push_back(t);
  }
  for (int i = 0; i < 8; ++i) {
    Image* row = UiFactory::CreateImage(root, "Row", {420, 54}, Color(0, 0, 0, 0.4f));
    row->sprite = Sprite::RoundedRect();
    row->type = Image::Type::Sliced;
    corner(row, {1, 1}, {-30, -30.0f - 60.0f * float(i)});
    Text* name = UiFactory::CreateText(row->transform(), "Name", std::to_string(i + 1) + "  Racer " + std::to_string(i + 1),
                                       36, {400, 54});
    name->GetComponent<RectTransform>()->Stretch(8);
    texts.push_back(name);
  }
  Image* gaugeBack = UiFactory::CreateImage(root, "Gauge", {360, 360}, Color(0, 0, 0, 0.5f));
  gaugeBack->sprite = Sprite::Circle();
  corner(gaugeBack, {1, 0}, {-40, 40});
  Image* needle = UiFactory::CreateImage(gaugeBack->transform(), "Needle", {160, 12}, Color::red);
  needle->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  Text* kph = UiFactory::CreateText(gaugeBack->transform(), "Speed", "187KPH", 56, {300, 80});
  kph->alignment = TextAnchor::MiddleCenter;
  texts.push_back(kph);
  Image* nitro = UiFactory::CreateImage(root, "Nitro", {500, 36}, Color(0.2f, 0.8f, 1.0f));
  nitro->type = Image::Type::Filled;
  nitro->fillMethod = Image::FillMethod::Horizontal;
  nitro->fillAmount = 0.7f;
  corner(nitro, {0.5f, 0}, {0, 40});
  RawImage* map = UiFactory::CreateRawImage(root, "Minimap", {300, 300});
  map->texture = Texture2D::Checker(64, 8, Color32(40, 40, 40, 255), Color32(80, 80, 80, 255));
  corner(map, {0, 0}, {40, 40});
  Text* message = UiFactory::CreateText(root, "Message", "Final Lap!", 90, {900, 120});
  message->alignment = TextAnchor::MiddleCenter;
  texts.push_back(message);
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  bench::UnderXvfbIfNeeded(argc, argv, "render_frame");
  double seconds = 3.0;
  int warmup = 120;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::atoi(argv[++i]);
  }

  Runtime runtime;
  WindowSettings settings;
  settings.width = 1280;
  settings.height = 720;
  settings.vsync = VSyncMode::Off;
  settings.resizable = false;
  std::string error;
  auto window = Window::CreateSdl(settings, error);
  if (!window) {
    std::fprintf(stderr, "render_frame: %s\n", error.c_str());
    return 1;
  }
  {
    PlatformSystem platform(*window);
    RenderSystem render(*window);
    UiSystem ui(*window);
    runtime.AddSystem(&platform);
    runtime.AddSystem(&render);
    runtime.AddSystem(&ui);
    const int triangles = BuildScene();
    std::vector<Text*> texts = BuildHud();

    int frame = 0;
    auto tick = [&] {
      // The HUD rewrites its texts every frame, as the race's does.
      texts[2]->text = "Current 01:" + std::to_string(10 + frame % 50) + ":" + std::to_string(frame % 100);
      runtime.Tick(1.0 / 60.0);
      ++frame;
    };
    // As the renderer chose, then with the camera's drawing split the other
    // way, for comparison.
    const char* threads = std::getenv("LP_NUM_THREADS");
    const auto measure = [&](const char* how) {
      for (int i = 0; i < warmup; ++i) tick();
      using Clock = std::chrono::steady_clock;
      const auto start = Clock::now();
      int measured = 0;
      double elapsed = 0, drawing = 0, presenting = 0, flushing = 0;
      while (elapsed < seconds) {
        tick();
        ++measured;
        drawing += render.stats().drawMilliseconds;
        presenting += render.stats().presentMilliseconds;
        flushing += render.stats().flushMilliseconds;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      }
      std::printf(
          "render_frame: %s: %dx%d, %s, llvmpipe threads %s, frames shown by %s: %d cameras (%d drawn by two "
          "threads), %d draw calls, %d triangles (scene %d), 100 particles, %d interface vertices\n",
          how, window->width(), window->height(), render.rendererName().c_str(), threads ? threads : "all",
          render.presentThread() ? "a thread of their own" : "the main thread",
          render.stats().cameras, render.stats().splitCameras, render.stats().drawCalls, render.stats().triangles,
          triangles, ui.lastVertexCount());
      std::printf(
          "render_frame: %s: per frame %.2f ms handing the cameras to GL, %.2f ms starting GL's drawing, "
          "%.2f ms waiting to show the frame\n",
          how, drawing / measured, flushing / measured, presenting / measured);
      std::printf("render_frame: %s: %d frames in %.2f s: %.1f fps, %.2f ms per frame\n", how, measured, elapsed,
                  double(measured) / elapsed, elapsed * 1000.0 / double(measured));
    };
    const auto how = [&] { return render.splitDrawing() ? "two drawing threads" : "one drawing thread"; };
    measure(how());
    render.SetSplitDrawing(!render.splitDrawing());
    measure(how());
    runtime.RemoveSystem(&ui);
    runtime.RemoveSystem(&render);
    runtime.RemoveSystem(&platform);
  }
  return 0;
}
