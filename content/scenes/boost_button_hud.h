// The race HUD's boost button for cars of the second package: a round button
// above the speedometer, named "BoostButton", carrying the package's touch
// button (action Nitro). Its face shows only while the player's car is on the
// second package.
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

inline constexpr char kBoostButtonName[] = "BoostButton";

// Builds the button under the racing panel and returns its object.
engine::GameObject* BuildBoostButton(engine::Transform* racingPanel);

}  // namespace content
