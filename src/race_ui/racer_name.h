// RacerName: the floating label over an opponent (its place, its name and
// how far off it is), shown to the player only while racing and only for an
// opponent close ahead.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/vector.h"
#include "src/race/race_hooks.h"

namespace engine {
class GameObject;
class TextMesh;
class Transform;
}  // namespace engine

namespace game {

class Statistics;

class RacerName : public engine::Behaviour, public RacerMarker {
 public:
  enum class DisplayMode { OnlyRankAhead = 0, AlwaysDisplay = 1 };

  RacerName() = default;
  RacerName(const RacerName&) = default;

  // OnlyRankAhead: only the racer directly ahead of the player in the
  // standings is labelled. AlwaysDisplay: every opponent near enough ahead.
  DisplayMode displayMode = DisplayMode::OnlyRankAhead;
  // The opponent; set by the race manager before Initialize.
  engine::Ref<engine::Transform> target;
  // The label's three lines: place, name and distance ("25M").
  engine::Ref<engine::TextMesh> racerPosition;
  engine::Ref<engine::TextMesh> racerName;
  engine::Ref<engine::TextMesh> racerDistance;
  // Where the label sits from the opponent, metres, in world axes.
  engine::Vector3 positionOffset{0.0f, 1.5f, 0.5f};
  // Farthest the player may be from the label to see it, metres.
  float visibleDistance = 30.0f;

  void SetTarget(engine::Transform* racer) override { target = racer; }
  // Puts the label over the opponent and hangs it on it; finds the player.
  void Initialize() override;

 protected:
  void Update() override;

 private:
  engine::Ref<Statistics> target_stats;
  engine::Ref<engine::GameObject> player;
};

}  // namespace game
