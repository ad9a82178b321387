// The widget demo: a sunny ground with spinning boxes and a minimap camera,
// and on the left a panel with a title, a button, a slider, a toggle, a text
// field, a filled gauge and the minimap, plus an FPS label.
#include "content/scenes/widget_demo_scene.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_synth.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/ads/ads_manager.h"
#include "src/ads/initialize_ads_manager.h"
#include "src/menus/stored_keys.h"

namespace content {
namespace {

using namespace engine;

// Runs the panel: counts clicks, echoes the name, spins the boxes while the
// toggle is on, sets the master volume from the slider and sweeps the gauge.
class WidgetDemoDirector : public Behaviour {
 public:
  // The scene builder fills these references after adding the component. Each one is tested before
  // use, so a missing widget only loses its own effect.
  Ref<Text> clickCount;
  Ref<Text> nameEcho;
  Ref<Text> volumeText;
  Ref<Image> gauge;
  Ref<Toggle> spin;
  Ref<Transform> boxes;
  Ref<AudioSource> sound;
  Ref<Text> coins;
  int clicks = 0;

  // The count goes up before the label is written, so the first click shows 1. It is kept even
  // when there is no label or sound.
  void OnClick() {
    ++clicks;
    if (clickCount) clickCount->text = "Clicks: " + std::to_string(clicks);
    if (sound) sound->PlayOneShot(AudioSynth::Click());
  }
  // The slider's value is used directly as the master volume and shown as a percentage. Rounding
  // matters: 0.756 becomes 75.6 and reads 76, where a plain cast to int would give 75.
  void OnVolume(float value) {
    AudioListener::volume = value;
    char text[32];
    std::snprintf(text, sizeof text, "Volume %d%%", int(std::lround(value * 100.0f)));
    if (volumeText) volumeText->text = text;
  }
  // An emptied field brings back the greeting the label starts with, instead of leaving a dangling
  // comma.
  void OnName(const std::string& name) {
    if (nameEcho) nameEcho->text = name.empty() ? "Hello, driver" : "Hello, " + name;
  }
  // A rewarded video pays 200 coins once watched; an interstitial just shows.
  void OnWatchVideo() { game::AdsManager::Instance()->ShowRewardBasedVideo(0); }
  void OnInterstitial() { game::AdsManager::Instance()->ShowInterstitial(); }

 protected:
  // Polls the state each frame instead of waiting for events. Scaling by the frame time makes the
  // turn 30 degrees a second at any frame rate, so a full round takes 12 seconds.
  void Update() override {
    if (boxes && spin && spin->isOn()) boxes->Rotate(Vector3(0, 30.0f * Time::deltaTime(), 0));
    // The sine's range of -1 to 1 is moved to 0 to 1, the span from an empty to a full gauge. One
    // sweep up and down takes 2 pi / 0.8, about 7.9 seconds.
    if (gauge) gauge->fillAmount = 0.5f + 0.5f * std::sin(Time::time() * 0.8f);
    // The balance is read from the store every frame, so a paid reward shows up without the ads
    // having to know this label.
    if (coins) coins->text = "Coins: " + std::to_string(game::stored::UserCoins.Get());
  }
};

// The frames counted over the last second, as an immediate-mode label.
class FpsCounter : public Behaviour {
 protected:
  // Uses unscaled time, so slowing or pausing the game's clock does not distort the rate.
  void Update() override {
    ++frames_;
    elapsed_ += Time::unscaledDeltaTime();
    // The window closes on the first frame at or past one second, and the excess is dropped. 60
    // frames in 1.01 seconds therefore show as 60.
    if (elapsed_ >= 1.0f) {
      shown_ = frames_;
      frames_ = 0;
      elapsed_ = 0.0f;
    }
  }
  // Until the first window closes, the rate is worked out from the running counts: 15 frames in
  // 0.25 seconds read as 60. While no time has passed, `shown_` is used as it is, which avoids a
  // division by zero.
  void OnGUI() override {
    GUIStyle style;
    style.fontSize = 18;
    style.textColor = Color(1, 1, 0.6f);
    style.background = Color(0, 0, 0, 0.45f);
    style.alignment = TextAnchor::MiddleCenter;
    // In the first second, the rate so far rather than a 0.
    const int fps = shown_ > 0 || elapsed_ <= 0.0f ? shown_ : int(std::lround(float(frames_) / elapsed_));
    // Measured from the right edge: a width of 80 starting 90 from it leaves a margin of 10. The
    // position is worked out on each call, so it follows a resized window.
    GUI::Label(Rect(float(Screen::width()) - 90.0f, 10.0f, 80.0f, 28.0f), std::to_string(fps) + " fps", style);
  }

 private:
  // `frames_` belongs to the window still running, `shown_` to the last finished one. `shown_`
  // stays 0 until the first window closes, and OnGUI relies on that.
  int frames_ = 0, shown_ = 0;
  float elapsed_ = 0.0f;
};

// Position and scale are local to `parent`, or to the world when there is none. Mesh and material
// are shared, so changing a material later changes every object that was given it.
MeshRenderer* Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                    Vector3 position, Vector3 scale, Transform* parent = nullptr) {
  GameObject* o = GameObject::Create(name);
  // The parent is set before the local position and scale, which then apply within it.
  if (parent) o->transform()->SetParent(parent, false);
  o->transform()->SetLocalPosition(position);
  o->transform()->SetLocalScale(scale);
  o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  auto* r = o->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  return r;
}

// Hangs a widget from the panel's top centre: x moves its middle, and a negative y moves its top
// edge down. Unlike the Place in ui_layout.h it leaves the size alone, so the size given at
// creation stands.
RectTransform* Place(Component* c, Vector2 anchoredPosition) {
  auto* rt = c->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = Vector2(0.5f, 1.0f);
  rt->pivot = Vector2(0.5f, 1.0f);
  rt->anchoredPosition = anchoredPosition;
  return rt;
}

}  // namespace

// Builds the world first, then the panel, and the director last, because the director needs
// pointers to the boxes and the widgets.
void BuildWidgetDemoScene(Scene&) {
  RenderSettings::Reset();

  // The world: a chequered ground, three boxes on a turntable, a plume, a sign.
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  cameraObject->transform()->SetPosition({2.5f, 4.5f, -11.0f});
  // Aiming comes after positioning, since the direction depends on where the camera stands.
  cameraObject->transform()->LookAt(Vector3(2.5f, 0.8f, 0.0f));
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 55.0f;
  // The mask is inverted: the camera draws every layer except the interface's.
  camera->cullingMask = ~LayerMask::GetMask({"UI"});
  cameraObject->AddComponent<AudioListener>();

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(50.0f, -35.0f, 0.0f));
  sun->AddComponent<Light>()->intensity = 1.1f;

  auto ground = Material::Create("Standard", Color(0.55f, 0.75f, 0.45f));
  ground->SetMainTexture(Texture2D::Checker(256, 8, Color32(235, 235, 235, 255), Color32(190, 200, 190, 255)));
  ground->SetMainTextureScale({6, 6});
  Solid("Ground", Primitives::Plane(40.0f, 8), ground, {0, 0, 0}, {1, 1, 1});

  GameObject* table = GameObject::Create("Boxes");
  table->transform()->SetPosition({3.0f, 0.0f, 1.0f});
  const Color colours[3] = {Color(0.9f, 0.15f, 0.12f), Color(0.98f, 0.78f, 0.1f), Color(0.15f, 0.4f, 0.95f)};
  for (int i = 0; i < 3; ++i) {
    // 2.0944 radians is a third of a turn, so the boxes stand at 0, 120 and 240 degrees on a
    // circle of radius 2.2.
    const float a = float(i) * 2.0944f;
    auto material = Material::Create("Standard/Specular", colours[i]);
    material->SetFloat("_Glossiness", 0.6f);
    // The centre's height is half the box's height, so each box stands on the ground while they
    // grow: 1.5 tall at 0.75, 2 at 1.0, 2.5 at 1.25. Change the two formulas together.
    Solid(i == 0 ? "Red box" : i == 1 ? "Yellow box" : "Blue box", Primitives::Cube(), material,
          {std::sin(a) * 2.2f, 0.75f + 0.25f * float(i), std::cos(a) * 2.2f}, Vector3(1.5f, 1.5f + 0.5f * float(i), 1.5f),
          table->transform());
  }
  // The ball sits on the turntable's axis, so it turns on the spot while the boxes circle it.
  Solid("Ball", Primitives::Sphere(), Material::Create("Standard", Color(0.95f, 0.95f, 0.97f)), {0, 0.6f, 0},
        {1.2f, 1.2f, 1.2f}, table->transform());

  GameObject* plume = GameObject::Create("Plume");
  plume->transform()->SetPosition({7.5f, 0.2f, 4.0f});
  auto* ps = plume->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 2.5f;
  ps->main.startSpeed = 1.6f;
  ps->main.startSize = 0.8f;
  ps->main.startColor = Color(0.85f, 0.85f, 0.9f, 0.7f);
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  // At 24 particles a second, each living 2.5 seconds, the plume settles at about 60 at a time.
  ps->emission.rateOverTime = 24.0f;
  ps->shape.angle = 15.0f;
  ps->shape.radius = 0.3f;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.end = 2.5f;
  ps->colorOverLifetime.enabled = true;

  GameObject* sign = GameObject::Create("Sign");
  sign->transform()->SetPosition({3.0f, 3.6f, 5.5f});
  auto* signText = sign->AddComponent<TextMesh>();
  signText->text = "GRID RUSH";
  signText->fontSize = 40;
  signText->characterSize = 0.25f;
  signText->anchor = TextAnchor::MiddleCenter;
  signText->alignment = TextAlignment::Center;
  signText->color = Color(1.0f, 0.55f, 0.1f);
  signText->bold = true;

  // A top-down camera for the minimap on the panel.
  GameObject* mapCamera = GameObject::Create("Minimap Camera");
  // Same x and z as the turntable, so the boxes circle the middle of the map.
  mapCamera->transform()->SetPosition({3.0f, 20.0f, 1.0f});
  mapCamera->transform()->SetRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
  auto* map = mapCamera->AddComponent<Camera>();
  map->orthographic = true;
  map->orthographicSize = 7.0f;
  map->depth = -1.0f;
  map->clearFlags = CameraClearFlags::SolidColor;
  map->backgroundColor = Color(0.1f, 0.1f, 0.12f);
  map->cullingMask = ~LayerMask::GetMask({"UI"});
  // The camera draws into this texture and the panel's minimap shows the same one. It is square
  // like the 220 by 220 image, so the map is not stretched.
  map->targetTexture = std::make_shared<RenderTexture>(256, 256, 16);

  // The panel with every widget.
  Canvas* canvas = UiFactory::CreateCanvas("Canvas");
  RectTransform* panel = UiFactory::CreatePanel(canvas->transform(), "Panel", Color(0.08f, 0.09f, 0.12f, 0.82f));
  // Anchored to the canvas's left edge over its full height. The size is then 620 wide and 60 less
  // than the canvas in height, which with the centred pivot and the offset of 30 leaves 30 at the
  // left, top and bottom.
  panel->SetAnchors({0, 0}, {0, 1});
  panel->pivot = {0, 0.5f};
  panel->sizeDelta = {620, -60};
  panel->anchoredPosition = {30, 0};
  Transform* p = panel->transform();

  Text* title = UiFactory::CreateText(p, "Title", "Widget demo", 56, {560, 80});
  title->fontStyle = FontStyle::Bold;
  title->alignment = TextAnchor::MiddleCenter;
  Place(title, {0, -30});

  Button* button = UiFactory::CreateButton(p, "ClickButton", "Click me", {360, 96});
  // Offsets are to the widgets' middles: the button, 360 wide at -80, spans -260 to 100, and the
  // count, 200 wide at 200, goes on from 100 to 300. Both stay within the panel's 310 on either
  // side.
  Place(button, {-80, -140});
  Text* count = UiFactory::CreateText(p, "ClickCount", "Clicks: 0", 40, {200, 96});
  count->alignment = TextAnchor::MiddleLeft;
  Place(count, {200, -140});

  Slider* slider = UiFactory::CreateSlider(p, "VolumeSlider", {320, 48});
  Place(slider, {-100, -280});
  Text* volume = UiFactory::CreateText(p, "VolumeText", "Volume 100%", 32, {220, 48});
  volume->alignment = TextAnchor::MiddleLeft;
  volume->horizontalOverflow = HorizontalWrapMode::Overflow;
  Place(volume, {180, -280});

  Toggle* toggle = UiFactory::CreateToggle(p, "SpinToggle", "Spin the boxes", {560, 64});
  Place(toggle, {0, -370});

  InputField* field = UiFactory::CreateInputField(p, "NameField", "Your name", {560, 80});
  Place(field, {0, -470});
  Text* echo = UiFactory::CreateText(p, "NameEcho", "Hello, driver", 34, {560, 50});
  echo->alignment = TextAnchor::MiddleCenter;
  echo->color = Color(0.8f, 0.85f, 1.0f);
  Place(echo, {0, -565});

  Image* ring = UiFactory::CreateImage(p, "GaugeBack", {220, 220}, Color(1, 1, 1, 0.15f));
  ring->sprite = Sprite::Ring();
  Place(ring, {-150, -640});
  // A child of the faint ring and of the same size, so moving the ring moves both. The unfilled
  // part of the gauge lets the ring show as its track.
  Image* gauge = UiFactory::CreateImage(ring->transform(), "Gauge", {220, 220}, Color(1.0f, 0.55f, 0.1f));
  gauge->sprite = Sprite::Ring();
  gauge->type = Image::Type::Filled;
  gauge->fillMethod = Image::FillMethod::Radial360;
  gauge->fillOrigin = Image::RadialBottom;

  RawImage* minimap = UiFactory::CreateRawImage(p, "Minimap", {220, 220});
  minimap->texture = map->targetTexture;
  Place(minimap, {150, -640});

  // Ads: a rewarded video and an interstitial on demand, and the wallet they fill.
  Button* video = UiFactory::CreateButton(p, "VideoButton", "Watch a video", {270, 80});
  // The gauge and the minimap end at 640 + 220 = 860, which leaves a gap of 25 above this row.
  Place(video, {-140, -885});
  Button* interstitial = UiFactory::CreateButton(p, "InterstitialButton", "Interstitial", {270, 80});
  Place(interstitial, {140, -885});
  Text* coins = UiFactory::CreateText(p, "CoinsText", "Coins: 0", 34, {560, 50});
  coins->alignment = TextAnchor::MiddleCenter;
  // The lowest widget: it ends 962 + 50 = 1012 below the panel's top, so the panel has to be at
  // least that tall to hold everything.
  Place(coins, {0, -962});
  // The ads start with the first scene of a run.
  GameObject::Create("AdsStartup")->AddComponent<game::InitializeAdsManager>();

  // The sound of a click comes from the panel, flat.
  GameObject* director = GameObject::Create("WidgetDemoDirector");
  auto* sound = director->AddComponent<AudioSource>();
  // The source is there only for the one-shot clicks, so nothing should play when the scene
  // starts.
  sound->playOnAwake = false;
  auto* d = director->AddComponent<WidgetDemoDirector>();
  d->clickCount = count;
  d->nameEcho = echo;
  d->volumeText = volume;
  d->gauge = gauge;
  d->spin = toggle;
  d->boxes = table->transform();
  d->sound = sound;
  d->coins = coins;
  director->AddComponent<FpsCounter>();

  button->onClick.AddListener(d, &WidgetDemoDirector::OnClick);
  video->onClick.AddListener(d, &WidgetDemoDirector::OnWatchVideo);
  interstitial->onClick.AddListener(d, &WidgetDemoDirector::OnInterstitial);
  // The slider takes over the volume already in force instead of imposing its own. Setting it
  // quietly, and before the listener is added, keeps this from counting as a change by the player.
  slider->SetValueWithoutNotify(AudioListener::volume);
  slider->onValueChanged.AddListener(d, &WidgetDemoDirector::OnVolume);
  // Listens to every change rather than to the end of editing, so the greeting follows the typing.
  field->onValueChanged.AddListener(d, &WidgetDemoDirector::OnName);
}

}  // namespace content
