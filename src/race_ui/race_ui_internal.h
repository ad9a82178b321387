// Helpers the RaceUI sources share.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "src/core/scene_objects.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {
struct RacerInfoUI;
}

namespace game::raceui {

// Writes a text widget; an empty reference is skipped.
void SetText(const engine::Ref<engine::Text>& widget, std::string_view text);
// The object holding a row (the parent of its position text), or null.
engine::GameObject* RowContainer(const RacerInfoUI& row);
// Colours a standings or results text, the player's also in bold when the
// HUD's palette asks for it.
void MarkRow(engine::Text& text, const engine::Color& colour, bool player);
// A speed as a plain number: tenths at most, no trailing ".0" (119.6, 120).
std::string PlainSpeed(float speed);

}  // namespace game::raceui
